/*
 * Translates presets between third-generation models and passes the targets it does not handle on
 * to PresetTranslator. translateThirdGen checks and unpacks the input image and has
 * PresetGridTranslator fit the grid to the target; translateRecords then converts the block
 * records behind the grid, and writeOutputImage packs the new body into an image. These steps hand
 * their data on through members (the source and output bodies, the models and versions, the grid),
 * so they work only in this order. Blocks removed from the grid are reported through a callback to
 * a log file that is opened with the first line written.
 */
#include "files/presets/PresetTranslatorDed3.h"

#include "effects/OtherModelCatalogues.h"
#include "files/presets/BlockParamConversion.h"
#include "protocol/HuffmanCodec.h"
#include "files/presets/ParamTranslationTables.h"
#include "protocol/DeviceInfo.h"

namespace
{
using namespace DeviceModel;

bool isSmallThirdGenerationModel (juce::uint8 model) noexcept
{
    return model == jd7 || model == pl6;
}

/** The always-present blocks whose parameter areas every preset reserves: the Controllers, the
    Preset KW and the Performance block (each once) and the 32 modifiers. */
int reservedParameterWords (int model) noexcept
{
    // Words that one block takes: its channels times its parameters per channel. The 32 modifiers
    // are all counted at the size of the first, id 3.
    auto area = [model] (juce::uint16 id) { return getChannelCountForModel (model, id) * getParamCountForModel (model, id); };
    constexpr juce::uint16 controllers = 2, firstModifier = 3, presetKw = 200, performance = 201;
    return 32 * area (firstModifier) + area (presetKw) + area (controllers) + area (performance);
}
} // namespace

PresetTranslatorDed3::PresetTranslatorDed3 (const juce::String& workFolderPath)
    : workFolder (workFolderPath),
      gridTranslator (std::make_unique<PresetGridTranslator> ([this] (juce::uint16 effectId, const char* reason)
                                                              { logRemoval (effectId, reason); }))
{
}

PresetTranslatorDed3::~PresetTranslatorDed3() = default;

bool PresetTranslatorDed3::translate (juce::uint8 model)
{
    switch (model)
    {
        case zibFx3:
        case kr2:
        case kr5:
            // The small models lay their bodies out otherwise; no rule carries them over.
            if (isSmallThirdGenerationModel (inputModel))
                return fail (wrongModel, image);

            return translateThirdGen (inputModel, model);

        case jd7:
        case pl6:
            // The two are not converted into each other: the copy keeps the input's model.
            if (isSmallThirdGenerationModel (inputModel))
                return copyInputTo (inputModel);

            return fail (wrongModel, image);

        default:
            return PresetTranslator::translate (model);
    }
}

bool PresetTranslatorDed3::translateThirdGen (juce::uint8 source, juce::uint8 target)
{
    gridTranslator->clear();
    sourceBody.clear();
    outputBodyWords = 0;
    sourceModel = source;
    targetModel = target;

    // A copy within one model is made without testing the CRC or unpacking the body.
    if (source == target)
        return copyInputTo (target);

    const auto* from = findThirdGenLayout (source);
    const auto* to = findThirdGenLayout (target);

    if (from == nullptr || to == nullptr)
        return fail (wrongModel, image);

    // Every failure from here on leaves a zero-filled image of the target's size and no status.
    outputImage = juce::MemoryBlock (to->imageSize, true);

    // outputModel is set only at the end, so after a failure it still names the model of an
    // earlier result.
    if (! hasValidImageCrc (inputImage, *from))
        return false;

    sourceVersion = readImageWord (inputImage, ThirdGenImage::versionWord);
    targetVersion = mapParamSetVersion (target, source, sourceVersion);

    juce::String modelName, presetName;
    findDeviceModelName (source, modelName);
    const auto* nameBytes = static_cast<const juce::uint8*> (inputImage.getData()) + ThirdGenImage::nameOffset;

    for (size_t i = 0; i < ThirdGenImage::nameLength && nameBytes[i] != 0; ++i)
        presetName << juce::String::charToString ((juce::juce_wchar) nameBytes[i]);

    logLine ("Translating " + modelName + " preset: " + presetName.trim());

    if (! unpackThirdGenBody (inputImage, *from, sourceBody))
        return false;

    // First word of the block records: each cell takes two words, id and routing. The test below
    // is needed because build reads the cells through a bare pointer.
    const auto gridEnd = ThirdGenImage::gridStartWord + 2 * (size_t) from->gridCells;

    if (sourceBody.size() < gridEnd)
        return false;

    gridTranslator->build (source, target, targetVersion, sourceBody.data() + ThirdGenImage::gridStartWord, *from, *to,
                           to->baseBudget + reservedParameterWords (target), (int) to->workAreaWords);
    const auto& grid = gridTranslator->getGrid();

    // The body has the full work area as its size, and outputBodyWords marks how much is filled;
    // translateRecords tests its room against that size.
    outputBody.assign (to->workAreaWords, 0);
    std::copy (sourceBody.begin(), sourceBody.begin() + (std::ptrdiff_t) ThirdGenImage::gridStartWord, outputBody.begin());
    outputBodyWords = ThirdGenImage::gridStartWord;

    for (int i = 0; i < grid.size(); ++i)
    {
        outputBody[outputBodyWords++] = grid.idAt (i);
        outputBody[outputBodyWords++] = grid.valueAt (i);
    }

    if (! translateRecords (gridEnd) || ! writeOutputImage (*to))
    {
        outputImage.fillWith (0);
        return false;
    }

    outputModel = target;
    return true;
}

