#pragma once

#include "exchange/ZibChangeTableListBoxModel.h"

class SkinManager;

/**
    One result table of the exchange dialog: the columns, colours and font of its skin element,
    a page of results shown straight from the JSON reply, and events for its owner.

    The events, read with getLastEvent() when the change message arrives: 2 a cell was double
    clicked, 3 a cell was clicked, the selection changed or setResults() ran without selecting
    the first row, 4 the sort column or direction was changed in the header. Clicks, double
    clicks and selection changes post nothing while the table is disabled; a sort always posts.
    The table itself never sorts or pages: its owner searches again.
*/
class ZibChangeTableListBox : public juce::TableListBox,
                              public juce::ChangeBroadcaster
{
public:
    static constexpr int doubleClickEvent = 2;
    static constexpr int selectionEvent = 3;
    static constexpr int sortEvent = 4;

    /** Builds the table from its skin element: the child "Widget" named "tableHeader" gives the
        header height and the columns, the one named "tableModel" (only with a skin) the model's
        colours and font. A model read before the header has no columns. */
    ZibChangeTableListBox (const juce::XmlElement& element, const SkinManager* skin);
    ~ZibChangeTableListBox() override;

    /** Shows a page of results (a JSON array) and selects row 0, or posts event 3 when
        selectFirst is false. Does nothing without a model. */
    void setResults (const juce::var& results, bool selectFirst);

    /** The code of the last event. */
    int getLastEvent() const;

    /** The identifier (JSON key) and direction of the column last chosen for sorting. */
    void getSortColumn (juce::String& identifier, bool& forwards) const;

    /** The number of results shown, 0 without a model. */
    int getNumResults() const noexcept;

    void setScrollbarStepSizes (int x, int y);
    void setScrollbarThickness (int thickness);

    /** The list's background colour. */
    void setBackgroundColour (juce::Colour colour);

    /** Enables or disables the header and the rows together. */
    void setTableEnabled (bool enabled);

    /** Stores an event code and tells the listeners. */
    void postEvent (int code);

    /** Records a sort chosen in the header (column id from 1, 0 for none) and posts event 4. */
    void recordSort (int columnId, bool forwards);

    const juce::Array<ZibChangeTableColumn>& getColumns() const noexcept { return columns; }
    ZibChangeTableListBoxModel* getTableModel() const noexcept { return tableModel.get(); }

private:
    void readHeader (const juce::XmlElement& headerElement);
    void readModel (const juce::XmlElement& modelElement, const SkinManager& skin);

    std::unique_ptr<ZibChangeTableListBoxModel> tableModel;
    juce::Array<ZibChangeTableColumn> columns;
    juce::CriticalSection lock;
    int eventCode = 0;
    juce::String sortIdentifier;
    bool sortForwards = false;
    int stepX = 0, stepY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibChangeTableListBox)
};
