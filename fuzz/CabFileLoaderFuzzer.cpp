// Loading a cab or IR file (CabFileLoader) and converting what it gave (buildCabSysEx). The first
// byte of the input picks the file's extension (.syx, .ir, .wav or .txt) and the conversion; the
// rest is written as the file. Beyond the sanitizers it checks that the loader takes one file per
// call; that the record names the file, its kind and, for a file that did not load, an error of
// that kind; that an IR file gives finite samples; and that what loaded with samples (or a
// Finedex cab) converts, into an image of its resolution's length.

#include "FuzzSupport.h"

#include "files/cabs/IrConverter.h"

#include <cmath>

namespace
{
using FuzzSupport::require;

struct FileType
{
    const char* name;
    CabFileInfo::FileKind kind;
};

constexpr FileType fileTypes[] {
    { "Input.syx", CabFileInfo::cabSysExFile },
    { "Input.ir", CabFileInfo::irFile },
    { "Input.WAV", CabFileInfo::wavFile },
    { "Input.txt", CabFileInfo::otherFile },
};

/** The errors that a file of the kind may end in. */
bool isErrorOfKind (juce::uint32 error, int kind)
{
    switch (kind)
    {
        case CabFileInfo::cabSysExFile: return error == CabFileInfo::noError || error == CabFileInfo::finedexCab || error == CabFileInfo::notACab;
        case CabFileInfo::irFile:       return error == CabFileInfo::noError;
        case CabFileInfo::wavFile:      return error == CabFileInfo::wrongChannelCount || error == CabFileInfo::unreadableWav;
        default:                        return error == CabFileInfo::unknownExtension;
    }
}

bool allFinite (const std::vector<double>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (double sample) { return std::isfinite (sample); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static IrConverter converter;

    if (size == 0)
        return 0;

    const auto& type = fileTypes[data[0] % std::size (fileTypes)];
    const auto mode = (IrProcessingMode) (1 + (data[0] >> 2) % 3);
    const auto resolution = (CabResolution) (1 + (data[0] >> 4) % 3);

    const auto file = FuzzSupport::getScratchFolder().getChildFile (type.name);
    file.deleteFile();

    if (size > 1)
        require (file.replaceWithData (data + 1, size - 1), "the input is written as a file");
    else
        require (file.create().wasOk(), "an empty file is written");

    converter.setFileList (juce::StringArray (file.getFullPathName()));
    CabFileInfo info;
    require (CabFileLoader (converter, info), "the loader takes the file");

    CabFileInfo after;
    require (! CabFileLoader (converter, after), "the loader takes one file per call");

    require (info.path == file.getFullPathName() && info.fileKind == type.kind, "the record names the file and its kind");

    if (! info.ok)
    {
        require (info.name == type.name && isErrorOfKind (info.errorCode, type.kind),
                 "a file that did not load is named after the file, with an error of its kind");
    }
    else
    {
        require (info.errorCode == 0 && (! info.left.empty() || (type.kind == CabFileInfo::irFile && info.sampleCount == 0)),
                 "a file that loaded gives samples, unless it is an .ir file of none");

        if (info.isIrFile)
            require (allFinite (info.left) && allFinite (info.right), "an IR file gives finite samples");

        if (type.kind == CabFileInfo::wavFile)
            require (info.name == "Input", "a WAV file is named after the file without its extension");

        if (type.kind == CabFileInfo::irFile)
            require (info.left.size() == (size_t) info.sampleCount, "an .ir file gives the samples it counts");
    }

    if (info.ok || info.errorCode == CabFileInfo::finedexCab)
    {
        info.channelSelect = info.stereo ? 1 + (data[0] >> 6) % 2 : 1;
        const auto& samples = info.channelSelect == 1 ? info.left : info.right;
        CabImage image;
        const auto converted = buildCabSysEx (converter, info, mode, resolution, image);
        require (converted == (! info.ok || ! samples.empty()), "what loaded converts when it has samples");

        if (converted && info.ok)
            require (image.words.size() == (size_t) (resolution == CabResolution::plenex ? CabImage::plenexWords : CabImage::standardWords),
                     "a converted image has its resolution's length");
    }

    return 0;
}