bool PresetTranslatorDed3::translateRecords (size_t cursor)
{
    using namespace ThirdGenImage;
    // The layout exists, since translateThirdGen has looked it up before.
    recordBuffer.resize (findThirdGenLayout (targetModel)->imageSize / 2);
    const auto bodyWords = sourceBody.size();
    const auto& grid = gridTranslator->getGrid();

    for (;;)
    {
        // The list must end with id 0; a body that runs out first is a failure, not an end.
        if (cursor >= bodyWords)
            return false;

        const auto id = sourceBody[cursor];

        if (id == 0)
            break;

        if (cursor + recordHeaderWords > bodyWords)
            return false;

        // Word 21 is the parameter count per channel and word 22 the channel count, so 10
        // parameters in 4 channels make 40 words behind the header.
        const int n = sourceBody[cursor + 21];
        const int c = sourceBody[cursor + 22];
        const auto sourceLength = recordHeaderWords + (size_t) c * (size_t) n;

        if (cursor + sourceLength > bodyWords)
            return false;

        const auto type = getEffectTypeForModel16 (id);
        int m = 0;

        // The new count is one more than the highest index that a source parameter maps to:
        // indexes 0, 2 and 5 give 6. A negative index adds nothing.
        for (int i = 0; i < n; ++i)
            m = juce::jmax (m, 1 + mapParamIndex (targetModel, sourceModel, targetVersion, sourceVersion, type, i));

        const auto length = recordHeaderWords + (size_t) c * (size_t) m;

        if (length > recordBuffer.size())
            return false;

        // The buffer serves every record, so it is cleared to keep words of the one before from
        // showing where the conversion writes nothing.
        std::fill (recordBuffer.begin(), recordBuffer.begin() + (std::ptrdiff_t) length, juce::uint16 (0));
        std::copy (sourceBody.begin() + (std::ptrdiff_t) cursor, sourceBody.begin() + (std::ptrdiff_t) (cursor + 21),
                   recordBuffer.begin());
        recordBuffer[21] = (juce::uint16) m;
        recordBuffer[22] = (juce::uint16) c;

        // Channels are converted one by one, with a different stride on each side: with n = 10 and
        // m = 6, channel 2 is read at word 20 and written at word 12 behind the headers.
        for (int k = 0; k < c; ++k)
            BlockParamConversion::translate (targetModel, sourceModel, targetVersion, sourceVersion, id, n,
                                             sourceBody.data() + cursor + recordHeaderWords + (size_t) (k * n),
                                             recordBuffer.data() + recordHeaderWords + (size_t) (k * m), m, &grid);

        // A block that the grid lost also loses its record. Ids below 37, among them the
        // Controllers and the modifiers, stay without being in the grid; 199-201 depend on the
        // target's firmware instead.
        bool kept = grid.contains (id);

        if (id < 37)
            kept = true;
        else if (id >= 199 && id <= 201)
            kept = isEffectAvailableOnModel (targetModel, id, paramSetVersionToFirmware (targetModel, targetVersion));

        if (kept)
        {
            if (outputBodyWords + length > outputBody.size())
                return false;

            std::copy (recordBuffer.begin(), recordBuffer.begin() + (std::ptrdiff_t) length,
                       outputBody.begin() + (std::ptrdiff_t) outputBodyWords);
            outputBodyWords += length;
        }

        // Moves on by the source length, whether the record was kept or not.
        cursor += sourceLength;
    }

    if (outputBodyWords + 1 > outputBody.size())
        return false;

    outputBody[outputBodyWords++] = 0;
    return true;
}

