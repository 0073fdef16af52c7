/*
 * Builds the manager window from a skin section and passes user input and device events on to the
 * helper objects that do the work. setTab is the entry point: it picks a pane, fills it from the
 * device's names, shows the window and pauses the device's polling, which tryClose resumes. Button
 * clicks and change messages arrive in two dispatchers that compare the sender with the widgets
 * and call the slot editor, file, search, browser or job helper. The helpers share the current
 * pane, the slot list and the controlsEnabled flag. Without a skin section the widget pointers
 * stay null, so code that uses them tests them first.
 */
#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "ManageDialogWidgets.h"
#include "ManageSlotLists.h"
#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceWorkers.h"
#include "effects/KR5EffectLayoutManager.h"
#include "files/cabs/CabSysEx.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/Z3BrowserList.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExFrame.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/UiTextTables.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "controls/DropDownCtrl.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"
#include "widgets/TablePopupMenus.h"
#include "widgets/ZibFxReadout.h"

using namespace ZibManageShared;

namespace
{
constexpr const char* skinSectionName = "Zib-Manage-Dialog";

constexpr const char* switchTabsQuestion = "Warning: your unsaved changes will be discarded when switching tabs.\n\nDo you want to switch tabs?";
} // namespace

// Takes whatever skin exists at this moment without creating one, and leaves the command manager
// null; setCommandManager can supply it later.
ZibManageDialog::ZibManageDialog()
    : ZibManageDialog (getProgramServices(), WindowServices { KR5SkinManager::getInstanceWithoutCreating() })
{
}

// slotView and jobs receive *this before widgets and browserPane are constructed, because members
// initialise in declaration order. Their constructors may therefore keep the reference but must
// not reach for those members.
ZibManageDialog::ZibManageDialog (const Z3ComponentComm::Services& commServices, const WindowServices& servicesToUse)
    : Z3ComponentComm (commServices),
      windowServices (servicesToUse),
      slotView (std::make_unique<ManageSlotView> (*this)),
      jobs (std::make_unique<ManageJobs> (*this)),
      widgets (std::make_unique<ManageDialogWidgets> (servicesToUse.skin, *this, *this, *this))
{
    setName ("ZibManageDialog");
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);

    // The two cab templates differ only in word count and do not depend on the device, so they are
    // made once here. The preset template needs the device model and is made in setTab.
    panes[cabsTab].emptyTemplate = makeEmptyCabTemplate (CabImage::standardWords);
    panes[plenexCabsTab].emptyTemplate = makeEmptyCabTemplate (CabImage::plenexWords);

    // Has to run before the menu bar is placed, since the bar takes its bounds from the widgets
    // object that the skin fills.
    applySkin();

    menuBarModel.rebuildMenu (0);
    setCommandManager (windowServices.commands);
    menuBar = std::make_unique<juce::MenuBarComponent> (&menuBarModel);
    menuBar->setBounds (widgets->menuBarBounds);
    addAndMakeVisible (*menuBar);
    setVisible (false);
}

ZibManageDialog::~ZibManageDialog()
{
    // The timer stops first, so no tick of the jobs object can run while the state it works on is
    // being torn down.
    jobs->stopTimer();

    // This destructor runs before the widgets member is destroyed, so the list still exists here
    // and must drop its pointer to the window.
    if (widgets->slotList != nullptr)
        widgets->slotList->removeChangeListener (this);

    for (auto& pane : panes)
    {
        pane.clipboard.clear();
        pane.dropBuffer.clear();
        pane.entries.clear();
    }

    // A window closed through tryClose is hidden by now, and that path resets the parameter itself
    // while connected. This covers a window destroyed while still open.
    if (isVisible())
        jobs->setJobRunningParameter (false);

    // The worker's destructor stops a job that still runs before the window's state goes.
    jobs = nullptr;
    // The bar holds a pointer to menuBarModel, so it goes while the model still exists.
    menuBar = nullptr;
}

//==============================================================================
void ZibManageDialog::applySkin()
{
    const auto* skin = windowServices.skin;
    const auto* section = skin != nullptr ? skin->getSection (skinSectionName) : nullptr;

    // A missing skin and a missing section end the same way: no widgets are made, and the rest of
    // the class has to cope with null pointers.
    if (section == nullptr)
        return;

    widgets->readAttributes (*section);
    widgets->buildSlotList (*section);
    browserPane.build();
    widgets->buildWidgets (*section);
}

