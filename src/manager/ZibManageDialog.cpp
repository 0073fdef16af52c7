#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "ManageSlotLists.h"
#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceWorkers.h"
#include "effects/KR5EffectLayoutManager.h"
#include "files/cabs/CabSysEx.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "desktop/PromptService.h"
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
#include "widgets/ZibFxReadout.h"

using namespace ZibManageShared;

namespace
{
constexpr const char* notInViewText = "The chosen value is not in the current view.\nPlease change the bank and/or search criteria.";
} // namespace

ZibManageDialog::ZibManageDialog()
    : ZibManageDialog (getProgramServices(), WindowServices { KR5SkinManager::getInstanceWithoutCreating() })
{
}

ZibManageDialog::ZibManageDialog (const Z3ComponentComm::Services& commServices, const WindowServices& servicesToUse)
    : Z3ComponentComm (commServices), windowServices (servicesToUse), jobs (std::make_unique<ManageJobs> (*this))
{
    setName ("ZibManageDialog");
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);

    panes[cabsTab].emptyTemplate = makeEmptyCabTemplate (CabImage::standardWords);
    panes[plenexCabsTab].emptyTemplate = makeEmptyCabTemplate (CabImage::plenexWords);

    applySkin();

    menuBarModel.rebuildMenu (0);
    setCommandManager (windowServices.commands);
    menuBar = std::make_unique<juce::MenuBarComponent> (&menuBarModel);
    menuBar->setBounds (menuBarBounds);
    addAndMakeVisible (*menuBar);
    setVisible (false);
}

ZibManageDialog::~ZibManageDialog()
{
    jobs->stopTimer();

    if (slotList != nullptr)
        slotList->removeChangeListener (this);

    for (auto& pane : panes)
    {
        pane.clipboard.clear();
        pane.dropBuffer.clear();
        pane.entries.clear();
    }

    if (isVisible())
        jobs->setJobRunningParameter (false);

    // The worker's destructor stops a job that still runs before the window's state goes.
    jobs = nullptr;
    menuBar = nullptr;
}

//==============================================================================
void ZibManageDialog::setTab (Listener* newListener, int newTab)
{
    currentTab = newTab;
    currentPane = &getPane (juce::isPositiveAndBelow (newTab, (int) numPanes) ? newTab : presetsTab);
    listener = newListener;

    if (auto* devices = getServices().devices)
        devices->getIdentity().getVersionInfo (deviceInfo, false);

    updateEmptyPresetTemplate();
    menuBarModel.setMode (currentTab);

    // A fill that finds the device's names incomplete disables the controls until they are read.
    setControlsEnabled (true);
    fillTab();
    showTabWidgets();
    updateTabButtons();

    if (! controlsEnabled)
        setControlsEnabled (false);

    setVisible (true);
    toFront (true);

    browserPane.showForTab();
    rebuildCells();
    search.clearSearch();

    if (slotList != nullptr && pendingSelection >= 0)
        slotList->getSelection().selectItemById (pendingSelection, true);

    if (btnKwBank != nullptr)
    {
        btnKwBank->setToggleState (false, juce::dontSendNotification);
        btnKwBank->setVisible (currentTab == presetsTab);
    }

    if (slotList != nullptr && isShowing())
        slotList->grabKeyboardFocus();

    fillJumpList();
    showIntroduction();
    setPollingPaused (true);
}

void ZibManageDialog::updateEmptyPresetTemplate()
{
    auto& blank = panes[presetsTab].emptyTemplate;
    const auto* bytes = static_cast<const juce::uint8*> (blank.getData());
    const auto isPresetSysEx = blank.getSize() >= 6 && bytes[0] == 0xF0 && bytes[1] == sysExManufacturerId[0]
                               && bytes[2] == sysExManufacturerId[1] && bytes[3] == sysExManufacturerId[2];
    const auto blankModel = isPresetSysEx ? bytes[4] : (juce::uint8) 0;

    if (blankModel == deviceInfo.model || deviceInfo.model == 0)
        return;

    // A translator of its own: the device manager's may be busy on its worker thread.
    PresetTranslatorDed3 translator ({});
    juce::MemoryBlock built;

    if (translator.initImage (deviceInfo.model) && translator.translate (deviceInfo.model) && translator.buildPresetSysEx (built))
        blank = built;
}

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
            const auto hasSystem = devices != nullptr && devices->getIdentity().getSystemInfo (system);
            const auto fill = ManageSlotLists::fillPresetEntries (devices, settings, getPresetCountForModel (deviceInfo, hasSystem ? &system : nullptr), pane);
            selectSlotId = fill.currentPreset;

            // Disabled until the names are read again, unless no reload starts.
            if (fill.countDiffers && listener != nullptr)
                controlsEnabled = ! listener->reloadDeviceData (presetsTab);

            break;
        }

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

    if (juce::isPositiveAndBelow (currentTab, (int) numPanes))
        ManageSlotLists::syncItemsFromEntries (pane, currentTab);

    pendingSelection = selectSlotId;
}

