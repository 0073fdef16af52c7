// Cab SysEx and the IR scrambler: building and parsing a Plenex cab (65536 words, 330,267 bytes of
// SysEx) and scrambling and unscrambling 65536 words. After Google Benchmark's table it prints each
// result beside its goal.

#include "files/cabs/CabSysEx.h"
#include "protocol/IrScrambler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

namespace
{
// Both scrambler benchmarks pass only a pointer and this count, so it must not exceed the number
// of words plenexImage() holds.
constexpr size_t runWords = 65536;

// Built on first use and then shared by reference, so a benchmark that changes the words has to
// work on a copy.
const CabImage& plenexImage()
{
    static const CabImage image = []
    {
        // The header words are taken off first, so that header and samples together come to
        // plenexWords.
        std::vector<double> samples (CabImage::plenexWords - CabImage::headerWords);

        // A cosine with a period of about 483 samples, under an envelope that has fallen to 37 %
        // at sample 4000. The cast comes before the minus sign because i is unsigned: negating it
        // directly would wrap to a huge positive number.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::cos ((double) i * 0.013) * std::exp (-(double) i / 4000.0);

        CabImage result;
        buildCabImage (samples, CabImage::plenexTag, "Bench Plenex 4x12", CabImage::plenexWords, result);
        return result;
    }();

    return image;
}

const juce::MemoryBlock& plenexSysEx()
{
    static const juce::MemoryBlock sysEx = []
    {
        juce::MemoryBlock result;
        buildLongCabMessages (plenexImage(), DeviceModel::kr5, 2, 5, result);
        // A debug build stops here if the message layout changes size. The throughput figures are
        // based on this block's size, so they would shift with it.
        jassert (result.getSize() == 330267);
        return result;
    }();

    return sysEx;
}

void buildPlenexCab (benchmark::State& state)
{
    const auto& image = plenexImage();
    juce::MemoryBlock out;

    for (auto _ : state)
    {
        buildLongCabMessages (image, DeviceModel::kr5, 2, 5, out);
        benchmark::DoNotOptimize (out.getData());
    }

    // If plenexSysEx() has not been built yet, that happens here, after the timed loop.
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) plenexSysEx().getSize());
}

void parsePlenexCab (benchmark::State& state)
{
    const auto& sysEx = plenexSysEx();
    CabImage image;

    for (auto _ : state)
    {
        if (! parseCabSysEx (sysEx, image))
            state.SkipWithError ("the cab does not parse");

        benchmark::DoNotOptimize (image.words.data());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) sysEx.getSize());
}

void scrambleWords (benchmark::State& state)
{
    // The copy keeps the shared image intact. Each run then scrambles the output of the run before
    // it, so no restoring copy is timed.
    std::vector<juce::uint32> words (plenexImage().words);

    for (auto _ : state)
    {
        IrScrambler::scrambleWords (words.data(), runWords);
        benchmark::ClobberMemory();
    }

    // 65536 words of 4 bytes make 262144 bytes per run.
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) (runWords * 4));
}

void unscrambleWords (benchmark::State& state)
{
    std::vector<juce::uint32> words (plenexImage().words);

    for (auto _ : state)
    {
        IrScrambler::unscrambleWords (words.data(), runWords);
        benchmark::ClobberMemory();
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) (runWords * 4));
}

/** Prints each result's time per run beside its goal after Google Benchmark's own table. */
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        static const std::map<std::string, double> goalsInMilliseconds {
            { "buildPlenexCab", 10.0 }, { "parsePlenexCab", 10.0 }, { "scrambleWords", 5.0 }, { "unscrambleWords", 5.0 },
        };

        for (const auto& run : runs)
        {
            const auto name = run.benchmark_name();
            const auto goal = goalsInMilliseconds.find (name);
            // The adjusted time is in the run's own unit. Dividing by that unit's count per second
            // gives seconds, so 7.5 in milliseconds becomes 7.5 / 1000 * 1000 = 7.5 ms, and 7500
            // in microseconds gives the same.
            const auto milliseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1000.0;

            summary << juce::String (name).paddedRight (' ', 18) << juce::String (milliseconds, 3).paddedLeft (' ', 9) << " ms";

            // Names missing from the map get no goal. A time equal to the goal counts as missed,
            // because the comparison is strict.
            if (goal != goalsInMilliseconds.end())
                summary << "   goal under " << goal->second << " ms" << (milliseconds < goal->second ? "" : "   MISSED");

            summary << "\n";
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::cout << "\nTime per run\n" << summary.str();
    }

private:
    std::ostringstream summary;
};
} // namespace

// The macro registers the function's name, which is the key ReportRuns looks up; renaming a
// function means renaming its entry in the goal map.
BENCHMARK (buildPlenexCab)->Unit (benchmark::kMillisecond);
BENCHMARK (parsePlenexCab)->Unit (benchmark::kMillisecond);
BENCHMARK (scrambleWords)->Unit (benchmark::kMillisecond);
BENCHMARK (unscrambleWords)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
