// The switch editor's FUNCTIONS group: the current switch's tap and hold halves shown and edited.

#include "footcontroller/KwSwitchEditor.h"

#include "controls/DropDownCtrl.h"
#include "footcontroller/KwFunctionClipboard.h"
#include "footcontroller/KwSwitchParameters.h"
#include "protocol/MidiProcessing.h"
#include "tools/LayoutPageControls.h"
#include "widgets/QELPaintedButton.h"

namespace
{
using namespace SwitchEditorSupport;

constexpr int effectCategory = 4, perPresetCategory = 9;

constexpr auto customLabelTooltip = "To use custom display text, set Mini-Display Label to \"Custom\".";

/** A half's "Edit" button shows only for a per-preset function, whose value 1 names the switch
    it opens. */
void showPerPresetEdit (juce::Component* button, int category)
{
    // The callers pass the result of findWidget straight in, so a layout without the button
    // arrives here as null and is skipped.
    if (button != nullptr)
        button->setVisible (category == perPresetCategory);
}
} // namespace

//==============================================================================
void KwSwitchEditor::setPicker (ListPicker* newPicker)
{
    picker = newPicker;
    createFunctionLists();
}

// The drop-downs of both halves share one flat array, the tap half's slots first and the hold
// half's after them: tap slot 2 is entry 2, hold slot 2 is entry slotsPerHalf + 2. A slot outside
// the half gives null instead of reaching into the other half, and callers test the result for
// null.
Z3DropDownCtrl* KwSwitchEditor::getFunctionDropDown (bool tap, int slot) const noexcept
{
    if (slot < 0 || slot >= slotsPerHalf)
        return nullptr;

    return functionDropDowns[(size_t) ((tap ? 0 : slotsPerHalf) + slot)];
}

// The editor keeps ownership of the lists. Callers test for null, so the controls can be refreshed
// even when a half has no lists.
SwitchFunctionLists* KwSwitchEditor::listsOf (bool tap) const noexcept
{
    return tap ? tapLists.get() : holdLists.get();
}

// The parameter ids depend on the current layout and switch, so this has to run again whenever
// either changes. writeControlValue sends to whatever id a drop-down holds, and a stale one would
// write the edit into the switch shown before.
void KwSwitchEditor::bindFunctionDropDowns()
{
    for (auto tap : { true, false })
        for (int slot = 0; slot < slotsPerHalf; ++slot)
            if (auto* dropDown = getFunctionDropDown (tap, slot))
                dropDown->setParamId ((juce::uint16) KwSwitchParameters::parameterOf (tap, slot, currentLayout, currentSwitch));

    if (auto* override = getOverrideDropDown())
        override->setParamId ((juce::uint16) KwSwitchParameters::overrideOf (currentLayout, currentSwitch));
}

void KwSwitchEditor::showCategory (bool tap)
{
    const auto& half = getHalfValues (tap);

    if (auto* dropDown = getFunctionDropDown (tap, categorySlot))
        dropDown->selectItemById (half.category.value, false);

    // The function lists depend on the category, so they are rebuilt only when its value has
    // changed; the selection above and the button below are brought up to date on each call.
    if (auto* lists = listsOf (tap); lists != nullptr && half.category.hasChanged())
        lists->rebuildFunctionLists();

    showPerPresetEdit (findWidget ("Functions", tap ? "btnTapPPEdit" : "btnHoldPPEdit"), half.category.value);
}

// Refreshes the function side of one half without touching its category drop-down. The "Edit"
// button is set again here because its visibility follows the category alone.
void KwSwitchEditor::refreshFunctionControls (bool tap)
{
    if (auto* lists = listsOf (tap))
        lists->refreshFunction();

    showPerPresetEdit (findWidget ("Functions", tap ? "btnTapPPEdit" : "btnHoldPPEdit"), getHalfValues (tap).category.value);
}

// The index counts the half's values, not its slots: value 0 is shown in slot firstValueSlot,
// value 1 in the slot after it.
void KwSwitchEditor::showFunctionValue (bool tap, int valueIndex)
{
    const auto& half = getHalfValues (tap);

    // In this category the lists are refreshed before the selection below, so that the id is
    // looked up among the refreshed items.
    if (auto* lists = listsOf (tap); lists != nullptr && half.category.value == effectCategory)
        lists->refreshCategory4Lists (valueIndex);

    if (auto* dropDown = getFunctionDropDown (tap, firstValueSlot + valueIndex))
        dropDown->selectItemById (half.values[(size_t) valueIndex].value, false);
}

void KwSwitchEditor::refreshDisplayControls (bool tap)
{
    const auto& half = getHalfValues (tap);
    auto* display = getFunctionDropDown (tap, displaySlot);

    // This has to come before the test for "Custom", which reads the drop-down's selected item and
    // would otherwise judge by the previous value.
    if (display != nullptr)
        display->selectItemById (half.display.value, false);

    auto* custom = getFunctionDropDown (tap, customSlot);

    if (custom == nullptr)
        return;

    const auto* item = display != nullptr ? display->getItem (display->getSelectedIndex()) : nullptr;
    // The choice is recognised by the item's name, not its id, so renaming that item would leave
    // the custom label disabled for good. With no display drop-down or no item the label counts as
    // not custom.
    const auto isCustom = item != nullptr && item->name.trim() == "Custom";

    custom->setEnabled (isCustom);
    // The tooltip explains why the label is disabled, so it is emptied once the label can be
    // edited.
    custom->setTooltip (isCustom ? juce::String() : juce::String (customLabelTooltip));
}

