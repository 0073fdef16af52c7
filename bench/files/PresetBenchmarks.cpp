// The packed preset image codec against JUCE's zlib streams on the same 65536 bytes (a preset body
// and random bytes), and reading and writing a KR5 preset file of 24680 bytes. Every figure comes
// with the allocations made per operation; a summary prints them side by side after the table.

#include "AllocationCounter.h"
#include "protocol/HuffmanCodec.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "files/presets/SamplePresetBody.h"
#include "protocol/DeviceInfo.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>

namespace
{
// Both inputs have this length, and the heading printed by Finalize states it as text, so the two
// have to be changed together.
constexpr size_t inputSize = 65536;

using Bytes = std::vector<juce::uint8>;

/** The inputs: a preset body as large as a body gets, and random bytes. */
const Bytes& inputFor (int kind)
{
    static const Bytes body = makeSamplePresetBody (inputSize, 200, 1);
    static const Bytes random = []
    {
        // The fixed seed repeats the same bytes in each program run, which keeps packed sizes
        // comparable between runs.
        juce::Random generator (2);
        Bytes bytes (inputSize);

        for (auto& byte : bytes)
            byte = (juce::uint8) generator.nextInt (256);

        return bytes;
    }();

    // Kind 0 is the body and any other value the random bytes. The Arg values at the registrations
    // and the loop in Finalize depend on this numbering.
    return kind == 0 ? body : random;
}

const char* inputName (int kind)
{
    return kind == 0 ? "preset body" : "random";
}

/** Counts the allocations of the timed loop only. */
class AllocationsPerIteration
{
public:
    // Create it after the buffers are set up and directly before the loop, in a block of its own:
    // it takes the starting count here, and the end of the block fixes the final one.
    explicit AllocationsPerIteration (benchmark::State& s) : state (s), before (AllocationCounter::count()) {}

    ~AllocationsPerIteration()
    {
        // The flag makes the library divide by the iterations, so 300 allocations in 100
        // iterations show as 3. The right side of the assignment is evaluated first, so a map
        // entry created for the counter does not count itself.
        state.counters["allocs"] = benchmark::Counter ((double) (AllocationCounter::count() - before), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state;
    std::uint64_t before;
};

Bytes huffmanPacked (const Bytes& input)
{
    // The encoder gets no output size, so the buffer has to have room for the worst case before
    // the call; it is then cut to the length returned.
    Bytes packed (HuffmanCodec::maxPackedSize (input.size()));
    packed.resize (huffmanEncode (input.data(), input.size(), packed.data()));
    return packed;
}

juce::MemoryBlock zlibPacked (const Bytes& input)
{
    juce::MemoryOutputStream packed;
    {
        // The inner block matters: the compressor writes out its last data when it is destroyed,
        // so reading packed any earlier would give an incomplete stream.
        juce::GZIPCompressorOutputStream zip (packed, 9);
        zip.write (input.data(), input.size());
    }
    return packed.getMemoryBlock();
}

//==============================================================================
void huffmanEncodeBench (benchmark::State& state)
{
    const auto& input = inputFor ((int) state.range (0));
    // Allocated before the counter starts, so what is counted comes from the encoder and not from
    // its output buffer.
    Bytes packed (HuffmanCodec::maxPackedSize (input.size()));
    size_t length = 0;
    {
        AllocationsPerIteration allocations (state);

        for (auto _ : state)
            benchmark::DoNotOptimize (length = huffmanEncode (input.data(), input.size(), packed.data()));
    }

    // A plain counter without flags, so the length is reported as it is and not divided by the
    // iterations.
    state.counters["packed_bytes"] = (double) length;
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) input.size());
}

void huffmanDecodeBench (benchmark::State& state)
{
    const auto& input = inputFor ((int) state.range (0));
    const auto packed = huffmanPacked (input);
    Bytes output (input.size());
    {
        AllocationsPerIteration allocations (state);

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (huffmanDecode (packed.data(), packed.size(), output.data(), output.size()));
            // Makes the compiler treat output as used, so the stores into it cannot be dropped as
            // dead.
            benchmark::ClobberMemory();
        }
    }

    // Compared once, after the timing and the counting have ended, so the check affects neither
    // figure.
    if (output != input)
        state.SkipWithError ("the decoded bytes differ from the input");

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) input.size());
}

void zlibCompressBench (benchmark::State& state)
{
    const auto& input = inputFor ((int) state.range (0));
    size_t length = 0;
    {
        AllocationsPerIteration allocations (state);

        for (auto _ : state)
        {
            // The stream is new in each iteration, so growing its memory is part of the time and
            // the allocations, whereas the Huffman benchmark writes into a buffer made beforehand.
            juce::MemoryOutputStream packed;
            {
                juce::GZIPCompressorOutputStream zip (packed, 9);
                zip.write (input.data(), input.size());
            }
            // Stands after the compressor's block, since the size is final only when the
            // compressor has been destroyed.
            benchmark::DoNotOptimize (length = packed.getDataSize());
        }
    }

    state.counters["packed_bytes"] = (double) length;
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) input.size());
}

