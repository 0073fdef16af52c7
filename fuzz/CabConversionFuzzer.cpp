// Reading cab SysEx held in memory into a record (IrConverter::readCabSysEx) and converting it at
// every resolution (buildCabSysEx). Beyond the sanitizers it checks that SysEx is refused only as
// no cab (error 5), kept as a Finedex cab (error 4) or left undecoded (error 0); that a Finedex cab
// keeps its bytes and converts into exactly the words it carried; that a cab that reads converts
// at every resolution into an image of that resolution's length; and that a cab of singles keeps
// every sample word when converted to the standard resolution.

#include "FuzzSupport.h"

#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrConverter.h"

#include <cmath>
#include <cstring>

namespace
{
using FuzzSupport::require;

constexpr CabResolution resolutions[] { CabResolution::standard, CabResolution::finedex, CabResolution::plenex };

size_t wordsOf (CabResolution resolution)
{
    return (size_t) (resolution == CabResolution::plenex ? CabImage::plenexWords : CabImage::standardWords);
}

float singleOf (juce::uint32 word)
{
    float value = 0.0f;
    std::memcpy (&value, &word, sizeof (value));
    return value;
}

/** The same sample, or two words that both are no number (a quiet NaN may come back for a
    signalling one). */
bool sameSample (juce::uint32 a, juce::uint32 b)
{
    return a == b || (std::isnan (singleOf (a)) && std::isnan (singleOf (b)));
}

/** A cab of singles converted to the standard resolution keeps its first 2040 sample words, and
    zeros follow the cab's end. */
void checkStandardCopy (const CabImage& cab, const CabImage& converted)
{
    for (size_t i = CabImage::headerWords; i < converted.words.size(); ++i)
        require (sameSample (converted.words[i], i < cab.words.size() ? cab.words[i] : 0),
                 "a cab of singles keeps its sample words at the standard resolution");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static IrConverter converter;
    const auto sysEx = FuzzSupport::toBlock (data, size);

    CabFileInfo info;
    converter.readCabSysEx (sysEx, info);

    if (! info.ok)
    {
        require (info.errorCode == CabFileInfo::noError || info.errorCode == CabFileInfo::finedexCab || info.errorCode == CabFileInfo::notACab,
                 "cab SysEx is refused as no cab, kept as a Finedex cab or left undecoded");

        CabImage words;
        const auto converted = buildCabSysEx (converter, info, IrProcessingMode::minimumPhase, CabResolution::standard, words);

        if (info.errorCode != CabFileInfo::finedexCab)
        {
            require (! converted && words.isEmpty(), "a cab that does not read does not convert");
            return 0;
        }

        CabImage carried;
        require (FuzzSupport::sameBytes (info.raw, sysEx) && parseCabSysEx (sysEx, carried),
                 "a Finedex cab keeps the bytes it came in");
        require (converted && words.words == carried.words, "a Finedex cab converts into the words it carried");
        return 0;
    }

    require (info.errorCode == 0 && info.channels == 1 && ! info.isIrFile && ! info.left.empty(),
             "a cab that reads gives one channel of samples");

    if (info.legacyFormat)
        require (info.left.size() == (size_t) CabImage::legacyWords && info.name.isEmpty(), "a legacy cab gives 8192 samples and no name");

    CabImage cab;
    const auto singles = ! info.legacyFormat && parseCabSysEx (sysEx, cab) && (cab.getResolutionTag() & 0x80) != 0;

    for (const auto resolution : resolutions)
    {
        CabImage converted;
        require (buildCabSysEx (converter, info, IrProcessingMode::minimumPhase, resolution, converted)
                     && converted.words.size() == wordsOf (resolution),
                 "a cab that reads converts into an image of its resolution's length");

        if (singles && resolution == CabResolution::standard)
            checkStandardCopy (cab, converted);
    }

    return 0;
}
