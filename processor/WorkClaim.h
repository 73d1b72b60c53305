#pragma once
// Something that the audio thread and the host's other threads must never work on at once (the
// parameter state, the engine). The audio thread only tries to take it for a block and never
// waits: when another thread holds it, the block does without it. Any other thread waits until
// the block in progress ends; while one waits, the next block leaves the claim alone, so it is
// taken within a block or two however busy the audio thread is. The block after one that went
// without tries again even then, so neither side can keep the other out.

#include <atomic>
#include <cstdint>
#include <thread>

namespace Steinberg::Vst {

class WorkClaim
{
public:
    /** The audio thread, at a block's start: true when the block holds the claim. */
    bool tryTakeForBlock() noexcept
    {
        if (!lastBlockWentWithout && waiting.load(std::memory_order_acquire) != 0) {
            lastBlockWentWithout = true;
            return false;
        }
        uint32_t expected = kFree;
        lastBlockWentWithout =
            !holder.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
        return !lastBlockWentWithout;
    }

    /** Any other thread: waits for the block in progress (or another waiting thread) to finish. */
    void take() noexcept
    {
        waiting.fetch_add(1, std::memory_order_acq_rel);
        uint32_t expected = kFree;
        while (!holder.compare_exchange_weak(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
            expected = kFree;
            std::this_thread::yield();
        }
        waiting.fetch_sub(1, std::memory_order_acq_rel);
    }

    /** Whoever holds it: what it wrote is seen by the next holder. */
    void release() noexcept { holder.store(kFree, std::memory_order_release); }

    /** Holds a claim for a scope on a thread that may wait. */
    class Held
    {
    public:
        explicit Held(WorkClaim& held) noexcept : claim(held) { claim.take(); }
        ~Held() { claim.release(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        WorkClaim& claim;
    };

    /** Holds a claim for one block, if the block could take it. */
    class HeldForBlock
    {
    public:
        explicit HeldForBlock(WorkClaim& held) noexcept : claim(held), taken(held.tryTakeForBlock()) {}
        ~HeldForBlock()
        {
            if (taken)
                claim.release();
        }
        HeldForBlock(const HeldForBlock&) = delete;
        HeldForBlock& operator=(const HeldForBlock&) = delete;
        explicit operator bool() const noexcept { return taken; }

    private:
        WorkClaim& claim;
        const bool taken;
    };

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    std::atomic<uint32_t> holder{kFree};
    std::atomic<uint32_t> waiting{0};
    bool lastBlockWentWithout = false;  // the audio thread's own
};

}  // namespace Steinberg::Vst
