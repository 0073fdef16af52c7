/*
 * Keeps an amp modeller's presets, edit buffer, cabs and block data in memory, with factory
 * content generated on demand. A preset holds its state twice, as raw image words and as a decoded
 * grid with scene names, and two methods copy the grid from one form to the other. A stored preset
 * is built the first time it is fetched, then kept, and loading one copies it into the edit
 * buffer. Cabs and block data work as overlays: a stored entry is returned if there is one,
 * otherwise the answer is generated from the cab number or from the edit buffer's parameter
 * values.
 */
#include "SimulatedMemory.h"

#include "SimulatedBlockTypes.h"
#include "SimulatedPresetImage.h"
#include "protocol/ShuntIds.h"
#include "protocol/ThirdGenImageLayout.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>

namespace
{
constexpr int nameWord = 4; // bytes 8-39 of the image
constexpr int tagWord = 1;
// Byte offsets in the status block. The fields are adjacent: a 32-byte name at 16 ends at 48, and
// the 256 bytes from there to 304 hold eight scene names of 32 bytes.
constexpr int statusNameOffset = 16, statusSceneNamesOffset = 48, statusGridOffset = 304;
// The 31 name bytes and the tag byte after them fill the 8 header words exactly (32 bytes), so
// these two constants must change together.
constexpr int cabNameBytes = 31, cabHeaderWords = 8;
// Cells are numbered down each column first: row 2 of column 3 is cell 3 x 6 + 2 = 20.
constexpr int gridRows = 6;

// Blocks of the catalogue the factory chains are made of.
constexpr juce::uint16 input1 = 37, input2 = 38, output1 = 42, output2 = 43, compressor1 = 46, parametricEq1 = 54,
                       amp1 = 58, cab1 = 62, reverb1 = 66, delay1 = 70, chorus1 = 78, drive1 = 118;

// The block beside the chain's last effect, fed with it and mixed back through a shunt: a chorus,
// or a second amp in the rigs of the fourth chain.
constexpr juce::uint16 sideBlock = chorus1, dualAmpSideBlock = 59;
// Zero-based index into the chains of getFactoryChain, so 3 is the fourth one.
constexpr size_t dualAmpChain = 3;

template <size_t size>
void copyName (std::array<char, size>& field, const juce::String& text)
{
    // Clearing the whole field and copying at most size - 1 bytes keeps a terminating zero even
    // when the text is too long. It also leaves no remains of a longer earlier name, which matters
    // because writeToStatus copies whole fields.
    field.fill (0);
    std::strncpy (field.data(), text.toRawUTF8(), size - 1);
}

template <size_t size>
juce::String nameOf (const std::array<char, size>& field)
{
    return juce::String::fromUTF8 (field.data(), (int) strnlen (field.data(), size));
}

/** The grid as an image body holds it: effect id and routing word per cell. */
std::vector<juce::uint16> wordsOf (const std::array<SimulatedPreset::Cell, SimulatedPreset::gridCells>& grid)
{
    std::vector<juce::uint16> words;
    words.reserve (2 * grid.size());

    for (const auto& cell : grid)
    {
        words.push_back (cell.blockId);
        words.push_back (cell.routing);
    }

    return words;
}

/** The factory grids repeat every four presets. */
constexpr size_t factoryGridKinds = 4;

/** The image words of a factory preset from the body length to the end of the packed body, whose
    body holds only the grid: packed once for each kind of factory grid, the first time one of
    its presets is made. */
const std::vector<juce::uint16>& packedFactoryBody (size_t kind, const std::vector<juce::uint16>& gridWords)
{
    // The bodies are shared by the whole process and built once per kind, even with several
    // threads asking. Only the first call's gridWords are used, so every preset of a kind must
    // have the same grid.
    static std::array<std::once_flag, factoryGridKinds> made;
    static std::array<std::vector<juce::uint16>, factoryGridKinds> bodies;

    std::call_once (made[kind], [&]
    {
        std::vector<juce::uint16> image ((size_t) SimulatedPreset::wordCount);
        image[ThirdGenImage::tagWord] = ThirdGenImage::imageTag;
        SimulatedPresetImage::writeNewBody (image, gridWords);
        // The packed length is in bytes and is rounded up to whole words: 101 bytes take (101 + 1)
        // / 2 = 51 words.
        const auto end = ThirdGenImage::packedOffset / 2 + ((size_t) image[ThirdGenImage::packedLengthWord] + 1) / 2;
        bodies[kind].assign (image.begin() + ThirdGenImage::bodyLengthWord, image.begin() + (std::ptrdiff_t) end);
    });

    return bodies[kind];
}

/** A cab image: the name blank-padded in bytes 0-30, the tag in byte 31, then the samples. */
std::vector<juce::uint32> makeCabImage (const juce::String& name, juce::uint8 tag, int wordCount,
                                        const std::function<juce::uint32 (int)>& sampleAt)
{
    std::vector<juce::uint32> words ((size_t) wordCount);
    // The header is put together as bytes so that the name and tag keep their byte positions
    // whatever the word's byte order. The name has no terminator and is cut at 31 bytes to leave
    // the tag byte free. wordCount must be at least cabHeaderWords for the copy into the words to
    // fit.
    juce::uint8 header[cabHeaderWords * 4];
    std::memset (header, ' ', sizeof (header));
    std::memcpy (header, name.toRawUTF8(), (size_t) juce::jmin (cabNameBytes, (int) name.getNumBytesAsUTF8()));
    header[cabNameBytes] = tag;
    std::memcpy (words.data(), header, sizeof (header));

    for (int i = cabHeaderWords; i < wordCount; ++i)
        words[(size_t) i] = sampleAt (i - cabHeaderWords);

    return words;
}

/** A decaying impulse, different for every factory cab. */
std::vector<juce::uint32> makeFactoryCab (int number)
{
    // Numbers count from 0 and names from 1, so cab 0 is "Factory 1 Cab 1".
    const auto bank = number / SimulatedMemory::cabsPerBank;
    const auto index = number % SimulatedMemory::cabsPerBank;
    const auto name = "Factory " + juce::String (bank + 1) + " Cab " + juce::String (index + 1);

    return makeCabImage (name, SimulatedMemory::standardTag, SimulatedMemory::standardCabWords, [number] (int sample)
    {
        // The decay length runs from 20 to 219 samples depending on the number, and odd samples
        // are inverted at half height. For cab 0, sample 0 is 1.0 and sample 1 is -0.5 x
        // exp(-1/20), about -0.476. Each word carries the bits of the float, not a converted
        // integer.
        const auto value = (float) std::exp (-(double) sample / (20.0 + number % 200)) * (sample % 2 == 0 ? 1.0f : -0.5f);
        juce::uint32 bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    });
}

std::vector<juce::uint32> makeEmptyCab()
{
    return makeCabImage ("<EMPTY>", SimulatedMemory::emptyTag, SimulatedMemory::standardCabWords,
                         [] (int) { return 0xFFFFFFFFu; });
}
} // namespace

