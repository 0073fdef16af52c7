/*
 * Converts the 16-bit parameter words of one effect block from the numbering and value ranges of
 * one device model and version to those of another. The entry point at the end first copies each
 * source word to the slot the index tables give it, then runs the rule for the block's type, which
 * corrects values in place. The rules share one Conversion, which borrows the caller's two arrays
 * and holds the bounds-checked lookups. Because the copy comes first, a rule that reads the
 * destination sees words already in target positions. Slots that neither the copy nor a rule
 * writes keep what the caller put there.
 */
#include "files/presets/BlockParamConversion.h"

#include "effects/OtherModelCatalogues.h"
#include "files/presets/ParamTranslationTables.h"
#include "files/presets/ParamValueMaps.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceModels.h"

#include <cmath>

namespace
{
using namespace DeviceModel;

// Also written by convertModifier(), so its use is not limited to amplifier blocks.
constexpr juce::uint16 unsetAmpValue = 65534;

bool isOneOf (int model, std::initializer_list<int> models) noexcept
{
    for (auto m : models)
        if (m == model)
            return true;

    return false;
}

// Models outside this group, such as jd7 and pl6, never pass bothFullSize(), so the
// version-crossing rules that depend on it skip them.
bool isFullSizeModel (int model) noexcept
{
    return isOneOf (model, { zibFx3, kr2, kr5 });
}

/** The version from which a model's amplifiers are of the new generation. */
int newAmpGenerationVersion (int model) noexcept
{
    // Every model but kr5 gets 324 here, which is why crossesNewAmpGeneration() checks for
    // full-size models first.
    return model == kr5 ? 325 : 324;
}

/** A log-taper value rescaled with the curve constants; the 16-bit word keeps the low bits. */
juce::uint16 rescaleLogTaper (juce::uint16 value, float k, double j, float h, float i) noexcept
{
    // 65534, not 65535, counts as full scale. With the pitch constants (10, 2000, 0.005, 100) the
    // formula reduces to (x + 1) / 2, so 0 becomes 32767 and 65534 stays 65534.
    const float x = (float) value * (1.0f / 65534.0f);
    const double y = std::pow ((double) k, (double) x) * j;
    const float z = (float) y * h;
    const auto result = (juce::int64) (std::log10 (z) / std::log10 (i) * 65534.0f + 0.5f);
    return (juce::uint16) (result & 0xFFFF);
}

/** The words of one conversion and the lookups its rules use. */
struct Conversion
{
    // translate() fills these members by position, so reordering them would swap values without a
    // compile error. The methods are const yet still write, since only the pointer is const and
    // not the words behind it.
    int targetModel, sourceModel, targetVersion, sourceVersion, type;
    int count;
    const juce::uint16* source;
    juce::uint16* destination;
    int destinationSize;

    /** The destination slot of source index k, or -1 (also past the destination; bounded: also at
        or past the source count). */
    int slotOf (int k, bool bounded = false) const noexcept
    {
        // Example of the bound: with 40 source words and 60 destination words, slot 50 is accepted
        // unbounded but gives -1 when bounded.
        const auto slot = mapParamIndex (targetModel, sourceModel, targetVersion, sourceVersion, type, k);

        if (slot < 0 || slot >= destinationSize || (bounded && slot >= count))
            return -1;

        return slot;
    }

    /** Whether word k of the destination (and raw k of the source) lies inside both arrays. */
    bool hasWord (int k) const noexcept { return k >= 0 && k < destinationSize && k < count; }

    // Checks the source alone, for rules that read an original word and write it to a different
    // index.
    bool hasRaw (int k) const noexcept { return k >= 0 && k < count; }

    // Takes a destination position directly, without the index mapping; a position outside the
    // array is ignored.
    void setWord (int k, juce::uint16 value) const noexcept
    {
        if (k >= 0 && k < destinationSize)
            destination[k] = value;
    }

    /** Source index k, where it has a slot, through a four-column value map. */
    void mapSlotThrough (int k, bool bounded, const ParamValueMap& map) const noexcept
    {
        // The word in the slot is the one translate() copied there, so the map replaces it in
        // place. Calling this twice for one slot would map the value twice.
        const auto slot = slotOf (k, bounded);

        if (slot >= 0)
            destination[slot] = (juce::uint16) map.lookup (getFourColumnIndex (sourceModel),
                                                           getFourColumnIndex (targetModel), destination[slot]);
    }

