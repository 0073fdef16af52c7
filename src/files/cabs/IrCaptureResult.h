#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    What the IR capture fetched from the device: the raw IR (8192 samples, or 65536 for a
    full-resolution capture) and the SysEx of the cab the device built from it.

    Each part is taken only whole: a raw IR of any other length, or a cab whose messages do not
    parse, is dropped and leaves that part empty. From the two it writes the exported files (the
    cab ".syx" and the ".ir" beside it, both through the safe file writer) and the curves of the
    time and frequency plots.
*/
class IrCaptureResult
{
public:
    /** The raw IR lengths of a standard and a full-resolution capture. */
    static constexpr int standardSamples = 8192, fullResolutionSamples = 65536;

    /** The points of each plot curve. */
    static constexpr int plotPoints = 256;

    /** The lowest and highest frequencies of the frequency plot, and the sample rate. */
    static constexpr double lowestFrequency = 20.0, highestFrequency = 20000.0, sampleRate = 48000.0;

    /** The level range of the frequency plot, from its bottom to its top, in dB from the IR's
        loudest frequency. */
    static constexpr double floorDb = -60.0, ceilingDb = 6.0;

    /** The texts the export errors start with. */
    static constexpr const char* syxErrorText = "Unable to write exported sysex file: ";
    static constexpr const char* irErrorText = "Unable to write encrypted ir file: ";

    /** Forgets both parts. */
    void clear();

    /** Takes the raw IR words as they arrived (little-endian, scrambled): unscrambled and kept
        as samples when there are exactly standardSamples or fullResolutionSamples of them. False,
        with the IR left empty, otherwise. */
    bool takeRawIr (const juce::MemoryBlock& scrambledWords);

    /** Takes the cab's SysEx, kept when it parses as a cab. False, with the cab left empty,
        otherwise. */
    bool takeCab (const juce::MemoryBlock& cabSysEx);

    bool hasIr() const noexcept { return ! ir.empty(); }
    bool hasCab() const noexcept { return cab.getSize() > 0; }
    const std::vector<double>& getIr() const noexcept { return ir; }
    const juce::MemoryBlock& getCab() const noexcept { return cab; }

    /** Writes the cab SysEx to the target, then the IR as an .ir file of the name beside it (same
        base name, ".ir"). Returns the message of the first failure (its text above followed by
        the writer's error), empty on success. The .syx stays when only the .ir fails. */
    juce::String exportFiles (const juce::File& syxTarget, const juce::String& name) const;

    /** The time plot: the IR's first plotPoints x stride samples, each point the sample of
        largest size in its stretch of stride, scaled so that the largest reads 1 (-1 to 1).
        Empty without an IR. */
    std::vector<float> getTimeCurve (int stride) const;

    /** The frequency plot: the IR's level at plotPoints frequencies spaced evenly on a
        logarithmic scale from lowestFrequency to highestFrequency, placed 0 to 1 between floorDb
        and ceilingDb above and below the loudest of them. Empty without an IR. */
    std::vector<float> getFrequencyCurve() const;

private:
    std::vector<double> ir;
    juce::MemoryBlock cab;
};
