// Module initialisers and terminators: static objects that register functions which run when
// the host enters the module (InitModule) and when it leaves it (DeinitModule).
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <functional>

namespace Steinberg {

using ModuleInitFunction = std::function<void ()>;
using ModuleInitPriority = uint32;
static constexpr ModuleInitPriority DefaultModuleInitPriority = 1000;

// Registers func to run at module entry; lower priorities run first, equal ones in the order
// of registration.
struct ModuleInitializer
{
	explicit ModuleInitializer (ModuleInitFunction&& func,
	                            ModuleInitPriority prio = DefaultModuleInitPriority);
};

// Registers func to run at module exit, in the same order rule as the initialisers.
struct ModuleTerminator
{
	explicit ModuleTerminator (ModuleInitFunction&& func,
	                           ModuleInitPriority prio = DefaultModuleInitPriority);
};

// Run every registered initialiser / terminator; called by the module entry functions.
bool InitModule ();
bool DeinitModule ();

// The handle the host passed to ModuleEntry (null when it entered through InitDll).
void* getPlatformModuleHandle ();
void setPlatformModuleHandle (void* handle);

} // namespace Steinberg