// Looks at direct children only and returns the first whose name matches exactly, so a widget
// nested inside another is not found.
juce::Component* ZibManageDialog::findWidget (const juce::String& widgetName) const
{
    for (auto* child : getChildren())
        if (child->getName() == widgetName)
            return child;

    return nullptr;
}

QelScrollableListCtrl* ZibManageDialog::getSlotList() const noexcept
{
    return widgets->slotList.get();
}

QELProgressBar* ZibManageDialog::getProgressBar() const noexcept
{
    return widgets->progressBar.get();
}

void ZibManageDialog::paint (juce::Graphics& g)
{
    // Painted back to front: a half-transparent black (alpha 127 of 255) over the whole window,
    // then the grey panel, then the lighter list area on top of it. Another order would cover the
    // inner layers.
    g.fillAll (juce::Colour (0x7f000000));
    g.setColour (juce::Colour (0xffcccccc));
    g.fillRoundedRectangle (panelBounds().toFloat(), 6.0f);
    g.setColour (juce::Colour (0xfff5f5f5));
    g.fillRect (listArea());
    widgets->paintFields (g);
}

//==============================================================================
void ZibManageDialog::setTab (Listener* newListener, int newTab)
{
    currentTab = newTab;
    // An unknown code falls back to the presets pane while currentTab keeps the raw value. With
    // newTab 7, currentPane points at pane 0, but fillTab takes its default case and leaves that
    // pane's entries alone. currentPane is thus non-null after the first call.
    currentPane = &getPane (juce::isPositiveAndBelow (newTab, (int) numPanes) ? newTab : presetsTab);
    listener = newListener;

    // Must precede the template update and fillTab, which both read deviceInfo. Without a device
    // manager the previous values stay.
    if (auto* devices = getServices().devices)
        devices->getIdentity().getVersionInfo (deviceInfo, false);

    updateEmptyPresetTemplate();
    menuBarModel.setMode (currentTab);

    // A fill that finds the device's names incomplete disables the controls until they are read.
    setControlsEnabled (true);
    fillTab();
    widgets->showTabWidgets (currentTab);
    updateTabButtons();

    // fillTab changes only the flag. This call carries the false value on to the widgets, after
    // showTabWidgets has set them up for the tab.
    if (! controlsEnabled)
        setControlsEnabled (false);

    // Shown before the focus is requested below, because a component can take the keyboard focus
    // only while it is on screen.
    setVisible (true);
    toFront (true);

    browserPane.showForTab();
    slotView->rebuildCells();
    search.clearSearch();

    // Done after the cells are rebuilt, because the selection is made by item id. A value of -1
    // means that the fill asked for no selection.
    if (widgets->slotList != nullptr && pendingSelection >= 0)
        widgets->slotList->getSelection().selectItemById (pendingSelection, true);

    // The button starts switched off at each setTab, also when the same tab is set again, and is
    // offered for presets only.
    if (widgets->btnKwBank != nullptr)
    {
        widgets->btnKwBank->setToggleState (false, juce::dontSendNotification);
        widgets->btnKwBank->setVisible (currentTab == presetsTab);
    }

    if (widgets->slotList != nullptr && isShowing())
        widgets->slotList->grabKeyboardFocus();

    slotView->fillJumpList();
    showIntroduction();
    setPollingPaused (true);
}

// Rebuilds the blank preset only when the device model differs from the one the stored blank was
// made for. The model is read back from the template itself, so no separate field has to be kept
// in step.
void ZibManageDialog::updateEmptyPresetTemplate()
{
    auto& blank = panes[presetsTab].emptyTemplate;
    const auto* bytes = static_cast<const juce::uint8*> (blank.getData());
    // The size test comes first so that an empty block, as on the first call, is not read. Such a
    // block yields model 0: with a device model of 5, 0 differs from 5 and a template is built. If
    // byte 4 then holds 5, the next call returns early.
    const auto isPresetSysEx = blank.getSize() >= 6 && bytes[0] == 0xF0 && bytes[1] == sysExManufacturerId[0]
                               && bytes[2] == sysExManufacturerId[1] && bytes[3] == sysExManufacturerId[2];
    const auto blankModel = isPresetSysEx ? bytes[4] : (juce::uint8) 0;

    // Model 0 counts as unknown, so the existing template is kept rather than replaced.
    if (blankModel == deviceInfo.model || deviceInfo.model == 0)
        return;

    // A translator of its own: the device manager's may be busy on its worker thread.
    PresetTranslatorDed3 translator ({});
    juce::MemoryBlock built;

    // The three steps run in order and stop at the first failure. Building into a local block
    // means that a failed attempt leaves the old template whole.
    if (translator.initImage (deviceInfo.model) && translator.translate (deviceInfo.model) && translator.buildPresetSysEx (built))
        blank = built;
}

