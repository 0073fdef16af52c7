/*
 * WAV bytes are made up in memory by wavBytes, sometimes patched in the header or given an extra
 * chunk, then read into a CabFileInfo whose fields are checked. They go in through load (a file on
 * disk), readWav (a memory stream) or, for headers no WAV file can carry, readImpulseFrames with a
 * ConstantReader. At 48 kHz the samples must come back as written, so the input itself is the
 * expected result; at other rates a direct call of IrConverter::resampleTo48k gives it. Refused
 * input is told by ok, errorCode and an empty left channel.
 */
#include "WavTestHelpers.h"
#include "support/JuceXmlBreakers.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int frames = IrConverter::wavFrames;

// A sawtooth that restarts every 1000 samples: index 0 gives -0.5, 500 gives 0 and 999 gives
// 0.499. Neighbours always differ, so a result shifted by one frame cannot pass for the right one.
std::vector<float> ramp (int count)
{
    std::vector<float> samples ((size_t) count);

    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = (float) ((i % 1000) / 1000.0 - 0.5);

    return samples;
}

// Brings samples into the form of a loaded channel: cut after count, or filled up with zeros to
// it. Widening a float to a double is exact, so the tests can compare with EXPECT_EQ and need no
// tolerance.
std::vector<double> asDoubles (const std::vector<float>& samples, int count = frames)
{
    std::vector<double> doubles ((size_t) count, 0.0);
    std::copy (samples.begin(), samples.begin() + std::min ((int) samples.size(), count), doubles.begin());
    return doubles;
}

// The index first must not exceed the size; at exactly the size the range is empty and the answer
// is true.
bool allZeroFrom (const std::vector<double>& samples, size_t first)
{
    return std::all_of (samples.begin() + (std::ptrdiff_t) first, samples.end(), [] (double s) { return s == 0.0; });
}

/** An opened audio file of any rate and channel count, every sample 0.25. */
class ConstantReader : public juce::AudioFormatReader
{
public:
    // No stream is needed because readSamples makes up its values. The rate and channel count are
    // stored unchecked, which lets a test pass in NaN, a negative rate or no channels.
    ConstantReader (double rate, unsigned int channels) : juce::AudioFormatReader (nullptr, "Constant")
    {
        sampleRate = rate;
        numChannels = channels;
        lengthInSamples = 100;
        bitsPerSample = 32;
        // JUCE hands over int pointers for either kind of data; this flag says that they hold
        // floats, which is why readSamples casts them before filling.
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64,
                      int numSamples) override
    {
        // A null entry stands for a channel the caller does not want, so it is skipped.
        for (int channel = 0; channel < numDestChannels; ++channel)
            if (destChannels[channel] != nullptr)
                std::fill_n (reinterpret_cast<float*> (destChannels[channel]) + startOffsetInDestBuffer, numSamples, 0.25f);

        return true;
    }
};
} // namespace

//==============================================================================
TEST_F (ConverterTest, AMono44kWavBecomes65536SamplesAt48k)
{
    std::vector<float> ir (1000);

    for (size_t i = 0; i < ir.size(); ++i)
        ir[i] = (float) (std::sin ((double) i * 0.1) * std::exp (-(double) i / 300.0));

    const auto info = load ("Mono 44k.wav", wavBytes ({ ir }, 44100.0, 32));

    EXPECT_TRUE (info.ok);
    EXPECT_EQ (info.errorCode, 0u);
    EXPECT_EQ (info.name, "Mono 44k");
    EXPECT_EQ (info.fileKind, CabFileInfo::wavFile);
    EXPECT_TRUE (info.isIrFile);
    EXPECT_FALSE (info.stereo);
    EXPECT_EQ (info.channelSelect, 1);
    EXPECT_EQ (info.channels, 1);
    EXPECT_EQ (info.fileFrames, 1000);
    EXPECT_EQ (info.sampleCount, frames);
    ASSERT_EQ (info.left.size(), (size_t) frames);
    EXPECT_TRUE (info.right.empty());

    // Output i lies at frame 0.91875 i, and its window reaches 32 frames beyond: the last frame,
    // 999, is within reach of outputs up to 1122.
    EXPECT_NE (info.left[500], 0.0);
    // Output 1122 lies at frame 1030.84, 31.84 past frame 999 and just within reach. Output 1123
    // lies at 1031.76, 32.76 past it, so from there on everything is zero.
    EXPECT_NE (info.left[1122], 0.0);
    EXPECT_TRUE (allZeroFrom (info.left, 1123));
}

