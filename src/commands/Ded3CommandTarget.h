#pragma once

#include "SharedCommandState.h"
#include "controls/BlockCommands.h"
#include "menus/CommandTables.h"
#include "platform/SingletonHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

class BlockCommandTarget;
class BrowserCommandTarget;
class ExportCommandTarget;
class FileCommandTarget;
class LibraryCommandTarget;
class PanelCommandTarget;
class PresetCommandTarget;
class ReleaseNotesWindow;
class SnapshotCommandTarget;
class TunerCommandTarget;
class WindowCommandTarget;

/**
    The application's single command target: it lists the program's commands and hands each to
    the area that owns it, describes it and performs it. The areas' targets form a chain of
    their own (getNextCommandTarget(), from the block commands on), each listing, describing and
    performing its own ids over the state they share; this target ends the chain the command
    manager walks, so that a command it describes as inactive reaches no area. It follows the
    device manager's events for them.

    It is not ready while an operation that the commands must not cross runs (identification,
    initialisation, the library load, the name and definition reads, preset transfers, ...):
    then only "Pause Communications" is active.
*/
class Ded3CommandTarget : public juce::ApplicationCommandTarget,
                          public juce::ChangeListener,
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

    /** The first area's target; the others follow it. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;

    /** The twelve tables' ids, then the single ids, each once. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;

    /** Texts, default key, active and ticked of the command, as the area that owns it gives
        them from a fresh snapshot (or the held one). */
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;

    /** Runs the command in the low 16 bits of the id on the area that owns it; the high 16 bits
        are the argument of the packed commands. True, except for a packed move (2001) that
        starts no "Move Block" (a cell outside the grid, no distance, an unknown code, or the
        device manager refusing) and for an id that no area owns. */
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
    void setDeviceManager (Ded3DeviceManager* deviceManager) noexcept { state.setDevices (deviceManager); }

    /** Replaces the settings taken at construction (may be null). */
    void setSettings (Ded3GlobalConfiguration* settingsToUse) noexcept { state.setSettings (settingsToUse); }

    /** The main window the window commands act on; nullptr while there is none. */
    void setMainWindow (MainWindowControls* mainWindow) noexcept { state.setMainWindow (mainWindow); }
    MainWindowControls* getMainWindow() const noexcept { return state.getMainWindow(); }

    /** The main content the panel commands act on; nullptr while there is none. */
    void setContent (CommandContent* contentToUse) noexcept { state.setContent (contentToUse); }
    CommandContent* getContent() const noexcept { return state.getContent(); }

    /** The command manager whose key mappings the tooltips read (may be absent). */
    void setCommandManager (juce::ApplicationCommandManager* manager) noexcept { state.setCommandManager (manager); }
    juce::ApplicationCommandManager* getCommandManager() const noexcept override { return state.getCommandManager(); }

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
    bool isReady() const noexcept { return state.isReady(); }

    /** The device identity copied when the device was identified; false before. */
    bool getDeviceIdentity (DeviceVersionInfo& out) const { return state.getDeviceIdentity (out); }

    /** Takes a file the user handed to the editor, as the file commands do (see
        FileCommandTarget::openFile()); false when it was refused. */
    bool openFile (const juce::String& path, bool rememberFolder);

    /** The device manager's events, and the end of the device search dialog. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The link dropped: the picker was hidden without a result, so the preset commands forget
        the list they showed or waited to show, and a preset list export waiting for the names
        is not written. */
    void linkDropped();

    /** How the release notes are read from the built-in resource archive (the application sets
        it); without one the notes are empty. */
    void setBuiltInResourceReader (std::function<juce::MemoryBlock (const juce::String& entryName)> reader);

    /** The first target of the areas' chain; each area's getNextCommandTarget() leads to the next. */
    juce::ApplicationCommandTarget* getFirstArea() const noexcept;

    /** The areas' targets. */
    PresetCommandTarget& getPresets() const noexcept { return *presets; }
    FileCommandTarget& getFiles() const noexcept { return *files; }
    ExportCommandTarget& getExports() const noexcept { return *exports; }
    PanelCommandTarget& getPanels() const noexcept { return *panels; }
    WindowCommandTarget& getWindow() const noexcept { return *window; }

    KR5_DECLARE_SINGLETON (Ded3CommandTarget)

private:
    juce::ApplicationCommandTarget* findAreaTarget (int commandId) const;
    void handleDeviceEvent (int code);

    SharedCommandState state { *this };

    // From the end of the chain to its start (blocks): each is made with the one that follows it.
    std::unique_ptr<TunerCommandTarget> tuner;
    std::unique_ptr<BrowserCommandTarget> browser;
    std::unique_ptr<LibraryCommandTarget> library;
    std::unique_ptr<ExportCommandTarget> exports;
    std::unique_ptr<PanelCommandTarget> panels;
    std::unique_ptr<WindowCommandTarget> window;
    std::unique_ptr<PresetCommandTarget> presets;
    std::unique_ptr<FileCommandTarget> files;
    std::unique_ptr<SnapshotCommandTarget> snapshots;
    std::unique_ptr<BlockCommandTarget> blocks;

    std::map<int, juce::ApplicationCommandTarget*> areaTargets; // by command id, from the chain

    JUCE_DECLARE_NON_COPYABLE (Ded3CommandTarget)
};

/** The tooltip of a button that triggers the command: its description, or its short name when
    that is empty, followed by " [key]" for every key the command manager maps to it. Empty
    without the target's command manager. */
juce::String buildCommandTooltip (Ded3CommandTarget& target, int commandId);
