/*
 * Carries the tap and hold halves' settings between the editor's polled values and the drop-downs,
 * in both directions. createLists() joins each half's drop-downs to the poller's values, and
 * bind() gives each drop-down the parameter id for the current layout and switch. The show and
 * refresh methods then bring polled values to the screen, while handleChange() and handleButton()
 * act on what the user does. A change is written to whatever id the drop-down carries, so bind()
 * has to run again whenever the layout or switch changes.
 */
#include "footcontroller/KwSwitchFunctions.h"

#include "controls/DropDownCtrl.h"
#include "footcontroller/KwFunctionClipboard.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/KwSwitchEditorWidgets.h"
#include "footcontroller/KwSwitchParameters.h"
#include "protocol/MidiProcessing.h"
#include "tools/LayoutPageControls.h"

namespace
{
using namespace SwitchEditorSupport;

// Compared with a half's category value: 4 makes showFunctionValue() refresh the value lists
// first, 9 shows the half's "Edit" button.
constexpr int effectCategory = 4, perPresetCategory = 9;

constexpr auto customLabelTooltip = "To use custom display text, set Mini-Display Label to \"Custom\".";

/** A half's "Edit" button shows only for a per-preset function, whose value 1 names the switch
    it opens. */
void showPerPresetEdit (juce::Component* button, int category)
{
    // The button is null when the skin has none.
    if (button != nullptr)
        button->setVisible (category == perPresetCategory);
}
} // namespace

KwSwitchFunctions::KwSwitchFunctions (KwSwitchEditor& editorToServe, KwSwitchEditorWidgets& widgetsToUse)
    : editor (editorToServe), widgets (widgetsToUse)
{
}

KwSwitchFunctions::~KwSwitchFunctions() = default;

//==============================================================================
void KwSwitchFunctions::createLists()
{
    const auto& dropDowns = widgets.getFunctionDropDowns();
    const auto dropDownsOf = [&dropDowns] (int half)
    {
        // Half 0 is tap and starts at entry 0; half 1 is hold and starts at slotsPerHalf. The
        // custom-label drop-down is not part of the set, as it holds free text and is handled by
        // showCustomLabel().
        SwitchFunctionLists::DropDowns set;
        const auto base = (size_t) (half * slotsPerHalf);
        set.category = dropDowns[base + categorySlot];
        set.function = dropDowns[base + functionSlot];
        set.display = dropDowns[base + displaySlot];

        // Relies on the value slots lying next to each other from firstValueSlot on.
        for (size_t i = 0; i < (size_t) SwitchFunctionValues::numValues; ++i)
            set.values[i] = dropDowns[base + firstValueSlot + i];

        return set;
    };

    const auto& deviceServices = editor.getServices();
    // The editor's poller must exist before this is called, since it is dereferenced untested.
    auto& poller = *editor.poller;
    const SwitchFunctionLists::Sources sources { deviceServices.devices, editor.controls, deviceServices.settings, editor.picker,
                                                 &poller.getBankSize() };
    // The new lists replace and destroy the earlier ones, so a pointer obtained from listsOf()
    // must not be kept across this call.
    tapLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (0), poller.getHalfValues (true), sources,
                                                      SwitchFunctionLists::Selection::byId);
    holdLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (1), poller.getHalfValues (false), sources,
                                                       SwitchFunctionLists::Selection::byId);
}

SwitchFunctionLists* KwSwitchFunctions::listsOf (bool tap) const noexcept
{
    return tap ? tapLists.get() : holdLists.get();
}

void KwSwitchFunctions::bind()
{
    const auto layout = editor.getCurrentLayout(), switchIndex = editor.getCurrentSwitch();

    // Drop-downs the skin lacks come back null and are skipped.
    for (auto tap : { true, false })
        for (int slot = 0; slot < slotsPerHalf; ++slot)
            if (auto* dropDown = widgets.getFunctionDropDown (tap, slot))
                dropDown->setParamId ((juce::uint16) KwSwitchParameters::parameterOf (tap, slot, layout, switchIndex));

    // The override belongs to the switch as a whole, so its id depends on layout and switch but
    // not on a half.
    if (auto* override = getOverrideDropDown())
        override->setParamId ((juce::uint16) KwSwitchParameters::overrideOf (layout, switchIndex));
}

