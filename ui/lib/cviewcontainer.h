// A view holding child views. Children are drawn in the order they were added
// (later over earlier); their view sizes are in the container's coordinates.
#pragma once

#include "ui/lib/ccolor.h"
#include "ui/lib/cview.h"

#include <list>

namespace VSTGUI {

// Which views getViewAt considers.
struct GetViewOptions
{
	GetViewOptions& mouseEnabled(bool state = true)
	{
		onlyMouseEnabled = state;
		return *this;
	}
	GetViewOptions& deep(bool state = true)
	{
		recursive = state;
		return *this;
	}
	GetViewOptions& includeViewContainer(bool state = true)
	{
		withContainers = state;
		return *this;
	}
	GetViewOptions& includeInvisible(bool state = true)
	{
		withInvisible = state;
		return *this;
	}

	bool onlyMouseEnabled{false};
	bool recursive{false};
	bool withContainers{false};
	bool withInvisible{false};
};

class CViewContainer : public CView
{
public:
	using ViewList = std::list<SharedPointer<CView>>;

	explicit CViewContainer(const CRect& size);
	~CViewContainer() noexcept override;

	//--- children
	// Takes over the caller's reference to `view` (as from `new`). Added before
	// `before` when given, else on top.
	virtual bool addView(CView* view, CView* before = nullptr);
	// Gives up the container's reference (withForget), or hands it back to the
	// caller.
	virtual bool removeView(CView* view, bool withForget = true);
	virtual bool removeAll(bool withForget = true);
	virtual bool changeViewZOrder(CView* view, uint32_t newIndex);
	bool isChild(CView* view, bool deep = false) const;
	bool hasChildren() const { return !children.empty(); }
	uint32_t getNbViews() const { return static_cast<uint32_t>(children.size()); }
	CView* getView(uint32_t index) const;
	const ViewList& getChildren() const { return children; }
	template <typename Proc>
	void forEachChild(Proc proc) const
	{
		auto copy = children;
		for (auto& child : copy)
			proc(child.get());
	}
	// The topmost child under `where` (container coordinates: the children's).
	CView* getViewAt(const CPoint& where, const GetViewOptions& options = GetViewOptions()) const;

	//--- background
	virtual void setBackgroundColor(const CColor& color);
	CColor getBackgroundColor() const { return backgroundColor; }
	virtual void setBackgroundColorDrawStyle(CDrawStyle style);
	CDrawStyle getBackgroundColorDrawStyle() const { return backgroundColorDrawStyle; }
	void setBackgroundOffset(const CPoint& offset) { backgroundOffset = offset; }
	const CPoint& getBackgroundOffset() const { return backgroundOffset; }
	// The background bitmap if set; else, unless transparent, the colour.
	// `updateRect` in the container's coordinates.
	virtual void drawBackgroundRect(CDrawContext* context, const CRect& updateRect);

	//--- CView
	void draw(CDrawContext* context) override;
	void drawRect(CDrawContext* context, const CRect& updateRect) override;
	// `rect` in the container's own coordinates.
	void invalidRect(const CRect& rect) override;
	void invalid() override;
	void setViewSize(const CRect& rect, bool invalid = true) override;
	bool attached(CView* parent) override;
	bool removed(CView* parent) override;
	void onMouseDownEvent(MouseDownEvent& event) override;
	void onMouseMoveEvent(MouseMoveEvent& event) override;
	void onMouseUpEvent(MouseUpEvent& event) override;
	void onMouseCancelEvent(MouseCancelEvent& event) override;
	void onMouseWheelEvent(MouseWheelEvent& event) override;
	CViewContainer* asViewContainer() override { return this; }
	const CViewContainer* asViewContainer() const override { return this; }

	// Invalidates every dirty view in the tree below.
	void invalidateDirtyViews();

	// The child that took the last mouse down and gets the moves and the up.
	CView* getMouseDownView() const { return mouseDownView; }
	void setMouseDownView(CView* view) { mouseDownView = view; }

private:
	ViewList children;
	SharedPointer<CView> mouseDownView;
	CColor backgroundColor{kBlackCColor};
	CPoint backgroundOffset;
	CDrawStyle backgroundColorDrawStyle{kDrawFilledAndStroked};
};

} // namespace VSTGUI
