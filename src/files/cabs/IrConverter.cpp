/*
 * Loads cab and IR files into CabFileInfo records and turns such a record into the words of a cab
 * image. setFileList sets the paths, and each CabFileLoader call takes the next one, picks a
 * reader by file kind and leaves samples or an error in the record. buildCabSysEx then shapes a
 * copy of the samples for the chosen resolution and appends the finished image to its output. The
 * converter's image member is scratch space that both loading and building overwrite, so calls on
 * one converter must not overlap. The resampler's table is filled once, by the constructor.
 */
#include "files/cabs/IrConverter.h"

#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrFile.h"
#include "files/cabs/IrProcessor.h"
#include "protocol/IrScrambler.h"
#include "files/cabs/IrWorkBuffers.h"
#include "files/cabs/WavImpulse.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;

/** The resampler's Blackman window takes the single-precision values of 0.42 and 0.08, and its
    cut-off lies at 0.8 of the input's Nyquist frequency. */
constexpr double blackmanA0 = 0.41999998688697815, blackmanA2 = 0.07999999821186066;
constexpr double resamplerCutOff = 0.8;

/** Keeps the sinc's argument off exactly 0 for every tap but the centre of row 0. */
constexpr double sincOffset = 1.0e-18;

/** The centre tap of row 0, which falls on a whole input position. */
constexpr int centreTap = 32;

/** The samples that a cab at each resolution takes its samples from, and that are normalised:
    8192 for standard and Finedex cabs, 65536 for Plenex cabs. Standard and Finedex IRs are
    shaped in a buffer of 16384. */
constexpr int shortIrLength = 8192;
constexpr int plenexIrLength = 65536;

/** The sample words of a standard or Finedex image. */
constexpr int sampleWords = CabImage::standardWords - CabImage::headerWords;

juce::File fileAt (const juce::String& path)
{
    // juce::File expects an absolute path, so a relative one is resolved against the working
    // directory first.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool allFinite (const std::vector<double>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (double sample) { return std::isfinite (sample); });
}

/** The first function byte of SysEx that starts with our header, or 0. */
juce::uint8 firstFunctionOf (const juce::MemoryBlock& sysEx)
{
    if (! startsWithSysExHeader (sysEx.getData(), sysEx.getSize()))
        return 0;

    return static_cast<const juce::uint8*> (sysEx.getData())[SysExFrame::functionPosition];
}

/** The 0x5A and 0x7A families parse with their headers, the 0x67 family as a legacy cab; any other
    start does not parse. */
bool parseAnyCab (const juce::MemoryBlock& sysEx, CabImage& image)
{
    // The first function alone picks the parser. The two parsers are not interchangeable, since
    // each refuses the functions of the other's family.
    switch (firstFunctionOf (sysEx))
    {
        case SysExFunction::highResCabHeader:
        case SysExFunction::cabHeader:
            return parseCabSysEx (sysEx, image);

        case SysExFunction::secondCabHeader:
            return parseLegacyCabSysEx (sysEx, image);

        default:
            return false;
    }
}

void appendWords (const CabImage& image, CabImage& out)
{
    out.words.insert (out.words.end(), image.words.begin(), image.words.end());
}
} // namespace

//==============================================================================
IrConverter::IrConverter() : processor (std::make_unique<IrProcessor>()), workBuffers (std::make_unique<IrWorkBuffers>())
{
    initResampler();
}

IrConverter::~IrConverter() = default;

void IrConverter::setFileList (const juce::StringArray& paths)
{
    // The index and the loaded records belong to the old list, so all three change together.
    filePaths = paths;
    nextFileIndex = 0;
    clearCabList();
}

void IrConverter::loadAll()
{
    for (;;)
    {
        auto info = std::make_unique<CabFileInfo>();

        // The loader returns false only when the paths are used up. A file that fails still gives
        // a record, so the list keeps one entry per path, in order.
        if (! CabFileLoader (*this, *info))
            return;

        cabList.push_back (std::move (info));
    }
}

void IrConverter::clearCabList()
{
    cabList.clear();
}

