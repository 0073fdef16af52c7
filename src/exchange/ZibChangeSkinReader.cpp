#include "exchange/ZibChangeSkinReader.h"

#include "exchange/ExchangeSearchBar.h"
#include "exchange/ExchangeSearchRunner.h"
#include "exchange/ZibChange.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaginationComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/RectTextButton.h"
#include "widgets/TextEditorProperties.h"

namespace
{
const juce::StringArray drawableButtons { "closeSmallX", "helpSearch", "searchBackground", "searchFieldsBackground",
                                          "searchSetupsBackground", "searchProductsBackground", "tabPreset",
                                          "tabPresetBack", "tabCab", "tabCabBack", "iconPresets", "iconCabs",
                                          "filterBackground" };

const juce::StringArray labels { "labelSearchText", "labelClearSearchText", "labelSearchFields", "labelSearchSetups",
                                 "labelSearchProducts", "labelTabPresets", "labelTabCabs", "labelTabNumPresets",
                                 "labelTabNumCabs", "labelTabOverlayPreset", "labelTabOverlayCab", "labelFilterResults",
                                 "labelFilterText", "labelClearFilterText", "labelResultsPerPage",
                                 "labelColumnHeaderId", "labelColumnHeaderName", "labelColumnHeaderGenre",
                                 "labelColumnHeaderArtist", "labelColumnHeaderFW", "labelColumnHeaderDate",
                                 "labelColumnHeaderAuthor", "labelColumnHeaderSonofit", "labelColumnHeaderDownloads",
                                 "labelTableListBoxHeaderOverlay" };

/** Labels whose clicks the dialog hears through mouseDown. */
const juce::StringArray clickableLabels { "labelSearchText", "labelClearSearchText", "labelFilterText",
                                          "labelClearFilterText", "labelTabOverlayPreset", "labelTabOverlayCab" };

/** Labels whose clicks the dialog hears as change messages. */
const juce::StringArray broadcastingLabels { "labelSearchFields", "labelSearchSetups", "labelSearchProducts" };

/** Widgets that start hidden. */
const juce::StringArray startHidden { "tabPresetBack", "tabCab", "labelTableListBoxHeaderOverlay", "editSearchTerms",
                                      "editFilterTerms" };
} // namespace

ZibChangeSkinReader::ZibChangeSkinReader (ZibChange& dialogToBuild, SkinManager* skinToUse, ZibChangeWidgets& widgetsToFill)
    : dialog (dialogToBuild), skin (skinToUse), widgets (widgetsToFill)
{
}

ZibChangeSkinReader::~ZibChangeSkinReader() = default;

void ZibChangeSkinReader::read()
{
    auto* section = skin != nullptr ? skin->getSection ("ZibChangeDlg") : nullptr;

    if (section != nullptr)
        readSection (*section);
}

void ZibChangeSkinReader::createTextEditors()
{
    if (skin != nullptr)
        for (auto& element : textEditorWidgets)
            readEditor (element->getStringAttribute ("name"), *element);

    textEditorWidgets.clear();

    if (widgets.details != nullptr)
        widgets.details->createDescription();
}

void ZibChangeSkinReader::readSection (const juce::XmlElement& section)
{
    const auto bounds = parseIntRectangle (section.getStringAttribute ("backgroudBounds"));
    dialog.setBounds (bounds);
    dialog.storeUnscaledBoundsIfEmpty (bounds);

    dialog.backgroundImage = skin->getImage (section.getStringAttribute ("backgroundZibChange"));

    if (isSkinAttributeSet (section, "logoZibChange"))
    {
        dialog.logoImage = skin->getImage (section.getStringAttribute ("logoZibChange"));
        dialog.logoBounds = { section.getIntAttribute ("logoPositionX"), section.getIntAttribute ("logoPositionY"),
                              section.getIntAttribute ("logoWidth"), section.getIntAttribute ("logoHeight") };
    }

    forEachSkinWidget (section, [this] (const juce::String& name, const juce::XmlElement* element) { readWidget (name, *element); });

    if (auto* element = section.getChildByName ("PaginationWidget"))
    {
        auto bar = std::make_unique<QELPaginationComponent> (skin, element);
        bar->addChangeListener (&dialog);
        widgets.pagination = static_cast<QELPaginationComponent*> (add ("PaginationWidget", std::move (bar)));
        widgets.pagination->setVisible (false);
    }

    if (widgets.presetsTable != nullptr)
        widgets.presetsTable->toFront (false);

    dialog.currentTable = widgets.presetsTable;
    dialog.searchRunner->setResultsPerPageText (15);
}

