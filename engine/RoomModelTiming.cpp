// Pre-delay and flutter: their setters (which keep the effective times) and the
// two layout steps that apply them.

#include "engine/RoomModel.h"

#include "engine/NoteValues.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMaxSpreadSeconds = 0.10932945f; // widest gap below the mean at persist 0

int32_t noteIndex(float index)
{
    if (!std::isfinite(index))
        return 0;
    return static_cast<int32_t>(std::clamp(index, 0.0f, static_cast<float>(kNoteValueCount - 1)));
}

bool sameValue(float a, float b)
{
    return !(a < b) && !(a > b);
}
} // namespace

void RoomModel::setPredelayTime(float ms, bool on)
{
    predelayTimeMs = on && std::isfinite(ms) ? std::clamp(ms, 0.0f, kMaxPredelayMs) : 0.0f;
    updatePredelay();
}

void RoomModel::setPredelayNote(float index)
{
    predelayNote = noteIndex(index);
    updatePredelay();
}

void RoomModel::setPredelaySync(bool on)
{
    predelaySync = on;
    updatePredelay();
}

void RoomModel::setFlutterTime(float ms, bool on)
{
    flutterTimeMs = on && std::isfinite(ms) ? std::clamp(ms, kMinFlutterTimeMs, kMaxFlutterPeriodMs) : 0.0f;
    updateFlutter();
}

void RoomModel::setFlutterNote(float index)
{
    flutterNote = noteIndex(index);
    updateFlutter();
}

void RoomModel::setFlutterSync(bool on)
{
    flutterSync = on;
    updateFlutter();
}

void RoomModel::setFlutterPersist(float value)
{
    flutterPersist = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : kDefaultFlutterPersist;
    updateFlutter();
}

void RoomModel::setFreezeEchoes(bool on)
{
    freezeEchoes = on;
    updateFlutter();
}

void RoomModel::setTempo(float bpm)
{
    // A tempo outside the usable range would make note lengths infinite or
    // zero: keep the last good one.
    if (isUsableTempo(bpm))
        tempo = bpm;
    updateFlutter();
    updatePredelay();
}

void RoomModel::updatePredelay()
{
    const float ms = predelaySync ? std::min(noteToMilliseconds(predelayNote, tempo), kMaxPredelayMs) : predelayTimeMs;
    if (sameValue(ms, predelayMs))
        return;
    predelayMs = ms;
    markDirty();
}

void RoomModel::updateFlutter()
{
    const float period =
        flutterSync ? std::min(noteToMilliseconds(flutterNote, tempo), kMaxFlutterPeriodMs) : flutterTimeMs;
    float effectivePersist = freezeEchoes ? 1.0f : flutterPersist;
    if (!(period > 0.0f))
        effectivePersist = 0.0f;
    if (sameValue(period, flutterPeriodMs) && sameValue(effectivePersist, persist))
        return;
    flutterPeriodMs = period;
    persist = effectivePersist;
    markDirty();
}

// Lengthens every loop by one common amount so that the mean loop becomes a
// whole number of flutter periods, then spreads or gathers the loops around
// that mean by the persist.
void RoomModel::applyFlutter()
{
    const float period = flutterPeriodMs * 0.001f * sampleRate;
    const float mean = meanLoopSamples;
    float shortest = mean;
    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t i = 0; i < lineCount; ++i)
            shortest = std::min(shortest, static_cast<float>(loopLengths[c][i]));
    flutterPower = 1.0f;
    if (!(period > 0.0f) || !(mean > 0.0f))
        return;

    // c = -M + k P for the smallest whole k that keeps the shortest loop at or
    // above 0. Jump arithmetically to just before that k, then finish with the
    // same float additions a period at a time (at most a few).
    float shift = -mean;
    const double periodsBefore = std::floor((static_cast<double>(mean) - static_cast<double>(shortest)) / static_cast<double>(period)) - 1.0;
    if (periodsBefore > 0.0)
        shift = static_cast<float>(-static_cast<double>(mean) + periodsBefore * static_cast<double>(period));
    for (int32_t step = 0; step < 4 && shift + shortest < 0.0f; ++step)
        shift = shift + period;

    const auto lengthen = static_cast<int32_t>(shift + 0.5f); // truncated toward zero
    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t i = 0; i < lineCount; ++i)
            loopLengths[c][i] += lengthen;

    const float newMean = mean + shift;
    flutterPower = newMean / mean;
    meanLoopMs = 1000.0f / sampleRate * newMean;
    if (persist == 0.5f)
        return;

    float reshape;
    if (persist > 0.5f)
    {
        reshape = 2.0f - 2.0f * persist;
    }
    else
    {
        const float spreadBelow = newMean - (shift + shortest);
        if (!(spreadBelow > 0.0f))
            return; // every loop already equals the mean
        const float widest = std::min(kMaxSpreadSeconds * sampleRate, newMean) / spreadBelow;
        reshape = persist * 2.0f * (1.0f - widest) + widest;
    }
    for (int32_t i = 0; i < lineCount; ++i)
        for (int32_t c = 0; c < channelCount; ++c)
        {
            const float v = (static_cast<float>(loopLengths[c][i]) - newMean) * reshape + newMean;
            if (v > 0.0f)
                loopLengths[c][i] = static_cast<int32_t>(v + 0.5f);
        }
}

// Moves every input tap by one common amount so that the energy-weighted
// centre of the early reflections lies at the pre-delay time.
void RoomModel::applyPredelay()
{
    float energy = 0.0f;
    float weighted = 0.0f;
    float tapSum = 0.0f;
    int32_t minTap = inputTaps[0][0];
    for (int32_t i = 0; i < lineCount; ++i)
        for (int32_t c = 0; c < channelCount; ++c)
        {
            const float g2 = injectionGains[c][i] * injectionGains[c][i];
            const auto tap = static_cast<float>(inputTaps[c][i]);
            energy += g2;
            weighted += tap * g2;
            tapSum += tap;
            minTap = std::min(minTap, inputTaps[c][i]);
        }
    // Without injected energy (8 lines) the plain mean tap stands in for the centre.
    const float centre =
        energy > 0.0f ? weighted / energy : tapSum / static_cast<float>(lineCount * channelCount);
    const float period = predelayMs * 0.001f * sampleRate;
    auto move = static_cast<int32_t>(period - centre);
    if (predelaySync)
    {
        // Step by whole periods until no tap lies before the input. While the
        // sum stays negative each truncated step adds ceil(P); jump over those
        // arithmetically, then finish with the exact steps (at most a few).
        const int32_t limit = -minTap;
        if (move < limit && period > 0.0f)
        {
            const auto wholeStep = static_cast<int64_t>(std::ceil(period));
            const int64_t jumps = (static_cast<int64_t>(limit) - move) / wholeStep - 1;
            if (jumps > 0)
                move = static_cast<int32_t>(move + jumps * wholeStep);
            for (int32_t step = 0; step < 4 && move < limit; ++step)
                move = static_cast<int32_t>(static_cast<float>(move) + period);
        }
        move = std::max(move, limit);
    }
    else
    {
        move = std::max(move, -minTap);
    }
    for (int32_t i = 0; i < lineCount; ++i)
        for (int32_t c = 0; c < channelCount; ++c)
            inputTaps[c][i] += move;
}