//==============================================================================
void IrConverter::readCabSysEx (const juce::MemoryBlock& sysEx, CabFileInfo& info)
{
    const auto function = firstFunctionOf (sysEx);
    const auto legacy = function == SysExFunction::secondCabHeader;

    if (function != SysExFunction::highResCabHeader && function != SysExFunction::cabHeader && ! legacy)
    {
        info.ok = false;
        info.errorCode = CabFileInfo::notACab;
        return;
    }

    info.legacyFormat = legacy;
    info.sampleCount = function == SysExFunction::highResCabHeader ? plenexIrLength : sampleWords;

    // A failed parse leaves ok and errorCode as they were on entry, while the format and count set
    // above remain.
    if (! (legacy ? parseLegacyCabSysEx (sysEx, image) : parseCabSysEx (sysEx, image)))
        return;

    // A legacy cab has no header, so no tag: its word 7 is a sample.
    if (! legacy && image.getResolutionTag() == CabImage::finedexTag)
    {
        // The samples of a Finedex image are scrambled, so none are extracted. The SysEx is kept
        // in raw instead, from which buildCabSysEx can pass the cab on unchanged.
        info.ok = false;
        info.errorCode = CabFileInfo::finedexCab;
        info.raw = sysEx;
        return;
    }

    if (legacy)
    {
        // The parser pads a legacy image to at least legacyWords, so this read stays inside it
        // even for a short sequence.
        floatsToDoubles (image.words.data(), CabImage::legacyWords, info.left);
        info.name = {};
    }
    else
    {
        cabImageToSamples (image, info.left);
        unpackCabName (image, info.name);
    }

    info.channels = 1;
    info.ok = true;
    info.errorCode = CabFileInfo::noError;
}

bool IrConverter::readIrFile (const juce::MemoryBlock& file, std::vector<double>& samples, int& sampleCount,
                              bool& skipProcessing, juce::String& name)
{
    const auto size = file.getSize();

    if (size < (size_t) IrFile::textOffset)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (file.getData());
    readIrFileName (file, name);
    sampleCount = (int) juce::ByteOrder::littleEndianInt (bytes + IrFile::countOffset);
    // A file that ends before the flags byte counts as one without the flag, so its samples are
    // processed.
    skipProcessing = size > (size_t) IrFile::flagsOffset && (bytes[IrFile::flagsOffset] & IrFile::skipProcessingFlag) != 0;
    samples.clear();

    // In 64 bits, so that no count can wrap the size round to one the file holds.
    if (sampleCount < 0 || (juce::int64) IrFile::samplesOffset + 4 * (juce::int64) sampleCount > (juce::int64) size)
        return false;

    // A file without samples is readable but gives an empty vector, which buildCabSysEx later
    // refuses. Returning here avoids handing floatsToDoubles the possibly null pointer of an empty
    // vector.
    if (sampleCount == 0)
        return true;

    std::vector<juce::uint32> words ((size_t) sampleCount);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = juce::ByteOrder::littleEndianInt (bytes + IrFile::samplesOffset + 4 * i);

    // All words are unscrambled as one run before they are read as singles; until then their bit
    // patterns are no sample values.
    IrScrambler::unscrambleWords (words.data(), words.size());
    return floatsToDoubles (words.data(), sampleCount, samples);
}

//==============================================================================
void IrConverter::initResampler()
{
    // Each row holds the same windowed sinc, shifted by a further 1 / resamplerRows of an input
    // sample, so a fractional position needs only a table lookup.
    resamplerTable.assign ((size_t) (resamplerRows * resamplerTaps), 0.0);

    for (int row = 0; row < resamplerRows; ++row)
    {
        auto* taps = resamplerTable.data() + row * resamplerTaps;
        auto sum = 0.0;

        for (int k = 0; k < resamplerTaps; ++k)
        {
            const auto t = k + row / (double) resamplerRows;
            const auto window = blackmanA0 - 0.5 * std::cos (2.0 * pi * t / resamplerTaps)
                              + blackmanA2 * std::cos (4.0 * pi * t / resamplerTaps);
            const auto l = resamplerCutOff * (centreTap - t) + sincOffset;
            // At the centre tap of row 0 the argument is the tiny offset itself, and the quotient
            // comes out as 1, so the tap equals the window there.
            taps[k] = l == 0.0 ? window : window * std::sin (pi * l) / (pi * l);
            sum += taps[k];
        }

        // Scaling each row to a sum of 1 keeps a constant input at its level whichever row is
        // used; otherwise the gain would vary with the fractional position.
        for (int k = 0; k < resamplerTaps; ++k)
            taps[k] /= sum;
    }
}

