/*
 * Transforms are compared with a slow long double DFT, with known spectra and with their own round
 * trips; after that come the choice of engine by priority and the use of one instance from two
 * threads. Complex transforms read one array of n values and write another. Real ones work in
 * place on 2n doubles: n samples at the front become n Complex bins, and the inverse turns bins
 * back into samples. Each test keeps the FFT in a unique_ptr, since the instance it works with
 * belongs to that object. The inputs are random but seeded, so a failure can be repeated.
 */
#include "files/dsp/FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

using namespace Qel::dsp;

namespace
{
// The same seed gives the same values on every run, with both parts between -1 and 1.
std::vector<Complex> randomValues (int n, unsigned seed)
{
    std::mt19937_64 generator (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<Complex> values ((size_t) n);

    // Initialisers in braces are evaluated from left to right, so the real part always gets the
    // first draw.
    for (auto& v : values)
        v = { uniform (generator), uniform (generator) };

    return values;
}

/** The discrete Fourier transform summed term by term in long double, scaled by 1/n when
    inverse. */
std::vector<Complex> naiveDft (const std::vector<Complex>& input, bool inverse)
{
    const auto n = input.size();
    const auto pi = 3.141592653589793238462643383279502884L;
    std::vector<long double> cosines (n), sines (n);

    // The factors repeat after n steps, so a table of n angles covers every product of j and k.
    for (size_t m = 0; m < n; ++m)
    {
        // The forward transform turns clockwise (negative angle), the inverse the other way.
        const auto angle = (inverse ? 2.0L : -2.0L) * pi * (long double) m / (long double) n;
        cosines[m] = std::cos (angle);
        sines[m] = std::sin (angle);
    }

    std::vector<Complex> output (n);

    for (size_t k = 0; k < n; ++k)
    {
        long double re = 0, im = 0;

        for (size_t j = 0; j < n; ++j)
        {
            // Reducing the product first keeps the angle within one turn: for n = 8, j = 3 and k =
            // 5 give 15, which is entry 7.
            const auto m = (j * k) % n;
            re += input[j].re * cosines[m] - input[j].im * sines[m];
            im += input[j].re * sines[m] + input[j].im * cosines[m];
        }

        // Only the inverse is scaled, so a forward transform followed by an inverse one gives the
        // input back without a correction by the caller.
        const auto scale = inverse ? 1.0L / (long double) n : 1.0L;
        output[k] = { (double) (re * scale), (double) (im * scale) };
    }

    return output;
}

// The worst error over all values, taken as the distance in the complex plane so that both parts
// count. It is an absolute error, not one relative to the size of the spectrum.
double maxDistance (const Complex* a, const Complex* b, int n)
{
    auto largest = 0.0;

    for (int i = 0; i < n; ++i)
        largest = std::max (largest, std::hypot (a[i].re - b[i].re, a[i].im - b[i].im));

    return largest;
}

// The holder owns the FFT and must outlive the returned reference. The order must be one that some
// engine makes, because the instance is dereferenced without a check and is null for other orders.
FFT::Instance& instanceOfOrder (std::unique_ptr<FFT>& holder, int order)
{
    holder = createFFTInstance (order);
    return *holder->getInstance();
}
} // namespace

TEST (FFT, MatchesALongDoubleDftForEveryPowerOfTwoUpTo2048)
{
    // Single-precision twiddles would miss this bound by orders of magnitude.
    for (int order = 0; order <= 11; ++order)
    {
        std::unique_ptr<FFT> fft;
        auto& transform = instanceOfOrder (fft, order);
        const auto n = 1 << order;
        // The order doubles as the seed, so each size gets values of its own.
        const auto input = randomValues (n, (unsigned) order);

        for (const auto inverse : { false, true })
        {
            std::vector<Complex> output ((size_t) n);
            transform.performComplex (input.data(), output.data(), inverse);
            EXPECT_LT (maxDistance (output.data(), naiveDft (input, inverse).data(), n), 1.0e-10)
                << "n " << n << (inverse ? " inverse" : " forward");
        }
    }
}

TEST (FFT, RealForwardAndTheLargerComplexSizesMatchALongDoubleDft)
{
    // Odd orders end in a radix-2 stage combined with the radix-4 stage before it, and the real
    // transform's spectrum is split two bins at a time with one left over at some sizes.
    for (int order = 1; order <= 13; ++order)
    {
        std::unique_ptr<FFT> fft;
        auto& transform = instanceOfOrder (fft, order);
        const auto n = 1 << order;
        auto input = randomValues (n, (unsigned) (100 + order));

        // With the imaginary parts cleared, the complex DFT of these values is what the real
        // transform has to produce.
        for (auto& v : input)
            v.im = 0.0;

        // Room for n Complex bins. The samples fill only the first n doubles, and the transform
        // spreads its result over all 2n.
        std::vector<double> data ((size_t) (2 * n));

        for (int i = 0; i < n; ++i)
            data[(size_t) i] = input[(size_t) i].re;

        transform.performRealForward (data.data());
        const auto exact = naiveDft (input, false);
        // All n bins are compared, so the upper half has to be filled in too.
        EXPECT_LT (maxDistance (reinterpret_cast<const Complex*> (data.data()), exact.data(), n), 1.0e-10)
            << "real, n " << n;

        // The test above stops at order 11; this adds complex sizes 4096 and 8192.
        if (order >= 12)
        {
            const auto complexInput = randomValues (n, (unsigned) order);
            std::vector<Complex> output ((size_t) n);

            for (const auto inverse : { false, true })
            {
                transform.performComplex (complexInput.data(), output.data(), inverse);
                EXPECT_LT (maxDistance (output.data(), naiveDft (complexInput, inverse).data(), n), 1.0e-10)
                    << "complex, n " << n << (inverse ? " inverse" : " forward");
            }
        }
    }
}

TEST (FFT, ForwardThenInverseGivesTheInputBack)
{
    std::unique_ptr<FFT> fft;
    auto& transform = instanceOfOrder (fft, 14);
    const auto input = randomValues (16384, 7);
    std::vector<Complex> spectrum (16384), output (16384);

    transform.performComplex (input.data(), spectrum.data(), false);
    transform.performComplex (spectrum.data(), output.data(), true);
    EXPECT_LT (maxDistance (output.data(), input.data(), 16384), 1.0e-12);
}

TEST (FFT, ImpulseAndConstantGiveTheirKnownSpectra)
{
    std::unique_ptr<FFT> fft;
    auto& transform = instanceOfOrder (fft, 14);
    const auto n = 16384;
    std::vector<Complex> impulse ((size_t) n, Complex {}), constant ((size_t) n, Complex { 1.0, 0.0 });
    impulse[0] = { 1.0, 0.0 };
    std::vector<Complex> spectrum ((size_t) n);

    transform.performComplex (impulse.data(), spectrum.data(), false);
    // Bin for bin exactly 1, with no tolerance: an impulse at index 0 has nothing to add up but
    // zeros.
    EXPECT_EQ (maxDistance (spectrum.data(), constant.data(), n), 0.0);

    transform.performComplex (constant.data(), spectrum.data(), false);
    // The forward transform is not scaled, so bin 0 is the plain sum of 16384 ones.
    EXPECT_NEAR (spectrum[0].re, n, 1.0e-9);
    EXPECT_NEAR (spectrum[0].im, 0.0, 1.0e-9);
    // Starts at bin 1, since a constant has all its energy in bin 0 and the other n - 1 bins must
    // vanish.
    EXPECT_LT (maxDistance (spectrum.data() + 1, std::vector<Complex> ((size_t) n, Complex {}).data(), n - 1), 1.0e-9);
}

TEST (FFT, SizeOneCopiesUnscaledAndTheRealTransformsLeaveItAlone)
{
    std::unique_ptr<FFT> fft;
    auto& transform = instanceOfOrder (fft, 0);
    EXPECT_EQ (fft->getSize(), 1);
    const Complex value { 0.25, -3.5 };

    for (const auto inverse : { false, true })
    {
        // Preset to values that differ from the input, so a transform that writes nothing is
        // caught.
        Complex output { 9.0, 9.0 };
        transform.performComplex (&value, &output, inverse);
        EXPECT_EQ (output, value);
    }

    // The second double is where the imaginary part of bin 0 would go. For this size it must keep
    // its 42 through both calls.
    double data[2] = { 0.75, 42.0 };
    transform.performRealForward (data);
    transform.performRealInverse (data);
    EXPECT_EQ (data[0], 0.75);
    EXPECT_EQ (data[1], 42.0);
}

TEST (FFT, RealForwardMatchesTheComplexTransformOfTheSameValuesAndMirrorsItsLowerHalf)
{
    // The real transform runs through a half-length complex one, so it agrees with the full
    // complex transform to rounding, and its upper half is the lower half's conjugate exactly.
    for (const auto order : { 1, 2, 3, 13, 14 }) // the smallest, on the stack, largest on the stack, held scratch
    {
        std::unique_ptr<FFT> fft;
        auto& transform = instanceOfOrder (fft, order);
        const auto n = 1 << order;
        auto input = randomValues (n, 3);

        for (auto& v : input)
            v.im = 0.0;

        std::vector<double> data ((size_t) (2 * n));

        for (int i = 0; i < n; ++i)
            data[(size_t) i] = input[(size_t) i].re;

        std::vector<Complex> expected ((size_t) n);
        transform.performComplex (input.data(), expected.data(), false);
        transform.performRealForward (data.data());
        // Relies on Complex being two doubles, the real part first.
        const auto* spectrum = reinterpret_cast<const Complex*> (data.data());
        EXPECT_LT (maxDistance (spectrum, expected.data(), n), 1e-11) << "n " << n;

        // The small sizes have little rounding to accumulate and are held to a bound a hundred
        // times tighter.
        if (order <= 3)
        {
            const auto exact = naiveDft (input, false);
            EXPECT_LT (maxDistance (spectrum, exact.data(), n), 1e-13) << "n " << n;
        }

        // Bins 0 and n/2 are their own mirror images, so for a real signal their imaginary parts
        // must be exactly zero.
        EXPECT_EQ (spectrum[0].im, 0.0) << "n " << n;
        EXPECT_EQ (spectrum[n / 2].im, 0.0) << "n " << n;

        // For n = 8 this compares bins 1, 2 and 3 with 7, 6 and 5; for n = 2 there is nothing to
        // compare.
        for (int k = 1; k < n / 2; ++k)
            ASSERT_EQ (spectrum[n - k], spectrum[k].conjugate()) << "n " << n << ", bin " << k;
    }
}

TEST (FFT, RealInverseOfTheRealForwardGivesTheSignalBackUsingOnlyTheLowerHalf)
{
    // The smallest size, the odd orders that end in a radix-2 stage, sizes whose bins are joined
    // two at a time with one left over, the largest scratch on the stack and held scratch.
    for (const auto order : { 1, 2, 3, 4, 5, 12, 13, 14, 15 })
    {
        std::unique_ptr<FFT> fft;
        auto& transform = instanceOfOrder (fft, order);
        const auto n = 1 << order;
        const auto signal = randomValues (n, 11);
        std::vector<double> data ((size_t) (2 * n));

        for (int i = 0; i < n; ++i)
            data[(size_t) i] = signal[(size_t) i].re;

        transform.performRealForward (data.data());
        auto* spectrum = reinterpret_cast<Complex*> (data.data());

        // Entries above n/2 are not read.
        for (int i = n / 2 + 1; i < n; ++i)
            spectrum[i] = { 1.0e6, -1.0e6 };

        // Had any of the overwritten bins been used, their 1.0e6 would push the samples far
        // outside the tolerance below.
        transform.performRealInverse (data.data());

        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR (data[(size_t) i], signal[(size_t) i].re, 1.0e-13) << "n " << n << " sample " << i;
            // The samples take the first n doubles; the second n hold the imaginary parts, which
            // are exactly zero for the spectrum of a real signal.
            ASSERT_EQ (data[(size_t) (n + i)], 0.0) << "n " << n << " sample " << i;
        }
    }
}

