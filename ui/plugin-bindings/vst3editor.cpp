/*
 * Implements the plug-in's editor view on top of a parsed description. The constructor parses the
 * description and sizes the view. setFrame picks the host run loop, either from the instance run
 * loop holder or from the plug frame's IRunLoop, and attached wraps that loop, builds the view
 * tree with its update timer and opens the embedded window; removed and the destructor undo this
 * through closeFrame. While views are created, verifyView gives each tagged control listening to
 * this editor the ParameterBinding of its tag, made on first use. Control gestures reach that
 * binding through bindingFor, and the update timer moves the controls of changed parameters.
 */
#include "ui/plugin-bindings/vst3editor.h"

#include "ui/lib/controls/ccontrol.h"
#include "ui/lib/events.h"
#include "ui/lib/platform/iplatformtimer.h"
#include "ui/platform/x11/x11frame.h"
#include "ui/platform/x11/x11runloop.h"
#include "ui/uidescription/uiattributes.h"

#include <cmath>
#include <cstring>

using namespace Steinberg;

namespace VSTGUI {

namespace {

// The VST 3 modifier bits of onKeyDown / onKeyUp.
constexpr int16 kVstShift = 1 << 0;
constexpr int16 kVstAlternate = 1 << 1;
constexpr int16 kVstCommand = 1 << 2;
constexpr int16 kVstControl = 1 << 3;

// The VST 3 virtual key codes run in the library's order from Back (1) to Equals.
KeyboardEvent keyboardEventFrom(char16 key, int16 keyCode, int16 modifiers, bool down)
{
	KeyboardEvent event(down ? EventType::KeyDown : EventType::KeyUp);
	event.character = static_cast<char32_t>(key);
	// Codes of zero, negative codes and codes beyond Equals leave virt as the event was
	// constructed, so only the character describes such a key.
	if (keyCode > 0 && keyCode <= static_cast<int16>(VirtualKey::Equals))
		event.virt = static_cast<VirtualKey>(keyCode);
	if (modifiers & kVstShift)
		event.modifiers.add(ModifierKey::Shift);
	if (modifiers & kVstAlternate)
		event.modifiers.add(ModifierKey::Alt);
	// Command and Control both map to the library's Control modifier, so a modifiers value with
	// either bit, or both, adds Control once.
	if (modifiers & (kVstCommand | kVstControl))
		event.modifiers.add(ModifierKey::Control);
	return event;
}

} // namespace

// Null template or file names become empty strings, so the std::string members and the resource
// description never receive a null pointer.
VST3Editor::VST3Editor(Vst::EditController* controller_, UTF8StringPtr templateName_, UTF8StringPtr xmlFile)
: controller(controller_), templateName(templateName_ ? templateName_ : "")
{
	// The cast gives nullptr when the controller does not implement VST3EditorDelegate, and every
	// delegate call in this file checks for that.
	delegate = dynamic_cast<VST3EditorDelegate*>(controller_);
	description = makeOwned<UIDescription>(CResourceDescription(xmlFile ? xmlFile : ""));
	// Hosts ask for the size before they attach the view.
	description->parse();
	const CPoint size = templateSize();
	// The first size is the template size at scale 1. A missing template or size attribute leaves
	// the CPoint as constructed, and buildFrame later refuses a size that is not positive.
	rect = ViewRect(0, 0, static_cast<int32>(size.x), static_cast<int32>(size.y));
}

VST3Editor::~VST3Editor() noexcept
{
	// closeFrame stops the timer and releases the views, bindings and run loop first;
	// withdrawFrame then removes this editor from the instance holder before the editor is gone.
	closeFrame();
	withdrawFrame();
	description = nullptr;
}

void VST3Editor::setInstanceRunLoop(std::shared_ptr<Linux::InstanceRunLoop> holder)
{
	// Any offer made to the previous holder is withdrawn and hostRunLoop is cleared. The new
	// holder is used on the next setFrame, even when the host passes the same plug frame again.
	withdrawFrame();
	instanceRunLoop = std::move(holder);
}

CPoint VST3Editor::templateSize() const
{
	CPoint size;
	if (const UIAttributes* attributes = description->getViewAttributes(templateName.c_str()))
		attributes->getPointAttribute("size", size);
	return size;
}

//--- IPlugView -----------------------------------------------------------------

tresult PLUGIN_API VST3Editor::isPlatformTypeSupported(FIDString type)
{
	// Only the X11 embed window ID is accepted, and a null type is refused before strcmp sees it.
	return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API VST3Editor::setFrame(IPlugFrame* newFrame)
{
	// A repeated call with the same frame is ignored unless a holder arrived since it was last
	// set. Example: setFrame(F) without a holder, then setInstanceRunLoop, then setFrame(F):
	// frameOffered is false and a holder exists, so F is offered.
	if (newFrame == plugFrame && (newFrame == nullptr || frameOffered || !instanceRunLoop))
		return kResultTrue;
	withdrawFrame();
	plugFrame = newFrame;
	if (!newFrame)
		return kResultTrue;
	if (instanceRunLoop)
	{
		// frameOffered records the offer so that withdrawFrame knows to call the holder back.
		hostRunLoop = instanceRunLoop->offerFrame(this, newFrame);
		frameOffered = true;
	}
	else
	{
		Linux::IRunLoop* loop = nullptr;
		// queryInterface returns an added reference, which owned() adopts so the IPtr holds
		// exactly that one.
		if (newFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk && loop)
			hostRunLoop = owned(loop);
	}
	return kResultTrue;
}

void VST3Editor::withdrawFrame()
{
	if (frameOffered && instanceRunLoop)
		instanceRunLoop->withdrawFrame(this);
	frameOffered = false;
	hostRunLoop = nullptr;
}

tresult PLUGIN_API VST3Editor::attached(void* parent, FIDString type)
{
	// Refused for an unsupported type, a null parent, or an editor that already has a frame.
	if (isPlatformTypeSupported(type) != kResultOk || !parent || frame)
		return kResultFalse;
	// Without a run loop from the host nothing could ever draw or answer.
	if (!hostRunLoop)
		return kResultFalse;
	runLoop = X11::RunLoop::create(hostRunLoop);
	// If any step fails, closeFrame removes the partial frame and run loop, so frame is null again
	// and a later attached can retry.
	if (!runLoop || !buildFrame(runLoop) || !openWindow(parent))
	{
		closeFrame();
		return kResultFalse;
	}
	systemWindow = parent;
	if (delegate)
		delegate->didOpen(this);
	return kResultOk;
}

bool VST3Editor::openWindow(void* parent)
{
	X11::installFrameFactory();
	X11::FrameConfig config;
	config.runLoop = runLoop;
	config.scaleFactor = scaleFactor;
	// Timers created while the window opens are made on this editor's run loop.
	PlatformTimerFactoryScope scope(runLoop);
	return frame->open(parent, PlatformType::kX11EmbedWindowID, &config);
}

tresult PLUGIN_API VST3Editor::removed()
{
	if (!frame)
		return kResultFalse;
	// The delegate is told before closeFrame, while the views still exist.
	if (delegate)
		delegate->willClose(this);
	closeFrame();
	systemWindow = nullptr;
	return kResultOk;
}

bool VST3Editor::buildFrame(IPlatformTimerFactory* timerFactory)
{
	// An existing frame is reused, so a tree built off-screen is not built a second time by
	// attached.
	if (frame)
		return true;
	if (!description->parse())
		return false;
	PlatformTimerFactoryScope scope(timerFactory);
	const CPoint size = templateSize();
	// Zero or negative template sizes build nothing.
	if (size.x <= 0. || size.y <= 0.)
		return false;
	frame = new CFrame(CRect(0., 0., size.x, size.y), this);
	CView* view = description->createView(templateName.c_str(), this);
	if (!view)
	{
		// The CFrame was created with one reference here; forget releases it together with the
		// empty frame.
		frame->forget();
		frame = nullptr;
		return false;
	}
	frame->addView(view);
	// The timer is created inside the scope, so it fires on timerFactory and flushes parameter
	// changes every kUpdateInterval.
	updateTimer = makeOwned<CVSTGUITimer>([this](CVSTGUITimer*) { flushParameterChanges(); }, kUpdateInterval, true);
	return true;
}

void VST3Editor::closeFrame()
{
	// The timer stops first, so flushParameterChanges cannot run against controls that are being
	// deleted.
	if (updateTimer)
	{
		updateTimer->stop();
		updateTimer = nullptr;
	}
	if (frame)
	{
		// A frame built without a window has no runLoop, so the process's current timer factory
		// serves instead.
		PlatformTimerFactoryScope scope(runLoop ? static_cast<IPlatformTimerFactory*>(runLoop)
		                                        : &getCurrentPlatformTimerFactory());
		// frame is cleared before close, so calls made during the teardown find no frame.
		CFrame* closing = frame;
		frame = nullptr;
		closing->close(); // deletes the views: each control leaves its binding
	}
	// The views are gone by now, and clearing the map releases the editor's reference to each
	// binding.
	bindings.clear();
	if (runLoop)
	{
		runLoop->close(); // every timer and watch leaves the host's loop
		runLoop = nullptr;
	}
}

tresult PLUGIN_API VST3Editor::getSize(ViewRect* size)
{
	if (!size)
		return kInvalidArgument;
	*size = rect;
	return kResultTrue;
}

tresult PLUGIN_API VST3Editor::onSize(ViewRect* newSize)
{
	if (!newSize)
		return kInvalidArgument;
	// The window has one size (at the current scale); any other is refused.
	return newSize->getWidth() == rect.getWidth() && newSize->getHeight() == rect.getHeight() ? kResultTrue
	                                                                                            : kResultFalse;
}

tresult PLUGIN_API VST3Editor::checkSizeConstraint(ViewRect* size)
{
	if (!size)
		return kInvalidArgument;
	// The host's size keeps its top-left corner and is given the one allowed size. Example: left
	// 10, top 20 with a 400 by 300 view gives right 410 and bottom 320.
	size->right = size->left + rect.getWidth();
	size->bottom = size->top + rect.getHeight();
	return kResultTrue;
}

tresult PLUGIN_API VST3Editor::setContentScaleFactor(ScaleFactor factor)
{
	// The comparison written as a negation also rejects NaN; isfinite rejects infinity.
	if (!(factor > 0.f) || !std::isfinite(factor))
		return kResultFalse;
	scaleFactor = factor;
	resizeToScale();
	return kResultTrue;
}

void VST3Editor::resizeToScale()
{
	const CPoint size = templateSize();
	// Device pixels are the template size times the scale, rounded. Example: 333 by 200 at 1.25
	// gives 416.25 by 250, which becomes 416 by 250.
	ViewRect scaled(0, 0, static_cast<int32>(std::lround(size.x * scaleFactor)),
	                static_cast<int32>(std::lround(size.y * scaleFactor)));
	// When the pixel size does not change, only the window's scale is updated and the host is not
	// asked to resize.
	if (scaled.getWidth() == rect.getWidth() && scaled.getHeight() == rect.getHeight())
	{
		if (frame)
			if (auto* window = dynamic_cast<X11::Frame*>(frame->getPlatformFrame()))
				window->setScaleFactor(scaleFactor);
		return;
	}
	rect = scaled;
	if (frame)
	{
		if (auto* window = dynamic_cast<X11::Frame*>(frame->getPlatformFrame()))
		{
			PlatformTimerFactoryScope scope(runLoop);
			window->setScaleFactor(scaleFactor);
		}
	}
	// The host is asked to resize only after rect holds the new size, so getSize and onSize
	// already answer with it.
	if (plugFrame)
		plugFrame->resizeView(this, &scaled);
}

tresult PLUGIN_API VST3Editor::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
	return dispatchKey(key, keyCode, modifiers, true);
}

tresult PLUGIN_API VST3Editor::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
	return dispatchKey(key, keyCode, modifiers, false);
}

