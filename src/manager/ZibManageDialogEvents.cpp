// The manager window at work: its buttons and change messages, tab switches, the controls that
// device work holds, closing, and the main window's tick.

#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "ManageSlotLists.h"
#include "controls/DropDownCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceWorkers.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/Z3BrowserList.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/UiTextTables.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/TablePopupMenus.h"
#include "widgets/ZibFxReadout.h"

using namespace ZibManageShared;

namespace
{
constexpr const char* switchTabsQuestion = "Warning: your unsaved changes will be discarded when switching tabs.\n\nDo you want to switch tabs?";
} // namespace

//==============================================================================
void ZibManageDialog::setCommandManager (juce::ApplicationCommandManager* manager)
{
    // The menu callback keeps its own copy of the pointer, so a change of manager has to come
    // through here to reach the menus as well.
    commandManager = manager;
    menuBarModel.setCommands (manager, [manager] (juce::PopupMenu& menu, const MenuTableEntry* table)
                              { buildPopupMenuFromTable (menu, table, manager); });
}

bool ZibManageDialog::isConnected() const
{
    const auto* midi = getServices().midi;
    return midi != nullptr && midi->isConnected();
}

// Gives the code that refresh passes to the owner. Profiles have their own code 4, and other tabs
// are clamped to 0 to 2, so a negative tab gives 0. Code 3 does not come from here: endJob uses it
// after a block export.
int ZibManageDialog::getReloadCode() const noexcept
{
    return currentTab == profilesTab ? 4 : juce::jlimit (0, 2, currentTab);
}

//==============================================================================
bool ZibManageDialog::tryClose()
{
    // A visible scan is ended before the questions below, so it ends even if the user then decides
    // to keep the window open.
    if (auto* scan = findScanDialog (*this); scan != nullptr && scan->isVisible())
        scan->finish (true);

    // Read once, so the question, the parameter and the refresh of names below follow the same
    // answer even if the connection changes while a prompt is open.
    const auto connected = isConnected();

    // A running job and unsaved edits are alternatives here: with a worker present the unsaved
    // changes question is skipped, and the outcome of stopping the job decides whether the window
    // closes.
    if (jobs->getWorker() != nullptr)
    {
        // Without the device nothing is asked: the job could not finish anyway.
        if (! jobs->stopRunningJob (connected))
            return false;
    }
    else if (connected && currentPane != nullptr && currentPane->items.getFirstFlaggedIndex() >= 0
             && ! PromptService::confirm (PromptService::Icon::warning, windowTitle, getUiText (closeWarningText)))
    {
        return false;
    }

    browserPane.storeOnClose();
    // closePanes resets items and pending operations but leaves each pane's committed flag alone,
    // which the check for the preset names below still needs.
    closePanes();
    setVisible (false);

    auto* devices = getServices().devices;

    if (connected)
    {
        jobs->setJobRunningParameter (false);

        // Presets written during this session may have new names, so the names are read again,
        // unless such a refresh is already running.
        if (panes[presetsTab].committed && devices != nullptr && ! devices->getOperations().refreshPresetNames.isRunning())
            devices->getNames().startRefreshPresetNames();
    }

    // Cleared after the check above, so that the next session starts without writes to its
    // account.
    for (auto& pane : panes)
        pane.committed = false;

    if (listener != nullptr)
        listener->managerClosed();

    // Reached on a completed close; the early returns above leave polling as it was.
    setPollingPaused (false);
    return true;
}

// Puts every pane back to its state before any edit, keeping its kind and slot count. Pending
// operations are dropped too, so nothing from this session is completed in the next one.
void ZibManageDialog::closePanes()
{
    for (auto& pane : panes)
    {
        pane.items.init (pane.items.getKind(), pane.items.getNumSlots());
        pane.clipboard.clear();
        pane.dropBuffer.clear();
        pane.opPending = false;
        pane.opCode = 0;
        pane.fetchSlots.clearQuick();
        pane.opSlots.clearQuick();
        // A target of -1 means that the operation has no target run; preparePendingOperation
        // checks targets from 0 upwards.
        pane.opTarget = -1;
    }

    search.clearSearch();
    clearEntries (true);
    rebuildCells();
}