bool PresetTranslatorDed3::writeOutputImage (const ThirdGenLayout& target)
{
    using namespace ThirdGenImage;
    const auto bodyBytes = outputBodyWords * 2;

    // The length is stored in one 16-bit word: 32767 words make 65534 bytes and pass, 32768 make
    // 65536 and fail.
    if (bodyBytes > 0xFFFF)
        return false;

    std::vector<juce::uint8> bytes (bodyBytes);

    for (size_t i = 0; i < outputBodyWords; ++i)
    {
        bytes[2 * i] = (juce::uint8) (outputBody[i] & 0xFF);
        bytes[2 * i + 1] = (juce::uint8) (outputBody[i] >> 8);
    }

    // Sized for the worst case, because huffmanEncode is given no limit; whether the result fits
    // the image is tested afterwards.
    packedBuffer.assign (HuffmanCodec::maxPackedSize (bodyBytes), 0);
    const auto packedLength = huffmanEncode (bytes.data(), bodyBytes, packedBuffer.data());

    if (packedLength > target.imageSize - packedOffset)
        return false;

    auto* bytesOut = static_cast<juce::uint8*> (outputImage.getData());
    std::copy (packedBuffer.begin(), packedBuffer.begin() + (std::ptrdiff_t) packedLength, bytesOut + packedOffset);
    std::copy (static_cast<const juce::uint8*> (inputImage.getData()) + nameOffset,
               static_cast<const juce::uint8*> (inputImage.getData()) + nameOffset + nameLength, bytesOut + nameOffset);

    writeImageWord (outputImage, versionWord, (juce::uint16) targetVersion);
    writeImageWord (outputImage, tagWord, readImageWord (inputImage, tagWord));
    writeImageWord (outputImage, bodyLengthWord, (juce::uint16) bodyBytes);
    writeImageWord (outputImage, packedLengthWord, (juce::uint16) packedLength);
    // Comes last, when the packed body and the other words are in place.
    writeImageWord (outputImage, crcWord, computeImageCrc (outputImage, target.imageSize));
    return true;
}

bool PresetTranslatorDed3::listGridBlocks (juce::Array<juce::int32>& cells)
{
    const auto* layout = findThirdGenLayout (inputModel);

    if (layout == nullptr)
        return PresetTranslator::listGridBlocks (cells);

    // From here on the answer is true even when no cell is added; the base class answers for
    // models without a layout.
    if (isSmallThirdGenerationModel (inputModel) || ! hasValidImageCrc (inputImage, *layout))
        return true;

    std::vector<juce::uint16> body;

    if (! unpackThirdGenBody (inputImage, *layout, body)
        || body.size() < ThirdGenImage::gridStartWord + 2 * (size_t) layout->gridCells)
        return true;

    for (int i = 0; i < layout->gridCells; ++i)
    {
        const auto cell = ThirdGenImage::gridStartWord + 2 * (size_t) i;
        // Id 0x3A with routing 2 gives 0x0002003A. The shift is done unsigned, since a routing of
        // 0x8000 or more would overflow a signed value.
        cells.add ((juce::int32) ((juce::uint32) body[cell] | ((juce::uint32) body[cell + 1] << 16)));
    }

    return true;
}

bool PresetTranslatorDed3::initImage (juce::uint8 model)
{
    const auto* layout = findThirdGenLayout (model);

    if (layout == nullptr)
        return PresetTranslator::initImage (model);

    inputImage = juce::MemoryBlock (layout->imageSize);
    inputImage.fillWith (0xFF);
    inputModel = model;
    return true;
}

//==============================================================================
void PresetTranslatorDed3::openLog()
{
    // Set before the attempt, so a folder that cannot be used is tried once and not again for each
    // line.
    logOpenTried = true;

    if (! juce::File::isAbsolutePath (workFolder))
        return;

    logger = std::make_unique<juce::FileLogger> (juce::File (workFolder).getChildFile ("preset_translator.log"), juce::String());
}

void PresetTranslatorDed3::logLine (const juce::String& line)
{
    if (logger == nullptr && ! logOpenTried)
        openLog();

    if (logger != nullptr)
        logger->logMessage (line);
}

void PresetTranslatorDed3::logRemoval (juce::uint16 effectId, const char* reason)
{
    juce::String name;

    if (! getEffectNameForModel16 (effectId, name))
        name = "NULL";

    logLine ("- Removing " + name + ": " + reason);
}
