#include "files/cabs/IrConverter.h"

#include "files/cabs/CabImage.h"
#include "files/cabs/IrFile.h"
#include "files/cabs/IrScrambler.h"

bool IrConverter::readIrFile (const juce::MemoryBlock& file, std::vector<double>& samples, int& sampleCount,
                              bool& skipProcessing, juce::String& name)
{
    const auto size = file.getSize();

    if (size < (size_t) IrFile::textOffset)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (file.getData());
    readIrFileName (file, name);
    sampleCount = (int) juce::ByteOrder::littleEndianInt (bytes + IrFile::countOffset);
    skipProcessing = size > (size_t) IrFile::flagsOffset && (bytes[IrFile::flagsOffset] & IrFile::skipProcessingFlag) != 0;
    samples.clear();

    // In 64 bits, so that no count can wrap the size round to one the file holds.
    if (sampleCount < 0 || (juce::int64) IrFile::samplesOffset + 4 * (juce::int64) sampleCount > (juce::int64) size)
        return false;

    if (sampleCount == 0)
        return true;

    std::vector<juce::uint32> words ((size_t) sampleCount);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = juce::ByteOrder::littleEndianInt (bytes + IrFile::samplesOffset + 4 * i);

    IrScrambler::unscrambleWords (words.data(), words.size());
    return floatsToDoubles (words.data(), sampleCount, samples);
}
