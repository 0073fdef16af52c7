/*
 * Reads, writes, moves and clears the foot controller's switches on the device, one parameter
 * request at a time, waiting for each answer on the worker thread. A switch has a tap half and a
 * hold half; address tables map a half to its parameter ids, so the same field routines serve
 * layout switches and preset switches. Copy jobs fill the held data and paste jobs write from it,
 * so a copy has to come first. Nothing is rolled back: a failed request or a thread asked to exit
 * can leave the device partly changed.
 */
#include "SwitchJobs.h"

#include "DeviceManagerThread.h"

#include "Ded3DeviceManager.h"
#include "effects/PresetKwSwitchAddresses.h"

#include <cstring>

namespace
{
constexpr int nameCharacters = 11, layoutNameCharacters = 32, linkSlots = 3;
// This is 9 shifted left by 24 bits, so the top byte of an accepted argument, the layout, is 0 to
// 8.
constexpr juce::uint32 moveLimit = 0x9000000;
constexpr int moveMode = 1, copyMode = 2, swapMode = 3;

/** Where one half of a switch keeps its fields: a block and its parameters (no ring colour: -1). */
struct HalfAddresses
{
    int block = 0;
    // The name entry is the id of the first character only; the other characters follow at name +
    // 1 to name + 10.
    int category = 0, function = 0, displayFunc = 0, name = 0;
    std::array<int, 6> params {};
    int ringColor = -1;
};

KwSwitchHalf halfOf (bool tap)
{
    return tap ? KwSwitchHalf::tap : KwSwitchHalf::hold;
}

// Collects the ids of one half of a layout switch. The indexes are not checked here, so callers
// test them with isLayoutSwitch() first.
HalfAddresses layoutHalf (int layout, int switchIndex, bool tap)
{
    const auto half = halfOf (tap);
    HalfAddresses a;
    a.block = footControllerEffectId;
    a.category = getKwCategoryParamId (half, layout, switchIndex);
    a.function = getKwFunctionParamId (half, layout, switchIndex);
    a.displayFunc = getKwDisplayFunctionParamId (half, layout, switchIndex);
    a.name = getKwCustomLabelParamId (half, layout, switchIndex);

    for (int j = 0; j < (int) a.params.size(); ++j)
        a.params[(size_t) j] = getKwSwitchValueParamId (half, layout, switchIndex, j);

    // The ring colour is kept with the tap half alone. The -1 on the hold half makes the field
    // routines skip it, so one switch does not handle the same colour twice.
    a.ringColor = tap ? getKwRingColourParamId (layout, switchIndex) : -1;
    return a;
}

// The same table for a preset switch, which lives in another block; the caller checks the index
// range.
HalfAddresses presetHalf (int presetSwitch, bool tap)
{
    const auto half = halfOf (tap);
    HalfAddresses a;
    a.block = presetKwEffectId;
    a.category = getPresetKwCategoryParamId (half, presetSwitch);
    a.function = getPresetKwFunctionParamId (half, presetSwitch);
    a.displayFunc = getPresetKwDisplayFunctionParamId (half, presetSwitch);
    a.name = getPresetKwCustomLabelParamId (half, presetSwitch);

    for (int j = 0; j < (int) a.params.size(); ++j)
        a.params[(size_t) j] = getPresetKwSwitchValueParamId (half, presetSwitch, j);

    a.ringColor = tap ? getPresetKwRingColourParamId (presetSwitch) : -1;
    return a;
}

bool isLayoutSwitch (int layout, int switchIndex)
{
    return juce::isPositiveAndBelow (layout, numKwLayouts) && juce::isPositiveAndBelow (switchIndex, numKwSwitches);
}

/** The low 16 bits of a raw value, sign-extended. */
juce::int32 lowHalfSigned (juce::uint32 raw)
{
    // The step through 16 bits brings the sign back: 0xFFFF gives -1 and 0x0001FFFE gives -2.
    return (juce::int16) (juce::uint16) (raw & 0xFFFF);
}

/** Writes a number as the 32-bit float the device takes; true when the request completed. */
bool writeNumber (DeviceManagerThread& thread, int block, int parameter, juce::int32 value)
{
    // Values are written as floats but read back as raw integers: 5 goes out as 0x40A00000, the
    // bits of 5.0f. A float holds whole numbers exactly up to 16777216.
    const auto asFloat = (float) value;
    juce::uint32 bits = 0;
    std::memcpy (&bits, &asFloat, sizeof (bits));
    // The exit test comes first, so no new request is sent once the thread has been asked to stop.
    return ! thread.threadShouldExit() && thread.sendParamMessageAndWait (block, parameter, paramKindSetValue, bits);
}

bool clearParameter (DeviceManagerThread& thread, int block, int parameter)
{
    // Sends a reset request for the parameter instead of writing a zero to it.
    return ! thread.threadShouldExit() && thread.sendParamMessageAndWait (block, parameter, paramKindResetValue, 0);
}

/** Reads a raw value; false when it was not ok or the thread is asked to exit. */
bool readRaw (DeviceManagerThread& thread, int block, int parameter, juce::uint32& value)
{
    return ! thread.threadShouldExit() && thread.requestParamIntegerValue (block, parameter, value);
}

/** Writes a name one character per parameter, zeros past its end; characters of 0x80 or more
    are written as blanks, as the device reads them. */
bool writeName (DeviceManagerThread& thread, int block, int first, int length, const juce::String& name)
{
    // For the name "AB" and a length of 4 this writes 65, 66, 0, 0. The zeros matter because they
    // remove what is left of a longer old name. A failure stops the loop, leaving the start of the
    // new name before the rest of the old one.
    for (int i = 0; i < length; ++i)
    {
        const auto c = i < name.length() ? name[i] : 0;

        if (! writeNumber (thread, block, first + i, c < 0x80 ? (juce::int32) c : (juce::int32) ' '))
            return false;
    }

    return true;
}

/** Reads the fields of a half (without links and views); each read only after the ones before
    were ok. */
bool readHalfFields (DeviceManagerThread& thread, const HalfAddresses& at, KwSwitchAction& out)
{
    juce::uint32 raw = 0;

    for (auto [parameter, field] : { std::pair { at.category, &out.category }, std::pair { at.function, &out.function },
                                     std::pair { at.displayFunc, &out.displayFunc } })
    {
        // A failure leaves the output partly filled; readSwitchHalf() and readPresetSwitchHalf()
        // then clear it.
        if (! readRaw (thread, at.block, parameter, raw))
            return false;

        *field = (juce::int32) raw;
    }

    juce::String name;

    // The whole name is read with one text request on its first parameter, although writing it
    // takes one request per character.
    if (thread.threadShouldExit() || ! thread.requestParamValueText (at.block, at.name, raw, name))
        return false;

    // Cut to the 11 characters that writeHalfFields() can write back.
    out.displayCustom = name.substring (0, nameCharacters);

    for (size_t j = 0; j < at.params.size(); ++j)
    {
        if (! readRaw (thread, at.block, at.params[j], raw))
            return false;

        // These values are signed 16-bit numbers, unlike the category, function and display
        // fields, which keep all 32 bits.
        out.params[j] = lowHalfSigned (raw);
    }

    if (at.ringColor >= 0)
    {
        if (! readRaw (thread, at.block, at.ringColor, raw))
            return false;

        out.ringColor = (juce::int32) raw;
    }

    return true;
}

// Stops at the first failed write, so the fields before it already hold new values while those
// after it keep their old ones.
bool writeHalfFields (DeviceManagerThread& thread, const HalfAddresses& at, const KwSwitchAction& half)
{
    if (! writeNumber (thread, at.block, at.category, half.category) || ! writeNumber (thread, at.block, at.function, half.function)
        || ! writeNumber (thread, at.block, at.displayFunc, half.displayFunc)
        || ! writeName (thread, at.block, at.name, nameCharacters, half.displayCustom))
        return false;

    for (size_t j = 0; j < at.params.size(); ++j)
        if (! writeNumber (thread, at.block, at.params[j], half.params[j]))
            return false;

    // A half without a ring colour has nothing left to write and counts as complete.
    return at.ringColor < 0 || writeNumber (thread, at.block, at.ringColor, half.ringColor);
}

bool clearHalfFields (DeviceManagerThread& thread, const HalfAddresses& at)
{
    if (! clearParameter (thread, at.block, at.category) || ! clearParameter (thread, at.block, at.function)
        || ! clearParameter (thread, at.block, at.displayFunc))
        return false;

    // Each character is a parameter of its own, so the name is reset one character at a time.
    for (int i = 0; i < nameCharacters; ++i)
        if (! clearParameter (thread, at.block, at.name + i))
            return false;

    for (auto parameter : at.params)
        if (! clearParameter (thread, at.block, parameter))
            return false;

    return at.ringColor < 0 || clearParameter (thread, at.block, at.ringColor);
}
} // namespace