TEST (FFT, RealInverseMatchesALongDoubleDftOfTheConjugateSymmetricCompletion)
{
    // Bins 0 and n/2 carry imaginary parts too, which a real signal's spectrum lacks: the
    // completion takes entry n/2's conjugate, and both end up in the imaginary parts.
    for (int order = 1; order <= 11; ++order)
    {
        std::unique_ptr<FFT> fft;
        auto& transform = instanceOfOrder (fft, order);
        const auto n = 1 << order;
        auto completed = randomValues (n, (unsigned) (200 + order));
        completed[(size_t) (n / 2)] = completed[(size_t) (n / 2)].conjugate();

        // Mirrors the lower half into the upper: for n = 8, entries 5, 6 and 7 become the
        // conjugates of 3, 2 and 1.
        for (int i = n / 2 + 1; i < n; ++i)
            completed[(size_t) i] = completed[(size_t) (n - i)].conjugate();

        std::vector<double> data ((size_t) (2 * n));
        auto* spectrum = reinterpret_cast<Complex*> (data.data());
        std::copy (completed.begin(), completed.begin() + n / 2 + 1, spectrum);
        // Undoes the conjugation of entry n/2 made above, so the transform gets the original value
        // while the reference DFT gets its conjugate.
        spectrum[n / 2] = spectrum[n / 2].conjugate();

        transform.performRealInverse (data.data());
        const auto exact = naiveDft (completed, true);

        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR (data[(size_t) i], exact[(size_t) i].re, 1.0e-13) << "n " << n << " sample " << i;
            // The imaginary parts follow as a block of n, not interleaved with the real ones. For
            // n = 2, with imaginary parts a and b given in bins 0 and 1, they are (a - b) / 2 and
            // (a + b) / 2.
            ASSERT_NEAR (data[(size_t) (n + i)], exact[(size_t) i].im, 1.0e-15) << "n " << n << " sample " << i;
        }
    }
}