void zlibDecompressBench (benchmark::State& state)
{
    const auto& input = inputFor ((int) state.range (0));
    const auto packed = zlibPacked (input);
    Bytes output (input.size());
    int read = 0;
    {
        AllocationsPerIteration allocations (state);

        for (auto _ : state)
        {
            // With false the stream reads straight from packed without copying it, so packed has
            // to outlive the stream. Both streams are made anew for each iteration because reading
            // uses them up.
            juce::MemoryInputStream source (packed, false);
            juce::GZIPDecompressorInputStream unzip (source);
            benchmark::DoNotOptimize (read = unzip.read (output.data(), (int) output.size()));
        }
    }

    // The count is tested as well as the bytes, so a short read is reported even if output still
    // holds the right bytes from an earlier iteration.
    if (read != (int) input.size() || output != input)
        state.SkipWithError ("the decompressed bytes differ from the input");

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) input.size());
}

//==============================================================================
/** A KR5 preset file as the protocol's builders write it: a 16384-byte image holding a packed
    preset body from byte 76. */
const juce::MemoryBlock& kr5PresetFile()
{
    static const juce::MemoryBlock file = []
    {
        const auto body = makeSamplePresetBody (20000, 14, 3);
        // Sized for the worst case, as the encoder needs, and filled with zeros, so the first 76
        // bytes stay zero apart from the two set below.
        Bytes image (76 + HuffmanCodec::maxPackedSize (body.size()), 0);
        huffmanEncode (body.data(), body.size(), image.data() + 76);
        // Cuts or zero-fills the image to its fixed size. The packed body has to fit into 16384 -
        // 76 = 16308 bytes, because anything beyond that is dropped here.
        image.resize (16384);
        image[2] = 0x55;
        image[3] = 0xAA;

        std::vector<juce::uint16> words (image.size() / 2);

        // Joins byte pairs with the low byte first: bytes 2 and 3, 0x55 and 0xAA, become word 1
        // with the value 0xAA55. The 16384 bytes give 8192 words.
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = (juce::uint16) (image[2 * i] | (image[2 * i + 1] << 8));

        juce::MemoryBlock result;
        juce::MidiMessage message;
        // One message object is reused for the whole file, so each build call has to be followed
        // by append before the next one replaces the contents.
        const auto append = [&] { result.append (message.getRawData(), (size_t) message.getRawDataSize()); };

        buildPresetHeader (message, DeviceModel::kr5, { 0, 5, (juce::uint16) words.size() });
        append();

        // 8192 words in steps of 1024 make 8 data messages. Each one takes a full 1024 words, so
        // the word count has to remain a multiple of 1024.
        for (size_t first = 0; first < words.size(); first += 1024)
        {
            buildPresetDataMessage (message, DeviceModel::kr5, 1024, words.data() + first);
            append();
        }

        // The checksum covers all the image words, so it is taken after the last change to them.
        buildPresetEndMessage (message, DeviceModel::kr5, xorChecksum16 (words.data(), words.size()));
        append();
        return result;
    }();

    return file;
}

void readKr5PresetFile (benchmark::State& state)
{
    const auto& file = kr5PresetFile();
    // One translator serves all iterations, so constructing it is neither timed nor counted.
    PresetTranslatorDed3 translator ({});
    bool read = false;
    {
        AllocationsPerIteration allocations (state);

        for (auto _ : state)
            benchmark::DoNotOptimize (read = translator.readPresetSysEx (file, DeviceModel::kr5));
    }

    // Checks the state left by the last iteration: the read succeeded and the image has its full
    // 16384 bytes.
    if (! read || translator.getInputImage().getSize() != 16384)
        state.SkipWithError ("the preset file does not read");

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
}

void writeKr5PresetFile (benchmark::State& state)
{
    const auto& file = kr5PresetFile();
    PresetTranslatorDed3 translator ({});
    // Reading and translating prepare the translator once, outside the timing. Their results are
    // not tested here; the comparison with the file after the loop shows whether the round trip
    // worked.
    translator.readPresetSysEx (file, DeviceModel::kr5);
    translator.translate (DeviceModel::kr5);
    juce::MemoryBlock written;
    {
        AllocationsPerIteration allocations (state);

        for (auto _ : state)
        {
            // Starts each iteration with an empty block, so the memory for the file is allocated
            // anew and counted each time.
            written = juce::MemoryBlock();
            translator.buildPresetSysEx (written);
            benchmark::DoNotOptimize (written.getData());
        }
    }

    if (written != file)
        state.SkipWithError ("the written file differs from the one read");

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
}

