/*
 * Copies, pastes and resets per-preset switch definitions, by halves or whole. A half is copied
 * from the values the editor already holds and is written parameter by parameter through the
 * editor's link, after which the echo of the last write is awaited. Whole switches are left to the
 * device manager, which works on its own time: a copy is only usable once the editor has handed
 * the finished record back. The two clipboards are independent of each other.
 */
#include "footcontroller/PPSwitchClipboards.h"

#include "device/Ded3DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "footcontroller/PPSwitchEditor.h"
#include "footcontroller/PPSwitchParameters.h"
#include "platform/gui/PromptService.h"
#include "widgets/PopupMenuRunner.h"

namespace
{
constexpr auto boxTitle = "KR5-Edit";

void tellUser (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, boxTitle, text);
}

bool userConfirms (const juce::String& text)
{
    return PromptService::confirm (PromptService::Icon::warning, boxTitle, text);
}
} // namespace

PPSwitchClipboards::PPSwitchClipboards (PPSwitchEditor& editorToServe, Ded3DeviceManager* deviceManager)
    : editor (editorToServe),
      devices (deviceManager)
{
}

//==============================================================================
void PPSwitchClipboards::copyFunction (bool tap)
{
    // Nothing is asked from the device here, so the copy is as recent as the editor's last poll of
    // this half.
    functionClipboard = CopiedSwitchFunction::of (editor.getHalfValues (tap));
}

void PPSwitchClipboards::pasteFunction (bool tap)
{
    using namespace PPSwitchParameters;

    if (! functionClipboard.valid)
    {
        tellUser ("Function clipboard has no data.");
        return;
    }

    // The definition is read once, so every write of this paste goes to the same one.
    const auto n = editor.getCurrentSwitch();
    const auto write = [this, tap, n] (int slot, int value)
    { writeValue (editor, parameterOf (tap, slot, n), (float) value, false); };

    write (PPSwitchEditor::categorySlot, functionClipboard.category);
    write (PPSwitchEditor::functionSlot, functionClipboard.function);
    write (PPSwitchEditor::displaySlot, functionClipboard.display);
    writeLabel (editor, parameterOf (tap, PPSwitchEditor::customSlot, n), functionClipboard.customLabel);

    for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
        write (PPSwitchEditor::firstValueSlot + i, functionClipboard.values[(size_t) i]);

    // Waits for the answer to the last value written by the loop above, as the other writes went
    // out before it. Another paste before that answer replaces the awaited parameter, so only the
    // latest paste is confirmed.
    pasteVerification = { true, parameterOf (tap, PPSwitchEditor::firstValueSlot + SwitchFunctionValues::numValues - 1, n) };
}

void PPSwitchClipboards::resetFunction (bool tap)
{
    // Definitions count from 0 inside and from 1 for the user: index 4 is asked about as switch 5.
    const auto text = juce::String ("Reset ") + (tap ? "tap" : "hold") + " function for switch "
                      + juce::String (editor.getCurrentSwitch() + 1) + "?";

    if (! userConfirms (text))
        return;

    // Each reset goes to the parameter its drop-down is bound to, which is why selectSwitch must
    // have bound them to the current definition. The list has the category, function, display and
    // value slots and leaves out the custom label; absent or unbound drop-downs are skipped.
    for (auto slot : { (int) PPSwitchEditor::categorySlot, (int) PPSwitchEditor::functionSlot, (int) PPSwitchEditor::displaySlot,
                       4, 5, 6, 7, 8, 9 })
        if (auto* dropDown = editor.getFunctionDropDown (tap, slot); dropDown != nullptr && dropDown->getParamId() != QELEffectParam::noParam)
            editor.setParameter (ParamEdit { (juce::uint16) PPSwitchParameters::object, dropDown->getParamId(), paramKindResetValue, 0.0f },
                                 false, nullptr);
}

bool PPSwitchClipboards::isPasteEcho (const ParamInfo& info)
{
    if (! pasteVerification.armed || info.effectId != PPSwitchParameters::object
        || info.parameterId != pasteVerification.parameterId)
        return false;

    // Disarmed at the first match, so later replies for the same parameter, such as those of
    // normal polling, do not force another full poll.
    pasteVerification.armed = false;
    return true;
}

//==============================================================================
void PPSwitchClipboards::showSwitchMenu()
{
    juce::PopupMenu menu;
    menu.addItem (copySwitchItem, "Copy Switch");
    menu.addItem (pasteSwitchItem, "Paste Switch");
    menu.addSeparator();
    menu.addItem (resetSwitchItem, "Reset Switch");

    // The editor can be deleted while the menu is open, and this object with it. After the menu
    // returns, nothing of either may be touched until the pointer has been tested.
    const juce::Component::SafePointer<PPSwitchEditor> alive (&editor);
    const auto options = juce::PopupMenu::Options().withTargetComponent (editor.getSwitchButton (editor.getCurrentSwitch()));
    const auto item = PopupMenuRunner::show (menu, options);

    if (alive != nullptr)
        performSwitchMenuItem (item);
}

void PPSwitchClipboards::performSwitchMenuItem (int item)
{
    // Taken before any message box opens, so the action stays with the definition that was current
    // when the item was chosen.
    const auto n = editor.getCurrentSwitch();

    switch (item)
    {
        case copySwitchItem:
            // The old record is dropped at once, so a paste chosen while the new copy is still
            // running cannot write the previous switch. takeCopiedSwitch fills it when the copy
            // ends.
            switchClipboard = KwSwitchRecord();

            if (devices != nullptr)
                devices->getSwitches().startCopyPresetSwitch (n);

            break;

        case pasteSwitchItem:
            // Both halves must be valid, because the paste replaces the whole definition.
            if (! switchClipboard.tap.valid || ! switchClipboard.hold.valid)
                tellUser ("Switch clipboard has no data.");
            else if (devices != nullptr)
                devices->getSwitches().startPastePresetSwitch (n, &switchClipboard);

            break;

        case resetSwitchItem:
            if (userConfirms ("Are you sure you want to reset the tap and hold in the current switch?") && devices != nullptr)
                devices->getSwitches().startClearPresetSwitch (n);

            break;

        // Any other number, such as the 0 JUCE menus give when dismissed, does nothing.
        default:
            break;
    }
}
