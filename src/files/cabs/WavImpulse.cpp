#include "files/cabs/WavImpulse.h"

#include "files/cabs/IrConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void fail (CabFileInfo& info, juce::uint32 errorCode)
{
    info.ok = false;
    info.errorCode = errorCode;
}

/** Resamples one channel read at the rate to 48000 Hz: output holds all 65536 samples when the
    rate is lower, fewer when it is higher, zeros after them. */
void resample (const IrConverter& converter, const std::vector<double>& channel, double rate, std::vector<double>& output)
{
    constexpr auto frames = IrConverter::wavFrames;
    const auto count = rate < IrConverter::cabSampleRate ? frames : (int) ((IrConverter::cabSampleRate / rate) * frames);

    output.assign ((size_t) frames, 0.0);
    IrConverter::resampleTo48k (channel.data(), (int) channel.size(), output.data(), 1.0 - rate / IrConverter::cabSampleRate,
                                count, converter.getResamplerTable());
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

    if (info.ok)
        info.name = file.getFileNameWithoutExtension();
}

void readWavImpulseStream (IrConverter& converter, std::unique_ptr<juce::InputStream> stream, CabFileInfo& info)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader;

    if (stream != nullptr)
        reader.reset (format.createReaderFor (stream.release(), true));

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
