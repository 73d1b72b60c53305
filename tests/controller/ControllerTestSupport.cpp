/*
 * Builds a controller the way a host would, with no host context and a recording handler attached,
 * and tears it down in reverse order. It also turns value texts into plain strings so tests can
 * compare them directly.
 */
#include "ControllerTestSupport.h"

namespace testing_support {

// The new instance is cast first to IEditController and then down to the controller class.
ControllerFixture::ControllerFixture()
    : controller(static_cast<MyCompanyName::ReverbController*>(
          static_cast<Steinberg::Vst::IEditController*>(MyCompanyName::ReverbController::createInstance(nullptr)))) {
    controller->initialize(nullptr);
    controller->setComponentHandler(&handler);
}

ControllerFixture::~ControllerFixture() {
    controller->terminate();
    controller->release();
}

std::string ControllerFixture::text(Steinberg::Vst::ParamID id, double normalized) {
    Steinberg::Vst::String128 out{};
    if (controller->getParamStringByValue(id, normalized, out) != Steinberg::kResultOk) return "<none>";
    std::string ascii;
    // Each UTF-16 unit is truncated to one char up to the terminator, so only ASCII texts come
    // through intact.
    for (int i = 0; out[i] != 0; ++i) ascii.push_back(static_cast<char>(out[i]));
    return ascii;
}

// Widens each byte to one UTF-16 unit, which is right only for ASCII input.
std::u16string utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

} // namespace testing_support