//==============================================================================
void ZibManageDialog::requestTab (int tab)
{
    // A request for the current tab skips the question and the revert and just refreshes the look
    // of the buttons.
    if (tab != currentTab)
    {
        if (currentPane != nullptr && currentPane->items.getFirstFlaggedIndex() >= 0)
        {
            if (! PromptService::confirm (PromptService::Icon::warning, windowTitle, switchTabsQuestion))
            {
                // The tab has not changed, so the buttons are drawn again from currentTab and the
                // refused tab does not look selected.
                updateTabButtons();
                return;
            }

            // Goes through all slots, not just the flagged ones, and does so before setTab, while
            // currentPane is still the pane being left.
            for (int slot = 0; slot < currentPane->items.getNumSlots(); ++slot)
                ManageSlotLists::revertSlot (*currentPane, slot);
        }

        setTab (listener, tab);
    }

    updateTabButtons();
}

void ZibManageDialog::updateTabButtons()
{
    // Sets the look from currentTab alone and sends no notification, so drawing the buttons cannot
    // start another tab request. Buttons that do not exist are passed over.
    const auto setLook = [this] (QELPaintedButton* button, int tab)
    {
        if (button == nullptr)
            return;

        button->setToggleState (currentTab == tab, juce::dontSendNotification);
        button->setAlpha (currentTab == tab ? 1.0f : 0.7f);
    };

    setLook (tabPresets.get(), presetsTab);
    setLook (tabCabs.get(), cabsTab);
    setLook (tabCabsPL.get(), plenexCabsTab);

    if (tabCabsPL != nullptr)
    {
        const auto* devices = getServices().devices;
        // The tab appears only when a device manager is present and its cabinets report support,
        // so this has to run again for a change of device to show.
        tabCabsPL->setVisible (devices != nullptr && devices->getCabinets().supportsPlenexCabs());
    }
}

// Locks or unlocks the controls that would interfere with device work. Cancel is not in the list,
// so tryClose can still be reached during a job, while the small close button is locked. The state
// is also kept in controlsEnabled.
void ZibManageDialog::setControlsEnabled (bool shouldBeEnabled)
{
    controlsEnabled = shouldBeEnabled;

    const juce::Component* controls[] = { slotList.get(),  editSearch.get(),     btnSearchClear.get(), btnCloseSmallX.get(),
                                          btnRefresh.get(), btnSave.get(),       btnAutoAudition.get(), btnHelp.get(),
                                          cabScratchpad.get(), cabArrowScratchpad.get(), btnKwBank.get(), tabPresets.get(),
                                          tabCabs.get(),   tabCabsPL.get(),      browserPane.getBrowser() };

    // Some entries can be null, the browser among them, so each one is checked. The array holds
    // const pointers, hence the cast before the state is changed.
    for (auto* control : controls)
        if (control != nullptr)
            const_cast<juce::Component*> (control)->setEnabled (shouldBeEnabled);
}

//==============================================================================
void ZibManageDialog::updateFromMainTimer()
{
    if (btnBrowserPanel != nullptr)
    {
        const auto shown = browserPane.isBrowserShown();
        // The toggle is on while the browser is hidden, the reverse of what the name of the
        // variable suggests.
        btnBrowserPanel->setToggleState (! shown, juce::dontSendNotification);
        btnBrowserPanel->setButtonText (shown ? "Hide Browser" : "Show Browser");

        // The alpha is set on the first tick and then when the state changes, so a value set
        // elsewhere in between is not overwritten on each tick.
        if (! browserButtonSet || browserButtonShown != shown)
            btnBrowserPanel->setAlpha (shown ? 0.85f : 0.5f);

        browserButtonSet = true;
        browserButtonShown = shown;
    }

    browserPane.sendPendingAudition();
    pollRequests();
}

