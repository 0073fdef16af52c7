#include "ZibManageDialog.h"

#include "ManageSlotLists.h"
#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceWorkers.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrConverter.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/Z3BrowserList.h"
#include "platform/gui/PromptService.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "shell/UiTextTables.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ZibFxReadout.h"

namespace
{
// The ids of the window's texts in the UI text store.
enum TextId
{
    introductionText = 50,
    presetsTitleText = 92,
    cabsTitleText = 93,
    presetHelpTitleText = 108,
    cabHelpTitleText = 109,
    presetHelpText = 110,
    cabHelpText = 111
};

constexpr int cabsPerBank = 1024;
constexpr const char* sectionName = "Zib-Manage-Dialog";
constexpr const char* notInViewText = "The chosen value is not in the current view.\nPlease change the bank and/or search criteria.";

bool isCabTab (int tab) noexcept
{
    return tab == ZibManageDialog::cabsTab || tab == ZibManageDialog::plenexCabsTab;
}

juce::Colour colourAttribute (const juce::XmlElement& section, const char* name, juce::Colour fallback)
{
    return section.hasAttribute (name) ? parseSkinColour (section.getStringAttribute (name)) : fallback;
}
} // namespace

ZibManageDialog::ZibManageDialog()
    : ZibManageDialog (getProgramServices(), WindowServices { KR5SkinManager::getInstanceWithoutCreating() })
{
}

ZibManageDialog::ZibManageDialog (const Z3ComponentComm::Services& commServices, const WindowServices& servicesToUse)
    : Z3ComponentComm (commServices), windowServices (servicesToUse)
{
    setName ("ZibManageDialog");
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);

    panes[cabsTab].emptyTemplate = makeEmptyCabTemplate (CabImage::standardWords);
    panes[plenexCabsTab].emptyTemplate = makeEmptyCabTemplate (CabImage::plenexWords);

    applySkin();

    menuBar = std::make_unique<juce::MenuBarComponent> (&menuBarModel);
    menuBar->setBounds (menuBarBounds);
    addAndMakeVisible (*menuBar);
    setVisible (false);
}

ZibManageDialog::~ZibManageDialog()
{
    if (slotList != nullptr)
        slotList->removeChangeListener (this);

    for (auto& pane : panes)
    {
        pane.clipboard.clear();
        pane.dropBuffer.clear();
        pane.entries.clear();
    }

    menuBar = nullptr;
}

//==============================================================================
void ZibManageDialog::applySkin()
{
    const auto* skin = windowServices.skin;
    const auto* section = skin != nullptr ? skin->getSection (sectionName) : nullptr;

    if (section == nullptr)
        return;

    readSkinAttributes (*section);
    buildSlotList (*section);
    buildBrowser();

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        buildWidget (*widget);

    searchFieldLook.bounds.translate ((float) panelBounds().getX(), (float) panelBounds().getY());
}

void ZibManageDialog::readSkinAttributes (const juce::XmlElement& section)
{
    if (const auto image = section.getStringAttribute ("imageRedDot"); image.isNotEmpty())
        redDotImage = windowServices.skin->getImage (image);

    cellHeight = section.getIntAttribute ("cellHeight", 26);
    cellWidth = section.getIntAttribute ("cellWidth", 232);
    columnWidthSpacer = section.getIntAttribute ("columnWidthSpacer", 18);
    numbersColour = colourAttribute (section, "numbersColor", numbersColour);
    searchMatchColour = colourAttribute (section, "nameSearchMatchColor", searchMatchColour);
    stripeColour = colourAttribute (section, "stripeColor", stripeColour);
    browserXOffset = section.getIntAttribute ("browserXOffset", 2);
    browserYOffset = section.getIntAttribute ("browserYOffset", 2);
}

