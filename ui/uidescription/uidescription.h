// An editor description read from its JSON file: bitmaps (with their "#2x" twins), colours,
// control tags, templates and the saved editor groups, and the view trees built from the
// templates through the view factory.
#pragma once

#include "ui/lib/cresourcedescription.h"
#include "ui/lib/vstguibase.h"
#include "ui/uidescription/iuidescription.h"
#include "ui/uidescription/uiattributes.h"

#include <memory>
#include <string>

namespace VSTGUI {

class UIDescription : public NonAtomicReferenceCounted, public IUIDescription
{
public:
	/** `file`: a path, taken relative to the resource folder when one is set (see
	    ui/lib/resources.h). Without a factory the default one is used. */
	explicit UIDescription(const CResourceDescription& file, const IViewFactory* viewFactory = nullptr);
	~UIDescription() noexcept override;

	/** Reads the file once. False, with a log line, when it cannot be read or is no JSON
	    description; the description then has no templates and no resources. */
	bool parse();
	bool parsed() const;

	/** Builds the template of that name for `controller` (which may be nullptr): a new view
	    with one reference, owned by the caller, or nullptr (logged) when there is no such
	    template or its root cannot be made. Parts that cannot be made are logged and left
	    out, the rest is built. */
	CView* createView(UTF8StringPtr templateName, IController* controller) const;
	/** The attributes of a template's root ("minSize", "maxSize", ...), or nullptr. */
	const UIAttributes* getViewAttributes(UTF8StringPtr templateName) const;
	/** A group of the "custom" member ("VST3Editor", "FocusDrawing", ...), or nullptr. */
	const UIAttributes* getCustomAttributes(UTF8StringPtr name) const;

	/** The controller used while views are built; createView sets it for its duration. */
	void setController(IController* controller) const;

	// IUIDescription
	CBitmap* getBitmap(UTF8StringPtr name) const override;
	CFontRef getFont(UTF8StringPtr name) const override;
	bool getColor(UTF8StringPtr name, CColor& color) const override;
	int32_t getTagForName(UTF8StringPtr name) const override;
	IControlListener* getControlListener(UTF8StringPtr controlTagName) const override;
	IController* getController() const override;
	const IViewFactory* getViewFactory() const override;

private:
	struct Impl;
	std::unique_ptr<Impl> impl;
};

} // namespace VSTGUI
