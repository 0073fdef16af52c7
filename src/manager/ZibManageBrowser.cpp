// The manager window's side of its file browser pane: building it, handing it the tab, the pane's
// place beside the splitter, the selection commands and the audition request.

#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "device/PresetStarters.h"
#include "files/cabs/IrConverter.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/BrowserItemCab.h"
#include "manager/browser/Z3BrowserList.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/QelScrollableListCtrl.h"

namespace
{
/** The text the browser shows while its list is empty, per tab. */
juce::String emptyBrowserText (int tab)
{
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

// The pane is created with zero width. layoutBrowser gives it its real width from the splitter's
// position, and does nothing until both the browser and the splitter exist.
void ZibManageDialog::buildBrowser()
{
    browser = std::make_unique<Z3BrowserList> (nullptr, getServices().settings, windowServices.skin);
    browser->setBounds (listArea().getX() + browserXOffset, listArea().getY() + browserYOffset, 0,
                        listArea().getHeight() - 2 * browserYOffset);
    browser->setListener (this);
    browser->addAcceptedDragDescription ("Zib-Manage Cell");
    addAndMakeVisible (*browser);
}

void ZibManageDialog::updateBrowserForTab()
{
    if (browser == nullptr)
        return;

    browser->setMode (currentTab);
    browser->setDeviceInfo (deviceInfo);
    browser->setChooserDialog (ZibManageShared::findScanDialog (*this));
    // The favorites filter and auto audition are switched off on each call, so neither carries
    // over from the tab shown before.
    browser->setShowFavoritesOnly (false);
    browser->setAutoAudition (false);
    browser->setEmptyListText (emptyBrowserText (currentTab));
}

void ZibManageDialog::layoutBrowser()
{
    // The width leaves one offset free on either side of the pane. With the list area at x 10, an
    // offset of 4 and the splitter at 300, the pane starts at 14 and is 300 - 8 - 10 = 282 wide,
    // ending at 296. A splitter near the left edge would make this negative, hence the floor of 0.
    if (browser != nullptr && windowSplitter != nullptr)
        browser->setBounds (listArea().getX() + browserXOffset, listArea().getY() + browserYOffset,
                            juce::jmax (0, windowSplitter->getX() - 2 * browserXOffset - listArea().getX()),
                            listArea().getHeight() - 2 * browserYOffset);
}

void ZibManageDialog::toggleBrowser()
{
    if (windowSplitter == nullptr)
        return;

    if (isBrowserShown())
    {
        // The position must be remembered before the splitter moves to 0, or the next toggle would
        // have no width to restore.
        splitterProportion = windowSplitter->getPositionProportion();
        windowSplitter->setPositionProportion (0.0, true);
    }
    else
    {
        auto proportion = splitterProportion;

        // A proportion of 0 or less would open the pane with no width, so the remembered one gives
        // way to the splitter's default, and that to one third.
        if (proportion <= 0.0)
            proportion = windowSplitter->getDefaultPosition();

        if (proportion <= 0.0)
            proportion = 1.0 / 3.0;

        windowSplitter->setPositionProportion (proportion, true);
    }

    layoutPanes();
}

// Mode 1 selects every cell, 0 clears them, and any other value inverts the selection. When
// inverting, an empty cell always ends up unselected.
void ZibManageDialog::setBrowserSelection (int mode)
{
    if (browser == nullptr || ! isVisible())
        return;

    auto& list = browser->getListControl();

    for (int i = 0; i < list.getNumCells(); ++i)
    {
        auto* cell = list.getCell (i);

        if (cell == nullptr)
            continue;

        const auto selected = mode == 1 ? true : mode == 0 ? false : (cell->isNonEmpty() && ! cell->isSelected());

        // Cells already in the wanted state are left alone.
        if (cell->isSelected() != selected)
            list.setCellSelected (i, selected, false, false);
    }
}

// Only records the request; sendPendingAudition carries it out. A newer request replaces one still
// waiting, and a request with nothing selected cancels it.
void ZibManageDialog::browserAuditionRequested()
{
    int itemId = 0;
    auditionPending = browser != nullptr && browser->getFirstSelectedItemId (itemId);
    auditionItemId = auditionPending ? itemId : auditionItemId;
}

// A scan that ended in any other way, or after the window was hidden, adds nothing to the list.
void ZibManageDialog::browserScanEnded (const BrowserChooserDlg& chooser)
{
    if (browser != nullptr && isVisible() && chooser.getResult() == BrowserChooserDlg::done)
        browser->appendScanResults();
}

// Returns false on tabs other than the two cab tabs, and when the conversion fails or yields an
// empty image; out is then left unchanged.
bool ZibManageDialog::convertItemToCab (const BrowserItem& item, juce::MemoryBlock& out)
{
    if (currentTab != cabsTab && currentTab != plenexCabsTab)
        return false;

    const auto* settings = getServices().settings;
    auto mode = settings != nullptr ? settings->getIrProcessingMode() : (int) IrProcessingMode::none;
    auto resolution = settings != nullptr ? settings->getIrOutputFormat() : (int) CabResolution::standard;

    if (currentTab == plenexCabsTab)
    {
        // On this tab minimum phase is replaced by auto trim while other modes stay as set, and
        // the output format from the settings is overridden.
        mode = mode == (int) IrProcessingMode::minimumPhase ? (int) IrProcessingMode::autoTrim : mode;
        resolution = (int) CabResolution::plenex;
    }

    if (irConverter == nullptr)
        irConverter = std::make_unique<IrConverter>();

    CabImage image;

    if (! convertBrowserItemToCab (*irConverter, item, (IrProcessingMode) mode, (CabResolution) resolution, image) || image.isEmpty())
        return false;

    // The size is in bytes: an image of 2048 words gives 8192.
    out.replaceAll (image.words.data(), image.words.size() * sizeof (juce::uint32));
    return true;
}

// The pending flag is cleared once the device accepts the item or the item proves unusable. In
// other cases it stays set, so the next call tries again.
void ZibManageDialog::sendPendingAudition()
{
    if (! auditionPending || browser == nullptr)
        return;

    const auto* item = browser->getItemForRow (auditionItemId);
    auto* devices = getServices().devices;

    // An entry removed since, or one that can never be sent, is dropped rather than tried on
    // every tick.
    if (item == nullptr || (currentTab != presetsTab && currentTab != cabsTab && currentTab != plenexCabsTab))
    {
        auditionPending = false;
        return;
    }

    if (devices == nullptr)
        return;

    if (currentTab == presetsTab)
    {
        if (devices->getPresets().startImportPreset (127, 127, item->data))
        {
            auditionPending = false;

            if (slotList != nullptr)
                slotList->clearCurrentCell();
        }

        return;
    }

    juce::MemoryBlock cab;

    if (! convertItemToCab (*item, cab))
    {
        // The same item would fail to convert on each later call too, so the request is dropped.
        auditionPending = false;
        return;
    }

    juce::Array<int> scratchBanks;
    devices->getCabinets().listWritableBanks (false, false, true, scratchBanks);

    // With no writable bank, or when the import is refused, the request stays pending and the next
    // call converts the item afresh.
    if (! scratchBanks.isEmpty() && devices->getCabinets().importUserCab (scratchBanks.getFirst(), browser->getScratchpad(), cab))
        auditionPending = false;
}
