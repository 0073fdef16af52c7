/*
 * Joins the exchange dialog's widgets, search state and four helper services into one component.
 * The constructor has the skin fill the shared widget set; open() then prepares the dialog for a
 * device, runs the first searches and shows it, and deactivate() hides it again with its search
 * kept. Clicks, button presses and change messages arrive in three callbacks, which identify the
 * sender against the widget set and pass most of the work to the search bar, the search runner or
 * the item actions. The helpers are built on the dialog and share its state as friends. Widgets
 * may be absent, so pointers to them are tested before use.
 */
#include "exchange/ZibChange.h"

#include "exchange/ExchangeItemActions.h"
#include "exchange/ExchangeSearchBar.h"
#include "exchange/ExchangeSearchRunner.h"
#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeSkinReader.h"
#include "exchange/ZibChangeTableListBox.h"
#include "settings/GlobalConfiguration.h"
#include "params/QELEffectParam.h"
#include "widgets/QELPaginationComponent.h"
#include "widgets/QELWindowSplitter.h"

namespace
{
/** The widgets that stay enabled while the controls are disabled. */
const juce::StringArray alwaysEnabled { "closeSmallX", "searchBackground", "windowSplitter", "labelTableListBoxHeaderOverlay" };

/** The details pane's controls that hand a result to the device. */
const juce::StringArray handOffControls { "btnAudition", "autoAuditionCheckbox", "btnSaveToDevice" };
} // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// widgets must stay declared before skinReader, which takes a reference to its content.
ZibChange::ZibChange (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot*)
    : settings (settingsToUse),
      widgets (std::make_unique<ZibChangeWidgets>()),
      searchRunner (std::make_unique<ExchangeSearchRunner> (*this)),
      searchBar (std::make_unique<ExchangeSearchBar> (*this)),
      itemActions (std::make_unique<ExchangeItemActions> (*this)),
      skinReader (std::make_unique<ZibChangeSkinReader> (*this, skinToUse, *widgets))
{
    // Virtual calls made from a constructor reach this class's own versions, so a subclass's
    // override of resetSearch() or setActive() does not run here.
    resetSearch (true);
    skinReader->read();

    setActive (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

ZibChange::~ZibChange()
{
    // The widgets still exist at this point, as members are destroyed after the destructor's body.
    // Dropping the listener first keeps a broadcaster from calling a dialog that is already half
    // gone.
    for (auto& [name, widget] : widgets->byName)
        if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (widget.get()))
            broadcaster->removeChangeListener (this);
}

void ZibChange::open (const DeviceVersionInfo& version, juce::uint16 presetNumberOffset, int scratchpadCount)
{
    skinReader->createTextEditors();
    deviceVersion = version;
    presetOffset = presetNumberOffset;

    // 0 stands for no product chosen. A product set earlier, by the user or by a previous opening,
    // stays even for another device: with 5 stored and model 10 connected, the search still asks
    // for 5.
    if (search.product == 0)
        search.product = version.model;

    // deactivate() empties this list, so it has to be filled again before each opening for the
    // product filter to show.
    const auto hasProducts = ! search.productList.isEmpty();
    widgets->setVisible ("labelSearchProducts", hasProducts);
    widgets->setVisible ("searchProductsBackground", hasProducts);

    if (auto* label = widgets->get<juce::Label> ("labelSearchProducts"))
    {
        juce::String name;
        label->setText (findDeviceModelName (search.product, name) ? name : juce::String(), juce::dontSendNotification);
    }

    if (! search.searchedOnce)
    {
        // When the service cannot be reached, once is enough to say so.
        const auto cabsFound = sendSearchRequest (1, 2, true);
        // After a failed cabs search cabsFound is false and a second failure stays silent; after a
        // successful one, a failure here still gets its message.
        sendSearchRequest (1, 1, true, cabsFound);

        // Both searches have returned by now, so row 0 of each table belongs to their replies.
        for (auto* table : { widgets->presetsTable, widgets->cabsTable })
            if (table != nullptr)
                table->selectRow (0);

        showSelectedResult();
        updatePositionText();
    }

    if (widgets->details != nullptr)
        widgets->details->setScratchpadCount (scratchpadCount);

    // A window closed during an audition reopens usable.
    setControlsEnabled (true);
    setActive (true);
}

void ZibChange::deactivate()
{
    // The product, the texts and the searchedOnce flag outlast closing, because resetSearch
    // (false) changes nothing in this class. A reopened dialog that has searched before therefore
    // shows its old results without a new request.
    setActive (false);
    resetSearch (false);
    search.productList.clear();
}

void ZibChange::resetSearch (bool reset)
{
    if (reset)
        search.reset();
}

void ZibChange::setActive (bool active)
{
    setEnabled (active);
    setVisible (active);
    setWantsKeyboardFocus (active);
}

void ZibChange::closeDialog()
{
    // With a window around the dialog, its close handling decides what happens and deactivate() is
    // not called from here.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->closeButtonPressed();
    else
        deactivate();
}

bool ZibChange::keyPressed (const juce::KeyPress& key)
{
    // The comparison with a bare key code matches Escape without modifiers only. Returning false
    // lets other keys travel on to the parent components.
    if (key != juce::KeyPress::escapeKey)
        return false;

    closeDialog();
    return true;
}

void ZibChange::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

void ZibChange::setControlsEnabled (bool enabled)
{
    // The wish is stored even when it cannot be applied yet: a call with true during a search
    // records true but leaves the controls disabled, and the stored value is there for the
    // search's end.
    controlsWanted = enabled;
    applyControlsEnabled (enabled && ! searchRunner->isSearchUnderway());
}

void ZibChange::applyControlsEnabled (bool enabled)
{
    // The two tables are left out because they are switched through setTableEnabled() below
    // instead of setEnabled().
    for (auto& [name, widget] : widgets->byName)
        if (! alwaysEnabled.contains (name) && widget.get() != widgets->presetsTable && widget.get() != widgets->cabsTable)
            widget->setEnabled (enabled);

    for (auto* table : { widgets->presetsTable, widgets->cabsTable })
        if (table != nullptr)
            table->setTableEnabled (enabled);

    if (widgets->details != nullptr)
        widgets->details->setControlsEnabled (enabled);

    widgets->setVisible ("labelTableListBoxHeaderOverlay", ! enabled);
    // Has to come last: the calls above may just have enabled the hand-off controls, and this
    // disables them again when no device can be reached.
    updateHandOffControls();
}

void ZibChange::updateHandOffControls()
{
    if (widgets->details == nullptr || hasDeviceHandOff())
        return;

    // Only ever disables. Enabling is left to applyControlsEnabled(), so a subclass whose
    // hasDeviceHandOff() changes its answer has to cause another pass through there.
    for (const auto& name : handOffControls)
        if (auto* control = widgets->details->findWidget (name))
            control->setEnabled (false);
}

void ZibChange::fitTableToSplitter (ZibChangeTableListBox* table)
{
    if (table == nullptr || widgets->splitter == nullptr)
        return;

    const auto splitterBounds = widgets->splitter->getBounds();
    // Only the facing edges move; the table keeps its top and the details pane its bottom. With a
    // splitter at y 350 and 10 high, a table starting at 100 becomes 250 high, and a pane ending
    // at 600 starts at 360 and becomes 240 high.
    table->setBounds (table->getBounds().withBottom (splitterBounds.getY()));

    if (auto* details = widgets->details)
        details->setBounds (details->getBounds().withTop (splitterBounds.getBottom()));
}

void ZibChange::paint (juce::Graphics& g)
{
    // The order sets the layers: the background is stretched over the whole dialog, the logo keeps
    // its proportions on top of it, and the two colour strips are drawn over both.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, 0, 0, backgroundImage.getWidth(), backgroundImage.getHeight(),
                     0, 0, getWidth(), getHeight());

    if (logoImage.isValid())
        g.drawImageWithin (logoImage, logoBounds.getX(), logoBounds.getY(), logoBounds.getWidth(), logoBounds.getHeight(),
                           juce::RectanglePlacement::centred);

    g.setColour (searchHeaderColour);
    g.fillRect (searchHeaderBounds);

    g.setColour (scrollbarBackgroundColour);
    g.fillRect (scrollbarBackgroundBounds);
}

