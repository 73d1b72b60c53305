#pragma once
// TEMPORARY stand-in until the real room model lands: same names and calls,
// a crude layout. Replaced wholesale by the room model's own file.
#include <cstdint>

inline int32_t roomMaxDelaySamples(float sampleRate)
{
    return static_cast<int32_t>(3.0f * sampleRate);
}

class RoomModel
{
public:
    RoomModel() = default;
    ~RoomModel();
    RoomModel(const RoomModel&) = delete;
    RoomModel& operator=(const RoomModel&) = delete;

    void setSizeAndWetness(float size, float wet);
    void setDecayTime(float seconds);
    void setShapeSeeds(int32_t layoutSeed, int32_t angleSeed);
    void setStereoSpread(float speakersValue, float headphonesValue);
    void setDryWet(float mix);
    void setSampleRate(float rate);
    void setChannelCount(int32_t count);
    void setLineCount(int32_t count);
    void setFreezeWetOnly(bool on);
    void setTempo(float bpm);
    void setFreezeEchoes(bool on);
    void setPredelayTime(float ms, bool on);
    void setPredelayNote(float index);
    void setPredelaySync(bool on);
    void setFlutterTime(float ms, bool on);
    void setFlutterNote(float index);
    void setFlutterSync(bool on);
    void setFlutterPersist(float value);
    void update();
    void computeInjectionGains(float g);

    uint8_t dirty = 0;
    float decayTime = 1.2f;
    float roomSize = 0.0f;
    int32_t** inputTaps = nullptr;
    int32_t** loopLengths = nullptr;
    float** injectionGains = nullptr;
    float feedbackGain = 0.0f;
    float dryGain = 0.0f;
    float wetGain = 0.0f;
    float meanLoopMs = 0.0f;
    int32_t channelCount = 0;
    int32_t lineCount = 0;
    float sampleRate = 1.0f;
    float wetness = 0.6f;
    int32_t layoutSeed = 0;
    float dryWet = -1.0f;
    float predelayMs = 0.0f;
    float flutterMs = 0.0f;
    bool freezeWetOnly = false;
    int32_t capacity = 0;
    float tempo = 100.0f;
};
