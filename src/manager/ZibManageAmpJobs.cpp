// Jobs 5 and 6 of the manager worker: the amp channels of stored presets refreshed after a
// firmware change, by snapshot, update and write-back (5) or by the soft-reset command (6).

#include "ZibManageThread.h"

#include "effects/EffectLayoutManager.h"
#include "effects/KR5EffectLayoutManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
/** One value of an amp channel that job 5 remembers and writes back after the update. */
struct AmpParamValue
{
    int blockId = 0;
    int paramId = 0;
    bool isInteger = false;
    int intValue = 0;
    float floatValue = 0.0f;
};

/** The editor control types whose values are read as raw whole numbers. */
constexpr const char* rawIntegerControlTypes[] {
    "toggle",           "toggle-halfwidth",  "toggleCompact",       "dropdown1",
    "dropdown1LFO",     "dropdown1Tight",    "dropdown1Tight1Line", "dropdown1p5",
    "dropdown1p5Tight", "dropdown1p5Tight1Line", "dropdown1p5NoLabel", "dropdown1p5Mini",
    "dropdownThin1Line", "dropdownThin2Line", "dropdownCompact",    "dropdownCompact2",
    "dropdownCompact3", "dropdownNoLabel",   "dropdownMini",        "dropdownMiniReadout",
    "dropdownLeftLabel", "dropdownLeftLabelLong",
};

/** The bypass button: read with its text, remembered as a whole number. */
constexpr const char* bypassControlType = "btnBypass";

/** How job 5 reads a control's value. */
enum class ValueRead
{
    rawInteger,
    textAsInteger,
    textAsFloat
};

ValueRead valueReadOf (const EditorControl& control)
{
    const auto name = KR5EffectLayoutManager::getControlTypeName (control.controlType);

    if (std::any_of (std::begin (rawIntegerControlTypes), std::end (rawIntegerControlTypes),
                     [&name] (const char* type) { return name == type; }))
        return ValueRead::rawInteger;

    return name == bypassControlType ? ValueRead::textAsInteger : ValueRead::textAsFloat;
}

float floatOfBits (juce::uint32 bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

juce::uint32 bitsOfFloat (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The parameter id that marks a control bound to no parameter. */
constexpr juce::uint16 noParameter = 0xFFFF;

/** The firmware major version's beta flag, left out of comparisons. */
constexpr int betaFlag = 0x40;
} // namespace

//==============================================================================
EffectPage* ZibManageThread::findAmpEditorPage (int effectId, int ampType) const
{
    if (services.layouts == nullptr)
        return nullptr;

    const auto* editor = services.layouts->getEditorControls (services.layouts->getBlockType ((juce::uint16) effectId));
    const auto* variant = editor != nullptr ? editor->findVariantByValue (ampType) : nullptr;

    if (variant == nullptr)
        return nullptr;

    juce::Array<EffectPage*> pages;
    variant->getPagesByNumber (0, pages);
    const auto major = version.major & ~betaFlag, minor = (int) version.minor;

    for (auto* page : pages)
        if ((! page->selectorParameterId.has_value() || page->appliesToType (ampType)) && page->appliesToFirmware (major, minor))
            return page;

    return nullptr;
}

//==============================================================================
void ZibManageThread::forEachAmpChannel (const char* statusFormat, const std::function<bool (int, int)>& perChannel)
{
    const auto count = (int) items.size();

    for (int i = 0; i < count; ++i)
    {
        if (! waitWhilePaused())
            return;

        const auto location = items[(size_t) i].location;
        auto ok = changePreset (location);

        for (auto block : { firstAmpBlock, secondAmpBlock })
            ok = ok && ! threadShouldExit() && refreshAmpChannels (block, i, location, statusFormat, perChannel);

        // Only a preset the device stored counts as refreshed; a stop leaves it as it was.
        if (ok && ! threadShouldExit() && savePreset (location))
            markDone (i);
    }
}

bool ZibManageThread::refreshAmpChannels (int block, int itemIndex, int location, const char* statusFormat,
                                          const std::function<bool (int, int)>& perChannel)
{
    GridBlockRecord record;

    // A preset without this amp refuses its record: there is nothing to refresh. A record that
    // went unanswered fails the preset.
    if (! requestBlockRecord (block, record))
        return requests->wasAnswered() && reply.status != 0;

    if (threadShouldExit())
        return false;

    const auto fraction = (double) (itemIndex + 1) / (double) (items.size() + 1);
    const auto channels = record.getChannelCount();
    auto ok = true;

    // Every channel is tried; the last one's outcome decides.
    for (int channel = 0; channel < channels && ! threadShouldExit(); ++channel)
    {
        setProgress (fraction, juce::String::formatted (statusFormat, shownPresetNumber (location), block - (firstAmpBlock - 1),
                                                        (int) ('A' + channel)));
        ok = setBlockChannel (block, channel) && perChannel (block, channel);
    }

    if (channels <= 0 || (ok && ! threadShouldExit()))
        ok = setBlockChannel (block, record.getChannel());

    return ok;
}

//==============================================================================
void ZibManageThread::updateAmpChannels()
{
    forEachAmpChannel ("Preset %d: Updating AMP%d channel %c", [this] (int block, int channel) { return updateAmpChannel (block, channel); });
}

bool ZibManageThread::updateAmpChannel (int block, int channel)
{
    juce::uint32 ampType = 0;

    if (! requestRawValue (block, ampTypeParameter, ampType) || threadShouldExit())
        return false;

    std::vector<AmpParamValue> values;

    if (const auto* page = findAmpEditorPage (block, (int) ampType))
    {
        for (const auto* list : { &page->pageControls, &page->parameterRowControls, &page->mixerRowControls })
        {
            for (const auto* control : *list)
            {
                if (threadShouldExit())
                    return false;

                if (! control->parameterId.has_value() || *control->parameterId == noParameter)
                    continue;

                AmpParamValue value;
                value.blockId = control->effectId.has_value() ? (int) *control->effectId : block;
                value.paramId = (int) (juce::int16) *control->parameterId;
                juce::uint32 bits = 0;
                juce::String text;
                const auto how = valueReadOf (*control);

                // A value that could not be read is not written back: 0 would replace the
                // user's setting.
                if (how == ValueRead::rawInteger ? ! requestRawValue (value.blockId, value.paramId, bits)
                                                 : ! requestValueAndText (value.blockId, value.paramId, bits, text))
                    continue;

                value.isInteger = how != ValueRead::textAsFloat;
                value.intValue = how == ValueRead::rawInteger ? (int) bits : juce::roundToInt (floatOfBits (bits));
                value.floatValue = floatOfBits (bits);
                values.push_back (value);
            }
        }
    }

    if (threadShouldExit() || ! sendAmpUpdate (block, channel))
        return false;

    // The write-back's replies are not looked at.
    for (const auto& value : values)
    {
        if (threadShouldExit())
            break;

        if (value.isInteger)
            sendParamMessage (paramKindSetValue, value.blockId, value.paramId, bitsOfFloat ((float) value.intValue));
        else
            sendParamMessage (paramKindSetNormalizedValue, value.blockId, value.paramId, bitsOfFloat (value.floatValue));
    }

    return true;
}

//==============================================================================
void KR5ZibManageThread::softResetAmpChannels()
{
    // The soft reset of the firmware: every value of the channel but the amp type to its default.
    constexpr int softResetParameter = 16301;

    forEachAmpChannel ("Preset %d: Soft Reset of AMP%d channel %c",
                       [this] (int block, int) { return threadShouldExit() || sendParamMessage (paramKindBlockQueryGated, block, softResetParameter, 0); });
}
