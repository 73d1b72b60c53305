#include "public.sdk/source/main/hostrunloop.h"

#include "public.sdk/source/main/moduleinit.h"

#include "pluginterfaces/base/funknown.h"

#include <algorithm>

namespace Steinberg {
namespace Linux {

HostRunLoop& HostRunLoop::instance ()
{
	// Its destruction does not release the run loop: a host object released while the library
	// unloads could reach a host that is already gone. Module exit releases it instead.
	static HostRunLoop holder;
	return holder;
}

bool HostRunLoop::offer (FUnknown* context)
{
	if (!context)
		return false;
	IRunLoop* offered = nullptr;
	if (context->queryInterface (IRunLoop::iid, reinterpret_cast<void**> (&offered)) != kResultOk ||
	    !offered)
		return false;
	set (offered);
	offered->release ();
	return true;
}

void HostRunLoop::set (IRunLoop* newRunLoop)
{
	if (!newRunLoop || newRunLoop == runLoop)
		return;
	newRunLoop->addRef ();
	if (runLoop)
		runLoop->release ();
	runLoop = newRunLoop;
	// A listener may remove itself while being told.
	const auto toTell = listeners;
	for (auto* listener : toTell)
		if (std::find (listeners.begin (), listeners.end (), listener) != listeners.end ())
			listener->onHostRunLoop (runLoop);
}

void HostRunLoop::reset ()
{
	if (runLoop)
		runLoop->release ();
	runLoop = nullptr;
}

void HostRunLoop::addListener (Listener* listener)
{
	if (listener && std::find (listeners.begin (), listeners.end (), listener) == listeners.end ())
		listeners.push_back (listener);
}

void HostRunLoop::removeListener (Listener* listener)
{
	listeners.erase (std::remove (listeners.begin (), listeners.end (), listener), listeners.end ());
}

namespace {
const ModuleTerminator releaseRunLoopAtExit ([] () { HostRunLoop::instance ().reset (); });
} // namespace

} // namespace Linux
} // namespace Steinberg
