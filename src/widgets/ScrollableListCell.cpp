#include "ScrollableListCell.h"

#include "desktop/PromptService.h"
#include "widgets/QelScrollableListCtrl.h"

#include <utility>

namespace
{
enum NameFontSlot
{
    plainFont = 0,
    boldFont,
    italicFont,
    boldItalicFont
};

juce::Font fontOrDefault (const juce::Font* font)
{
    return font != nullptr ? *font : juce::Font();
}

int widthRoundedUp (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

/** The area shrunk by one pixel on every side, never below an empty size. */
juce::Rectangle<float> boxInside (juce::Rectangle<int> area)
{
    return { (float) area.getX() + 1.0f, (float) area.getY() + 1.0f, (float) juce::jmax (area.getWidth() - 2, 0),
             (float) juce::jmax (area.getHeight() - 2, 0) };
}

bool isTransparentBlack (juce::Colour colour)
{
    return colour.getARGB() == 0;
}
} // namespace

ScrollableListCell::ScrollableListCell (int rowIndex, int columnIndex) : row (rowIndex), column (columnIndex)
{
    nameEditor.setColour (juce::Label::backgroundColourId, juce::Colour (0xffffffff));
    nameEditor.addListener (this);
    addChildComponent (nameEditor);
    setWantsKeyboardFocus (true);
}

ScrollableListCell::~ScrollableListCell()
{
    nameEditor.removeListener (this);
}

void ScrollableListCell::resetForReuse (int newRow, int newColumn)
{
    // A list resets thousands of cells on every keystroke of a search, so only what a cell
    // changed since its last reset is touched.
    if (nameEditor.isBeingEdited())
        nameEditor.hideEditor (true);

    if (nameEditor.isVisible())
        nameEditor.setVisible (false);

    nameEditor.setText ({}, juce::dontSendNotification);

    if (dragStarted || cursorMode != noDrop)
        setMouseCursor (juce::MouseCursor::NormalCursor);

    {
        const juce::ScopedLock lock (eventLock);
        eventCode = 0;
        eventValue = false;
    }

    row = newRow;
    column = newColumn;
    item = PickerItem();
    iconArea = numberArea = nameArea = {};
    current = false;
    underlineCurrent = true;
    hover = false;
    selected = false;
    dropHighlight = false;
    icon.reset();
    iconFromItem = false;
    iconColumnWidth = -1;
    iconSize = -1;
    acceptsFiles = true;
    insertPosition = insertOnto;
    dragStarted = false;
    cursorMode = noDrop;
    if (! reservedNames.isEmpty())
        reservedNames.clear();

    if (! droppedFiles.isEmpty())
        droppedFiles.clear();

    repaint();
}

//==============================================================================
void ScrollableListCell::setItem (const PickerItem* newItem)
{
    // The item's icon goes with the item; a cell that draws it keeps it.
    if (iconFromItem)
    {
        icon = std::move (item.icon);
        iconFromItem = false;
    }

    if (newItem != nullptr)
        item = *newItem;
    else
        item = PickerItem();

    repaint();
}

void ScrollableListCell::setGridPosition (int newRow, int newColumn)
{
    row = newRow;
    column = newColumn;
}

void ScrollableListCell::getGridPosition (int& rowOut, int& columnOut) const noexcept
{
    rowOut = row;
    columnOut = column;
}

void ScrollableListCell::setTexts (const juce::String& numberText, const juce::String& nameText)
{
    item.numberText = numberText;
    item.nameText = nameText;

    const auto needed = widthRoundedUp (numberFont.withHeight (numberFontHeight), numberText)
                      + widthRoundedUp (nameFonts[plainFont].withHeight (nameFontHeight), nameText + "W");

    if (getWidth() < needed)
        postEvent (textsTooWideEvent, false);

    repaint();
}

void ScrollableListCell::getTexts (juce::String& numberText, juce::String& nameText) const
{
    numberText = item.numberText;
    nameText = item.nameText;
}

void ScrollableListCell::setAreas (juce::Rectangle<int> iconColumn, juce::Rectangle<int> number, juce::Rectangle<int> name)
{
    iconArea = iconColumn;
    numberArea = number;
    nameArea = name;
    repaint();
}

//==============================================================================
void ScrollableListCell::setSelected (bool shouldBeSelected)
{
    if (selected != shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();
    }
}

void ScrollableListCell::setCurrent (bool shouldBeCurrent)
{
    if (current != shouldBeCurrent)
    {
        current = shouldBeCurrent;
        repaint();
    }
}

void ScrollableListCell::setUnderlineCurrent (bool shouldUnderline)
{
    if (underlineCurrent != shouldUnderline)
    {
        underlineCurrent = shouldUnderline;
        repaint();
    }
}

void ScrollableListCell::setHover (bool shouldHover)
{
    if (hover != shouldHover)
    {
        hover = shouldHover;
        repaint();
    }
}

void ScrollableListCell::setDropHighlight (bool shouldHighlight)
{
    if (dropHighlight != shouldHighlight)
    {
        dropHighlight = shouldHighlight;
        repaint();
    }
}

void ScrollableListCell::setBold (bool shouldBeBold)
{
    if (item.bold != shouldBeBold)
    {
        item.bold = shouldBeBold;
        repaint();
    }
}

void ScrollableListCell::setItalic (bool shouldBeItalic)
{
    if (item.italic != shouldBeItalic)
    {
        item.italic = shouldBeItalic;
        repaint();
    }
}

void ScrollableListCell::setShowIcon (bool shouldShow)
{
    if (item.hasIcon != shouldShow)
    {
        item.hasIcon = shouldShow;
        repaint();
    }
}

void ScrollableListCell::setMarked (bool shouldBeMarked)
{
    item.numberColourSet = shouldBeMarked;
    item.numberColour = juce::Colour (0xff888888);
    repaint();
}

//==============================================================================
void ScrollableListCell::setSelectionColours (juce::Colour hoverColour, juce::Colour selectedColour,
                                              juce::Colour selectedHover)
{
    hoverBackground = hoverColour;
    selectedBackground = selectedColour;
    selectedHoverBackground = selectedHover;
    repaint();
}

void ScrollableListCell::setNumberColour (juce::Colour colour)
{
    numberColour = colour;
    repaint();
}

void ScrollableListCell::setNameSelectedColour (juce::Colour colour)
{
    nameSelectedColour = colour;
    repaint();
}

void ScrollableListCell::setNameHoverColour (juce::Colour colour)
{
    nameHoverColour = colour;
    repaint();
}

void ScrollableListCell::setTextColour (juce::Colour colour)
{
    nameColour = colour;

    if (isTransparentBlack (nameSelectedColour))
        nameSelectedColour = colour;

    repaint();
}

void ScrollableListCell::setNumberFont (const juce::Font* font, float height, juce::Colour colour,
                                        juce::Colour selectedColour)
{
    numberFont = fontOrDefault (font);
    numberFontHeight = height;
    numberColour = colour;
    numberSelectedColour = isTransparentBlack (selectedColour) ? colour : selectedColour;
    repaint();
}

void ScrollableListCell::setNameFonts (const juce::Font* plain, const juce::Font* boldOne, const juce::Font* italicOne,
                                       const juce::Font* boldItalicOne, float height, juce::Colour colour,
                                       juce::Colour selectedColour, juce::Colour hoverColour)
{
    nameFonts = { fontOrDefault (plain), fontOrDefault (boldOne), fontOrDefault (italicOne),
                  fontOrDefault (boldItalicOne) };
    nameFontHeight = height;
    nameColour = colour;
    nameSelectedColour = isTransparentBlack (selectedColour) ? colour : selectedColour;
    nameHoverColour = isTransparentBlack (hoverColour) ? colour : hoverColour;
    updateEditorFont();
    repaint();
}

void ScrollableListCell::updateEditorFont()
{
    // Setting a colour looks its property name up in the string pool, and a list sets the
    // same colours on every rebuild of its reused cells.
    if (editorTextColour != nameColour)
    {
        editorTextColour = nameColour;
        nameEditor.setColour (juce::Label::textColourId, nameColour);
    }

    const auto font = nameFonts[plainFont].withHeight (nameFontHeight);

    if (nameEditor.getFont() != font)
    {
        nameEditor.setFont (font);
        nameEditor.repaint();
    }
}

void ScrollableListCell::setIcon (const juce::Drawable* drawable, int columnWidth, int size)
{
    icon = drawable != nullptr ? drawable->createCopy() : nullptr;
    iconFromItem = false;
    iconSize = size < 0 && icon != nullptr ? (int) std::ceil (icon->getDrawableBounds().getWidth()) : size;
    iconColumnWidth = columnWidth;
    repaint();
}

void ScrollableListCell::useItemIcon (int columnWidth, int size)
{
    icon.reset();
    iconFromItem = item.icon != nullptr;
    const auto* shown = getShownIcon();
    iconSize = size < 0 && shown != nullptr ? (int) std::ceil (shown->getDrawableBounds().getWidth()) : size;
    iconColumnWidth = columnWidth;
    repaint();
}

void ScrollableListCell::setNumberBox (bool on, juce::Colour colour)
{
    item.colourMarkSet = on;
    item.colourMark = colour;
    repaint();
}

void ScrollableListCell::getNumberBox (bool& on, juce::Colour& colour) const
{
    on = item.colourMarkSet;
    colour = item.colourMark;
}

//==============================================================================
void ScrollableListCell::setEditable (bool shouldBeEditable)
{
    item.setNameEditFlag (PickerItem::editable, shouldBeEditable);
}

void ScrollableListCell::setEditRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    nameEditor.setInputRestrictions (maxLength, allowedCharacters);
}

