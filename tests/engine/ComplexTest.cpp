/*
 * Checks the Complex type against hand-worked results: arithmetic with complex and real operands,
 * set, exp, the principal square root and its sign rules, and division by zero. Each test builds
 * values directly and compares both parts.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/Complex.h"

namespace
{
// EXPECT_DOUBLE_EQ allows a difference of up to four units in the last place, so results that
// round slightly differently still pass.
void expectComplex(const Complex& actual, double re, double im)
{
    EXPECT_DOUBLE_EQ(actual.re, re);
    EXPECT_DOUBLE_EQ(actual.im, im);
}

TEST(ComplexTest, ArithmeticWithComplexAndRealOperands)
{
    const Complex a(3.0, 4.0);
    const Complex b(1.0, -2.0);
    // (3+4i)(1−2i) = 3 − 6i + 4i + 8 = 11 − 2i.
    expectComplex(a * b, 11.0, -2.0);
    expectComplex(a + b, 4.0, 2.0);
    expectComplex(a - b, 2.0, 6.0);
    // Multiplying top and bottom by (1+2i) gives (−5+10i)/5 = −1 + 2i.
    expectComplex(a / b, -1.0, 2.0);
    expectComplex(2.0 * a, 6.0, 8.0);
    expectComplex(a * 2.0, 6.0, 8.0);
    expectComplex(1.0 - a, -2.0, -4.0);
    expectComplex(a - 1.0, 2.0, 4.0);
    expectComplex(1.0 + a, 4.0, 4.0);
    expectComplex(a + 1.0, 4.0, 4.0);
    expectComplex(-a, -3.0, -4.0);
    // 25/(3+4i) = 25(3−4i)/|a|², and |a|² is 25, so the result is exactly 3 − 4i.
    expectComplex(25.0 / a, 3.0, -4.0);
    expectComplex(a / 2.0, 1.5, 2.0);
    expectComplex(a.conj(), 3.0, -4.0);
    // A single real argument leaves the imaginary part 0; the default constructor gives 0 + 0i.
    expectComplex(Complex(2.5), 2.5, 0.0);
    expectComplex(Complex(), 0.0, 0.0);
    // Operands stay unchanged.
    expectComplex(a, 3.0, 4.0);
}

TEST(ComplexTest, SetAssignsBothParts)
{
    Complex c;
    c.set(-1.5, 7.0);
    expectComplex(c, -1.5, 7.0);
}

TEST(ComplexTest, ExpGivesTheButterworthPrototypePoles)
{
    // The arguments are i·3π/4 and i·5π/4, so e^{iθ} lies on the unit circle at (−√2/2, ±√2/2).
    expectComplex(Complex(0.0, 2.356194490192345).exp(), -0.7071067811865475, 0.7071067811865476);
    expectComplex(Complex(0.0, 3.9269908169872414).exp(), -0.7071067811865477, -0.7071067811865475);
    expectComplex(Complex(1.0, 0.0).exp(), std::exp(1.0), 0.0);
}

struct SqrtCase
{
    Complex value;
    double re;
    double im;
};

class ComplexSqrtTest : public ::testing::TestWithParam<SqrtCase>
{
};

// The real part is the non-negative root, and the sign of the imaginary part must match the
// expected one, signed zeros included.
TEST_P(ComplexSqrtTest, PrincipalRootWithSignOfImaginaryPart)
{
    const SqrtCase& c = GetParam();
    const Complex root = c.value.sqrt();
    EXPECT_NEAR(root.re, c.re, 1e-15);
    EXPECT_NEAR(root.im, c.im, 1e-15);
    EXPECT_EQ(std::signbit(root.im), std::signbit(c.im));
}

// −4 with imaginary part −0.0 still expects +2i, but −1e−300 expects −2i: only a nonzero negative
// imaginary part gives the lower root.
INSTANTIATE_TEST_SUITE_P(Roots, ComplexSqrtTest,
                         ::testing::Values(SqrtCase{Complex(3.0, 4.0), 2.0, 1.0},
                                           SqrtCase{Complex(3.0, -4.0), 2.0, -1.0},
                                           SqrtCase{Complex(-4.0, 0.0), 0.0, 2.0},
                                           SqrtCase{Complex(-4.0, -0.0), 0.0, 2.0},
                                           SqrtCase{Complex(-4.0, -1e-300), 0.0, -2.0},
                                           SqrtCase{Complex(9.0, 0.0), 3.0, 0.0},
                                           SqrtCase{Complex(0.0, 0.0), 0.0, 0.0}));

TEST(ComplexTest, DivisionByZeroFollowsFloatingPointRules)
{
    // Only the real part is checked, and only for being non-finite, not for a particular infinity
    // or NaN.
    const Complex q = 1.0 / Complex(0.0, 0.0);
    EXPECT_FALSE(std::isfinite(q.re));
    const Complex r = Complex(1.0, 1.0) / Complex(0.0, 0.0);
    EXPECT_FALSE(std::isfinite(r.re));
}
} // namespace
