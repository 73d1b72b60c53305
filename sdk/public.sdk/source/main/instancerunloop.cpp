/*
 * Keeps the run loops each instance was given and chooses the one in force by priority in update,
 * which is the only place current changes and the only place listeners are told. Every mutating
 * call ends in update. A process-wide registry maps random keys to weak pointers, so find can turn
 * a key into a holder without keeping it alive. A holder that follows another registers its
 * UpstreamWatch there, so a change upstream re-runs the follower's update.
 */
#include "public.sdk/source/main/instancerunloop.h"

#include "public.sdk/source/main/hostrunloop.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <unordered_map>

namespace Steinberg {
namespace Linux {

namespace {

// The live holders by key. Instances are created and ended on whatever threads the host uses,
// so this is guarded.
struct Registry
{
	std::mutex lock;
	// Weak pointers keep the registry from holding instances alive; the destructor erases its own
	// entry.
	std::unordered_map<uint64, std::weak_ptr<InstanceRunLoop>> holders;
	std::mt19937_64 keys {seed ()};

	static uint64 seed ()
	{
		// Random, so that a key sent by an instance in another process names nothing here.
		try
		{
			std::random_device device;
			// Two 32-bit draws are combined into 64 bits. If random_device throws, the clock count
			// seeds the generator instead.
			return (uint64 {device ()} << 32) ^ device ();
		}
		catch (...)
		{
			return static_cast<uint64> (
			    std::chrono::steady_clock::now ().time_since_epoch ().count ());
		}
	}
};

// Built on first use; C++ makes that initialisation thread-safe.
Registry& registry ()
{
	static Registry instance;
	return instance;
}

IPtr<IRunLoop> runLoopOf (FUnknown* object)
{
	IRunLoop* answered = nullptr;
	if (!object ||
	    object->queryInterface (IRunLoop::iid, reinterpret_cast<void**> (&answered)) != kResultOk)
		return {};
	// owned takes over the reference that queryInterface added.
	return owned (answered);
}

} // namespace

InstanceRunLoop::InstanceRunLoop () = default;

std::shared_ptr<InstanceRunLoop> InstanceRunLoop::create ()
{
	std::shared_ptr<InstanceRunLoop> holder (new InstanceRunLoop);
	{
		auto& r = registry ();
		std::lock_guard<std::mutex> guard (r.lock);
		// Draws again on zero or on a key already in use, so a live holder never has key zero.
		do
			holder->ownKey = r.keys ();
		while (holder->ownKey == 0 || r.holders.count (holder->ownKey) != 0);
		r.holders.emplace (holder->ownKey, holder);
	}
	// Runs after registration, so the holder starts with the module's run loop if there is one.
	holder->update ();
	return holder;
}

InstanceRunLoop::~InstanceRunLoop () noexcept
{
	// Leaves upstream first, so upstream never calls a watch that is gone.
	if (upstream)
		upstream->removeListener (&upstreamWatch);
	auto& r = registry ();
	std::lock_guard<std::mutex> guard (r.lock);
	r.holders.erase (ownKey);
}

std::shared_ptr<InstanceRunLoop> InstanceRunLoop::find (uint64 key)
{
	auto& r = registry ();
	std::lock_guard<std::mutex> guard (r.lock);
	const auto entry = r.holders.find (key);
	// An unknown key or an expired holder gives null.
	return entry == r.holders.end () ? nullptr : entry->second.lock ();
}

void InstanceRunLoop::setContext (FUnknown* context) { setContextRunLoop (runLoopOf (context)); }

void InstanceRunLoop::setContextRunLoop (IRunLoop* runLoop)
{
	// The one replaced lives until the listeners have left it.
	const IPtr<IRunLoop> previous = contextRunLoop;
	contextRunLoop = runLoop;
	update ();
}

IPtr<IRunLoop> InstanceRunLoop::offerFrame (const void* view, FUnknown* frame)
{
	if (!frame)
	{
		withdrawFrame (view);
		return IPtr<IRunLoop> (current);
	}
	auto offered = runLoopOf (frame);
	// The copy keeps a replaced frame's run loop alive until listeners have moved off it.
	std::vector<FrameEntry> previous = frames;
	frames.erase (std::remove_if (frames.begin (), frames.end (),
	                              [view] (const FrameEntry& e) { return e.view == view; }),
	              frames.end ());
	// Appended last, so it is the newest offer and has the highest priority.
	frames.push_back ({view, offered});
	update ();
	return offered ? offered : IPtr<IRunLoop> (current);
}

void InstanceRunLoop::withdrawFrame (const void* view)
{
	const auto entry = std::find_if (frames.begin (), frames.end (),
	                                 [view] (const FrameEntry& e) { return e.view == view; });
	if (entry == frames.end ())
		return;
	// Alive until update has told the listeners to move off it.
	const IPtr<IRunLoop> withdrawn = entry->runLoop;
	frames.erase (entry);
	update ();
}

void InstanceRunLoop::follow (std::shared_ptr<InstanceRunLoop> newUpstream)
{
	// Following itself or following the same holder again changes nothing.
	if (newUpstream.get () == this || newUpstream == upstream)
		return;
	const auto previous = upstream;
	if (previous)
		previous->removeListener (&upstreamWatch);
	upstream = std::move (newUpstream);
	if (upstream)
		upstream->addListener (&upstreamWatch);
	update ();
}

void InstanceRunLoop::stopFollowing (const InstanceRunLoop* followed)
{
	if (followed && upstream.get () == followed)
		follow (nullptr);
}

void InstanceRunLoop::update ()
{
	IPtr<IRunLoop> next;
	// The newest frame that answered a run loop wins; frames that answered none are skipped.
	for (auto frame = frames.rbegin (); frame != frames.rend () && !next; ++frame)
		next = frame->runLoop;
	if (!next)
		next = contextRunLoop;
	if (!next && upstream)
		next = upstream->get ();
	if (!next)
		next = HostRunLoop::instance ().get ();
	// When the choice is unchanged, nothing is announced.
	if (next == current)
		return;

	const IPtr<IRunLoop> previous = current; // alive until every listener has left it
	current = next;
	// A listener may add or remove listeners, or change this holder again while being told:
	// each is told the run loop that holds at the moment it is called.
	const auto toTell = listeners;
	// Iterates a copy and skips any listener removed during an earlier call.
	for (auto* listener : toTell)
		if (std::find (listeners.begin (), listeners.end (), listener) != listeners.end ())
			listener->onInstanceRunLoopChanged (current.get ());
}

void InstanceRunLoop::addListener (Listener* listener)
{
	// Null and duplicate listeners are ignored.
	if (listener && std::find (listeners.begin (), listeners.end (), listener) == listeners.end ())
		listeners.push_back (listener);
}

void InstanceRunLoop::removeListener (Listener* listener)
{
	// Removes every occurrence; removing an absent listener does nothing.
	listeners.erase (std::remove (listeners.begin (), listeners.end (), listener), listeners.end ());
}

} // namespace Linux
} // namespace Steinberg