// Sets the title, the entries and the pending selection for currentTab. It relies on setTab having
// set currentPane and deviceInfo, and it may lower controlsEnabled without touching the widgets.
void ZibManageDialog::fillTab()
{
    auto* devices = getServices().devices;
    auto* settings = getServices().settings;
    auto& pane = *currentPane;
    int selectSlotId = -1;

    switch (currentTab)
    {
        case presetsTab:
        {
            windowTitle = getUiText (presetsTitleText);
            DeviceSystemInfo system;
            // The system info is passed on only if it was actually read; otherwise the preset
            // count is worked out from the version info alone.
            const auto hasSystem = devices != nullptr && devices->getIdentity().getSystemInfo (system);
            const auto fill = ManageSlotLists::fillPresetEntries (devices, settings, getPresetCountForModel (deviceInfo, hasSystem ? &system : nullptr), pane);
            selectSlotId = fill.currentPreset;

            // Disabled until the names are read again, unless no reload starts.
            if (fill.countDiffers && listener != nullptr)
                controlsEnabled = ! listener->reloadDeviceData (presetsTab);

            break;
        }

        // Both cab tabs share this fill. The flag selects the Plenex slots, and currentPane
        // already points at the matching pane.
        case cabsTab:
        case plenexCabsTab:
            windowTitle = getUiText (cabsTitleText);
            ManageSlotLists::fillCabEntries (devices, settings, currentTab == plenexCabsTab, pane);
            break;

        case profilesTab:
            windowTitle = "Manage Profiles";
            pane.entries.clear();
            break;

        default:
            windowTitle = "KR5-Edit";
            break;
    }

    // Runs after the fill because the editable items are derived from the entries. The range test
    // keeps an unknown tab code from syncing the presets pane, which currentPane falls back to,
    // under the wrong code.
    if (juce::isPositiveAndBelow (currentTab, (int) numPanes))
        ManageSlotLists::syncItemsFromEntries (pane, currentTab);

    // Written on each fill, so a selection from an earlier presets fill cannot leak into a tab
    // that has none.
    pendingSelection = selectSlotId;
}

void ZibManageDialog::showIntroduction()
{
    if (introShown)
        return;

    // Set before the setting is looked at, so there is one chance per window object. If the
    // setting is off at the first setTab, turning it on later shows nothing until a new window is
    // made.
    introShown = true;
    const auto* settings = getServices().settings;

    if (settings != nullptr && settings->get (Setting::promptManagerLoad))
        PromptService::showMessageAsync (PromptService::Icon::none, windowTitle, getUiText (introductionText));
}

// The calls have to pair up: setTab pauses and tryClose resumes. A new way of closing the window
// that skips the resume would leave both kinds of polling off.
void ZibManageDialog::setPollingPaused (bool shouldPause)
{
    if (auto* devices = getServices().devices)
    {
        devices->getWorkers().setStatusPollingEnabled (! shouldPause);
        devices->getWorkers().setGridPollingEnabled (! shouldPause);
    }
}

//==============================================================================
void ZibManageDialog::startPendingOperation (int code, const juce::Array<int>& sources)
{
    auto& pane = *currentPane;
    pane.opPending = true;
    pane.opCode = code;
    pane.fetchSlots.clearQuick();
    pane.opSlots = sources;
    pane.opTarget = -1;
}

void ZibManageDialog::layoutPanes()
{
    if (widgets->windowSplitter == nullptr || widgets->slotList == nullptr)
        return;

    // The list takes what remains between the splitter and the right edge of the list area, which
    // is 25 + 1232 = 1257. A splitter ending at x = 325 gives a list 932 wide. The cells are laid
    // out again afterwards because they depend on the new bounds.
    const auto x = widgets->windowSplitter->getRight();
    widgets->slotList->setBounds (x, listArea().getY(), listArea().getRight() - x, listArea().getHeight());
    widgets->slotList->relayoutCells();
    browserPane.layout();
}

void ZibManageDialog::clearEntries (bool allPanes)
{
    if (allPanes)
    {
        // Covers tabs 0 to 2; the profiles pane is left as it is. Only entries go here, while the
        // edited items are reset separately in closePanes.
        for (int tab = presetsTab; tab <= plenexCabsTab; ++tab)
            panes[(size_t) tab].entries.clear();
    }
    else if (currentPane != nullptr)
    {
        currentPane->entries.clear();
    }
}

