#pragma once
// Tells the host's main thread from its process threads. Hosts run their user interface, and with
// it the set-up calls, on the process's first thread; Ardour also deactivates and activates the
// processor on whichever of its process threads runs the track in that cycle, so "the thread of
// the last block" cannot tell them apart.
//
// The first thread is recognised once (a system call, made on a set-up call's thread or, in a
// host that has not shown it yet, on the asking thread) and remembered for the whole process;
// after that a question is one comparison, free for a process thread to ask.

namespace Steinberg::Vst::MainThread {

/** Whether the calling thread is the process's first thread. */
bool isCurrent() noexcept;

}  // namespace Steinberg::Vst::MainThread
