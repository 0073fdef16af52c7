#pragma once

#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrFile.h"
#include "files/presets/PresetFileHelpers.h"
#include "protocol/DeviceModels.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Files of every kind the browser scan reads, written by the program's own writers (for tests and
    benchmarks alike: a writer that fails gives an empty block). */
namespace BrowserScanFiles
{
/** A third-generation preset file of the model whose image carries the name. */
inline juce::MemoryBlock presetFile (juce::uint8 model, const juce::String& name, juce::uint32 salt = 0)
{
    auto image = imageOfWords (patternWords (8192, salt));
    auto* bytes = static_cast<juce::uint8*> (image.getData());
    bytes[2] = 0x55;
    bytes[3] = 0xAA;
    std::fill (bytes + 8, bytes + 8 + 32, (juce::uint8) 0);
    std::memcpy (bytes + 8, name.toRawUTF8(), (size_t) juce::jmin (31, (int) name.getNumBytesAsUTF8()));
    return PresetFileMessages (model, wordsOfImage (image)).file();
}

/** A cab of the KR5 in the 0x7A family (standard resolution) or the 0x5A family (Plenex), named;
    an empty slot's image starts with 0xFFFF. */
inline juce::MemoryBlock cabFile (const juce::String& name, bool plenex, bool emptySlot = false)
{
    CabImage image;
    const std::vector<double> samples (64, 0.25);

    if (! buildCabImage (samples, plenex ? CabImage::plenexTag : CabImage::standardTag, name,
                         plenex ? CabImage::plenexWords : CabImage::standardWords, image))
        return {};

    if (emptySlot)
    {
        image.setByte (0, 0xFF);
        image.setByte (1, 0xFF);
    }

    juce::MemoryBlock out;

    DeviceVersionInfo device;
    device.model = DeviceModel::kr5;
    device.major = 9;
    const auto built = plenex ? buildLongCabMessages (image, DeviceModel::kr5, 2, 1, out)
                              : buildCabMessages (image, 0, 1, device, nullptr, out);
    return built ? out : juce::MemoryBlock();
}

/** An .ir file of the name with so many samples. */
inline juce::MemoryBlock irFile (const juce::String& name, size_t sampleCount = 2048)
{
    juce::MemoryBlock out;
    return writeIrFile (name, std::vector<double> (sampleCount, 0.125), out) ? out : juce::MemoryBlock();
}

/** A WAV file of 256 frames with the given number of channels, a click at its start. */
inline juce::MemoryBlock wavFile (int channels)
{
    juce::MemoryBlock bytes;
    juce::AudioBuffer<float> samples (channels, 256);
    samples.clear();

    for (int channel = 0; channel < channels; ++channel)
        samples.setSample (channel, 0, 0.5f);

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0,
                                                                             (unsigned int) channels, 24, {}, 0));

    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()))
        return {};

    writer.reset();
    return bytes;
}

/** A preset-cab bundle in SysEx form: the bundle message, the preset, then the cabs. */
inline juce::MemoryBlock bundleFile (const juce::String& presetName, const juce::StringArray& cabNames)
{
    juce::MemoryBlock out;
    const auto start = makeFrame (DeviceModel::kr5, 0x46, { 0x01, 0x02 });
    out.append (start.data(), start.size());
    out.append (presetFile (DeviceModel::kr5, presetName).getData(), presetFile (DeviceModel::kr5, presetName).getSize());

    for (auto& name : cabNames)
    {
        const auto cab = cabFile (name, false);
        out.append (cab.getData(), cab.getSize());
    }

    return out;
}

/** Several files joined, as a bank holds them. */
inline juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock out;

    for (auto& part : parts)
        out.append (part.getData(), part.getSize());

    return out;
}
} // namespace BrowserScanFiles
