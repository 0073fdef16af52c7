// Reading a WAV impulse response from memory (readWavImpulseStream, through JUCE's WAV reader) and
// converting it. The input is the file; its length picks the conversion and, for a stereo file,
// the channel. Beyond the sanitizers it checks that a file is refused only as unreadable or for
// its channel count; that a file that reads gives one or two channels of 65536 finite samples;
// and that it converts into an image of its resolution's length whose samples are finite and at
// most 1 (after normalisation).

#include "FuzzSupport.h"

#include "files/cabs/IrConverter.h"
#include "protocol/IrScrambler.h"
#include "files/cabs/WavImpulse.h"

#include <cmath>
#include <cstring>

namespace
{
using FuzzSupport::require;

constexpr int frames = IrConverter::wavFrames;

bool holdsFiniteSamples (const std::vector<double>& samples)
{
    return samples.size() == (size_t) frames
        && std::all_of (samples.begin(), samples.end(), [] (double sample) { return std::isfinite (sample); });
}

/** The sample words of an image, unscrambled for Finedex, as floats: finite and at most 1. */
bool samplesAreNormalised (CabImage image, CabResolution resolution)
{
    auto* samples = image.words.data() + CabImage::headerWords;
    const auto count = image.words.size() - CabImage::headerWords;

    if (resolution == CabResolution::finedex)
        IrScrambler::unscrambleWords (samples, count);

    for (size_t i = 0; i < count; ++i)
    {
        float value = 0.0f;
        std::memcpy (&value, samples + i, sizeof (value));

        if (! (std::abs (value) <= 1.0f + 1.0e-5f))
            return false;
    }

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static IrConverter converter;

    CabFileInfo info;
    readWavImpulseStream (converter, std::make_unique<juce::MemoryInputStream> (data, size, false), info);

    if (! info.ok)
    {
        require (info.errorCode == CabFileInfo::unreadableWav || info.errorCode == CabFileInfo::wrongChannelCount,
                 "a WAV file is refused as unreadable or for its channel count");
        return 0;
    }

    require (info.errorCode == 0 && info.isIrFile && info.sampleCount == frames && info.fileFrames >= 0,
             "a WAV file that reads is an IR of 65536 samples");
    require ((info.channels == 1 && ! info.stereo && info.right.empty()) || (info.channels == 2 && info.stereo && info.channelSelect == 3),
             "a WAV file that reads has one or two channels");
    require (holdsFiniteSamples (info.left) && (! info.stereo || holdsFiniteSamples (info.right)),
             "every channel read holds 65536 finite samples");

    const auto mode = (IrProcessingMode) (1 + size % 3);
    const auto resolution = (CabResolution) (1 + (size / 3) % 3);
    info.channelSelect = info.stereo ? 1 + (int) (size / 9) % 2 : 1;

    CabImage image;
    require (buildCabSysEx (converter, info, mode, resolution, image), "a WAV file that reads converts");
    require (image.words.size() == (size_t) (resolution == CabResolution::plenex ? CabImage::plenexWords : CabImage::standardWords),
             "a converted image has its resolution's length");
    require (samplesAreNormalised (image, resolution), "a converted image holds finite samples of at most 1");
    return 0;
}
