/*
 * Keeps the state of one grid cell, reads the styles it is drawn with and takes part in dragging
 * blocks between cells. The setters for the block, its state and its highlights return early when
 * nothing changes; otherwise they repaint, and those that alter what the cell stands for also
 * rebuild the accessible title. A drag begins in mouseDrag() and ends in mouseUp() on the source
 * cell, while the cells it passes over follow it through the itemDrag methods.
 */
#include "controls/BlockComponent.h"

#include "effects/EffectCatalogue.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

int BlockStyle::getLargestBorderWidth() const noexcept
{
    return std::max ({ borderWidth, borderWidthOver, borderWidthDown, borderWidthBypassed });
}

void readBlockStyle (SkinManager& skin, const juce::XmlElement* element, BlockStyle& style)
{
    if (element == nullptr)
        return;

    // The widths, border colours, radius and font size are overwritten even when their attribute
    // is missing; a missing number reads as 0. Fill colour, font and font colour behave
    // differently and keep their earlier value when not set.
    style.borderWidth = element->getIntAttribute ("borderWidth");
    style.borderWidthOver = element->getIntAttribute ("borderWidthOver");
    style.borderWidthDown = element->getIntAttribute ("borderWidthDown");
    style.borderWidthBypassed = element->getIntAttribute ("borderWidthBypassed");

    style.borderColor = parseSkinColour (element->getStringAttribute ("borderColor"));
    style.borderColorOver = parseSkinColour (element->getStringAttribute ("borderColorOver"));
    style.borderColorDown = parseSkinColour (element->getStringAttribute ("borderColorDown"));
    style.borderColorBypassed = parseSkinColour (element->getStringAttribute ("borderColorBypassed"));

    style.borderRadius = (float) element->getDoubleAttribute ("borderRadius");

    if (isSkinAttributeSet (*element, "fillColor"))
        style.fillColor = parseSkinColour (element->getStringAttribute ("fillColor"));

    if (isSkinAttributeSet (*element, "font"))
    {
        style.font = skin.getFont (element->getStringAttribute ("font"));
        style.hasFont = true;
    }

    style.fontSize = element->getIntAttribute ("fontSize");
    // Has to follow the choice of font, since assigning a font would replace the height. It also
    // resizes a font kept from before.
    style.font.setHeight ((float) style.fontSize);

    if (isSkinAttributeSet (*element, "fontColor"))
        style.fontColor = parseSkinColour (element->getStringAttribute ("fontColor"));
}

//==============================================================================
BlockComponent::BlockComponent (int rowIndex, int columnIndex, juce::Rectangle<int> bounds)
    : juce::Button ("BlockComponent"), row (rowIndex), column (columnIndex)
{
    // A negative width or height becomes 0 while the position is kept: a size of -4 by 30 turns
    // into 0 by 30.
    setBounds (bounds.withSize (std::max (0, bounds.getWidth()), std::max (0, bounds.getHeight())));
    updateAccessibleTitle();
}

BlockComponent::~BlockComponent() = default;

void BlockComponent::setStyles (const BlockStyle& empty, const BlockStyle& block)
{
    emptyStyle = empty;
    blockStyle = block;
}

void BlockComponent::setShuntStyle (const BlockStyle& shunt)
{
    shuntStyle = shunt;
    hasShuntStyle = true;
}

const BlockStyle& BlockComponent::getCurrentStyle() const noexcept
{
    // Id 0 means an empty cell. A shunt uses the ordinary block style until setShuntStyle() has
    // supplied one of its own.
    if (blockId == 0)
        return emptyStyle;

    return hasShuntStyle && isShuntId (blockId) ? shuntStyle : blockStyle;
}

void BlockComponent::setBlockId (juce::uint16 id)
{
    if (id == blockId)
        return;

    blockId = id;
    updateAccessibleTitle();
    repaint();
}

void BlockComponent::setEngaged (bool isEngaged, bool shouldShowBypassedIcon)
{
    if (isEngaged == engaged && shouldShowBypassedIcon == showBypassedIcon)
        return;

    engaged = isEngaged;
    showBypassedIcon = shouldShowBypassedIcon;
    updateAccessibleTitle();
    repaint();
}