void KwSwitchEditor::showCustomLabel (bool tap)
{
    const auto& text = getHalfValues (tap).customLabel.text;

    if (auto* custom = getFunctionDropDown (tap, customSlot))
    {
        // The free text is set along with the shown text because writeControlValue reads the label
        // back from the free text.
        custom->setFreeText (text, false);
        custom->setText (text);
    }
}

//==============================================================================
bool KwSwitchEditor::handleFunctionChange (juce::ChangeBroadcaster* source)
{
    // The override drop-down is looked up by name rather than kept in the array, so it joins a
    // local copy of the list. Both the array's entries and the lookup can be null, which the loop
    // skips.
    std::vector<Z3DropDownCtrl*> dropDowns (functionDropDowns.begin(), functionDropDowns.end());
    dropDowns.push_back (getOverrideDropDown());

    for (auto* dropDown : dropDowns)
    {
        if (dropDown == nullptr || source != dropDown)
            continue;

        // The kind of change decides the write. Continuous and discrete changes send the control's
        // present value, a typed value writes nothing here, and the other kinds go through
        // makeWrite, which may give no write at all.
        const auto kind = dropDown->getChangeKind();

        if (kind == ParamChangeKind::continuousChange || kind == ParamChangeKind::discreteChange)
            writeControlValue (*dropDown);
        else if (kind != ParamChangeKind::typedValue)
            if (const auto write = LayoutPageControls::makeWrite (*dropDown, getServices().effects))
                setParameter (write->edit, write->coalesce, nullptr); // the steps and the reset

        // True means that the source is one of this group's controls, even when nothing was
        // written, so the caller need not look for another owner.
        return true;
    }

    return false;
}

void KwSwitchEditor::writeControlValue (Z3DropDownCtrl& dropDown)
{
    const int parameterId = dropDown.getParamId();

    if (parameterId == QELEffectParam::noParam)
        return;

    // The object is tested as well as the id, because parameter ids are told apart only within one
    // object: the override drop-down belongs to the preset switch object, and its id must not be
    // taken for a label's.
    if (dropDown.getEffectId() == footControllerObject && KwSwitchParameters::isLabelParameter (parameterId))
    {
        // The label's characters, trimmed, and zeros after them.
        const auto text = dropDown.getFreeText().trim().substring (0, KwSwitchParameters::labelLength);

        // Each character has a parameter of its own, numbered on from the label's first. All the
        // positions are written, not just the text's length: when "Solo" replaces "Chorus", the
        // zeros at positions 4 and 5 remove the old "us".
        for (int c = 0; c < KwSwitchParameters::labelLength; ++c)
            writeValue (footControllerObject, parameterId + c, c < text.length() ? (float) text[c] : 0.0f);

        return;
    }

    // The object comes from the drop-down, so the same line serves the function slots and the
    // override. The item's id is itself the value sent.
    setParameter (ParamEdit { dropDown.getEffectId(), (juce::uint16) parameterId, paramKindSetValue, (float) dropDown.getSelectedId() },
                  true, nullptr);
}

//==============================================================================
bool KwSwitchEditor::handleFunctionButton (juce::Button* button)
{
    // The null test comes first because findWidget can also return null; without it a null button
    // would match any name missing from the layout.
    const auto is = [button, this] (const char* name) { return button != nullptr && button == findWidget ("Functions", name); };

    for (const auto& swatch : colourSwatches)
    {
        if (button == swatch.button)
        {
            setRingColour (swatch.value);
            return true;
        }
    }

    for (auto tap : { true, false })
    {
        // A half whose names do not match goes on to the next through the continue, so the return
        // below is reached only after an action was carried out.
        if (is (tap ? "btnTapCopy" : "btnHoldCopy"))
            functionClipboard->copyFunction (tap);
        else if (is (tap ? "btnTapPaste" : "btnHoldPaste"))
            functionClipboard->pasteFunction (tap);
        else if (is (tap ? "btnTapClear" : "btnHoldClear"))
            functionClipboard->resetFunction (tap);
        else if (is (tap ? "btnTapPPEdit" : "btnHoldPPEdit"))
            editPerPresetFunction (tap);
        else
            continue;

        return true;
    }

    if (is ("btnLayoutLinks"))
        openLayoutLinks();
    else if (is ("btnOverrideEdit"))
        editOverride();
    else if (is ("btnOverrideClear"))
        setOverride (-1);
    else if (is ("btnPPOverlayDismiss"))
        dismissPerPresetOverlay();
    else
        return false;

    return true;
}

void KwSwitchEditor::addFunctionsFocusOrder (juce::Array<juce::Component*>& order)
{
    // The colours (the eleven swatches, Off, Default), each half, the links and the override.
    for (const auto& swatch : colourSwatches)
        order.add (swatch.button);

    for (auto tap : { true, false })
    {
        // The half's name is a part of the widget names, so "Tap" and "Copy" give "btnTapCopy".
        const juce::String half (tap ? "Tap" : "Hold");

        for (auto* action : { "Copy", "Paste", "Clear" })
            order.add (findWidget ("Functions", "btn" + half + action));

        // The casts give the braced list a single type, int, which the range-based for needs to
        // deduce it.
        for (auto slot : { (int) categorySlot, (int) functionSlot, 4, 5, 6, 7, 8, 9 })
            order.add (getFunctionDropDown (tap, slot));

        order.add (findWidget ("Functions", "btn" + half + "PPEdit"));
        order.add (getFunctionDropDown (tap, displaySlot));
        order.add (getFunctionDropDown (tap, customSlot));
    }

    for (auto* name : { "btnLayoutLinks", "ddOverride", "btnOverrideEdit", "btnOverrideClear" })
        order.add (findWidget ("Functions", name));
}
