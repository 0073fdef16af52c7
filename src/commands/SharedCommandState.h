#pragma once

#include "commands/CommandContent.h"
#include "commands/MainWindowControls.h"
#include "device/PresetStatus.h"
#include "protocol/DeviceInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class BlockLibraryManager;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class GridBlockRecord;
class LanguageTextFile;
class ListPicker;
class MidiProcessing;
class SnapshotList;

/**
    Everything a command's state depends on, copied at one moment: the content's panels, the
    link, the selected or shown block, the preset status and the clipboards.
*/
struct CommandStateSnapshot
{
    bool managerVisible = false, performPanelVisible = false, toolPanelVisible = false;
    bool linkUp = false, paused = false;

    bool editorOnControllers = false; ///< the block editor shows block 2
    bool cellSelected = false;
    int row = -1, column = -1;

    int blockId = 0; ///< of the selected cell, else of block 2 when the editor shows it
    bool blockKnown = false, shunt = false, bypassable = false;
    int blockType = 0, channel = 0, channelCount = 0;
    juce::StringArray channelLabels; ///< the block editor's labels of the block's channels, while it shows that block
    bool cellLinked = false; ///< the selected cell is fed by or feeds another column

    bool statusValid = false;
    PresetStatus status; ///< the scene names are read from it when a command needs them
    int scene = 0;       ///< 0-7
    int model = 0;

    int blockClipboardType = 0, channelClipboardType = 0;
    bool canUndo = false, canRedo = false;
    bool libraryEntrySelected = false;
    bool hasSnapshots = false;
    int irProcessingMode = 0, irOutputFormat = 0, wavImportFormat = 0;

    struct Browser
    {
        bool exists = false;
        int numEntries = 0, numSelectedRows = 0;
        bool favoritesOnly = false, autoAudition = false;
        int scratchpad = -1;
    } browser;
};

/** A command's own active and ticked state, before the gates that every command passes. */
struct CommandStatus
{
    bool active = true;
    bool ticked = false;
};

/** The texts of a command whose menu row does not give them. */
struct CommandTexts
{
    juce::String name, description, category;
};

/**
    What the command handlers share: the services they act on, whether the commands may run, the
    device identity, and the snapshot of the editor's state that their commands are described from.

    It is not ready while an operation that the commands must not cross runs (identification,
    initialisation, the library load, the name and definition reads, preset transfers, ...):
    then only "Pause Communications" is active.
*/
class SharedCommandState
{
public:
    /** Takes the services from the singletons that exist; commands invoked through it go to the
        root target. */
    explicit SharedCommandState (juce::ApplicationCommandTarget& rootTarget);

    Ded3DeviceManager* getDevices() const noexcept { return devices; }
    BlockLibraryManager* getLibrary() const noexcept { return library; }
    Ded3GlobalConfiguration* getSettings() const noexcept { return settings; }
    SnapshotList* getSnapshots() const noexcept { return snapshots; }
    LanguageTextFile* getTexts() const noexcept { return texts; }

    /** Replaces the device manager taken at construction (may be null). */
    void setDevices (Ded3DeviceManager* deviceManager) noexcept { devices = deviceManager; }

    /** Replaces the settings taken at construction (may be null). */
    void setSettings (Ded3GlobalConfiguration* settingsToUse) noexcept { settings = settingsToUse; }

    /** The main window the window commands act on; nullptr while there is none. */
    MainWindowControls* getMainWindow() const noexcept { return mainWindow; }
    void setMainWindow (MainWindowControls* window) noexcept { mainWindow = window; }

    /** The main content the panel commands act on; nullptr while there is none. */
    CommandContent* getContent() const noexcept { return content; }
    void setContent (CommandContent* contentToUse) noexcept { content = contentToUse; }

    /** The command manager whose key mappings the tooltips read (may be absent). */
    juce::ApplicationCommandManager* getCommandManager() const noexcept { return commandManager; }
    void setCommandManager (juce::ApplicationCommandManager* manager) noexcept { commandManager = manager; }

    /** False from the start of an operation that the commands must not cross to its end (or
        to a failure). */
    bool isReady() const noexcept { return ready; }

    /** Follows the device manager's event: the start of an operation that the commands must
        not cross, its end or a failure; the identity when the device was identified. */
    void deviceEventArrived (int code);

    /** The device identity copied when the device was identified; false before. */
    bool getDeviceIdentity (DeviceVersionInfo& out) const;

    /** The model of the identified device, else the model the device manager detected; 0
        without either. */
    int getDeviceModel() const;

    /** True while the MIDI link is up. */
    bool isLinkUp() const;

    /** The number of presets of the identified device on a link that is up; -1 otherwise. */
    int getPresetCount() const;

    /** True when the device manager has cached every preset name of the device. */
    bool arePresetNamesComplete() const;

    /** The block the channel commands act on: the block editor's, else the selected cell's; 0
        for none. */
    int getFocusBlockId() const;

    /** The grid's selected cell and its block's record (empty for an empty cell); false when
        no cell inside the grid is selected. */
    bool getSelectedGridCell (int& row, int& column, GridBlockRecord& record) const;

    /** The content's shared picker; nullptr without one. */
    ListPicker* getListPicker() const;

    /** Performs the command on the root target, as a menu would. */
    bool invokeCommand (int commandId);

    /** The held snapshot while one is held, else a fresh one. */
    CommandStateSnapshot getSnapshot() const;

    /** Holds a fresh snapshot, unless one is held already; true when this call took it. */
    bool holdSnapshot();

    /** Drops the held snapshot. */
    void releaseSnapshot() noexcept { heldSnapshot.reset(); }

    /** Fills the command's info: its own texts when given, else its menu row's, its default key,
        and its own state as far as the gates let it be active. */
    void describe (int commandId, const CommandStateSnapshot& state, CommandStatus own, const CommandTexts* ownTexts,
                   juce::ApplicationCommandInfo& result) const;

private:
    CommandStateSnapshot takeSnapshot() const;

    juce::ApplicationCommandTarget& root;

    Ded3DeviceManager* devices = nullptr;
    BlockLibraryManager* library = nullptr;
    MidiProcessing* midi = nullptr;
    Ded3GlobalConfiguration* settings = nullptr;
    SnapshotList* snapshots = nullptr;
    LanguageTextFile* texts = nullptr;

    MainWindowControls* mainWindow = nullptr;
    CommandContent* content = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;

    std::optional<CommandStateSnapshot> heldSnapshot;

    bool ready = true;
    DeviceVersionInfo identity;
    bool identityValid = false;

    JUCE_DECLARE_NON_COPYABLE (SharedCommandState)
};
