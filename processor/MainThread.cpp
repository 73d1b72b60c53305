#include "processor/MainThread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace Steinberg::Vst::MainThread {

namespace {

// The process's first thread once one of our calls came on it; no thread until then.
std::atomic<std::thread::id> knownMainThread{};

// Learnt when the module is loaded, which hosts do on their main thread.
[[maybe_unused]] const bool learntAtLoad = isCurrent();

}  // namespace

bool isCurrent() noexcept
{
    const std::thread::id caller = std::this_thread::get_id();
    const std::thread::id known = knownMainThread.load(std::memory_order_acquire);
    if (known != std::thread::id{})
        return caller == known;
    // The process's first thread has the process's id as its thread id.
    if (static_cast<pid_t>(syscall(SYS_gettid)) != getpid())
        return false;
    knownMainThread.store(caller, std::memory_order_release);
    return true;
}

}  // namespace Steinberg::Vst::MainThread
