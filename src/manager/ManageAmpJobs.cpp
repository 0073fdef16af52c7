/*
 * Walks the amp channels of the stored presets in the worker's item list and, for job 5, updates
 * each channel while keeping its values. Control passes from forEachAmpChannel, per preset, to
 * refreshAmpChannels, per amp block, and on to a callback per channel; the outcome comes back the
 * same way and decides whether the preset is saved. updateAmpChannel is job 5's callback. Device
 * requests, progress and the checks for pause and stop go through the worker's thread object.
 */
#include "ManageAmpJobs.h"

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
    // Decides which of the two values below is written back; both are filled in either case.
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

// The choice rests on the control type's name alone. A type that is neither in the list nor the
// bypass button is read as a float, so a new whole-number control has to be added to the list.
ValueRead valueReadOf (const EditorControl& control)
{
    const auto name = KR5EffectLayoutManager::getControlTypeName (control.controlType);

    if (std::any_of (std::begin (rawIntegerControlTypes), std::end (rawIntegerControlTypes),
                     [&name] (const char* type) { return name == type; }))
        return ValueRead::rawInteger;

    return name == bypassControlType ? ValueRead::textAsInteger : ValueRead::textAsFloat;
}

// Reinterprets the bits instead of converting the number: 0x3F800000 becomes 1.0f. Copying the
// bytes avoids the undefined behaviour of reading through a cast pointer.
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
EffectPage* ManageAmpJobs::findAmpEditorPage (int effectId, int ampType) const
{
    if (thread.services.layouts == nullptr)
        return nullptr;

    const auto* editor = thread.services.layouts->getEditorControls (thread.services.layouts->getBlockType ((juce::uint16) effectId));
    const auto* variant = editor != nullptr ? editor->findVariantByValue (ampType) : nullptr;

    if (variant == nullptr)
        return nullptr;

    juce::Array<EffectPage*> pages;
    variant->getPagesByNumber (0, pages);
    // Clearing the flag lets a beta match the pages of its release: a major of 0x4C is compared as
    // 0x0C, which is 12.
    const auto major = thread.version.major & ~betaFlag, minor = (int) thread.version.minor;

    // A page without a selector parameter serves every amp type, so only the firmware can rule it
    // out. The first match wins, which makes the page order matter.
    for (auto* page : pages)
        if ((! page->selectorParameterId.has_value() || page->appliesToType (ampType)) && page->appliesToFirmware (major, minor))
            return page;

    return nullptr;
}

//==============================================================================
void ManageAmpJobs::forEachAmpChannel (const char* statusFormat, const std::function<bool (int, int)>& perChannel)
{
    const auto count = (int) thread.items.size();

    for (int i = 0; i < count; ++i)
    {
        // The walk pauses here, between two presets, so that none is left half refreshed during a
        // pause. A false result ends the whole walk.
        if (! thread.waitWhilePaused())
            return;

        const auto location = thread.items[(size_t) i].location;
        auto ok = thread.changePreset (location);

        // Once ok is false the remaining amp blocks are skipped and the preset is not saved, but
        // the loop still goes on to the next item.
        for (auto block : { ZibManageThread::firstAmpBlock, ZibManageThread::secondAmpBlock })
            ok = ok && ! thread.threadShouldExit() && refreshAmpChannels (block, i, location, statusFormat, perChannel);

        // Only a preset the device stored counts as refreshed; a stop leaves it as it was.
        if (ok && ! thread.threadShouldExit() && thread.savePreset (location))
            thread.markDone (i);
    }
}