void ZibManageDialog::getEmptyTemplate (juce::MemoryBlock& out) const
{
    // On the profiles tab, or before the first setTab, the caller's block is left unchanged rather
    // than emptied, so the caller should not take its content for a result.
    if (currentPane != nullptr && currentTab >= presetsTab && currentTab <= plenexCabsTab)
        out = currentPane->emptyTemplate;
}

std::unique_ptr<ZibManageThread> ZibManageDialog::createWorkerThread (const DeviceVersionInfo& info)
{
    return std::make_unique<ZibManageThread> (info, getWorkerServices());
}

// Differs from the base class only in the thread type; the services are gathered the same way. The
// caller owns the returned thread.
std::unique_ptr<ZibManageThread> KR5ZibManageDialog::createWorkerThread (const DeviceVersionInfo& info)
{
    return std::make_unique<KR5ZibManageThread> (info, getWorkerServices());
}

void ZibManageDialog::applyScale (bool useTransform)
{
    applyScaleToComponent (*this, useTransform);
    // Follows the scaling because the splitter's position has to be set again in relation to the
    // new size.
    browserPane.keepSplitterProportion();
}

//==============================================================================
ZibManageThread::Services ZibManageDialog::getWorkerServices() const
{
    // Any of these pointers may be null. The layouts are taken only if their manager exists
    // already, and the block library only if there is a device manager.
    const auto& comm = getServices();
    ZibManageThread::Services workerServices { comm.midi, comm.devices, comm.settings };
    workerServices.layouts = KR5EffectLayoutManager::getInstanceWithoutCreating();
    workerServices.effects = comm.effects;
    workerServices.library = comm.devices != nullptr ? comm.devices->getBlockLibraryManager() : nullptr;
    return workerServices;
}

//==============================================================================
void ZibManageDialog::setCommandManager (juce::ApplicationCommandManager* manager)
{
    // The menu callback captures this pointer by value, so the manager must outlive its use here.
    // Changing it means calling this method again; setting the field alone would leave the menu
    // with the old one.
    commandManager = manager;
    menuBarModel.setCommands (manager, [manager] (juce::PopupMenu& menu, const MenuTableEntry* table)
                              { buildPopupMenuFromTable (menu, table, manager); });
}

bool ZibManageDialog::isConnected() const
{
    const auto* midi = getServices().midi;
    return midi != nullptr && midi->isConnected();
}

int ZibManageDialog::getReloadCode() const noexcept
{
    // Profiles have their own code 4 and the other tabs use their number, clamped to 0 to 2. Tab 1
    // gives 1, tab 3 gives 4, and an unknown tab 7 gives 2.
    return currentTab == profilesTab ? 4 : juce::jlimit (0, 2, currentTab);
}

//==============================================================================
bool ZibManageDialog::tryClose()
{
    // A folder scan that is still open is ended before the user is asked anything about closing.
    if (auto* scan = findScanDialog (*this); scan != nullptr && scan->isVisible())
        scan->finish (true);

    // Read once, so that the questions and the clean-up below act on the same answer even if the
    // connection changes while a prompt is open.
    const auto connected = isConnected();

    // A running job and unsaved changes are alternatives: with a worker present only the job is
    // dealt with, and the unsaved changes question is not asked.
    if (jobs->getWorker() != nullptr)
    {
        // Without the device nothing is asked: the job could not finish anyway.
        if (! jobs->stopRunningJob (connected))
            return false;
    }
    else if (connected && currentPane != nullptr && currentPane->items.getFirstFlaggedIndex() >= 0
             && ! PromptService::confirm (PromptService::Icon::warning, windowTitle, getUiText (closeWarningText)))
    {
        // Nothing has been stored, emptied or hidden yet, so refusing leaves the slots and their
        // edits as they were.
        return false;
    }

    browserPane.storeOnClose();
    closePanes();
    setVisible (false);

    auto* devices = getServices().devices;

    if (connected)
    {
        jobs->setJobRunningParameter (false);

        // Presets were written during this session, so the device manager's names may be out of
        // date. A refresh already running is not started twice. The test has to come before the
        // loop below, which clears the flag.
        if (panes[presetsTab].committed && devices != nullptr && ! devices->getOperations().refreshPresetNames.isRunning())
            devices->getNames().startRefreshPresetNames();
    }

    for (auto& pane : panes)
        pane.committed = false;

    // Told after the panes are emptied and the window is hidden, so a listener that queries the
    // window finds it closed.
    if (listener != nullptr)
        listener->managerClosed();

    setPollingPaused (false);
    return true;
}