//==============================================================================
void ZibManageDialog::toggleButton (juce::Button& button)
{
    button.setToggleState (! button.getToggleState(), juce::dontSendNotification);
}

void ZibManageDialog::refocus()
{
    // JUCE expects a component to be showing when it takes the keyboard focus, and several callers
    // get here after an action that may have hidden the window.
    if (slotList != nullptr && isShowing())
        slotList->grabKeyboardFocus();
}

void ZibManageDialog::refresh()
{
    if (listener == nullptr)
        return;

    // Disabling comes before the request: if the reload enables the controls during the call, that
    // must not be undone afterwards.
    setControlsEnabled (false);

    // An owner that starts no reload (none needed, or no device) must not leave the window disabled.
    if (! listener->reloadDeviceData (getReloadCode()))
        setControlsEnabled (true);
}

void ZibManageDialog::fillJumpList()
{
    if (dropdownJumpTo == nullptr || currentPane == nullptr)
        return;

    dropdownJumpTo->clearItems();

    // Ids start at 1, because JUCE style lists keep 0 for no selection; the entry at index 2
    // therefore gets id 3, and jumpToSelectedEntry subtracts the 1 again.
    for (int i = 0; i < (int) currentPane->jumpEntries.size(); ++i)
        dropdownJumpTo->addItem (currentPane->jumpEntries[(size_t) i].text, currentPane->jumpEntries[(size_t) i].text, i + 1);

    dropdownJumpTo->setSelectedIndex (0, false);
    // A pane without jump entries hides the control rather than showing an empty list.
    dropdownJumpTo->setVisible (! currentPane->jumpEntries.empty());
}

void ZibManageDialog::jumpToSelectedEntry()
{
    if (dropdownJumpTo == nullptr || currentPane == nullptr)
        return;

    const auto id = dropdownJumpTo->getSelectedId();
    dropdownJumpTo->selectItemById (id, false);

    // In free value mode the id is itself the slot number. Otherwise it is a position in the list:
    // id 3 reads the entry at index 2 and jumps to the slot stored there.
    if (dropdownJumpTo->isFreeValueMode())
        selectSlot (id);
    else if (juce::isPositiveAndNotGreaterThan (id, (int) currentPane->jumpEntries.size()))
        selectSlot (currentPane->jumpEntries[(size_t) id - 1].slot);
}

//==============================================================================
bool ZibManageDialog::keyPressed (const juce::KeyPress& key)
{
    // The result tells JUCE whether the key was used; an unused key goes on to the parent
    // component.
    return slotEditor.keyPressed (key);
}

void ZibManageDialog::buttonClicked (juce::Button* button)
{
    if (button == btnCloseSmallX.get() || button == btnCancel.get())
    {
        tryClose();
    }
    else if (button == btnSearchClear.get())
    {
        search.clearSearch();
        refocus();
    }
    else if (button == btnHelp.get())
    {
        juce::ApplicationCommandTarget::InvocationInfo info (tabHelpCommand);

        // The command is invoked synchronously, so the result shows whether a target handled it.
        // If none did, or there is no command manager, the browser pane shows the help itself.
        if (commandManager == nullptr || ! commandManager->invoke (info, false))
            browserPane.showTabHelp();
    }
    else if (button == btnRefresh.get())
    {
        refresh();
    }
    else if (button == btnSearchNext.get() || button == btnSearchPrevious.get())
    {
        search.gotoSearchMatch (button == btnSearchNext.get());
        refocus();
    }
    else if (button == btnBrowserPanel.get())
    {
        browserPane.toggleBrowser();
        refocus();
    }
    else if (button == btnSave.get())
    {
        jobs->save();
        refocus();
    }
    else if (button == tabPresets.get() || button == tabCabs.get() || button == tabCabsPL.get())
    {
        // The outer condition admits three buttons, so the last choice can be nothing but the
        // third tab.
        requestTab (button == tabPresets.get() ? presetsTab : button == tabCabs.get() ? cabsTab : plenexCabsTab);
        refocus();
    }
    else if (button == btnAutoAudition.get())
    {
        // The state is flipped by hand before it is read, so the browser receives the new value
        // and not the one from before the click.
        toggleButton (*btnAutoAudition);

        if (auto* browser = browserPane.getBrowser())
            browser->setAutoAudition (btnAutoAudition->getToggleState());

        refocus();
    }
    else if (button == cabScratchpad.get())
    {
        browserPane.showScratchpadMenu();
        refocus();
    }
    else if (button == btnKwBank.get())
    {
        toggleButton (*btnKwBank);
        applyBankStripes();
    }
}

