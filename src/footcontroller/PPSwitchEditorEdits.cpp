// The per-preset switch editor's writes: its controls' changes, its buttons and the device
// manager's events.

#include "footcontroller/PPSwitchEditor.h"

#include "device/DeviceEvents.h"
#include "device/Ded3DeviceManager.h"
#include "footcontroller/FootControllerHost.h"
#include "footcontroller/PPSwitchParameters.h"
#include "tools/LayoutPageControls.h"
#include "widgets/QELPaintedButton.h"

//==============================================================================
void PPSwitchEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A null device manager never matches, so a null source cannot reach handleDeviceEvent, which
    // uses the manager without testing it again.
    if (auto* devices = getServices().devices; devices != nullptr && source == devices)
    {
        handleDeviceEvent();
        return;
    }

    for (int view = 0; view < (int) pageButtons.size(); ++view)
    {
        if (auto* button = pageButtons[(size_t) view].get(); button != nullptr && source == button)
        {
            // Other kinds of change from a page button are dropped: the return below ends the
            // search whether or not the page was switched.
            if (button->getChangeKind() == ParamChangeKind::click)
                selectView (view);

            return;
        }
    }

    for (auto& dropDown : functionDropDowns)
    {
        if (dropDown != nullptr && source == dropDown.get())
        {
            handleControlChange (*dropDown);
            return;
        }
    }
}

// Sorts a drop-down's change by kind: a new choice goes to writeControlValue, a typed value is
// ignored here, and the remaining kinds go through the shared makeWrite, which may yield nothing
// to send.
void PPSwitchEditor::handleControlChange (Z3DropDownCtrl& dropDown)
{
    const auto kind = dropDown.getChangeKind();

    if (kind == ParamChangeKind::continuousChange || kind == ParamChangeKind::discreteChange)
    {
        writeControlValue (dropDown);
        return;
    }

    // Steps and the reset request: the same writes as every page's controls.
    if (kind == ParamChangeKind::typedValue)
        return;

    if (const auto write = LayoutPageControls::makeWrite (dropDown, getServices().effects))
        setParameter (write->edit, write->coalesce, nullptr);
}

void PPSwitchEditor::writeControlValue (Z3DropDownCtrl& dropDown)
{
    const int parameterId = dropDown.getParamId();

    // This test has to come before the cast to 16 bits below: a drop-down bound to no parameter
    // must not send anything.
    if (parameterId == QELEffectParam::noParam)
        return;

    // Labels are text, so they are written from the free text and must leave here; the write below
    // would send the number of the selected item instead.
    if (PPSwitchParameters::isLabelParameter (parameterId))
    {
        PPSwitchParameters::writeLabel (*this, parameterId, dropDown.getFreeText());
        return;
    }

    // The selected item's id is itself the value sent, so the ids in the lists must equal the
    // parameter values: picking the item with id 7 writes 7.0.
    setParameter (ParamEdit { dropDown.getEffectId(), (juce::uint16) parameterId, paramKindSetValue, (float) dropDown.getSelectedId() },
                  true, nullptr);
}

//==============================================================================
void PPSwitchEditor::buttonClicked (juce::Button* button)
{
    for (int n = 0; n < numSwitches; ++n)
    {
        if (button == switchButtons[(size_t) n].get())
        {
            // The radio group reports the button it turns off as clicked too: only the one
            // turned on selects.
            if (button->getToggleState())
                selectSwitch (n);

            return;
        }
    }

    for (auto& entry : colourButtons)
    {
        if (button == entry.button.get())
        {
            // The colour parameters of the definitions follow one another, indexed from 0: with
            // "PP# 6" selected, currentSwitch is 5 and the Off button writes 12 to firstColour +
            // 5.
            PPSwitchParameters::writeValue (*this, PPSwitchParameters::firstColour + currentSwitch, (float) entry.value, false);
            return;
        }
    }

    // Copy, paste and clear come in tap and hold pairs that share a branch; the repeated
    // comparison passes true for the tap button and false for the hold one.
    if (button == getActionButton (clearAllButton))
        overridesPage->clearAll();
    else if (button == getActionButton (tapCopyButton) || button == getActionButton (holdCopyButton))
        clipboards->copyFunction (button == getActionButton (tapCopyButton));
    else if (button == getActionButton (tapPasteButton) || button == getActionButton (holdPasteButton))
        clipboards->pasteFunction (button == getActionButton (tapPasteButton));
    else if (button == getActionButton (tapClearButton) || button == getActionButton (holdClearButton))
        clipboards->resetFunction (button == getActionButton (tapClearButton));
    else if (button == getActionButton (layoutLinksButton))
        openLayoutLinks();
}

void PPSwitchEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! event.mods.isPopupMenu())
        return;

    for (int n = 0; n < numSwitches; ++n)
    {
        // The event's component tells which switch was pressed; a popup click on anything else
        // falls through the loop without effect.
        if (event.eventComponent == switchButtons[(size_t) n].get())
        {
            // The menu acts on the switch it was opened on.
            if (n != currentSwitch)
                selectSwitch (n);

            clipboards->showSwitchMenu();
            return;
        }
    }
}

// Selects by way of the button, so that its toggle state and the editor agree. The click is
// delivered later as a message, and buttonClicked then calls selectSwitch, so currentSwitch may
// still be the old one on return. Without a button the page stays unchanged too.
void PPSwitchEditor::jumpToDefinition (int definition)
{
    auto* button = getSwitchButton (definition);

    if (button == nullptr)
        return;

    selectView (definitionsView);
    button->triggerClick();
}

void PPSwitchEditor::openLayoutLinks()
{
    if (host != nullptr)
        host->openLayoutLinks (modelId, -1, currentSwitch);
}

// Runs only from changeListenerCallback, which has already checked that the device manager exists.
void PPSwitchEditor::handleDeviceEvent()
{
    auto* devices = getServices().devices;

    switch (devices->getEvents().getEventCode())
    {
        case DeviceEvent::changePresetStarted:
        case DeviceEvent::revertPresetStarted:
        case DeviceEvent::clearPresetStarted:
            // Replies still on their way would describe the preset that is being replaced.
            cancelOutstandingRequests();
            break;

        case DeviceEvent::copyPresetSwitchEnded:
            clipboards->takeCopiedSwitch (devices->getClipboards().getSwitchClipboard());
            break;

        case DeviceEvent::pastePresetSwitchEnded:
            // The paste changed the definition in the device, so the next poll must ask for
            // everything instead of only the values reported as changed.
            forceRefresh = true;
            break;

        default:
            break;
    }
}