SwitchJobs::SwitchJobs (DeviceManagerThread& owner, WorkerJobData& dataToUse) : thread (owner), held (dataToUse)
{
}

//==============================================================================
bool SwitchJobs::viewLinksSupported() const
{
    juce::String reason;
    // Without a device manager the links count as unsupported. The reason text is required by the
    // call and not used.
    return thread.deviceManager != nullptr && thread.deviceManager->getCapabilities().supportsLayoutViewLinks (reason);
}

bool SwitchJobs::readSwitchHalf (int layout, int switchIndex, bool tap, KwSwitchAction& out)
{
    // The output is reset before anything can fail, and its valid flag is set only after the
    // fields and slots have been read, so a failed read cannot hand on values from an earlier one.
    out = KwSwitchAction();

    if (! isLayoutSwitch (layout, switchIndex) || ! readHalfFields (thread, layoutHalf (layout, switchIndex, tap), out))
    {
        out = KwSwitchAction();
        return false;
    }

    // A link or view that cannot be read is stored as none; the half stays valid.
    const auto views = viewLinksSupported();

    // Slots count from 1 in the parameter lookup but from 0 in the arrays, so slot 3 is stored in
    // links[2].
    for (int slot = 1; slot <= linkSlots; ++slot)
    {
        int block = 0, parameter = 0;
        juce::uint32 raw = 0;

        if (thread.threadShouldExit())
            return false;

        getKwSwitchFunctionParamId (halfOf (tap), layout, switchIndex, slot, block, parameter);
        out.links[(size_t) slot - 1] = readRaw (thread, block, parameter, raw) ? (juce::int32) raw : -1;

        if (views)
        {
            getKwSwitchParamId (halfOf (tap), layout, switchIndex, slot, block, parameter);
            out.views[(size_t) slot - 1] = readRaw (thread, block, parameter, raw) ? (juce::int32) raw : 0;
        }
    }

    out.valid = 1;
    return ! thread.threadShouldExit();
}