void ZibManageDialog::buildSlotList (const juce::XmlElement& section)
{
    const auto* skin = windowServices.skin;
    slotList = std::make_unique<QelScrollableListCtrl> (listArea().getX(), listArea().getY(), listArea().getWidth(), listArea().getHeight());
    slotList->setName ("DeviceMemoryListCtrl");
    slotList->setCellSize (cellWidth, cellHeight);
    slotList->setIconColumnWidth (columnWidthSpacer);
    slotList->setLayoutMode (QelScrollableListCtrl::fitToHeight, 1);
    slotList->setMarkerImage (redDotImage);

    const auto numberSize = (float) section.getDoubleAttribute ("numbersFontSize", 16.0);
    const auto nameSize = (float) section.getDoubleAttribute ("namesFontSize", 16.0);
    const auto font = [&] (const char* attribute, float size) { return skin->getFont (section.getStringAttribute (attribute), size); };
    const auto number = font ("fontNumber", numberSize);
    const auto plain = font ("fontPresetName", nameSize), bold = font ("fontBold", nameSize);
    const auto italic = font ("fontItalic", nameSize), boldItalic = font ("fontItalicBold", nameSize);
    slotList->setFont (&number, numberSize, numbersColour);
    slotList->setCellFonts (&plain, &bold, &italic, &boldItalic, nameSize, nameColour);

    const juce::Colour blue (0xff0000ff);
    slotList->setCellColours (colourAttribute (section, "mouseOverColor", blue), colourAttribute (section, "selectionColor", blue),
                              colourAttribute (section, "overlappingColor", blue));
    slotList->setDragId ("Zib-Manage Cell");
    slotList->addAcceptedDragId ("Zib-Manage Browser");
    slotList->setMultiSelect (true);
    slotList->addChangeListener (this);
    addAndMakeVisible (*slotList);
}

void ZibManageDialog::buildWidget (const juce::XmlElement& widget)
{
    const auto* skin = windowServices.skin;
    const auto name = widget.getStringAttribute ("name");

    const auto makeLabel = [&] (std::unique_ptr<QELLabelComponent>& slot)
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &widget, style);
        slot = QELLabelComponent::createFromProps (style);
        slot->setName (name);
        addWidget (*slot, slot->getBounds());
    };

    const auto makeButton = [&] (std::unique_ptr<QELPaintedButton>& slot)
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skin, &widget, style);
        slot = QELPaintedButton::createFromProps (style);
        slot->setName (name);
        slot->addListener (this);
        addWidget (*slot, style.bounds);
    };

    const auto makeArrow = [&] (std::unique_ptr<juce::ArrowButton>& slot, const char* buttonName, float direction)
    {
        slot = std::make_unique<juce::ArrowButton> (buttonName, direction, colourAttribute (widget, "color", juce::Colours::white));
        slot->setName (name);
        slot->setTooltip (widget.getStringAttribute ("toolTip"));
        slot->addListener (this);
        addWidget (*slot, parseIntRectangle (widget.getStringAttribute ("bounds")));
    };

    if (name == "tabPresets")                makeButton (tabPresets);
    else if (name == "tabCabs")              makeButton (tabCabs);
    else if (name == "btnSave")              makeButton (btnSave);
    else if (name == "btnCancel")            makeButton (btnCancel);
    else if (name == "btnKwBank")            makeButton (btnKwBank);
    else if (name == "cab_scratchpad")       makeButton (cabScratchpad);
    else if (name == "labelSearchStatus")    makeLabel (labelSearchStatus);
    else if (name == "labelStatusBar")       makeLabel (labelStatusBar);
    else if (name == "cab_AuditionLabel")    makeLabel (cabAuditionLabel);
    else if (name == "btnSearchPrevious")    makeArrow (btnSearchPrevious, "Previous", 0.75f);
    else if (name == "btnSearchNext")        makeArrow (btnSearchNext, "Next", 0.25f);
    else if (name == "fieldSearch")          readFieldProperties (&widget, searchFieldLook);
    else if (name == "menuBar")              menuBarBounds = parseIntRectangle (widget.getStringAttribute ("bounds")) + panelBounds().getPosition();
    else if (name == "editSearch")
    {
        ZibFxReadoutProperties props;
        ZibFxReadout::readSkinProps (skin, &widget, props);
        editSearch = ZibFxReadout::createFromProps (props);
        editSearch->setName (name);
        editSearch->setInputRestrictions (ManageSlotLists::maxNameLength, ZibFxReadoutProperties::printableAscii());
        editSearch->setReportsEveryEdit (true);
        editSearch->setResendUnchanged (false);
        editSearch->addChangeListener (this);
        addWidget (*editSearch, props.bounds);
    }
    else if (name == "windowSplitter")
    {
        windowSplitter = QELWindowSplitter::createFromSkin (skin, widget);
        windowSplitter->setName (name);
        windowSplitter->setArea (listArea());
        windowSplitter->setBounds (listArea().getX(), listArea().getY(), widget.getIntAttribute ("width", 13), listArea().getHeight());
        windowSplitter->addChangeListener (this);
        addAndMakeVisible (*windowSplitter);
    }
}