void ZibManageDialog::showTabWidgets()
{
    const auto cabTab = isCabTab (currentTab);

    for (auto* widget : { static_cast<juce::Component*> (cabAuditionLabel.get()), static_cast<juce::Component*> (cabScratchpad.get()),
                          static_cast<juce::Component*> (cabArrowScratchpad.get()) })
    {
        if (widget != nullptr)
        {
            widget->setEnabled (cabTab);
            widget->setVisible (cabTab);
        }
    }

    if (tabPresets != nullptr)
        tabPresets->setToggleState (currentTab == presetsTab, juce::dontSendNotification);

    if (tabCabs != nullptr)
        tabCabs->setToggleState (currentTab == cabsTab, juce::dontSendNotification);
}

void ZibManageDialog::rebuildCells()
{
    if (slotList == nullptr || currentPane == nullptr)
        return;

    juce::Array<PickerItem*> cells;

    for (auto& entry : currentPane->entries)
        cells.add (&entry);

    slotList->resetCells (cells);
    updateSelectionStatus();
}

void ZibManageDialog::showIntroduction()
{
    if (introShown)
        return;

    introShown = true;
    const auto* settings = getServices().settings;

    if (settings != nullptr && settings->getPromptManagerLoad())
        PromptService::showMessageAsync (PromptService::Icon::none, windowTitle, getUiText (introductionText));
}

void ZibManageDialog::setPollingPaused (bool shouldPause)
{
    if (auto* devices = getServices().devices)
    {
        devices->getWorkers().setStatusPollingEnabled (! shouldPause);
        devices->getWorkers().setGridPollingEnabled (! shouldPause);
    }
}

//==============================================================================
int ZibManageDialog::slotIndexOf (const ScrollableListCell& cell) const
{
    return slotList != nullptr ? slotList->getCellIndex (&cell) : -1;
}

bool ZibManageDialog::isSlotCell (const ScrollableListCell& cell) const
{
    return currentPane != nullptr && juce::isPositiveAndBelow (slotIndexOf (cell), currentPane->items.getNumSlots());
}

void ZibManageDialog::startPendingOperation (int code, const juce::Array<int>& sources)
{
    auto& pane = *currentPane;
    pane.opPending = true;
    pane.opCode = code;
    pane.fetchSlots.clearQuick();
    pane.opSlots = sources;
    pane.opTarget = -1;
}


void ZibManageDialog::selectSlot (int index)
{
    if (slotList == nullptr)
        return;

    juce::String message;

    if (index == -1)
    {
        index = slotList->getSelection().getCurrentCellIndex();
        message = notInViewText;
    }
    else
    {
        index = juce::jmin (index, slotList->getNumNonEmptyCells() - 1);
    }

    if (auto* cell = slotList->getCell (index))
    {
        juce::String number, name;
        cell->getTexts (number, name);

        if (number.isNotEmpty() || name.isNotEmpty())
        {
            slotList->getSelection().setCellSelected (index, true, true, false);
            slotList->scrollToCell (cell);
            updateSelectionStatus();
            return;
        }
    }

    if (message.isNotEmpty())
        PromptService::showMessage (PromptService::Icon::none, "KR5-Edit", message);
}

bool ZibManageDialog::isEmptyCabSlot (int index) const
{
    if (! isCabTab (currentTab) || currentPane == nullptr || ! juce::isPositiveAndBelow (index, currentPane->items.getNumSlots()))
        return false;

    if (auto* cell = slotList != nullptr ? slotList->getCell (index) : nullptr)
    {
        juce::String number, name;
        cell->getTexts (number, name);

        if (name == "<EMPTY>")
            return true;
    }

    const auto* item = currentPane->items.getItem (index);

    if ((item->flags & ManageListItem::cleared) != 0)
        return true;

    CabImage image;

    if (! readCabImage (item->data, image) || image.words.empty())
        return false;

    juce::String name;
    return (image.words.front() & 0xFFFF) == 0xFFFF || (unpackCabName (image, name) && name == "<EMPTY>");
}

int ZibManageDialog::countSelectedEmptyCabSlots() const
{
    if (slotList == nullptr)
        return 0;

    juce::Array<ScrollableListCell*> selection;
    slotList->getSelection().getSelectedCells (selection);
    int count = 0;

    for (auto* cell : selection)
        count += isEmptyCabSlot (slotIndexOf (*cell)) ? 1 : 0;

    return count;
}

void ZibManageDialog::updateSelectionStatus()
{
    if (labelStatusBar != nullptr && slotList != nullptr)
        labelStatusBar->setText (ManageSlotLists::describeSelection (slotList->getSelection().getNumSelected()),
                                 juce::dontSendNotification);
}