void ScrollableListCell::setEditorOutlineColour (juce::Colour colour)
{
    if (editorOutlineColour != colour)
    {
        editorOutlineColour = colour;
        nameEditor.setColour (juce::Label::outlineWhenEditingColourId, colour);
    }
}

bool ScrollableListCell::showEditor()
{
    if (! isEditable() || nameEditor.isBeingEdited())
        return false;

    nameEditor.setText (item.nameText, juce::dontSendNotification);
    nameEditor.setVisible (true);
    nameEditor.showEditor();
    repaint();
    return true;
}

void ScrollableListCell::clearReservedNames()
{
    reservedNames.clear();
}

void ScrollableListCell::addReservedName (const juce::String& name)
{
    reservedNames.add (name);
}

void ScrollableListCell::getDroppedFiles (juce::StringArray& files) const
{
    files = droppedFiles;
    files.sort (false);
}

bool ScrollableListCell::hitTestIcon (int x, int y) const
{
    return getShownIcon() != nullptr && iconArea.contains (x, y);
}

//==============================================================================
int ScrollableListCell::getEvent (bool* value) const
{
    const juce::ScopedLock lock (eventLock);

    if (value != nullptr)
        *value = eventValue;

    return eventCode;
}

std::vector<ScrollableListCell::PostedEvent> ScrollableListCell::takePostedEvents()
{
    const juce::ScopedLock lock (eventLock);
    return std::exchange (postedEvents, {});
}

