#include "files/cabs/WavImpulse.h"

#include "files/cabs/IrConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
void fail (CabFileInfo& info, juce::uint32 errorCode)
{
    info.ok = false;
    info.errorCode = errorCode;
}

/** The resampler's windows reach 33 input samples beyond an output's position. Those held at the
    input's end read its last 64 samples, so a channel whose samples come near them is resampled
    whole. */
constexpr int windowReach = IrConverter::resamplerTaps / 2 + 1;
constexpr int heldWindows = 2 * IrConverter::resamplerTaps;

/** Of count outputs at the step, those whose windows can reach an input sample before used: every
    later window lies on the zeros after them. */
int outputsReaching (int used, double step, int count)
{
    if (used >= IrConverter::wavFrames - heldWindows)
        return count;

    return (int) std::min ((double) count, std::ceil ((used + windowReach) / step) + 2.0);
}

/** Resamples one channel read at the rate to 48000 Hz: output holds all 65536 samples when the
    rate is lower, fewer when it is higher, zeros after them. Only the outputs that the input's
    samples up to its last one that is not zero can reach are computed; the others are 0 either
    way. */
void resample (const IrConverter& converter, const std::vector<double>& channel, double rate, std::vector<double>& output)
{
    constexpr auto frames = IrConverter::wavFrames;
    const auto step = rate / IrConverter::cabSampleRate;
    const auto count = rate < IrConverter::cabSampleRate ? frames : (int) ((IrConverter::cabSampleRate / rate) * frames);
    const auto last = std::find_if (channel.rbegin(), channel.rend(), [] (double sample) { return sample != 0.0; });
    const auto used = (int) (channel.rend() - last);

    output.assign ((size_t) frames, 0.0);
    IrConverter::resampleTo48k (channel.data(), (int) channel.size(), output.data(), 1.0 - step,
                                outputsReaching (used, step, count), converter.getResamplerTable());
}
//==============================================================================
/** The chunks of a WAV file that carry its audio: the RF64 sizes, the format and the samples. */
bool isAudioChunk (const char* id)
{
    return std::memcmp (id, "ds64", 4) == 0 || std::memcmp (id, "fmt ", 4) == 0;
}

/** The longest format (or RF64 size) chunk taken: they hold a few dozen bytes. */
constexpr juce::uint32 longestFormatChunk = 65536;

/** The sample bytes taken: 65536 frames of the widest that JUCE's reader opens (two channels of
    32 bits). */
constexpr juce::uint32 mostSampleBytes = (juce::uint32) IrConverter::wavFrames * 8;

/** Bytes 2-3 of a format chunk: the channel count. */
constexpr int channelCountOffset = 2;

/**
    A copy of a WAV file that holds only what JUCE's WAV reader needs for the audio: the RIFF (or
    RF64) header, the ds64 and "fmt " chunks in their order, and the first "data" chunk last, with
    its declared length but at most the bytes of 65536 frames. Nothing if the file holds a format
    chunk too long to be one. mostChannels is set to the largest channel count that a format
    chunk declares.

    JUCE's reader also reads every metadata chunk it knows, and some of them badly: it allocates
    what their declared lengths say, turns the loops and cues they declare into millions of
    entries, loops endlessly over notes that declare more than the file holds, and hands XML
    chunks to JUCE's own XML parser, which loops endlessly or reads past its buffer on some
    inputs. None of that is needed for an IR, so none of it reaches the reader.

    The walk stops at the end of the RIFF chunk as the RIFF header gives it (RF64 files go to the
    end of the stream) and costs time in proportion to the chunks read.
*/
std::unique_ptr<juce::InputStream> audioChunksOf (juce::InputStream& wav, int& mostChannels)
{
    mostChannels = 0;
    char header[12] = {};
    const auto headerRead = wav.read (header, sizeof (header)) == (int) sizeof (header);
    const auto isRf64 = std::memcmp (header, "RF64", 4) == 0;

    juce::MemoryOutputStream audio;
    audio.write (header, sizeof (header));

    // What is not a WAV file is left for the reader to refuse.
    if (! headerRead || ! (isRf64 || std::memcmp (header, "RIFF", 4) == 0) || std::memcmp (header + 8, "WAVE", 4) != 0)
        return std::make_unique<juce::MemoryInputStream> (audio.getMemoryBlock(), true);

    const auto riffEnd = isRf64 ? std::numeric_limits<juce::int64>::max()
                                : 8 + (juce::int64) juce::ByteOrder::littleEndianInt (header + 4);
    juce::MemoryOutputStream samples;

    while (wav.getPosition() < riffEnd && ! wav.isExhausted())
    {
        char chunk[8];

        if (wav.read (chunk, sizeof (chunk)) != (int) sizeof (chunk))
            break;

        const auto length = juce::ByteOrder::littleEndianInt (chunk + 4);
        const auto end = wav.getPosition() + length + (length & 1);

        if (isAudioChunk (chunk))
        {
            if (length > longestFormatChunk)
                return nullptr;

            juce::MemoryBlock body;
            wav.readIntoMemoryBlock (body, end - wav.getPosition());

            if (std::memcmp (chunk, "fmt ", 4) == 0 && body.getSize() >= channelCountOffset + 2)
            {
                const auto* bytes = static_cast<const char*> (body.getData());
                mostChannels = std::max (mostChannels, (int) juce::ByteOrder::littleEndianShort (bytes + channelCountOffset));
            }

            audio.write (chunk, sizeof (chunk));
            audio << body;
        }
        else if (std::memcmp (chunk, "data", 4) == 0 && samples.getDataSize() == 0)
        {
            samples.write (chunk, sizeof (chunk));
            samples.writeFromInputStream (wav, std::min ((juce::int64) length, (juce::int64) mostSampleBytes));
        }

        wav.setPosition (end);
    }

    audio << samples.getMemoryBlock();
    return std::make_unique<juce::MemoryInputStream> (audio.getMemoryBlock(), true);
}
} // namespace

