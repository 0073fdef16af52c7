// The switch editor's per-preset override section, its overlay over the tap and hold halves, and
// the ways out of the editor: the per-preset switch editor and the layout links dialog.

#include "footcontroller/KwSwitchEditor.h"

#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "footcontroller/FootControllerHost.h"
#include "footcontroller/KwSwitchParameters.h"
#include "footcontroller/PPSwitchEditor.h"
#include "protocol/MidiProcessing.h"
#include "widgets/QELLabelComponent.h"

namespace
{
// An override counts the definitions from 0, with -1 for none, while a per-preset function's value
// counts them from 1.
constexpr int numPerPreset = 24, perPresetCategory = 9, noOverride = -1;

constexpr auto inactiveHelp = "Select a Per-Preset Switch # above to enable the current preset to override this footswitch "
                              "with custom settings.";
constexpr auto activeHelp = "Don't forget to save the preset after making any changes!";
} // namespace

//==============================================================================
void KwSwitchEditor::setPerPresetEditor (PPSwitchEditor* editor, Ded3CommandTarget* commands) noexcept
{
    // Neither object is owned here and either may be null; openPerPresetDefinition tests each
    // before use.
    perPresetEditor = editor;
    commandTarget = commands;
}

Z3DropDownCtrl* KwSwitchEditor::getOverrideDropDown() const noexcept
{
    // The cast gives null for a missing widget as well as for one of another type, so callers have
    // a single case to test.
    return dynamic_cast<Z3DropDownCtrl*> (findWidget ("Functions", "ddOverride"));
}

void KwSwitchEditor::prepareOverrideSection()
{
    if (auto* override = getOverrideDropDown())
    {
        // The override is stored in the preset switch object, unlike the halves' labels, and
        // writeControlValue reads the object to write to from here.
        override->setEffectId ((juce::uint16) presetSwitchObject);
        // Clearing first lets the section be prepared again without doubling its items.
        override->clearItems();
        override->addItem ("None", "None", noOverride);

        // An item's id is the value sent to the device, one less than the number shown: "PP# 1"
        // has id 0 and "PP# 24" has id 23.
        for (int n = 0; n < numPerPreset; ++n)
            override->addItem ("PP# " + juce::String (n + 1), "PP# " + juce::String (n + 1), n);

        override->selectItemById (noOverride, false);
    }

    // The halves' "Edit" buttons wait for a per-preset function.
    for (auto* name : { "btnTapPPEdit", "btnHoldPPEdit" })
        if (auto* edit = findWidget ("Functions", name))
            edit->setVisible (false);

    // The overlay keeps the clicks from the halves it covers; its button stays on top of it.
    for (auto* name : { "labelPPOverlay", "btnPPOverlayDismiss" })
    {
        if (auto* widget = findWidget ("Functions", name))
        {
            widget->setInterceptsMouseClicks (true, true);
            // The order of the names matters. Each widget goes in front of the one before, so with
            // the names swapped the label would cover the dismiss button and take its clicks.
            widget->toFront (false);
            widget->setVisible (false);
        }
    }
}

// Brings the whole section into line with the polled override of the current switch: help text,
// selection, highlights, buttons and overlay all follow from whether the value is 0 or more.
void KwSwitchEditor::refreshOverrideSection()
{
    const auto& override = poller->getSwitchValues (currentSwitch).perPresetOverride;
    const auto active = override.value >= 0;

    // A dismissal lasts only as long as the override stays the same. A changed value brings the
    // overlay back, so a new override does not go unnoticed.
    if (override.hasChanged())
        overlayDismissed = false;

    if (auto* help = dynamic_cast<QELLabelComponent*> (findWidget ("Functions", "labelOverrideHelp")))
        help->setText (active ? activeHelp : inactiveHelp, juce::dontSendNotification);

    if (auto* dropDown = getOverrideDropDown())
    {
        dropDown->selectItemById (override.value, false);

        if (auto* shown = dropDown->getValueLabel())
            shown->setSelected (active);
    }

    if (auto* label = dynamic_cast<QELLabelComponent*> (findWidget ("Functions", "labelOverride")))
        label->setSelected (active);

    for (auto* name : { "btnOverrideEdit", "btnOverrideClear" })
        if (auto* button = findWidget ("Functions", name))
            button->setEnabled (active);

    for (auto* name : { "labelPPOverlay", "btnPPOverlayDismiss" })
        if (auto* widget = findWidget ("Functions", name))
            widget->setVisible (active && ! overlayDismissed);
}

void KwSwitchEditor::dismissPerPresetOverlay()
{
    // The flag is what keeps the overlay hidden, since the next refresh would show it again for an
    // active override.
    overlayDismissed = true;

    for (auto* name : { "labelPPOverlay", "btnPPOverlayDismiss" })
        if (auto* widget = findWidget ("Functions", name))
            widget->setVisible (false);
}

// Sends the value for the current layout and switch, where -1 removes the override. The controls
// are not changed here; refreshOverrideSection does that from the polled value.
void KwSwitchEditor::setOverride (int value)
{
    if (getOverrideDropDown() == nullptr)
        return;

    setParameter (ParamEdit { (juce::uint16) presetSwitchObject,
                              (juce::uint16) KwSwitchParameters::overrideOf (currentLayout, currentSwitch), paramKindSetValue,
                              (float) value },
                  true, nullptr);
}

//==============================================================================
void KwSwitchEditor::editOverride()
{
    // The polled value is used, not the drop-down's selection, so the definition opened is the one
    // last read for this switch.
    const auto definition = poller->getSwitchValues (currentSwitch).perPresetOverride.value;

    if (definition >= 0)
        openPerPresetDefinition (definition);
}

void KwSwitchEditor::editPerPresetFunction (bool tap)
{
    const auto& half = getHalfValues (tap);
    const auto number = half.values[0].value;

    // Number 1 opens definition 0. Another category, or a number below 1, opens nothing, because
    // the value then names no per-preset switch.
    if (half.category.value == perPresetCategory && number >= 1)
        openPerPresetDefinition (number - 1);
}

void KwSwitchEditor::openPerPresetDefinition (int definition)
{
    if (perPresetEditor == nullptr)
        return;

    // The definitions view is selected before the button is clicked, so the click applies to that
    // view.
    perPresetEditor->selectView (PPSwitchEditor::definitionsView);

    if (auto* button = perPresetEditor->getSwitchButton (definition))
        button->triggerClick();

    if (commandTarget != nullptr)
        commandTarget->invokeCommand (CommandTables::kwPerPreset);
}

void KwSwitchEditor::openLayoutLinks()
{
    // The current layout and switch go along so that the dialog knows where it was opened from;
    // without a host the button does nothing.
    if (host != nullptr)
        host->openLayoutLinks (identity.model, currentLayout, currentSwitch);
}
