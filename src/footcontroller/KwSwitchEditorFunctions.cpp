// The switch editor's FUNCTIONS group: the current switch's tap and hold halves shown and edited.

#include "footcontroller/KwSwitchEditor.h"

#include "controls/DropDownCtrl.h"
#include "protocol/MidiProcessing.h"
#include "tools/LayoutPageControls.h"

namespace
{
using namespace SwitchEditorSupport;

/** The foot controller's parameters of a half: the first of each group; L is the layout, S the
    switch. */
constexpr int tapCategoryBase = 0, holdCategoryBase = 972;
constexpr int functionOffset = 108, displayOffset = 216, valuesOffset = 324, valuesPerLayout = 72, valuesPerSwitch = 6;
constexpr int tapLabelBase = 2241, holdLabelBase = 3429, labelsPerLayout = 132, labelLength = 11;

constexpr int effectCategory = 4;

constexpr auto customLabelTooltip = "To use custom display text, set Mini-Display Label to \"Custom\".";

/** The parameter a half's drop-down edits for switch s of a layout. */
int parameterOf (bool tap, int slot, int layout, int s)
{
    const auto base = tap ? tapCategoryBase : holdCategoryBase;
    const auto first = KwSwitchEditor::numSwitches * layout + s;

    switch (slot)
    {
        case categorySlot: return base + first;
        case functionSlot: return base + functionOffset + first;
        case displaySlot:  return base + displayOffset + first;
        case customSlot:   return (tap ? tapLabelBase : holdLabelBase) + labelsPerLayout * layout + labelLength * s;
        default:           return base + valuesOffset + valuesPerLayout * layout + valuesPerSwitch * s + (slot - firstValueSlot);
    }
}

bool isLabelParameter (int parameterId)
{
    return parameterId >= tapLabelBase && parameterId < holdLabelBase + KwSwitchEditor::numLayouts * labelsPerLayout;
}
} // namespace

//==============================================================================
void KwSwitchEditor::setPicker (ListPicker* newPicker)
{
    picker = newPicker;
    createFunctionLists();
}

Z3DropDownCtrl* KwSwitchEditor::getFunctionDropDown (bool tap, int slot) const noexcept
{
    if (slot < 0 || slot >= slotsPerHalf)
        return nullptr;

    return functionDropDowns[(size_t) ((tap ? 0 : slotsPerHalf) + slot)];
}

SwitchFunctionLists* KwSwitchEditor::listsOf (bool tap) const noexcept
{
    return tap ? tapLists.get() : holdLists.get();
}

void KwSwitchEditor::bindFunctionDropDowns()
{
    for (auto tap : { true, false })
        for (int slot = 0; slot < slotsPerHalf; ++slot)
            if (auto* dropDown = getFunctionDropDown (tap, slot))
                dropDown->setParamId ((juce::uint16) parameterOf (tap, slot, currentLayout, currentSwitch));
}

void KwSwitchEditor::showCategory (bool tap)
{
    const auto& half = getHalfValues (tap);

    if (auto* dropDown = getFunctionDropDown (tap, categorySlot))
        dropDown->selectItemById (half.category.value, false);

    if (auto* lists = listsOf (tap); lists != nullptr && half.category.hasChanged())
        lists->rebuildFunctionLists();
}

void KwSwitchEditor::refreshFunctionControls (bool tap, int valueIndex)
{
    auto* lists = listsOf (tap);
    const auto& half = getHalfValues (tap);

    if (valueIndex < 0)
    {
        if (lists != nullptr)
            lists->refreshFunction();

        return;
    }

    if (lists != nullptr && half.category.value == effectCategory)
        lists->refreshCategory4Lists (valueIndex);

    if (auto* dropDown = getFunctionDropDown (tap, firstValueSlot + valueIndex))
        dropDown->selectItemById (half.values[(size_t) valueIndex].value, false);
}

void KwSwitchEditor::refreshDisplayControls (bool tap)
{
    const auto& half = getHalfValues (tap);
    auto* display = getFunctionDropDown (tap, displaySlot);

    if (display != nullptr)
        display->selectItemById (half.display.value, false);

    auto* custom = getFunctionDropDown (tap, customSlot);

    if (custom == nullptr)
        return;

    const auto* item = display != nullptr ? display->getItem (display->getSelectedIndex()) : nullptr;
    const auto isCustom = item != nullptr && item->name.trim() == "Custom";

    custom->setEnabled (isCustom);
    custom->setTooltip (isCustom ? juce::String() : juce::String (customLabelTooltip));
    custom->setFreeText (half.customLabel.text, false);
    custom->setText (half.customLabel.text);
}

//==============================================================================
bool KwSwitchEditor::handleFunctionChange (juce::ChangeBroadcaster* source)
{
    for (auto* dropDown : functionDropDowns)
    {
        if (dropDown == nullptr || source != dropDown)
            continue;

        const auto kind = dropDown->getChangeKind();

        if (kind == ParamChangeKind::continuousChange || kind == ParamChangeKind::discreteChange)
            writeControlValue (*dropDown);
        else if (kind != ParamChangeKind::typedValue)
            if (const auto write = LayoutPageControls::makeWrite (*dropDown, getServices().effects))
                setParameter (write->edit, write->coalesce, nullptr); // the steps and the reset

        return true;
    }

    return false;
}

void KwSwitchEditor::writeControlValue (Z3DropDownCtrl& dropDown)
{
    const int parameterId = dropDown.getParamId();

    if (parameterId == QELEffectParam::noParam)
        return;

    if (isLabelParameter (parameterId))
    {
        // The label's ten characters and a closing 0.
        const auto text = dropDown.getFreeText().trim().substring (0, labelLength);

        for (int c = 0; c < labelLength; ++c)
            writeValue (footControllerObject, parameterId + c, c < text.length() ? (float) text[c] : 0.0f);

        return;
    }

    writeValue (footControllerObject, parameterId, (float) dropDown.getSelectedId());
}