//==============================================================================
namespace
{
/** An instance that only says which size it was made for. */
class MarkerInstance final : public FFT::Instance
{
public:
    // Above the fallback's -1, which puts this engine first in the list.
    static constexpr int priority = 5;

    explicit MarkerInstance (int orderMade) : order (orderMade) {}

    /** Makes instances of even orders only, so that odd ones fall through to the next engine. */
    static std::unique_ptr<MarkerInstance> create (int order)
    {
        return order % 2 == 0 ? std::make_unique<MarkerInstance> (order) : nullptr;
    }

    // The transforms do nothing, as the tests only ask which engine made the instance.
    void performComplex (const Complex*, Complex*, bool) noexcept override {}
    void performRealForward (double*) noexcept override {}
    void performRealInverse (double*) noexcept override {}

    const int order;
};
} // namespace

TEST (FFTEngines, TheListHoldsTheFallbackAlone)
{
    // This program never names the fallback: it must be registered all the same.
    const auto& engines = FFT::Engine::getEngineList();
    ASSERT_EQ (engines.size(), 1u);
    EXPECT_EQ (engines[0]->getPriority(), -1);

    const auto fft = createFFTInstance (14);
    EXPECT_EQ (fft->getSize(), 16384);
    EXPECT_NE (fft->getInstance(), nullptr);
}