void ScrollableListCell::postEvent (int code, bool value, juce::ModifierKeys modifiers)
{
    {
        const juce::ScopedLock lock (eventLock);
        eventCode = code;
        eventValue = value;
        postedEvents.push_back ({ code, value, modifiers });
    }

    sendChangeMessage();
}

//==============================================================================
ScrollableListCell::DropMode ScrollableListCell::getDropMode() const
{
    const auto swap = item.getCellFlag (PickerItem::swapAllowed);
    const auto move = item.getCellFlag (PickerItem::moveAllowed);
    const auto copy = item.getCellFlag (PickerItem::copyAllowed);
    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    const auto shift = modifiers.isShiftDown(), ctrl = modifiers.isCtrlDown();

    if (! swap)
    {
        if (move && copy)
            return shift && ! ctrl ? copyDrop : moveDrop;

        return move ? moveDrop : copy ? copyDrop : noDrop;
    }

    if (shift == ctrl)
        return swapDrop;

    if (shift)
        return copy ? copyDrop : swapDrop;

    return move ? moveDrop : swapDrop;
}

void ScrollableListCell::updateInsertPosition (std::optional<juce::Point<int>> dragPosition)
{
    auto position = (int) insertOnto;

    if (dragPosition.has_value() && getDropMode() == moveDrop && item.getCellFlag (PickerItem::insertPositions)
        && getHeight() > 0)
    {
        const auto proportion = (float) dragPosition->y / (float) getHeight();
        position = proportion < 0.33f ? insertBefore : proportion > 0.66f ? insertAfter : insertOnto;
    }

    if (insertPosition != position)
    {
        insertPosition = position;
        repaint();
    }
}

void ScrollableListCell::updateDragCursor()
{
    const auto mode = getDropMode();

    if (mode == cursorMode)
        return;

    if (auto* list = findList())
        if (auto* dragCursor = list->getDragCursor (mode))
            setMouseCursor (*dragCursor);

    cursorMode = mode;
}

QelScrollableListCtrl* ScrollableListCell::findList() const
{
    return findParentComponentOfClass<QelScrollableListCtrl>();
}

//==============================================================================
void ScrollableListCell::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    setHover (true);

    if (auto* list = findList())
        list->cellMouseEnter (this);
}

void ScrollableListCell::mouseExit (const juce::MouseEvent&)
{
    setHover (false);

    if (auto* list = findList())
        list->cellMouseExit (this);
}

void ScrollableListCell::setHoverFromMouse()
{
    setHover (isMouseOver (true));
}

void ScrollableListCell::focusGained (FocusChangeType)
{
    setHoverFromMouse();
}

