// The IR processing steps on a 16384-sample IR. The Finedex tail twice: as the full direct
// convolution, word for word (every array in full, about 1.5e8 multiply-adds), and as the
// transform computes it (only the 1016 filter outputs used, each the same sum in the same order);
// before timing, both must give identical values.

#include "files/cabs/FinedexTailFilter.h"
#include "files/cabs/IrProcessor.h"
#include "files/cabs/IrWorkBuffers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace
{
constexpr int n = IrProcessor::fftSize;

/** A decaying noise IR of 8192 samples followed by zeros, as the Finedex transform gets it. */
std::vector<double> decayingIr()
{
    std::mt19937_64 generator (1);
    std::normal_distribution<double> gauss;
    std::vector<double> samples ((size_t) n, 0.0);

    for (int i = 20; i < 8192; ++i)
        samples[(size_t) i] = gauss (generator) * std::exp (-(i - 20) / 400.0);

    IrProcessor::normalizeEnergy (samples.data(), n);
    return samples;
}

/** The Finedex transform with every step over its whole array, the convolution summed over
    every i <= j of the 17408-entry tail and the zero-padded 17408-entry filter. */
class FullFinedexTail
{
public:
    FullFinedexTail() : head ((size_t) n), tail (17408, 0.0), filter (17408, 0.0), filtered (32767, 0.0),
                        delayed ((size_t) n), decimated ((size_t) n)
    {
        std::copy (FinedexTailFilter::taps.begin(), FinedexTailFilter::taps.end(), filter.begin());
    }

    void transform (double* x)
    {
        const auto& fade = IrProcessor::getFadeTable();

        for (int k = 0; k < n; ++k)
            head[(size_t) k] = k < 960 ? x[k] : (k < 1024 ? x[k] * fade[(size_t) (k - 960)] : 0.0);

        for (int k = 0; k < n; ++k)
            tail[(size_t) k] = k < 960 ? 0.0 : x[k] - head[(size_t) k];

        for (int j = 0; j < 17408; ++j)
        {
            auto sum = 0.0;

            for (int i = 0; i <= j; ++i)
                sum += tail[(size_t) i] * filter[(size_t) (j - i)];

            filtered[(size_t) j] = sum;
        }

        for (int j = 0; j < n; ++j)
            delayed[(size_t) j] = filtered[(size_t) (j + 512)];

        for (int q = 0; q < 2048; ++q)
            decimated[(size_t) q] = delayed[(size_t) (8 * q)];

        for (int q = 0; q < 1016; ++q)
            x[1024 + q] = decimated[(size_t) (8 + q)];

        std::fill (x + 2040, x + n, 0.0);
    }

private:
    std::vector<double> head, tail, filter, filtered, delayed, decimated;
};

void finedexTailFull (benchmark::State& state)
{
    const auto input = decayingIr();
    FullFinedexTail full;
    auto samples = input;

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), samples.begin());
        full.transform (samples.data());
        benchmark::DoNotOptimize (samples.data());
    }
}

void finedexTail1016Outputs (benchmark::State& state)
{
    const auto input = decayingIr();
    IrWorkBuffers buffers;
    auto samples = input;

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), samples.begin());
        buffers.transformToFinedex (samples.data());
        benchmark::DoNotOptimize (samples.data());
    }
}

void minimumPhase (benchmark::State& state)
{
    const auto input = decayingIr();
    IrProcessor processor;
    auto samples = input;

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), samples.begin());
        processor.makeMinimumPhase (samples.data());
        benchmark::DoNotOptimize (samples.data());
    }
}

void fadeNormaliseAndTrim (benchmark::State& state)
{
    auto input = decayingIr();
    std::rotate (input.begin(), input.begin() + n - 300, input.end()); // 300 samples of silence first
    auto samples = input;

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), samples.begin());
        IrProcessor::fadeOut (samples.data(), 8192);
        IrProcessor::normalizeEnergy (samples.data(), 8192);
        IrProcessor::autoTrim (samples.data(), n);
        benchmark::DoNotOptimize (samples.data());
    }
}

/** Both forms of the tail give the same values, bit for bit. */
bool tailFormsAgree()
{
    auto full = decayingIr();
    auto fast = full;
    FullFinedexTail().transform (full.data());
    IrWorkBuffers().transformToFinedex (fast.data());
    return std::memcmp (full.data(), fast.data(), sizeof (double) * (size_t) n) == 0;
}
} // namespace

BENCHMARK (finedexTailFull)->Unit (benchmark::kMillisecond);
BENCHMARK (finedexTail1016Outputs)->Unit (benchmark::kMillisecond);
BENCHMARK (minimumPhase)->Unit (benchmark::kMillisecond);
BENCHMARK (fadeNormaliseAndTrim)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    if (! tailFormsAgree())
    {
        std::fprintf (stderr, "The two forms of the Finedex tail give different values.\n");
        return 1;
    }

    std::printf ("The full convolution and the 1016-output form give identical values.\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
