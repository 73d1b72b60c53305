#pragma once

// Shared set-up and measurements for the decay filter tests.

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
} // namespace decayfilters
