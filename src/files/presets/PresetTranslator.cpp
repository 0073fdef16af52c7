/*
 * Turns preset SysEx into a preset image, converts that image between related models of the
 * earlier generation and turns the result into SysEx again. A read splits the block into messages
 * and collects their words, which become inputImage even when a message fails. translate derives
 * outputImage from inputImage, and buildPresetSysEx sends outputImage alone, so a read or an
 * initImage must be followed by translate before anything can be built. The location travels from
 * the header read to the header built, while fail keeps the status and stage for the caller.
 */
#include "files/presets/PresetTranslator.h"

#include "protocol/HuffmanCodec.h"
#include "protocol/DeviceInfo.h"
#include "protocol/PayloadLayout.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"

#include <vector>

namespace
{
/** Image sizes in bytes of the earlier models. */
constexpr size_t smallImageSize = 4096;  // models 3, 5 and 10
constexpr size_t largeImageSize = 8192;  // models 6, 7 and 8

/** Words per data message: 64 for the earlier generation, 1024 for the third. */
int wordsPerDataMessage (juce::uint8 model) noexcept
{
    return isThirdGenerationModel (model) ? 1024 : 64;
}

// The caller must make sure that the image holds bytes 2 * word and 2 * word + 1, since nothing is
// checked here. Bytes 34 12 read as 0x1234 on a host of either byte order.
juce::uint16 wordAt (const juce::MemoryBlock& image, size_t word) noexcept
{
    return juce::ByteOrder::littleEndianShort (static_cast<const juce::uint8*> (image.getData()) + 2 * word);
}

void setWordAt (juce::MemoryBlock& image, size_t word, juce::uint16 value) noexcept
{
    auto* bytes = static_cast<juce::uint8*> (image.getData()) + 2 * word;
    bytes[0] = (juce::uint8) (value & 0xFF);
    bytes[1] = (juce::uint8) (value >> 8);
}

juce::MemoryBlock imageOfWords (const std::vector<juce::uint16>& words)
{
    juce::MemoryBlock image (2 * words.size());

    for (size_t i = 0; i < words.size(); ++i)
        setWordAt (image, i, words[i]);

    return image;
}

juce::uint32 xorOfWords (const juce::MemoryBlock& image) noexcept
{
    juce::uint32 result = 0;

    for (size_t word = 0; word < image.getSize() / 2; ++word)
        result ^= wordAt (image, word);

    return result;
}

//==============================================================================
/** Where the older models keep a preset's name: one character in the low byte of each of words
    2-33. */
constexpr size_t olderNameFirstWord = 2;
constexpr size_t olderNameLength = 32;

/** Where the third generation keeps it: bytes 8-39, zero-terminated, behind the tag in word 1. */
constexpr juce::uint16 thirdGenerationNameTag = 0xAA55;
constexpr size_t thirdGenerationNameOffset = 8;
constexpr size_t thirdGenerationNameLength = 31;

/** Characters of one byte each (codes 0-255), up to the first 0. */
juce::String textOfBytes (const juce::uint8* bytes, size_t length)
{
    // One element more than the longest name, all zero at the start, so the text is terminated
    // even when 32 characters are used. Callers must not pass a length above 32.
    std::array<juce::juce_wchar, olderNameLength + 1> characters {};

    for (size_t i = 0; i < length && bytes[i] != 0; ++i)
        characters[i] = bytes[i];

    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

juce::String readOlderName (const juce::MemoryBlock& image)
{
    std::array<juce::uint8, olderNameLength> characters {};
    size_t length = 0;

    for (size_t i = 0; i < olderNameLength; ++i)
    {
        const auto character = (juce::uint8) (wordAt (image, olderNameFirstWord + i) & 0xFF);

        // 0xFF is a gap and not an end: it is skipped and the characters behind it close up, so A,
        // 0xFF, B reads as AB. A 0 does end the name, in textOfBytes.
        if (character != 0xFF)
            characters[length++] = character;
    }

    return textOfBytes (characters.data(), length);
}

juce::String readThirdGenerationName (const juce::MemoryBlock& image)
{
    if (wordAt (image, 1) != thirdGenerationNameTag)
        return {};

    return textOfBytes (static_cast<const juce::uint8*> (image.getData()) + thirdGenerationNameOffset, thirdGenerationNameLength);
}

//==============================================================================
/**
    Blank presets of the earlier models: the header word, a packed-body count of 0 (the body is
    plain), a name of 32 blanks and zeros for everything else, 4096 bytes in all.
*/
constexpr juce::uint16 model3BlankHeader = 0x020B;
constexpr juce::uint16 wq3BlankHeader = 0x0100;

juce::MemoryBlock makeOlderBlank (juce::uint16 headerWord)
{
    juce::MemoryBlock image (smallImageSize, true);
    setWordAt (image, 0, headerWord);

    // getPresetName trims these blanks away, so a blank preset is reported as EMPTY.
    for (size_t i = 0; i < olderNameLength; ++i)
        setWordAt (image, olderNameFirstWord + i, ' ');

    return image;
}

//==============================================================================
/** Model 3 keeps half of what models 6 and 7 keep: their bytes 0-2047 and 4096-6143. A model-3
    image may hold its first part packed: its word 1 is then the packed length, the packed stream
    starts behind the 34 header words and unpacks to the 8124 bytes behind them in the larger
    image. */
constexpr size_t model3HalfSize = 2048;
constexpr size_t model3HeaderBytes = 68;
constexpr size_t model3PackedLimitWord = 2048;
constexpr size_t unpackedBodySize = largeImageSize - model3HeaderBytes;
} // namespace

//==============================================================================
void PresetTranslator::reset()
{
    inputImage.reset();
    outputImage.reset();
    inputModel = outputModel = 0;
    wordCount = 0;
    location = {};
    status = noFailure;
    stage = framing;
    dataMessageCount = 0;
    checksum = 0;
}

int PresetTranslator::maxImageWords (juce::uint8 model) noexcept
{
    return isThirdGenerationModel (model) ? 0xFFFF : 0x3FFF;
}

bool PresetTranslator::fail (Status newStatus, Stage newStage) noexcept
{
    status = newStatus;
    stage = newStage;
    return false;
}

//==============================================================================
bool PresetTranslator::readPresetSysEx (const juce::MemoryBlock& block, juce::uint8 model)
{
    // Clears the output image as well, so that a translation of the preset read before cannot be
    // built after this read.
    reset();
    inputModel = model;

    if (block.isEmpty())
        return fail (emptyBlock, framing);

    SysExStreamSplitter splitter;
    splitter.setData (block.getData(), block.getSize(), model);

    Reading reading;
    juce::MemoryBlock message;
    bool failed = false;

    for (message.reset(); ! failed && splitter.getNextMessage (message); message.reset())
        failed = ! readMessage (message, reading);

    // Whatever arrived becomes the image, also when the reading stopped at a failure.
    inputImage = imageOfWords (reading.words);

    if (failed)
        return false;

    // Nothing has failed, yet no data word came. The splitter passes over messages of other
    // models, so a block made for another model ends up here.
    if (reading.words.empty())
        return fail (wrongModel, framing);

    return true;
}

bool PresetTranslator::readMessage (const juce::MemoryBlock& message, Reading& reading)
{
    // The splitter hands out only messages of the model being read, each at least its header
    // and one more byte long; the checksum test below needs that length.
    const SysExReader reader (message.getData(), (int) message.getSize());
    const auto length = reader.getSize();

    if (length < SysExFrame::headerSize)
        return fail (badMessage, framing);

    // The checksum is the second-last byte, in front of the closing F7, and covers the bytes
    // before it: in a message of 20 bytes, bytes 0-17 are checked against byte 18.
    if (sysExChecksum (reader.getData(), (size_t) length - 2) != reader.byteAt (length - 2))
        return fail (badChecksum, framing);

    switch (reader.getFunction())
    {
        case SysExFunction::presetHeader:
        {
            PresetHeader headerRecord;

            // Rejected before parsing, so the location and word count of the first header stay.
            if (reading.headerSeen)
                return fail (badMessage, header);

            if (! parsePresetHeader (reader, headerRecord))
                return fail (unreadableMessage, header);

            reading.headerSeen = true;
            location = { headerRecord.bank, headerRecord.number };
            wordCount = headerRecord.wordCount;
            return true;
        }

        case SysExFunction::presetData:
        {
            int count = 0;
            std::vector<juce::uint16> words;
            ++dataMessageCount;

            // The limit is tested before anything is appended, so a message is taken whole or not
            // at all. On an earlier model, 255 messages of 64 words give 16320; another 64 would
            // make 16384, above 16383, and fail.
            if (! parsePresetDataMessage (reader, count, words)
                || reading.words.size() + words.size() > (size_t) maxImageWords (inputModel))
                return fail (unreadableMessage, data);

            reading.words.insert (reading.words.end(), words.begin(), words.end());
            return true;
        }

        case SysExFunction::presetEnd:
        {
            juce::uint32 check = 0;

            if (reading.endSeen)
                return fail (badMessage, end);

            if (! parsePresetEndMessage (reader, check))
                return fail (unreadableMessage, end);

            reading.endSeen = true;
            return readEnd (check, reading.words);
        }

        default:
            return fail (badMessage, framing);
    }
}

bool PresetTranslator::readEnd (juce::uint32 check, const std::vector<juce::uint16>& words)
{
    // Stored before the tests, so getChecksum shows what the end message said even when the image
    // does not match it.
    checksum = check;

    // The words collected so far are compared, so the end message has to follow all the data.
    // Without a header wordCount is still 0, and an end message behind any data words fails here.
    if (words.size() != wordCount)
        return fail (wrongWordCount, image);

    if (xorChecksum16 (words.data(), words.size()) != (check & 0xFFFF))
        return fail (badChecksum, image);

    return true;
}

//==============================================================================
juce::String PresetTranslator::getPresetName() const
{
    juce::String name;

    if (isThirdGenerationModel (inputModel))
    {
        // 40 bytes: the 8 before the name, its 31 characters and the closing zero. This also
        // covers word 1, which holds the tag.
        if (inputImage.getSize() >= thirdGenerationNameOffset + thirdGenerationNameLength + 1)
            name = readThirdGenerationName (inputImage);
    }
    else if (inputImage.getSize() >= 2 * (olderNameFirstWord + olderNameLength))
    {
        name = readOlderName (inputImage);
    }

    name = name.trim();
    return name.isEmpty() ? juce::String ("EMPTY") : name;
}

//==============================================================================
bool PresetTranslator::buildPresetSysEx (juce::MemoryBlock& out)
{
    checksum = 0;

    if (outputImage.isEmpty())
        return false;

    const auto words = outputImage.getSize() / 2;
    const auto chunk = (size_t) wordsPerDataMessage (outputModel);
    juce::MidiMessage message;
    juce::MemoryOutputStream stream (out, true);
    const auto append = [&stream, &message] { stream.write (message.getRawData(), (size_t) message.getRawDataSize()); };

    // An image of 8192 bytes is announced as 4096 words and, for an earlier model, goes out as 64
    // messages of 64 words.
    buildPresetHeader (message, outputModel, { location[0], location[1], (juce::uint16) words });
    append();

    std::vector<juce::uint16> chunkWords (chunk);

    for (size_t first = 0; first < words; first += chunk)
    {
        // The last message may be shorter: 1500 words in chunks of 1024 go out as 1024 and 476.
        const auto count = juce::jmin (chunk, words - first);

        for (size_t i = 0; i < count; ++i)
            chunkWords[i] = wordAt (outputImage, first + i);

        if (! buildPresetDataMessage (message, outputModel, (int) count, chunkWords.data()))
            return fail (unreadableMessage, data);

        append();
    }

    checksum = xorOfWords (outputImage);
    buildPresetEndMessage (message, outputModel, checksum);
    append();
    return true;
}

//==============================================================================
bool PresetTranslator::translate (juce::uint8 model)
{
    using namespace DeviceModel;

    // Each case names a target and tests which inputs can become it. A break means that the target
    // is known but the input does not suit it, which ends in wrongModel below.
    switch (model)
    {
        case zibFx2:
            if (inputModel == zibFx2)
                return copyInputTo (model);

            if (inputModel == zibFx2Xl || inputModel == zibFx2XlPlus)
                return convertToModel3();

            break;

        case wq3:
        case wq3Mk2:
            if (inputModel == wq3 || inputModel == wq3Mk2)
                return copyInputTo (model);

            break;

        case zibFx2Xl:
        case zibFx2XlPlus:
            if (inputModel == zibFx2Xl || inputModel == zibFx2XlPlus)
                return copyInputTo (model);

            if (inputModel == zibFx2)
                return convertModel3To (model);

            break;

        case tz6:
            if (inputModel == tz6)
                return copyInputTo (model);

            break;

        default:
            return false;
    }

    return fail (wrongModel, image);
}

bool PresetTranslator::copyInputTo (juce::uint8 model)
{
    // JUCE's copy assignment hands memcpy a null pointer for an empty block; replaceAll does not.
    outputImage.replaceAll (inputImage.getData(), inputImage.getSize());
    outputModel = model;
    return true;
}

bool PresetTranslator::convertToModel3()
{
    // The size must be exact, because the copies below read up to byte 6143 without a further
    // check.
    if (inputImage.getSize() != largeImageSize)
        return fail (wrongImageSize, image);

    // Bytes 0-2047 stay in place and bytes 4096-6143 move down to 2048-4095; the rest of the
    // larger image is dropped. Building in a local block leaves outputImage untouched until the
    // swap.
    juce::MemoryBlock converted (inputImage.getData(), model3HalfSize);
    converted.append (static_cast<const juce::uint8*> (inputImage.getData()) + 2 * model3HalfSize, model3HalfSize);
    outputImage.swapWith (converted);
    outputModel = DeviceModel::zibFx2;
    return true;
}

bool PresetTranslator::convertModel3To (juce::uint8 model)
{
    if (inputImage.getSize() != smallImageSize)
        return fail (wrongImageSize, image);

    const auto* input = static_cast<const juce::uint8*> (inputImage.getData());
    const auto packedLength = (size_t) wordAt (inputImage, 1);
    juce::MemoryBlock converted (largeImageSize, true);
    auto* output = static_cast<juce::uint8*> (converted.getData());

    if (packedLength == 0)
    {
        converted.copyFrom (input, 0, smallImageSize);
    }
    else
    {
        // The packed stream is taken in whole words, all of which must lie inside the image.
        if (model3HeaderBytes / 2 + packedLength / 2 >= model3PackedLimitWord)
            return fail (packedTooLong, image);

        converted.copyFrom (input, 0, model3HeaderBytes);

        // The unpacked body has room from byte 68 to the end of the larger image. If the stream
        // does not decode, converted is discarded and the old output image stays.
        if (! huffmanDecode (input + model3HeaderBytes, packedLength, output + model3HeaderBytes, unpackedBodySize))
            return fail (packedTooLong, image);
    }

    // On both paths input bytes 2048-4095 go to 4096-6143. This has to follow the unpacking, whose
    // output area of bytes 68-8191 includes that place.
    converted.copyFrom (input + model3HalfSize, (int) (2 * model3HalfSize), model3HalfSize);
    outputImage.swapWith (converted);
    outputModel = model;
    return true;
}

//==============================================================================
bool PresetTranslator::initImage (juce::uint8 model)
{
    using namespace DeviceModel;

    switch (model)
    {
        case zibFx2:
        case zibFx2Xl:
        case zibFx2XlPlus:
            inputImage = makeOlderBlank (model3BlankHeader);
            // The input counts as model 3 even when a larger model was asked for, so translate
            // then goes through convertModel3To.
            inputModel = zibFx2;
            return true;

        case wq3:
        case wq3Mk2:
            inputImage = makeOlderBlank (wq3BlankHeader);
            inputModel = model;
            return true;

        case tz6:
            inputImage = juce::MemoryBlock (largeImageSize);
            // No name can be read from this fill: 0xFF is skipped in the older form and does not
            // match the third-generation tag, so getPresetName returns EMPTY.
            inputImage.fillWith (0xFF);
            inputModel = model;
            return true;

        default:
            return fail (wrongModel, framing);
    }
}

bool PresetTranslator::listGridBlocks (juce::Array<juce::int32>&)
{
    return false;
}
