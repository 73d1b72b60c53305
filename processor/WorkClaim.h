#pragma once
// Something that the audio thread and the host's other threads must never work on at once (the
// parameter state, the engine). The audio thread only tries to take it for a block and never
// waits: when another thread holds it, the block does without it. Any other thread waits until
// the block in progress ends. Neither side keeps the other out for long:
// - while another thread waits, the next block leaves the claim alone, so the waiting thread
//   takes it within a block or two however busy the audio thread is;
// - after a block that went without, the next block takes the claim even then, and a thread that
//   comes to take it first waits until a block has had it (at most kBlockWaitLimit, for hosts that
//   stop sending blocks without a word), so a thread that takes the claim back to back leaves
//   every other block to the audio thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace Steinberg::Vst {

class WorkClaim
{
public:
    // Longer than the longest host block (8192 samples at 44.1 kHz take 0.19 s).
    static constexpr std::chrono::milliseconds kBlockWaitLimit{250};

    /** The audio thread, at a block's start: true when the block holds the claim. */
    bool tryTakeForBlock() noexcept
    {
        const bool lastWentWithout = blockWentWithout.load(std::memory_order_relaxed);
        if (!lastWentWithout && waiting.load(std::memory_order_acquire) != 0) {
            blockWentWithout.store(true, std::memory_order_release);
            return false;
        }
        // Said before trying, so a thread that comes to take the claim meanwhile waits for this
        // block rather than slipping in ahead of it again.
        if (!lastWentWithout)
            blockWentWithout.store(true, std::memory_order_release);
        uint32_t expected = kFree;
        const bool taken =
            holder.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
        if (taken)
            blockWentWithout.store(false, std::memory_order_release);
        return taken;
    }

    /** Any other thread: waits for the block in progress (or another waiting thread) to finish. */
    void take() noexcept
    {
        waiting.fetch_add(1, std::memory_order_acq_rel);
        letStarvedBlockIn();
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
    // A block went without the claim: wait until one has had it, or until blocks seem to have
    // stopped (then no later thread waits for them again).
    void letStarvedBlockIn() noexcept
    {
        if (!blockWentWithout.load(std::memory_order_acquire))
            return;
        const auto limit = std::chrono::steady_clock::now() + kBlockWaitLimit;
        while (blockWentWithout.load(std::memory_order_acquire)) {
            if (std::chrono::steady_clock::now() >= limit) {
                blockWentWithout.store(false, std::memory_order_relaxed);
                return;
            }
            std::this_thread::yield();
        }
    }

    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    std::atomic<uint32_t> holder{kFree};
    std::atomic<uint32_t> waiting{0};
    // A block went without the claim, or is trying to take it; written by the audio thread, and
    // by a thread that gave up waiting for blocks.
    std::atomic<bool> blockWentWithout{false};
};

}  // namespace Steinberg::Vst
