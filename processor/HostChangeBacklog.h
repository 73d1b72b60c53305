#pragma once
// The host's parameter changes of blocks that ran while another thread held the parameter state:
// the last value of each value id and how often each command came. The audio thread keeps them
// here and applies them at its next block that holds the state. Fixed size, no allocation.

#include "processor/ParameterIds.h"

#include <array>
#include <cstdint>

namespace Steinberg::Vst {

class HostChangeBacklog
{
public:
    void keepValue(int32_t id, float value) noexcept
    {
        if (id < 0 || id >= kValueSlotCount)
            return;
        values[static_cast<size_t>(id)] = value;
        valueMask |= uint64_t{1} << id;
    }
    void keepCommand(int32_t id) noexcept
    {
        if (id < FreezeOff || id > Paste)
            return;
        uint32_t& count = commandCounts[static_cast<size_t>(id - FreezeOff)];
        if (count < UINT32_MAX)
            ++count;
    }

    /** Values in id order, then each command as often as it came; then forgets them. */
    template <typename TakeValue, typename RunCommand>
    void replay(TakeValue&& takeValue, RunCommand&& runCommand) noexcept
    {
        const uint64_t mask = valueMask;
        valueMask = 0;
        for (int32_t id = 0; mask != 0 && id < kValueSlotCount; ++id)
            if (mask & (uint64_t{1} << id))
                takeValue(id, values[static_cast<size_t>(id)]);
        for (int32_t id = FreezeOff; id <= Paste; ++id) {
            uint32_t& count = commandCounts[static_cast<size_t>(id - FreezeOff)];
            for (; count > 0; --count)
                runCommand(id);
        }
    }

private:
    static constexpr int32_t kCommandCount = Paste - FreezeOff + 1;
    std::array<float, kValueSlotCount> values{};
    uint64_t valueMask = 0;
    std::array<uint32_t, kCommandCount> commandCounts{};
};

}  // namespace Steinberg::Vst
