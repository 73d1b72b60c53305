#pragma once
// Hands whole state images from one thread to another without a lock. One writer publishes,
// readers get either a complete image or, while a publication is under way, nothing (they
// try again later). The entries are also readable one at a time, as relaxed atomics, by
// readers that need no consistent image (the controller's comparison of single values).

#include "processor/StateImage.h"

#include <atomic>
#include <cstdint>

namespace Steinberg::Vst {

class StateImageExchange
{
public:
    StateImageExchange() noexcept;

    /** Publishes a whole image. Only one thread may publish at a time. */
    void publish(const StateImage& image) noexcept;

    /** One attempt to read a whole image; false while a publication is under way. With a
        publication given, it receives the number of the publication read (see publications). */
    bool tryRead(StateImage& image, uint32_t* publication = nullptr) const noexcept;

    /** Reads a whole image, retrying while the writer is busy; false only when the writer
        never paused (it publishes at most once per audio block, so that does not happen). */
    bool read(StateImage& image) const noexcept;

    /** Number of completed publications. */
    uint32_t publications() const noexcept;

    /** The entries, for single-value relaxed access through a MeterBlock. */
    float* entries() noexcept { return values; }

private:
    alignas(64) mutable float values[kStateEntries];
    std::atomic<uint32_t> sequence{0};  // odd while a publication is under way
};

}  // namespace Steinberg::Vst