bool SwitchJobs::writeSwitchHalf (int layout, int switchIndex, bool tap, const KwSwitchAction& half)
{
    // A half that was never read successfully is refused, which keeps empty data from overwriting
    // a switch on the device.
    if (! isLayoutSwitch (layout, switchIndex) || half.valid == 0
        || ! writeHalfFields (thread, layoutHalf (layout, switchIndex, tap), half))
        return false;

    for (int slot = 1; slot <= linkSlots; ++slot)
        if (! writeSwitchLinks (tap, layout, switchIndex, slot, half.links[(size_t) slot - 1], half.views[(size_t) slot - 1]))
            return false;

    return true;
}

bool SwitchJobs::writeSwitchLinks (bool tap, int layout, int switchIndex, int slot, juce::int32 link, juce::int32 view)
{
    int block = 0, parameter = 0;

    // The link is written first, and the two id variables are then reused for the view.
    if (! getKwSwitchFunctionParamId (halfOf (tap), layout, switchIndex, slot, block, parameter)
        || ! writeNumber (thread, block, parameter, link))
        return false;

    // Where the device has no view links, the written link alone is a success.
    return ! viewLinksSupported()
           || (getKwSwitchParamId (halfOf (tap), layout, switchIndex, slot, block, parameter)
               && writeNumber (thread, block, parameter, view));
}