void ZibChange::mouseDown (const juce::MouseEvent& event)
{
    auto* clicked = event.eventComponent;

    if (clicked == nullptr || ! isEnabled())
        return;

    const auto name = clicked->getName();

    // A name alone is not enough, since a nested component may carry the same one. Only the very
    // widget registered under that name passes.
    if (clicked != findWidget (name))
        return;

    if (name == "labelSearchText")
    {
        searchBar->editSearchText();
    }
    else if (name == "labelClearSearchText")
    {
        if (widgets->searchEditor != nullptr)
            widgets->searchEditor->setText ({}, false);

        searchBar->setSearchLabelText ({});
    }
    else if (name == "labelFilterText")
    {
        searchBar->editFilterText();
    }
    else if (name == "labelClearFilterText")
    {
        if (widgets->filterEditor != nullptr)
            widgets->filterEditor->setText ({}, false);

        searchBar->setFilterLabelText ({});
        // Clearing the filter searches again at once, from page 1, because the old page number
        // belongs to the filtered results. Clearing the search text above starts no search.
        searchFirstPage();
    }
    else if (name == "labelTabOverlayPreset" || name == "labelTabOverlayCab")
    {
        selectTab (name == "labelTabOverlayCab");
    }
}

void ZibChange::buttonClicked (juce::Button* button)
{
    if (button == nullptr || button != findWidget (button->getName()))
        return;

    const auto name = button->getName();

    if (name == "closeSmallX")
        closeDialog();
    else if (name == "searchBackground")
        searchBar->editSearchText();
    else if (name == "searchFieldsBackground")
        searchBar->showFieldMenu();
    else if (name == "searchSetupsBackground")
        searchBar->showSetupMenu();
    else if (name == "searchProductsBackground")
        searchBar->showProductMenu();
    else if (name == "filterBackground")
        searchBar->editFilterText();
    else if (name == "helpSearch")
        searchBar->showSetupHelp();
    else if (name == "ddResultsPerPage")
        searchRunner->showResultsPerPageMenu();
}

