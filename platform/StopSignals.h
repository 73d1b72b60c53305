#pragma once
// SIGINT, SIGTERM and SIGHUP while an installation runs: noted instead of ending the process
// at once, so that the installation can stop its batch, put the earlier installation back and
// remove its temporary files first; the process then ends by the same signal.

namespace platform {

// Catches the three signals for its lifetime (a signal the process ignores stays ignored, as
// under nohup). One at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();  // the earlier handling again; a signal noted stays noted
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first stop signal noted in this process, 0 for none.
  static int Received();

  // Becomes readable when a stop signal is noted; -1 while none is caught.
  static int WakeDescriptor();
};

// Ends the process by `signal` as if it had never been caught, so that whoever started it
// sees the usual status (128 + signal in a shell).
[[noreturn]] void EndBySignal(int signal);

}  // namespace platform
