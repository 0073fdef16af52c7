/*
 * Draws three images with the selected item on top, and turns a press into either a popup choice
 * or a plain report. mouseDown sorts presses by the areas from setAreas, and showPopupList passes
 * the choice to the shared item list before reporting it. The setters that affect the picture
 * repaint; setAreas does not, as its rectangles serve presses and the popup, not drawing.
 */
#include "widgets/QELDropDownThreeSlice.h"

QELDropDownThreeSlice::QELDropDownThreeSlice() = default;

QELDropDownThreeSlice::~QELDropDownThreeSlice() = default;

void QELDropDownThreeSlice::setSlice (Slice slice, const juce::Image& image, juce::Rectangle<int> rect)
{
    if (! juce::isPositiveAndBelow ((int) slice, (int) numSlices))
        return;

    slices[slice] = { image, rect };
    repaint();
}

void QELDropDownThreeSlice::setAreas (juce::Rectangle<int> newDropArea, juce::Rectangle<int> newLabelArea,
                                      juce::Rectangle<int> popupAnchor)
{
    dropArea = newDropArea;
    labelArea = newLabelArea;
    anchorBounds = popupAnchor;
}

void QELDropDownThreeSlice::setValueStyle (const DropDownItemList::ValueStyle& style, juce::Rectangle<int> rect)
{
    items.setValueStyle (style);
    valueRect = rect;
    repaint();
}

void QELDropDownThreeSlice::setItems (const juce::Array<DropDownItem>& records, int index)
{
    items.setItems (records, index);
    repaint();
}

void QELDropDownThreeSlice::setShowPrefix (bool shouldShow)
{
    items.setShowPrefix (shouldShow);
    repaint();
}

void QELDropDownThreeSlice::showPopupList()
{
    if (items.size() == 0)
        return;

    const auto result = DropDownItemList::showMenuOver (*this, anchorBounds, items.makeMenu());

    // A negative result ends at once, with nothing reported and no member used.
    if (result < 0)
        return;

    // Results are one-based. With index 1 selected, 3 selects index 2, while 2 (the same item) and
    // 0 (dismissed) fall through to the click below.
    if (result >= 1 && result != items.getSelectedIndex() + 1 && items.select (result - 1))
    {
        repaint();
        sendParamChange (ParamChangeKind::continuousChange, false, 0);
        return;
    }

    sendParamChange (ParamChangeKind::click, false, 0);
}

//==============================================================================
void QELDropDownThreeSlice::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).getPosition();

    if (isEnabled() && dropArea.contains (position))
    {
        showPopupList();
        return;
    }

    // Presses on the drop area of a disabled box arrive here too, since isEnabled guards just the
    // popup.
    const auto reset = event.getNumberOfClicks() > 1 && labelArea.contains (position) && isComboHeld (comboPlain);
    sendParamChange (reset ? ParamChangeKind::doubleClick : ParamChangeKind::click, false, 0);
}

void QELDropDownThreeSlice::enablementChanged()
{
    setAlpha (isEnabled() ? enabledAlpha : disabledAlpha);
}

void QELDropDownThreeSlice::paint (juce::Graphics& g)
{
    for (auto& slice : slices)
        if (slice.image.isValid())
            g.drawImage (slice.image, slice.rect.toFloat(), juce::RectanglePlacement::stretchToFit);

    items.paintValue (g, valueRect);
}