TEST_F (ConverterTest, AWavIsNamedUpToTheLastDotOfItsFileName)
{
    // The dot inside "Room.close mic" must survive, and ".wav" has its last dot at index 0, which
    // leaves an empty name.
    const auto bytes = wavBytes ({ samplesWith (10, { { 0, 1.0f } }) });

    EXPECT_EQ (load ("Room.close mic.wav", bytes).name, "Room.close mic");
    EXPECT_EQ (load (".wav", bytes).name, "");
}

TEST_F (ConverterTest, AStereoWavFillsBothChannels)
{
    const auto first = ramp (3000);
    // The two channels differ, so swapping them or filling both from one would show.
    const auto second = samplesWith (3000, { { 20, -0.75f } });
    const auto info = load ("Stereo.wav", wavBytes ({ first, second }, 48000.0, 32));

    EXPECT_TRUE (info.ok);
    EXPECT_TRUE (info.stereo);
    EXPECT_EQ (info.channelSelect, 3);
    EXPECT_EQ (info.channels, 2);
    EXPECT_EQ (info.left, asDoubles (first));
    EXPECT_EQ (info.right, asDoubles (second));
}

TEST_F (ConverterTest, EveryBitDepthReadsAlike)
{
    // All three values are multiples of 1/8, which even 8-bit samples can represent.
    const auto ir = samplesWith (500, { { 100, 0.5f }, { 101, -0.25f }, { 300, 0.125f } });
    const auto reference = readWav (wavBytes ({ ir }, 48000.0, 32));
    ASSERT_EQ (reference.left, asDoubles (ir));

    for (const auto bits : { 8, 16, 24 })
    {
        const auto info = readWav (wavBytes ({ ir }, 48000.0, bits));
        ASSERT_TRUE (info.ok) << bits;
        ASSERT_EQ (info.left.size(), (size_t) frames);

        // One quantisation step for a range of -1 to 1: 8 bits give 2^-7 = 0.0078125, 16 bits give
        // 2^-15.
        const auto step = std::ldexp (1.0, 1 - bits);

        for (size_t i = 0; i < info.left.size(); ++i)
            ASSERT_NEAR (info.left[i], reference.left[i], step) << bits << " bits, sample " << i;
    }
}

TEST_F (ConverterTest, AResampledFileIsAllItsOutputsWhateverItsLength)
{
    // The outputs beyond the reach of the last sample that is not zero are left at 0: exactly what
    // resampling them would give.
    for (const auto rate : { 8000.0, 44100.0, 96000.0, 192000.0 })
    {
        for (const auto length : { 1, 100, 5000, 65400, 65536 })
        {
            auto ir = ramp (length);
            // Puts the last sample that is not zero at the very end of the file, so that each
            // length tests its own cut-off point.
            ir.back() = 0.75f;
            const auto info = readWav (wavBytes ({ ir }, rate, 32));

            const auto input = asDoubles (ir);
            // Above 48 kHz the input runs out before the output is full: 96000 Hz gives 32768
            // outputs and 192000 Hz gives 16384, and the rest of expected stays 0. Below it all
            // 65536 outputs are computed.
            const auto count = rate < 48000.0 ? frames : (int) ((48000.0 / rate) * frames);
            std::vector<double> expected ((size_t) frames, 0.0);
            // The ratio is passed as its difference from 1: 44100 Hz gives 0.08125 for a step of
            // 0.91875 frames per output, 96000 Hz gives -1 for a step of 2. The input is always
            // the full zero-padded 65536 frames, whatever the file's length.
            IrConverter::resampleTo48k (input.data(), frames, expected.data(), 1.0 - rate / 48000.0, count, converter.getResamplerTable());

            EXPECT_EQ (info.left, expected) << rate << " Hz, " << length << " frames";
        }
    }
}