tresult VST3Editor::dispatchKey(char16 key, int16 keyCode, int16 modifiers, bool down)
{
	// Keys only matter to a view with the focus (a text edit being edited).
	if (!frame || !frame->getFocusView())
		return kResultFalse;
	// Keys without focus return before this point, so the event is built only when a view can
	// receive it.
	KeyboardEvent event = keyboardEventFrom(key, keyCode, modifiers, down);
	std::optional<PlatformTimerFactoryScope> scope;
	// runLoop is null for a frame built without a window, so the scope is optional.
	if (runLoop)
		scope.emplace(runLoop);
	frame->dispatchEvent(event);
	// An event not consumed returns kResultFalse, which leaves the key to the host.
	return event.consumed ? kResultTrue : kResultFalse;
}

//--- parameters ----------------------------------------------------------------

int VST3Editor::flushParameterChanges()
{
	int moved = 0;
	// Each binding counts once at most, however many controls it moved.
	for (auto& entry : bindings)
		moved += entry.second->applyPendingChange() ? 1 : 0;
	return moved;
}

ParameterBinding* VST3Editor::getBinding(Vst::ParamID id) const
{
	const auto it = bindings.find(id);
	return it == bindings.end() ? nullptr : it->second.get();
}

ParameterBinding* VST3Editor::bindingFor(CControl* control) const
{
	// Negative tags mean no parameter; other tags are used directly as parameter IDs.
	if (!control || control->getTag() < 0)
		return nullptr;
	return getBinding(static_cast<Vst::ParamID>(control->getTag()));
}

