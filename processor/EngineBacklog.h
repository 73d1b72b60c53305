#pragma once
// Engine work that a change of the parameter state left for the thread that runs the engine:
// the ids whose setters must take the state's values again, or a whole restart (tempo, every
// setter, reset) after a restored state. The host's other threads change the state while the
// audio thread may run the engine; the audio thread catches up at its next block.

#include "processor/ParameterIds.h"

#include <cstdint>

namespace Steinberg::Vst {

class EngineBacklog
{
public:
    void addParameter(int32_t id) noexcept
    {
        if (id >= 0 && id < kValueSlotCount)
            parameterMask |= uint64_t{1} << id;
    }
    void addRestart() noexcept { restart = true; }
    bool empty() const noexcept { return parameterMask == 0 && !restart; }

    /** Hands the waiting work over, ids in ascending order, and forgets it. */
    template <typename Restart, typename Apply>
    void takeAll(Restart&& restartEngine, Apply&& applyParameter) noexcept
    {
        if (empty())
            return;
        const bool wholeRestart = restart;
        const uint64_t mask = parameterMask;
        restart = false;
        parameterMask = 0;
        if (wholeRestart) {
            restartEngine();
            return;
        }
        for (int32_t id = 0; id < kValueSlotCount; ++id)
            if (mask & (uint64_t{1} << id))
                applyParameter(id);
    }

private:
    uint64_t parameterMask = 0;
    bool restart = false;
};

}  // namespace Steinberg::Vst
