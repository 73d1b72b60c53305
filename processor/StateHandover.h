#pragma once
// What the host's main thread asks of the processor state while blocks run: restored states
// (setState) and snapshots for the undo histories of the values it saved (getState). The thread
// that runs blocks takes them at the start of a block, in the order they were asked for, so a
// snapshot of saved values lands in the histories before a restore that came after the save,
// and an undo after that restore returns to the values as they were saved.
//
// Both hands are lock-free and allocate nothing. A newer restore replaces one no block has
// taken yet; a newer snapshot replaces a waiting one unless a restore came in between (that
// restore stores its own values as a snapshot when it is applied).

#include "processor/StateImageExchange.h"

#include <atomic>
#include <cstdint>

namespace Steinberg::Vst {

class StateHandover
{
public:
    //--- main thread, while blocks run
    /** A restored image for the start of the next block. */
    void requestRestore(const StateImage& image) noexcept;
    /** The image a save wrote, to become a snapshot of both histories. */
    void requestSnapshot(const StateImage& image) noexcept;
    /** The last restored image that no block has applied and published yet; false if none. */
    bool unappliedRestore(StateImage& image) const noexcept;

    //--- the thread that runs blocks, at the start of one (or the main thread once they stopped)
    /** Hands over what was asked for, snapshot before restore: takeSnapshot(image) with a saved
        image, takeRestore(image) with a restored one. What the main thread is writing at this
        moment waits for the next call, and so does everything asked for after it. */
    template <typename TakeSnapshot, typename TakeRestore>
    void take(TakeSnapshot&& takeSnapshot, TakeRestore&& takeRestore) noexcept;
    /** The restores taken so far are applied and their state is published. */
    void markRestoresPublished() noexcept;

private:
    StateImageExchange restoreSlot;
    StateImageExchange snapshotSlot;

    // Main thread.
    uint32_t snapshotsAsked = 0;
    bool restoreAfterWaitingSnapshot = false;

    // Shared: counts of requests made and of requests taken or applied.
    std::atomic<uint32_t> snapshotRequests{0};
    std::atomic<uint32_t> snapshotsDone{0};
    std::atomic<uint32_t> restoresPublished{0};

    // The thread that runs blocks.
    uint32_t snapshotsTaken = 0;
    uint32_t restoresTaken = 0;
};

template <typename TakeSnapshot, typename TakeRestore>
void StateHandover::take(TakeSnapshot&& takeSnapshot, TakeRestore&& takeRestore) noexcept
{
    // The restore count is read first: a snapshot asked for before that restore is then seen too.
    const uint32_t restores = restoreSlot.publications();
    const uint32_t snapshots = snapshotRequests.load(std::memory_order_acquire);
    StateImage image{};
    if (snapshots != snapshotsTaken) {
        if (!snapshotSlot.tryRead(image))
            return;
        takeSnapshot(image);
        snapshotsTaken = snapshots;
        snapshotsDone.store(snapshots, std::memory_order_release);
    }
    if (restores != restoresTaken) {
        // Only the restore counted above: a newer one may follow a snapshot not seen yet.
        uint32_t publication = 0;
        if (!restoreSlot.tryRead(image, &publication) || publication != restores)
            return;
        restoresTaken = restores;
        takeRestore(image);
    }
}

}  // namespace Steinberg::Vst