void ScrollableListCell::focusLost (FocusChangeType)
{
    setHoverFromMouse();
}

void ScrollableListCell::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! isNonEmpty())
        return;

    const auto onIcon = hitTestIcon (e.x, e.y);

    if (e.mods.isRightButtonDown())
        postEvent (rightPressEvent, onIcon, e.mods);
    else if (e.getNumberOfClicks() > 1)
        postEvent (multiPressEvent, onIcon, e.mods);
    else
        postEvent (pressEvent, onIcon, e.mods);

    juce::Desktop::getInstance().beginDragAutoRepeat (250);
}

void ScrollableListCell::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mods.isRightButtonDown() || ! item.getCellFlag (PickerItem::dragAndDrop)
        || ! e.mouseWasDraggedSinceMouseDown() || ! isNonEmpty())
        return;

    auto* list = findList();

    if (list == nullptr || juce::DragAndDropContainer::findParentDragContainerFor (this) == nullptr)
        return;

    // The position is tested in the list's own coordinates, so that every drag inside the list
    // counts, above or left of the pressed cell as well.
    if (! list->getLocalBounds().contains (list->getLocalPoint (this, e.getPosition())))
        return;

    if (! dragStarted)
    {
        dragStarted = list->startDrag();

        if (! dragStarted)
            return;
    }

    list->autoScrollForDrag (this, e.getPosition(), e.mods.isCtrlDown());
    updateDragCursor();
}

void ScrollableListCell::mouseUp (const juce::MouseEvent& e)
{
    if (dragStarted)
    {
        dragStarted = false;
        cursorMode = noDrop;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
    else if (isEnabled() && isNonEmpty())
    {
        const auto onIcon = hitTestIcon (e.x, e.y);

        if (e.mods.isRightButtonDown())
            postEvent (rightReleaseEvent, onIcon, e.mods);
        else if (e.getNumberOfClicks() == 1)
            postEvent (releaseEvent, onIcon, e.mods);
    }

    juce::Desktop::getInstance().beginDragAutoRepeat (0);
}

bool ScrollableListCell::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::returnKey || ! isEnabled() || ! isNonEmpty())
        return false;

    postEvent (multiPressEvent, false, key.getModifiers());
    return true;
}

void ScrollableListCell::resized()
{
    nameEditor.setBounds (getLocalBounds());
    updateEditorFont();
}

//==============================================================================
void ScrollableListCell::paint (juce::Graphics& g)
{
    if (nameEditor.isBeingEdited())
        return;

    const auto w = getWidth(), h = getHeight();
    const auto nonEmpty = isNonEmpty();
    auto background = juce::Colours::transparentBlack;
    auto numberText = numberColour;
    auto nameText = nameColour;

    if (selected)
    {
        background = hover || dropHighlight ? selectedHoverBackground : selectedBackground;
        numberText = numberSelectedColour;
        nameText = nameSelectedColour;
    }
    else if (nonEmpty && hover)
    {
        background = hoverBackground;
        nameText = nameHoverColour;
    }
    else if (nonEmpty && dropHighlight)
    {
        background = hoverBackground;
    }
    else if (nonEmpty && item.backgroundSet)
    {
        background = item.backgroundColour;
    }

    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRect (1, 0, juce::jmax (w - 2, 0), juce::jmax (h, 0));
    }

    if (item.numberColourSet)
        numberText = item.numberColour;

    paintNumber (g, numberText);
    paintName (g, nameText);

    if (dropHighlight && nonEmpty && w > 0 && (insertPosition == insertBefore || insertPosition == insertAfter))
    {
        const auto y = insertPosition == insertBefore ? 1 : h - 1;
        g.setColour (juce::Colours::black);
        g.fillRect (0, y, w, 1);
    }

    paintIcon (g);
}

void ScrollableListCell::paintNumber (juce::Graphics& g, juce::Colour colour)
{
    if (item.colourMarkSet)
    {
        g.setColour (item.colourMark);
        g.fillRoundedRectangle (boxInside (numberArea), item.colourMarkRadius);
    }

    g.setFont (numberFont.withHeight (numberFontHeight));
    g.setColour (colour);
    g.drawText (item.numberText, numberArea, juce::Justification (item.numberJustification), true);
}

void ScrollableListCell::paintName (juce::Graphics& g, juce::Colour colour)
{
    const auto heavy = current || item.bold;
    const auto slot = heavy && item.italic ? boldItalicFont : heavy ? boldFont : item.italic ? italicFont : plainFont;
    auto font = nameFonts[(size_t) slot].withHeight (nameFontHeight);
    font.setUnderline (current && underlineCurrent);

    if (item.innerFillSet)
    {
        g.setColour (item.innerFillColour);
        g.fillRoundedRectangle (boxInside (nameArea), item.innerFillRadius);
    }

    g.setFont (font);
    g.setColour (colour);
    g.drawText (item.nameText, nameArea, juce::Justification (item.nameJustification), true);
}

