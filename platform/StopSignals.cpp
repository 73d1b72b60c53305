/*
 * Installs one handler for SIGINT, SIGTERM and SIGHUP that records the first signal in an atomic
 * and writes a byte to a non-blocking pipe, so that a thread watching the pipe's read end wakes
 * up. The constructor creates the pipe before it installs the handler, and it keeps each signal's
 * earlier disposition. The destructor restores those dispositions before it unpublishes and closes
 * the pipe. Received and WakeDescriptor only read the shared atomics. EndBySignal resets a signal
 * to its default action and raises it again.
 */
#include "platform/StopSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

std::atomic<int> received{0};
std::atomic<int> wakeWrite{-1};
std::atomic<int> wakeRead{-1};
struct sigaction earlier[kSignalCount];

// Only what is safe in a signal handler: an atomic store and a write to a pipe.
extern "C" void NoteStop(int signal) {
  const int savedErrno = errno;
  int none = 0;
  // Only the first signal is kept, because the exchange succeeds only while received is still 0.
  received.compare_exchange_strong(none, signal);
  if (const int fd = wakeWrite.load(); fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead = ends[0];
    wakeWrite = ends[1];
  }
  struct sigaction action {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kStopSignals[i], nullptr, &earlier[i]);
    if (earlier[i].sa_handler != SIG_IGN) ::sigaction(kStopSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kStopSignals[i], &earlier[i], nullptr);
  const int write = wakeWrite.exchange(-1);
  const int read = wakeRead.exchange(-1);
  if (write >= 0) ::close(write);
  if (read >= 0) ::close(read);
}

int StopSignals::Received() { return received.load(); }

int StopSignals::WakeDescriptor() { return wakeRead.load(); }

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // This is reached only if the raised signal did not end the process, and 128 + signal matches a
  // shell's status, for example 130 for SIGINT (2).
  std::_Exit(128 + signal);
}

}  // namespace platform