bool SwitchJobs::clearSwitch (int layout, int switchIndex)
{
    if (! isLayoutSwitch (layout, switchIndex))
        return false;

    // The hold half is touched only when the tap half was cleared.
    const auto cleared = clearHalfFields (thread, layoutHalf (layout, switchIndex, true))
                         && clearHalfFields (thread, layoutHalf (layout, switchIndex, false));
    // The override write stands before the &&, so it is attempted even when clearing the fields
    // failed; -1 means no override.
    auto complete = writePerPresetOverride (layout, switchIndex, -1) && cleared;

    if (! cleared)
        return false;

    // With the write on the left of &&, the remaining links are still tried after one fails, and
    // the failure is kept in the result.
    for (int slot = 1; slot <= linkSlots; ++slot)
        for (auto tap : { true, false })
            complete = writeSwitchLinks (tap, layout, switchIndex, slot, 0, 0) && complete;

    return complete;
}

bool SwitchJobs::readPerPresetOverride (int layout, int switchIndex, juce::int32& out)
{
    out = -1;
    juce::uint32 raw = 0;

    if (! isLayoutSwitch (layout, switchIndex)
        || ! readRaw (thread, presetKwEffectId, getPresetKwOverrideParamId (layout, switchIndex), raw))
        return false;

    // A stored 0xFFFF comes back as -1, the value for no override.
    out = lowHalfSigned (raw);
    return true;
}

bool SwitchJobs::writePerPresetOverride (int layout, int switchIndex, juce::int32 value)
{
    return isLayoutSwitch (layout, switchIndex)
           && writeNumber (thread, presetKwEffectId, getPresetKwOverrideParamId (layout, switchIndex), value);
}

//==============================================================================
bool SwitchJobs::readSwitch (int layout, int switchIndex, KwSwitchRecord& out)
{
    out = KwSwitchRecord();
    // Two separate statements make sure the hold half is read even when the tap half failed. Each
    // half carries its own valid flag, so a half that was read can still be pasted.
    const auto tapValid = readSwitchHalf (layout, switchIndex, true, out.tap);
    const auto holdValid = readSwitchHalf (layout, switchIndex, false, out.hold);

    // An override that cannot be read stays -1 (none) and fails nothing.
    readPerPresetOverride (layout, switchIndex, out.perPresetOverride);
    return tapValid && holdValid;
}

bool SwitchJobs::writeSwitch (int layout, int switchIndex, const KwSwitchRecord& record)
{
    if (! isLayoutSwitch (layout, switchIndex))
        return false;

    // Both halves and the override are attempted whatever the others gave. An invalid half is
    // skipped by writeSwitchHalf() and makes the result false.
    const auto tapWritten = writeSwitchHalf (layout, switchIndex, true, record.tap);
    const auto holdWritten = writeSwitchHalf (layout, switchIndex, false, record.hold);
    return writePerPresetOverride (layout, switchIndex, record.perPresetOverride) && tapWritten && holdWritten;
}

bool SwitchJobs::copySwitchJob (int argument)
{
    // The layout is in the high 16 bits and the switch in the low 16: 0x00020005 is layout 2,
    // switch 5. The unsigned shift turns an argument of -1 into layout 65535, which the range
    // check then rejects.
    return readSwitch ((int) ((juce::uint32) argument >> 16), argument & 0xFFFF, held.switchRecord);
}

bool SwitchJobs::pasteSwitchJob (int argument)
{
    return writeSwitch ((int) ((juce::uint32) argument >> 16), argument & 0xFFFF, held.switchRecord);
}

bool SwitchJobs::moveSwitch (juce::uint32 argument)
{
    if (argument >= moveLimit)
        return false;

    // From the top byte down, the argument holds layout, source, target and mode. 0x02030501 moves
    // switch 3 of layout 2 to position 5 of the same layout.
    const auto layout = (int) (argument >> 24);
    const auto source = (int) ((argument >> 16) & 0xFF);
    const auto target = (int) ((argument >> 8) & 0xFF);
    const auto mode = (int) (argument & 0xFF);

    // Nothing is written over a switch, nor a switch cleared, unless what replaces it was read.
    KwSwitchRecord moved;

    if (! readSwitch (layout, source, moved))
        return false;

    switch (mode)
    {
        // The target is written before the source is cleared, so a failed write leaves the source
        // in place. Without the test for equal positions, the switch would be written and then
        // cleared.
        case moveMode:
            // A switch moved onto itself stays where it is.
            return source == target
                   || (writeSwitch (layout, target, moved) && clearSwitch (layout, source)
                       && writePerPresetOverride (layout, source, -1));

        case copyMode:
            return writeSwitch (layout, target, moved);

        case swapMode:
        {
            // Both switches are in memory before either is written. Local records are used here,
            // so a switch copied earlier stays held for pasting.
            KwSwitchRecord other;
            return readSwitch (layout, target, other) && writeSwitch (layout, target, moved) && writeSwitch (layout, source, other);
        }

        default:
            return false;
    }
}