    /** Raw k through a two-column value map into the slot of source index slotIndex. */
    void mapRawThrough (int rawIndex, int slotIndex, const ParamValueMap& map) const noexcept
    {
        // Reads the untouched source word rather than the copied one, so the result doesn't depend
        // on what already sits in the slot.
        const auto slot = slotOf (slotIndex);

        if (slot >= 0 && hasRaw (rawIndex))
            destination[slot] = (juce::uint16) map.lookup (getTwoColumnMapIndex (sourceModel),
                                                           getTwoColumnMapIndex (targetModel), source[rawIndex]);
    }

    // The function receives the word already in the slot and returns its replacement; it isn't
    // called when the index has no slot.
    template <typename Function>
    void changeSlot (int k, bool bounded, Function&& function) const
    {
        const auto slot = slotOf (k, bounded);

        if (slot >= 0)
            destination[slot] = function (destination[slot]);
    }

    bool bothFullSize() const noexcept { return isFullSizeModel (sourceModel) && isFullSizeModel (targetModel); }

    // True only for a step upwards: crossesAt (315, 315) holds from 314 to 315, but not from 315
    // to 316 or from 315 back to 314.
    bool crossesAt (int sourceBelow, int targetFrom) const noexcept
    {
        return sourceVersion < sourceBelow && targetVersion >= targetFrom;
    }