void ZibManageDialog::closePanes()
{
    for (auto& pane : panes)
    {
        // Initialising with the pane's own kind and slot count keeps its shape while dropping the
        // edits, so unsaved changes do not reappear at the next opening.
        pane.items.init (pane.items.getKind(), pane.items.getNumSlots());
        pane.clipboard.clear();
        pane.dropBuffer.clear();
        pane.opPending = false;
        pane.opCode = 0;
        pane.fetchSlots.clearQuick();
        pane.opSlots.clearQuick();
        pane.opTarget = -1;
    }

    search.clearSearch();
    clearEntries (true);
    // Comes last so that the list is rebuilt from the emptied panes and shows no cells for entries
    // that are gone.
    slotView->rebuildCells();
}

//==============================================================================
void ZibManageDialog::requestTab (int tab)
{
    // A request for the current tab does not refill it, so edits survive; only the buttons are
    // brought back in line.
    if (tab != currentTab)
    {
        if (currentPane != nullptr && currentPane->items.getFirstFlaggedIndex() >= 0)
        {
            if (! PromptService::confirm (PromptService::Icon::warning, windowTitle, switchTabsQuestion))
            {
                // The switch was refused, so the buttons must show the tab that is still current.
                updateTabButtons();
                return;
            }

            // Goes through all slots of the old pane, and has to happen before setTab, which moves
            // currentPane to the new one.
            for (int slot = 0; slot < currentPane->items.getNumSlots(); ++slot)
                ManageSlotLists::revertSlot (*currentPane, slot);
        }

        setTab (listener, tab);
    }

    updateTabButtons();
}

void ZibManageDialog::updateTabButtons()
{
    const auto* devices = getServices().devices;
    // Without a device manager the Plenex cabs count as unsupported.
    widgets->showTabButtons (currentTab, devices != nullptr && devices->getCabinets().supportsPlenexCabs());
}

void ZibManageDialog::setControlsEnabled (bool shouldBeEnabled)
{
    controlsEnabled = shouldBeEnabled;
    widgets->setControlsEnabled (shouldBeEnabled, browserPane.getBrowser());
}

//==============================================================================
void ZibManageDialog::updateFromMainTimer()
{
    widgets->showBrowserButton (browserPane.isBrowserShown());
    browserPane.sendPendingAudition();
    pollRequests();
}

//==============================================================================
void ZibManageDialog::toggleButton (juce::Button& button)
{
    // Flipped without a notification, so a click being handled does not set off further listener
    // calls. The caller applies the effect of the new state itself.
    button.setToggleState (! button.getToggleState(), juce::dontSendNotification);
}

void ZibManageDialog::refocus()
{
    if (widgets->slotList != nullptr && isShowing())
        widgets->slotList->grabKeyboardFocus();
}

void ZibManageDialog::refresh()
{
    if (listener == nullptr)
        return;

    // Switched off before the owner is asked, so that a reload which ends within the call can
    // switch the controls on again and have that stand.
    setControlsEnabled (false);

    // An owner that starts no reload (none needed, or no device) must not leave the window disabled.
    if (! listener->reloadDeviceData (getReloadCode()))
        setControlsEnabled (true);
}

//==============================================================================
bool ZibManageDialog::keyPressed (const juce::KeyPress& key)
{
    return slotEditor.keyPressed (key);
}

