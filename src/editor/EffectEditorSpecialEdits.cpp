/*
 * Turns edits that do not map onto one parameter's value into runs of ordinary parameter writes
 * through the panel. Typed names and the "Set All" value are spread over consecutive parameters,
 * while a harmony number is matched against the parameter's value names and sent as an index. The
 * tap learner alone keeps state between calls: the clock readings and the count of the current
 * series. A control that carries block id 0 stands for the block currently shown.
 */
#include "EffectEditorSpecialEdits.h"

#include "EffectEditorContent.h"

#include "controls/Z3ReadoutCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceNameCaches.h"
#include "effects/EffectManager.h"
#include "platform/MillisecondClock.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "settings/TextHelpers.h"

#include <cmath>

namespace
{
/** The characters of a name, one parameter each. */
constexpr int nameLength = 32;

/** The last parameter of the foot controller's layout names; a name never writes past it. */
constexpr int lastLayoutNameParam = 2231;

/** The scene controllers: their "Set All" buttons, the value fields beside them and the first of
    each controller's eight scene values. */
constexpr juce::uint16 firstSetAllButton = 0xFFF0, firstSetAllValue = 0xFFF4;
constexpr int firstSceneValue = 72, scenesPerController = 8, sceneControllers = 4;

/** The Ten-Tap Delay's tap times, in seconds, limited to ten. */
constexpr juce::uint16 firstTapTime = 17;
constexpr int tapTimeCount = 10;
constexpr float longestTapTime = 10.0f;
} // namespace

//==============================================================================
void EffectEditorSpecialEdits::writeCharacters (juce::uint16 blockId, juce::uint16 firstParam, const juce::String& text,
                                         int lastParam)
{
    // Two limits end the loop: 32 characters, and lastParam. A layout name that starts at 2216
    // gets 16 writes, 2216 to 2231, and leaves the parameters after it alone. Text shorter than
    // the run is followed by zeros, which overwrite what remains of a longer earlier name.
    for (int i = 0; i < nameLength && firstParam + i <= lastParam; ++i)
        owner.setParameter ({ blockId, (juce::uint16) (firstParam + i), paramKindSetValue,
                              i < text.length() ? (float) text[i] : 0.0f },
                            false, nullptr);
}

juce::String EffectEditorSpecialEdits::getTypedName (QELEffectParam* control)
{
    juce::String text;

    // A control of another class, or null, gives the empty text.
    if (auto* readout = dynamic_cast<Z3ReadoutCtrl*> (control))
        readout->getDisplayText (text);

    return text.trim();
}

void EffectEditorSpecialEdits::sendTextParameters (QELEffectParam* control)
{
    if (dynamic_cast<Z3ReadoutCtrl*> (control) == nullptr)
        return;

    writeCharacters (resolveBlockId (control->getEffectId()), control->getParamId(), getTypedName (control),
                     lastLayoutNameParam);
}

void EffectEditorSpecialEdits::sendDeviceName (QELEffectParam* control)
{
    if (dynamic_cast<Z3ReadoutCtrl*> (control) == nullptr)
        return;

    const auto block = resolveBlockId (control->getEffectId());
    const auto first = control->getParamId();
    // The limit is the 32nd parameter of this name, so unlike the layout names a device name is
    // never cut short by it.
    writeCharacters (block, first, getTypedName (control), first + nameLength - 1);

    // This second pass starts only after all 32 characters have been written, and covers the same
    // parameters.
    for (int i = 0; i < nameLength; ++i)
        owner.setParameter ({ block, (juce::uint16) (first + i), 0, 0.0f }, false, nullptr);

    // The next poll asks for the block again; the device manager reads the name the device takes.
    owner.getWatchedObjects().resetObject (block);

    if (owner.deviceManager != nullptr)
        owner.deviceManager->getNames().startQueryDeviceName();

    // Without MIDI services the method ends here; the parameter writes and the name query above
    // have already been started.
    if (owner.getServices().midi == nullptr)
        return;

    juce::MidiMessage message;
    buildSysEx (message, SysExFunction::tuner, &TunerMode::takeDeviceName, 1, (juce::uint8) owner.getCodec().getModel());
    owner.sendWithoutReply (message);
}