TEST (FFTEngines, AHigherPriorityEngineIsTriedFirstAndFallsThroughWhenItMakesNone)
{
    {
        // The engine is in the list for as long as this object lives, hence the inner block: the
        // list has two entries inside it and one again after it.
        const FFT::EngineImpl<MarkerInstance> marker;
        const auto& engines = FFT::Engine::getEngineList();
        ASSERT_EQ (engines.size(), 2u);
        EXPECT_EQ (engines[0], &marker);

        const auto even = createFFTInstance (4);
        // The dynamic type shows which engine made the instance.
        auto* made = dynamic_cast<MarkerInstance*> (even->getInstance());
        ASSERT_NE (made, nullptr);
        EXPECT_EQ (made->order, 4);

        const auto odd = createFFTInstance (5);
        EXPECT_EQ (dynamic_cast<MarkerInstance*> (odd->getInstance()), nullptr);
        EXPECT_NE (odd->getInstance(), nullptr);
    }

    // The test that expects the fallback alone depends on this, whichever of the two runs first.
    EXPECT_EQ (FFT::Engine::getEngineList().size(), 1u);
}

TEST (FFTEngines, AnOrderNoEngineMakesGivesAnFftWithoutInstance)
{
    // Order -1 has no size, and 1 << 31 is beyond the largest int.
    for (const auto order : { -1, 31 })
    {
        const auto fft = createFFTInstance (order);
        ASSERT_NE (fft, nullptr);
        // The FFT object exists even so; a null instance and a size of 0 are how a caller learns
        // that no engine took the order.
        EXPECT_EQ (fft->getInstance(), nullptr);
        EXPECT_EQ (fft->getSize(), 0);
    }
}