//==============================================================================
juce::String SimulatedPreset::getName() const
{
    // Without the tag the name bytes are not taken for text, and the preset reads as unnamed.
    if (words[tagWord] != nameTag)
        return {};

    char field[nameLength] {};
    std::memcpy (field, words.data() + nameWord, (size_t) nameLength);
    return juce::String::fromUTF8 (field, (int) strnlen (field, nameLength - 1));
}

void SimulatedPreset::setName (const juce::String& name)
{
    // The checksum has to be tested before the words change, since the edit itself would make it
    // fail. An image that came in with a wrong checksum does not get a new one here, so renaming
    // does not turn a damaged image into a valid one.
    const auto sealed = SimulatedPresetImage::hasValidCrc (words);
    Name field;
    copyName (field, name);
    std::memcpy (words.data() + nameWord, field.data(), (size_t) nameLength);
    words[tagWord] = nameTag;

    if (sealed)
        SimulatedPresetImage::renewCrc (words);
}

void SimulatedPreset::takeGridFromImage()
{
    // When no grid can be read from the image, the decoded grid stays as it was.
    if (const auto found = SimulatedPresetImage::readGrid (words, 2 * (size_t) gridCells))
        for (size_t cell = 0; cell < (size_t) gridCells; ++cell)
            grid[cell] = { (*found)[2 * cell], (*found)[2 * cell + 1] };
}

