/*
 * Gives tests a controller initialised as a host would, next to a component handler that records
 * what the controller tells its host. The handler counts begin and end calls and logs each
 * performed edit and each restart flag in call order. The fixture owns the controller and releases
 * it when destroyed. The handler is a plain member rather than a reference-counted object.
 */
#pragma once
// A controller initialised as a host would, with a handler that records edits.
#include "controller/ReverbController.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class RecordingHandler : public Steinberg::Vst::IComponentHandler {
public:
    // Each performEdit in call order, as id and normalized value. Begins and ends are only
    // counted, not tied to ids.
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> edits;
    int begins = 0;
    int ends = 0;
    std::vector<Steinberg::int32> restarts;  // the flags of each restartComponent

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { ++begins; return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override {
        edits.emplace_back(id, value);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { ++ends; return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override {
        restarts.push_back(flags);
        return Steinberg::kResultOk;
    }
    // The handler offers no other interface, so a query for any interface always fails.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // addRef and release always return 1 and never delete, because the handler's lifetime is the
    // fixture's.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

struct ControllerFixture {
    ControllerFixture();
    ~ControllerFixture();

    std::string text(Steinberg::Vst::ParamID id, double normalized);
    double value(Steinberg::Vst::ParamID id) { return controller->getParamNormalized(id); }

    // The controller is owned by the fixture and released in the destructor after terminate. The
    // constructor wires the handler in only once both members exist, and the destructor's body
    // finishes with the controller before the handler member goes.
    MyCompanyName::ReverbController* controller;
    RecordingHandler handler;
};

std::u16string utf16(const std::string& ascii);

} // namespace testing_support
