// The per-preset switch editor's writes: the controls, the function and switch clipboards, the
// switch menu and the device manager's events.

#include "footcontroller/PPSwitchEditor.h"

#include "device/DeviceEvents.h"
#include "device/Ded3DeviceManager.h"
#include "footcontroller/FootControllerHost.h"
#include "platform/gui/PromptService.h"
#include "tools/LayoutPageControls.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr auto boxTitle = "KR5-Edit";
constexpr int firstLabelParameter = 432, lastLabelParameter = 959, labelLength = 11;
constexpr int firstColour = 1069, firstOverride = 960, noOverride = -1;
constexpr int tapBase = 0, holdBase = 216;
constexpr int tapLabelBase = 432, holdLabelBase = 696;

bool isLabelParameter (int parameterId) noexcept
{
    return parameterId >= firstLabelParameter && parameterId <= lastLabelParameter;
}
} // namespace

//==============================================================================
void PPSwitchEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* devices = getServices().devices; devices != nullptr && source == devices)
    {
        handleDeviceEvent();
        return;
    }

    for (int view = 0; view < (int) pageButtons.size(); ++view)
    {
        if (auto* button = pageButtons[(size_t) view].get(); button != nullptr && source == button)
        {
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

    for (auto& row : rows)
    {
        if (row.dropDown != nullptr && source == row.dropDown.get())
        {
            handleControlChange (*row.dropDown);
            return;
        }

        if (row.link != nullptr && source == row.link.get())
        {
            if (row.link->getChangeKind() == ParamChangeKind::click)
                jumpToDefinition (row.linkTarget);

            return;
        }
    }
}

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

    if (parameterId == QELEffectParam::noParam)
        return;

    if (isLabelParameter (parameterId))
    {
        writeLabel (parameterId, dropDown.getFreeText());
        return;
    }

    setParameter (ParamEdit { dropDown.getEffectId(), (juce::uint16) parameterId, paramKindSetValue, (float) dropDown.getSelectedId() },
                  true, nullptr);
}

void PPSwitchEditor::writeValue (int parameterId, float value, bool coalesce)
{
    setParameter (ParamEdit { (juce::uint16) presetSwitchObject, (juce::uint16) parameterId, paramKindSetValue, value }, coalesce, nullptr);
}

void PPSwitchEditor::writeLabel (int firstParameterId, const juce::String& text)
{
    const auto trimmed = text.trim().substring (0, labelLength);

    for (int c = 0; c < labelLength; ++c)
        writeValue (firstParameterId + c, c < trimmed.length() ? (float) trimmed[c] : 0.0f, false);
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
            writeValue (firstColour + currentSwitch, (float) entry.value, false);
            return;
        }
    }

    if (button == getActionButton (clearAllButton))
        clearAllOverrides();
    else if (button == getActionButton (tapCopyButton) || button == getActionButton (holdCopyButton))
        copyFunction (button == getActionButton (tapCopyButton));
    else if (button == getActionButton (tapPasteButton) || button == getActionButton (holdPasteButton))
        pasteFunction (button == getActionButton (tapPasteButton));
    else if (button == getActionButton (tapClearButton) || button == getActionButton (holdClearButton))
        resetFunction (button == getActionButton (tapClearButton));
    else if (button == getActionButton (layoutLinksButton))
        openLayoutLinks();
}

void PPSwitchEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! event.mods.isPopupMenu())
        return;

    for (int n = 0; n < numSwitches; ++n)
    {
        if (event.eventComponent == switchButtons[(size_t) n].get())
        {
            // The menu acts on the switch it was opened on.
            if (n != currentSwitch)
                selectSwitch (n);

            showSwitchMenu();
            return;
        }
    }
}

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

int PPSwitchEditor::askUser (const juce::String& text, bool question) const
{
    if (question)
        return PromptService::confirm (PromptService::Icon::warning, boxTitle, text) ? 1 : 0;

    PromptService::showMessage (PromptService::Icon::warning, boxTitle, text);
    return 0;
}

//==============================================================================
void PPSwitchEditor::clearAllOverrides()
{
    for (int row = 0; row < numRows; ++row)
        writeValue (firstOverride + row, (float) noOverride, false);
}

