// The host's run loop (Linux), as the module last saw it. Hosts offer it in different places
// (the factory's host context, a component's host context, an editor's plug frame); whoever
// receives one of those hands it here, and code that needs a timer takes it from here, now or
// when it arrives later. Main thread only.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace Steinberg {
namespace Linux {

class HostRunLoop
{
public:
	// Told when a run loop becomes available (or changes).
	struct Listener
	{
		virtual void onHostRunLoop (IRunLoop* runLoop) = 0;

	protected:
		~Listener () = default;
	};

	static HostRunLoop& instance ();

	// Keeps the run loop that context answers (as IRunLoop); returns true when it answered.
	bool offer (FUnknown* context);
	// Keeps runLoop (a reference is held) and tells the listeners; null is ignored.
	void set (IRunLoop* runLoop);
	IRunLoop* get () const { return runLoop; }
	// Releases the run loop; done at module exit.
	void reset ();

	void addListener (Listener* listener);
	void removeListener (Listener* listener);

private:
	HostRunLoop () = default;
	IRunLoop* runLoop = nullptr;
	std::vector<Listener*> listeners;
};

} // namespace Linux
} // namespace Steinberg
