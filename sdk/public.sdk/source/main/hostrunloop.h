// The module's run loop: the one the host offers through the factory's host context
// (IPluginFactory3::setHostContext), for the module as a whole. Instances fall back to it when
// they were given none of their own (see InstanceRunLoop); nothing else is kept here, so an
// editor's per-window run loop never reaches another instance. Any thread: guarded by a lock.
#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <mutex>

namespace Steinberg {
namespace Linux {

class HostRunLoop
{
public:
	static HostRunLoop& instance ();

	// Keeps the run loop that context answers (as IRunLoop); returns true when it answered.
	// A context without one leaves the kept run loop as it is.
	bool offer (FUnknown* context);
	// Keeps runLoop (a reference is held); null is ignored.
	void set (IRunLoop* runLoop);
	IPtr<IRunLoop> get () const;
	// Releases the run loop; done at module exit.
	void reset ();

private:
	HostRunLoop () = default;
	// Keeps next (its reference handed over) and releases the one kept before.
	void replace (IRunLoop* next);
	mutable std::mutex lock;
	IRunLoop* runLoop = nullptr; // one reference held
};

} // namespace Linux
} // namespace Steinberg
