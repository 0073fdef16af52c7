/*
 * Runs the browser side of the manager window: it creates the list, places it against the
 * splitter, and carries scratchpad and splitter values between the settings and the widgets.
 * build() creates the list, showForTab() prepares it for the current tab, and storeOnClose()
 * writes the values back. An audition takes two steps: the list's request only records an entry,
 * and sendPendingAudition(), called on each tick, hands it to the device manager until it is
 * accepted or dropped. Nearly every method accepts a missing browser, splitter or settings object
 * and does what it can without it.
 */
#include "ManageBrowserPane.h"

#include "ManageBrowserCommands.h"
#include "ManageDialogWidgets.h"
#include "ManageSlotFiles.h"
#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "device/PresetStarters.h"
#include "desktop/PromptService.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/Z3BrowserList.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/UiTextTables.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/QelScrollableListCtrl.h"

using namespace ZibManageShared;

namespace
{
/** The commands of the scratchpad menu's 16 items, in order. */
constexpr int scratchpadCommands[] = { 2217, 2218, 2219, 2220, 2497, 2498, 2499, 2500,
                                       2501, 2502, 2503, 2504, 2505, 2506, 2507, 2508 };

/** The text the browser shows while its list is empty, per tab. */
juce::String emptyBrowserText (int tab)
{
    // The tabs fall into two groups with a text each; another tab gets an empty string, which also
    // replaces the text left by the tab shown before.
    if (tab == ZibManageDialog::presetsTab || tab == ZibManageDialog::profilesTab)
        return "Drop files here to add them to the Browser.";

    if (tab == ZibManageDialog::cabsTab || tab == ZibManageDialog::plenexCabsTab)
        return juce::StringArray ({ "Drag and drop files or folders here, or use the Browser menu (above) to load IRs into this "
                                    "panel. Only those IRs that match the current tab (Standard/Finedex or Plenex) will be loaded.",
                                    "Drag and drop IRs loaded here to into the \"User Cab\" memory slots (right).",
                                    "You can also copy/paste, re-order, or delete IRs in the User Cab memory slots.",
                                    "Press SAVE to commit your changes or CLOSE to cancel." })
            .joinIntoString ("\n\n");

    return {};
}
} // namespace

// The commands object gets *this while the pane is still being constructed; its constructor just
// stores the two references, so no member is used too early.
ManageBrowserPane::ManageBrowserPane (ZibManageDialog& windowToServe)
    : window (windowToServe), commands (std::make_unique<ManageBrowserCommands> (*this, windowToServe))
{
}

// Defined here because the unique_ptr members point to classes that the header only
// forward-declares, and deleting them needs the complete types.
ManageBrowserPane::~ManageBrowserPane() = default;

void ManageBrowserPane::build()
{
    const auto area = ZibManageDialog::listArea();
    browser = std::make_unique<Z3BrowserList> (nullptr, window.getServices().settings, window.windowServices.skin);
    // The width starts at 0 because it depends on the splitter; layout() sets the real one. The
    // vertical offset is taken off twice, once for the top gap and once for the bottom.
    browser->setBounds (area.getX() + window.widgets->browserXOffset, area.getY() + window.widgets->browserYOffset, 0,
                        area.getHeight() - 2 * window.widgets->browserYOffset);
    browser->setListener (this);
    // This text has to equal the drag id that buildSlotList() gives the memory slot list, or cells
    // dragged from there would not be accepted.
    browser->addAcceptedDragDescription ("Zib-Manage Cell");
    window.addAndMakeVisible (*browser);
}

// Brings the pane to a known state for the window's current tab. The browser's mode, device and
// texts are set first, then the scratchpad and splitter, which also work without a browser.
void ManageBrowserPane::showForTab()
{
    const auto tab = window.currentTab;
    const auto* settings = window.getServices().settings;

    if (browser != nullptr)
    {
        browser->setMode (tab);
        browser->setDeviceInfo (window.deviceInfo);
        browser->setChooserDialog (findScanDialog (window));
        browser->setShowFavoritesOnly (false);
        browser->setAutoAudition (false);
        browser->setEmptyListText (emptyBrowserText (tab));
    }

    // Without settings the current scratchpad is applied again, so that the browser and the button
    // label still agree with the member.
    setScratchpad (settings != nullptr ? settings->get (Setting::browserScratchpad) : scratchpad);

    if (window.widgets->btnAutoAudition != nullptr)
        window.widgets->btnAutoAudition->setToggleState (false, juce::dontSendNotification);

    if (auto* splitter = window.widgets->windowSplitter.get())
    {
        // Cab tabs share one stored proportion, and presets and profiles share another. For
        // another tab, or without settings, the last proportion is kept.
        splitterProportion = settings == nullptr ? splitterProportion
                             : isCabTab (tab)    ? settings->get (Setting::browserSplitterCab)
                             : tab == ZibManageDialog::presetsTab || tab == ZibManageDialog::profilesTab
                                 ? settings->get (Setting::browserSplitterPreset)
                                 : splitterProportion;
        splitter->setPositionProportion (splitterProportion, false);
        // The panes take their bounds from the splitter's position, so they are laid out after it
        // has moved.
        window.layoutPanes();
    }
}