//==============================================================================
bool SwitchJobs::copyLayoutsJob (int argument)
{
    // Cleared before the argument is checked, so after a failed copy no layouts from an earlier
    // one can be pasted.
    held.layouts.clear();

    // An argument of -1 stands for all layouts; any other value names a single one.
    if (argument != -1)
        return copyLayout (argument);

    bool complete = true;

    // Calling copyLayout() on the left of && carries on with the next layout after a failure.
    for (int layout = 0; layout < numKwLayouts && ! thread.threadShouldExit(); ++layout)
        complete = copyLayout (layout) && complete;

    return complete;
}

bool SwitchJobs::copyLayout (int layout)
{
    thread.setStatusText ("Copying layout...");

    if (! juce::isPositiveAndBelow (layout, numKwLayouts))
        return false;

    // The layout belongs to this pointer until it is added to the held list, so an early return
    // frees it.
    auto copy = std::make_unique<KwLayout>();
    juce::uint32 value = 0;
    const auto nameRead = thread.requestParamValueText (footControllerEffectId, getKwLayoutNameParamId (layout), value, copy->name);
    bool complete = nameRead;

    for (int w = 0; w < numKwSwitches; ++w)
    {
        if (thread.threadShouldExit())
            return false;

        // A switch that cannot be read makes the result false but does not drop the layout; its
        // invalid halves are then refused when the layout is pasted.
        complete = readSwitch (layout, w, copy->switches[(size_t) w]) && complete;
    }

    // A layout without its name is left out, whatever its switches gave.
    if (nameRead)
    {
        copy->valid = 1;
        held.layouts.add (copy.release());
    }

    return complete;
}

bool SwitchJobs::pasteLayouts (int first)
{
    thread.setStatusText ("Pasting layout...");

    if (held.layouts.isEmpty() || (first != -1 && ! juce::isPositiveAndBelow (first, numKwLayouts)))
        return false;

    bool complete = true, nameFailed = false;
    // Held layouts go to consecutive positions in the order they are held: three layouts with
    // first = 3 go to layouts 3, 4 and 5, and -1 starts at 0.
    auto target = first == -1 ? 0 : first;

    for (auto* layout : held.layouts)
    {
        // Held layouts that would land past the last position are left out.
        if (target >= numKwLayouts || thread.threadShouldExit())
            break;

        if (layout->valid == 0)
        {
            // It still uses up its target.
            complete = false;
            // The continue skips the increment at the end of the loop, so the target has to be
            // raised here.
            ++target;
            continue;
        }

        // After one name has failed, no further names are tried, but the switches of this and the
        // following layouts are still written.
        if (! nameFailed
            && ! writeName (thread, footControllerEffectId, getKwLayoutNameParamId (target), layoutNameCharacters, layout->name))
            nameFailed = true;

        for (int w = 0; w < numKwSwitches && ! thread.threadShouldExit(); ++w)
            complete = writeSwitch (target, w, layout->switches[(size_t) w]) && complete;

        ++target;
    }

    return complete && ! nameFailed;
}

bool SwitchJobs::clearLayoutsJob (int argument)
{
    // As in copyLayoutsJob(), -1 stands for all layouts.
    if (argument != -1)
        return clearLayout (argument);

    bool complete = true;

    for (int layout = 0; layout < numKwLayouts && ! thread.threadShouldExit(); ++layout)
        complete = clearLayout (layout) && complete;

    return complete;
}