void ZibManageDialog::buttonClicked (juce::Button* button)
{
    if (button == widgets->btnCloseSmallX.get() || button == widgets->btnCancel.get())
    {
        // No refocus follows here, since the window is normally hidden by now.
        tryClose();
    }
    else if (button == widgets->btnSearchClear.get())
    {
        search.clearSearch();
        refocus();
    }
    else if (button == widgets->btnHelp.get())
    {
        juce::ApplicationCommandTarget::InvocationInfo info (tabHelpCommand);

        // The program's Help command has priority, run synchronously. The pane's own help is the
        // fallback when there is no command manager or the command was not carried out.
        if (commandManager == nullptr || ! commandManager->invoke (info, false))
            browserPane.showTabHelp();
    }
    else if (button == widgets->btnRefresh.get())
    {
        refresh();
    }
    else if (button == widgets->btnSearchNext.get() || button == widgets->btnSearchPrevious.get())
    {
        // One test chooses the direction: true for the next match, false for the previous one.
        search.gotoSearchMatch (button == widgets->btnSearchNext.get());
        refocus();
    }
    else if (button == widgets->btnBrowserPanel.get())
    {
        browserPane.toggleBrowser();
        refocus();
    }
    else if (button == widgets->btnSave.get())
    {
        jobs->save();
        refocus();
    }
    else if (button == widgets->tabPresets.get() || button == widgets->tabCabs.get() || button == widgets->tabCabsPL.get())
    {
        // The outer condition admits just three buttons, so whatever is neither presets nor cabs
        // must be the Plenex tab.
        requestTab (button == widgets->tabPresets.get() ? presetsTab : button == widgets->tabCabs.get() ? cabsTab : plenexCabsTab);
        refocus();
    }
    else if (button == widgets->btnAutoAudition.get())
    {
        toggleButton (*widgets->btnAutoAudition);

        // The browser may not exist, in which case only the button changes. The state is read
        // after the flip, so the browser gets the new value.
        if (auto* browser = browserPane.getBrowser())
            browser->setAutoAudition (widgets->btnAutoAudition->getToggleState());

        refocus();
    }
    else if (button == widgets->cabScratchpad.get())
    {
        browserPane.showScratchpadMenu();
        refocus();
    }
    else if (button == widgets->btnKwBank.get())
    {
        toggleButton (*widgets->btnKwBank);
        slotView->applyBankStripes();
    }
}

// Tells senders apart by type for the device manager and the scan dialog, and by address for the
// window's own widgets.
void ZibManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* devices = dynamic_cast<Ded3DeviceManager*> (source))
    {
        // A hidden window ignores device events; setTab sets the controls afresh when it is shown
        // again.
        if (! isVisible())
            return;

        const auto code = devices->getEvents().getEventCode();

        // Started and ended events must come in pairs. If an end is missing, the controls stay off
        // until something else enables them, such as the next setTab.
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

        setControlsEnabled (true);
        browserPane.scanEnded (*chooser);
    }
    else if (source == widgets->editSearch.get())
    {
        const auto kind = widgets->editSearch->getChangeKind();

        if (widgets->btnSearchClear != nullptr)
            widgets->btnSearchClear->setVisible (kind != ParamChangeKind::click);

        // A mere click into the field neither searches nor shows the clear button; any other kind
        // of change does both.
        if (kind != ParamChangeKind::click)
        {
            search.applySearch (search.currentSearchText());

            // Each key typed reports the text too: the field keeps the keys until its edit ends.
            if (kind == ParamChangeKind::typedValue && ! widgets->editSearch->isEditing())
                refocus();
        }
    }
    else if (source == widgets->slotList.get())
    {
        const auto event = widgets->slotList->getLastEvent();
        // The slot editor sees the event first. Its result decides, at the end of this branch,
        // whether the list takes the focus back.
        const auto editing = slotEditor.handleListEvent (event);
        const auto* browser = browserPane.getBrowser();

        // File drops go to the file helper directly. For the three drop events the source must sit
        // inside the browser's own list, so that drags between slots or from other components are
        // not taken for browser items.
        if (event == QelScrollableListCtrl::filesOnCellEvent)
            slotFiles.dropFilesOnSlot();
        else if (browser != nullptr && widgets->slotList->getDragAndDrop().getForeignDropSource() != nullptr
                 && widgets->slotList->getDragAndDrop().getForeignDropSource()->findParentComponentOfClass<QelScrollableListCtrl>() == &browser->getListControl()
                 && (event == QelScrollableListCtrl::copyDropEvent || event == QelScrollableListCtrl::moveDropEvent
                     || event == QelScrollableListCtrl::swapDropEvent))
            slotFiles.dropBrowserItems();

        // Runs after the event has been handled, because a drop or an edit may have changed what
        // the status describes.
        slotView->updateSelectionStatus();

        // The name editor keeps the focus; the context menu returns it itself.
        if (editing && event != QelScrollableListCtrl::renameRequestEvent && event != QelScrollableListCtrl::rightReleaseEvent)
            refocus();
    }
    else if (source == widgets->windowSplitter.get())
    {
        // Moving the splitter changes only the splitter itself; the slot list and the browser have
        // to be fitted to it here.
        layoutPanes();
        refocus();
    }
    else if (source == widgets->dropdownJumpTo.get())
    {
        slotView->jumpToSelectedEntry();
        refocus();
    }
    else if (source == widgets->cabArrowScratchpad.get())
    {
        browserPane.showScratchpadMenu();
        refocus();
    }
}