void PPSwitchEditor::copyFunction (bool tap)
{
    const auto& half = tap ? tapValues : holdValues;
    functionClipboard.valid = true;
    functionClipboard.category = half.category.value;
    functionClipboard.function = half.function.value;
    functionClipboard.display = half.display.value;
    functionClipboard.customText = half.customLabel.text;

    for (size_t i = 0; i < half.values.size(); ++i)
        functionClipboard.values[i] = half.values[i].value;
}

void PPSwitchEditor::pasteFunction (bool tap)
{
    if (! functionClipboard.valid)
    {
        askUser ("Function clipboard has no data.", false);
        return;
    }

    const auto n = currentSwitch;
    const auto base = tap ? tapBase : holdBase;
    writeValue (base + n, (float) functionClipboard.category, false);
    writeValue (base + 24 + n, (float) functionClipboard.function, false);
    writeValue (base + 48 + n, (float) functionClipboard.display, false);
    writeLabel ((tap ? tapLabelBase : holdLabelBase) + labelLength * n, functionClipboard.customText);

    for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
        writeValue (base + 72 + 6 * n + i, (float) functionClipboard.values[(size_t) i], false);

    pasteVerification = { true, presetSwitchObject, base + 72 + 6 * n + SwitchFunctionValues::numValues - 1,
                          paramKindSetValue, (float) functionClipboard.values.back() };
}

void PPSwitchEditor::resetFunction (bool tap)
{
    const auto text = juce::String ("Reset ") + (tap ? "tap" : "hold") + " function for switch "
                      + juce::String (currentSwitch + 1) + "?";

    if (askUser (text, true) == 0)
        return;

    for (auto slot : { (int) categorySlot, (int) functionSlot, (int) displaySlot, 4, 5, 6, 7, 8, 9 })
        if (auto* dropDown = getFunctionDropDown (tap, slot); dropDown != nullptr && dropDown->getParamId() != QELEffectParam::noParam)
            setParameter (ParamEdit { (juce::uint16) presetSwitchObject, dropDown->getParamId(), paramKindResetValue, 0.0f }, false,
                          nullptr);
}

//==============================================================================
void PPSwitchEditor::showSwitchMenu()
{
    juce::PopupMenu menu;
    menu.addItem (copySwitchItem, "Copy Switch");
    menu.addItem (pasteSwitchItem, "Paste Switch");
    menu.addSeparator();
    menu.addItem (resetSwitchItem, "Reset Switch");

    const juce::Component::SafePointer<PPSwitchEditor> alive (this);
    const auto item = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (getSwitchButton (currentSwitch)));

    if (alive != nullptr)
        performSwitchMenuItem (item);
}

void PPSwitchEditor::performSwitchMenuItem (int item)
{
    auto* devices = getServices().devices;

    switch (item)
    {
        case copySwitchItem:
            switchClipboard = KwSwitchRecord();

            if (devices != nullptr)
                devices->getSwitches().startCopyPresetSwitch (currentSwitch);

            break;

        case pasteSwitchItem:
            if (! switchClipboard.tap.valid || ! switchClipboard.hold.valid)
                askUser ("Switch clipboard has no data.", false);
            else if (devices != nullptr)
                devices->getSwitches().startPastePresetSwitch (currentSwitch, &switchClipboard);

            break;

        case resetSwitchItem:
            if (askUser ("Are you sure you want to reset the tap and hold in the current switch?", true) != 0
                && devices != nullptr)
                devices->getSwitches().startClearPresetSwitch (currentSwitch);

            break;

        default:
            break;
    }
}

void PPSwitchEditor::handleDeviceEvent()
{
    auto* devices = getServices().devices;

    switch (devices->getEvents().getEventCode())
    {
        case DeviceEvent::changePresetStarted:
        case DeviceEvent::revertPresetStarted:
        case DeviceEvent::clearPresetStarted:
            cancelOutstandingRequests();
            break;

        case DeviceEvent::copyPresetSwitchEnded:
            switchClipboard = devices->getClipboards().getSwitchClipboard();
            break;

        case DeviceEvent::pastePresetSwitchEnded:
            forceRefresh = true;
            break;

        default:
            break;
    }
}