void SimulatedPreset::writeGridToImage()
{
    const auto found = SimulatedPresetImage::readGrid (words, 2 * (size_t) gridCells);

    // The body is replaced only if the image has a readable grid that differs from the decoded
    // one, so an unchanged preset keeps its image words exactly.
    if (const auto gridWords = wordsOf (grid); found.has_value() && *found != gridWords)
        SimulatedPresetImage::replaceGrid (words, gridWords);
}

void SimulatedPreset::setSceneName (int scene, const juce::String& name)
{
    if (juce::isPositiveAndBelow (scene, sceneCount))
        copyName (sceneNames[(size_t) scene], name);
}

juce::String SimulatedPreset::getSceneName (int scene) const
{
    return juce::isPositiveAndBelow (scene, sceneCount) ? nameOf (sceneNames[(size_t) scene]) : juce::String();
}

void SimulatedPreset::writeToStatus (juce::uint8* status) const
{
    // Clearing first covers names shorter than the field, and copying at most nameLength - 1 bytes
    // leaves the last byte zero. The caller's buffer must reach 4 x gridCells bytes past
    // statusGridOffset.
    std::memset (status + statusNameOffset, 0, (size_t) nameLength);
    const auto name = getName();
    std::memcpy (status + statusNameOffset, name.toRawUTF8(), (size_t) juce::jmin (nameLength - 1, (int) name.getNumBytesAsUTF8()));

    for (int scene = 0; scene < sceneCount; ++scene)
        std::memcpy (status + statusSceneNamesOffset + nameLength * scene, sceneNames[(size_t) scene].data(), (size_t) nameLength);

    for (int cell = 0; cell < gridCells; ++cell)
    {
        const juce::uint16 entry[2] { grid[(size_t) cell].blockId, grid[(size_t) cell].routing };
        std::memcpy (status + statusGridOffset + 4 * cell, entry, sizeof (entry));
    }
}

const std::vector<juce::uint16>& SimulatedPreset::getFactoryChain (int presetNumber)
{
    // Presets take these in turn, so preset 6 gets 6 % 4 = 2, the compressor chain, and negative
    // numbers count as 0. The number of chains must agree with factoryGridKinds, because packed
    // bodies are cached by that remainder.
    static const std::vector<juce::uint16> chains[] {
        { input1, amp1, cab1, delay1, output1 },
        { input1, drive1, amp1, cab1, reverb1, output1 },
        { input1, compressor1, amp1, cab1, delay1, reverb1, output1 },
        { input1, amp1, cab1, parametricEq1, output1 },
    };

    return chains[(size_t) juce::jmax (0, presetNumber) % std::size (chains)];
}

juce::String SimulatedPreset::factoryName (int presetNumber)
{
    return "Preset " + juce::String (presetNumber);
}

