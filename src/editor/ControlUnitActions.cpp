#include "ControlUnitContent.h"

#include "AmpInfoPopup.h"
#include "ControlBarHost.h"
#include "EffectEditorContent.h"
#include "EffectEditorWidgets.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/menus/CommandTables.h"
#include "commands/RecentPresetMenu.h"
#include "device/Ded3DeviceManager.h"
#include "effects/CatalogueText.h"
#include "platform/MillisecondClock.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "tools/SceneManagerPanel.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/TablePopupMenus.h"

// What the control bar's buttons, labels, entries and menus do.

namespace
{
/** Commands the bar's widgets invoke. */
enum BarCommand
{
    saveSnapshot = 1000,
    savePreset = 1118,
    firstSceneCommand = 1109,
    showPresetList = 1117,
    nextPreset = 1123,
    previousPreset = 1124,
    tuner = 1301,
    showSnapshotFolder = 1900,
    clearSnapshotList = 1901,
    loadSnapshot = 2003,
    about = 2301,
    setup = 2403,
    controllers = 2404,
    quickBuild = 2405,
    footControl = 2406,
    sceneManager = 2407,
    blockInformation = 2512,
    perPresetSwitches = 2513,
    performanceControls = 2514,
    recentPreset = 2545,
    clearRecentPresets = 2546,
    setLists = 2547
};

constexpr juce::uint32 tapWindowMs = 2000;
constexpr int maxTempo = 65535;

bool isEditing (const ZibFxReadout* entry)
{
    return entry != nullptr && entry->isEditing();
}

void beginEntry (ZibFxReadout* entry)
{
    if (entry != nullptr)
        entry->showTextEditor();
}
} // namespace

//==============================================================================
bool ControlUnitContent::handleWidgetChange (juce::ChangeBroadcaster* source)
{
    auto* param = dynamic_cast<QELEffectParam*> (source);

    if (param == nullptr)
        return false;

    const auto kind = param->getChangeKind();
    auto& w = widgets;

    if (kind == ParamChangeKind::discreteChange)
    {
        const std::pair<QELPaintedButton*, int> commandButtons[] = {
            { w.btnTuner.get(), tuner },           { w.btnSnapshot.get(), saveSnapshot },
            { w.btnSave.get(), savePreset },       { w.btnControllers.get(), controllers },
            { w.btnQuickBuild.get(), quickBuild }, { w.btnBlockInfo.get(), blockInformation },
            { w.btnSetup.get(), setup },           { w.btnPerform.get(), performanceControls },
            { w.btnFootControl.get(), footControl }, { w.btnSceneManager.get(), sceneManager },
            { w.btnPerPresetKw.get(), perPresetSwitches }, { w.btnSetlists.get(), setLists }
        };

        for (const auto& [button, command] : commandButtons)
        {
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
                invoke (firstSceneCommand + i);
                return true;
            }
        }

        if (source == w.btnTap.get())
            tapTempo();
        else if (source == w.btnKwMasking.get())
            applyNameMask (w.btnKwMasking->getToggleState());
        else if (source == w.btnCpuInfo.get())
            showCpuInfo();

        return true;
    }

    if (kind == ParamChangeKind::contextMenu)
    {
        if (source == w.btnSave.get())
            showPopupMenuFor (w.btnSave.get());

        return true;
    }

    if (kind == ParamChangeKind::click)
    {
        if (source == w.labelSnapshotArrow.get())
            showPopupMenuFor (w.labelSnapshotArrow.get());
        else if (source == w.labelInfoAmp1.get() || source == w.labelInfoAmp2.get())
            toggleAmpInfoPopup();
        else if (source == w.labelLogo.get())
            invoke (about);

        return true;
    }

    if (kind == ParamChangeKind::typedValue)
        if (auto* entry = dynamic_cast<ZibFxReadout*> (source))
            handleTextCommitted (*entry);

    return true;
}

void ControlUnitContent::buttonClicked (juce::Button* button)
{
    auto& w = widgets;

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
        showPopupMenuFor (button);
    else if (button == w.btnPresetPicker.get())
    {
        if (juce::ModifierKeys::currentModifiers.isCtrlDown())
            showRecentPresetsMenu();
        else
            invoke (showPresetList);
    }
    else if (button == w.btnLogo.get())
        invoke (about);
}

void ControlUnitContent::invoke (int commandId)
{
    if (commandTarget != nullptr)
        commandTarget->invokeCommand (commandId);
}

//==============================================================================
void ControlUnitContent::handleTextCommitted (ZibFxReadout& entry)
{
    auto& w = widgets;
    const auto text = entry.getEnteredText();

    if (&entry == w.editTempo.get())
    {
        // A kind-9 write of the tempo in beats per minute, neither coalesced nor undoable.
        setParameter (ParamEdit { controlBlock, tempoParameter, paramKindSetValue, (float) text.getIntValue() }, false, nullptr);
        return;
    }

    if (devices == nullptr)
        return;

    auto& presets = devices->getPresets();

    if (&entry == w.editPresetNumber.get())
    {
        const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;
        presets.startChangePreset (juce::jmax (0, text.getIntValue() - offset), true);
    }
    else if (&entry == w.editPresetName.get())
    {
        presets.startSetPresetName (text);
    }
    else if (&entry == w.editSceneNumber.get())
    {
        int scene = 0;

        if (parseInstanceNumber (text, scene))
            presets.startChangeScene (scene);
        else
            updatePresetDisplay();
    }
    else if (&entry == w.editSceneName.get())
    {
        presets.startSetSceneName (status.preset.getScene(), text);
    }
}

