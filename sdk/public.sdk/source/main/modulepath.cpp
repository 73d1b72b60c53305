/*
 * Finds the path of the loaded shared object by asking dladdr which file holds an address inside
 * it, then walks up from that file to the bundle root and to its Contents/Resources folder. Each
 * later function builds on the earlier one, and any failed step yields an empty string.
 */
#include "public.sdk/source/main/modulepath.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace Steinberg {
namespace {
// Any address inside this shared object; dladdr names the file that holds it.
const char moduleAnchor = 0;
} // namespace

std::string getModuleFilePath ()
{
	Dl_info info {};
	if (dladdr (&moduleAnchor, &info) == 0 || !info.dli_fname ||
	    !*info.dli_fname)
		return {};
	std::error_code error;
	auto path = std::filesystem::absolute (info.dli_fname, error);
	if (error)
		return {};
	return path.lexically_normal ().string ();
}

std::string getBundlePathFromModulePath (const std::string& modulePath)
{
	const std::filesystem::path module (modulePath);
	if (!module.has_filename ())
		return {};
	const auto architectureFolder = module.parent_path ();
	const auto contentsFolder = architectureFolder.parent_path ();
	// For /x/A.vst3/Contents/x86_64-linux/A.so the architecture folder is x86_64-linux and its
	// parent is Contents, so the result is /x/A.vst3; /x/A.vst3/Contents/A.so fails because A.vst3
	// is not Contents.
	if (architectureFolder.filename ().empty () || contentsFolder.filename () != "Contents")
		return {};
	const auto bundle = contentsFolder.parent_path ();
	if (bundle.filename ().empty ())
		return {};
	return bundle.string ();
}

std::string getBundlePath () { return getBundlePathFromModulePath (getModuleFilePath ()); }

std::string getBundleResourcesPath ()
{
	const auto bundle = getBundlePath ();
	if (bundle.empty ())
		return {};
	return (std::filesystem::path (bundle) / "Contents" / "Resources").string ();
}

} // namespace Steinberg
