#include "files/dsp/FftConfig.h"

#include <algorithm>
#include <cmath>

namespace Qel::dsp
{
namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;
} // namespace

FftConfig::FftConfig (int sizeToUse, bool isInverse)
    : size (std::max (1, sizeToUse)), inverse (isInverse), twiddles ((size_t) size)
{
    planFactors();
    computeTwiddles();
}

void FftConfig::planFactors()
{
    const auto root = (int) std::floor (std::sqrt ((double) size));
    auto remaining = size;
    auto divisor = 4;

    for (auto& factor : factors)
    {
        while (remaining % divisor != 0)
        {
            divisor = divisor == 4 ? 2 : (divisor == 2 ? 3 : divisor + 2);

            if (divisor > root)
                divisor = remaining;
        }

        remaining /= divisor;
        factor = { divisor, remaining };
    }
}

void FftConfig::computeTwiddles()
{
    const auto step = (inverse ? 2.0 : -2.0) * pi / size;
    const auto direct = [step] (int i) { return Complex { std::cos (i * step), std::sin (i * step) }; };

    if (size <= 4 || size % 4 != 0)
    {
        for (int i = 0; i < size; ++i)
            twiddles[(size_t) i] = direct (i);

        return;
    }

    const auto quarter = size / 4;
    const auto half = size / 2;

    for (int i = 0; i < quarter; ++i)
        twiddles[(size_t) i] = direct (i);

    // A quarter turn further on: multiplied by -i forward, by +i inverse.
    for (int i = quarter; i < half; ++i)
    {
        const auto w = twiddles[(size_t) (i - quarter)];
        twiddles[(size_t) i] = inverse ? Complex { -w.im, w.re } : Complex { w.im, -w.re };
    }

    twiddles[(size_t) half] = { -1.0, 0.0 };

    for (int i = half + 1; i < size; ++i)
        twiddles[(size_t) i] = twiddles[(size_t) (size - i)].conjugate();
}

//==============================================================================
void FftConfig::perform (const Complex* input, Complex* output) const
{
    if (size == 1)
        output[0] = input[0];
    else
        transform (output, input, 1, factors.data());
}

void FftConfig::transform (Complex* output, const Complex* input, int stride, const Factor* factor) const
{
    const auto radix = factor->radix;
    const auto m = factor->remaining;

    if (m == 1)
    {
        if (radix == 4)
        {
            // Every twiddle of a last stage is 1: the butterfly works on the gathered inputs.
            if (inverse)
                leaf4<true> (output, input, stride);
            else
                leaf4<false> (output, input, stride);

            return;
        }

        for (int q = 0; q < radix; ++q)
            output[q] = input[q * stride];
    }
    else
    {
        for (int q = 0; q < radix; ++q)
            transform (output + q * m, input + q * stride, stride * radix, factor + 1);
    }

    if (radix == 4)
    {
        if (inverse)
            butterfly4<true> (output, stride, m);
        else
            butterfly4<false> (output, stride, m);
    }
    else if (radix == 2)
    {
        butterfly2 (output, stride, m);
    }
    else
    {
        butterflyGeneric (output, stride, m, radix);
    }
}

//==============================================================================
void FftConfig::butterfly2 (Complex* data, int stride, int m) const noexcept
{
    const auto* w = twiddles.data();
    auto* upper = data + m;

    for (int j = 0; j < m; ++j)
    {
        const auto t = upper[j] * w[j * stride];
        upper[j] = data[j] - t;
        data[j] = data[j] + t;
    }
}

namespace
{
/** The last steps of a radix-4 butterfly, from s5 = x0 - x2' and s4 = x1' - x3' (primes: after
    the twiddles): the outputs at offsets m and 3m. */
template <bool isInverse>
inline void finishQuarterTurns (Complex s5, Complex s4, Complex& out1, Complex& out3) noexcept
{
    if constexpr (isInverse)
    {
        out1 = { s5.re - s4.im, s5.im + s4.re };
        out3 = { s5.re + s4.im, s5.im - s4.re };
    }
    else
    {
        out1 = { s5.re + s4.im, s5.im - s4.re };
        out3 = { s5.re - s4.im, s5.im + s4.re };
    }
}
} // namespace

template <bool isInverse>
void FftConfig::butterfly4 (Complex* data, int stride, int m) const noexcept
{
    const auto* w = twiddles.data();
    auto* d1 = data + m;
    auto* d2 = data + 2 * m;
    auto* d3 = data + 3 * m;

    for (int j = 0; j < m; ++j)
    {
        const auto s0 = d1[j] * w[j * stride];
        const auto s1 = d2[j] * w[2 * j * stride];
        const auto s2 = d3[j] * w[3 * j * stride];
        const auto s5 = data[j] - s1;
        const auto sum = data[j] + s1;
        const auto s3 = s0 + s2;
        const auto s4 = s0 - s2;
        d2[j] = sum - s3;
        data[j] = sum + s3;
        finishQuarterTurns<isInverse> (s5, s4, d1[j], d3[j]);
    }
}

template <bool isInverse>
void FftConfig::leaf4 (Complex* output, const Complex* input, int stride) noexcept
{
    const auto x0 = input[0];
    const auto s0 = input[stride];
    const auto s1 = input[2 * stride];
    const auto s2 = input[3 * stride];
    const auto s5 = x0 - s1;
    const auto sum = x0 + s1;
    const auto s3 = s0 + s2;
    const auto s4 = s0 - s2;
    output[2] = sum - s3;
    output[0] = sum + s3;
    finishQuarterTurns<isInverse> (s5, s4, output[1], output[3]);
}

void FftConfig::butterflyGeneric (Complex* data, int stride, int m, int radix) const
{
    if (radix <= maxStackRadix)
    {
        Complex scratch[maxStackRadix];
        butterflyGeneric (data, stride, m, radix, scratch);
    }
    else
    {
        std::vector<Complex> scratch ((size_t) radix);
        butterflyGeneric (data, stride, m, radix, scratch.data());
    }
}

void FftConfig::butterflyGeneric (Complex* data, int stride, int m, int radix, Complex* scratch) const noexcept
{
    const auto* w = twiddles.data();

    for (int j = 0; j < m; ++j)
    {
        for (int q = 0; q < radix; ++q)
            scratch[q] = data[j + q * m];

        for (int q = 0; q < radix; ++q)
        {
            const auto k = j + q * m;
            const auto advance = stride * k; // below size
            auto sum = scratch[0];
            auto index = 0;

            for (int u = 1; u < radix; ++u)
            {
                index = index >= size - advance ? index - (size - advance) : index + advance;
                sum += scratch[u] * w[index];
            }

            data[k] = sum;
        }
    }
}
} // namespace Qel::dsp
