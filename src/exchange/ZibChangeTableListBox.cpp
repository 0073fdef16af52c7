#include "exchange/ZibChangeTableListBox.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

ZibChangeTableListBox::ZibChangeTableListBox (const juce::XmlElement& element, const SkinManager* skin)
    : juce::TableListBox ({}, nullptr)
{
    forEachSkinWidget (element,
                       [&] (const juce::String& name, const juce::XmlElement* widget)
                       {
                           if (name == "tableHeader")
                               readHeader (*widget);
                           else if (name == "tableModel" && skin != nullptr)
                               readModel (*widget, *skin);
                       });
}

ZibChangeTableListBox::~ZibChangeTableListBox()
{
    setModel (nullptr);
}

void ZibChangeTableListBox::readHeader (const juce::XmlElement& headerElement)
{
    setHeaderHeight (headerElement.getIntAttribute ("headerHeight"));

    for (auto* column : headerElement.getChildWithTagNameIterator ("Column"))
    {
        getHeader().addColumn (column->getStringAttribute ("text"), columns.size() + 1, column->getIntAttribute ("width"),
                               column->getIntAttribute ("minWidth"), column->getIntAttribute ("maxWidth"),
                               column->getIntAttribute ("columnProperties"));
        ZibChangeTableColumn entry;
        entry.identifierType = column->getStringAttribute ("identifierType");

        // An Identifier cannot be made from an empty text; such a column shows empty cells.
        if (const auto identifier = column->getStringAttribute ("identifier"); identifier.isNotEmpty())
            entry.identifier = identifier;

        columns.add (entry);
    }
}

void ZibChangeTableListBox::readModel (const juce::XmlElement& modelElement, const SkinManager& skin)
{
    setModel (nullptr);
    tableModel = std::make_unique<ZibChangeTableListBoxModel> (*this);
    setModel (tableModel.get());

    tableModel->rowColourA = parseSkinHexColour (modelElement.getStringAttribute ("rowColorEven"));
    tableModel->rowColourB = parseSkinHexColour (modelElement.getStringAttribute ("rowColorOdd"));
    tableModel->selectedColour = parseSkinHexColour (modelElement.getStringAttribute ("rowColorSelected"));

    if (const auto fontFile = modelElement.getStringAttribute ("font"); fontFile.isNotEmpty())
        tableModel->font = skin.getFont (fontFile, (float) modelElement.getDoubleAttribute ("fontSize"));

    tableModel->textColour = parseSkinHexColour (modelElement.getStringAttribute ("fontColor"));
    tableModel->setColumns (columns);
}

void ZibChangeTableListBox::setResults (const juce::var& results, bool selectFirst)
{
    if (tableModel == nullptr)
        return;

    tableModel->setResults (results);
    updateContent();
    repaint();

    if (selectFirst)
        selectRow (0);
    else
        postEvent (selectionEvent);
}

int ZibChangeTableListBox::getLastEvent() const
{
    const juce::ScopedLock sl (lock);
    return eventCode;
}

void ZibChangeTableListBox::getSortColumn (juce::String& identifier, bool& forwards) const
{
    const juce::ScopedLock sl (lock);
    identifier = sortIdentifier;
    forwards = sortForwards;
}

int ZibChangeTableListBox::getNumResults() const noexcept
{
    return tableModel != nullptr ? tableModel->getNumResults() : 0;
}

void ZibChangeTableListBox::setScrollbarStepSizes (int x, int y)
{
    if (x == stepX && y == stepY)
        return;

    stepX = x;
    stepY = y;

    if (auto* listViewport = getViewport())
        listViewport->setSingleStepSizes (x, y);
}

void ZibChangeTableListBox::setScrollbarThickness (int thickness)
{
    if (auto* listViewport = getViewport())
        listViewport->setScrollBarThickness (thickness);
}

void ZibChangeTableListBox::setBackgroundColour (juce::Colour colour)
{
    if (getViewport() != nullptr)
        setColour (juce::ListBox::backgroundColourId, colour);
}

void ZibChangeTableListBox::setTableEnabled (bool enabled)
{
    getHeader().setEnabled (enabled);
    setEnabled (enabled);
}

void ZibChangeTableListBox::postEvent (int code)
{
    {
        const juce::ScopedLock sl (lock);
        eventCode = code;
    }

    sendChangeMessage();
}

void ZibChangeTableListBox::recordSort (int columnId, bool forwards)
{
    {
        const juce::ScopedLock sl (lock);
        eventCode = sortEvent;

        if (columnId >= 1 && columnId <= columns.size())
        {
            sortIdentifier = columns[columnId - 1].identifier.toString();
            sortForwards = forwards;
        }
        else if (columnId == 0)
        {
            sortIdentifier.clear();
            sortForwards = forwards;
        }
    }

    sendChangeMessage();
}
