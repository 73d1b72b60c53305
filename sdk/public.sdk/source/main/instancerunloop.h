// The run loop one plug-in instance (a processor or a controller) keeps its timers and event
// handlers on. Hosts hand out run loops in different places, and some (Ardour) give each
// editor window a run loop of its own that ends with the window; so every instance keeps the
// run loops it was given itself and never borrows another instance's.
//
// Where the instance's run loop comes from, first match wins:
//   1. an editor's plug frame (IPlugView::setFrame), the one offered last, while it is offered;
//   2. the host context the instance was initialised with;
//   3. the run loop of another instance's holder that this one follows (the processor's data
//      exchange follows its controller, which may have an editor's run loop);
//   4. the module's, from the factory's host context (HostRunLoop).
//
// Listeners hear every change at once and must move what they registered before they return:
// a withdrawn frame's run loop may be gone right after withdrawFrame. Main thread only (one
// holder is used by one instance's main-thread calls); what the module keeps about holders
// (their keys) is guarded.
#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <memory>
#include <vector>

namespace Steinberg {
namespace Linux {

class InstanceRunLoop
{
public:
	struct Listener
	{
		// The instance's run loop is now runLoop (null: it has none). Unregister everything
		// from the run loop used before, and register it on runLoop, before returning.
		virtual void onInstanceRunLoopChanged (IRunLoop* runLoop) = 0;

	protected:
		~Listener () = default;
	};

	// A new holder with a key of its own; it starts with the module's run loop, if any.
	static std::shared_ptr<InstanceRunLoop> create ();
	~InstanceRunLoop () noexcept;

	InstanceRunLoop (const InstanceRunLoop&) = delete;
	InstanceRunLoop& operator= (const InstanceRunLoop&) = delete;

	// The host context of initialize (or connect): its IRunLoop, if it answers one; null or a
	// context without one clears this source (done at terminate).
	void setContext (FUnknown* context);
	void setContextRunLoop (IRunLoop* runLoop);

	// An editor's IPlugView::setFrame with a frame: while offered, the frame's IRunLoop (when it
	// answers one) is the instance's. A view offers one frame at a time (offering again replaces
	// its earlier one). Returns the run loop this view should put its window's timers and event
	// handlers on: the frame's own, else the instance's (null when there is none).
	IPtr<IRunLoop> offerFrame (const void* view, FUnknown* frame);
	// The frame is going (setFrame with null, removed, or the view's end): the instance goes
	// back to its next run loop, or to none. Listeners have moved off the frame's run loop when
	// this returns. Unknown views are ignored.
	void withdrawFrame (const void* view);

	// Follows another holder: while this one has neither a frame nor a context run loop, it uses
	// upstream's run loop. Null stops following.
	void follow (std::shared_ptr<InstanceRunLoop> upstream);
	// Stops following upstream, if that is the holder followed now.
	void stopFollowing (const InstanceRunLoop* upstream);

	// The instance's run loop now (null: none); valid until the next change is announced.
	IRunLoop* get () const { return current.get (); }

	void addListener (Listener* listener);
	void removeListener (Listener* listener);

	// A number naming this holder inside the process, so that the controller can find its
	// processor's holder from a message; find gives null for keys of no live holder.
	uint64 key () const { return ownKey; }
	static std::shared_ptr<InstanceRunLoop> find (uint64 key);

private:
	InstanceRunLoop ();
	void update ();

	struct FrameEntry
	{
		const void* view;
		IPtr<IRunLoop> runLoop; // null when the frame does not answer IRunLoop
	};
	struct UpstreamWatch : Listener
	{
		explicit UpstreamWatch (InstanceRunLoop& ownerIn) : owner (ownerIn) {}
		void onInstanceRunLoopChanged (IRunLoop*) override { owner.update (); }
		InstanceRunLoop& owner;
	};

	uint64 ownKey {0};
	std::vector<FrameEntry> frames; // in the order offered
	IPtr<IRunLoop> contextRunLoop;
	std::shared_ptr<InstanceRunLoop> upstream;
	UpstreamWatch upstreamWatch {*this};
	IPtr<IRunLoop> current;
	std::vector<Listener*> listeners;
};

} // namespace Linux
} // namespace Steinberg