    // Each side is measured against its own threshold: a kr5 source at 324 still counts as old, a
    // kr2 source at 324 doesn't.
    bool crossesNewAmpGeneration() const noexcept
    {
        return bothFullSize()
            && crossesAt (newAmpGenerationVersion (sourceModel), newAmpGenerationVersion (targetModel));
    }
};

// The same map applies at a source index that depends on the source model; for other source models
// the copied word stands.
void convertControllers (const Conversion& c)
{
    if (c.sourceModel == zibFx3)
        c.mapSlotThrough (158, true, controllersValueMap);
    else if (isOneOf (c.sourceModel, { kr2, kr5 }))
        c.mapSlotThrough (110, true, controllersValueMap);
}

// Translates the source, block and parameter words in that order. If one of them has no
// counterpart on the target, all three are zeroed, so no half-converted assignment is left.
void convertModifier (const Conversion& c, const EffectIdList* grid)
{
    const auto sourceSlot = c.slotOf (0, true);
    const auto blockSlot = c.slotOf (8, true);
    const auto parameterSlot = c.slotOf (9, true);

    // Not a pure test: it stores each translated word as it goes. When a later check fails, the
    // words already stored are zeroed below.
    auto isCleared = [&]
    {
        int mappedSource = 0;

        if (sourceSlot >= 0)
        {
            mappedSource = modifierSourceValueMap.find (getFourColumnIndex (c.sourceModel),
                                                        getFourColumnIndex (c.targetModel), c.destination[sourceSlot]);

            if (mappedSource < 0)
                return true;

            c.destination[sourceSlot] = (juce::uint16) mappedSource;
        }

        if (blockSlot < 0)
            return false;

        const auto block = c.destination[blockSlot];
        const auto blockType = getEffectTypeForModel16 (block);

        // mappedSource is also 0 when there is no source slot, so a block without a source is
        // cleared in that case too.
        if (block != 0 && mappedSource == 0)
            return true;

        // The range test relies on the numeric order of the block types. Without a grid, or for a
        // type outside the range, the block's presence isn't checked.
        if (grid != nullptr && blockType >= BlockType::compressor && blockType <= BlockType::irPlayer
            && ! grid->contains (block))
            return true;

        if (parameterSlot < 0)
            return false;

        // Only these three types have their parameter number translated; for the others the number
        // is kept and just has to pass the range check below.
        if (isOneOf (blockType, { BlockType::amplifier, BlockType::reverb, BlockType::delay }))
        {
            const auto parameter = mapParamIndex (c.targetModel, c.sourceModel, c.targetVersion, c.sourceVersion,
                                                  blockType, c.destination[parameterSlot]);

            if (parameter < 0)
                return true;

            c.destination[parameterSlot] = (juce::uint16) parameter;
        }

        // Parameter numbers start at 0, so one equal to the target's count is already out of
        // range.
        return c.destination[parameterSlot] >= getParamCountForModel (c.targetModel, block);
    };

    if (isCleared())
        for (auto slot : { sourceSlot, blockSlot, parameterSlot })
            if (slot >= 0)
                c.destination[slot] = 0;

    // These are destination positions, not source indexes, and they are set whether or not the
    // assignment was cleared.
    if (isOneOf (c.sourceModel, { kr2, kr5, jd7, pl6 }) && c.targetModel == zibFx3)
    {
        c.setWord (21, unsetAmpValue);
        c.setWord (22, unsetAmpValue);
    }
}

void convertCompressor (const Conversion& c)
{
    c.mapSlotThrough (10, true, dynamicsValueMap);

    // The second map is needed when either side is a kr2 below 318, whichever direction the
    // conversion runs.
    if ((c.targetModel == kr2 && c.targetVersion < 318) || (c.sourceModel == kr2 && c.sourceVersion < 318))
        c.mapSlotThrough (5, true, compressorValueMap);
}

void convertAmplifier (const Conversion& c)
{
    struct TargetWords
    {
        int model, unsetWord, typeWord, pairedWord;
    };

    // Positions are in the target's numbering, and -1 means the target has no type rule. A target
    // not listed, such as jd7, keeps the copied words.
    const TargetWords targets[] = { { zibFx3, 139, 0, 68 }, { kr2, 141, 6, 70 }, { kr5, 144, 10, 74 }, { pl6, 145, -1, -1 } };

    for (const auto& target : targets)
    {
        if (target.model != c.targetModel)
            continue;

        // hasWord() also demands that the source is long enough: for zibFx3, a source of 139 words
        // ends at index 138, so word 139 is left alone.
        if (c.hasWord (target.unsetWord) && c.destination[target.unsetWord] == 0)
            c.destination[target.unsetWord] = unsetAmpValue;

        // The destination is already in the target's numbering, so the pair is read there.
        if (target.typeWord >= 0 && c.crossesNewAmpGeneration() && c.hasWord (target.typeWord)
            && c.hasWord (target.pairedWord) && c.destination[target.typeWord] == 50)
            c.destination[target.pairedWord] = 25;
    }
}

void convertCabinet (const Conversion& c)
{
    const auto sourceColumn = getFourColumnIndex (c.sourceModel);
    const auto targetColumn = getFourColumnIndex (c.targetModel);

    // These four words are addressed directly, without slotOf(), and are mapped for every pair of
    // models.
    for (int k = 0; k < 4; ++k)
        if (c.hasWord (k))
            c.destination[k] = (juce::uint16) cabinetValueMap.lookup (sourceColumn, targetColumn, c.destination[k]);

    const auto fromZib = c.sourceModel == zibFx3 && isOneOf (c.targetModel, { kr2, kr5 });
    const auto toZib = isOneOf (c.sourceModel, { kr2, kr5 }) && c.targetModel == zibFx3;

    for (int k : { 16, 17 })
    {
        // The cap keeps the product within 16 bits: 7000 becomes 65530, where 70000 would wrap to
        // 4464. The opposite direction divides and drops the remainder.
        if (fromZib && c.sourceVersion >= 295)
            c.changeSlot (k, true, [] (juce::uint16 v) { return (juce::uint16) (juce::jmin ((int) v, 6553) * 10); });
        else if (toZib && c.targetVersion >= 295)
            c.changeSlot (k, true, [] (juce::uint16 v) { return (juce::uint16) (v / 10); });
    }

    if (fromZib || toZib)
        for (int k : { 70, 71 })
            c.changeSlot (k, true, [] (juce::uint16) { return juce::uint16 (0); });

    if (toZib)
    {
        c.setWord (26, 1);
        c.setWord (27, 1);
    }

    if (! c.bothFullSize())
        return;

    // The order of the two steps matters, as both work in place: a source at 314 going to 320
    // passes through list A and its result then through list B.
    for (int k = 85; k <= 88; ++k)
    {
        if (c.crossesAt (315, 315))
            c.changeSlot (k, true, [] (juce::uint16 v) { return v < cabinetListALength ? (juce::uint16) cabinetListA[v] : v; });

        if (c.crossesAt (320, 320))
            c.changeSlot (k, true, [] (juce::uint16 v) { return v < cabinetListBLength ? (juce::uint16) cabinetListB[v] : v; });
    }

    // Closes the gap left by entry 13: 12 stays, 13 becomes 0 and 14 becomes 13. For targets 320
    // and 321 this works on values that list B has already changed.
    if (c.targetModel == kr2 && c.targetVersion >= 318 && c.targetVersion <= 321
        && isOneOf (c.sourceModel, { zibFx3, kr5 }) && c.sourceVersion == 319)
        for (int k = 85; k <= 88; ++k)
            c.changeSlot (k, true, [] (juce::uint16 v) { return v == 13 ? juce::uint16 (0) : (v > 13 ? (juce::uint16) (v - 1) : v); });
}

void convertDelay (const Conversion& c)
{
    if (isOneOf (c.sourceModel, { zibFx3, kr5 }) && c.targetModel == kr2 && c.targetVersion < 266)
    {
        const auto first = c.sourceModel == zibFx3 ? 2 : 12;
        const auto second = c.sourceModel == zibFx3 ? 26 : 30;

        // Doubling saturates: 40000 becomes 65535 instead of wrapping to 14464.
        for (int k : { first, second })
            c.changeSlot (k, false, [] (juce::uint16 v) { return (juce::uint16) juce::jmin (2 * (int) v, 65535); });
    }
    else if (c.sourceModel == kr2 && c.sourceVersion < 266
             && (c.targetModel == kr5 || (c.targetModel == zibFx3 && c.targetVersion >= 281)))
    {
        // The reverse halves with truncation, so 5 becomes 2 and an odd value doesn't survive a
        // round trip.
        for (int k : { 8, 26 })
            c.changeSlot (k, false, [] (juce::uint16 v) { return (juce::uint16) (v / 2); });
    }
}

// The branches exclude each other: a move to or from jd7 uses the value map, and the taper is
// rescaled only between full-size models that cross 323.
void convertPitch (const Conversion& c)
{
    if (isFullSizeModel (c.sourceModel) && c.targetModel == jd7)
        c.mapRawThrough (0, 0, pitchValueMap);
    else if (c.sourceModel == jd7 && isFullSizeModel (c.targetModel))
        c.mapRawThrough (10, 10, pitchValueMap);
    else if (c.bothFullSize() && c.crossesAt (323, 323))
        c.changeSlot (57, false, [] (juce::uint16 v) { return rescaleLogTaper (v, 10.0f, 2000.0, 0.005f, 100.0f); });
}

void convertDrive (const Conversion& c)
{
    if (isFullSizeModel (c.sourceModel) && c.targetModel == jd7 && c.hasRaw (0))
    {
        const auto driveType = (int) c.source[0];
        const auto mapped = driveValueMap.find (0, 1, driveType);
        // find() reports a missing type as a negative number, which is stored as 0.
        c.setWord (10, (juce::uint16) juce::jmax (0, mapped));

        // The second word is looked up from the original type, not the mapped one, and only if the
        // type itself was found; otherwise both words end up 0.
        const auto extra = mapped < 0 ? -1 : driveExtraValueMap.find (0, 2, driveType);
        c.setWord (46, (juce::uint16) juce::jmax (0, extra));
    }
    else if (c.sourceModel == jd7 && isFullSizeModel (c.targetModel))
    {
        c.mapRawThrough (10, 10, driveValueMap);
    }
}

void convertPresetKwSwitches (const Conversion& c)
{
    // The function lists are chosen by firmware, so the parameter set versions are converted once
    // for both sides.
    const auto sourceFirmware = paramSetVersionToFirmware (c.sourceModel, c.sourceVersion);
    const auto targetFirmware = paramSetVersionToFirmware (c.targetModel, c.targetVersion);

    for (const int bank : { 0, 216 })
    {
        for (int i = 0; i < 25; ++i)
        {
            const auto kindWord = bank + i;
            const auto companionWord = bank + 24 + i;
            const auto valueWord = bank + 72 + 6 * i;

            // Only entries of kind 4 hold a list position that needs translating; other kinds keep
            // their copied words.
            if (! c.hasWord (kindWord) || c.destination[kindWord] != 4 || ! c.hasWord (companionWord)
                || ! c.hasWord (valueWord))
                continue;

            const auto family = c.destination[companionWord] == 0 ? 0 : 1;
            const auto from = getPresetKwFunctionList (c.sourceModel, family, sourceFirmware);
            const auto to = getPresetKwFunctionList (c.targetModel, family, targetFirmware);
            const auto value = (int) c.destination[valueWord];
            // The value is a position in the source's list, which differs between models, so it
            // goes through the function's id: if position 3 holds an id that the target lists at
            // 5, the value becomes 5. A position past the list's end gives id 0, which counts as
            // no function.
            const auto id = value < from.length ? from.ids[value] : juce::uint16 (0);
            const auto position = id == 0 ? -1 : to.indexOf (id);

            // A function the target lacks disables the entry through its kind word; the value word
            // is left as copied.
            if (position < 0)
                c.destination[kindWord] = 0;
            else
                c.destination[valueWord] = (juce::uint16) position;
        }
    }
}

void convertPerformance (const Conversion& c)
{
    const auto targetFirmware = paramSetVersionToFirmware (c.targetModel, c.targetVersion);

    for (int i = 0; i < 10; ++i)
    {
        // The words lie in three runs of ten, so entry 3 uses words 3, 13 and 23.
        const auto flagWord = i, idWord = 10 + i, parameterWord = 20 + i;

        if (! c.hasWord (flagWord) || c.destination[flagWord] == 0)
            continue;

        int mapped = -1;

        // A source too short to hold the id or parameter leaves mapped at -1, which drops the
        // entry just like an effect the target doesn't have.
        if (c.hasWord (idWord) && c.hasWord (parameterWord))
        {
            const auto id = c.destination[idWord];

            if (isEffectAvailableOnModel (c.targetModel, id, targetFirmware))
                mapped = mapParamIndex (c.targetModel, c.sourceModel, c.targetVersion, c.sourceVersion,
                                        getEffectTypeForModel16 (id), c.destination[parameterWord]);
        }

        if (mapped >= 0)
        {
            c.destination[parameterWord] = (juce::uint16) mapped;
        }
        else
        {
            // setWord() is needed here because the id and parameter positions may lie outside the
            // destination.
            c.setWord (flagWord, 0);
            c.setWord (idWord, 0);
            c.setWord (parameterWord, 0);
        }
    }
}
} // namespace

