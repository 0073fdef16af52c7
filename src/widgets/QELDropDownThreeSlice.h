#pragma once

#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"
#include "widgets/DropDownItemList.h"

/**
    A value box of the widget library framed by three images (left, middle, right), showing the
    selected item. A press on the drop area opens the popup of the items; a choice shows at once.
    Every change is reported asynchronously: ParamChangeKind::continuousChange (4) for a new
    selection, ParamChangeKind::doubleClick (9) for a double click on the label area without
    modifier keys, and ParamChangeKind::click (1) for any other click, a dismissed popup or the
    item already shown chosen again.
*/
class QELDropDownThreeSlice : public juce::Component,
                              public juce::SettableTooltipClient,
                              public DropDownListParam,
                              public QELResizableComponent
{
public:
    enum Slice
    {
        leftSlice,
        middleSlice,
        rightSlice,
        numSlices
    };

    QELDropDownThreeSlice();
    ~QELDropDownThreeSlice() override;

    /** The image of a slice, drawn whole into its rectangle. */
    void setSlice (Slice slice, const juce::Image& image, juce::Rectangle<int> rect);

    /** Where a press opens the popup, where a double click resets the value, and where the
        popup is anchored. */
    void setAreas (juce::Rectangle<int> dropArea, juce::Rectangle<int> labelArea, juce::Rectangle<int> popupAnchor);

    /** The selected item's fonts, colour and justification, and where it is drawn. */
    void setValueStyle (const DropDownItemList::ValueStyle& style, juce::Rectangle<int> valueRect);

    /** Copies of the records; the item at the index selected (the first outside the list). */
    void setItems (const juce::Array<DropDownItem>& records, int index);

    /** The selected item shows as its trimmed text, ": " and its name. */
    void setShowPrefix (bool shouldShow);

    /** Shows the popup of the items at the anchor and takes the choice. */
    void showPopupList();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

    /** The frame is drawn in fixed places: scaling leaves it alone. */
    void applyScale (bool) override {}

protected:
    void listChanged() override { repaint(); }

private:
    struct SliceImage
    {
        juce::Image image;
        juce::Rectangle<int> rect;
    };

    SliceImage slices[numSlices];
    juce::Rectangle<int> dropArea, labelArea, valueRect, anchorBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELDropDownThreeSlice)
};