//==============================================================================
/** Prints the results side by side after Google Benchmark's own table. */
class SideBySideReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            // With repetitions, the median stands for the run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;

            // run_name has no aggregate suffix, unlike benchmark_name(), so the median lands on
            // the same key as the single repetitions and replaces their values, as aggregates are
            // reported after them.
            auto& result = results[run.run_name.str()];
            result.microseconds = run.GetAdjustedRealTime() * timeUnitToMicroseconds (run.time_unit);
            result.allocations = counter (run, "allocs");
            result.packedBytes = counter (run, "packed_bytes");
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // The fixed format and the precision stay in force for later output, while setw applies
        // only to the next item, which is why it is repeated for each column.
        std::cout << std::fixed << std::setprecision (1)
                  << "\nPacking 65536 bytes (time in microseconds, allocations per operation)\n"
                  << std::left << std::setw (14) << "input" << std::setw (26) << "codec" << std::right
                  << std::setw (10) << "pack" << std::setw (8) << "allocs" << std::setw (10) << "unpack"
                  << std::setw (8) << "allocs" << std::setw (10) << "packed" << "\n";

        for (int kind = 0; kind < 2; ++kind)
        {
            printCodecRow (kind, "huffman (ours)", "huffmanEncodeBench", "huffmanDecodeBench");
            printCodecRow (kind, "zlib level 9 (JUCE GZIP)", "zlibCompressBench", "zlibDecompressBench");
        }

        // Looking up a missing name inserts a Result of zeros, so a benchmark left out by a filter
        // prints 0. The first reference stays valid if the second lookup inserts, as std::map does
        // not move its elements.
        const auto& read = results["readKr5PresetFile"];
        const auto& write = results["writeKr5PresetFile"];
        // Times are stored in microseconds, so 250 prints as 0.250 ms. The precision switches
        // between 3 for times and 0 for the whole allocation counts.
        std::cout << std::setprecision (3) << "\nKR5 preset file of 24680 bytes (goal: under 0.5 ms each)\n"
                  << "read  " << read.microseconds / 1000.0 << " ms, " << std::setprecision (0) << read.allocations << " allocations\n"
                  << std::setprecision (3)
                  << "write " << write.microseconds / 1000.0 << " ms, " << std::setprecision (0) << write.allocations << " allocations\n";
    }

private:
    struct Result
    {
        double microseconds = 0, allocations = 0, packedBytes = 0;
    };

    // Brings results to one unit whatever the registration chose: 2.5 in milliseconds becomes
    // 2500. The default covers microseconds.
    static double timeUnitToMicroseconds (benchmark::TimeUnit unit)
    {
        switch (unit)
        {
            case benchmark::kNanosecond: return 1.0e-3;
            case benchmark::kMillisecond: return 1.0e3;
            case benchmark::kSecond: return 1.0e6;
            default: return 1.0;
        }
    }

    // Gives 0 when a run lacks the counter, as the decoding and preset file benchmarks do for
    // packed_bytes. Averaging over the iterations has already been done by the time a reporter
    // sees the value.
    static double counter (const Run& run, const char* name)
    {
        const auto it = run.counters.find (name);
        return it != run.counters.end() ? (double) it->second : 0.0;
    }

    void printCodecRow (int kind, const char* codec, const std::string& pack, const std::string& unpack)
    {
        // Google Benchmark appends the Arg value to the name, so kind 1 of the encoder is found
        // under huffmanEncodeBench/1.
        const auto suffix = "/" + std::to_string (kind);
        const auto& packed = results[pack + suffix];
        const auto& unpacked = results[unpack + suffix];
        // Times have one decimal and counts none. The row ends by setting the precision back to 1,
        // because the next row prints its first time without setting it.
        std::cout << std::left << std::setw (14) << inputName (kind) << std::setw (26) << codec << std::right
                  << std::setw (10) << packed.microseconds << std::setw (8) << std::setprecision (0) << packed.allocations
                  << std::setprecision (1) << std::setw (10) << unpacked.microseconds << std::setw (8) << std::setprecision (0)
                  << unpacked.allocations << std::setw (10) << packed.packedBytes << std::setprecision (1) << "\n";
    }

    std::map<std::string, Result> results;
};
} // namespace

// The function names appear again as strings in Finalize and have to match them, otherwise the
// summary shows zeros.
BENCHMARK (huffmanEncodeBench)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (huffmanDecodeBench)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (zlibCompressBench)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (zlibDecompressBench)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (readKr5PresetFile)->Unit (benchmark::kMicrosecond);
BENCHMARK (writeKr5PresetFile)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Removes the flags the library knows from argv, so it has to come before the check below,
    // which treats what is left as an error.
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