bool ManageAmpJobs::refreshAmpChannels (int block, int itemIndex, int location, const char* statusFormat,
                                          const std::function<bool (int, int)>& perChannel)
{
    GridBlockRecord record;

    // A preset without this amp refuses its record: there is nothing to refresh. A record that
    // went unanswered fails the preset.
    if (! thread.requestBlockRecord (block, record))
        return thread.requests->wasAnswered() && thread.reply.status != 0;

    if (thread.threadShouldExit())
        return false;

    // The extra one in the divisor keeps the bar short of full while work remains: three items
    // give 0.25, 0.5 and 0.75.
    const auto fraction = (double) (itemIndex + 1) / (double) (thread.items.size() + 1);
    const auto channels = record.getChannelCount();
    auto ok = true;

    // Every channel is tried; the last one's outcome decides.
    for (int channel = 0; channel < channels && ! thread.threadShouldExit(); ++channel)
    {
        thread.setProgress (fraction, juce::String::formatted (statusFormat, thread.shownPresetNumber (location),
                                                               block - (ZibManageThread::firstAmpBlock - 1), (int) ('A' + channel)));
        // The channel has to be selected first, since updateAmpChannel asks for its values by
        // block and parameter alone. If the selection fails, the callback is not run.
        ok = thread.setBlockChannel (block, channel) && perChannel (block, channel);
    }

    // Puts back the channel the record named, so that the preset is saved with it selected. After
    // a failure this is skipped, as that preset is not saved. After a stop ok may still be true,
    // which is why the caller checks for the stop again before saving.
    if (channels <= 0 || (ok && ! thread.threadShouldExit()))
        ok = thread.setBlockChannel (block, record.getChannel());

    return ok;
}

//==============================================================================
void ManageAmpJobs::updateAmpChannels()
{
    forEachAmpChannel ("Preset %d: Updating AMP%d channel %c", [this] (int block, int channel) { return updateAmpChannel (block, channel); });
}

bool ManageAmpJobs::updateAmpChannel (int block, int channel)
{
    // The type comes first because it decides which editor page, and so which parameters, are
    // read.
    juce::uint32 ampType = 0;

    if (! thread.requestRawValue (block, ZibManageThread::ampTypeParameter, ampType) || thread.threadShouldExit())
        return false;

    std::vector<AmpParamValue> values;

    // Without a page nothing is remembered, and the update below is sent all the same.
    if (const auto* page = findAmpEditorPage (block, (int) ampType))
    {
        for (const auto* list : { &page->pageControls, &page->parameterRowControls, &page->mixerRowControls })
        {
            for (const auto* control : *list)
            {
                if (thread.threadShouldExit())
                    return false;

                if (! control->parameterId.has_value() || *control->parameterId == noParameter)
                    continue;

                AmpParamValue value;
                // A control that names its own effect is read from that block and written back to
                // it, not to the amp.
                value.blockId = control->effectId.has_value() ? (int) *control->effectId : block;
                // The 16-bit id is taken as signed, so 0xFFFE becomes -2.
                value.paramId = (int) (juce::int16) *control->parameterId;
                juce::uint32 bits = 0;
                juce::String text;
                const auto how = valueReadOf (*control);

                // A value that could not be read is not written back: 0 would replace the
                // user's setting.
                if (how == ValueRead::rawInteger ? ! thread.requestRawValue (value.blockId, value.paramId, bits)
                                                 : ! thread.requestValueAndText (value.blockId, value.paramId, bits, text))
                    continue;

                value.isInteger = how != ValueRead::textAsFloat;
                // A raw read returns the whole number itself, while the bypass button's bits hold
                // a float that is rounded, 1.0 to 1. For a raw read floatValue has no meaning, and
                // isInteger keeps it from being used.
                value.intValue = how == ValueRead::rawInteger ? (int) bits : juce::roundToInt (floatOfBits (bits));
                value.floatValue = floatOfBits (bits);
                values.push_back (value);
            }
        }
    }

    // Every value has to be read before this point, as the update may change them. If the update
    // is not sent successfully, nothing is written back and the channel fails.
    if (thread.threadShouldExit() || ! thread.sendAmpUpdate (block, channel))
        return false;

    // The write-back's replies are not looked at.
    for (const auto& value : values)
    {
        // A stop leaves the loop but not with a failure; the callers check for it themselves
        // before they go on or save.
        if (thread.threadShouldExit())
            break;

        // Whole numbers travel as the bits of a float too: 3 is sent as 3.0f, or 0x40400000. The
        // other values go back with the bits they were read with, under the normalized kind.
        if (value.isInteger)
            thread.sendParamMessage (paramKindSetValue, value.blockId, value.paramId, bitsOfFloat ((float) value.intValue));
        else
            thread.sendParamMessage (paramKindSetNormalizedValue, value.blockId, value.paramId, bitsOfFloat (value.floatValue));
    }

    return true;
}