//==============================================================================
void EffectEditorSpecialEdits::sendHarmonyInterval (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    const auto block = resolveBlockId (control->getEffectId());
    const auto param = control->getParamId();
    // Whole semitones, truncated; a number past the 32-bit range matches no name.
    const auto number = (double) control->getFloatValue();
    // Clamping before the cast keeps the conversion defined for huge input, and 4.0e9 still lies
    // outside the 32-bit range. Infinity and NaN become 0; 1.9 becomes 1 and -1.9 becomes -1.
    const auto typed = std::isfinite (number) ? (juce::int64) juce::jlimit (-4.0e9, 4.0e9, std::trunc (number)) : (juce::int64) 0;
    auto* effects = owner.getServices().effects;
    const auto definition = effects != nullptr ? effects->getParamDefinition (block, param) : nullptr;
    const auto names = definition != nullptr ? definition->getValueNames() : juce::StringArray();
    int index = 0;

    if (! names.isEmpty())
    {
        // -1 marks "not found yet" and also keeps the loop running, so the first of several equal
        // names wins.
        index = -1;

        for (int i = 0; i < names.size() && index < 0; ++i)
            if (parseLeadingInteger (names[i]) == typed)
                index = i;

        // With the names -2, -1, 0, 1, 2, a typed 1 is found at index 3, a typed 7 exceeds the
        // last name and gives index 4, and a typed -9 gives index 0.
        if (index < 0)
            index = typed > parseLeadingInteger (names[names.size() - 1]) ? names.size() - 1 : 0;
    }

    owner.setParameter ({ block, param, paramKindSetValue, (float) index }, false, &owner.getUndoManager());
}

//==============================================================================
void EffectEditorSpecialEdits::setAllSceneValues (juce::uint16 pseudoParamId)
{
    // Computed as a signed int, so ids below 0xFFF0 turn negative and fail the range check, as
    // 0xFFF4 does with 4.
    const auto controller = (int) pseudoParamId - (int) firstSetAllButton;

    if (! juce::isPositiveAndBelow (controller, sceneControllers))
        return;

    const auto block = owner.getCurrentBlock();
    const auto source = (juce::uint16) (firstSetAllValue + controller);
    auto* effects = owner.getServices().effects;
    ParamInfo kept;
    const auto value = effects != nullptr && effects->getParamInfo (block, source, owner.getBlockChannelOrZero (block), kept)
                           ? kept.value
                           : 0.0f;

    // For 0xFFF2 the controller is 2, the value comes from 0xFFF6 and the writes cover 72 + 16 =
    // 88 up to 95.
    const auto first = firstSceneValue + controller * scenesPerController;

    for (int p = first; p < first + scenesPerController; ++p)
        owner.setParameter ({ block, (juce::uint16) p, paramKindSetValue, value }, false, nullptr);
}

//==============================================================================
void EffectEditorSpecialEdits::learnTapTime (bool reset)
{
    const auto now = MillisecondClock::getMilliseconds();
    const auto block = owner.getCurrentBlock();
    auto& times = tapTimes;
    auto& count = tapCount;

    const auto writeTime = [this, block] (int index, float seconds)
    { owner.setParameter ({ block, (juce::uint16) (firstTapTime + index), paramKindSetValue, seconds }, false, nullptr); };

    if (reset)
    {
        count = 0;

        for (int i = 0; i < tapTimeCount; ++i)
            writeTime (i, 0.0f);

        return;
    }

    // A series ends ten seconds after its first tap, or when it holds its eleven taps.
    if ((float) (juce::uint32) (now - times[0]) * 0.001f > longestTapTime || count >= maxTaps)
        count = 0;

    const auto taps = count;
    // Stored before the intervals are computed, because the last interval reads this entry as its
    // end. The index is at most 10, as a count of 11 was set back to 0 above.
    times[(size_t) taps] = now;

    // Taps at 1000, 1500 and 2100 ms: the third finds taps = 2 and writes 0.5 to parameter 17 and
    // 0.6 to 18. The unsigned subtraction stays right when the 32-bit clock wraps between two
    // taps.
    for (int j = 0; j < taps; ++j)
        writeTime (j, juce::jlimit (0.0f, longestTapTime, (float) (juce::uint32) (times[(size_t) j + 1] - times[(size_t) j]) * 0.001f));

    // The first tap of a series has no interval yet, so it zeroes all ten; the eleventh fills all
    // ten and leaves nothing to zero.
    for (int j = taps; j < tapTimeCount; ++j)
        writeTime (j, 0.0f);

    count = taps + 1;
}

juce::uint16 EffectEditorSpecialEdits::resolveBlockId (juce::uint16 blockId) const noexcept
{
    return blockId != 0 ? blockId : owner.getCurrentBlock();
}