TEST_F (ConverterTest, FramesAfter65536AreCut)
{
    const auto long48k = ramp (70000);
    const auto info = readWav (wavBytes ({ long48k }, 48000.0, 32));

    EXPECT_TRUE (info.ok);
    // The frame count tells the length of the file, not how much of it was kept.
    EXPECT_EQ (info.fileFrames, 70000);
    EXPECT_EQ (info.left, asDoubles (long48k));
}

TEST_F (ConverterTest, AFileAndItsBytesInMemoryReadAlike)
{
    // Quantising to 16 bits and resampling from 22050 Hz happen on both routes, so the results
    // must be equal to the bit.
    const auto bytes = wavBytes ({ ramp (2000), samplesWith (2000, { { 5, 1.0f } }) }, 22050.0, 16);
    const auto fromFile = load ("Both.wav", bytes);
    const auto fromMemory = readWav (bytes);

    EXPECT_TRUE (fromFile.ok);
    EXPECT_EQ (fromFile.left, fromMemory.left);
    EXPECT_EQ (fromFile.right, fromMemory.right);
    EXPECT_EQ (fromFile.fileFrames, fromMemory.fileFrames);
}

//==============================================================================
TEST_F (ConverterTest, ATruncatedWavIsFollowedByZeros)
{
    const auto ir = ramp (1000);
    const auto whole = wavBytes ({ ir }, 48000.0, 16);
    // The audio is the last thing in the file, and a mono 16-bit frame takes 2 bytes, so its start
    // is found by counting back from the end.
    const auto dataStart = whole.getSize() - 2 * 1000;

    const auto info = readWav (juce::MemoryBlock (whole.getData(), dataStart + 2 * 500));
    ASSERT_TRUE (info.ok);
    EXPECT_EQ (info.fileFrames, 1000); // as the header says

    for (size_t i = 0; i < 500; ++i)
        ASSERT_NEAR (info.left[i], ir[i], 1.0 / 32768.0) << i;

    EXPECT_TRUE (allZeroFrom (info.left, 500));

    // Cut inside the header, it is no WAV file.
    for (const auto size : { 0, 4, 12, 30 })
    {
        // Size 0 is an empty block, 4 holds the RIFF id alone and 12 stops just before the first
        // chunk.
        const auto cut = readWav (juce::MemoryBlock (whole.getData(), (size_t) size));
        EXPECT_FALSE (cut.ok) << size;
        EXPECT_EQ (cut.errorCode, (juce::uint32) CabFileInfo::unreadableWav) << size;
    }
}

TEST_F (ConverterTest, RatesThatAreNoRateAreRefused)
{
    const auto bytes = wavBytes ({ samplesWith (100, { { 0, 1.0f } }) });

    // Read as signed 32-bit numbers, 0x80000000 is the lowest negative one and 0xFFFF4480 is
    // -48000, so each of these rates is zero or negative.
    for (const auto rate : { 0u, 0x80000000u, 0xFFFF4480u /* -48000 */ })
    {
        auto wav = bytes;
        setWavRate (wav, rate);
        const auto info = readWav (wav);
        EXPECT_FALSE (info.ok) << rate;
        EXPECT_EQ (info.errorCode, (juce::uint32) CabFileInfo::unreadableWav) << rate;
    }

    // Rates that no WAV file can hold reach the reading through other readers.
    for (const auto rate : { std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, -1.0, 0.0 })
    {
        // One channel is a valid count, so the rate alone can be the reason for the refusal.
        ConstantReader reader (rate, 1);
        CabFileInfo info;
        readImpulseFrames (converter, reader, info);
        EXPECT_FALSE (info.ok) << rate;
        EXPECT_EQ (info.errorCode, (juce::uint32) CabFileInfo::unreadableWav) << rate;
    }
}

