#include "processor/ParameterHistory.h"

#include <algorithm>
#include <limits>

#include "engine/MultiLevelArray.h"
#include "processor/RelaxedAccess.h"
#include "processor/SaturatingCast.h"

namespace
{
constexpr float kCommitIntervalSeconds = 3.0f;
}

ParameterHistory::~ParameterHistory()
{
    deleteArray2D(ring, capacity);
}

void ParameterHistory::init(int32_t newCapacity, int32_t newValuesPerSnapshot, float* newLive)
{
    // Free with the shape the ring was made with, before taking the new one.
    deleteArray2D(ring, capacity);
    const bool usable = newCapacity > 0 && newValuesPerSnapshot > 0 && newLive != nullptr;
    capacity = usable ? newCapacity : 0;
    valuesPerSnapshot = usable ? newValuesPerSnapshot : 0;
    live = usable ? newLive : nullptr;
    // Indices of an earlier ring may lie beyond this one: start over.
    current = 0;
    oldest = 0;
    newest = 0;
    if (!usable)
        return;
    ring = newArray2D<float>(capacity, valuesPerSnapshot);
    std::copy_n(live, valuesPerSnapshot, ring[current]);
}

void ParameterHistory::setSampleRate(float sampleRate) noexcept
{
    commitInterval = std::max(0, saturatingCast<int32_t>(sampleRate * kCommitIntervalSeconds + 0.5f));
    samplesSinceCommit = 0;
}

void ParameterHistory::push(int32_t samples, bool force) noexcept
{
    if (samples > 0)
        samplesSinceCommit = samples > std::numeric_limits<int32_t>::max() - samplesSinceCommit
                                 ? std::numeric_limits<int32_t>::max()
                                 : samplesSinceCommit + samples;
    if (!force && samplesSinceCommit <= commitInterval)
        return;
    if (ring == nullptr || equalsCurrent(live))
        return; // the counter keeps running: the next change is stored at once
    store(live);
}

void ParameterHistory::pushValues(const float* values) noexcept
{
    if (ring == nullptr || values == nullptr || equalsCurrent(values))
        return;
    store(values);
}

void ParameterHistory::store(const float* values) noexcept
{
    current = next(current);
    if (current == oldest)
        oldest = next(oldest); // the oldest snapshot is overwritten
    newest = current;          // a new snapshot ends what redo could reach
    std::copy_n(values, valuesPerSnapshot, ring[current]);
    samplesSinceCommit = 0;
}

void ParameterHistory::undo() noexcept
{
    if (ring == nullptr)
        return;
    if (current != oldest)
        current = previous(current);
    loadCurrent();
}

void ParameterHistory::redo() noexcept
{
    if (ring == nullptr)
        return;
    if (current != newest)
        current = next(current);
    loadCurrent();
}

bool ParameterHistory::equalsCurrent(const float* values) const noexcept
{
    const float* snapshot = ring[current];
    for (int32_t i = 0; i < valuesPerSnapshot; ++i)
        if (values[i] < snapshot[i] || values[i] > snapshot[i]) // a NaN never counts as a change
            return false;
    return true;
}

void ParameterHistory::loadCurrent() noexcept
{
    // The live values are read by the controller's thread while this runs.
    const float* snapshot = ring[current];
    for (int32_t i = 0; i < valuesPerSnapshot; ++i)
        Steinberg::Vst::storeRelaxed(live[i], snapshot[i]);
}
