// The IR converter on a stereo 44.1 kHz WAV file of 65536 frames (24 bits, in a temporary file):
// loaded (CabFileLoader) and converted (buildCabSysEx) to a standard cab with minimum phase, to a
// Finedex cab with minimum phase (the settings' defaults) and to a Plenex cab with auto-trim; each
// stage of those conversions alone; and filling the resampler table. After Google Benchmark's
// table it prints each time per run beside its goal: under 50 ms per conversion, under 20 ms for
// the resampler table.

#include "files/cabs/IrConverter.h"
#include "files/cabs/IrProcessor.h"
#include "files/cabs/IrWorkBuffers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

namespace
{
// Frames at the file's own rate of 44.1 kHz; two stages below also use it as a sample count on the
// resampled channel, which must therefore hold at least this many samples.
constexpr int frames = 65536;

/** The WAV file, written once and deleted when the program ends. */
const juce::File& wavFile()
{
    // The static object owns the path until the program ends, and its destructor deletes the file.
    // It has to stand before the flag below, whose initialiser writes to it.
    static const juce::TemporaryFile file (".wav");
    static const bool written = []
    {
        juce::AudioBuffer<float> buffer (2, frames);

        // The channels differ in pitch, 0.09 and 0.10 radians per sample. Both decay with a
        // constant of 3000 samples and fade in over the first 40, so sample 20 is scaled by 0.5;
        // the factor 0.8 keeps the peaks below full scale.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (channel, i, (float) (0.8 * std::sin (i * (0.09 + 0.01 * channel)) * std::exp (-i / 3000.0)
                                                       * (i < 40 ? i / 40.0 : 1.0)));

        juce::WavAudioFormat format;
        auto stream = file.getFile().createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 2, 24, {}, 0));

        if (writer == nullptr)
            return false;

        // A writer that was created owns the stream, so the unique_ptr has to let go of it or it
        // would be deleted twice. When creation fails, the early return above leaves the stream
        // with the unique_ptr, which deletes it.
        stream.release();
        // The writer is destroyed as the lambda returns, which completes the WAV header, so the
        // file is whole before anyone gets its path.
        return writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    }();

    if (! written)
        std::cerr << "Cannot write the WAV file\n";

    return file.getFile();
}

CabFileInfo loadWav (IrConverter& converter)
{
    converter.setFileList (juce::StringArray (wavFile().getFullPathName()));
    CabFileInfo info;
    // Creating the temporary does the loading; it is gone at the end of the statement and the
    // result stays in info.
    CabFileLoader (converter, info);
    return info;
}

// Shared body of the three whole conversions. The converter and the image live outside the loop,
// so constructing them is not timed, while reading the file is part of every run.
void convert (benchmark::State& state, IrProcessingMode mode, CabResolution resolution)
{
    IrConverter converter;
    CabImage image;

    for (auto _ : state)
    {
        auto info = loadWav (converter);
        info.channelSelect = CabFileInfo::firstChannel;
        // Each conversion starts with an empty word list; clearing a vector keeps its capacity, so
        // later runs can reuse the memory.
        image.words.clear();

        if (! buildCabSysEx (converter, info, mode, resolution, image))
            state.SkipWithError ("the WAV file does not convert");

        benchmark::DoNotOptimize (image.words.data());
    }
}

void standardWithMinimumPhase (benchmark::State& state) { convert (state, IrProcessingMode::minimumPhase, CabResolution::standard); }
void finedexWithMinimumPhase (benchmark::State& state) { convert (state, IrProcessingMode::minimumPhase, CabResolution::finedex); }
void plenexWithAutoTrim (benchmark::State& state) { convert (state, IrProcessingMode::autoTrim, CabResolution::plenex); }

//==============================================================================
// The stages alone, each on what the stage before it gives.

void readAndResample (benchmark::State& state)
{
    IrConverter converter;

    for (auto _ : state)
    {
        auto info = loadWav (converter);
        benchmark::DoNotOptimize (info.left.data());
    }
}

/** The first channel of the file at 48 kHz, as loaded. */
const std::vector<double>& loadedChannel()
{
    // Loaded once with a converter of its own. Callers that modify the samples copy the vector
    // first, so the stages do not affect each other's input.
    static const auto samples = []
    {
        IrConverter converter;
        return loadWav (converter).left;
    }();

    return samples;
}

void normalise (benchmark::State& state)
{
    // Comes from the Arg values at the registration and must not exceed the loaded channel's
    // length, as normalizeEnergy sees only a pointer and this count.
    const auto count = (int) state.range (0);
    auto samples = loadedChannel();

    for (auto _ : state)
    {
        // Works in place on its own previous output, so from the second run on the samples are
        // already normalised and no copy is timed.
        IrProcessor::normalizeEnergy (samples.data(), count);
        benchmark::DoNotOptimize (samples.data());
    }
}

