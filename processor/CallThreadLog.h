#pragma once

// Diagnostics of which threads a host uses for the processor's calls. Built in only with
// HALLMERE_LOG_CALL_THREADS (CMake option of the same name); otherwise logCallThread is empty.
// The diagnostic build prints one stderr line the first time each (call, thread) pair is seen:
//   hallmere-thread <call> tid=<thread id> main=<1 on the process's main thread> name=<thread name>
// It allocates and locks, so it is never part of a normal build.

#ifdef HALLMERE_LOG_CALL_THREADS
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#endif

namespace Steinberg::Vst {

inline void logCallThread([[maybe_unused]] const char* call) noexcept
{
#ifdef HALLMERE_LOG_CALL_THREADS
    static std::mutex mutex;
    static std::set<std::pair<std::string, pid_t>> seen;
    const pid_t tid = gettid();
    try {
        const std::lock_guard lock(mutex);
        if (!seen.emplace(call, tid).second)
            return;
    } catch (...) {
        return;
    }
    char name[32] = "?";
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::fprintf(stderr, "hallmere-thread %s tid=%d main=%d name=%s\n", call, static_cast<int>(tid),
                 tid == getpid() ? 1 : 0, name);
    std::fflush(stderr);
#endif
}

}  // namespace Steinberg::Vst