// One callback serves every sender. Device manager and chooser are told apart by type, the
// window's own controls by address. The branches exclude each other, so each message is handled by
// one of them.
void ZibManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* devices = dynamic_cast<Ded3DeviceManager*> (source))
    {
        // Device events are ignored while the window is hidden, which covers the end events too:
        // controls disabled before hiding are not enabled from here.
        if (! isVisible())
            return;

        const auto code = devices->getEvents().getEventCode();

        // Each started event locks the controls and its ended event unlocks them. The calls are
        // not counted, so the first end unlocks even if two operations overlap.
        if (code == DeviceEvent::refreshCabinetNamesStarted || code == DeviceEvent::changePresetStarted)
            setControlsEnabled (false);
        else if (code == DeviceEvent::refreshCabinetNamesEnded || code == DeviceEvent::changePresetEnded)
            setControlsEnabled (true);
    }
    else if (auto* chooser = dynamic_cast<BrowserChooserDlg*> (source))
    {
        // A result other than done or cancelled changes nothing; a scan that ends while the
        // window is hidden adds nothing to the browser.
        const auto result = chooser->getResult();

        if (result != BrowserChooserDlg::done && result != BrowserChooserDlg::cancelled)
            return;

        // Also runs for a cancelled scan, as the controls must come back whether or not it found
        // anything.
        setControlsEnabled (true);
        browserPane.scanEnded (*chooser);
    }
    else if (source == editSearch.get())
    {
        const auto kind = editSearch->getChangeKind();

        // A click into the field changes no text, so it hides the clear button and starts no
        // search.
        if (btnSearchClear != nullptr)
            btnSearchClear->setVisible (kind != ParamChangeKind::click);

        if (kind != ParamChangeKind::click)
        {
            search.applySearch (search.currentSearchText());

            // Each key typed reports the text too: the field keeps the keys until its edit ends.
            if (kind == ParamChangeKind::typedValue && ! editSearch->isEditing())
                refocus();
        }
    }
    else if (source == slotList.get())
    {
        const auto event = slotList->getLastEvent();
        // The slot editor sees every list event first, drops included; its answer is used further
        // down to decide about the focus.
        const auto editing = slotEditor.handleListEvent (event);
        const auto* browser = browserPane.getBrowser();

        if (event == QelScrollableListCtrl::filesOnCellEvent)
            slotFiles.dropFilesOnSlot();
        else if (browser != nullptr && slotList->getDragAndDrop().getForeignDropSource() != nullptr
                 && slotList->getDragAndDrop().getForeignDropSource()->findParentComponentOfClass<QelScrollableListCtrl>() == &browser->getListControl()
                 && (event == QelScrollableListCtrl::copyDropEvent || event == QelScrollableListCtrl::moveDropEvent
                     || event == QelScrollableListCtrl::swapDropEvent))
            slotFiles.dropBrowserItems();

        // Runs after the editor and the drops, so the status reflects the selection they leave
        // behind.
        updateSelectionStatus();

        // The name editor keeps the focus; the context menu returns it itself.
        if (editing && event != QelScrollableListCtrl::renameRequestEvent && event != QelScrollableListCtrl::rightReleaseEvent)
            refocus();
    }
    else if (source == windowSplitter.get())
    {
        layoutPanes();
        refocus();
    }
    else if (source == dropdownJumpTo.get())
    {
        jumpToSelectedEntry();
        refocus();
    }
    else if (source == cabArrowScratchpad.get())
    {
        browserPane.showScratchpadMenu();
        refocus();
    }
}
