/*
 * Drives the plug-in's editor with no window: the harness either makes its own controller, whose
 * edits a RecordingHandler logs, or borrows a hosted one, then opens the editor and builds its
 * frame on the harness's own timers. Tests find controls by walking the view tree and send
 * synthetic mouse, wheel and key events into the frame. Each event is sent inside a
 * PlatformTimerFactoryScope over those timers, and tests move time on by advancing them. The
 * handler logs each edit as a short text token, so tests can compare whole edit sequences.
 */
#include "tests/editor/EditorTestSupport.h"

#include "resources/EditorBitmaps.h"
#include "ui/lib/controls/ccontrol.h"
#include "ui/lib/cviewcontainer.h"
#include "ui/lib/resources.h"

#include <cstdio>

using namespace Steinberg;
using namespace VSTGUI;

namespace editor_test {

// Logs the letter and the id, so beginEdit(7) records "B7". Like the other two edit callbacks it
// always returns kResultOk.
tresult PLUGIN_API RecordingHandler::beginEdit(Vst::ParamID id) {
    calls.push_back("B" + std::to_string(id));
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::performEdit(Vst::ParamID id, Vst::ParamValue value) {
    calls.push_back(perform(id, value));
    return kResultOk;
}

tresult PLUGIN_API RecordingHandler::endEdit(Vst::ParamID id) {
    calls.push_back("E" + std::to_string(id));
    return kResultOk;
}

// Prints the value with six decimals, so id 3 at 0.5 becomes "P3=0.500000". Tests can build
// expected tokens the same way.
std::string perform(Vst::ParamID id, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "P%u=%.6f", static_cast<unsigned>(id), value);
    return text;
}

// Runs on every editor open, so each harness sets the resource folder and the embedded bitmaps
// before it builds its frame.
void useBundleResources() {
    std::string resources = HALLMERE_BUNDLE_PATH;
    resources += "/Contents/Resources";
    setResourceFolder(resources);
    setEmbeddedResources(kEditorBitmaps, kEditorBitmapCount);
}

// The harness owns this controller, so the destructor clears its handler, then terminates and
// releases it. Its edits go to the recording handler.
EditorHarness::EditorHarness()
    : controller(static_cast<MyCompanyName::ReverbController*>(
          static_cast<Vst::IEditController*>(MyCompanyName::ReverbController::createInstance(nullptr)))),
      ownsController(true) {
    controller->initialize(nullptr);
    controller->setComponentHandler(&handler);
    openEditor();
}

// Borrows the hosted controller and leaves its component handler alone. The destructor neither
// terminates nor releases it.
EditorHarness::EditorHarness(MyCompanyName::ReverbController& hostedController)
    : controller(&hostedController), ownsController(false) {
    openEditor();
}

void EditorHarness::openEditor() {
    useBundleResources();
    editor = static_cast<VST3Editor*>(controller->createView(Vst::ViewType::kEditor));
    // When buildFrame fails, the view is released and editor stays null.
    if (editor && !editor->buildFrame(&timers)) {
        editor->release();
        editor = nullptr;
    }
}

EditorHarness::~EditorHarness() {
    if (editor) {
        // The frame closes inside the timer scope and before the controller goes away, since the
        // editor still refers to the controller.
        PlatformTimerFactoryScope scope(&timers);
        editor->closeFrame();
        editor->release();
    }
    if (!ownsController)
        return;
    controller->setComponentHandler(nullptr);
    controller->terminate();
    controller->release();
}

CView* EditorHarness::view(int index) const {
    // Indexes the children of the frame's first view. If that view is not a container, the result
    // is null.
    auto* root = frame()->getView(0)->asViewContainer();
    return root ? root->getView(static_cast<uint32_t>(index)) : nullptr;
}

namespace {
// Depth first, each parent before its children, so the list follows tree order.
void collect(CView* view, std::vector<CControl*>& out) {
    if (auto* control = dynamic_cast<CControl*>(view))
        out.push_back(control);
    if (auto* container = view->asViewContainer())
        container->forEachChild([&](CView* child) { collect(child, out); });
}
} // namespace

std::vector<CControl*> EditorHarness::controls() const {
    std::vector<CControl*> out;
    collect(frame(), out);
    return out;
}

CControl* EditorHarness::control(int32 tag, double x) const {
    for (CControl* candidate : controls()) {
        if (candidate->getTag() != tag)
            continue;
        // x must equal the control's left edge exactly. With x below zero, the first control with
        // the tag in tree order wins, so AB with x 478 picks the B button.
        if (x < 0 || candidate->getViewSize().left == x)
            return candidate;
    }
    return nullptr;
}

void EditorHarness::hostSets(Vst::ParamID id, double normalized) {
    controller->setParamNormalized(id, normalized);
    // Runs the editor's update interval, then 400 more for a crossfade, so the view shows the
    // value before the test reads it.
    timers.advance(VST3Editor::kUpdateInterval);
    timers.advance(400); // a switch container's crossfade
}

// Sends a mouse-down with no release, so a test can hold a button while blocks run.
void EditorHarness::press(const CPoint& where, Modifiers modifiers, int clicks) {
    PlatformTimerFactoryScope scope(&timers);
    MouseDownEvent down(where, MouseButton::Left);
    down.modifiers = modifiers;
    down.clickCount = static_cast<uint32_t>(clicks);
    frame()->dispatchEvent(down);
}

void EditorHarness::moveTo(const CPoint& where) {
    PlatformTimerFactoryScope scope(&timers);
    MouseMoveEvent move(where, MouseButton::Left);
    frame()->dispatchEvent(move);
}

void EditorHarness::release(const CPoint& where) {
    PlatformTimerFactoryScope scope(&timers);
    MouseUpEvent up(where, MouseButton::Left);
    frame()->dispatchEvent(up);
}

void EditorHarness::click(const CPoint& where, MouseButton button, Modifiers modifiers, int clicks) {
    PlatformTimerFactoryScope scope(&timers);
    MouseDownEvent down(where, button);
    down.modifiers = modifiers;
    down.clickCount = static_cast<uint32_t>(clicks);
    frame()->dispatchEvent(down);
    MouseUpEvent up(where, button);
    up.modifiers = modifiers;
    frame()->dispatchEvent(up);
}

void EditorHarness::wheel(const CPoint& where, double deltaX, double deltaY, Modifiers modifiers) {
    PlatformTimerFactoryScope scope(&timers);
    MouseWheelEvent event;
    event.mousePosition = where;
    event.deltaX = deltaX;
    event.deltaY = deltaY;
    event.modifiers = modifiers;
    frame()->dispatchEvent(event);
}

void EditorHarness::key(VirtualKey virt, char32_t character) {
    PlatformTimerFactoryScope scope(&timers);
    KeyboardEvent down(EventType::KeyDown);
    down.virt = virt;
    down.character = character;
    frame()->dispatchEvent(down);
    KeyboardEvent up(EventType::KeyUp);
    up.virt = virt;
    up.character = character;
    frame()->dispatchEvent(up);
}

void EditorHarness::type(const std::string& text) {
    for (char c : text)
        key(VirtualKey::None, static_cast<char32_t>(c));
}

SharedPointer<COffscreenContext> EditorHarness::render(double scale) {
    return renderView(frame(), scale);
}

// Adds every parent's top-left up to, but not including, the frame. A 20 by 20 view at (10,10) in
// a container at (100,50) has its centre at (120,70).
CPoint centreOf(CView* view) {
    CRect box = view->getViewSize();
    CPoint offset;
    for (CView* parent = view->getParentView(); parent && parent != view->getFrame(); parent = parent->getParentView())
        offset += parent->getViewSize().getTopLeft();
    box.offset(offset.x, offset.y);
    return box.getCenter();
}

std::string outputPath(const std::string& name) {
    std::string path = EDITOR_TEST_OUTPUT_DIR;
    path += '/';
    path += name;
    return path;
}

} // namespace editor_test
