#pragma once
// Names and versions that the module's factory reports to hosts.

namespace Steinberg::Vst {

inline constexpr char kVendorName[] = "Corvane";
inline constexpr char kVendorUrl[] = "https://corvane.example";
inline constexpr char kVendorEmail[] = "mailto:support@corvane.example";

inline constexpr char kProcessorClassName[] = "Hallmere 2 NUVO";
inline constexpr char kControllerClassName[] = "Hallmere 2 NUVOController";
inline constexpr char kProcessorSubCategories[] = "Fx|Reverb";
inline constexpr char kPluginVersion[] = "2.2.0.0";
inline constexpr char kPluginSdkVersion[] = "VST 3.8.0";

}  // namespace Steinberg::Vst
