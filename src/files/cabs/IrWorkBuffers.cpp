#include "files/cabs/IrWorkBuffers.h"

#include "files/cabs/FinedexTailFilter.h"
#include "files/cabs/IrProcessor.h"

#include <algorithm>

namespace
{
constexpr int filterReach = FinedexTailFilter::numTaps - 1;

/** The filter output that becomes tail value 0: that of decimated index 8 after the delay. */
constexpr int firstOutput = IrWorkBuffers::decimation * IrWorkBuffers::decimation + FinedexTailFilter::centre;

/** Tail values computed side by side, sharing each tap's load. */
constexpr int valuesPerPass = 8;
static_assert (IrWorkBuffers::tailValues % valuesPerPass == 0);
} // namespace

IrWorkBuffers::IrWorkBuffers() : paddedTail ((size_t) (filterReach + bufferLength), 0.0)
{
}

IrWorkBuffers::~IrWorkBuffers() = default;

void IrWorkBuffers::transformToFinedex (double* samples)
{
    const auto& fade = IrProcessor::getFadeTable();
    auto* tail = paddedTail.data() + filterReach;

    std::fill (tail, tail + crossFadeStart, 0.0);

    for (int k = crossFadeStart; k < headLength; ++k)
        tail[k] = samples[k] - samples[k] * fade[(size_t) (k - crossFadeStart)];

    std::copy (samples + headLength, samples + bufferLength, tail + headLength);

    // Filter output j is the sum over i of tail[i] h[j - i], i rising; only i = j - 1024 .. j
    // meet a tap, and the padding below the tail gives zeros where i < 0.
    const auto* h = FinedexTailFilter::taps.data();

    for (int q = 0; q < tailValues; q += valuesPerPass)
    {
        const auto* first = tail + firstOutput + decimation * q - filterReach;
        double sums[valuesPerPass] = {};

        for (int t = 0; t <= filterReach; ++t)
        {
            const auto tap = h[filterReach - t];

            for (int v = 0; v < valuesPerPass; ++v)
                sums[v] += first[t + decimation * v] * tap;
        }

        std::copy (sums, sums + valuesPerPass, samples + headLength + q);
    }

    std::fill (samples + outputLength, samples + bufferLength, 0.0);
}