void KwSwitchFunctions::showCategory (bool tap)
{
    const auto& half = editor.getHalfValues (tap);

    if (auto* dropDown = widgets.getFunctionDropDown (tap, categorySlot))
        dropDown->selectItemById (half.category.value, false);

    // The lists are rebuilt only when the category differs, not each time it is shown. They are
    // null until createLists() has run.
    if (auto* lists = listsOf (tap); lists != nullptr && half.category.hasChanged())
        lists->rebuildFunctionLists();

    showPerPresetEdit (widgets.find ("Functions", tap ? "btnTapPPEdit" : "btnHoldPPEdit"), half.category.value);
}

void KwSwitchFunctions::refreshFunctionControls (bool tap)
{
    if (auto* lists = listsOf (tap))
        lists->refreshFunction();

    // Visibility follows the category, not the function, so the test is the same as in
    // showCategory().
    showPerPresetEdit (widgets.find ("Functions", tap ? "btnTapPPEdit" : "btnHoldPPEdit"), editor.getHalfValues (tap).category.value);
}

void KwSwitchFunctions::showFunctionValue (bool tap, int valueIndex)
{
    const auto& half = editor.getHalfValues (tap);

    // Runs before the selection below, so that the id is looked for in the refreshed list.
    if (auto* lists = listsOf (tap); lists != nullptr && half.category.value == effectCategory)
        lists->refreshCategory4Lists (valueIndex);

    // Value 0 sits in firstValueSlot. The index must be below SwitchFunctionValues::numValues,
    // because the slot lookup checks only against the size of a half.
    if (auto* dropDown = widgets.getFunctionDropDown (tap, firstValueSlot + valueIndex))
        dropDown->selectItemById (half.values[(size_t) valueIndex].value, false);
}

void KwSwitchFunctions::refreshDisplayControls (bool tap)
{
    const auto& half = editor.getHalfValues (tap);
    auto* display = widgets.getFunctionDropDown (tap, displaySlot);

    // Selected first, because the state of the custom label is derived from the selected item
    // further down.
    if (display != nullptr)
        display->selectItemById (half.display.value, false);

    auto* custom = widgets.getFunctionDropDown (tap, customSlot);

    if (custom == nullptr)
        return;

    const auto* item = display != nullptr ? display->getItem (display->getSelectedIndex()) : nullptr;
    // Decided by the item's name and not by its id, so renaming that item would leave the label
    // disabled. With no display drop-down or no selection the label is disabled too.
    const auto isCustom = item != nullptr && item->name.trim() == "Custom";

    custom->setEnabled (isCustom);
    // The hint explains how to enable the label, so it is removed once the label can be edited.
    custom->setTooltip (isCustom ? juce::String() : juce::String (customLabelTooltip));
}

void KwSwitchFunctions::showCustomLabel (bool tap)
{
    const auto& text = editor.getHalfValues (tap).customLabel.text;

    if (auto* custom = widgets.getFunctionDropDown (tap, customSlot))
    {
        // writeControlValue() reads the free text back when the label is written, so it has to
        // follow the polled label along with the text.
        custom->setFreeText (text, false);
        custom->setText (text);
    }
}

//==============================================================================
bool KwSwitchFunctions::handleChange (juce::ChangeBroadcaster* source)
{
    const auto& functionDropDowns = widgets.getFunctionDropDowns();
    // A copy of the pointers, so that the override can go through the same loop as the halves'
    // drop-downs.
    std::vector<Z3DropDownCtrl*> dropDowns (functionDropDowns.begin(), functionDropDowns.end());
    dropDowns.push_back (getOverrideDropDown());

    for (auto* dropDown : dropDowns)
    {
        // The null test is needed as well as the comparison, since a null source would otherwise
        // match an absent drop-down.
        if (dropDown == nullptr || source != dropDown)
            continue;

        const auto kind = dropDown->getChangeKind();

        // A picked item is written directly. A typed value writes nothing here, and the remaining
        // kinds go through makeWrite(), which may yield no write.
        if (kind == ParamChangeKind::continuousChange || kind == ParamChangeKind::discreteChange)
            writeControlValue (*dropDown);
        else if (kind != ParamChangeKind::typedValue)
            if (const auto write = LayoutPageControls::makeWrite (*dropDown, editor.getServices().effects))
                editor.setParameter (write->edit, write->coalesce, nullptr); // the steps and the reset

        // The source was one of this group's drop-downs, so the change counts as handled even when
        // nothing was written.
        return true;
    }

    return false;
}

