// The plug-in's editor view (IPlugView) with the library's names: VST3Editor builds the view
// tree of one template of an editor description, binds its controls to the edit controller's
// parameters (ParameterBinding) and shows it in an X11 child window of the host's window,
// driven only by the run loop the host offers for this instance (its plug frame's, else the
// instance's own). VST3EditorDelegate is the controller's say in how views are built.
//
// Sizes follow the VST 3 Linux convention: getSize, resizeView and onSize are in device pixels,
// the description's size times the content scale the host set.
#pragma once

#include "ui/lib/cframe.h"
#include "ui/lib/cvstguitimer.h"
#include "ui/plugin-bindings/parameterbinding.h"
#include "ui/uidescription/icontroller.h"
#include "ui/uidescription/uidescription.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/common/pluginview.h"
#include "public.sdk/source/main/instancerunloop.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace VSTGUI {

namespace X11 {
class RunLoop;
}

class VST3Editor;

class VST3EditorDelegate
{
public:
	virtual ~VST3EditorDelegate() noexcept = default;

	virtual CView* createCustomView(UTF8StringPtr name, const UIAttributes& attributes,
	                                const IUIDescription* description, VST3Editor* editor)
	{
		(void)name, (void)attributes, (void)description, (void)editor;
		return nullptr;
	}
	virtual CView* verifyView(CView* view, const UIAttributes& attributes, const IUIDescription* description,
	                          VST3Editor* editor)
	{
		(void)attributes, (void)description, (void)editor;
		return view;
	}
	virtual bool findParameter(const CPoint& pos, Steinberg::Vst::ParamID& paramID, VST3Editor* editor)
	{
		(void)pos, (void)paramID, (void)editor;
		return false;
	}
	virtual bool isPrivateParameter(const Steinberg::Vst::ParamID paramID)
	{
		(void)paramID;
		return false;
	}
	// A controller for the views below a view named with "sub-controller", or nullptr. The view
	// owns what is returned.
	virtual IController* createSubController(UTF8StringPtr name, const IUIDescription* description,
	                                         VST3Editor* editor)
	{
		(void)name, (void)description, (void)editor;
		return nullptr;
	}
	virtual void didOpen(VST3Editor* editor) { (void)editor; }
	virtual void willClose(VST3Editor* editor) { (void)editor; }
};

class VST3Editor : public Steinberg::CPluginView,
                   public Steinberg::IPlugViewContentScaleSupport,
                   public VSTGUIEditorInterface,
                   public IController
{
public:
	// The view of `templateName` from the description file `xmlFile` (resolved in the view
	// layer's resource folder). The controller is kept (one reference) while the editor lives.
	VST3Editor(Steinberg::Vst::EditController* controller, UTF8StringPtr templateName, UTF8StringPtr xmlFile);

	// Parameter changes reach the controls this often.
	static constexpr uint32_t kUpdateInterval = 33;

	// IPlugView
	Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
	Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
	Steinberg::tresult PLUGIN_API removed() override;
	Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
	                                        Steinberg::int16 modifiers) override;
	Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
	                                      Steinberg::int16 modifiers) override;
	Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
	Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
	Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
	Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
	Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

	// IPlugViewContentScaleSupport
	Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

	// The holder of the instance's run loop (the controller's): setFrame offers the plug frame
	// to it and the window runs on what it answers. Without one the editor uses the plug
	// frame's run loop alone.
	void setInstanceRunLoop(std::shared_ptr<Steinberg::Linux::InstanceRunLoop> holder);

	Steinberg::Vst::EditController* getController() const { return controller; }
	const UIDescription* getUIDescription() const { return description; }
	double getContentScaleFactor() const { return scaleFactor; }

	// The view tree without a window (what attached builds before it opens one): for
	// off-screen renders and tests. Timers made while building run on `timerFactory`.
	bool buildFrame(IPlatformTimerFactory* timerFactory);
	// Tears down the view tree and the window, unbinding every control.
	void closeFrame();
	// What the update timer does: moves the controls of every changed parameter. Returns the
	// number of parameters whose controls moved.
	int flushParameterChanges();
	// The binding of a parameter, or nullptr when no control is bound to it.
	ParameterBinding* getBinding(Steinberg::Vst::ParamID id) const;
	X11::RunLoop* getRunLoop() const { return runLoop; }

	// VSTGUIEditorInterface
	int32_t getKnobMode() const override;

	// IController
	void valueChanged(CControl* control) override;
	void controlBeginEdit(CControl* control) override;
	void controlEndEdit(CControl* control) override;
	int32_t controlModifierClicked(CControl* control, CButtonState button) override;
	CView* verifyView(CView* view, const UIAttributes& attributes, const IUIDescription* description) override;
	IController* createSubController(UTF8StringPtr name, const IUIDescription* description) override;

	DEFINE_INTERFACES
		DEF_INTERFACE(Steinberg::IPlugViewContentScaleSupport)
	END_DEFINE_INTERFACES(Steinberg::CPluginView)
	REFCOUNT_METHODS(Steinberg::CPluginView)

protected:
	~VST3Editor() noexcept override;

private:
	CPoint templateSize() const;
	bool openWindow(void* parent);
	ParameterBinding* bindingFor(CControl* control) const;
	Steinberg::tresult dispatchKey(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers,
	                               bool down);
	void resizeToScale();
	void withdrawFrame();

	Steinberg::IPtr<Steinberg::Vst::EditController> controller;
	VST3EditorDelegate* delegate{nullptr};
	std::string templateName;
	SharedPointer<UIDescription> description;
	std::shared_ptr<Steinberg::Linux::InstanceRunLoop> instanceRunLoop;
	Steinberg::IPtr<Steinberg::Linux::IRunLoop> hostRunLoop;
	bool frameOffered{false};
	SharedPointer<X11::RunLoop> runLoop;
	SharedPointer<CVSTGUITimer> updateTimer;
	std::map<Steinberg::Vst::ParamID, Steinberg::IPtr<ParameterBinding>> bindings;
	double scaleFactor{1.};
};

} // namespace VSTGUI