//==============================================================================
TEST (FFTThreads, TwoThreadsSharingOneInstanceGetTheSingleThreadResults)
{
    // Run under scripts/test.sh --tsan -R FFTThreads as well.
    constexpr int n = 16384;
    constexpr int rounds = 20;
    std::unique_ptr<FFT> fft;
    // Order 14 is listed above as a size that works in held scratch instead of on the stack, so
    // this is where two threads could get in each other's way.
    auto& transform = instanceOfOrder (fft, 14);

    struct Job
    {
        std::vector<Complex> input, expectedComplex, expectedInverse;
        std::vector<double> expectedReal;
        // Written by the one thread that runs this job and read after it is joined, so it needs no
        // atomic.
        bool allMatched = true;
    };

    Job jobs[2];

    for (int j = 0; j < 2; ++j)
    {
        auto& job = jobs[j];
        // Each job has its own seed, so that data leaking from one thread into the other changes a
        // result.
        job.input = randomValues (n, 100 + (unsigned) j);
        job.expectedComplex.resize (n);
        job.expectedInverse.resize (n);
        // The expected results come from the same instance before any thread starts, which is why
        // they can be compared for exact equality later.
        transform.performComplex (job.input.data(), job.expectedComplex.data(), false);
        transform.performComplex (job.input.data(), job.expectedInverse.data(), true);
        job.expectedReal.resize (2 * n);

        for (int i = 0; i < n; ++i)
            job.expectedReal[(size_t) i] = job.input[(size_t) i].re;

        transform.performRealForward (job.expectedReal.data());
    }

    const auto run = [&transform] (Job& job)
    {
        std::vector<Complex> output (n);
        std::vector<double> real (2 * n);

        for (int round = 0; round < rounds; ++round)
        {
            transform.performComplex (job.input.data(), output.data(), false);
            // Once false, the flag stays false, yet the transforms go on, so the other thread
            // keeps its competition for all 20 rounds.
            job.allMatched = job.allMatched && output == job.expectedComplex;
            transform.performComplex (job.input.data(), output.data(), true);
            job.allMatched = job.allMatched && output == job.expectedInverse;

            // The real transform overwrites its input, so the samples are put back each round. The
            // second half still holds the last spectrum, where the expected run had zeros, and
            // must not influence the result.
            for (int i = 0; i < n; ++i)
                real[(size_t) i] = job.input[(size_t) i].re;

            transform.performRealForward (real.data());
            job.allMatched = job.allMatched && real == job.expectedReal;
        }
    };

    // std::thread copies its arguments; std::ref makes run work on the job itself, so that its
    // flag can be read here.
    std::thread first (run, std::ref (jobs[0]));
    std::thread second (run, std::ref (jobs[1]));
    // Both threads must have ended before the flags are read and before the jobs and the FFT go
    // out of scope.
    first.join();
    second.join();

    EXPECT_TRUE (jobs[0].allMatched);
    EXPECT_TRUE (jobs[1].allMatched);
}