void ZibManageDialog::addWidget (juce::Component& widget, juce::Rectangle<int> relativeBounds)
{
    widget.setBounds (relativeBounds + panelBounds().getPosition());
    addAndMakeVisible (widget);
}

juce::Component* ZibManageDialog::findWidget (const juce::String& widgetName) const
{
    for (auto* child : getChildren())
        if (child->getName() == widgetName)
            return child;

    return nullptr;
}

//==============================================================================
void ZibManageDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x7f000000));
    g.setColour (juce::Colour (0xffcccccc));
    g.fillRoundedRectangle (panelBounds().toFloat(), 6.0f);
    g.setColour (juce::Colour (0xfff5f5f5));
    g.fillRect (listArea());

    if (! searchFieldLook.bounds.isEmpty())
        paintField (g, searchFieldLook);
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
    menuBarModel.setTabCode (currentTab);

    // A fill that finds the device's names incomplete disables the controls until they are read.
    controlsEnabled = true;
    fillTab();
    showTabWidgets();

    setVisible (true);
    toFront (true);

    updateBrowserForTab();
    setScratchpad (getServices().settings != nullptr ? getServices().settings->getBrowserScratchpad() : scratchpad);

    if (windowSplitter != nullptr)
    {
        const auto* settings = getServices().settings;
        splitterProportion = settings == nullptr ? splitterProportion
                             : isCabTab (currentTab) ? settings->getBrowserSplitterCab()
                                                     : currentTab == presetsTab || currentTab == profilesTab
                                                           ? settings->getBrowserSplitterPreset()
                                                           : splitterProportion;
        windowSplitter->setPositionProportion (splitterProportion, false);
        layoutPanes();
    }

    rebuildCells();
    clearSearch();

    if (slotList != nullptr && pendingSelection >= 0)
        slotList->selectItemById (pendingSelection, true);

    if (btnKwBank != nullptr)
    {
        btnKwBank->setToggleState (false, juce::dontSendNotification);
        btnKwBank->setVisible (currentTab == presetsTab);
    }

    if (slotList != nullptr && isShowing())
        slotList->grabKeyboardFocus();

    showIntroduction();
    setPollingPaused (true);
}