void readWavImpulse (IrConverter& converter, const juce::String& path, CabFileInfo& info)
{
    const juce::File file (path);
    std::unique_ptr<juce::InputStream> stream (file.createInputStream());

    if (stream == nullptr)
    {
        fail (info, CabFileInfo::unreadableWav);
        return;
    }

    readWavImpulseStream (converter, std::move (stream), info);

    // Up to the last "." of the file name, which may be its first character (JUCE's name without
    // extension keeps a name that starts with its only ".").
    if (info.ok)
        info.name = file.getFileName().upToLastOccurrenceOf (".", false, false);
}

void readWavImpulseStream (IrConverter& converter, std::unique_ptr<juce::InputStream> stream, CabFileInfo& info)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader;
    int mostChannels = 0;
    auto audio = stream != nullptr ? audioChunksOf (*stream, mostChannels) : nullptr;

    // JUCE's reader would give the channels of an extensible format beyond the 128th a type
    // outside the range of its channel type; an IR has one or two channels anyway.
    if (mostChannels > 2)
    {
        fail (info, CabFileInfo::wrongChannelCount);
        return;
    }

    if (audio != nullptr)
        reader.reset (format.createReaderFor (audio.release(), true));

    if (reader == nullptr)
    {
        fail (info, CabFileInfo::unreadableWav);
        return;
    }

    readImpulseFrames (converter, *reader, info);
}

void readImpulseFrames (IrConverter& converter, juce::AudioFormatReader& reader, CabFileInfo& info)
{
    constexpr auto frames = IrConverter::wavFrames;
    info.ok = true;
    info.fileKind = CabFileInfo::wavFile;

    // A rate of 0, below it or not a number would step through the input backwards, or not at all.
    const auto rate = reader.sampleRate;

    if (! (rate > 0.0 && std::isfinite (rate)))
    {
        fail (info, CabFileInfo::unreadableWav);
        return;
    }

    if (reader.numChannels != 1 && reader.numChannels != 2)
    {
        fail (info, CabFileInfo::wrongChannelCount);
        return;
    }

    const auto channels = (int) reader.numChannels;
    info.stereo = channels == 2;
    info.channelSelect = info.stereo ? CabFileInfo::bothChannels : CabFileInfo::firstChannel;
    info.channels = channels;
    info.fileFrames = (int) juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), reader.lengthInSamples);
    info.sampleCount = frames;

    juce::AudioBuffer<float> buffer (channels, frames);
    buffer.clear();

    if (! reader.read (buffer.getArrayOfWritePointers(), channels, 0, frames))
    {
        fail (info, CabFileInfo::unreadableWav);
        return;
    }

    std::vector<double> read ((size_t) frames), samples[2];

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* floats = buffer.getReadPointer (channel);

        if (! std::all_of (floats, floats + frames, [] (float sample) { return std::isfinite (sample); }))
        {
            fail (info, CabFileInfo::unreadableWav);
            return;
        }

        if (rate == IrConverter::cabSampleRate)
        {
            samples[channel].assign (floats, floats + frames);
        }
        else
        {
            std::copy (floats, floats + frames, read.begin());
            resample (converter, read, rate, samples[channel]);
        }
    }

    info.left = std::move (samples[0]);
    info.right = std::move (samples[1]);
    info.isIrFile = true;
}