bool SwitchJobs::clearLayout (int layout)
{
    thread.setStatusText ("Clearing layout...");

    if (! juce::isPositiveAndBelow (layout, numKwLayouts))
        return false;

    bool complete = true;
    const auto name = getKwLayoutNameParamId (layout);

    // The name's characters have consecutive parameter ids, and a failed reset does not stop the
    // others.
    for (int i = 0; i < layoutNameCharacters && ! thread.threadShouldExit(); ++i)
        complete = clearParameter (thread, footControllerEffectId, name + i) && complete;

    for (int w = 0; w < numKwSwitches; ++w)
    {
        if (thread.threadShouldExit())
            return false;

        complete = clearSwitch (layout, w) && complete;
        // clearSwitch() returns before the links when a half's fields cannot be cleared. Repeating
        // the override and link writes here means they are attempted in that case too.
        complete = writePerPresetOverride (layout, w, -1) && complete;

        for (int slot = 1; slot <= linkSlots; ++slot)
            for (auto tap : { true, false })
                complete = writeSwitchLinks (tap, layout, w, slot, 0, 0) && complete;
    }

    return complete;
}

//==============================================================================
bool SwitchJobs::readPresetSwitchHalf (int presetSwitch, bool tap, KwSwitchAction& out)
{
    out = KwSwitchAction();

    // The range check comes first, so no ids are looked up for a switch that does not exist. Links
    // and views are not read for preset switches and keep their defaults.
    if (! juce::isPositiveAndBelow (presetSwitch, numPresetKwSwitches) || ! readHalfFields (thread, presetHalf (presetSwitch, tap), out))
    {
        out = KwSwitchAction();
        return false;
    }

    out.valid = 1;
    return true;
}

bool SwitchJobs::writePresetSwitchHalf (int presetSwitch, bool tap, const KwSwitchAction& half)
{
    return juce::isPositiveAndBelow (presetSwitch, numPresetKwSwitches) && half.valid != 0
           && writeHalfFields (thread, presetHalf (presetSwitch, tap), half);
}

bool SwitchJobs::copyPresetSwitchJob (int presetSwitch)
{
    // Preset and layout switches share this one record, so either copy replaces the other. A
    // layout switch pasted onto a preset switch brings only its fields; links, views and override
    // are not written there.
    held.switchRecord = KwSwitchRecord();
    const auto tapValid = readPresetSwitchHalf (presetSwitch, true, held.switchRecord.tap);
    const auto holdValid = readPresetSwitchHalf (presetSwitch, false, held.switchRecord.hold);
    return tapValid && holdValid;
}

bool SwitchJobs::pastePresetSwitchJob (int presetSwitch)
{
    // The hold half is written even when the tap half failed or was never read.
    const auto tapWritten = writePresetSwitchHalf (presetSwitch, true, held.switchRecord.tap);
    const auto holdWritten = writePresetSwitchHalf (presetSwitch, false, held.switchRecord.hold);
    return tapWritten && holdWritten;
}

bool SwitchJobs::clearPresetSwitch (int presetSwitch)
{
    // If either half cannot be fully cleared, the job ends here and the links and views stay
    // untouched.
    if (! juce::isPositiveAndBelow (presetSwitch, numPresetKwSwitches)
        || ! clearHalfFields (thread, presetHalf (presetSwitch, true)) || ! clearHalfFields (thread, presetHalf (presetSwitch, false)))
        return false;

    // The link and view parameters are reset as far as they go; their results are not looked at.
    const auto views = viewLinksSupported();

    // Within a slot, the links of both halves are reset before the views, and the views only where
    // the device supports them.
    for (int slot = 1; slot <= linkSlots && ! thread.threadShouldExit(); ++slot)
    {
        for (auto tap : { true, false })
        {
            int block = 0, parameter = 0;
            getPresetKwSwitchFunctionParamId (halfOf (tap), presetSwitch, slot, block, parameter);
            clearParameter (thread, block, parameter);
        }

        for (auto tap : { true, false })
        {
            int block = 0, parameter = 0;

            if (views && getPresetKwSwitchParamId (halfOf (tap), presetSwitch, slot, block, parameter))
                clearParameter (thread, block, parameter);
        }
    }

    // A request to exit may have cut the slots short, so it gives false; failed link or view
    // resets alone do not.
    return ! thread.threadShouldExit();
}