SimulatedPreset SimulatedPreset::makeFactory (int presetNumber)
{
    SimulatedPreset preset;

    // Repeatable filler that differs between presets: word 2 of preset 1 is 7919 + 62 = 7981. It
    // must come first, as the name, tag, body and checksum are written over parts of it.
    for (size_t i = 0; i < preset.words.size(); ++i)
        preset.words[i] = (juce::uint16) ((presetNumber * 7919 + (int) i * 31) & 0xFFFF);

    preset.setName (factoryName (presetNumber));

    for (int scene = 0; scene < sceneCount; ++scene)
        preset.setSceneName (scene, "Scene " + juce::String (scene + 1));

    // A block's routing word has a bit for each row of the previous column that feeds it.
    const auto place = [&preset] (int row, int column, juce::uint16 blockId, std::initializer_list<int> feedingRows)
    {
        juce::uint16 routing = 0;

        // Rows 1 and 3 feeding a block give 2 | 8 = 10, and an empty list gives 0, as for the
        // inputs in column 0.
        for (auto feedingRow : feedingRows)
            routing = (juce::uint16) (routing | (1 << feedingRow));

        preset.grid[(size_t) (column * gridRows + row)] = { blockId, routing };
    };

    constexpr int chainRow = factoryChainRow, sideRow = chainRow + 1, secondInputRow = chainRow + 2;
    const auto& chain = getFactoryChain (presetNumber);
    // A chain of 5 has its effects in columns 1 to 3, the shunt in column 4 and the outputs in
    // column 5. The longest chain, with 7 blocks, therefore needs 8 grid columns.
    const auto lastColumn = (int) chain.size() - 2; // of the chain's blocks between input and output

    place (chainRow, 0, chain.front(), {});
    place (secondInputRow, 0, input2, {});

    // The first effect mixes both inputs; each later one is fed by its left neighbour in the chain
    // row alone.
    for (int column = 1; column <= lastColumn; ++column)
        place (chainRow, column, chain[(size_t) column], column == 1 ? std::initializer_list<int> { chainRow, secondInputRow }
                                                                      : std::initializer_list<int> { chainRow });

    const auto dualAmp = (size_t) juce::jmax (0, presetNumber) % 4 == dualAmpChain;
    // Sharing the last effect's column and its source makes this block run in parallel with it.
    // The shunt in the next column then joins the two rows, and both outputs take their signal
    // from that shunt.
    place (sideRow, lastColumn, dualAmp ? dualAmpSideBlock : sideBlock, { chainRow });
    place (chainRow, lastColumn + 1, firstShuntEffectId, { chainRow, sideRow });
    place (chainRow, lastColumn + 2, chain.back(), { chainRow });
    place (sideRow, lastColumn + 2, output2, { chainRow });
    const auto& body = packedFactoryBody ((size_t) juce::jmax (0, presetNumber) % factoryGridKinds, wordsOf (preset.grid));
    std::copy (body.begin(), body.end(), preset.words.begin() + ThirdGenImage::bodyLengthWord);
    // This comes last because the checksum has to cover the name and the body just copied in.
    SimulatedPresetImage::renewCrc (preset.words);
    return preset;
}

//==============================================================================
SimulatedMemory::SimulatedMemory()
{
    presets.resize ((size_t) presetCount);
    editBuffer = getPreset (0);
}

SimulatedPreset& SimulatedMemory::getPreset (int presetNumber)
{
    // The const overload does the work. Casting its result back is valid because this overload is
    // only called on a non-const object.
    return const_cast<SimulatedPreset&> (std::as_const (*this).getPreset (presetNumber));
}

const SimulatedPreset& SimulatedMemory::getPreset (int presetNumber) const
{
    jassert (juce::isPositiveAndBelow (presetNumber, presetCount));
    auto& preset = presets[(size_t) presetNumber];

    // Fetching fills the slot on first use, so even a const call can modify the presets. The range
    // is checked only by the assertion, and callers must pass a valid number.
    if (! preset.has_value())
        preset = SimulatedPreset::makeFactory (presetNumber);

    return *preset;
}

juce::String SimulatedMemory::getPresetName (int presetNumber) const
{
    jassert (juce::isPositiveAndBelow (presetNumber, presetCount));
    const auto& preset = presets[(size_t) presetNumber];
    // Asking for a name does not build the preset. An unmade one answers with factoryName, the
    // same text makeFactory would store in it.
    return preset.has_value() ? preset->getName() : SimulatedPreset::factoryName (presetNumber);
}

void SimulatedMemory::loadEditBuffer (int presetNumber)
{
    // This is a copy, so later edits in the buffer leave the stored preset alone.
    editBuffer = getPreset (presetNumber);
}

//==============================================================================
bool SimulatedMemory::isCabNumber (int number) noexcept
{
    return juce::isPositiveAndBelow (number, (int) cabBankCount * cabsPerBank);
}

bool SimulatedMemory::isWritableCab (int number) noexcept
{
    const auto bank = number / cabsPerBank;
    // The range check is needed beside the bank test, as dividing a small negative number also
    // yields bank 0.
    return isCabNumber (number) && (bank == user || bank == scratchpad);
}