void ManageBrowserPane::storeOnClose()
{
    if (auto* settings = window.getServices().settings)
    {
        const auto tab = window.currentTab;

        // The scratchpad is written back from cab tabs alone, the tabs on which its button is
        // shown.
        if (isCabTab (tab))
            settings->set (Setting::browserScratchpad, scratchpad);

        if (auto* splitter = window.widgets->windowSplitter.get())
        {
            const auto proportion = splitter->getPositionProportion();

            if (tab == ZibManageDialog::presetsTab)
                settings->set (Setting::browserSplitterPreset, proportion);
            else if (isCabTab (tab))
                settings->set (Setting::browserSplitterCab, proportion);
        }
    }

    // sendPendingAudition() does not look at the window's visibility, so a request left standing
    // would still be sent after the window closed.
    auditionPending = false;
}

void ManageBrowserPane::layout()
{
    const auto area = ZibManageDialog::listArea();

    // The horizontal offset is kept on both sides. With the area at x 10, the splitter at x 300
    // and an offset of 2, the browser starts at 12 and is 300 - 4 - 10 = 286 wide, so it ends at
    // 298. With the splitter at the left edge the result would be -4, which jmax turns into 0.
    if (browser != nullptr && window.widgets->windowSplitter != nullptr)
        browser->setBounds (area.getX() + window.widgets->browserXOffset, area.getY() + window.widgets->browserYOffset,
                            juce::jmax (0, window.widgets->windowSplitter->getX() - 2 * window.widgets->browserXOffset - area.getX()),
                            area.getHeight() - 2 * window.widgets->browserYOffset);
}

bool ManageBrowserPane::isBrowserShown() const
{
    // The browser pane lies left of the splitter: it shows while the splitter leaves it room.
    return window.widgets->windowSplitter != nullptr && window.widgets->windowSplitter->getX() > ZibManageDialog::listArea().getX();
}

void ManageBrowserPane::toggleBrowser()
{
    auto* splitter = window.widgets->windowSplitter.get();

    if (splitter == nullptr)
        return;

    if (isBrowserShown())
    {
        // The proportion has to be read before the splitter moves to 0, or there would be nothing
        // to come back to.
        splitterProportion = splitter->getPositionProportion();
        splitter->setPositionProportion (0.0, true);
    }
    else
    {
        auto proportion = splitterProportion;

        // A value of 0 or less is no usable place: splitterProportion starts at -1 until a
        // proportion is loaded or read. The splitter's default is tried next, and a third of the
        // width is the last resort, so the browser does not reopen with no room.
        if (proportion <= 0.0)
            proportion = splitter->getDefaultPosition();

        if (proportion <= 0.0)
            proportion = 1.0 / 3.0;

        splitter->setPositionProportion (proportion, true);
    }

    window.layoutPanes();
}

// Setting the proportion the splitter already reports makes it work out its position again for the
// new size; the panes then follow.
void ManageBrowserPane::keepSplitterProportion()
{
    if (auto* splitter = window.widgets->windowSplitter.get())
    {
        splitterProportion = splitter->getPositionProportion();
        splitter->setPositionProportion (splitterProportion, false);
        window.layoutPanes();
    }
}

void ManageBrowserPane::setBrowserSelection (int mode)
{
    if (browser == nullptr || ! window.isVisible())
        return;

    auto& list = browser->getListControl();

    const auto& model = list.getModel();

    for (int i = 0; i < list.getNumCells(); ++i)
    {
        const auto wasSelected = model.getSlotFlag (i, ListItemModel::selectedFlag);
        // Any mode other than 1 and 0 inverts. The inverse picks non-empty slots alone, so an
        // empty, unselected cell stays unselected, while mode 1 takes every cell.
        const auto selected = mode == 1 ? true : mode == 0 ? false : (model.isSlotNonEmpty (i) && ! wasSelected);

        // Only cells whose state differs are touched, so repeating a mode that is already in force
        // makes no selection calls.
        if (wasSelected != selected)
            list.getSelection().setCellSelected (i, selected, false, false);
    }
}

bool ManageBrowserPane::performBrowserCommand (int commandId)
{
    return commands->perform (commandId);
}

CommandLibraryContent::BrowserState ManageBrowserPane::getBrowserState() const
{
    return commands->getState();
}

// The three cab-dependent texts switch together; every tab that is not a cab tab gets the preset
// help.
void ManageBrowserPane::showTabHelp()
{
    const auto cabs = isCabTab (window.currentTab);
    PromptService::showMessage (PromptService::Icon::info, getUiText (cabs ? cabHelpTitleText : presetHelpTitleText),
                                getUiText (cabs ? cabHelpText : presetHelpText));
}

