#pragma once

// Shared set-up and measurements for the decay filter tests.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/DecayFilterBank.h"

namespace decayfilters
{
struct BankSettings
{
    float sampleRate = 48000.0f;
    int32_t channels = 2;
    int32_t lines = 16;
    float loFrequency = 100.0f;
    float hiFrequency = 150.0f;
    float loRate = 1.0f;
    float hiRate = 0.3f;
    int32_t spreadMode = 0;
    float feedbackGain = -0.9f;
};

// The engine's order of set-up, ending in a reset so the settings apply at once.
inline void configure(DecayFilterBank& bank, const BankSettings& s)
{
    bank.setSampleRate(s.sampleRate);
    bank.setNumChannels(s.channels);
    bank.setNumLines(s.lines);
    bank.setFrequencies(s.loFrequency, s.hiFrequency);
    bank.setRates(s.loRate, s.hiRate);
    bank.setSpreadMode(s.spreadMode);
    bank.setFeedbackGain(s.feedbackGain);
    bank.setBypassFadeOutCoefficient(0.999f);
    bank.reset();
}

inline std::complex<double> polynomialAt(const double* c, int count, std::complex<double> zInverse)
{
    std::complex<double> sum = 0.0;
    std::complex<double> power = 1.0;
    for (int k = 0; k < count; ++k, power *= zInverse)
        sum += c[k] * power;
    return sum;
}

// Biquad (b0, b1, b2, a1, a2) at the normalised angular frequency omega.
inline std::complex<double> biquadResponse(const double* c, double omega)
{
    const std::complex<double> zInverse = std::polar(1.0, -omega);
    const double denominator[3] = {1.0, c[3], c[4]};
    return polynomialAt(c, 3, zInverse) / polynomialAt(denominator, 3, zInverse);
}

// Recovers a second-order Butterworth corner (Hz) from its denominator (a1, a2):
// (1 + a1 + a2) / (1 - a1 + a2) is the squared prewarped corner.
inline double cornerFromDenominator(const double* a, double sampleRate)
{
    const double x = std::sqrt((1.0 + a[0] + a[1]) / (1.0 - a[0] + a[1]));
    return std::atan(x) * sampleRate / std::numbers::pi;
}

inline double rootRadius(double a1, double a2)
{
    const std::complex<double> disc = std::sqrt(std::complex<double>(a1 * a1 - 4.0 * a2));
    return std::max(std::abs((-a1 + disc) / 2.0), std::abs((-a1 - disc) / 2.0));
}

// Feeds `frames` samples to every line of every channel (one tick per sample),
// recording line `line` of channel 0.
template <typename Source>
std::vector<float> run(DecayFilterBank& bank, int32_t channels, int32_t lines, int64_t frames,
                       Source source, int32_t line = 0)
{
    std::vector<float> recorded;
    recorded.reserve(static_cast<size_t>(frames));
    std::vector<float> values(static_cast<size_t>(lines));
    for (int64_t n = 0; n < frames; ++n)
    {
        bank.tick();
        for (int32_t c = 0; c < channels; ++c)
        {
            for (auto& v : values)
                v = source(n);
            bank.process(values.data(), c);
            if (c == 0)
                recorded.push_back(values[static_cast<size_t>(line)]);
        }
    }
    return recorded;
}

// Amplitude of the component at `cycles` periods over the whole record (a whole number of periods).
inline double toneAmplitude(const std::vector<float>& record, int cycles)
{
    double sine = 0.0;
    double cosine = 0.0;
    const double n = static_cast<double>(record.size());
    for (size_t i = 0; i < record.size(); ++i)
    {
        const double phase = 2.0 * std::numbers::pi * cycles * static_cast<double>(i) / n;
        sine += static_cast<double>(record[i]) * std::sin(phase);
        cosine += static_cast<double>(record[i]) * std::cos(phase);
    }
    return 2.0 * std::hypot(sine, cosine) / n;
}
// What the bank computes per sample, written as plainly as possible from the
// bank's own designed coefficients: each line widened to double with a 1e-20
// offset, through the low then the high biquad in transposed direct form II,
// narrowed to float with magnitudes below 1e-30 and values that are not finite
// written as +0 (the latter restarting that set's state of the channel); the
// crossfade and bypass mixes in float. `follow` mirrors the bank's coefficient
// sets from what it reports, so the model needs no copy of its state machine.
class ReferenceBank
{
public:
    ReferenceBank(int32_t channelCount, int32_t lineCount)
        : channels(channelCount), lines(lineCount),
          state(static_cast<size_t>(kSets * channelCount * lineCount * kStatePerLine), 0.0)
    {
    }

