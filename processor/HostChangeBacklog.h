#pragma once
// The host's parameter changes of blocks that ran while another thread held the parameter state,
// kept in the order the host sent them, values and commands interleaved: an A/B switch, a preset,
// an Undo and the values around them do not commute. The audio thread keeps them here and applies
// them at its next block that holds the state. Fixed size, no allocation.
//
// A command repeated back to back is one entry with a count. Past kOrderedCapacity entries (a host
// that keeps the state away for many blocks), a change joins the latest kept change of its id
// (a value replaces it, a command counts once more) and only a change whose id is not kept yet
// takes a new entry: there is room for every id, so nothing is ever lost.
//
// A restored state supersedes the changes the host sent before it: the restore's serial, read
// when a change is kept, tells which ones those are.

#include "processor/ParameterIds.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Steinberg::Vst {

class HostChangeBacklog
{
public:
    static constexpr int32_t kOrderedCapacity = 1024;

    /** Keeps one change: a value for ids 0..32, a command (any value) for the command ids. */
    void keep(int32_t id, float value, uint32_t restoreSerial) noexcept
    {
        if (!isValueSlot(id) && !isCommandId(id))
            return;
        if (restoreSerial != serial) {
            count = 0;
            serial = restoreSerial;
        }
        if (count > 0 && changes[static_cast<std::size_t>(count - 1)].id == id && isCommandId(id))
            return repeatCommand(changes[static_cast<std::size_t>(count - 1)]);
        if (count >= kOrderedCapacity) {
            for (int32_t index = count - 1; index >= 0; --index) {
                Change& kept = changes[static_cast<std::size_t>(index)];
                if (kept.id != id)
                    continue;
                if (isCommandId(id))
                    repeatCommand(kept);
                else
                    kept.value = value;
                return;
            }
        }
        changes[static_cast<std::size_t>(count++)] = {id, 1, value};
    }

    /** Applies every change kept since the restore of that serial, in order, each command as
        often as it came; then forgets them all. */
    template <typename Apply>
    void replay(uint32_t restoreSerial, Apply&& apply) noexcept
    {
        const int32_t kept = restoreSerial == serial ? count : 0;
        count = 0;
        for (int32_t index = 0; index < kept; ++index) {
            const Change& change = changes[static_cast<std::size_t>(index)];
            for (uint32_t repeat = 0; repeat < change.repeats; ++repeat)
                apply(change.id, change.value);
        }
    }

    bool empty() const noexcept { return count == 0; }

private:
    struct Change
    {
        int32_t id;
        uint32_t repeats;
        float value;
    };
    static void repeatCommand(Change& change) noexcept
    {
        if (change.repeats < UINT32_MAX)
            ++change.repeats;
    }

    // Room for the ordered changes and, past them, one entry for every id.
    static constexpr int32_t kIdCount = kValueSlotCount + (Paste - FreezeOff + 1);
    std::array<Change, kOrderedCapacity + kIdCount> changes{};
    int32_t count = 0;
    uint32_t serial = 0;
};

}  // namespace Steinberg::Vst