void KwSwitchFunctions::writeControlValue (Z3DropDownCtrl& dropDown)
{
    const int parameterId = dropDown.getParamId();

    // A drop-down without a parameter has nowhere to write to.
    if (parameterId == QELEffectParam::noParam)
        return;

    if (dropDown.getEffectId() == KwSwitchEditor::footControllerObject
        && KwSwitchParameters::isLabelParameter (parameterId))
    {
        // The label's characters, trimmed, and zeros after them.
        const auto text = dropDown.getFreeText().trim().substring (0, KwSwitchParameters::labelLength);

        // Each character goes to a parameter of its own, counted up from the label's first. "AB"
        // writes 65 and 66 and then zeros up to labelLength, which clears what a longer earlier
        // label left behind.
        for (int c = 0; c < KwSwitchParameters::labelLength; ++c)
            editor.writeValue (KwSwitchEditor::footControllerObject, parameterId + c,
                               c < text.length() ? (float) text[c] : 0.0f);

        return;
    }

    // The item's id is sent, not its row, which matches the selection by id when the value is
    // shown again.
    editor.setParameter (ParamEdit { dropDown.getEffectId(), (juce::uint16) parameterId, paramKindSetValue,
                                     (float) dropDown.getSelectedId() },
                         true, nullptr);
}

//==============================================================================
bool KwSwitchFunctions::handleButton (juce::Button* button)
{
    // Compares the button itself with the widget of that name. The null test keeps a null button
    // from matching a widget the skin lacks.
    const auto is = [button, this] (const char* name) { return button != nullptr && button == widgets.find ("Functions", name); };
    auto& clipboard = editor.getFunctionClipboard();

    for (auto tap : { true, false })
    {
        if (is (tap ? "btnTapCopy" : "btnHoldCopy"))
            clipboard.copyFunction (tap);
        else if (is (tap ? "btnTapPaste" : "btnHoldPaste"))
            clipboard.pasteFunction (tap);
        else if (is (tap ? "btnTapClear" : "btnHoldClear"))
            clipboard.resetFunction (tap);
        else
            continue;

        // Reached only after one of the three actions; otherwise the loop has gone on to the other
        // half.
        return true;
    }

    // The group's other buttons also end here, such as btnTapPPEdit and btnLayoutLinks, and are
    // left to the caller.
    return false;
}

Z3DropDownCtrl* KwSwitchFunctions::getOverrideDropDown() const
{
    // Gives null both when the skin has no such widget and when the widget is of another type.
    return dynamic_cast<Z3DropDownCtrl*> (widgets.find ("Functions", "ddOverride"));
}

// Widgets the skin lacks are appended as null entries, so whoever walks the order has to skip
// them.
void KwSwitchFunctions::addFocusOrder (juce::Array<juce::Component*>& order)
{
    // Each half, the links and the override.
    for (auto tap : { true, false })
    {
        // Completes the widget names: "Tap" and "Copy" give "btnTapCopy".
        const juce::String half (tap ? "Tap" : "Hold");

        for (auto* action : { "Copy", "Paste", "Clear" })
            order.add (widgets.find ("Functions", "btn" + half + action));

        // The slots are listed in the order the focus visits them; display and custom label are
        // added separately, after the "Edit" button.
        for (auto slot : { (int) categorySlot, (int) functionSlot, 4, 5, 6, 7, 8, 9 })
            order.add (widgets.getFunctionDropDown (tap, slot));

        order.add (widgets.find ("Functions", "btn" + half + "PPEdit"));
        order.add (widgets.getFunctionDropDown (tap, displaySlot));
        order.add (widgets.getFunctionDropDown (tap, customSlot));
    }

    for (auto* name : { "btnLayoutLinks", "ddOverride", "btnOverrideEdit", "btnOverrideClear" })
        order.add (widgets.find ("Functions", name));
}