void ZibChange::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* component = dynamic_cast<juce::Component*> (source);

    if (component == nullptr)
        return;

    // component is not null here, so a findWidget() that answers null for an absent widget can
    // never match. Of the two result tables only the current tab's is heard.
    if (component == widgets->details)
    {
        itemActions->handleDetailsAction();
    }
    else if (component == currentTable)
    {
        searchRunner->handleTableChange();
    }
    else if (component == widgets->pagination)
    {
        searchRunner->handlePageEvent();
    }
    else if (component == widgets->splitter)
    {
        const auto event = widgets->splitter->getLastEvent();

        if (event == QELWindowSplitter::movedEvent || event == QELWindowSplitter::settledEvent)
        {
            // Both tables are fitted, so the other tab's table already has the right height when
            // it becomes current. The details pane is set twice to the same bounds, which changes
            // nothing.
            fitTableToSplitter (widgets->presetsTable);
            fitTableToSplitter (widgets->cabsTable);
        }
    }
    else if (component == findWidget ("btnSearch"))
    {
        // Other kinds of parameter change from this control are ignored, so they send no requests.
        if (auto* param = dynamic_cast<QELEffectParam*> (source); param != nullptr && param->getChangeKind() == ParamChangeKind::discreteChange)
            searchBothTabs();
    }
    else if (component == findWidget ("btnResultsPerPage"))
    {
        if (auto* param = dynamic_cast<QELEffectParam*> (source); param != nullptr && param->getChangeKind() == ParamChangeKind::discreteChange)
            searchRunner->showResultsPerPageMenu();
    }
    else if (component == findWidget ("labelSearchFields"))
    {
        searchBar->showFieldMenu();
    }
    else if (component == findWidget ("labelSearchSetups"))
    {
        searchBar->showSetupMenu();
    }
    else if (component == findWidget ("labelSearchProducts"))
    {
        searchBar->showProductMenu();
    }
}

void ZibChange::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    searchBar->endEdit (editor, true);
}

void ZibChange::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    searchBar->endEdit (editor, false);
}

void ZibChange::textEditorFocusLost (juce::TextEditor& editor)
{
    searchBar->editorFocusLost (editor);
}

//==============================================================================
bool ZibChange::sendSearchRequest (int page, int tab, bool selectFirst, bool reportFailure)
{
    return searchRunner->sendSearchRequest (page, tab, selectFirst, reportFailure);
}

bool ZibChange::isSearchUnderway() const noexcept
{
    return searchRunner->isSearchUnderway();
}

void ZibChange::searchFirstPage()
{
    searchRunner->searchFirstPage();
}

void ZibChange::searchBothTabs()
{
    searchRunner->searchBothTabs();
}

void ZibChange::selectTab (bool cabs)
{
    searchBar->selectTab (cabs);
}

void ZibChange::showSelectedResult()
{
    searchRunner->showSelectedResult();
}

void ZibChange::updatePositionText()
{
    searchRunner->updatePositionText();
}

const juce::OwnedArray<ZibChangeResult>& ZibChange::getRecords (bool cabs) const noexcept
{
    return searchRunner->getRecords (cabs);
}

ZibChangeClient ZibChange::makeClient() const
{
    // A client is made afresh for each call, so a changed server address takes effect with the
    // next one. Without settings the default address is used.
    return ZibChangeClient (ZibChangeClient::readServerAddress (settings != nullptr ? settings->getUserSettings() : nullptr));
}

int ZibChange::pageSizeOf (bool cabs) const noexcept
{
    const auto& query = cabs ? search.cabQuery : search.presetQuery;
    // The value 1 means all results on one page, not one per page: with a total of 137 it gives
    // 137, while 25 gives 25 even if only 7 results exist. With no results the "all" case gives 0,
    // so a caller must not divide by it unchecked.
    return query.itemsPerPage == 1 ? totalOf (cabs) : query.itemsPerPage;
}