void ScrollableListCell::paintIcon (juce::Graphics& g)
{
    const auto* shown = getShownIcon();

    if (! item.hasIcon || shown == nullptr)
        return;

    const auto side = iconSize;
    const juce::Rectangle<float> square ((float) juce::jmax (0, iconColumnWidth / 2 - side / 2),
                                         (float) juce::jmax (0, getHeight() / 2 - side / 2), (float) side, (float) side);
    shown->drawWithin (g, square, juce::RectanglePlacement::stretchToFit, getAlpha());
}

//==============================================================================
bool ScrollableListCell::isInterestedInDragSource (const SourceDetails& details)
{
    if (! item.getCellFlag (PickerItem::dragAndDrop) || ! isEnabled() || details.sourceComponent.get() == this)
        return false;

    auto* list = findList();

    if (list == nullptr || ! list->isDragAndDropEnabled())
        return false;

    const auto description = details.description.toString();

    if (description != list->getDragId())
    {
        juce::StringArray accepted;
        list->getAcceptedDragIds (accepted);
        return accepted.contains (description);
    }

    return dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()) != nullptr;
}

void ScrollableListCell::itemDragEnter (const SourceDetails& details)
{
    setDropHighlight (true);
    updateInsertPosition (details.localPosition);
}

void ScrollableListCell::itemDragMove (const SourceDetails& details)
{
    setDropHighlight (true);
    updateInsertPosition (details.localPosition);

    int count = 1;

    if (auto* sourceCell = dynamic_cast<ScrollableListCell*> (details.sourceComponent.get()))
        if (auto* sourceList = sourceCell->findList())
            count = sourceList->getNumSelected();

    if (auto* list = findList())
    {
        list->highlightDropRange (this, count, true);
        list->autoScrollForDrag (this, details.localPosition, juce::ModifierKeys::getCurrentModifiers().isCtrlDown());
    }
}

void ScrollableListCell::itemDragExit (const SourceDetails&)
{
    setDropHighlight (false);
    updateInsertPosition (std::nullopt);

    if (auto* list = findList())
        list->highlightDropRange (this, 0, false);
}

void ScrollableListCell::itemDropped (const SourceDetails& details)
{
    const auto mode = getDropMode();

    if (auto* source = details.sourceComponent.get())
        if (auto* list = findList())
            list->cellDropped (this, source, mode, insertPosition);

    setDropHighlight (false);
    updateInsertPosition (std::nullopt);
}

//==============================================================================
bool ScrollableListCell::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* list = findList();
    return acceptsFiles && isEnabled() && isNonEmpty() && ! files.isEmpty() && list != nullptr
        && list->isDragAndDropEnabled();
}

void ScrollableListCell::fileDragEnter (const juce::StringArray&, int, int)
{
    if (acceptsFiles)
        setDropHighlight (true);
}

void ScrollableListCell::fileDragMove (const juce::StringArray& files, int x, int y)
{
    if (acceptsFiles)
        setDropHighlight (true);

    if (auto* list = findList())
    {
        list->highlightDropRange (this, files.size(), true);
        list->autoScrollForDrag (this, { x, y }, juce::ModifierKeys::getCurrentModifiers().isCtrlDown());
    }
}

void ScrollableListCell::fileDragExit (const juce::StringArray&)
{
    if (acceptsFiles)
        setDropHighlight (false);

    if (auto* list = findList())
        list->highlightDropRange (this, 0, false);
}

void ScrollableListCell::filesDropped (const juce::StringArray& files, int, int)
{
    setDropHighlight (false);

    if (isInterestedInFileDrag (files))
    {
        droppedFiles = files;
        postEvent (filesDroppedEvent, false);
    }
}

//==============================================================================
void ScrollableListCell::labelTextChanged (juce::Label* label)
{
    if (label != &nameEditor)
        return;

    const auto text = nameEditor.getText();

    if (reservedNames.contains (text, true))
    {
        PromptService::showMessageAsync (PromptService::Icon::warning, "Warning",
                                         "This name is reserved.\nPlease enter a different name.");
        nameEditor.setText (text, juce::dontSendNotification);
        nameEditor.showEditor();
    }
    else
    {
        item.nameText = text;
        postEvent (nameEditedEvent, false);
    }

    repaint();
}
