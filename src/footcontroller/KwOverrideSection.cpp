/*
 * Shows and edits the per-preset override of the current switch in the "Functions" group.
 * prepare() fills the drop-down and hides the overlay once the widgets exist; from then on
 * refresh() derives the display from the values the poll read. setOverride() just writes the
 * parameter and leaves the display to a later refresh. overlayDismissed is kept between refreshes,
 * so a closed overlay stays closed until the override changes or resetOverlay() is called. Both
 * ways into the per-preset editor meet in openPerPresetDefinition().
 */
#include "footcontroller/KwOverrideSection.h"

#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "footcontroller/FootControllerHost.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/KwSwitchEditorWidgets.h"
#include "footcontroller/KwSwitchParameters.h"
#include "footcontroller/PPSwitchEditor.h"
#include "protocol/MidiProcessing.h"
#include "widgets/QELLabelComponent.h"

namespace
{
constexpr int numPerPreset = 24, perPresetCategory = 9, noOverride = -1;

constexpr auto inactiveHelp = "Select a Per-Preset Switch # above to enable the current preset to override this footswitch "
                              "with custom settings.";
constexpr auto activeHelp = "Don't forget to save the preset after making any changes!";
} // namespace

KwOverrideSection::KwOverrideSection (KwSwitchEditor& editorToServe, KwSwitchEditorWidgets& widgetsToUse)
    : editor (editorToServe), widgets (widgetsToUse)
{
}

//==============================================================================
void KwOverrideSection::setPerPresetEditor (PPSwitchEditor* newEditor, Ded3CommandTarget* commands) noexcept
{
    perPresetEditor = newEditor;
    commandTarget = commands;
}

Z3DropDownCtrl* KwOverrideSection::getDropDown() const noexcept
{
    // The cast also gives null when the widget exists but is of another type, so callers need a
    // single null check for both cases.
    return dynamic_cast<Z3DropDownCtrl*> (widgets.find ("Functions", "ddOverride"));
}

void KwOverrideSection::prepare()
{
    if (auto* override = getDropDown())
    {
        override->setEffectId ((juce::uint16) KwSwitchEditor::presetSwitchObject);
        override->clearItems();
        override->addItem ("None", "None", noOverride);

        // The item's id is the parameter value itself, counted from 0, while its text counts from
        // 1: id 4 reads "PP# 5". refresh() and setOverride() rely on this match.
        for (int n = 0; n < numPerPreset; ++n)
            override->addItem ("PP# " + juce::String (n + 1), "PP# " + juce::String (n + 1), n);

        override->selectItemById (noOverride, false);
    }

    // The halves' "Edit" buttons wait for a per-preset function.
    for (auto* name : { "btnTapPPEdit", "btnHoldPPEdit" })
        if (auto* edit = widgets.find ("Functions", name))
            edit->setVisible (false);

    // The overlay keeps the clicks from the halves it covers; its button stays on top of it.
    for (auto* name : { "labelPPOverlay", "btnPPOverlayDismiss" })
    {
        if (auto* widget = widgets.find ("Functions", name))
        {
            widget->setInterceptsMouseClicks (true, true);
            widget->toFront (false);
            widget->setVisible (false);
        }
    }
}

void KwOverrideSection::refresh()
{
    const auto& override = editor.getSwitchValues (editor.getCurrentSwitch()).perPresetOverride;
    const auto active = override.value >= 0;

    // This has to come before the overlay's visibility is set at the end, or a newly changed
    // override would stay hidden behind an earlier dismissal.
    if (override.hasChanged())
        overlayDismissed = false;

    if (auto* help = dynamic_cast<QELLabelComponent*> (widgets.find ("Functions", "labelOverrideHelp")))
        help->setText (active ? activeHelp : inactiveHelp, juce::dontSendNotification);

    if (auto* dropDown = getDropDown())
    {
        dropDown->selectItemById (override.value, false);

        if (auto* shown = dropDown->getValueLabel())
            shown->setSelected (active);
    }

    if (auto* label = dynamic_cast<QELLabelComponent*> (widgets.find ("Functions", "labelOverride")))
        label->setSelected (active);

    for (auto* name : { "btnOverrideEdit", "btnOverrideClear" })
        if (auto* button = widgets.find ("Functions", name))
            button->setEnabled (active);

    // Both conditions are needed: without an override there is nothing to cover, and a dismissed
    // overlay must not come back at each refresh.
    for (auto* name : { "labelPPOverlay", "btnPPOverlayDismiss" })
        if (auto* widget = widgets.find ("Functions", name))
            widget->setVisible (active && ! overlayDismissed);
}

