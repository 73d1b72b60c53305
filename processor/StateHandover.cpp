#include "processor/StateHandover.h"

namespace Steinberg::Vst {

void StateHandover::requestRestore(const StateImage& image) noexcept
{
    if (snapshotsAsked != snapshotsDone.load(std::memory_order_acquire))
        restoreAfterWaitingSnapshot = true;
    restoreSlot.publish(image);
}

void StateHandover::requestSnapshot(const StateImage& image) noexcept
{
    const bool waiting = snapshotsAsked != snapshotsDone.load(std::memory_order_acquire);
    // The waiting snapshot holds the values before a restore; this one holds that restore's
    // values, which become a snapshot when the restore is applied.
    if (waiting && restoreAfterWaitingSnapshot)
        return;
    restoreAfterWaitingSnapshot = false;
    snapshotSlot.publish(image);
    snapshotRequests.store(++snapshotsAsked, std::memory_order_release);
}

bool StateHandover::unappliedRestore(StateImage& image) const noexcept
{
    if (restoreSlot.publications() == restoresPublished.load(std::memory_order_acquire))
        return false;
    return restoreSlot.read(image);
}

void StateHandover::markRestoresPublished() noexcept
{
    restoresPublished.store(restoresTaken, std::memory_order_release);
}

}  // namespace Steinberg::Vst
