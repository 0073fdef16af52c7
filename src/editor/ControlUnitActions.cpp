/*
 * Routes what the user does on the control bar to commands, device operations and popups.
 * Parameter widgets report through handleWidgetChange, which sorts by the kind of change, while
 * plain arrow, picker and logo buttons come through handleButtonClick. Many branches end in a
 * numeric command for the bar's command target; scene steps and tapped tempos go straight to the
 * device manager and are dropped while an operation of that kind is still running. Widgets, status
 * and services belong to the bar, so this class keeps only the state of the tempo tap.
 */
#include "ControlUnitActions.h"

#include "ControlUnitContent.h"
#include "ControlUnitEntries.h"
#include "ControlUnitMenus.h"
#include "AmpInfoPopup.h"
#include "ControlBarHost.h"
#include "EffectEditorContent.h"
#include "EffectEditorWidgets.h"
#include "commands/Ded3CommandTarget.h"
#include "device/Ded3DeviceManager.h"
#include "platform/MillisecondClock.h"
#include "tools/SceneManagerPanel.h"

namespace
{
/** Commands the bar's widgets invoke. */
enum BarCommand
{
    saveSnapshotCommand = 1000,
    savePreset = 1118,
    firstSceneCommand = 1109,
    showPresetList = 1117,
    nextPreset = 1123,
    previousPreset = 1124,
    tuner = 1301,
    showSnapshotFolder = 1900,
    clearSnapshotList = 1901,
    about = 2301,
    setup = 2403,
    controllers = 2404,
    quickBuild = 2405,
    footControl = 2406,
    sceneManager = 2407,
    blockInformation = 2512,
    perPresetSwitches = 2513,
    performanceControls = 2514,
    setLists = 2547
};

// A gap must stay below this, so the slowest tempo that can be tapped is about 30: 60000 / 1999
// rounds to 30.
constexpr juce::uint32 tapWindowMs = 2000;
constexpr int maxTempo = 65535;
} // namespace

//==============================================================================
bool ControlUnitActions::handleWidgetChange (juce::ChangeBroadcaster* source)
{
    auto* param = dynamic_cast<QELEffectParam*> (source);

    if (param == nullptr)
        return false;

    const auto kind = param->getChangeKind();
    auto& w = owner.widgets;

    if (kind == ParamChangeKind::discreteChange)
    {
        const std::pair<QELPaintedButton*, int> commandButtons[] = {
            { w.btnTuner.get(), tuner },           { w.btnSnapshot.get(), saveSnapshotCommand },
            { w.btnSave.get(), savePreset },       { w.btnControllers.get(), controllers },
            { w.btnQuickBuild.get(), quickBuild }, { w.btnBlockInfo.get(), blockInformation },
            { w.btnSetup.get(), setup },           { w.btnPerform.get(), performanceControls },
            { w.btnFootControl.get(), footControl }, { w.btnSceneManager.get(), sceneManager },
            { w.btnPerPresetKw.get(), perPresetSwitches }, { w.btnSetlists.get(), setLists }
        };

        for (const auto& [button, command] : commandButtons)
        {
            // Widgets are told apart by address; a widget the skin lacks leaves a null slot here.
            if (button != nullptr && source == button)
            {
                invoke (command);
                return true;
            }
        }

        for (int i = 0; i < ControlUnitWidgets::numScenes; ++i)
        {
            if (source == w.btnScene[(size_t) i].get())
            {
                // Scene commands are consecutive, so the button at index 3 invokes 1109 + 3 =
                // 1112.
                invoke (firstSceneCommand + i);
                return true;
            }
        }

        if (source == w.btnTap.get())
            tapTempo();
        else if (source == w.btnKwMasking.get())
            applyNameMask (w.btnKwMasking->getToggleState());
        else if (source == w.btnCpuInfo.get())
            owner.showCpuInfo();

        // A parameter widget counts as handled even when no branch matched, which keeps the bar
        // from testing it as its communication state source.
        return true;
    }

    if (kind == ParamChangeKind::contextMenu)
    {
        if (source == w.btnSave.get())
            owner.getMenus().showPopupMenuFor (w.btnSave.get());

        return true;
    }

    if (kind == ParamChangeKind::click)
    {
        if (source == w.labelSnapshotArrow.get())
            owner.getMenus().showPopupMenuFor (w.labelSnapshotArrow.get());
        else if (source == w.labelInfoAmp1.get() || source == w.labelInfoAmp2.get())
            toggleAmpInfoPopup();
        else if (source == w.labelLogo.get())
            invoke (about);

        return true;
    }

    if (kind == ParamChangeKind::typedValue)
        if (auto* entry = dynamic_cast<ZibFxReadout*> (source))
            owner.getTextEntries().handleTextCommitted (*entry);

    return true;
}