void KwOverrideSection::dismissOverlay()
{
    // The flag makes the dismissal last; hiding the widgets alone would be undone by the next
    // refresh() while the override is set.
    overlayDismissed = true;

    for (auto* name : { "labelPPOverlay", "btnPPOverlayDismiss" })
        if (auto* widget = widgets.find ("Functions", name))
            widget->setVisible (false);
}

void KwOverrideSection::setOverride (int value)
{
    if (getDropDown() == nullptr)
        return;

    // The parameter's address is worked out from the current layout and switch at the moment of
    // writing, so the value goes to the switch selected now.
    editor.setParameter (ParamEdit { (juce::uint16) KwSwitchEditor::presetSwitchObject,
                                     (juce::uint16) KwSwitchParameters::overrideOf (editor.getCurrentLayout(),
                                                                                    editor.getCurrentSwitch()),
                                     paramKindSetValue, (float) value },
                         true, nullptr);
}

//==============================================================================
void KwOverrideSection::editOverride()
{
    const auto definition = editor.getSwitchValues (editor.getCurrentSwitch()).perPresetOverride.value;

    if (definition >= 0)
        openPerPresetDefinition (definition);
}

void KwOverrideSection::editPerPresetFunction (bool tap)
{
    const auto& half = editor.getHalfValues (tap);
    // The function's first value counts per-preset switches from 1 and definitions count from 0:
    // PP# 5 opens definition 4. Zero or less means no definition to open.
    const auto number = half.values[0].value;

    if (half.category.value == perPresetCategory && number >= 1)
        openPerPresetDefinition (number - 1);
}

void KwOverrideSection::openPerPresetDefinition (int definition)
{
    if (perPresetEditor == nullptr)
        return;

    // The definitions view is selected first, then the definition's button. triggerClick() posts
    // the click as a message, so it is handled after this method has returned.
    perPresetEditor->selectView (PPSwitchEditor::definitionsView);

    if (auto* button = perPresetEditor->getSwitchButton (definition))
        button->triggerClick();

    if (commandTarget != nullptr)
        commandTarget->invokeCommand (CommandTables::kwPerPreset);
}

void KwOverrideSection::openLayoutLinks()
{
    if (editor.host != nullptr)
        editor.host->openLayoutLinks (editor.identity.model, editor.getCurrentLayout(), editor.getCurrentSwitch());
}

//==============================================================================
bool KwOverrideSection::handleButton (juce::Button* button)
{
    // The null check matters because find() gives null for a widget the skin lacks, and a null
    // button would then match it.
    const auto is = [button, this] (const char* name) { return button != nullptr && button == widgets.find ("Functions", name); };

    if (is ("btnTapPPEdit"))
        editPerPresetFunction (true);
    else if (is ("btnHoldPPEdit"))
        editPerPresetFunction (false);
    else if (is ("btnLayoutLinks"))
        openLayoutLinks();
    else if (is ("btnOverrideEdit"))
        editOverride();
    else if (is ("btnOverrideClear"))
        setOverride (noOverride);
    else if (is ("btnPPOverlayDismiss"))
        dismissOverlay();
    else
        return false;

    // True tells the editor's buttonClicked() that the click is used up; false lets it try its
    // other buttons.
    return true;
}