void BlockParamConversion::translate (int targetModel, int sourceModel, int targetVersion, int sourceVersion,
                                      juce::uint16 effectId, int sourceCount, const juce::uint16* source,
                                      juce::uint16* destination, int destinationSize, const EffectIdList* grid)
{
    // With nothing to read or nowhere to write, the destination is left untouched.
    if (source == nullptr || destination == nullptr || sourceCount <= 0 || destinationSize <= 0)
        return;

    const auto type = getEffectTypeForModel16 (effectId);
    const Conversion c { targetModel, sourceModel, targetVersion, sourceVersion, type,
                         sourceCount, source, destination, destinationSize };

    // If two source indexes map to one slot, the later one wins. This must run before the switch,
    // whose rules edit the copied words.
    for (int i = 0; i < sourceCount; ++i)
    {
        const auto slot = c.slotOf (i);

        if (slot >= 0)
            destination[slot] = source[i];
    }

    using namespace BlockType;

    switch (type)
    {
        case controllers: convertControllers (c); break;
        case modifier: convertModifier (c, grid); break;
        case compressor: convertCompressor (c); break;
        case amplifier: convertAmplifier (c); break;
        case cabinet: convertCabinet (c); break;

        case reverb:
            // Word 43 is reset only if the source is long enough to contain it.
            if (targetModel == kr2 && sourceCount > 43)
                c.setWord (43, 0);
            break;

        case delay: convertDelay (c); break;

        case multiDelay:
            if (isFullSizeModel (sourceModel) && targetModel == jd7)
                c.mapRawThrough (114, 114, multiDelayValueMap);
            else if (sourceModel == jd7 && isFullSizeModel (targetModel))
                c.mapRawThrough (118, 118, multiDelayValueMap);
            break;

        case pitchShifter: convertPitch (c); break;
        case drive: convertDrive (c); break;

        case gateExpander:
            c.mapSlotThrough (5, true, dynamicsValueMap);

            // With these constants the rescaling amounts to (3x + 1) / 4, so 0 becomes 16384 and
            // 65534 is unchanged.
            if (c.crossesNewAmpGeneration())
                c.changeSlot (1, false, [] (juce::uint16 v) { return rescaleLogTaper (v, 1000.0f, 0.001, 10000.0f, 10000.0f); });
            break;

        case input1:
        case input2:
        case input3:
        case inputUsb:
        case inputUsbSecond:
            // Here the rescaling amounts to (2x + 1) / 3, so 0 becomes 21845.
            if (c.crossesNewAmpGeneration())
                c.changeSlot (3, false, [] (juce::uint16 v) { return rescaleLogTaper (v, 100.0f, 0.001, 10000.0f, 1000.0f); });
            break;

        case multiplexer: c.mapSlotThrough (0, true, multiplexerValueMap); break;
        case presetKw: convertPresetKwSwitches (c); break;
        case performance: convertPerformance (c); break;
        // Other types need no value changes beyond the copy above.
        default: break;
    }
}