void ControlUnitActions::handleButtonClick (juce::Button* button)
{
    auto& w = owner.widgets;

    if (button == nullptr)
        return;

    if (button == w.btnPresetUp.get())
        invoke (nextPreset);
    else if (button == w.btnPresetDown.get())
        invoke (previousPreset);
    else if (button == w.btnSceneUp.get())
        stepScene (1);
    else if (button == w.btnSceneDown.get())
        stepScene (-1);
    else if (button == w.btnScenePicker.get())
        owner.getMenus().showPopupMenuFor (button);
    else if (button == w.btnPresetPicker.get())
    {
        // The modifier is read when the click is handled: with Ctrl held the picker offers the
        // recent presets instead of the full list.
        if (juce::ModifierKeys::currentModifiers.isCtrlDown())
            owner.getMenus().showRecentPresetsMenu();
        else
            invoke (showPresetList);
    }
    else if (button == w.btnLogo.get())
        invoke (about);
}

void ControlUnitActions::invoke (int commandId)
{
    if (owner.commandTarget != nullptr)
        owner.commandTarget->invokeCommand (commandId);
}

//==============================================================================
void ControlUnitActions::stepScene (int step)
{
    // The step is relative to the scene in the status, so it needs a valid status, and a click
    // during a running scene change is ignored rather than queued.
    if (owner.devices == nullptr || ! owner.status.valid || owner.devices->getOperations().changeScene.isRunning())
        return;

    // Adding the scene count before the remainder keeps the sum from going negative. With eight
    // scenes, a step down from 0 gives (0 - 1 + 8) % 8 = 7, and a step up from 7 gives 0.
    const auto scene = (owner.status.preset.getScene() + step + ControlUnitWidgets::numScenes) % ControlUnitWidgets::numScenes;
    owner.devices->getPresets().startChangeScene (scene);
}

void ControlUnitActions::tapTempo()
{
    const auto now = MillisecondClock::getMilliseconds();

    if (! tapArmed)
    {
        tapArmed = true;
        firstTapTime = now;
        return;
    }

    const auto elapsed = MillisecondClock::distance (now, firstTapTime);

    if (elapsed >= tapWindowMs)
    {
        // A tap that comes too late starts a new pair, so the tap stays armed.
        firstTapTime = now;
        return;
    }

    // Taps work in pairs: once two have been measured, the next tap is a first one again.
    tapArmed = false;
    // Two taps 500 ms apart give 60000 / 500 = 120. Taps within the same millisecond give 0
    // instead of a division by zero.
    const auto tapped = elapsed == 0 ? 0 : juce::jlimit (0, maxTempo, juce::roundToInt (60000.0 / (double) elapsed));

    if (owner.devices != nullptr && ! owner.devices->getOperations().setTempo.isRunning())
        owner.devices->getBlocks().startSetTempo (tapped);
}

void ControlUnitActions::applyNameMask (bool masked)
{
    for (auto* entry : { owner.widgets.editPresetName.get(), owner.widgets.editSceneName.get() })
        if (entry != nullptr)
            entry->setCharMaskEnabled (masked);

    if (auto* scenes = owner.host != nullptr ? owner.host->getSceneManagerPanel() : nullptr)
        scenes->setNameCharMask (masked);

    auto* editor = owner.host != nullptr ? owner.host->getEditorPanel() : nullptr;

    if (editor == nullptr)
        return;

    const auto& editorWidgets = editor->getWidgets();

    if (editorWidgets.labelPresetName != nullptr)
        editorWidgets.labelPresetName->setCharMaskEnabled (masked);

    for (auto& label : editorWidgets.labelSceneName)
        if (label != nullptr)
            label->setCharMaskEnabled (masked);
}

void ControlUnitActions::mouseUp (const juce::MouseEvent& event)
{
    // The listener sits on the icon itself, and mouseWasClicked leaves out the end of a drag.
    if (event.eventComponent == owner.widgets.infoImage.get() && event.mouseWasClicked())
        toggleAmpInfoPopup();
}

void ControlUnitActions::toggleAmpInfoPopup()
{
    // getAmpInfoPopup is asked rather than findAmpInfoPopup, because the click must also work when
    // the window has not made the popup yet.
    if (auto* popup = owner.host != nullptr ? owner.host->getAmpInfoPopup() : nullptr)
        popup->setVisible (! popup->isVisible());
}
