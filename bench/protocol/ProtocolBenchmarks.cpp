/*
 * Measures how fast the SysEx code splits, classifies and checksums one shared stream of about 10
 * MB of preset and cab transfers. Each benchmark fetches that stream before its timed loop, so
 * building it is not timed, and then reports its bytes per iteration. The reporter turns the
 * resulting rate counter into a line of MB/s, held back until every benchmark has run. The heap
 * setting in main has to be made before the first run.
 */
#include "protocol/CabTransfer.h"
#include "protocol/DeviceInfo.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFileKind.h"
#include "protocol/SysExSplitting.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <malloc.h>

namespace
{
// A lower bound of 10,485,760 bytes, not an exact size: the stream ends with the first complete
// round of transfers that reaches it.
constexpr size_t streamTarget = 10 * 1024 * 1024;

// Copies the message's raw bytes to the end of the stream, so the caller can rebuild the same
// message object straight away.
void appendMessage (juce::MemoryBlock& stream, const juce::MidiMessage& message)
{
    stream.append (message.getRawData(), (size_t) message.getRawDataSize());
}

/** About 10 MB of KR5 preset and cab transfers back to back, as in a large .syx bank. */
const juce::MemoryBlock& presetAndCabStream()
{
    // Built by the first caller only; later benchmarks read the same unchanged bytes, which keeps
    // their figures comparable.
    static const juce::MemoryBlock stream = []
    {
        // A global, set as a side effect of the first call and not restored here.
        currentSysExModel = DeviceModel::kr5;
        std::vector<juce::uint16> presetWords (1024);
        std::vector<juce::uint32> cabWords (256);

        // Repeatable filler in place of real preset data. The cast keeps the low 16 bits, so the
        // words run 0, 31153, 62306, 27923 and so on.
        for (size_t i = 0; i < presetWords.size(); ++i)
            presetWords[i] = (juce::uint16) (i * 2654435761u);

        for (size_t i = 0; i < cabWords.size(); ++i)
            cabWords[i] = (juce::uint32) (i * 2246822519u);

        juce::MemoryBlock result;
        juce::MidiMessage message;

        while (result.getSize() < streamTarget)
        {
            buildPresetHeader (message, DeviceModel::kr5, { 0, 1, 8192 });
            appendMessage (result, message);

            // Eight messages of 1024 words make up the 8192 announced in the header; change one
            // and the other must follow.
            for (int i = 0; i < 8; ++i)
            {
                buildPresetDataMessage (message, DeviceModel::kr5, 1024, presetWords.data());
                appendMessage (result, message);
            }

            buildPresetEndMessage (message, DeviceModel::kr5, 0);
            appendMessage (result, message);

            buildCabHeader (message, DeviceModel::kr5, { 1, 2048 });
            appendMessage (result, message);

            // Again the parts match the header: 8 times 256 words is 2048.
            for (int i = 0; i < 8; ++i)
            {
                buildCabDataMessage (message, DeviceModel::kr5, 256, cabWords.data());
                appendMessage (result, message);
            }

            buildCabEndMessage (message, DeviceModel::kr5, 0);
            appendMessage (result, message);
        }

        return result;
    }();

    return stream;
}

void reportThroughput (benchmark::State& state, size_t bytesPerIteration)
{
    // Must follow the timed loop, when the iteration count is final. It also creates the
    // bytes_per_second counter that MegabytesReporter looks up.
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytesPerIteration);
}

void splitSysExMessagesOfAStream (benchmark::State& state)
{
    const auto& stream = presetAndCabStream();

    for (auto _ : state)
    {
        // Declared inside the loop, so freeing the blocks of every message is part of the measured
        // time.
        juce::OwnedArray<juce::MemoryBlock> pieces;
        splitSysExMessages (stream, anySysExFunction, DeviceModel::kr5, pieces);
        benchmark::DoNotOptimize (pieces.size());
    }

    reportThroughput (state, stream.getSize());
}