void ZibManageDialog::updateEmptyPresetTemplate()
{
    // A blank preset of the connected model needs the preset translator, which the window does
    // not have yet: the template stays as it is (empty) until then.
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

            if (fill.countDiffers && listener != nullptr)
            {
                controlsEnabled = false;
                listener->reloadDeviceData (presetsTab);
            }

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

    for (auto* widget : { static_cast<juce::Component*> (cabAuditionLabel.get()), static_cast<juce::Component*> (cabScratchpad.get()) })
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

bool ZibManageDialog::tryClose()
{
    setVisible (false);
    setPollingPaused (false);
    auditionPending = false;

    if (listener != nullptr)
        listener->managerClosed();

    return true;
}

//==============================================================================
int ZibManageDialog::slotIndexOf (const ScrollableListCell& cell) const
{
    return slotList != nullptr ? slotList->getCellIndex (&cell) : -1;
}

juce::String ZibManageDialog::currentSearchText() const
{
    if (editSearch == nullptr)
        return {};

    const auto editing = editSearch->getEditingText();
    return editing.isNotEmpty() ? editing : editSearch->getEnteredText();
}

void ZibManageDialog::applySearch (const juce::String& text)
{
    searchMatches.clearQuick();

    if (slotList == nullptr || currentPane == nullptr)
        return;

    const auto* settings = getServices().settings;
    const auto searchNumbers = settings == nullptr || settings->getSearchNumberAndName();
    const auto count = juce::jmin (slotList->getNumCells(), (int) currentPane->entries.size());
    ScrollableListCell* firstMatch = nullptr;

    for (int i = 0; i < count; ++i)
    {
        auto* cell = slotList->getCell (i);

        if (cell == nullptr)
            continue;

        juce::String number, name;
        cell->getTexts (number, name);
        const auto matches = ManageSlotLists::matchesSearch (number, name, text, searchNumbers);
        const auto colour = matches ? searchMatchColour
                            : name.trim() == "<EMPTY>" ? juce::Colour (ManageSlotLists::emptyNameColour)
                                                       : nameColour;
        cell->setTextColour (colour);
        cell->setNameSelectedColour (colour);
        cell->setNameHoverColour (colour);
        cell->setBold (matches);

        if (matches)
        {
            searchMatches.add (slotIndexOf (*cell));

            if (firstMatch == nullptr)
                firstMatch = cell;
        }
    }

    const auto shownText = currentSearchText();

    if (labelSearchStatus != nullptr)
        labelSearchStatus->setText (shownText.isNotEmpty() ? ManageSlotLists::describeMatchCount (searchMatches.size()) : juce::String(),
                                    juce::dontSendNotification);

    for (auto* arrow : { btnSearchNext.get(), btnSearchPrevious.get() })
        if (arrow != nullptr)
            arrow->setVisible (shownText.isNotEmpty());

    if (firstMatch != nullptr)
        slotList->scrollToCell (firstMatch);
}

void ZibManageDialog::setSearchText (const juce::String& text)
{
    if (editSearch != nullptr)
    {
        editSearch->setEnteredText (text);
        editSearch->setValueText (text);
    }

    applySearch (text);
}

void ZibManageDialog::clearSearch()
{
    setSearchText ({});
}

void ZibManageDialog::gotoSearchMatch (bool forward)
{
    if (slotList == nullptr)
        return;

    const auto* selected = slotList->getFirstSelectedCell();
    const auto target = ManageSlotLists::findSearchTarget (searchMatches, selected != nullptr ? slotIndexOf (*selected) : -1, forward);

    if (auto* cell = slotList->getCell (target))
    {
        slotList->setCellSelected (target, true, true, false);
        slotList->scrollToCell (cell);
        updateSelectionStatus();
    }
}

void ZibManageDialog::selectSlot (int index)
{
    if (slotList == nullptr)
        return;

    juce::String message;

    if (index == -1)
    {
        index = slotList->getCurrentCellIndex();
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
            slotList->setCellSelected (index, true, true, false);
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
    slotList->getSelectedCells (selection);
    int count = 0;

    for (auto* cell : selection)
        count += isEmptyCabSlot (slotIndexOf (*cell)) ? 1 : 0;

    return count;
}

void ZibManageDialog::updateSelectionStatus()
{
    if (labelStatusBar != nullptr && slotList != nullptr)
        labelStatusBar->setText (ManageSlotLists::describeSelection (slotList->getNumSelected()), juce::dontSendNotification);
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
        slotList->setLayoutMode (QelScrollableListCtrl::fixedRows,
                                 ManageSlotLists::stripedColumnCells (slotList->getViewport().getMaximumVisibleHeight(), cellHeight, bankSize));
    else
        slotList->setLayoutMode (QelScrollableListCtrl::fitToHeight, 1);

    rebuildCells();
    applySearch (currentSearchText());
}

//==============================================================================
void ZibManageDialog::setScratchpad (int n)
{
    scratchpad = juce::jmax (0, n);

    if (browser != nullptr)
        browser->setScratchpad (scratchpad);

    if (cabScratchpad != nullptr)
    {
        const auto label = juce::String::formatted (" Scratchpad %d", scratchpad + 1);

        if (cabScratchpad->getButtonText() != label)
        {
            cabScratchpad->setButtonText (label);
            cabScratchpad->repaint();
        }
    }
}

void ZibManageDialog::layoutPanes()
{
    if (windowSplitter == nullptr || slotList == nullptr)
        return;

    const auto x = windowSplitter->getRight();
    slotList->setBounds (x, listArea().getY(), listArea().getRight() - x, listArea().getHeight());
    slotList->relayoutCells();
    layoutBrowser();
}

void ZibManageDialog::showTabHelp()
{
    const auto cabs = isCabTab (currentTab);
    PromptService::showMessage (PromptService::Icon::info, getUiText (cabs ? cabHelpTitleText : presetHelpTitleText),
                                getUiText (cabs ? cabHelpText : presetHelpText));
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
    return std::make_unique<ZibManageThread> (info, ZibManageThread::Services { getServices().midi, getServices().devices, getServices().settings });
}

std::unique_ptr<ZibManageThread> KR5ZibManageDialog::createWorkerThread (const DeviceVersionInfo& info)
{
    return std::make_unique<KR5ZibManageThread> (info, ZibManageThread::Services { getServices().midi, getServices().devices, getServices().settings });
}

void ZibManageDialog::applyScale (bool useTransform)
{
    applyScaleToComponent (*this, useTransform);

    if (windowSplitter != nullptr)
    {
        splitterProportion = windowSplitter->getPositionProportion();
        windowSplitter->setPositionProportion (splitterProportion, false);
        layoutPanes();
    }
}

//==============================================================================
void ZibManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* devices = dynamic_cast<Ded3DeviceManager*> (source))
    {
        if (! isVisible())
            return;

        const auto code = devices->getEvents().getEventCode();

        if (code == DeviceEvent::refreshCabinetNamesStarted || code == DeviceEvent::changePresetStarted)
            controlsEnabled = false;
        else if (code == DeviceEvent::refreshCabinetNamesEnded || code == DeviceEvent::changePresetEnded)
            controlsEnabled = true;
    }
    else if (auto* chooser = dynamic_cast<BrowserChooserDlg*> (source))
    {
        const auto result = chooser->getResult();

        if (result == BrowserChooserDlg::done || result == BrowserChooserDlg::cancelled)
            controlsEnabled = true;

        browserScanEnded (*chooser);
    }
    else if (source == editSearch.get())
    {
        applySearch (currentSearchText());
    }
    else if (source == slotList.get())
    {
        updateSelectionStatus();
    }
    else if (source == windowSplitter.get())
    {
        layoutPanes();
    }
}

void ZibManageDialog::buttonClicked (juce::Button* button)
{
    if (button == btnSearchNext.get() || button == btnSearchPrevious.get())
        gotoSearchMatch (button == btnSearchNext.get());
    else if (button == btnKwBank.get())
        applyBankStripes();
    else if (button == btnCancel.get())
        tryClose();
    else if (button == tabPresets.get() && currentTab != presetsTab)
        setTab (listener, presetsTab);
    else if (button == tabCabs.get() && currentTab != cabsTab)
        setTab (listener, cabsTab);
}
