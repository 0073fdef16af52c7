/*
 * Holds the two results of a capture, the raw IR and the cab SysEx, and derives the exported files
 * and plot curves from them. The take methods empty their own part before they check the input, so
 * a refused input also discards what was held before. The two parts are independent and can arrive
 * in either order; the curves need only the IR, while exportFiles writes both as they stand.
 */
#include "files/cabs/IrCaptureResult.h"

#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrFile.h"
#include "files/dsp/Complex.h"
#include "files/dsp/FFT.h"
#include "platform/SafeFileWriter.h"
#include "protocol/IrScrambler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/** The transform of the frequency plot: 2^14 points, the IR's start zero-padded or cut. */
constexpr int fftOrder = 14;
} // namespace

void IrCaptureResult::clear()
{
    ir.clear();
    cab.reset();
}

bool IrCaptureResult::takeRawIr (const juce::MemoryBlock& scrambledWords)
{
    ir.clear();
    const auto count = scrambledWords.getSize() / sizeof (juce::uint32);

    // The remainder is tested as well, because the division would round 32769 bytes down to a
    // valid 8192 words.
    if (scrambledWords.getSize() % sizeof (juce::uint32) != 0 || (count != (size_t) standardSamples && count != (size_t) fullResolutionSamples))
        return false;

    std::vector<juce::uint32> words (count);
    const auto* bytes = static_cast<const juce::uint8*> (scrambledWords.getData());

    // Assembling each word from its bytes gives the same value on hosts of either byte order and
    // needs no alignment of the block.
    for (size_t i = 0; i < count; ++i)
        words[i] = juce::ByteOrder::littleEndianInt (bytes + 4 * i);

    IrScrambler::unscrambleWords (words.data(), words.size());
    ir.resize (count);

    for (size_t i = 0; i < count; ++i)
    {
        float sample = 0.0f;
        std::memcpy (&sample, &words[i], sizeof (sample));
        // One NaN or infinity would spread through the transform to the whole frequency curve, so
        // such samples become 0.
        ir[i] = std::isfinite (sample) ? (double) sample : 0.0;
    }

    return true;
}

bool IrCaptureResult::takeCab (const juce::MemoryBlock& cabSysEx)
{
    cab.reset();
    CabImage image;

    if (! parseCabSysEx (cabSysEx, image))
        return false;

    // The parsed image served only as a check; the message bytes are kept, and exportFiles writes
    // them unchanged.
    cab = cabSysEx;
    return true;
}

juce::String IrCaptureResult::exportFiles (const juce::File& syxTarget, const juce::String& name) const
{
    if (const auto error = SafeFileWriter::replaceContents (syxTarget, cab.getData(), cab.getSize()); error.isNotEmpty())
        return syxErrorText + error;

    if (const auto error = writeIrFile (syxTarget.withFileExtension (".ir"), name, ir); error.isNotEmpty())
        return irErrorText + error;

    return {};
}

std::vector<float> IrCaptureResult::getTimeCurve (int stride) const
{
    if (ir.empty() || stride < 1)
        return {};

    std::vector<float> curve ((size_t) plotPoints, 0.0f);
    double largest = 0.0;

    for (int point = 0; point < plotPoints; ++point)
    {
        double peak = 0.0;

        // With a stride of 32, point 1 covers samples 32 to 63. The peak keeps its sign, and
        // points past the IR's end stay 0.
        for (int i = point * stride; i < (point + 1) * stride && (size_t) i < ir.size(); ++i)
            if (std::abs (ir[(size_t) i]) > std::abs (peak))
                peak = ir[(size_t) i];

        curve[(size_t) point] = (float) peak;
        largest = juce::jmax (largest, std::abs (peak));
    }

    // A silent IR skips the scaling, which would divide by 0, and stays a flat line.
    if (largest > 0.0)
        for (auto& value : curve)
            value = (float) (value / largest);

    return curve;
}

std::vector<float> IrCaptureResult::getFrequencyCurve() const
{
    auto fft = Qel::dsp::createFFTInstance (fftOrder);

    if (ir.empty() || fft == nullptr || fft->getInstance() == nullptr)
        return {};

    const auto size = (size_t) fft->getSize();
    std::vector<Qel::dsp::Complex> input (size), output (size);

    for (size_t i = 0; i < size && i < ir.size(); ++i)
        input[i] = { ir[i], 0.0 };

    fft->getInstance()->performComplex (input.data(), output.data(), false);

    std::vector<double> levels ((size_t) plotPoints, 0.0);
    const auto ratio = highestFrequency / lowestFrequency;

    for (int point = 0; point < plotPoints; ++point)
    {
        const auto frequency = lowestFrequency * std::pow (ratio, (double) point / (plotPoints - 1));
        // With 16384 points, 20 Hz lies at 6.83 and takes bin 7, and 20000 Hz takes bin 6827. At
        // the low end neighbouring points can share a bin.
        const auto bin = juce::jlimit ((size_t) 0, size / 2, (size_t) std::lround (frequency * (double) size / sampleRate));
        const auto& value = output[bin];
        levels[(size_t) point] = std::sqrt (value.re * value.re + value.im * value.im);
    }

    const auto loudest = *std::max_element (levels.begin(), levels.end());
    std::vector<float> curve ((size_t) plotPoints, 0.0f);

    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto db = levels[i] > 0.0 && loudest > 0.0 ? 20.0 * std::log10 (levels[i] / loudest) : floorDb;
        // The loudest point, at 0 dB, lands at 60/66 or about 0.91, and -30 dB at 30/66 or about
        // 0.45. Levels under the floor are held at 0.
        curve[i] = (float) juce::jlimit (0.0, 1.0, (db - floorDb) / (ceilingDb - floorDb));
    }

    return curve;
}
