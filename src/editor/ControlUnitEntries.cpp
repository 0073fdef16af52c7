/*
 * Connects the bar's text entries to the device: the begin methods open an inline editor, and
 * handleTextCommitted turns the committed text into a parameter write or a call on the device
 * manager's presets. It recognises the entry by comparing addresses with the bar's widgets. No
 * editing state is kept here; the isEditing queries and updateEditLock read it from the entries
 * each time.
 */
#include "ControlUnitEntries.h"

#include "AmpInfoPopup.h"
#include "ControlBarHost.h"
#include "ControlUnitContent.h"
#include "ControlUnitDisplay.h"
#include "device/Ded3DeviceManager.h"
#include "effects/CatalogueText.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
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

ControlUnitEntries::ControlUnitEntries (ControlUnitContent& barToServe) : bar (barToServe)
{
}

//==============================================================================
void ControlUnitEntries::handleTextCommitted (ZibFxReadout& entry)
{
    auto& w = bar.widgets;
    const auto text = entry.getEnteredText();

    // Handled before the device manager is fetched, because the tempo goes out through the bar's
    // setParameter and does not need the devices pointer.
    if (&entry == w.editTempo.get())
    {
        // A kind-9 write of the tempo in beats per minute, neither coalesced nor undoable.
        bar.setParameter (ParamEdit { ControlUnitContent::controlBlock, ControlUnitContent::tempoParameter, paramKindSetValue,
                                      (float) text.getIntValue() },
                          false, nullptr);
        return;
    }

    auto* devices = bar.devices;

    if (devices == nullptr)
        return;

    auto& presets = devices->getPresets();

    if (&entry == w.editPresetNumber.get())
    {
        const auto offset = bar.settings != nullptr ? (int) bar.settings->getPresetNumberOffset() : 0;
        // Undoes the offset that updatePresetNumberText added: "006" with an offset of 1 gives
        // preset 5. A typed 0 would give -1 and is raised to 0.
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
            bar.getDisplay().updatePresetDisplay();
    }
    else if (&entry == w.editSceneName.get())
    {
        // The name goes to the scene the status gives at the moment of the commit.
        presets.startSetSceneName (bar.status.preset.getScene(), text);
    }
}

void ControlUnitEntries::updateEditLock()
{
    // While the controls are disabled the buttons are left alone; going on would enable them
    // whenever nothing is being edited.
    if (! bar.controlsEnabled)
        return;

    auto& w = bar.widgets;
    auto* popup = bar.host != nullptr ? bar.host->findAmpInfoPopup() : nullptr;
    auto locked = popup != nullptr && popup->isVisible();

    // One open entry or the popup is enough to lock, so closing one while another is open does not
    // release the buttons.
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

void ControlUnitEntries::beginPresetNumberEntry() { beginEntry (bar.widgets.editPresetNumber.get()); }
void ControlUnitEntries::beginPresetNameEntry() { beginEntry (bar.widgets.editPresetName.get()); }
void ControlUnitEntries::beginSceneNumberEntry() { beginEntry (bar.widgets.editSceneNumber.get()); }
void ControlUnitEntries::beginSceneNameEntry() { beginEntry (bar.widgets.editSceneName.get()); }

void ControlUnitEntries::cancelTextEntries()
{
    for (auto* entry : bar.widgets.getEntries())
        if (isEditing (entry))
            entry->hideTextEditor();
}

bool ControlUnitEntries::isEditingPresetName() const { return isEditing (bar.widgets.editPresetName.get()); }
bool ControlUnitEntries::isEditingPresetNumber() const { return isEditing (bar.widgets.editPresetNumber.get()); }
bool ControlUnitEntries::isEditingSceneNumber() const { return isEditing (bar.widgets.editSceneNumber.get()); }
bool ControlUnitEntries::isEditingSceneName() const { return isEditing (bar.widgets.editSceneName.get()); }