//==============================================================================
void ControlUnitContent::stepScene (int step)
{
    if (devices == nullptr || ! status.valid || devices->getOperations().changeScene.isRunning())
        return;

    const auto scene = (status.preset.getScene() + step + ControlUnitWidgets::numScenes) % ControlUnitWidgets::numScenes;
    devices->getPresets().startChangeScene (scene);
}

void ControlUnitContent::tapTempo()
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
        firstTapTime = now;
        return;
    }

    tapArmed = false;
    const auto tapped = elapsed == 0 ? 0 : juce::jlimit (0, maxTempo, juce::roundToInt (60000.0 / (double) elapsed));

    if (devices != nullptr && ! devices->getOperations().setTempo.isRunning())
        devices->getBlocks().startSetTempo (tapped);
}

void ControlUnitContent::applyNameMask (bool masked)
{
    for (auto* entry : { widgets.editPresetName.get(), widgets.editSceneName.get() })
        if (entry != nullptr)
            entry->setCharMaskEnabled (masked);

    if (auto* scenes = host != nullptr ? host->getSceneManagerPanel() : nullptr)
        scenes->setNameCharMask (masked);

    auto* editor = host != nullptr ? host->getEditorPanel() : nullptr;

    if (editor == nullptr)
        return;

    const auto& editorWidgets = editor->getWidgets();

    if (editorWidgets.labelPresetName != nullptr)
        editorWidgets.labelPresetName->setCharMaskEnabled (masked);

    for (auto& label : editorWidgets.labelSceneName)
        if (label != nullptr)
            label->setCharMaskEnabled (masked);
}

void ControlUnitContent::toggleAmpInfoPopup()
{
    if (auto* popup = host != nullptr ? host->getAmpInfoPopup() : nullptr)
        popup->setVisible (! popup->isVisible());
}

//==============================================================================
void ControlUnitContent::showPopupMenuFor (juce::Component* component)
{
    auto& w = widgets;
    auto* commandManager = commandTarget != nullptr ? commandTarget->getCommandManager() : nullptr;

    if (component == nullptr)
        return;

    const MenuTableEntry* table = nullptr;

    if (component == w.btnScenePicker.get())
        table = CommandTables::sceneCommands();
    else if (component == w.labelSnapshotArrow.get())
        table = CommandTables::snapshotsCommands();
    else if (component == w.btnSave.get())
        table = CommandTables::controlBarSaveMenu();

    if (table == nullptr)
        return;

    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, table, commandManager);
    juce::Component::SafePointer<ControlUnitContent> alive (this);
    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (component));

    if (alive == nullptr)
        return;

    // A snapshot of the list answers its index in the high 16 bits.
    if (component == w.labelSnapshotArrow.get() && (chosen & 0xFFFF) == loadSnapshot && commandTarget != nullptr)
        commandTarget->loadSnapshot (chosen >> 16);

    if (component == w.btnScenePicker.get() && w.btnScenePicker != nullptr)
        w.btnScenePicker->refreshEnabledState();
}

void ControlUnitContent::showRecentPresetsMenu()
{
    if (devices == nullptr || devices->getNames().getRecentPresets().getPresets().isEmpty())
        return;

    juce::PopupMenu menu;
    RecentPresetMenu::addItems (menu, devices);
    juce::Component::SafePointer<ControlUnitContent> alive (this);
    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (widgets.btnPresetPicker.get()));

    if (alive == nullptr)
        return;

    if ((chosen & 0xFFFF) == recentPreset)
        devices->getPresets().startChangePreset (chosen >> 16, true);
    else if ((chosen & 0xFFFF) == clearRecentPresets)
        devices->getNames().clearRecentPresets();
}

//==============================================================================
void ControlUnitContent::updateEditLock()
{
    if (! controlsEnabled)
        return;

    auto& w = widgets;
    auto* popup = host != nullptr ? host->getAmpInfoPopup() : nullptr;
    auto locked = popup != nullptr && popup->isVisible();

    for (auto* entry : w.getEntries())
        locked = locked || isEditing (entry);

    for (auto* button : w.getToolButtons())
        if (button != nullptr)
            button->setEnabled (! locked);

    for (auto& button : w.btnScene)
        if (button != nullptr)
            button->setEnabled (! locked);

    for (auto* button : w.getStepButtons())
        if (button != nullptr)
            button->setEnabled (! locked);
}

void ControlUnitContent::beginPresetNumberEntry() { beginEntry (widgets.editPresetNumber.get()); }
void ControlUnitContent::beginPresetNameEntry() { beginEntry (widgets.editPresetName.get()); }
void ControlUnitContent::beginSceneNumberEntry() { beginEntry (widgets.editSceneNumber.get()); }
void ControlUnitContent::beginSceneNameEntry() { beginEntry (widgets.editSceneName.get()); }

void ControlUnitContent::cancelTextEntries()
{
    for (auto* entry : widgets.getEntries())
        if (isEditing (entry))
            entry->hideTextEditor();
}

bool ControlUnitContent::isEditingPresetName() const { return isEditing (widgets.editPresetName.get()); }
bool ControlUnitContent::isEditingPresetNumber() const { return isEditing (widgets.editPresetNumber.get()); }
bool ControlUnitContent::isEditingSceneNumber() const { return isEditing (widgets.editSceneNumber.get()); }
bool ControlUnitContent::isEditingSceneName() const { return isEditing (widgets.editSceneName.get()); }