TEST_F (ConverterTest, AbsurdRatesGiveFiniteSamples)
{
    const auto bytes = wavBytes ({ ramp (1000) });

    // The highest rate leaves one output sample, the lowest stretches the first two frames.
    for (const auto rate : { 0x7FFFFFFFu, 1u, 47999u, 48001u })
    {
        auto wav = bytes;
        setWavRate (wav, rate);
        const auto info = readWav (wav);
        ASSERT_TRUE (info.ok) << rate;
        ASSERT_EQ (info.left.size(), (size_t) frames);
        EXPECT_TRUE (std::all_of (info.left.begin(), info.left.end(), [] (double s) { return std::isfinite (s); })) << rate;

        // 48000 / 2147483647 * 65536 is about 1.46, which truncates to one output.
        if (rate == 0x7FFFFFFFu)
        {
            EXPECT_TRUE (allZeroFrom (info.left, 1));
        }
    }
}

TEST_F (ConverterTest, OnlyOneOrTwoChannelsAreRead)
{
    for (const auto channels : { 3, 8 })
    {
        const auto info = load ("Many.wav", wavBytes (Channels ((size_t) channels, samplesWith (10))));
        EXPECT_FALSE (info.ok) << channels;
        EXPECT_EQ (info.errorCode, (juce::uint32) CabFileInfo::wrongChannelCount) << channels;
        // A refused file leaves no samples behind, unlike an empty one, which gives 65536 zeros.
        EXPECT_TRUE (info.left.empty());
    }

    // JUCE's reader would give the channels of an extensible format beyond the 128th a type outside
    // the range of its channel type: they are refused before it sees them.
    auto hundreds = wavBytes (Channels (3, samplesWith (10)));
    const auto formatTag = juce::ByteOrder::littleEndianShort (static_cast<const char*> (hundreds.getData()) + fmtChunkData (hundreds));
    // 0xFFFE marks the extensible format. Without it the patched count of 300 would not exercise
    // the case described above.
    ASSERT_EQ (formatTag, 0xFFFE);
    setWavChannels (hundreds, 300);
    EXPECT_EQ (readWav (hundreds).errorCode, (juce::uint32) CabFileInfo::wrongChannelCount);

    // JUCE's WAV reader opens no file without channels: that is no WAV file.
    auto none = wavBytes ({ samplesWith (10) });
    setWavChannels (none, 0);
    EXPECT_EQ (readWav (none).errorCode, (juce::uint32) CabFileInfo::unreadableWav);

    // Here a count of 0 is a wrong channel count, not an unreadable file, because the reader is
    // already open.
    for (const auto channels : { 0u, 3u })
    {
        ConstantReader reader (48000.0, channels);
        CabFileInfo info;
        readImpulseFrames (converter, reader, info);
        EXPECT_FALSE (info.ok);
        EXPECT_EQ (info.errorCode, (juce::uint32) CabFileInfo::wrongChannelCount) << channels;
    }
}

TEST_F (ConverterTest, AnEmptyWavIsSilence)
{
    const auto info = load ("Empty.wav", wavBytes ({ std::vector<float>() }));

    EXPECT_TRUE (info.ok);
    EXPECT_EQ (info.fileFrames, 0);
    // Silence still has the full length, so callers find 65536 samples in any mono file that
    // loaded.
    EXPECT_EQ (info.left, std::vector<double> ((size_t) frames, 0.0));
}

