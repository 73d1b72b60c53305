// TEMPORARY stand-in until the real room model lands.
#include "engine/RoomModel.h"

#include "engine/MultiLevelArray.h"

#include <cmath>

RoomModel::~RoomModel()
{
    deleteArray2D(inputTaps, capacity);
    deleteArray2D(loopLengths, capacity);
    deleteArray2D(injectionGains, capacity);
}

void RoomModel::setSizeAndWetness(float size, float wet)
{
    if (size != roomSize || wet != wetness)
    {
        roomSize = size;
        wetness = wet;
        dirty = 255;
    }
}
void RoomModel::setDecayTime(float seconds)
{
    if (seconds != decayTime)
    {
        decayTime = seconds;
        dirty = 255;
    }
}
void RoomModel::setShapeSeeds(int32_t seed, int32_t)
{
    if (seed != layoutSeed)
    {
        layoutSeed = seed;
        dirty = 255;
    }
}
void RoomModel::setStereoSpread(float, float) {}
void RoomModel::setDryWet(float mix)
{
    if (mix != dryWet)
    {
        dryWet = mix;
        dirty = 255;
    }
}
void RoomModel::setSampleRate(float rate)
{
    if (rate != sampleRate)
    {
        sampleRate = rate;
        dirty = 255;
    }
}
void RoomModel::setChannelCount(int32_t count)
{
    if (count == channelCount)
        return;
    if (count > capacity)
    {
        renewArray2D(inputTaps, capacity, count, 16);
        renewArray2D(loopLengths, capacity, count, 16);
        renewArray2D(injectionGains, capacity, count, 16);
        capacity = count;
    }
    channelCount = count;
    dirty = 255;
}
void RoomModel::setLineCount(int32_t count)
{
    if (count == lineCount)
        return;
    lineCount = count;
    dirty = 255;
}
void RoomModel::setFreezeWetOnly(bool on)
{
    if (on != freezeWetOnly)
    {
        freezeWetOnly = on;
        dirty = 255;
    }
}
void RoomModel::setTempo(float bpm)
{
    tempo = bpm;
}
void RoomModel::setFreezeEchoes(bool) {}
void RoomModel::setPredelayTime(float ms, bool on)
{
    const float v = on ? ms : 0.0f;
    if (v != predelayMs)
    {
        predelayMs = v;
        dirty = 255;
    }
}
void RoomModel::setPredelayNote(float) {}
void RoomModel::setPredelaySync(bool) {}
void RoomModel::setFlutterTime(float ms, bool on)
{
    const float v = on ? ms : 0.0f;
    if (v != flutterMs)
    {
        flutterMs = v;
        dirty = 255;
    }
}
void RoomModel::setFlutterNote(float) {}
void RoomModel::setFlutterSync(bool) {}
void RoomModel::setFlutterPersist(float) {}

void RoomModel::computeInjectionGains(float g)
{
    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t l = 0; l < lineCount; ++l)
            injectionGains[c][l] = (l < 6 ? g : g * g) * 0.5f;
}

void RoomModel::update()
{
    if (channelCount <= 0 || lineCount <= 0)
        return;
    const float samplesPerMetre = sampleRate / 343.0f;
    const float shape = 1.0f + 0.01f * static_cast<float>(layoutSeed % 17);
    float loopSum = 0.0f;
    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t l = 0; l < lineCount; ++l)
        {
            const float fl = static_cast<float>(l);
            inputTaps[c][l] = static_cast<int32_t>(
                std::lround(roomSize * shape * (1.0f + 0.07f * fl) * samplesPerMetre +
                            predelayMs * 0.001f * sampleRate) + c);
            loopLengths[c][l] = static_cast<int32_t>(
                std::lround(roomSize * (1.5f + 0.23f * fl) * samplesPerMetre +
                            flutterMs * 0.001f * sampleRate));
            loopSum += static_cast<float>(loopLengths[c][l]);
        }
    const float meanLoop = loopSum / static_cast<float>(channelCount * lineCount);
    meanLoopMs = meanLoop * 1000.0f / sampleRate;
    feedbackGain = lineCount == 16
                       ? -std::pow(10.0f, -3.0f * meanLoop / (decayTime * sampleRate))
                       : 0.0f;
    computeInjectionGains(feedbackGain);
    const float mix = dryWet < 0.0f ? 0.5f : dryWet;
    dryGain = freezeWetOnly ? 0.0f : std::cos(mix * 1.5707964f) * 1.4142135f;
    wetGain = std::sin(mix * 1.5707964f) * 1.4142135f;
    dirty = 0;
}