//==============================================================================
void ManageBrowserPane::setScratchpad (int n)
{
    // Scratchpads count from 0 here and from 1 on the label: 3 shows as " Scratchpad 4", and -1
    // becomes 0 and shows as " Scratchpad 1".
    scratchpad = juce::jmax (0, n);

    if (browser != nullptr)
        browser->setScratchpad (scratchpad);

    if (auto* button = window.widgets->cabScratchpad.get())
    {
        const auto label = juce::String::formatted (" Scratchpad %d", scratchpad + 1);

        // The text is compared first, so setting the same scratchpad again causes no repaint.
        if (button->getButtonText() != label)
        {
            button->setButtonText (label);
            button->repaint();
        }
    }
}

void ManageBrowserPane::showScratchpadMenu()
{
    auto* button = window.widgets->cabScratchpad.get();

    if (button == nullptr || ! button->isVisible() || ! window.isShowing())
        return;

    juce::PopupMenu menu;

    // Item ids start at 1 because JUCE reserves 0 for a menu closed without a choice; item i
    // therefore stands for scratchpad i - 1.
    for (int i = 1; i <= 16; ++i)
        menu.addItem (i, juce::String::formatted (" Scratchpad %d", i));

    auto* manager = window.commandManager;
    // The menu is asynchronous and the window may be deleted while it is open. The SafePointer
    // then becomes null, whereas a plain reference to this pane would dangle.
    juce::Component::SafePointer<ZibManageDialog> safeWindow (&window);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                        [manager, safeWindow] (int chosen)
                        {
                            if (safeWindow == nullptr || ! juce::isPositiveAndNotGreaterThan (chosen, 16))
                                return;

                            safeWindow->getBrowserPane().performScratchpadItem (chosen, manager);
                        });
}

void ManageBrowserPane::performScratchpadItem (int item, juce::ApplicationCommandManager* manager)
{
    if (! juce::isPositiveAndNotGreaterThan (item, 16))
        return;

    // The ids form two separate runs, so they come from the table and not from adding to the
    // first: item 4 gives 2220 and item 5 gives 2497.
    const auto command = scratchpadCommands[item - 1];
    juce::ApplicationCommandTarget::InvocationInfo info (command);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;

    // The invocation is synchronous (the false), so its result tells at once whether a command
    // target took it; if none did, the fallback below applies.
    if (manager != nullptr && manager->invoke (info, false))
        return;

    // Without the program's commands the window sets the scratchpad itself.
    setScratchpad (item - 1);
}

//==============================================================================
void ManageBrowserPane::browserAuditionRequested()
{
    // One request waits at a time, so a new one replaces the last. With nothing selected the
    // pending request is cancelled, while the old id stays in auditionItemId.
    int itemId = 0;
    auditionPending = browser != nullptr && browser->getFirstSelectedItemId (itemId);
    auditionItemId = auditionPending ? itemId : auditionItemId;
}

void ManageBrowserPane::scanEnded (const BrowserChooserDlg& chooser)
{
    // Results of a scan that ended in any other way, or after the window was hidden, are not
    // added.
    if (browser != nullptr && window.isVisible() && chooser.getResult() == BrowserChooserDlg::done)
        browser->appendScanResults();
}

void ManageBrowserPane::sendPendingAudition()
{
    if (! auditionPending || browser == nullptr)
        return;

    const auto* item = browser->getItemForRow (auditionItemId);
    const auto tab = window.currentTab;
    auto* devices = window.getServices().devices;

    // An entry removed since, or one that can never be sent, is dropped rather than tried on
    // every tick.
    if (item == nullptr || (tab != ZibManageDialog::presetsTab && tab != ZibManageDialog::cabsTab && tab != ZibManageDialog::plenexCabsTab))
    {
        auditionPending = false;
        return;
    }

    // The request stays pending without a device manager and is tried again on the next tick.
    if (devices == nullptr)
        return;

    if (tab == ZibManageDialog::presetsTab)
    {
        // A refused start leaves auditionPending set, so the next tick tries again; the flag is
        // cleared once the import has been accepted.
        if (devices->getPresets().startImportPreset (127, 127, item->data))
        {
            auditionPending = false;

            if (auto* slots = window.getSlotList())
                slots->getSelection().clearCurrentCell();
        }

        return;
    }

    juce::MemoryBlock cab;

    // An entry that cannot be converted would fail again on each tick, so it is dropped, unlike a
    // send that the device manager refuses.
    if (! window.getSlotFiles().convertItemToCab (*item, cab))
    {
        auditionPending = false;
        return;
    }

    juce::Array<int> scratchBanks;
    devices->getCabinets().listWritableBanks (false, false, true, scratchBanks);

    // The cab goes to the first bank listed, at the browser's scratchpad number. An empty bank
    // list or a refused import keeps the request for the next tick, which converts the entry anew.
    if (! scratchBanks.isEmpty() && devices->getCabinets().importUserCab (scratchBanks.getFirst(), browser->getScratchpad(), cab))
        auditionPending = false;
}
