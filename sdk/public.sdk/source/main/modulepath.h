// Where the loaded module lies, and the bundle folders derived from it, so that code can find
// the bundle's Contents/Resources folder.
#pragma once

#include <string>

namespace Steinberg {

// Absolute path of the shared object (or program) that holds this code; empty when unknown.
std::string getModuleFilePath ();

// ".../NAME.vst3/Contents/<architecture>/NAME.so" gives ".../NAME.vst3"; a path that does not lie
// in a bundle's Contents/<architecture> folder gives "".
std::string getBundlePathFromModulePath (const std::string& modulePath);

// The bundle of the loaded module and its resources folder; empty outside a bundle.
std::string getBundlePath ();
std::string getBundleResourcesPath ();

} // namespace Steinberg