int32_t VST3Editor::getKnobMode() const
{
	// Any host mode other than the two named here becomes circular.
	switch (Vst::EditController::getHostKnobMode())
	{
		case Vst::kRelativCircularMode: return kRelativCircularMode;
		case Vst::kLinearMode: return kLinearMode;
		default: return kCircularMode;
	}
}

void VST3Editor::valueChanged(CControl* control)
{
	// Only the user's gestures go to the host: a value set by the binding is not sent back.
	if (!control->isEditing())
		return;
	// isEditing is true only between a control's begin and end edit, so values that a binding
	// pushes into a control are never echoed back.
	if (ParameterBinding* binding = bindingFor(control))
		binding->performEdit(control);
}

void VST3Editor::controlBeginEdit(CControl* control)
{
	if (ParameterBinding* binding = bindingFor(control))
		binding->beginEdit();
}

void VST3Editor::controlEndEdit(CControl* control)
{
	if (ParameterBinding* binding = bindingFor(control))
		binding->endEdit();
}

int32_t VST3Editor::controlModifierClicked(CControl*, CButtonState)
{
	// Modifier clicks are not handled here, and 0 is returned for all of them.
	return 0;
}

CView* VST3Editor::verifyView(CView* view, const UIAttributes& attributes, const IUIDescription* uiDescription)
{
	auto* control = dynamic_cast<CControl*>(view);
	// Controls listening to another controller, and controls with negative tags, stay unbound.
	if (control && control->getTag() >= 0 && control->getListener() == this)
	{
		const auto id = static_cast<Vst::ParamID>(control->getTag());
		auto it = bindings.find(id);
		// Each parameter ID gets one binding, made when the first control with that tag appears;
		// later controls with the tag join the same binding.
		if (it == bindings.end())
		{
			// Tags without a parameter (a description's own commands) stay unbound.
			if (Vst::Parameter* parameter = controller->getParameterObject(id))
				it = bindings.emplace(id, owned(new ParameterBinding(controller, parameter))).first;
		}
		if (it != bindings.end())
			it->second->addControl(control);
	}
	// Binding happens before the delegate sees the view, so a view that the delegate returns in
	// its place is not bound here.
	if (delegate)
		view = delegate->verifyView(view, attributes, uiDescription, this);
	return view;
}

IController* VST3Editor::createSubController(UTF8StringPtr name, const IUIDescription* uiDescription)
{
	return delegate ? delegate->createSubController(name, uiDescription, this) : nullptr;
}

} // namespace VSTGUI
