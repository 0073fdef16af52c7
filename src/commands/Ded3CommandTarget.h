#pragma once

#include "MainWindowControls.h"
#include "platform/SingletonHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ControlUnitContent;
class DeviceSearchControls;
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
    block-library commands and block insertion are listed (the menus show them) but cannot be
    performed yet, so they stay disabled.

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
        showAvailableDevices = 1312,
        preferences = 1400,
        fullScreen = 1401,
        normalSize = 1402,
        pauseCommunications = 1404,
        librarySave = 1700,
        librarySaveAs = 1701,
        libraryRename = 1702,
        libraryDelete = 1703,
        libraryRefresh = 1705,
        insertBlock = 2000,
        recallLibraryEntry = 2002,
        about = 2301,
        recentPreset = 2545, ///< a recent-preset menu item; its id carries the preset in its high 16 bits
        clearRecentPresets = 2546
    };

    Ded3CommandTarget() = default;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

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
        DeviceSearchControls* deviceSearch = nullptr;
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

    /** The device manager's events, and the end of the device search dialog: when it shows,
        the main window stops using the ports; a chosen pair goes into the settings, to be opened
        by its list indexes on the window's next port retry; a cancel lets the window reopen the
        ports it had. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    KR5_DECLARE_SINGLETON (Ded3CommandTarget)

protected:
    /** True for the commands perform() carries out. */
    virtual bool canPerform (juce::CommandID commandID) const;

private:
    void deviceSearchEnded (const DeviceSearchControls& dialog);

    MainWindowControls* mainWindow = nullptr;
    Panels panels;
    bool ready = true;
    juce::Array<juce::CommandID> disabledCommands;

    JUCE_DECLARE_NON_COPYABLE (Ded3CommandTarget)
};