void BlockComponent::setChannel (int newChannel)
{
    // The first call always goes through, even when the value equals the one the cell started
    // with, because channelKnown must be set and the cell redrawn.
    if (channelKnown && newChannel == channel)
        return;

    channelKnown = true;
    channel = newChannel;
    updateAccessibleTitle();
    repaint();
}

void BlockComponent::setOverHighlight (bool shouldHighlight)
{
    if (shouldHighlight == overHighlight)
        return;

    overHighlight = shouldHighlight;
    repaint();
}

void BlockComponent::setDownHighlight (bool shouldHighlight)
{
    if (shouldHighlight == downHighlight)
        return;

    downHighlight = shouldHighlight;
    repaint();
}

void BlockComponent::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed == dimmed)
        return;

    dimmed = shouldBeDimmed;
    repaint();
}

void BlockComponent::setDragOver (bool isOver)
{
    if (isOver == dragOver)
        return;

    dragOver = isOver;
    repaint();
}

void BlockComponent::getCell (int& rowOut, int& columnOut) const noexcept
{
    rowOut = row;
    columnOut = column;
}

void BlockComponent::updateAccessibleTitle()
{
    auto title = juce::String::formatted ("Grid row %d column %d: ", row, column);

    if (blockId == 0)
    {
        title << "Empty";
    }
    else
    {
        juce::String name;
        getEffectName (blockId, name);
        title << name;

        // Channel 0 reads as A, 1 as B and so on. A shunt is announced by its name alone, without
        // channel or bypass state.
        if (! isShuntId (blockId))
            title << juce::String::charToString ((juce::juce_wchar) ('A' + channel)) << ", "
                  << (engaged ? "Active" : "Bypassed");
    }

    setTitle (title);
}

//==============================================================================
void BlockComponent::mouseDrag (const juce::MouseEvent& event)
{
    // A press that has not yet moved far enough to count as a drag is ignored, so a slightly
    // unsteady click starts nothing.
    if (! isEnabled() || ! event.mouseWasDraggedSinceMouseDown())
        return;

    juce::Button::mouseDrag (event);

    // An empty cell has nothing to drag, though the button above still gets the event.
    if (blockId == 0)
        return;

    if (! dragging)
    {
        // Runs once per gesture, guarded by the dragging flag. The cell must sit inside a
        // DragAndDropContainer; without one the flag stays false and neither the start callback
        // nor the cursor update happens.
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

        if (container == nullptr)
            return;

        // Given an empty image, JUCE drags a snapshot of this component. The final false keeps the
        // drag within the container's own window.
        container->startDragging (dragDescription, this, juce::ScaledImage(), false);
        dragging = true;
        onDragStart();
    }

    updateDragCursor();
}

void BlockComponent::mouseUp (const juce::MouseEvent& event)
{
    juce::Button::mouseUp (event);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // Cleared before the menu can open, so that modifier keys pressed from then on no longer
    // change the cursor.
    dragging = false;

    // The menu runs a nested message loop, which may delete this cell: nothing may follow it.
    if (event.mods.isRightButtonDown() && popupMenuEnabled)
        showContextMenu();
}

void BlockComponent::modifierKeysChanged (const juce::ModifierKeys&)
{
    // Lets the drag cursor follow a modifier key pressed or released while the mouse rests, when
    // no mouseDrag() arrives.
    if (dragging)
        updateDragCursor();
}

bool BlockComponent::isInterestedInDragSource (const SourceDetails& details)
{
    // A block cannot be dropped on its own cell. JUCE sends the enter, move and exit calls only to
    // targets that answer true here; the handlers below repeat the test themselves.
    return details.sourceComponent.get() != this;
}

void BlockComponent::itemDragEnter (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return;

    // The callback runs before the cell is marked. Unlike setDragOver(), this repaints even if the
    // mark was already set.
    onDragEnter();
    dragOver = true;
    repaint();
}

void BlockComponent::itemDragMove (const SourceDetails& details)
{
    // Puts the mark back if it was cleared since the drag entered; when it is still set,
    // setDragOver() returns without a repaint.
    if (details.sourceComponent.get() != this)
        setDragOver (true);
}

void BlockComponent::itemDragExit (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return;

    // The callback still finds dragOver as it was during the drag; the mark is taken away only
    // afterwards.
    onDragExit();
    dragOver = false;
    repaint();
}