void ZibChangeSkinReader::readWidget (const juce::String& name, const juce::XmlElement& element)
{
    if (drawableButtons.contains (name))
        add (name, QELDrawableButton::createFromSkin (skin, &element, name, &dialog, false));
    else if (labels.contains (name))
        readLabel (name, element);
    else if (name == "btnSearch" || name == "btnResultsPerPage")
        readPaintedButton (name, element);
    else if (name == "ddResultsPerPage")
        readDropDown (name, element);
    else if (name == "editSearchTerms" || name == "editFilterTerms")
        textEditorWidgets.push_back (std::make_unique<juce::XmlElement> (element));
    else if (name == "tableListBoxPresets" || name == "tableListBoxCabs")
        readTable (name, element);
    else if (name == "searchHeader")
        readRectangle (element, dialog.searchHeaderBounds, dialog.searchHeaderColour);
    else if (name == "scrollbarBackground")
        readRectangle (element, dialog.scrollbarBackgroundBounds, dialog.scrollbarBackgroundColour);
    else if (name == "windowSplitter")
        readSplitter (name, element);
    else if (name == "detailsComponent")
        readDetails (name, element);
}

juce::Component* ZibChangeSkinReader::add (const juce::String& name, std::unique_ptr<juce::Component> widget)
{
    auto* added = widgets.add (name, std::move (widget));

    if (added == nullptr)
        return nullptr;

    dialog.addChildComponent (*added);
    added->setVisible (! startHidden.contains (name));

    if (auto* resizable = dynamic_cast<QELResizableComponent*> (added))
        resizable->storeUnscaledBoundsIfEmpty (added->getBounds());

    return added;
}

void ZibChangeSkinReader::readLabel (const juce::String& name, const juce::XmlElement& element)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);
    auto label = QELLabelComponent::createFromProps (style);

    if (clickableLabels.contains (name))
        label->addMouseListener (&dialog, false);

    if (broadcastingLabels.contains (name))
    {
        label->setNotifyOnClick (true);
        label->addChangeListener (&dialog);
    }

    if (name == "labelSearchText")
    {
        dialog.searchBar->setDefaultLook (element.getStringAttribute ("defaultText"),
                                          parseSkinColour (element.getStringAttribute ("defaultTextColor")),
                                          parseSkinColour (element.getStringAttribute ("fontColor")));
    }

    label->setInterceptsMouseClicks (clickableLabels.contains (name) || broadcastingLabels.contains (name)
                                         || name == "labelTableListBoxHeaderOverlay",
                                     false);
    add (name, std::move (label));

    if (name == "labelSearchText")
        dialog.searchBar->setSearchLabelText ({});
}

void ZibChangeSkinReader::readPaintedButton (const juce::String& name, const juce::XmlElement& element)
{
    auto button = QELPaintedButton::createFromSkin (skin, &element, false);

    if (button != nullptr)
        button->addChangeListener (&dialog);

    add (name, std::move (button));
}

void ZibChangeSkinReader::readDropDown (const juce::String& name, const juce::XmlElement& element)
{
    auto button = RectTextButton::createFromSkin (skin, &element);

    if (button != nullptr)
        button->addListener (&dialog);

    add (name, std::move (button));
}

void ZibChangeSkinReader::readEditor (const juce::String& name, const juce::XmlElement& element)
{
    auto editor = createTextEditorFromSkin (skin, &element, name);

    if (editor == nullptr)
        return;

    editor->addListener (&dialog);
    auto* added = static_cast<juce::TextEditor*> (add (name, std::move (editor)));
    (name == "editSearchTerms" ? widgets.searchEditor : widgets.filterEditor) = added;
}

void ZibChangeSkinReader::readTable (const juce::String& name, const juce::XmlElement& element)
{
    auto table = std::make_unique<ZibChangeTableListBox> (element, skin);
    table->setBounds (parseIntRectangle (element.getStringAttribute ("bounds")));
    table->setScrollbarThickness (element.getIntAttribute ("scrollbarThickness"));
    table->setScrollbarStepSizes (element.getIntAttribute ("scrollbarStepSizeX"), element.getIntAttribute ("scrollbarStepSizeY"));
    table->setBackgroundColour (parseSkinColour (element.getStringAttribute ("backgroundColor")));
    table->getHeader().setPopupMenuActive (false);
    table->addChangeListener (&dialog);

    auto* added = static_cast<ZibChangeTableListBox*> (add (name, std::move (table)));
    (name == "tableListBoxPresets" ? widgets.presetsTable : widgets.cabsTable) = added;
}

void ZibChangeSkinReader::readRectangle (const juce::XmlElement& element, juce::Rectangle<int>& bounds, juce::Colour& colour)
{
    bounds = parseIntRectangle (element.getStringAttribute ("bounds"));
    colour = parseSkinColour (element.getStringAttribute ("color"));
}

void ZibChangeSkinReader::readSplitter (const juce::String& name, const juce::XmlElement& element)
{
    auto splitter = QELWindowSplitter::createFromSkin (skin, element);
    splitter->setPositionProportion (splitter->getDefaultPosition(), false);
    splitter->addChangeListener (&dialog);
    widgets.splitter = static_cast<QELWindowSplitter*> (add (name, std::move (splitter)));
}

void ZibChangeSkinReader::readDetails (const juce::String& name, const juce::XmlElement& element)
{
    auto details = std::make_unique<ZibChangeDetailsComponent> (skin);
    details->setBounds (parseIntRectangle (element.getStringAttribute ("bounds")));
    details->setAuditionToVisible (false);
    details->addChangeListener (&dialog);
    widgets.details = static_cast<ZibChangeDetailsComponent*> (add (name, std::move (details)));
}