void IrConverter::resampleTo48k (const double* input, int inputCount, double* output, double g, int outputCount,
                                 const std::vector<double>& table)
{
    // The step is the distance between two outputs in input samples, so 96000 Hz needs a step of 2
    // and a g of -1, and 44100 Hz a step of 0.91875 and a g of 0.08125.
    const auto step = 1.0 - g;

    // The condition is written as a negation so that a NaN step, for which every comparison is
    // false, also ends here with silence.
    if (! (step > 0.0 && std::isfinite (step)) || table.size() < (size_t) (resamplerRows * resamplerTaps))
    {
        std::fill (output, output + std::max (0, outputCount), 0.0);
        return;
    }

    // The last window that lies wholly inside the input.
    const auto lastBase = inputCount - (centreTap + 1);
    auto position = 0.0;

    for (int i = 0; i < outputCount; ++i, position += step)
    {
        // A position that has run past every number lies past the input's end, like any other.
        const auto whole = std::floor (position);
        // The fraction is cut down to a whole row, so a position is resolved to 1 / resamplerRows
        // of a sample.
        const auto fraction = std::isfinite (position) ? (int) ((position - whole) * resamplerRows) : 0;

        // Row 0 puts the centre on tap 32, so its window starts a sample earlier than the others.
        const auto wholeIndex = (int) std::min (whole, (double) inputCount);
        // Rows shift the sinc's centre towards lower taps, so the fraction is mirrored. Position
        // 10.25 takes the row three quarters down, whose centre lies at tap 31.25; with base 10
        // that is input 10 - 31 + 31.25 = 10.25.
        const auto row = fraction != 0 ? resamplerRows - fraction : 0;
        // At position 10 exactly, base is 9 and tap 32 meets input 9 - 31 + 32 = 10. Near the
        // input's end base stops at lastBase, so the window no longer moves on.
        const auto base = std::min (fraction != 0 ? wholeIndex : wholeIndex - 1, lastBase);
        // Taps that would fall before the input are skipped, as if it were preceded by zeros: base
        // 9 starts at tap 22, which reads input[0].
        const auto firstTap = std::max (centreTap - 1 - base, 0);

        // Happens when the input is so short that the whole window lies before its first sample;
        // an empty input has a base of -33.
        if (firstTap >= resamplerTaps)
        {
            output[i] = 0.0;
            continue;
        }

        const auto* taps = table.data() + row * resamplerTaps;
        const auto offset = base - (centreTap - 1);
        auto sum = 0.0;

        for (int k = firstTap; k < resamplerTaps; ++k)
            sum += input[offset + k] * taps[k];

        output[i] = sum;
    }
}

//==============================================================================
bool CabFileLoader (IrConverter& converter, CabFileInfo& info)
{
    if (converter.nextFileIndex >= converter.filePaths.size())
        return false;

    info.clear();
    const auto path = converter.filePaths[converter.nextFileIndex];
    // An empty path stays an empty File; passed through fileAt it would become the working
    // directory.
    const auto file = path.isEmpty() ? juce::File() : fileAt (path);
    info.path = file.getFullPathName();
    info.fileKind = classifyCabFile (info.path);

    if (path.isEmpty() || file.isDirectory())
    {
        info.errorCode = CabFileInfo::notAFile;
    }
    else if (info.fileKind == CabFileInfo::cabSysExFile)
    {
        juce::MemoryBlock bytes;
        // An unreadable file still goes through the reader, which refuses the empty block;
        // fileRead tells this case from a file with unsuitable contents.
        info.fileRead = file.loadFileAsData (bytes);
        converter.readCabSysEx (bytes, info);
    }
    else if (info.fileKind == CabFileInfo::irFile)
    {
        juce::MemoryBlock bytes;
        info.fileRead = file.loadFileAsData (bytes);

        // Samples that are not numbers would turn every sample of the cab into one.
        info.ok = IrConverter::readIrFile (bytes, info.left, info.sampleCount, info.skipProcessing, info.name)
               && allFinite (info.left);

        if (info.ok)
        {
            info.channels = 1;
            info.isIrFile = true;
        }
    }
    else if (info.fileKind == CabFileInfo::wavFile)
    {
        readWavImpulse (converter, info.path, info);
    }
    else
    {
        info.errorCode = CabFileInfo::unknownExtension;
    }

    // A reader may have left a partial or empty name, so a failed record is shown under its file
    // name.
    if (! info.ok)
        info.name = file.getFileName();

    // The index advances after a failure too; otherwise loadAll would try the same file for ever.
    ++converter.nextFileIndex;
    return true;
}