TEST_F (ConverterTest, SamplesThatAreNoNumbersAreRefused)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // Only the 32-bit float format can carry these values, and a single one among 100 samples
        // is enough for refusal.
        const auto info = load ("Not numbers.wav", wavBytes ({ samplesWith (100, { { 50, bad } }) }, 48000.0, 32));
        EXPECT_FALSE (info.ok);
        EXPECT_EQ (info.errorCode, (juce::uint32) CabFileInfo::unreadableWav);
        // After a refusal the name keeps its extension, whereas a loaded file loses it.
        EXPECT_EQ (info.name, "Not numbers.wav");
    }
}

TEST_F (ConverterTest, MetadataChunksAreNeitherReadNorInTheWay)
{
    const auto ir = ramp (3000);
    const auto plain = readWav (wavBytes ({ ir }, 44100.0, 24));
    ASSERT_TRUE (plain.ok);

    // The loops of a sampler chunk, counted in the billions and declared to fill a gigabyte.
    juce::MemoryOutputStream loops;
    loops.writeRepeatedByte (0, 28);
    // Read as unsigned, -1 means 4294967295 loops, while the bytes after it have room for only 100
    // loops of 24 bytes.
    loops.writeInt (-1);
    loops.writeRepeatedByte (0, 4 + 24 * 100);

    // Notes that declare more than the file holds, as the list that holds them does.
    juce::MemoryOutputStream notes;
    notes.write ("adtl", 4);
    notes.write ("note", 4);
    notes.writeInt (0x7FFFFFF0);

    struct Case
    {
        const char* name;
        const char* id;
        juce::MemoryBlock body;
        // The length written into the chunk header; -1 makes withChunk write the body's true
        // length.
        juce::int64 declaredLength;
    };

    const Case cases[] {
        { "XML that JUCE's parser loops on, as axml", "axml", JuceXmlBreakers::endlessLoop(), -1 },
        { "XML that JUCE's parser loops on, as iXML", "iXML", JuceXmlBreakers::endlessLoop(), -1 },
        { "XML that JUCE's parser reads past", "iXML", JuceXmlBreakers::overRead(), -1 },
        { "a gigabyte of sampler loops", "smpl", loops.getMemoryBlock(), 0x40000000 },
        { "a list of notes longer than the file", "LIST", notes.getMemoryBlock(), 0x7FFFFFF0 },
        { "broadcast metadata", "bext", juce::MemoryBlock (602, true), -1 },
        { "a chunk of odd length", "junk", juce::MemoryBlock (5, true), -1 },
    };

    const auto wav = wavBytes ({ ir }, 44100.0, 24);

    for (const auto& c : cases)
    {
        // After the audio, the chunk is passed over.
        const auto after = readWav (withChunk (wav, c.id, c.body, true, c.declaredLength));
        EXPECT_TRUE (after.ok) << c.name;
        EXPECT_EQ (after.fileFrames, 3000) << c.name;
        EXPECT_EQ (after.left, plain.left) << c.name;

        // Before it, a chunk that declares more than the file holds covers the audio.
        const auto before = readWav (withChunk (wav, c.id, c.body, false, c.declaredLength));
        // The file is little more than its 9000 bytes of audio, so this holds just for the two
        // cases with a huge declared length. The others must be stepped over exactly, including
        // the padding byte after the chunk of 5 bytes, or the audio behind them would not be
        // found.
        const auto coversTheAudio = c.declaredLength > (juce::int64) wav.getSize();
        EXPECT_EQ (before.ok, ! coversTheAudio) << c.name;
        EXPECT_EQ (before.left, coversTheAudio ? std::vector<double>() : plain.left) << c.name;
    }

    // A format chunk too long to be one makes no WAV file.
    EXPECT_EQ (readWav (withChunk (wav, "fmt ", juce::MemoryBlock (70000, true), false)).errorCode,
               (juce::uint32) CabFileInfo::unreadableWav);
}
