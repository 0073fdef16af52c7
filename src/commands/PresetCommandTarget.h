#pragma once

#include "AreaCommandTarget.h"
#include "ManagerListener.h"

class ListPicker;

/**
    The preset commands: clear, revert, save, stepping, the control bar's inline editors, the
    preset and cab manager, and the shared picker's lists: the device's presets ("Show Preset
    List", "Save a Copy...") and the presets of an opened bank file.
*/
class PresetCommandTarget final : public AreaCommandTarget,
                                  public juce::ChangeListener,
                                  public ManagerListener
{
public:
    using AreaCommandTarget::AreaCommandTarget;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;

    //==============================================================================
    /** What the picker shows for the preset commands, or waits to show. */
    enum PickerMode
    {
        pickerIdle = 0,
        pickerLoadList = 1,        ///< the preset list, a choice loads the preset
        pickerWaitForLoadList = 2, ///< the names are being read, then the load list
        pickerSaveCopyList = 3,    ///< the preset list, a choice is where "Save a Copy..." goes
        pickerWaitForSaveCopy = 4, ///< the names are being read, then the save-a-copy list
        pickerFileList = 5         ///< the presets of an opened bank file, a choice imports one
    };

    int getPickerMode() const noexcept { return pickerMode; }

    /** Asks whether to save the edit buffer over the preset and starts saving when the user
        agrees; true when saving was started. */
    bool confirmSaveTo (int presetIndex);

    //==============================================================================
    /** Takes the preset blocks of an opened file of the model: a single preset goes into the
        edit buffer at once, the presets of a bank are offered in the picker, numbered by their
        place in the file (blocks that do not read as presets of the model are left out). */
    void takeFilePresets (juce::OwnedArray<juce::MemoryBlock>& blocks, juce::uint8 model);

    /** The presets split out of the last opened bank file, until the user picks one. */
    const juce::OwnedArray<juce::MemoryBlock>& getFileBlocks() const noexcept { return fileBlocks; }

    /** The model byte of the opened file; noFileModel while none is open. */
    juce::uint8 getFileModel() const noexcept { return fileModel; }
    static constexpr juce::uint8 noFileModel = 254;

    /** Frees the blocks of the opened file and forgets its model. */
    void clearFileBlocks();

    //==============================================================================
    /** A name read started (false) or ended (true): the picker's controls wait for it. */
    void setPickerControlsEnabled (bool enabled);

    /** The definitions or the cab names were read: the cab manager that asked for them opens. */
    void definitionsRead();

    /** The preset names were read: the list that waits for them shows, or the manager that
        asked for them opens. False when nothing waited for them here. */
    bool presetNamesRead();

    /** The link dropped: the picker was hidden without a result, so the list it showed or waited
        to show is forgotten. */
    void linkDropped();

    /** The picker's answers. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The manager's request waiting for a name refresh: 0 none, 1 presets, 2 cabs, 3 Plenex cabs. */
    int getManagerRequest() const noexcept { return managerRequestPending; }

    void managerClosed() override;
    bool reloadDeviceData (int request) override;

protected:
    bool getOwnTexts (int commandId, const CommandStateSnapshot& state, CommandTexts& texts) const override;

private:
    void clearPreset();
    void savePreset();
    void stepPreset (int step);
    void editReadout (const char* readoutName);
    void openPresetManager();
    void openCabManager (int kind);
    void openManager (int tab);
    void showPresetList (PickerMode mode);

    /** Shows the device's presets in the shared picker for the picker mode: at once when every
        name is cached, else after the names have been read (the end of the name refresh calls
        it again). Nothing while the mode is idle or without a device identity. */
    void showPresetPicker();
    void showFilePresetPicker();
    bool importFilePreset (const juce::MemoryBlock& block);
    void handlePickerResult (ListPicker& picker);

    PickerMode pickerMode = pickerIdle;
    int managerRequestPending = 0;
    juce::OwnedArray<juce::MemoryBlock> fileBlocks;
    juce::uint8 fileModel = noFileModel;
};
