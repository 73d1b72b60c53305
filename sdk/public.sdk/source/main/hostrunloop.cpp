#include "public.sdk/source/main/hostrunloop.h"

#include "public.sdk/source/main/moduleinit.h"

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
	if (!newRunLoop)
		return;
	newRunLoop->addRef ();
	replace (newRunLoop);
}

IPtr<IRunLoop> HostRunLoop::get () const
{
	std::lock_guard<std::mutex> guard (lock);
	return IPtr<IRunLoop> (runLoop);
}

void HostRunLoop::reset ()
{
	replace (nullptr);
}

void HostRunLoop::replace (IRunLoop* next)
{
	IRunLoop* previous = nullptr;
	{
		std::lock_guard<std::mutex> guard (lock);
		previous = runLoop;
		runLoop = next;
	}
	// Released outside the lock: the host's release may do anything.
	if (previous)
		previous->release ();
}

namespace {
const ModuleTerminator releaseRunLoopAtExit ([] () { HostRunLoop::instance ().reset (); });
} // namespace

} // namespace Linux
} // namespace Steinberg