std::vector<juce::uint32> SimulatedMemory::getCab (int number) const
{
    if (! isCabNumber (number))
        return {};

    // Stored cabs come first. Otherwise the factory banks are generated anew on each call, and a
    // cab in another bank that was never stored reads as empty.
    if (const auto stored = cabs.find (number); stored != cabs.end())
        return stored->second;

    const auto bank = number / cabsPerBank;
    return bank == factory1 || bank == factory2 ? makeFactoryCab (number) : makeEmptyCab();
}

bool SimulatedMemory::storeCab (int number, std::vector<juce::uint32> words)
{
    if (! isWritableCab (number))
        return false;

    // The size is not checked here; getCabTag and getCabName treat anything shorter than the
    // header as an empty, nameless cab.
    cabs[number] = std::move (words);
    return true;
}

juce::uint8 SimulatedMemory::getCabTag (const std::vector<juce::uint32>& words)
{
    if (words.size() < (size_t) cabHeaderWords)
        return emptyTag;

    juce::uint8 header[cabNameBytes + 1] {};
    std::memcpy (header, words.data(), sizeof (header));
    return header[cabNameBytes];
}

juce::String SimulatedMemory::getCabName (const std::vector<juce::uint32>& words)
{
    if (words.size() < (size_t) cabHeaderWords)
        return {};

    char name[cabNameBytes] {};
    std::memcpy (name, words.data(), sizeof (name));
    // The field has no terminator, hence the explicit length, and trimming removes the blank
    // padding.
    return juce::String::fromUTF8 (name, cabNameBytes).trim();
}

//==============================================================================
std::vector<juce::uint16> SimulatedMemory::getBlockData (int blockId) const
{
    // Data stored as a whole takes precedence over the parameter values in the edit buffer.
    if (const auto stored = blockData.find (blockId); stored != blockData.end())
        return stored->second;

    // A block's data holds the values of its four channels one after the other, k to a channel:
    // value p of channel c at c x k + p, as parameter messages stored them (0 when never set).
    // The performance block has its one channel only.
    const auto parameters = SimulatedBlockTypes::getParameterCount (blockId);
    // A block without a known parameter count gets an equal share of the default size for each
    // channel.
    const auto perChannel = parameters > 0 ? parameters : defaultBlockValueCount / channelsPerBlock;
    const auto channels = blockId == performanceBlock ? 1 : channelsPerBlock;
    std::vector<juce::uint16> values ((size_t) (channels * perChannel));

    for (const auto& [key, bits] : editBuffer.values)
    {
        const auto [block, channel, parameter] = key;

        // Skipping channels and parameters outside the block's layout keeps the index below within
        // the vector.
        if (block != blockId || ! juce::isPositiveAndBelow (channel, channels)
            || ! juce::isPositiveAndBelow (parameter, perChannel))
            continue;

        float value = 0.0f;
        std::memcpy (&value, &bits, sizeof (value));
        // Values are rounded to the nearest integer and cut to 16 bits, so 2.5 becomes 3 and -1
        // becomes 65535. Infinities and NaN become 0, as they have no integer to round to.
        const auto whole = std::isfinite (value) ? (juce::int64) std::lround (value) : 0;
        values[(size_t) (channel * perChannel + parameter)] = (juce::uint16) (whole & 0xFFFF);
    }

    return values;
}

void SimulatedMemory::storeBlockData (int blockId, std::vector<juce::uint16> values)
{
    if (blockId != performanceBlock)
    {
        blockData[blockId] = std::move (values);
        return;
    }

    // The performance slots are parameters of the preset: a paste writes them in channel 0.
    const auto count = juce::jmin ((int) values.size(), SimulatedBlockTypes::getParameterCount (blockId));

    // Values beyond the block's parameter count are dropped, and a short paste leaves the
    // remaining parameters unchanged. Every 16-bit value is exact as a float, so getBlockData
    // returns the same numbers.
    for (int parameter = 0; parameter < count; ++parameter)
    {
        const auto value = (float) values[(size_t) parameter];
        std::memcpy (&editBuffer.values[{ blockId, 0, parameter }], &value, sizeof (value));
    }
}
