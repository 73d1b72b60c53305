// The whole editor built in process from the bundle's description for a controller initialised
// as a host would, with the pictures compiled into the module, its timers driven by hand and
// every host call recorded; events reach it through the view tree as the window delivers them.
#pragma once

#include "controller/ReverbController.h"
#include "ui/lib/cframe.h"
#include "ui/lib/events.h"
#include "ui/lib/platform/manualtimerfactory.h"
#include "ui/platform/offscreen/viewrenderer.h"
#include "ui/plugin-bindings/vst3editor.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <functional>
#include <string>
#include <vector>

namespace editor_test {

// The host's component handler: "B4", "P4=0.500000", "E4" for each call, in order.
class RecordingHandler : public Steinberg::Vst::IComponentHandler {
public:
    std::vector<std::string> calls;

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

std::string perform(Steinberg::Vst::ParamID id, double value);

// Points the view layer at the built bundle's resources and the compiled-in pictures.
void useBundleResources();

class EditorHarness {
public:
    // A controller of its own, initialised without a host, with the recording handler.
    EditorHarness();
    // The editor of a controller that a host set up (its handler, connection and state stay).
    explicit EditorHarness(MyCompanyName::ReverbController& hostedController);
    ~EditorHarness();

    VSTGUI::CFrame* frame() const { return editor->getFrame(); }
    // Child `index` of the template "view".
    VSTGUI::CView* view(int index) const;
    // Every control in the tree now, in tree order.
    std::vector<VSTGUI::CControl*> controls() const;

    // The host sets a parameter; the update timer and any crossfade run their course.
    void hostSets(Steinberg::Vst::ParamID id, double normalized);
    // Runs the editor's timers for `ms`.
    void advance(std::uint64_t ms) { timers.advance(ms); }

    void click(const VSTGUI::CPoint& where, VSTGUI::MouseButton button = VSTGUI::MouseButton::Left,
               VSTGUI::Modifiers modifiers = {}, int clicks = 1);
    void press(const VSTGUI::CPoint& where, VSTGUI::Modifiers modifiers = {}, int clicks = 1);
    void moveTo(const VSTGUI::CPoint& where);
    void release(const VSTGUI::CPoint& where);
    void wheel(const VSTGUI::CPoint& where, double deltaX, double deltaY, VSTGUI::Modifiers modifiers = {});
    void key(VSTGUI::VirtualKey virt, char32_t character = 0);
    void type(const std::string& text);

    VSTGUI::SharedPointer<VSTGUI::COffscreenContext> render(double scale);
    // The shown control bound to `tag` whose left edge is at `x` (any when negative); null if none.
    VSTGUI::CControl* control(Steinberg::int32 tag, double x = -1) const;

    MyCompanyName::ReverbController* controller;
    RecordingHandler handler;
    VSTGUI::ManualTimerFactory timers;
    VSTGUI::VST3Editor* editor = nullptr;

private:
    void openEditor();
    bool ownsController;
};

// The frame-relative centre of a view.
VSTGUI::CPoint centreOf(VSTGUI::CView* view);
// Where renders for people to look at go.
std::string outputPath(const std::string& name);

} // namespace editor_test
