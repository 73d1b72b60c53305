#pragma once

// Double-precision complex value for designing the decay filters (prototype
// poles, bilinear transform). Used only when coefficients are computed, never
// per sample. No operation checks its operands: division by zero and the like
// follow the floating-point rules.

#include <cmath>

class Complex
{
public:
    double re;
    double im;

    Complex() : re(0.0), im(0.0) {}
    Complex(double real, double imag) : re(real), im(imag) {}
    Complex(const double& real) : re(real), im(0.0) {} // NOLINT: implicit on purpose (real operands)

    Complex operator*(const Complex& o) const { return {re * o.re - im * o.im, im * o.re + re * o.im}; }
    Complex operator-(const Complex& o) const { return {re - o.re, im - o.im}; }
    Complex operator+(const Complex& o) const { return {o.re + re, o.im + im}; }

    // The reciprocal of the squared magnitude is formed once and multiplied by.
    Complex operator/(const Complex& o) const
    {
        const double k = 1.0 / (o.re * o.re + o.im * o.im);
        return {(o.re * re + o.im * im) * k, (o.re * im - o.im * re) * k};
    }

    Complex conj() const { return {re, -im}; }
    Complex exp() const
    {
        const double magnitude = std::exp(re);
        return {std::cos(im) * magnitude, std::sin(im) * magnitude};
    }

    // Principal square root: the imaginary part takes the sign of im (non-negative for im = 0).
    Complex sqrt() const
    {
        const double h = std::sqrt(re * re + im * im) * 0.5;
        const double realPart = std::sqrt(h + re * 0.5);
        const double imagPart = std::sqrt(h - re * 0.5);
        return {realPart, im < 0.0 ? -imagPart : imagPart};
    }

    void set(double real, double imag)
    {
        re = real;
        im = imag;
    }
};

inline Complex operator*(double x, const Complex& c) { return {x * c.re, x * c.im}; }
inline Complex operator*(const Complex& c, double x) { return {c.re * x, c.im * x}; }
inline Complex operator-(double x, const Complex& c) { return {x - c.re, -c.im}; }
inline Complex operator-(const Complex& c) { return {-c.re, -c.im}; }
inline Complex operator-(const Complex& c, double x) { return {c.re - x, c.im}; }
inline Complex operator+(double x, const Complex& c) { return {x + c.re, c.im}; }
inline Complex operator+(const Complex& c, double x) { return {c.re + x, c.im}; }

inline Complex operator/(double x, const Complex& c)
{
    const double k = 1.0 / (c.re * c.re + c.im * c.im);
    return {c.re * x * k, -c.im * x * k};
}

// A real divisor is taken as x + 0i, so the reciprocal is of x squared.
inline Complex operator/(const Complex& c, double x)
{
    const double k = 1.0 / (x * x);
    return {x * c.re * k, x * c.im * k};
}
