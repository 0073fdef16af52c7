#pragma once

#include "files/dsp/Complex.h"

#include <array>
#include <vector>

namespace Qel::dsp
{
/**
    The plan of one transform direction for one size: a mixed-radix decimation-in-time FFT.

    The size is split into factors, radix 4 while it divides, then 2, then odd numbers up to the
    square root of the size, and finally the remaining length itself; a power of two gives radix-4
    stages and, for an odd order, one radix-2 stage. The twiddle table holds e^(-2 pi i k/n)
    (e^(+2 pi i k/n) for the inverse) for k < n; for sizes that are a multiple of 4 above 4 only its
    first quarter is computed with cosine and sine and the rest is derived from it exactly.

    The transform is the recursion through the factors in which each level combines the
    transforms of its radix sub-sequences with a radix-4, radix-2 or general butterfly and the
    last level gathers the input at the stride of its depth. The gathering of all last-level
    groups (with the butterflies of the level above when that is radix 4 and the last is radix 4
    or 2) runs first, in the order of the input, then the butterflies of the levels above, depth
    first. A plan is read-only once made, so any number of threads may run it at once; it
    allocates nothing while it runs unless a factor exceeds maxStackRadix (a size with a prime
    factor above 64, which the power-of-two transforms never have).
*/
class FftConfig
{
public:
    /** One stage of the plan: its radix and the length left below it. */
    struct Factor
    {
        int radix;
        int remaining;
    };

    static constexpr int maxFactors = 32;

    /** The largest radix whose butterfly scratch lives on the stack. */
    static constexpr int maxStackRadix = 64;

    /** Plans a transform of the given size in the given direction; a size below 1 plans size 1. */
    FftConfig (int size, bool inverse);

    int getSize() const noexcept { return size; }
    bool isInverse() const noexcept { return inverse; }

    /** The 32 factor entries; once the size is used up the entries read radix 1, remaining 1. */
    const std::array<Factor, maxFactors>& getFactors() const noexcept { return factors; }

    /** The n twiddle factors. */
    const std::vector<Complex>& getTwiddles() const noexcept { return twiddles; }

    /** Transforms getSize() values from input into output, which must not overlap. The result
        is not scaled. */
    void perform (const Complex* input, Complex* output) const;

private:
    void gatherLeaves (Complex* output, const Complex* input) const;
    void combine (Complex* output, int stride, const Factor* factor) const;
    void butterfly4 (Complex* data, const Factor* factor) const noexcept;
    void butterfly2 (Complex* data, int stride, int m) const noexcept;
    void butterflyGeneric (Complex* data, int stride, int m, int radix) const;
    void butterflyGeneric (Complex* data, int stride, int m, int radix, Complex* scratch) const noexcept;

    void planFactors();
    void computeTwiddles();
    void gatherStageTwiddles();
    void planLeaves();

    int size;
    bool inverse;
    std::array<Factor, maxFactors> factors;
    std::vector<Complex> twiddles;

    /** For each radix-4 stage above the last, its m twiddles w^j, w^2j and w^3j as three runs
        (copies of table entries), so that its butterflies read them in order; the offset of a
        stage's runs, or -1. */
    std::vector<Complex> stageTwiddles;
    std::array<int, maxFactors> stageOffsets;

    /** With fused multiply-add: the same twiddles of each radix-4 stage, for each power the m
        real parts and then the m imaginary parts, each written twice, so that two butterflies
        read the parts of their twiddles as whole vectors; the offset of a stage's runs, or -1. */
    std::vector<double> splitStageTwiddles;
    std::array<int, maxFactors> splitStageOffsets;

    /** The index of the last stage (remaining length 1), the first stage that gatherLeaves()
        does (the last one, or the last two when a radix-4 stage comes before a last radix-4 or
        radix-2 one), and for each input offset below size / the last radix, where the last-stage
        group reading from there writes its block. */
    int lastStage = 0;
    int firstGatheredStage = 0;
    std::vector<int> leafDestinations;

    /** Whether the radix-4 butterflies may use the processor's 256-bit vectors (AVX), which give
        the same values, bit for bit, as the plain loop, and whether they may also use fused
        multiply-adds (AVX2 and FMA), which round each twiddle product once. */
    bool useWideVectors;
    bool useFusedMultiplyAdd;
};
} // namespace Qel::dsp
