#include "public.sdk/source/main/moduleinit.h"

#include "base/source/updatehandler.h"

#include <algorithm>
#include <vector>

namespace Steinberg {
namespace {

struct Registration
{
	ModuleInitPriority priority;
	ModuleInitFunction function;
};

using Registry = std::vector<Registration>;

// Function-local statics: the registering objects live in other translation units whose
// static initialisation order is unknown.
Registry& initializers ()
{
	static Registry registry;
	return registry;
}

Registry& terminators ()
{
	static Registry registry;
	return registry;
}

void add (Registry& registry, ModuleInitFunction&& func, ModuleInitPriority prio)
{
	Registration entry {prio, std::move (func)};
	auto position = std::upper_bound (
	    registry.begin (), registry.end (), prio,
	    [] (ModuleInitPriority p, const Registration& r) { return p < r.priority; });
	registry.insert (position, std::move (entry));
}

void runAll (const Registry& registry)
{
	for (const auto& entry : registry)
		if (entry.function)
			entry.function ();
}

void* platformModuleHandle = nullptr;

} // namespace

ModuleInitializer::ModuleInitializer (ModuleInitFunction&& func, ModuleInitPriority prio)
{
	add (initializers (), std::move (func), prio);
}

ModuleTerminator::ModuleTerminator (ModuleInitFunction&& func, ModuleInitPriority prio)
{
	add (terminators (), std::move (func), prio);
}

bool InitModule ()
{
	// The SDK makes its singletons on first use, and the first registration of one is not
	// synchronised: controllers created on several threads at once would both make the update
	// handler. Make it here, while the host enters the module on one thread.
	UpdateHandler::instance ();
	runAll (initializers ());
	return true;
}

bool DeinitModule ()
{
	runAll (terminators ());
	return true;
}

void* getPlatformModuleHandle () { return platformModuleHandle; }
void setPlatformModuleHandle (void* handle) { platformModuleHandle = handle; }

} // namespace Steinberg