void ZibManageDialog::applyBankStripes()
{
    if (currentPane == nullptr || slotList == nullptr)
        return;

    const auto on = btnKwBank != nullptr && btnKwBank->getToggleState();
    const auto* settings = getServices().settings;
    const auto bankSize = settings != nullptr ? (int) settings->getPresetsPerBank() : 0;
    ManageSlotLists::applyBankStripes (currentPane->entries, bankSize, on, stripeColour);

    if (on && bankSize > 0)
        slotList->getLayout().setLayoutMode (ListGridLayout::fixedRows,
                                 ManageSlotLists::stripedColumnCells (slotList->getViewport().getMaximumVisibleHeight(), cellHeight, bankSize));
    else
        slotList->getLayout().setLayoutMode (ListGridLayout::fitToHeight, 1);

    rebuildCells();
    search.applySearch (search.currentSearchText());
}

void ZibManageDialog::layoutPanes()
{
    if (windowSplitter == nullptr || slotList == nullptr)
        return;

    const auto x = windowSplitter->getRight();
    slotList->setBounds (x, listArea().getY(), listArea().getRight() - x, listArea().getHeight());
    slotList->relayoutCells();
    browserPane.layout();
}

void ZibManageDialog::clearEntries (bool allPanes)
{
    if (allPanes)
    {
        for (int tab = presetsTab; tab <= plenexCabsTab; ++tab)
            panes[(size_t) tab].entries.clear();
    }
    else if (currentPane != nullptr)
    {
        currentPane->entries.clear();
    }
}

void ZibManageDialog::copyCellNamesToEntries()
{
    if (slotList == nullptr || currentPane == nullptr)
        return;

    for (int i = 0; i < (int) currentPane->entries.size(); ++i)
    {
        if (auto* cell = slotList->getCell (i))
        {
            juce::String number, name;
            cell->getTexts (number, name);
            currentPane->entries[(size_t) i].nameText = name;
        }
    }
}

void ZibManageDialog::getEmptyTemplate (juce::MemoryBlock& out) const
{
    if (currentPane != nullptr && currentTab >= presetsTab && currentTab <= plenexCabsTab)
        out = currentPane->emptyTemplate;
}

std::unique_ptr<ZibManageThread> ZibManageDialog::createWorkerThread (const DeviceVersionInfo& info)
{
    return std::make_unique<ZibManageThread> (info, getWorkerServices());
}

std::unique_ptr<ZibManageThread> KR5ZibManageDialog::createWorkerThread (const DeviceVersionInfo& info)
{
    return std::make_unique<KR5ZibManageThread> (info, getWorkerServices());
}

void ZibManageDialog::applyScale (bool useTransform)
{
    applyScaleToComponent (*this, useTransform);
    browserPane.keepSplitterProportion();
}

//==============================================================================
void ZibManageDialog::setSlotCommitted (int slot)
{
    if (currentPane == nullptr || ! juce::isPositiveAndBelow (slot, currentPane->items.getNumSlots()))
        return;

    auto& items = currentPane->items;
    const auto slotFlags = items.getFlags (slot);
    const auto* item = items.getItem (slot);

    if ((slotFlags & ManageListItem::nameChanged) != 0 && item->hasColour)
        if (auto* settings = getServices().settings)
            settings->getColourAssignments().assign (currentTab == presetsTab ? 0 : 11, item->name, (juce::uint32) item->colourIndex);

    items.setFlagsToZero (slot);
    showSlotLook (slot, juce::Colour (committedNumberColour), false);
    currentPane->committed = true;
}

void ZibManageDialog::showSlotModified (int slot)
{
    showSlotLook (slot, juce::Colour (modifiedNumberColour), true);
}

void ZibManageDialog::showSlotSaved (int slot)
{
    showSlotLook (slot, numbersColour, false);
}

void ZibManageDialog::showSlotLook (int slot, juce::Colour numberColour, bool changedMarker)
{
    auto* cell = slotList != nullptr ? slotList->getCell (slot) : nullptr;

    if (cell == nullptr)
        return;

    juce::String number, name;
    cell->getTexts (number, name);
    cell->getPainter().setNumberColour (numberColour);
    cell->setShowIcon (changedMarker);
    cell->getPainter().setTextColour (name.trim() == "<EMPTY>" ? juce::Colour (0x99000000) : nameColour);
}

//==============================================================================
ZibManageThread::Services ZibManageDialog::getWorkerServices() const
{
    const auto& comm = getServices();
    ZibManageThread::Services workerServices { comm.midi, comm.devices, comm.settings };
    workerServices.layouts = KR5EffectLayoutManager::getInstanceWithoutCreating();
    workerServices.effects = comm.effects;
    workerServices.library = comm.devices != nullptr ? comm.devices->getBlockLibraryManager() : nullptr;
    return workerServices;
}
