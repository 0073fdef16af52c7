#pragma once

#include "commands/CommandContent.h"
#include "commands/LibraryInsertLink.h"
#include "menus/CommandTables.h"
#include "controls/BlockCommands.h"
#include "ManagerListener.h"
#include "MainWindowControls.h"
#include "device/PresetStatus.h"
#include "platform/SingletonHolder.h"
#include "protocol/DeviceInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class BlockLibraryManager;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class GridBlockRecord;
class DeviceSearchControls;
class EffectManager;
class LanguageTextFile;
class ListPicker;
class MidiProcessing;
class ReleaseNotesWindow;
class SnapshotList;
class UndoManagerClient;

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

/**
    The application's single command target: it lists the program's commands, describes each
    from a snapshot of the editor's state (texts, default key, active, ticked), performs them, and
    follows the device manager's events.

    A command whose handler is not built yet answers "Coming soon." in a warning box titled with
    its short name; perform() always reports the command as handled.

    It is not ready while an operation that the commands must not cross runs (identification,
    initialisation, the library load, the name and definition reads, preset transfers, ...):
    then only "Pause Communications" is active.
*/
class Ded3CommandTarget : public juce::ApplicationCommandTarget,
                          public juce::ChangeListener,
                          public ManagerListener,
                          public BlockCommands
{
public:
    /** The ids the rest of the program refers to through the target. */
    enum CommandIds
    {
        showAvailableDevices = CommandTables::showAvailableDevices,
        preferences = CommandTables::preferences,
        fullScreen = CommandTables::fullScreen,
        normalSize = CommandTables::normalSize,
        pauseCommunications = CommandTables::pauseCommunications,
        librarySave = CommandTables::librarySave,
        insertBlockCommand = CommandTables::insertBlock,
        recallLibraryEntry = CommandTables::insertFromLibrary,
        about = CommandTables::about,
        recentPreset = CommandTables::recentPreset,
        clearRecentPresets = CommandTables::clearRecentPresets
    };

    /** The editor's version code, stored in EDITOR_VERSION once the definitions are read. */
    static const int editorVersionCode;

    /** Takes the services from the singletons that exist. */
    Ded3CommandTarget();
    ~Ded3CommandTarget() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

    /** The twelve tables' ids, then the single ids, each once. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;

    /** Texts, default key, active and ticked of the command, from a fresh snapshot. */
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;

    /** Runs the command in the low 16 bits of the id; the high 16 bits are the argument of the
        packed commands. True, except for a packed move (2001) that starts no "Move Block": a
        cell outside the grid, no distance, an unknown code, or the device manager refusing. */
    bool perform (const InvocationInfo& info) override;

    /** Performs the command directly, without the command manager's active check. */
    bool invokeCommand (int commandId);

    /** The packed invocations; each returns false when it does not invoke. */
    bool loadSnapshot (int index);
    bool insertLibraryBlock (int entryIndex) override;
    bool insertBlock (int blockId) override;
    bool requestSelectEffect (int blockId);
    bool moveBlock (int cell, int mode, int flag);

    /** The packed id moveBlock() invokes. */
    static int packMoveBlock (int cell, int mode, int flag) noexcept;

    /** Replaces the device manager taken at construction (may be null). */
    void setDeviceManager (Ded3DeviceManager* deviceManager) noexcept { devices = deviceManager; }

    /** Replaces the block library taken at construction (may be null). */
    void setBlockLibrary (BlockLibraryManager* libraryToUse) noexcept { library = libraryToUse; }

    /** The main window the window commands act on; nullptr while there is none. */
    void setMainWindow (MainWindowControls* window) noexcept { mainWindow = window; }
    MainWindowControls* getMainWindow() const noexcept { return mainWindow; }

    /** The main content the panel commands act on; nullptr while there is none. */
    void setContent (CommandContent* contentToUse) noexcept { content = contentToUse; }
    CommandContent* getContent() const noexcept { return content; }

    /** The command manager whose key mappings the tooltips read (may be absent). */
    void setCommandManager (juce::ApplicationCommandManager* manager) noexcept { commandManager = manager; }
    juce::ApplicationCommandManager* getCommandManager() const noexcept override { return commandManager; }

    /** Copies the state that the commands depend on. */
    CommandStateSnapshot takeSnapshot() const;

    /**
        While one lives, every command is described from one snapshot taken when it was made, so
        that building a menu reads the device and the panels once instead of once per item. Lives
        on the message thread, for the length of one menu build; nested ones share the outer one's.
    */
    class ScopedStateSnapshot
    {
    public:
        explicit ScopedStateSnapshot (Ded3CommandTarget& target);
        ~ScopedStateSnapshot();

    private:
        Ded3CommandTarget& target;
        const bool isOutermost;

        JUCE_DECLARE_NON_COPYABLE (ScopedStateSnapshot)
    };

    /** False from the start of an operation that the commands must not cross to its end (or
        to a failure). */
    bool isReady() const noexcept { return ready; }

    /** The device identity copied when the device was identified; false before. */
    bool getDeviceIdentity (DeviceVersionInfo& out) const;

    /** The manager's request waiting for a name refresh: 0 none, 1 presets, 2 cabs, 3 Plenex cabs. */
    int getManagerRequest() const noexcept { return managerRequestPending; }

    //==============================================================================
    /** What the picker shows for the target, or waits to show. */
    enum PickerMode
    {
        pickerIdle = 0,
        pickerLoadList = 1,       ///< the preset list, a choice loads the preset
        pickerWaitForLoadList = 2, ///< the names are being read, then the load list
        pickerSaveCopyList = 3,   ///< the preset list, a choice is where "Save a Copy..." goes
        pickerWaitForSaveCopy = 4, ///< the names are being read, then the save-a-copy list
        pickerFileList = 5         ///< the presets of an opened bank file, a choice imports one
    };

    int getPickerMode() const noexcept { return pickerMode; }

    /** Shows the device's presets in the shared picker for the picker mode: at once when every
        name is cached, else after the names have been read (the end of the name refresh calls
        it again). Nothing while the mode is idle or without a device identity. */
    void showPresetPicker();

    //==============================================================================
    // The tool panel and window commands (Ded3CommandTargetPanels.cpp). A toggle shows its
    // panel after closing the other panels and popups and clearing the grid's selection (not
    // for the performance controls), or hides it and gives the grid's selected block back to
    // the block editor; each returns false without a content that has the grid and the panel.

    bool toggleQuickBuild();
    bool toggleSwitchEditor();
    bool toggleSceneManager();
    bool togglePerPresetSwitchEditor();
    bool togglePerformanceControls();

    /** "KW Sets/Songs": with a firmware that supports them, shows the set-list dialog (closing
        a tool panel first) and reads the preset names its sections need when some are missing;
        otherwise shows the reason, when there is one. */
    void toggleSetLists();

    /** "Zib-Change": opens the exchange window once every preset name is known, reading the
        names first when some are missing. Nothing without a device identity. */
    void showExchangeWindow();

    /** True while the exchange window waits for the preset names. */
    bool isExchangeWindowPending() const noexcept { return exchangePending; }

    //==============================================================================
    // Opening and importing files (Ded3CommandTargetFiles.cpp).

    /** Takes a file the user handed to the editor: a parameter script (".xml"), a preset-and-cab
        bundle (".qelBundle") or a SysEx file (any other extension, compared without case). A
        preset goes into the edit buffer at once, a bank of presets offers its presets in the
        picker, a firmware file of the device's model offers the firmware utility. Anything else
        is refused with a warning box. With rememberFolder set the file's folder becomes the
        import folder first, whatever follows.

        True when the file was taken (an import started or offered, the script applied, the
        firmware notice shown whatever the answer); false when it was refused, or without a
        device manager. */
    bool openFile (const juce::String& path, bool rememberFolder);

    /** The presets of the opened bank file in the picker, numbered by their place in the file;
        blocks that do not read as presets of the file's model are left out. */
    void showFilePresetPicker();

    /** Sends the preset block into the edit buffer, asking first when the current preset is
        edited and the setting says so; false when the user cancels (or nothing was started). */
    bool importFilePreset (const juce::MemoryBlock& block);

    /** Frees the blocks of the opened file and forgets its model. */
    void clearFileBlocks();

    /** The presets split out of the last opened bank file, until the user picks one. */
    const juce::OwnedArray<juce::MemoryBlock>& getFileBlocks() const noexcept { return fileBlocks; }

    /** The model byte of the opened file; noFileModel while none is open. */
    juce::uint8 getFileModel() const noexcept { return fileModel; }
    static constexpr juce::uint8 noFileModel = 254;

    /** Starts dumping the edit buffer into a file: 0 a SysEx file, 3 a snapshot, 4 a template,
        5 a bundle (when the device supports bundles; else the reason is shown). Nothing while
        the dump runs. */
    void startPresetFileOperation (int mode);

    /** Asks whether to save the edit buffer over the preset and starts saving when the user
        agrees; true when saving was started. */
    bool confirmSaveTo (int presetIndex);

    /** The link dropped: the picker was hidden without a result, so the target forgets the list
        it showed or waited to show, and a preset list export waiting for the names. */
    void linkDropped();

    /** The device manager's events, and the end of the device search dialog: when it shows,
        the main window stops using the ports; a chosen pair goes into the settings, to be opened
        by its list indexes on the window's next port retry; a cancel lets the window reopen the
        ports it had. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void managerClosed() override;
    bool reloadDeviceData (int request) override;

    //==============================================================================
    // The text exports (Ded3CommandTargetExports.cpp). Each asks for the file in a save dialog
    // that starts in the folder of the last export, writes the list's bytes through the safe
    // writer (one byte per character) and remembers the chosen folder; a write that fails is
    // shown in a warning box and leaves the old file whole.

    /** "Preset List...": the numbered preset names, at once when every name is cached, else
        once "Refresh Preset Names" has read them. */
    void exportPresetList();

    /** "Preset and Scenes List...": asks first when the current preset is edited, then starts
        "Listing preset and scene names", whose end writes the listing. */
    void exportPresetSceneList();

    /** "Factory Cabs List..." or "User Cabs List...": the cached cab names of the banks, an empty
        file without a device manager. */
    void exportCabList (bool userBanks);

    /** True while the preset list waits for the preset names. */
    bool isPresetListExportPending() const noexcept { return presetListPending; }

    //==============================================================================
    // Snapshots (Ded3CommandTargetSnapshots.cpp).

    /** "Load Snapshot": opens the snapshot's file as a preset file; an entry whose file is
        refused (missing, unreadable, of another model, ...) leaves the list. An index out of
        range only says that the snapshot cannot be found. */
    void openSnapshot (int index);

    /** "Show Folder": creates the snapshots folder (with its parents) when it is missing and
        opens it in the file browser; a folder that cannot be made is reported instead. */
    void showSnapshotsFolder();

    /** "Clear Snapshot List": empties the list; no file is deleted. */
    void clearSnapshots();

    //==============================================================================
    // The logs and the release notes (Ded3CommandTargetHelp.cpp).

    /** Opens "preset_translator.log" of the work folder in the system's viewer, or says that it
        has not been created. */
    void showTranslationLog();

    /** Opens "block_library.log" of the block library folder in the system's viewer, or says
        that it has not been created. */
    void showBlockLibraryLog();

    /** Shows the release notes built into the program. */
    void showReleaseNotes();

    /** How the release notes are read from the built-in resource archive (the application sets
        it); without one the notes are empty. */
    void setBuiltInResourceReader (std::function<juce::MemoryBlock (const juce::String& entryName)> reader);

    /** The release notes window; nullptr before the notes were first shown. */
    ReleaseNotesWindow* getReleaseNotesWindow() const noexcept { return releaseNotes.get(); }

    KR5_DECLARE_SINGLETON (Ded3CommandTarget)

private:
    void describe (int commandId, const CommandStateSnapshot& state, juce::ApplicationCommandInfo& result) const;
    void handleDeviceEvent (int code);
    bool performSnapshotOrHelpCommand (int commandId, int argument);
    void showComingSoon (int commandId);

    // The file commands (Ded3CommandTargetFiles.cpp).
    void importPreset();
    void newFromTemplate();
    void showSysExFileInfo();
    bool refuseFile (const juce::String& message);
    bool openSysExFile (const juce::String& path);
    bool openPresetFile (const juce::MemoryBlock& data, juce::uint8 model);
    bool openFirmwareFile (const juce::String& path, juce::uint8 model);
    bool refuseWrongModel (juce::uint8 model);
    bool openBundleFile (const juce::String& path);
    void showDeviceSearch();
    void deviceSearchEnded (const DeviceSearchControls& dialog);
    bool performWindowCommand (int commandId);
    bool performUndo (bool redo);
    bool performMove (juce::uint32 packedId);

    // The tuner (Ded3CommandTargetTuner.cpp).
    void showTuner();

    // The manager's file browser and the cab-import settings (Ded3CommandTargetBrowser.cpp).
    bool performBrowserCommand (int commandId);

    // The text exports (Ded3CommandTargetExports.cpp).
    bool performExportCommand (int commandId);
    void writePresetList();
    void writePresetSceneList();
    void writeTextExport (const juce::String& title, const juce::String& fileName, const juce::String& text);

    bool togglePanel (CommandContent::TogglePanel panel);
    bool performPanelCommand (int commandId);
    bool arePresetNamesComplete() const;
    void openExchangeWindow();
    int getDeviceModel() const;

    // The preset commands (Ded3CommandTargetPresets.cpp).
    void clearPreset();
    void revertPreset();
    void savePreset();
    void stepPreset (int step);
    void editReadout (const char* readoutName);
    void openPresetManager();
    void openCabManager (int kind);
    void openManager (int tab);
    void showPresetList (PickerMode mode);
    void handlePickerResult (ListPicker& picker);
    void refreshPresetNamesEnded();
    void setPickerControlsEnabled (bool enabled);
    int getPresetCount() const;
    ListPicker* getListPicker() const;

    //==============================================================================
    // The block library commands (Ded3CommandTargetLibrary.cpp). Each does nothing without the
    // device manager, the content or the library it needs.

    /** Performs the command when it is one of them; false for any other id. */
    bool performLibraryCommand (int commandId, int argument);

    /** "Save All Blocks to Library": the device's copy of every block of the preset, which the
        block editor stores when it arrives; a preset without a name is refused. */
    void saveAllBlocksToLibrary();

    /** "Refresh Library": reads the library folder again, unless it is being read. */
    void refreshLibrary();

    /** Puts the library entry into the preset: pasted into the Performance block, the
        Controllers block the editor shows or the selected block when it is of the entry's type,
        else into a free instance of the type inserted at the selected cell. The block is then
        linked to the entry until the device refuses the data. */
    void insertFromLibrary (int entryIndex);

    /** The block the channel commands act on: the block editor's, else the selected cell's; 0
        for none. */
    int getFocusBlockId() const;

    //==============================================================================
    // The block, channel, scene and grid commands (Ded3CommandTargetBlocks.cpp). Each refuses
    // silently for no block, a shunt, or its device operation running already.

    /** Performs the command when it is one of them; false for any other id. */
    bool performBlockCommand (int commandId, int argument);

    void cutBlock();
    void copyBlock();
    void pasteBlock();
    void setBypass (int mode, bool allScenes);
    void nextChannel();
    void resetCurrentChannel();
    void selectEffect (int blockId);
    void copyChannel (int commandId);
    void copyChannelToClipboard();
    void pasteChannel();
    void copyChannelToAll();
    void copyScene (int mask);
    void copySceneToEnd();
    void swapScene (int targetScene);
    void moveRowOrColumn (int mode);
    void unlinkAllGlobalBlocks();
    void softResetAmpChannel();

    /** The grid's selected cell and its block's record (empty for an empty cell); false when
        no cell inside the grid is selected. */
    bool getSelectedGridCell (int& row, int& column, GridBlockRecord& record) const;

    /** The record of the block in focus; false when there is none or it is not known. */
    bool getFocusBlockRecord (GridBlockRecord& record) const;

    /** The current scene (0-7) from the preset status; -1 while the status is not known. */
    int getCurrentScene() const;

    /** Starts setting the channel of the block in focus, in the current scene or in all, when
        the block has channels. */
    bool setChannel (int channel, bool allScenes);

    Ded3DeviceManager* devices = nullptr;
    BlockLibraryManager* library = nullptr;
    MidiProcessing* midi = nullptr;
    Ded3GlobalConfiguration* settings = nullptr;
    SnapshotList* snapshots = nullptr;
    LanguageTextFile* texts = nullptr;

    MainWindowControls* mainWindow = nullptr;
    CommandContent* content = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;

    std::optional<CommandStateSnapshot> heldSnapshot; // while a ScopedStateSnapshot lives

    bool ready = true;
    int managerRequestPending = 0;
    PickerMode pickerMode = pickerIdle;
    bool exchangePending = false;
    bool presetListPending = false;
    juce::OwnedArray<juce::MemoryBlock> fileBlocks;
    juce::uint8 fileModel = noFileModel;
    DeviceVersionInfo identity;
    bool identityValid = false;

    std::function<juce::MemoryBlock (const juce::String&)> readBuiltInResource;
    std::unique_ptr<ReleaseNotesWindow> releaseNotes;
    LibraryInsertLink libraryInsertLink;

    JUCE_DECLARE_NON_COPYABLE (Ded3CommandTarget)
};

/** The tooltip of a button that triggers the command: its description, or its short name when
    that is empty, followed by " [key]" for every key the command manager maps to it. Empty
    without the target's command manager. */
juce::String buildCommandTooltip (Ded3CommandTarget& target, int commandId);
