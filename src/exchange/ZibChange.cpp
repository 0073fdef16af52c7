#include "exchange/ZibChange.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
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

ZibChange::ZibChange (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot*)
    : settings (settingsToUse), widgets (std::make_unique<ZibChangeWidgets>())
{
    resetSearch (true);
    applySkin (skinToUse);

    setActive (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

ZibChange::~ZibChange()
{
    for (auto& [name, widget] : widgets->byName)
        if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (widget.get()))
            broadcaster->removeChangeListener (this);
}

void ZibChange::open (const DeviceVersionInfo& version, juce::uint16 presetNumberOffset, int scratchpadCount)
{
    createTextEditors();
    deviceVersion = version;
    presetOffset = presetNumberOffset;

    if (search.product == 0)
        search.product = version.model;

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
        sendSearchRequest (1, 1, true, cabsFound);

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
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->closeButtonPressed();
    else
        deactivate();
}

bool ZibChange::keyPressed (const juce::KeyPress& key)
{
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
    controlsWanted = enabled;
    applyControlsEnabled (enabled && ! searchUnderway);
}

void ZibChange::applyControlsEnabled (bool enabled)
{
    for (auto& [name, widget] : widgets->byName)
        if (! alwaysEnabled.contains (name) && widget.get() != widgets->presetsTable && widget.get() != widgets->cabsTable)
            widget->setEnabled (enabled);

    for (auto* table : { widgets->presetsTable, widgets->cabsTable })
        if (table != nullptr)
            table->setTableEnabled (enabled);

    if (widgets->details != nullptr)
        widgets->details->setControlsEnabled (enabled);

    widgets->setVisible ("labelTableListBoxHeaderOverlay", ! enabled);
    updateHandOffControls();
}

void ZibChange::updateHandOffControls()
{
    if (widgets->details == nullptr || hasDeviceHandOff())
        return;

    for (const auto& name : handOffControls)
        if (auto* control = widgets->details->findWidget (name))
            control->setEnabled (false);
}

void ZibChange::fitTableToSplitter (ZibChangeTableListBox* table)
{
    if (table == nullptr || widgets->splitter == nullptr)
        return;

    const auto splitterBounds = widgets->splitter->getBounds();
    table->setBounds (table->getBounds().withBottom (splitterBounds.getY()));

    if (auto* details = widgets->details)
        details->setBounds (details->getBounds().withTop (splitterBounds.getBottom()));
}

void ZibChange::paint (juce::Graphics& g)
{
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

    if (clicked != findWidget (name))
        return;

    if (name == "labelSearchText")
    {
        editSearchText();
    }
    else if (name == "labelClearSearchText")
    {
        if (widgets->searchEditor != nullptr)
            widgets->searchEditor->setText ({}, false);

        setSearchLabelText ({});
    }
    else if (name == "labelFilterText")
    {
        editFilterText();
    }
    else if (name == "labelClearFilterText")
    {
        if (widgets->filterEditor != nullptr)
            widgets->filterEditor->setText ({}, false);

        setFilterLabelText ({});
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
        editSearchText();
    else if (name == "searchFieldsBackground")
        showFieldMenu();
    else if (name == "searchSetupsBackground")
        showSetupMenu();
    else if (name == "searchProductsBackground")
        showProductMenu();
    else if (name == "filterBackground")
        editFilterText();
    else if (name == "helpSearch")
        showSetupHelp();
    else if (name == "ddResultsPerPage")
        showResultsPerPageMenu();
}

void ZibChange::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* component = dynamic_cast<juce::Component*> (source);

    if (component == nullptr)
        return;

    if (component == widgets->details)
    {
        handleDetailsAction();
    }
    else if (component == currentTable)
    {
        handleTableChange();
    }
    else if (component == widgets->pagination)
    {
        handlePageEvent();
    }
    else if (component == widgets->splitter)
    {
        const auto event = widgets->splitter->getLastEvent();

        if (event == QELWindowSplitter::movedEvent || event == QELWindowSplitter::settledEvent)
        {
            fitTableToSplitter (widgets->presetsTable);
            fitTableToSplitter (widgets->cabsTable);
        }
    }
    else if (component == findWidget ("btnSearch"))
    {
        if (auto* param = dynamic_cast<QELEffectParam*> (source); param != nullptr && param->getChangeKind() == ParamChangeKind::discreteChange)
            searchBothTabs();
    }
    else if (component == findWidget ("btnResultsPerPage"))
    {
        if (auto* param = dynamic_cast<QELEffectParam*> (source); param != nullptr && param->getChangeKind() == ParamChangeKind::discreteChange)
            showResultsPerPageMenu();
    }
    else if (component == findWidget ("labelSearchFields"))
    {
        showFieldMenu();
    }
    else if (component == findWidget ("labelSearchSetups"))
    {
        showSetupMenu();
    }
    else if (component == findWidget ("labelSearchProducts"))
    {
        showProductMenu();
    }
}
