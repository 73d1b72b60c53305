// Shelving sections from second-order Butterworth filters (bilinear transform at
// a prewarped corner): a low section is a high-pass divided by a high-pass at a
// lower corner, a high section a low-pass divided by a low-pass at a higher
// corner. The corner ratio sets the shelf gain. All double precision.

#include <algorithm>
#include <cmath>

#include "engine/DecayFilterBank.h"

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kLowBandEdgeHz = 20.0;
constexpr double kHighBandEdgeHz = 20000.0;

// The two prototype poles are conjugate up to rounding; only the real parts count.
double negatedPoleSum(const Complex z[2]) { return (-z[0] - z[1]).re; }
double poleProduct(const Complex z[2]) { return (z[0] * z[1]).re; }

Complex bilinear(const Complex& s) { return (1.0 + s) / (1.0 - s); }

// Stage 2's numerator is the filter's own denominator over its gain.
void setInverse(double gain, const Complex z[2], double inverse[3])
{
    const double c0 = 1.0 / gain;
    inverse[0] = c0;
    inverse[1] = c0 * negatedPoleSum(z);
    inverse[2] = c0 * poleProduct(z);
}
} // namespace

void DecayFilterBank::designHighpass(double x, double& gain, Complex zPoles[2]) const noexcept
{
    const Complex s0 = x / poles[0];
    const Complex s1 = x / poles[1];
    gain = (1.0 / ((1.0 - s0) * (1.0 - s1))).re;
    zPoles[0] = bilinear(s0);
    zPoles[1] = bilinear(s1);
}

void DecayFilterBank::designLowpass(double x, double& gain, Complex zPoles[2]) const noexcept
{
    const Complex s0 = x * poles[0];
    const Complex s1 = x * poles[1];
    gain = ((x * x) / ((1.0 - s0) * (1.0 - s1))).re;
    zPoles[0] = bilinear(s0);
    zPoles[1] = bilinear(s1);
}

void DecayFilterBank::designHighpassSection(double x, double numerator[2],
                                            double denominator[2]) const noexcept
{
    double gain = 0.0;
    Complex z[2];
    designHighpass(x, gain, z);
    numerator[0] = gain;
    numerator[1] = -2.0 * gain;
    denominator[0] = negatedPoleSum(z);
    denominator[1] = poleProduct(z);
}

void DecayFilterBank::designLowpassSection(double x, double numerator[2],
                                           double denominator[2]) const noexcept
{
    double gain = 0.0;
    Complex z[2];
    designLowpass(x, gain, z);
    numerator[0] = gain;
    numerator[1] = 2.0 * gain;
    denominator[0] = negatedPoleSum(z);
    denominator[1] = poleProduct(z);
}

void DecayFilterBank::designInverseHighpassSection(double x, double inverse[3]) const noexcept
{
    double gain = 0.0;
    Complex z[2];
    designHighpass(x, gain, z);
    setInverse(gain, z, inverse);
}

void DecayFilterBank::designInverseLowpassSection(double x, double inverse[3]) const noexcept
{
    double gain = 0.0;
    Complex z[2];
    designLowpass(x, gain, z);
    setInverse(gain, z, inverse);
}

void DecayFilterBank::design() noexcept
{
    if (loRate < 1.0f)
        designSection(Band::Low);
    if (hiRate < 1.0f)
        designSection(Band::High);
}

void DecayFilterBank::designSection(Band band) noexcept
{
    if (numLines <= 0 || runCoefficientStorage == nullptr)
        return;
    const bool low = band == Band::Low;
    const int32_t t = targetSet;
    const double f = low ? loFrequency : hiFrequency;
    const double edge = low ? kLowBandEdgeHz : kHighBandEdgeHz;
    const double step = static_cast<double>(spread) * (edge - f) / numLines;
    const double rootGain = std::sqrt(low ? loShelfGain[t] : hiShelfGain[t]);
    // Stage 2 sits at a lower corner in the low section, a higher one in the high section.
    const double stage2Factor = low ? rootGain : 1.0 / rootGain;
    // A corner at or above half the sample rate has no usable prewarping.
    const double maxCorner = kMaxCornerFraction * static_cast<double>(sampleRate);
    double*** numerators = low ? loNumerator : hiNumerator;
    double*** denominators = low ? loDenominator : hiDenominator;
    double*** inverses = low ? loInverse : hiInverse;
    double* biquads = runCoefficients[t];

    double corner = f;
    for (int32_t j = numLines - 1; j >= 0; --j, corner += step)
    {
        const double x = std::tan(std::min(corner, maxCorner) * kPi / static_cast<double>(sampleRate));
        double* numerator = numerators[t][j];
        double* denominator = denominators[t][j];
        double* inverse = inverses[t][j];
        if (low)
        {
            designHighpassSection(x, numerator, denominator);
            designInverseHighpassSection(x * stage2Factor, inverse);
        }
        else
        {
            designLowpassSection(x, numerator, denominator);
            designInverseLowpassSection(x * stage2Factor, inverse);
        }
        const double gain = numerator[0];

        // Stage 2's fixed denominator is stage 1's double zero: cancelled here
        // instead of in the signal path, where a double pole on the unit circle
        // would integrate rounding errors.
        const double folded[] = {gain * inverse[0], gain * inverse[1], gain * inverse[2], denominator[0],
                                 denominator[1]};
        for (int32_t k = 0; k < kBiquadCoefficients; ++k)
            biquads[runCoefficientIndex(band, k, j)] = folded[k];
    }
}

void DecayFilterBank::designBandpass(double a, double b, double numerator[5],
                                     double denominator[5]) const noexcept
{
    const double width = b - a;
    Complex s[4];
    for (int k = 0; k < 2; ++k)
    {
        const Complex q = poles[k] * width / 2.0;
        const Complex r = (q * q - a * b).sqrt();
        s[k] = q + r;
        s[k + 2] = q - r;
    }
    Complex product(1.0);
    for (const Complex& pole : s)
        product = product * (1.0 - pole);
    const double y = ((width * width) / product).re;
    numerator[0] = y;
    numerator[1] = 0.0;
    numerator[2] = -2.0 * y;
    numerator[3] = 0.0;
    numerator[4] = y;

    // Elementary symmetric sums of the z-plane poles: e[k] sums every product of k poles.
    Complex e[5] = {Complex(1.0), Complex(), Complex(), Complex(), Complex()};
    for (const Complex& pole : s)
    {
        const Complex z = bilinear(pole);
        for (int k = 4; k >= 1; --k)
            e[k] = e[k] + z * e[k - 1];
    }
    denominator[0] = 1.0;
    denominator[1] = (-e[1]).re;
    denominator[2] = e[2].re;
    denominator[3] = (-e[3]).re;
    denominator[4] = e[4].re;
}
