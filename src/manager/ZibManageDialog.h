#pragma once

#include "ManageBrowserPane.h"
#include "ManageJobs.h"
#include "ManageList.h"
#include "ManageSearch.h"
#include "ManageSlotEditor.h"
#include "ManageSlotFiles.h"
#include "ManageSlotView.h"
#include "ZibManageThread.h"
#include "commands/ManagerListener.h"
#include "devicelink/Z3ComponentComm.h"
#include "menus/QMMenuBarModel.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ManageDialogWidgets;
class QelScrollableListCtrl;
class QELProgressBar;
class SkinManager;

/**
    The preset and cab manager: a full-window dialog over the device's preset and user cab slots.
    Each tab (0 presets, 1 standard and Finedex cabs, 2 Plenex cabs, 3 profiles) has a pane with
    its slot entries, built from the device manager's names when the tab is shown, and the
    items the user edits. The slot list shows the entries; the search colours and counts the
    matching slots.

    Every position comes from the skin section "Zib-Manage-Dialog", relative to the grey panel
    at (24, 90); without the section the window has no widgets but still opens, lists nothing
    and closes. While it is open the device manager's status and grid polling are paused.

    Saving and the reads that edits need run as jobs of a worker thread (ManageJobs).

    The window owns its services: the widgets its skin makes (ManageDialogWidgets), the slot list's
    look and selection (ManageSlotView), the slot editing (ManageSlotEditor), the files into and
    out of the slots (ManageSlotFiles), the jobs (ManageJobs), the browser pane
    (ManageBrowserPane) and the search (ManageSearch).
*/
class ZibManageDialog : public juce::Component,
                        public juce::ChangeListener,
                        public juce::Button::Listener,
                        public juce::DragAndDropContainer,
                        public QELResizableComponent,
                        public Z3ComponentComm
{
public:
    /** Hears that the manager closed and what it asks the program to do. */
    using Listener = ManagerListener;

    /** The tab codes, which are also the pane indexes. */
    enum Tab
    {
        presetsTab = 0,
        cabsTab = 1,
        plenexCabsTab = 2,
        profilesTab = 3,
        numPanes = 4
    };

    /** The services of the window besides the device requests' (any may be null). */
    struct WindowServices
    {
        const SkinManager* skin = nullptr;
        /** The program's commands: the Browser menu, Help and the scratchpad menu run them. */
        juce::ApplicationCommandManager* commands = nullptr;
    };

    /** The colours of a slot's number: changed and not yet written, and written. */
    static constexpr juce::uint32 modifiedNumberColour = 0xffff0000, committedNumberColour = 0xff008000;

    /** The grey panel and the area of the browser, splitter and slot list. */
    static juce::Rectangle<int> panelBounds() noexcept { return { 24, 90, 1234, 808 }; }
    static juce::Rectangle<int> listArea() noexcept { return { 25, 146, 1232, 694 }; }

    /** The window with the program's services, hidden. */
    ZibManageDialog();

    /** The window with the given services, hidden. */
    ZibManageDialog (const Z3ComponentComm::Services& commServices, const WindowServices& windowServices);

    ~ZibManageDialog() override;

    //==============================================================================
    /** Switches to the tab, fills it from the device manager's names, pauses the device's polling
        and shows the window; keeps the listener, which hears when the window closes. */
    void setTab (Listener* newListener, int newTab);

    /** The tab the window was last set to. */
    int getTab() const noexcept { return currentTab; }

    /** The listener given with the tab; nullptr before. */
    Listener* getListener() const noexcept { return listener; }

    /** The title of the window's messages, set by setTab. */
    const juce::String& getWindowTitle() const noexcept { return windowTitle; }

    /** The pane of the tab the window was last set to; null before the first setTab. */
    ManagePane* getCurrentPane() const noexcept { return currentPane; }

    /** The slot list's cells, selection and looks. */
    ManageSlotView& getSlotView() noexcept { return *slotView; }

    /** The slot editing: copy, cut, paste, clear, revert, rename, drops, sort and load. */
    ManageSlotEditor& getSlotEditor() noexcept { return slotEditor; }

    /** The files into and out of the slots: import, drops, export and audition. */
    ManageSlotFiles& getSlotFiles() noexcept { return slotFiles; }

    /** The file browser pane, its commands and the audition scratchpad. */
    ManageBrowserPane& getBrowserPane() noexcept { return browserPane; }
    const ManageBrowserPane& getBrowserPane() const noexcept { return browserPane; }

    /** The search of the slot list. */
    ManageSearch& getSearch() noexcept { return search; }

    /** The jobs on the worker thread: save, the reads of pending operations, the amp reset and
        the block export. */
    ManageJobs& getJobs() noexcept { return *jobs; }

    /** A tab's pane. */
    ManagePane& getPane (int tab) noexcept { return panes[(size_t) juce::jlimit (0, numPanes - 1, tab)]; }

    /** Closes the window: a running job is paused and the user asked whether to stop it, or
        unsaved changes are confirmed (only while the device is connected); then the settings
        are stored, the panes emptied, the window hidden, the listener told and the device's
        polling resumed. False when the user keeps the window open. */
    virtual bool tryClose();

    /** Switches to another tab, asking first when the current one has unsaved changes. */
    void requestTab (int tab);

    /** The tab buttons' toggle states and looks for the current tab. */
    void updateTabButtons();

    /** The main window's per-tick work: the browser button's look and the device requests. */
    void updateFromMainTimer();

    /** Enables or disables the controls that device work and folder scans hold (never Close,
        the search arrows, the jump drop-down, the splitter, the browser button or the menu bar). */
    void setControlsEnabled (bool shouldBeEnabled);

    /** False while device work or a folder scan holds the controls. */
    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    /** Gives the window the program's commands (the Browser menu, Help, the scratchpad menu). */
    void setCommandManager (juce::ApplicationCommandManager* manager);

    //==============================================================================
    /** Places the slot list right of the splitter. */
    void layoutPanes();

    /** Deletes the entries of the current pane, or of the three slot panes. */
    void clearEntries (bool allPanes);

    /** Copies the current pane's empty-slot template (tabs 0-2). */
    void getEmptyTemplate (juce::MemoryBlock& out) const;

    /** A new worker for the window's device. */
    virtual std::unique_ptr<ZibManageThread> createWorkerThread (const DeviceVersionInfo& info);

    //==============================================================================
    /** The slot list (null without a skin). */
    QelScrollableListCtrl* getSlotList() const noexcept;

    /** A widget by its skin name; null when the skin made none. */
    juce::Component* findWidget (const juce::String& widgetName) const;

    QMMenuBarModel& getMenuBarModel() noexcept { return menuBarModel; }
    QELProgressBar* getProgressBar() const noexcept;
    juce::MenuBarComponent* getMenuBar() const noexcept { return menuBar.get(); }

    //==============================================================================

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void applyScale (bool useTransform) override;
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    /** The services a new worker gets: the window's, the editor layouts and the block library. */
    ZibManageThread::Services getWorkerServices() const;

private:
    friend class ManageSlotEditor;
    friend class ManageSlotFiles;
    friend class ManageBrowserPane;
    friend class ManageSearch;
    friend class ManageJobs;
    friend class ManageSlotExport;
    friend class ManageSlotView;

    void applySkin();
    void toggleButton (juce::Button& button);
    void refocus();
    void refresh();
    void closePanes();
    bool isConnected() const;
    int getReloadCode() const noexcept;
    void updateEmptyPresetTemplate();
    void fillTab();
    void showIntroduction();
    void setPollingPaused (bool shouldPause);
    void startPendingOperation (int code, const juce::Array<int>& sources);

    const WindowServices windowServices;
    juce::ApplicationCommandManager* commandManager = nullptr;
    Listener* listener = nullptr;
    bool controlsEnabled = true;

    juce::String windowTitle;
    int currentTab = presetsTab;
    std::array<ManagePane, numPanes> panes;
    ManagePane* currentPane = nullptr;
    bool introShown = false;
    DeviceVersionInfo deviceInfo;
    int pendingSelection = -1; // the entry id the tab being filled selects

    std::unique_ptr<ManageSlotView> slotView;
    ManageSlotEditor slotEditor { *this };
    ManageSlotFiles slotFiles { *this };
    ManageSearch search { *this };
    std::unique_ptr<ManageJobs> jobs;
    QMMenuBarModel menuBarModel;
    std::unique_ptr<juce::MenuBarComponent> menuBar;
    std::unique_ptr<ManageDialogWidgets> widgets;
    ManageBrowserPane browserPane { *this }; // after the widgets: its browser goes first

    JUCE_DECLARE_NON_COPYABLE (ZibManageDialog)
};

/** The KR5's preset and cab manager, whose jobs run on the KR5's worker. */
class KR5ZibManageDialog final : public ZibManageDialog
{
public:
    using ZibManageDialog::ZibManageDialog;

    std::unique_ptr<ZibManageThread> createWorkerThread (const DeviceVersionInfo& info) override;
};
