#pragma once

#include "MainWindowControls.h"
#include "platform/SingletonHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ControlUnitContent;
class DeviceEnumerator;
class EffectEditorContent;
class GridUnitContent;
class PerformCtrlsPanel;
class PickerWindow;
class PreferencesDialog;
class PresetCabBundleImport;
class SceneManagerPanel;
class SequencerDialog;
class TunerContent;
class ZibManageDialog;

/**
    The application's command target: it lists the program's commands, says whether each can
    run now, and performs them.

    A command is active only when the target can perform it and it has not been disabled. The
    block-library commands, the insertion from the library among them, are listed (the menus
    show them) but cannot be performed yet, so they stay disabled.

    It listens to the device manager: it is not ready while an operation that the commands must
    not cross runs (identification, initialisation, the library load, the name and definition
    reads, preset transfers, ...).
*/
class Ded3CommandTarget : public juce::ApplicationCommandTarget,
                          public juce::ChangeListener
{
public:
    /** The command ids other parts of the program refer to. */
    enum CommandIds
    {
        preferences = 1400,
        fullScreen = 1401,
        normalSize = 1402,
        pauseCommunications = 1404,
        librarySave = 1700,
        librarySaveAs = 1701,
        libraryRename = 1702,
        libraryDelete = 1703,
        libraryRefresh = 1705,
        insertBlockCommand = 2000, ///< packed: the block id in the high 16 bits
        recallLibraryEntry = 2002, ///< packed: the library entry index in the high 16 bits
        about = 2301,
        recentPreset = 2545, ///< a recent-preset menu item; its id carries the preset in its high 16 bits
        clearRecentPresets = 2546
    };

    Ded3CommandTarget() = default;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /** Inserts a block of this type at the grid's selected cell. Ids 37-205 are used as they
        are; a shunt id (1024-1087) becomes the first shunt id not on the grid. False for other
        ids, when no shunt is free, or while the grid panel is not attached. */
    bool insertBlock (int blockId);

    /** Inserts the block-library entry with this index at the grid's selected cell; false while
        the library insertion cannot be performed. */
    bool insertLibraryBlock (int entryIndex);

    /** The main window the window commands act on; nullptr while there is none. */
    void setMainWindow (MainWindowControls* window) noexcept { mainWindow = window; }

    /** Enables or disables a command; a command the target cannot perform stays disabled. */
    void setCommandEnabled (juce::CommandID commandID, bool shouldBeEnabled);

    /** The panels of the main content that the commands drive; any may be null. */
    struct Panels
    {
        juce::Component* content = nullptr;
        ControlUnitContent* controlBar = nullptr;
        GridUnitContent* grid = nullptr;
        EffectEditorContent* editor = nullptr;
        PickerWindow* picker = nullptr;
        PreferencesDialog* preferences = nullptr;
        TunerContent* tuner = nullptr;
        SequencerDialog* sequencer = nullptr;
        ZibManageDialog* manager = nullptr;
        DeviceEnumerator* deviceSearch = nullptr;
        PerformCtrlsPanel* performControls = nullptr;
        SceneManagerPanel* sceneManager = nullptr;
        PresetCabBundleImport* bundleImport = nullptr;
    };

    /** The main window hands over the content's panels when it is built, and empty ones when
        it goes. */
    void setPanels (const Panels& panelsToUse) noexcept { panels = panelsToUse; }
    const Panels& getPanels() const noexcept { return panels; }

    /** False from the start of an operation that the commands must not cross to its end (or
        to a failure). */
    bool isReady() const noexcept { return ready; }

    /** The device manager's events. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    KR5_DECLARE_SINGLETON (Ded3CommandTarget)

protected:
    /** True for the commands perform() carries out. */
    virtual bool canPerform (juce::CommandID commandID) const;

private:
    MainWindowControls* mainWindow = nullptr;
    Panels panels;
    bool ready = true;
    juce::Array<juce::CommandID> disabledCommands;

    JUCE_DECLARE_NON_COPYABLE (Ded3CommandTarget)
};
