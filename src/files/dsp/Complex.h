#pragma once

namespace Qel::dsp
{
/** A complex number of two doubles, the real part first: the element type of every transform.
    Like a double it is left uninitialised unless given a value (Complex{} is zero), so that
    scratch arrays cost nothing to declare. */
struct Complex
{
    double re;
    double im;

    constexpr Complex operator+ (Complex other) const noexcept { return { re + other.re, im + other.im }; }
    constexpr Complex operator- (Complex other) const noexcept { return { re - other.re, im - other.im }; }

    constexpr Complex operator* (Complex other) const noexcept
    {
        return { re * other.re - im * other.im, re * other.im + im * other.re };
    }

    constexpr Complex operator* (double factor) const noexcept { return { re * factor, im * factor }; }

    Complex& operator+= (Complex other) noexcept { return *this = *this + other; }

    /** The complex conjugate. */
    constexpr Complex conjugate() const noexcept { return { re, -im }; }

    constexpr bool operator== (Complex other) const noexcept { return re == other.re && im == other.im; }
    constexpr bool operator!= (Complex other) const noexcept { return ! operator== (other); }
};
} // namespace Qel::dsp
