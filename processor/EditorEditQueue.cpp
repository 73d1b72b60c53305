#include "processor/EditorEditQueue.h"

namespace Steinberg::Vst {

EditorEditQueue::EditorEditQueue() noexcept
{
    for (uint32_t index = 0; index < kCapacity; ++index)
        cells[index].sequence.store(index, std::memory_order_relaxed);
}

bool EditorEditQueue::put(const EditorEdit& edit) noexcept
{
    uint32_t position = putPosition.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells[position & (kCapacity - 1)];
        const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
        const auto lag = static_cast<int32_t>(sequence - position);
        if (lag == 0) {
            // The cell is free for this position: claim the position, then fill the cell.
            if (putPosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.edit = edit;
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (lag < 0) {
            return false;  // the cell still holds an edit from one lap before: full
        } else {
            position = putPosition.load(std::memory_order_relaxed);  // another thread took it
        }
    }
}

bool EditorEditQueue::take(EditorEdit& edit) noexcept
{
    Cell& cell = cells[takePosition & (kCapacity - 1)];
    if (cell.sequence.load(std::memory_order_acquire) != takePosition + 1)
        return false;  // empty, or a put is still filling this cell
    edit = cell.edit;
    cell.sequence.store(takePosition + kCapacity, std::memory_order_release);
    ++takePosition;
    return true;
}

}  // namespace Steinberg::Vst
