#pragma once
// Editor edits on their way to the audio thread: the thread that receives them (the host's
// main thread, through the connection) puts them in, the audio thread takes them out at the
// start of a block. Bounded and lock-free on both sides; nothing is allocated after
// construction. Several threads may put edits in at once; one thread takes them out.
//
// A full queue refuses the edit (put returns false): the sender learns of it, nothing already
// queued is dropped or overwritten.

#include <array>
#include <atomic>
#include <cstdint>

namespace Steinberg::Vst {

struct EditorEdit
{
    int32_t id = 0;
    float value = 0.0f;
};

class EditorEditQueue
{
public:
    static constexpr uint32_t kCapacity = 256;  // edits waiting for one block, at most

    EditorEditQueue() noexcept;

    /** Any thread: queues the edit; false when the queue is full. */
    bool put(const EditorEdit& edit) noexcept;
    /** The audio thread: the oldest queued edit; false when none is ready. */
    bool take(EditorEdit& edit) noexcept;

private:
    // Each cell's sequence number says whose turn it is: equal to a put position, the cell is
    // free for that put; one past a take position, it holds the edit for that take.
    struct Cell
    {
        std::atomic<uint32_t> sequence{0};
        EditorEdit edit;
    };
    static_assert((kCapacity & (kCapacity - 1)) == 0, "positions wrap by masking");

    std::array<Cell, kCapacity> cells;
    alignas(64) std::atomic<uint32_t> putPosition{0};
    alignas(64) uint32_t takePosition = 0;
};

}  // namespace Steinberg::Vst