void streamSplitterOverAStream (benchmark::State& state)
{
    const auto& stream = presetAndCabStream();
    SysExStreamSplitter splitter;
    splitter.setData (stream.getData(), stream.getSize(), DeviceModel::kr5);
    juce::MemoryBlock message;

    for (auto _ : state)
    {
        // The data is set once, so each iteration has to go back to the front before it counts the
        // messages again.
        splitter.rewind();
        int count = 0;

        // The block is emptied before every call, the first included, so no call starts with bytes
        // of the previous message.
        for (message.reset(); splitter.getNextMessage (message); message.reset())
            ++count;

        benchmark::DoNotOptimize (count);
    }

    reportThroughput (state, stream.getSize());
}

void classifySysExDataOfAStream (benchmark::State& state)
{
    const auto& stream = presetAndCabStream();

    for (auto _ : state)
        benchmark::DoNotOptimize (classifySysExData (stream));

    // Counts the whole stream for each call, however much of it the classification reads.
    reportThroughput (state, stream.getSize());
}

void frameChecksumOfAStream (benchmark::State& state)
{
    const auto& stream = presetAndCabStream();

    for (auto _ : state)
        benchmark::DoNotOptimize (sysExChecksum (stream.getData(), stream.getSize()));

    reportThroughput (state, stream.getSize());
}

void xorChecksum32OfAStream (benchmark::State& state)
{
    const auto& stream = presetAndCabStream();

    // The size is divided into whole 32-bit words, so up to 3 bytes at the end stay out of the
    // checksum.
    for (auto _ : state)
        benchmark::DoNotOptimize (
            xorChecksum32 (static_cast<const juce::uint32*> (stream.getData()), stream.getSize() / 4));

    reportThroughput (state, stream.getSize());
}

void crc16OfAStream (benchmark::State& state)
{
    const auto& stream = presetAndCabStream();

    // The length is passed as an int, which limits streamTarget to below 2 GiB.
    for (auto _ : state)
        benchmark::DoNotOptimize (updateCrc16 (0xFFFF, stream.getData(), (int) stream.getSize()));

    reportThroughput (state, stream.getSize());
}

/** Prints each result's throughput in MB/s after Google Benchmark's own table. */
class MegabytesReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        // Runs without the counter are skipped. The division is decimal: 1,073,741,824 bytes per
        // second prints as 1074 MB/s.
        for (const auto& run : runs)
            if (auto it = run.counters.find ("bytes_per_second"); it != run.counters.end())
                summary << run.benchmark_name() << ": " << juce::String ((double) it->second / 1.0e6, 0) << " MB/s\n";
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::cout << "\nThroughput\n" << summary.str();
    }

private:
    // Gathers lines over all ReportRuns calls until Finalize prints them together.
    std::ostringstream summary;
};
} // namespace

BENCHMARK (splitSysExMessagesOfAStream)->Unit (benchmark::kMillisecond);
BENCHMARK (streamSplitterOverAStream)->Unit (benchmark::kMillisecond);
BENCHMARK (classifySysExDataOfAStream)->Unit (benchmark::kMillisecond);
BENCHMARK (frameChecksumOfAStream)->Unit (benchmark::kMillisecond);
BENCHMARK (xorChecksum32OfAStream)->Unit (benchmark::kMillisecond);
BENCHMARK (crc16OfAStream)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // splitSysExMessages hands out one new block per message, so each run allocates and frees a
    // copy of the whole stream. A long-running program keeps its heap; without this, glibc would
    // give those pages back after every run and the figure would be that of the kernel's page
    // faults. Pass --cold-heap to measure that case.
    const auto coldHeap = std::find_if (argv + 1, argv + argc, [] (const char* a) { return std::string (a) == "--cold-heap"; });

    // The 512 MiB threshold is far above the roughly 10 MB freed per run. In the other branch the
    // program's own flag is overwritten with one that Google Benchmark knows, because the check
    // for unrecognized arguments below would otherwise end the program with 1.
    if (coldHeap == argv + argc)
        mallopt (M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    else
        *coldHeap = const_cast<char*> ("--benchmark_color=auto");

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    MegabytesReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