void minimumPhase (benchmark::State& state)
{
    IrProcessor processor;
    auto input = loadedChannel();
    // Fading and normalising are done once, outside the timing, so the loop holds the
    // minimum-phase step and the copy that feeds it.
    IrProcessor::fadeOut (input.data(), IrProcessor::maxFadeEnd);
    IrProcessor::normalizeEnergy (input.data(), IrProcessor::maxFadeEnd);
    auto samples = input;

    for (auto _ : state)
    {
        // The transform overwrites its buffer. Without this copy the second run would start from a
        // result that is already minimum phase; the copy's own time is included in the figure.
        std::copy (input.begin(), input.end(), samples.begin());
        processor.makeMinimumPhase (samples.data());
        benchmark::DoNotOptimize (samples.data());
    }
}

void autoTrimPlenex (benchmark::State& state)
{
    auto input = loadedChannel();
    // The whole 65536 samples are normalised here and no fade is applied, unlike in the
    // minimum-phase and Finedex stages.
    IrProcessor::normalizeEnergy (input.data(), frames);
    auto samples = input;

    for (auto _ : state)
    {
        // Trimming happens in place, so the untrimmed samples are put back before each run.
        std::copy (input.begin(), input.end(), samples.begin());
        IrProcessor::autoTrim (samples.data(), frames);
        benchmark::DoNotOptimize (samples.data());
    }
}

void finedexTail (benchmark::State& state)
{
    IrWorkBuffers buffers;
    auto input = loadedChannel();
    IrProcessor::fadeOut (input.data(), IrProcessor::maxFadeEnd);
    IrProcessor::normalizeEnergy (input.data(), IrProcessor::maxFadeEnd);
    auto samples = input;

    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), samples.begin());
        // The input was already faded and normalised once above; this second fade belongs to the
        // timed work, together with the copy and the transform.
        IrProcessor::fadeOut (samples.data(), IrProcessor::maxFadeEnd);
        buffers.transformToFinedex (samples.data());
        benchmark::DoNotOptimize (samples.data());
    }
}

void initResampler (benchmark::State& state)
{
    IrConverter converter;

    for (auto _ : state)
    {
        // The same converter fills its table again in each run, so the figure is the cost of the
        // fill and not of constructing a converter.
        converter.initResampler();
        benchmark::DoNotOptimize (converter.getResamplerTable().data());
    }
}

/** Prints each result's time per run beside its goal after Google Benchmark's own table. */
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        static const std::map<std::string, double> goalsInMilliseconds {
            { "standardWithMinimumPhase", 50.0 }, { "finedexWithMinimumPhase", 50.0 }, { "plenexWithAutoTrim", 50.0 },
            { "initResampler", 20.0 },
        };

        // The stages on their own have no entry in the map and are listed with their time only.
        // With repetitions, aggregate rows carry a suffix such as _median in their name, so they
        // match no goal either.
        for (const auto& run : runs)
        {
            const auto name = run.benchmark_name();
            const auto goal = goalsInMilliseconds.find (name);
            const auto milliseconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1000.0;

            summary << juce::String (name).paddedRight (' ', 26) << juce::String (milliseconds, 3).paddedLeft (' ', 9) << " ms";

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
    // Collects the lines while the benchmarks run; Finalize prints them together, since printing
    // them at once would break up the table.
    std::ostringstream summary;
};
} // namespace

BENCHMARK (standardWithMinimumPhase)->Unit (benchmark::kMillisecond);
BENCHMARK (finedexWithMinimumPhase)->Unit (benchmark::kMillisecond);
BENCHMARK (plenexWithAutoTrim)->Unit (benchmark::kMillisecond);
BENCHMARK (readAndResample)->Unit (benchmark::kMillisecond);
// Each Arg makes a benchmark of its own, reported as normalise/8192 and normalise/65536.
BENCHMARK (normalise)->Arg (8192)->Arg (65536)->Unit (benchmark::kMillisecond);
BENCHMARK (minimumPhase)->Unit (benchmark::kMillisecond);
BENCHMARK (autoTrimPlenex)->Unit (benchmark::kMillisecond);
BENCHMARK (finedexTail)->Unit (benchmark::kMillisecond);
BENCHMARK (initResampler)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // Writes the file before any benchmark starts, so that its creation does not fall into the
    // first timed load, and ends the program early if there is no file to read.
    if (! wavFile().existsAsFile())
        return 1;

    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
