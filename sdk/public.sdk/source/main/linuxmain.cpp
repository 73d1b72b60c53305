// Entry points of a Linux VST 3 module. Hosts call ModuleEntry / ModuleExit; InitDll and ExitDll
// do the same work and share the call count, so either pair may be used.
#include "public.sdk/source/main/moduleinit.h"

#include "pluginterfaces/base/fplatform.h"

namespace {
int entryCount = 0;

bool enterModule (void* handle)
{
	if (++entryCount == 1)
	{
		Steinberg::setPlatformModuleHandle (handle);
		return Steinberg::InitModule ();
	}
	return true;
}

bool leaveModule ()
{
	if (entryCount <= 0)
		return false; // an exit without an entry changes nothing
	if (--entryCount == 0)
	{
		const bool result = Steinberg::DeinitModule ();
		Steinberg::setPlatformModuleHandle (nullptr);
		return result;
	}
	return true;
}
} // namespace

extern "C" {
SMTG_EXPORT_SYMBOL bool ModuleEntry (void* sharedLibraryHandle) { return enterModule (sharedLibraryHandle); }
SMTG_EXPORT_SYMBOL bool ModuleExit () { return leaveModule (); }
SMTG_EXPORT_SYMBOL bool InitDll () { return enterModule (nullptr); }
SMTG_EXPORT_SYMBOL bool ExitDll () { return leaveModule (); }
}