    // Call after every call on the bank. `low` and `high`: the sections on with
    // the bank's settings as they are now (a set is designed from those).
    void follow(const DecayFilterBank& bank, bool low, bool high)
    {
        current = bank.currentSetIndex();
        if (bank.targetSetIndex() == target)
            return;
        target = bank.targetSetIndex();
        if (target == current)
            return;
        loadSet(bank, target, low, high);
        std::fill(stateOf(target, 0), stateOf(target, channels), 0.0);
    }

    // Takes the set in use from a freshly reset bank.
    void start(const DecayFilterBank& bank, bool low, bool high)
    {
        current = target = bank.currentSetIndex();
        loadSet(bank, current, low, high);
        std::fill(state.begin(), state.end(), 0.0);
    }

    // The bank's state of the set fading in (or in use) starts afresh.
    void clearTarget() { std::fill(stateOf(target, 0), stateOf(target, channels), 0.0); }

    // One channel's lines after the bank's tick, given what the bank reports then.
    void process(const DecayFilterBank& bank, bool bypassed, float* values, int32_t channel)
    {
        if (bypassed && !bank.bypassFadeInProgress())
            return;
        const std::vector<float> input(values, values + lines);
        filter(current, values, channel);
        if (current != target)
        {
            std::vector<float> faded = input;
            filter(target, faded.data(), channel);
            const float w = bank.crossfadeLevel();
            for (int32_t j = 0; j < lines; ++j)
                values[j] = (1.0f - w) * faded[static_cast<size_t>(j)] + w * values[j];
        }
        if (bank.bypassFadeInProgress())
        {
            const float m = bank.bypassLevel();
            for (int32_t j = 0; j < lines; ++j)
                values[j] = (1.0f - m) * input[static_cast<size_t>(j)] + m * values[j];
        }
    }

private:
    static constexpr int32_t kSets = 2;
    static constexpr int32_t kStatePerLine = 4; // low s0, s1, high s0, s1

    struct Set
    {
        bool low = false;
        bool high = false;
        std::vector<std::vector<double>> lowBiquads;  // [line][b0, b1, b2, a1, a2]
        std::vector<std::vector<double>> highBiquads;
    };

    void loadSet(const DecayFilterBank& bank, int32_t set, bool low, bool high)
    {
        Set& s = sets[set];
        s.low = low;
        s.high = high;
        s.lowBiquads.assign(static_cast<size_t>(lines), {});
        s.highBiquads.assign(static_cast<size_t>(lines), {});
        for (int32_t j = 0; j < lines; ++j)
        {
            DecayFilterBank::SectionDesign d{};
            bank.section(DecayFilterBank::Band::Low, set, j, d);
            s.lowBiquads[static_cast<size_t>(j)].assign(std::begin(d.biquad), std::end(d.biquad));
            bank.section(DecayFilterBank::Band::High, set, j, d);
            s.highBiquads[static_cast<size_t>(j)].assign(std::begin(d.biquad), std::end(d.biquad));
        }
    }

    double* stateOf(int32_t set, int32_t channel)
    {
        return state.data() + (static_cast<size_t>(set) * static_cast<size_t>(channels) + static_cast<size_t>(channel)) *
                                  static_cast<size_t>(lines * kStatePerLine);
    }

    static double biquad(const std::vector<double>& c, double* s, double u)
    {
        const double y = c[0] * u + s[0];
        s[0] = c[1] * u - c[3] * y + s[1];
        s[1] = c[2] * u - c[4] * y;
        return y;
    }

    void filter(int32_t set, float* values, int32_t channel)
    {
        const Set& s = sets[set];
        if (!s.low && !s.high)
            return;
        double* st = stateOf(set, channel);
        bool restart = false;
        for (int32_t j = 0; j < lines; ++j)
        {
            double u = static_cast<double>(values[j]) + 1e-20;
            double* lineState = st + j * kStatePerLine;
            if (s.low)
                u = biquad(s.lowBiquads[static_cast<size_t>(j)], lineState, u);
            if (s.high)
                u = biquad(s.highBiquads[static_cast<size_t>(j)], lineState + 2, u);
            const auto y = static_cast<float>(u);
            if (!std::isfinite(y))
                restart = true;
            values[j] = std::isfinite(y) && std::fabs(y) >= 1e-30f ? y : 0.0f;
        }
        if (restart)
            std::fill(st, st + lines * kStatePerLine, 0.0);
    }

    int32_t channels;
    int32_t lines;
    int32_t current = 0;
    int32_t target = 0;
    Set sets[kSets];
    std::vector<double> state; // [set][channel][line][low s0, s1, high s0, s1]
};
} // namespace decayfilters
