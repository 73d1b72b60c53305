#include "engine/ReverbEngine.h"
#include "engine/ReverbEngineLimits.h"

#include <algorithm>
#include <cmath>

namespace lim = engine_limits;

namespace {

constexpr float kNoReference = -1.0f;

// A stored reference counts only when it is a real energy: finite and not
// negative (a hostile or half-written state may hold anything).
bool isStoredReference(const float* slot)
{
    return slot != nullptr && std::isfinite(*slot) && *slot >= 0.0f;
}

float takeReference(float stored)
{
    return std::clamp(stored, lim::kFloor, lim::kMaxLoopEnergy);
}

}  // namespace

void ReverbEngine::takeOrStoreReferences(float* wetRef, float* feedbackRef) noexcept
{
    const bool wetStored = isStoredReference(wetRef);
    const bool feedbackStored = isStoredReference(feedbackRef);
    if (wetStored)
        freezeWetRef = takeReference(*wetRef);
    else if (wetRef != nullptr)
        *wetRef = freezeWetRef;
    if (feedbackStored)
        freezeFeedbackRef = takeReference(*feedbackRef);
    else if (feedbackRef != nullptr)
        *feedbackRef = freezeFeedbackRef;
}

void ReverbEngine::setFreezeMode(int32_t mode, float* wetRef, float* feedbackRef) noexcept
{
    mode = std::clamp(mode, 0, 3);
    if (mode == freezeMode)
        return;
    freezeMode = mode;

    if (mode == 0)
    {
        if (wetRef != nullptr)
            *wetRef = kNoReference;
        if (feedbackRef != nullptr)
            *feedbackRef = kNoReference;
    }
    else
    {
        takeOrStoreReferences(wetRef, feedbackRef);
    }

    switch (mode)
    {
    case 0:  // feedback returns to the room's gain, input fades back in
        feedbackRampState = 0;
        inputRampState = 1;
        break;
    case 1:  // Sustain: lossless loop, input fades out
        feedbackRampState = -1;
        inputRampState = -1;
        break;
    default:  // Replace, Add More: lossless loop, input stays on
        feedbackRampState = -1;
        inputRampState = 1;
        break;
    }
    applyFreezeFlags();
}

void ReverbEngine::setFreezeOptions(bool force, bool hiLo, bool wetOnly, bool echos) noexcept
{
    if (!force && hiLo == freezeHiLo && wetOnly == freezeWetOnly && echos == freezeEchos)
        return;
    freezeHiLo = hiLo;
    freezeWetOnly = wetOnly;
    freezeEchos = echos;
    applyFreezeFlags();
}

void ReverbEngine::applyFreezeFlags() noexcept
{
    const bool frozen = freezeMode != 0;
    const bool filtersOff = frozen && freezeHiLo;
    forEachFilterBank([filtersOff](DecayFilterBank& bank) { bank.setFreezeBypass(filtersOff); });
    roomModel.setFreezeEchoes(frozen && freezeEchos);
    roomModel.setFreezeWetOnly(frozen && freezeWetOnly);
}

float ReverbEngine::feedbackEnergy() const noexcept
{
    // Summed while the vectors are made (processReverb), never 0.
    return loopEnergy;
}

void ReverbEngine::trackFreezeLevels() noexcept
{
    const float energy = feedbackEnergy();
    if (std::isnan(energy))
    {
        clearLoop();  // only a fault upstream gets here; start the loop afresh
        return;
    }
    const float s = rampCoefficient;
    const float g = std::fabs(targetFeedbackGain);
    // The level targets cost two square roots; most samples (no freeze, both
    // levels at 1) need neither.
    auto wetTarget = [&] { return std::sqrt(freezeWetRef / energy); };
    auto feedbackTarget = [&] { return std::max(std::sqrt(freezeFeedbackRef / energy), g); };
    auto pull = [s](float& level, float toward) { level = (1.0f - s) * toward + s * level; };

    // Wet level.
    if (freezeMode == 3)
    {
        const float w = wetTarget();
        if (w < wetLevelGain)
            pull(wetLevelGain, w);
    }
    else if (freezeMode != 1)
    {
        if (wetLevelGain != 1.0f)
        {
            const float w = wetTarget();
            if (w > wetLevelGain)
                pull(wetLevelGain, w);
            if (wetLevelGain >= 1.0f)
                wetLevelGain = 1.0f;
        }
        else if (freezeMode == 0)
        {
            freezeWetRef = (1.0f - s) * energy + s * freezeWetRef;
        }
    }

    // Feedback level.
    if (freezeMode == 2)
    {
        pull(feedbackLevelGain, feedbackTarget());
        if (feedbackLevelGain > 1.0f)
            feedbackLevelGain = 1.0f;
    }
    else if (feedbackLevelGain != 1.0f)
    {
        const float f = feedbackTarget();
        if (f > feedbackLevelGain)
            pull(feedbackLevelGain, f);
        if (feedbackLevelGain >= 1.0f)
            feedbackLevelGain = 1.0f;
    }
    else if (freezeMode == 0)
    {
        freezeFeedbackRef = (1.0f - s) * energy + s * freezeFeedbackRef;
    }

    // Add More keeps adding into a lossless loop: past the ceiling the loop
    // turns just lossy enough to stay finite.
    if (energy > lim::kMaxLoopEnergy)
        feedbackLevelGain = std::min(feedbackLevelGain, std::sqrt(lim::kMaxLoopEnergy / energy));
}