//==============================================================================
bool buildCabSysEx (IrConverter& converter, const CabFileInfo& info, IrProcessingMode mode, CabResolution resolution,
                    CabImage& out)
{
    auto& image = converter.image;

    if (! info.ok)
    {
        // Of the failed records only a Finedex cab goes on. It is parsed again from its SysEx and
        // appended still scrambled, with its own name and tag; mode and resolution have no effect
        // on it.
        if (info.errorCode != CabFileInfo::finedexCab || ! parseAnyCab (info.raw, image))
            return false;

        appendWords (image, out);
        return true;
    }

    // A copy, so the record keeps its samples and can be built again with another mode or
    // resolution.
    auto samples = info.channelSelect == CabFileInfo::firstChannel ? info.left : info.right;

    if (samples.empty())
        return false;

    const auto plenex = resolution == CabResolution::plenex;
    const auto finedex = resolution == CabResolution::finedex;
    const auto fromWav = info.fileKind == CabFileInfo::wavFile;

    if (plenex)
    {
        // The resize only pads. Extra samples stay, but the image takes just the first 65528,
        // which is 65536 words less the header.
        samples.resize (std::max (samples.size(), (size_t) plenexIrLength), 0.0);
    }
    else
    {
        // The padding matters for the steps below, which work on fixed lengths and would read past
        // a shorter vector.
        samples.resize (std::max (samples.size(), (size_t) IrProcessor::fftSize), 0.0);

        // The fade ends no later than the file's own last frame, so it acts on recorded samples
        // and not on the padding.
        if (fromWav)
            IrProcessor::fadeOut (samples.data(), std::min (info.fileFrames, IrProcessor::maxFadeEnd));
    }

    // The skip flag holds back only the trimming and phase step below; the level of an .ir file is
    // normalised either way.
    if (info.isIrFile)
        IrProcessor::normalizeEnergy (samples.data(), plenex ? plenexIrLength : shortIrLength);

    if (info.isIrFile && ! info.skipProcessing)
    {
        if (mode == IrProcessingMode::autoTrim)
            IrProcessor::autoTrim (samples.data(), plenex ? plenexIrLength : IrProcessor::fftSize);
        else if (mode == IrProcessingMode::minimumPhase && ! plenex)
            converter.processor->makeMinimumPhase (samples.data());
    }

    if (finedex)
    {
        // The order is fixed: fade, transform, build the image, scramble. The transform needs
        // samples as doubles, while scrambling works on the words that buildCabImage makes of
        // them.
        IrProcessor::fadeOut (samples.data(), IrProcessor::maxFadeEnd);
        converter.workBuffers->transformToFinedex (samples.data());
    }

    const auto name = info.name.isEmpty() ? juce::String ("EMPTY") : info.name;
    const auto tag = finedex ? CabImage::finedexTag : (plenex ? CabImage::plenexTag : CabImage::standardTag);
    // The result needs no test, since it is false only without samples, which was ruled out above.
    // A standard image takes the first 2040 samples.
    buildCabImage (samples, tag, name, plenex ? CabImage::plenexWords : CabImage::standardWords, image);

    if (finedex)
        IrScrambler::scrambleWords (image.words.data() + CabImage::headerWords, (size_t) sampleWords);

    // Appended, not assigned: out keeps what it held, so the caller must empty it to get a single
    // image.
    appendWords (image, out);
    return true;
}
