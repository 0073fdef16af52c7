#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The .ir file, little-endian, 4n + 692 bytes for n samples:

    | Offset     | Bytes | Field                                                               |
    |------------|-------|---------------------------------------------------------------------|
    | 0          | 64    | the name, one byte per character, blank-padded                      |
    | 64         | 4     | the sample count n (signed)                                         |
    | 68         | 44    | a fixed text                                                        |
    | 112        | 4     | flags; bit 0: convert the samples as they are (no trim, no minimum phase) |
    | 116        | 60    | zero                                                                |
    | 176        | 4n    | the samples as IEEE-754 singles, scrambled as one run (IrScrambler) |
    | 176 + 4n   | 516   | zero                                                                |

    IrConverter::readIrFile reads one.
*/
namespace IrFile
{
    constexpr int nameBytes = 64;
    constexpr int countOffset = 64;
    constexpr int textOffset = 68;
    constexpr int textBytes = 44;
    constexpr int flagsOffset = 112;
    constexpr int samplesOffset = 176;
    constexpr int trailingBytes = 516;

    /** Bit 0 of the flags: the samples are converted without processing. */
    constexpr juce::uint8 skipProcessingFlag = 0x01;

    /** The file's length for a sample count. */
    constexpr juce::int64 fileSizeFor (juce::int64 sampleCount) noexcept
    {
        return samplesOffset + 4 * sampleCount + trailingBytes;
    }

    /** The most samples a file holds: its length must stay below 2^31 bytes. */
    constexpr int maximumSamples = (int) ((0x7FFFFFFF - samplesOffset - trailingBytes) / 4);
} // namespace IrFile

/** The name field of an .ir file held in memory: its bytes up to the first zero, trailing white
    space removed. False for fewer bytes than the name field. */
bool readIrFileName (const juce::MemoryBlock& file, juce::String& name);

/** Writes an .ir file of the samples into file: the name's first 64 characters blank-padded, the
    count, the fixed text, flags 0 and the samples as singles, scrambled. False, with file
    untouched, for more than IrFile::maximumSamples samples. */
bool writeIrFile (const juce::String& name, const std::vector<double>& samples, juce::MemoryBlock& file);

/** Writes an .ir file of the samples to target through SafeFileWriter. Returns an error text, empty
    on success. */
juce::String writeIrFile (const juce::File& target, const juce::String& name, const std::vector<double>& samples);
