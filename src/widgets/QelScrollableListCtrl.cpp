#include "QelScrollableListCtrl.h"

#include "platform/MillisecondClock.h"
#include "skin/Rounding.h"

#include <unordered_map>

namespace
{
/** Cursor slots, by drop mode where one applies. */
enum CursorSlot
{
    moveCursor = 0,
    swapCursor,
    copyCursor,
    notAllowedCursor
};

int ceilingDivision (int count, int divisor)
{
    return divisor > 0 ? (count + divisor - 1) / divisor : 0;
}

juce::Font fontOrDefault (const juce::Font* font)
{
    return font != nullptr ? *font : juce::Font();
}
} // namespace

QelScrollableListCtrl::QelScrollableListCtrl (int x, int y, int width, int height)
{
    setBounds (x, y, width, height);
    setUnscaledBounds (x, y, width, height);
    editorOutlineColour = getLookAndFeel().findColour (juce::Label::outlineColourId);

    viewport.setViewedComponent (&content, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setBounds (0, 0, width, height);
    addAndMakeVisible (viewport);

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
}

QelScrollableListCtrl::~QelScrollableListCtrl()
{
    refitRequest.cancelPendingUpdate();
    cells.clear();
}

//==============================================================================
void QelScrollableListCtrl::setCellSize (int width, int height)
{
    baseCellWidth = width;
    baseCellHeight = height;
}

void QelScrollableListCtrl::setIconColumnWidth (int width)
{
    iconColumnWidth = width;
}

bool QelScrollableListCtrl::setLayoutMode (int mode, int count)
{
    layoutMode = mode;
    layoutCount = count > 0 ? count : 1;
    return true;
}

void QelScrollableListCtrl::setScrollBarThickness()
{
    viewport.setScrollBarThickness (18);
}

void QelScrollableListCtrl::resized()
{
    viewport.setBounds (getLocalBounds());
}

void QelScrollableListCtrl::moved()
{
    viewport.setBounds (getLocalBounds());
}

void QelScrollableListCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    for (auto* cell : cells)
        applyScaleToChild (*cell, apply);

    updateShownCells();
}

void QelScrollableListCtrl::enablementChanged()
{
    const auto enabled = isEnabled();

    for (auto* cell : cells)
        cell->setEnabled (enabled);
}

//==============================================================================
void QelScrollableListCtrl::setFont (const juce::Font* font, float height, juce::Colour colour)
{
    numberFont = fontOrDefault (font);
    numberFontHeight = height;
    numberWidths.clear();
    numberColour = numberSelectedColour = colour;

    for (auto* cell : cells)
        cell->setNumberFont (&numberFont, numberFontHeight, numberColour, numberSelectedColour);
}

void QelScrollableListCtrl::setCellFonts (const juce::Font* plain, const juce::Font* bold, const juce::Font* italic,
                                          const juce::Font* boldItalic, float height, juce::Colour colour)
{
    nameFonts = { fontOrDefault (plain), fontOrDefault (bold), fontOrDefault (italic), fontOrDefault (boldItalic) };
    nameFontHeight = height;
    nameColour = nameHoverColour = nameSelectedColour = colour;
    nameWidths.clear();

    for (auto* cell : cells)
        cell->setNameFonts (&nameFonts[0], &nameFonts[1], &nameFonts[2], &nameFonts[3], nameFontHeight, nameColour, {},
                            {});
}

void QelScrollableListCtrl::setCellColours (juce::Colour hover, juce::Colour selected, juce::Colour selectedHover)
{
    hoverBackground = hover;
    selectedBackground = selected;
    selectedHoverBackground = selectedHover;

    for (auto* cell : cells)
        cell->setSelectionColours (hoverBackground, selectedBackground, selectedHoverBackground);
}

void QelScrollableListCtrl::setMarkerImage (const juce::Image& image)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image.createCopy());
    defaultIcon = std::move (drawable);
}

void QelScrollableListCtrl::setDefaultIcon (const juce::Drawable* drawable)
{
    defaultIcon = drawable != nullptr ? drawable->createCopy() : nullptr;
}

void QelScrollableListCtrl::setDragCursors (const juce::MouseCursor* move, const juce::MouseCursor* swap,
                                            const juce::MouseCursor* copy, const juce::MouseCursor* notAllowed)
{
    const auto copyOf = [] (const juce::MouseCursor* given)
    {
        return given != nullptr ? std::make_unique<juce::MouseCursor> (*given) : nullptr;
    };

    dragCursors[moveCursor] = copyOf (move);
    dragCursors[swapCursor] = copyOf (swap);
    dragCursors[copyCursor] = copyOf (copy);
    dragCursors[notAllowedCursor] = copyOf (notAllowed);
}

void QelScrollableListCtrl::setEmptyText (const juce::String& text, const juce::Font& font, juce::Colour colour,
                                          int justification, juce::Rectangle<int> area)
{
    emptyText = text;
    emptyTextFont = font;
    emptyTextColour = colour;
    emptyTextJustification = justification;
    emptyTextArea = area;
    repaint();
}

void QelScrollableListCtrl::setBackground (bool fill, juce::Colour colour)
{
    fillBackground = fill;
    backgroundColour = colour;
    repaint();
}

void QelScrollableListCtrl::setEditRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    editMaxLength = maxLength;
    editAllowedCharacters = allowedCharacters;
}

void QelScrollableListCtrl::setArrowKeyNotify (bool on) noexcept
{
    arrowKeyNotify = on;
    arrowKeyEvent = cellPressedEvent;
}

void QelScrollableListCtrl::clearReservedNames()
{
    for (auto* cell : cells)
        cell->clearReservedNames();
}

void QelScrollableListCtrl::addReservedName (const juce::String& name)
{
    for (auto* cell : cells)
        cell->addReservedName (name);
}

//==============================================================================
void QelScrollableListCtrl::resetCells (const juce::Array<PickerItem*>& items)
{
    // An empty list lets go of its cells; otherwise they are kept for the next build, which
    // reuses them, since building and deleting thousands of components on every keystroke of
    // a search was most of its cost.
    if (items.isEmpty())
    {
        cells.clear();
        spareCells.clear();
        numberWidths.clear();
        nameWidths.clear();
        iconWidths.clear();
    }

    buildCells (items);
    viewport.setViewPosition (0, 0);
    anchorIndex = 0;
    pressChangedSelection = false;

    if (isShowing())
        grabKeyboardFocus();

    repaint();
}

juce::Font QelScrollableListCtrl::numberFontAtHeight() const
{
    return numberFont.withHeight (numberFontHeight);
}

juce::Font QelScrollableListCtrl::plainNameFontAtHeight() const
{
    return nameFonts[0].withHeight (nameFontHeight);
}

int QelScrollableListCtrl::measuredWidth (WidthCache& widths, const juce::Font& font, const juce::String& text,
                                          const char* suffix)
{
    const auto* key = text.getCharPointer().getAddress();
    const auto found = widths.find (key);

    if (found != widths.end())
        return found->second.second;

    const auto width = (int) std::ceil (font.getStringWidthFloat (text + suffix));
    widths.emplace (key, std::make_pair (text, width));
    return width;
}

void QelScrollableListCtrl::measureItems (const juce::Array<PickerItem*>& items, int& numberWidth, int& nameWidth)
{
    // A search measures the same texts on every keystroke, so their widths are kept; the caches
    // start again when they hold far more than the items measured.
    const auto limit = (size_t) (4 * items.size() + 1024);

    for (auto* cache : { &numberWidths, &nameWidths })
        if (cache->size() > limit)
            cache->clear();

    numberWidth = nameWidth = 0;
    const auto number = numberFontAtHeight();
    const auto name = plainNameFontAtHeight();

    for (auto* item : items)
    {
        if (item == nullptr)
            continue;

        numberWidth = juce::jmax (numberWidth, measuredWidth (numberWidths, number, item->numberText, ""));
        nameWidth = juce::jmax (nameWidth, measuredWidth (nameWidths, name, item->nameText, "W"));
    }
}

int QelScrollableListCtrl::iconWidthOf (const std::shared_ptr<const juce::Drawable>& icon) const
{
    // Items share their icons; each drawable's bounds are measured once.
    const auto found = iconWidths.find (icon.get());

    if (found != iconWidths.end())
        return found->second.second;

    const auto width = (int) std::ceil (icon->getDrawableBounds().getWidth());
    iconWidths.emplace (icon.get(), std::make_pair (icon, width));
    return width;
}

void QelScrollableListCtrl::computeGrid (int width, int height, int count)
{
    if (layoutMode == fixedColumns)
    {
        columnCount = layoutCount;
        rowCount = ceilingDivision (count, columnCount);
    }
    else if (layoutMode == fixedRows)
    {
        rowCount = layoutCount;
        columnCount = ceilingDivision (count, rowCount);
    }
    else
    {
        const auto usable = juce::jmax (0, viewport.getHeight() - viewport.getScrollBarThickness());
        rowCount = height > 0 ? juce::jmax (1, usable / height) : 1;
        columnCount = ceilingDivision (count, rowCount);
    }

    content.setBounds (0, 0, width * columnCount, height * rowCount);

    for (auto* bar : { &viewport.getHorizontalScrollBar(), &viewport.getVerticalScrollBar() })
    {
        bar->setWantsKeyboardFocus (false);
        bar->setMouseClickGrabsKeyboardFocus (false);
    }
}

void QelScrollableListCtrl::buildCells (const juce::Array<PickerItem*>& items)
{
    const juce::ScopedValueSetter<bool> placing (building, true);
    draggedCell = nullptr;
    cellWidth = baseCellWidth;
    cellHeight = baseCellHeight;

    int numberWidth = 0, nameWidth = 0;
    measureItems (items, numberWidth, nameWidth);

    const auto fontHeight = juce::jmax (numberFontHeight, nameFontHeight);

    if (fontHeight > (float) cellHeight)
        cellHeight = roundHalfUp (fontHeight);

    cellWidth = juce::jmax (cellWidth, numberWidth + nameWidth) + iconColumnWidth;
    computeGrid (cellWidth, cellHeight, items.size());

    iconArea = { 0, 0, iconColumnWidth, cellHeight };
    numberArea = { iconColumnWidth, 0, numberWidth, cellHeight };
    nameArea = { iconColumnWidth + numberWidth, 0, cellWidth - iconColumnWidth - numberWidth, cellHeight };

    setCellCount (rowCount * columnCount);
    cellDress.assign ((size_t) cells.size(), placedEmpty);

    if (iconWidths.size() > (size_t) (4 * items.size() + 64))
        iconWidths.clear();

    // Every cell gets its item and place; fonts, colours, icon and columns follow only when a
    // cell is shown or handed out (dressCell()).
    for (int column = 0; column < columnCount; ++column)
    {
        for (int row = 0; row < rowCount; ++row)
        {
            const auto index = row + rowCount * column;
            auto* cell = cells.getUnchecked (index);
            cell->resetForReuse (row, column);
            cell->setBounds (column * cellWidth, row * cellHeight + 1, cellWidth, cellHeight);
            cell->setScale (scale, false);
            cell->setEditable (cellsEditable);

            if (const auto* item = index < items.size() ? items.getUnchecked (index) : nullptr)
            {
                cell->setItem (item);
                cellDress[(size_t) index] = placedWithItem;
            }
        }
    }

    building = false;
    updateShownCells();
}

ScrollableListCell* QelScrollableListCtrl::dressCell (int index) const
{
    auto* cell = cells[index];

    if (cell == nullptr || cellDress[(size_t) index] == dressed)
        return cell;

    const auto hasItem = cellDress[(size_t) index] == placedWithItem;
    cellDress[(size_t) index] = dressed;
    cell->setNumberFont (&numberFont, numberFontHeight, numberColour, numberSelectedColour);
    cell->setNameFonts (&nameFonts[0], &nameFonts[1], &nameFonts[2], &nameFonts[3], nameFontHeight, nameColour,
                        nameSelectedColour, nameHoverColour);
    cell->setSelectionColours (hoverBackground, selectedBackground, selectedHoverBackground);
    cell->setEditorOutlineColour (editorOutlineColour);
    cell->setUnderlineCurrent (underlineCurrent);
    cell->setEditRestrictions (editMaxLength, editAllowedCharacters);

    const auto& item = cell->getItem();

    if (hasItem)
    {
        const auto columnWidth = iconArea.getWidth();

        if (item.icon != nullptr)
            cell->useItemIcon (item.iconAreaWidth < 0 ? columnWidth : item.iconAreaWidth,
                               item.iconSize < 0 ? iconWidthOf (item.icon) : item.iconSize);
        else if (defaultIcon != nullptr)
            cell->setIcon (defaultIcon.get(), columnWidth, -1);
    }

    cell->setAreas (iconArea, numberArea, nameArea);

    if (item.highlightSet)
        cell->setTextColour (item.highlightColour);

    if (item.getNameEditFlag (PickerItem::ownEditRestrictions))
        cell->setEditRestrictions (item.maxNameLength, item.allowedCharacters);

    return cell;
}

void QelScrollableListCtrl::setCellCount (int count)
{
    // Cells join the content only once the view shows them (updateShownCells()).
    while (cells.size() > count)
    {
        auto* cell = cells.removeAndReturn (cells.size() - 1);

        if (cell->getParentComponent() == &content)
            content.removeChildComponent (cell);

        spareCells.add (cell);
    }

    while (cells.size() < count)
    {
        auto* cell = spareCells.removeAndReturn (spareCells.size() - 1);

        if (cell == nullptr)
        {
            cell = new ScrollableListCell (0, 0);
            cell->addChangeListener (this);
            cell->setVisible (true);
        }

        cells.add (cell);
    }
}

bool QelScrollableListCtrl::mustStayInContent (ScrollableListCell& cell) const
{
    return &cell == draggedCell.getComponent() || cell.hasKeyboardFocus (true) || cell.isEditing();
}

void QelScrollableListCtrl::updateShownCells()
{
    if (building)
        return;

    const auto view = viewport.getViewArea();

    // A cell that stays may have been placed again by a build since it was dressed.
    for (int i = content.getNumChildComponents(); --i >= 0;)
    {
        auto* cell = dynamic_cast<ScrollableListCell*> (content.getChildComponent (i));

        if (cell == nullptr)
            continue;

        if (cell->getBounds().intersects (view) || mustStayInContent (*cell))
            dressCell (getCellIndex (cell));
        else
            content.removeChildComponent (i);
    }

    if (cells.isEmpty() || rowCount <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return;

    // Cell (row, column) covers x from column * cellWidth and y from row * cellHeight + 1.
    const auto firstColumn = juce::jlimit (0, columnCount - 1, view.getX() / cellWidth);
    const auto lastColumn = juce::jlimit (0, columnCount - 1, (view.getRight() - 1) / cellWidth);
    const auto firstRow = juce::jlimit (0, rowCount - 1, (view.getY() - 1) / cellHeight);
    const auto lastRow = juce::jlimit (0, rowCount - 1, (view.getBottom() - 1) / cellHeight);

    for (int column = firstColumn; column <= lastColumn; ++column)
    {
        for (int row = firstRow; row <= lastRow; ++row)
        {
            const auto index = row + rowCount * column;
            auto* cell = cells[index];

            if (cell != nullptr && cell->getParentComponent() != &content && cell->getBounds().intersects (view))
                content.addAndMakeVisible (dressCell (index));
        }
    }
}

void QelScrollableListCtrl::relayoutCells()
{
    computeGrid (cellWidth, cellHeight, cells.size());

    for (int index = 0; index < cells.size(); ++index)
    {
        const auto row = rowCount > 0 ? index % rowCount : 0;
        const auto column = rowCount > 0 ? index / rowCount : 0;
        auto* cell = cells.getUnchecked (index);
        cell->setGridPosition (row, column);
        cell->setTopLeftPosition (column * cellWidth, row * cellHeight + 1);
    }

    updateShownCells();
}

//==============================================================================
bool QelScrollableListCtrl::isInGrid (const ScrollableListCell* cell) const
{
    if (cell == nullptr)
        return false;

    int row = 0, column = 0;
    cell->getGridPosition (row, column);
    return juce::isPositiveAndBelow (row, rowCount) && juce::isPositiveAndBelow (column, columnCount);
}

int QelScrollableListCtrl::getCellIndex (const ScrollableListCell* cell) const
{
    if (! isInGrid (cell))
        return -1;

    int row = 0, column = 0;
    cell->getGridPosition (row, column);
    return row + rowCount * column;
}

bool QelScrollableListCtrl::getIndexAt (int row, int column, int& index) const
{
    if (! juce::isPositiveAndBelow (row, rowCount) || ! juce::isPositiveAndBelow (column, columnCount))
        return false;

    index = row + rowCount * column;
    return true;
}

int QelScrollableListCtrl::getNumNonEmptyCells() const
{
    return (int) std::count_if (cells.begin(), cells.end(), [] (auto* cell) { return cell->isNonEmpty(); });
}

int QelScrollableListCtrl::getNumSelected() const
{
    return (int) std::count_if (cells.begin(), cells.end(), [] (auto* cell) { return cell->isSelected(); });
}

void QelScrollableListCtrl::getSelectedCells (juce::Array<ScrollableListCell*>& selection) const
{
    for (int index = 0; index < cells.size(); ++index)
        if (cells.getUnchecked (index)->isSelected())
            selection.add (dressCell (index));
}

ScrollableListCell* QelScrollableListCtrl::getFirstSelectedCell() const
{
    for (int index = 0; index < cells.size(); ++index)
        if (cells.getUnchecked (index)->isSelected())
            return dressCell (index);

    return nullptr;
}

ScrollableListCell* QelScrollableListCtrl::getCell (int index) const
{
    return dressCell (index);
}

ScrollableListCell* QelScrollableListCtrl::getFirstSelectedNonEmptyCell() const
{
    auto* cell = getFirstSelectedCell();
    return cell != nullptr && cell->isNonEmpty() ? cell : nullptr;
}

int QelScrollableListCtrl::getCurrentCellIndex() const
{
    for (int index = 0; index < cells.size(); ++index)
        if (cells.getUnchecked (index)->isCurrent())
            return index;

    return -1;
}

bool QelScrollableListCtrl::isSelectionContiguous() const
{
    if (cells.isEmpty())
        return false;

    int previous = -1;

    for (int index = 0; index < cells.size(); ++index)
    {
        if (! cells.getUnchecked (index)->isSelected())
            continue;

        if (previous >= 0 && index != previous + 1)
            return false;

        previous = index;
    }

    return true;
}

int QelScrollableListCtrl::getVisibleRowCount() const
{
    return baseCellHeight > 0 ? getUnscaledBounds().getHeight() / baseCellHeight : 0;
}

int QelScrollableListCtrl::getLastEvent() const
{
    const juce::ScopedLock lock (eventLock);
    return lastEvent;
}

std::optional<int> QelScrollableListCtrl::getPressedValue() const
{
    const juce::ScopedLock lock (eventLock);
    return pressedValue;
}

void QelScrollableListCtrl::postEvent (int code)
{
    storeAndAnnounce (code, std::nullopt);
}

void QelScrollableListCtrl::postPress (const ScrollableListCell& cell, int code)
{
    storeAndAnnounce (code, cell.getValue());
}

void QelScrollableListCtrl::storeAndAnnounce (int code, std::optional<int> pressed)
{
    {
        const juce::ScopedLock lock (eventLock);
        lastEvent = code;
        pressedValue = pressed;
    }

    if (code == nameEditedEvent)
        sendSynchronousChangeMessage();
    else
        sendChangeMessage();
}

//==============================================================================
void QelScrollableListCtrl::setCellSelected (int index, bool selected, bool exclusive, bool notify)
{
    if (index == -1)
    {
        for (auto* cell : cells)
            cell->setSelected (selected);
    }
    else
    {
        if (! juce::isPositiveAndBelow (index, cells.size()))
            return;

        for (int i = 0; i < cells.size(); ++i)
        {
            if (i == index)
                cells.getUnchecked (i)->setSelected (selected);
            else if (exclusive)
                cells.getUnchecked (i)->setSelected (false);
        }
    }

    if (notify)
        postEvent (selectionChangedEvent);
}

bool QelScrollableListCtrl::selectItemById (int value, bool scroll)
{
    lastSelectedValue = value;
    ScrollableListCell* found = nullptr;

    for (int index = 0; index < cells.size(); ++index)
    {
        auto* cell = cells.getUnchecked (index);
        const auto matches = found == nullptr && cell->isNonEmpty() && cell->getValue() == value;
        cell->setCurrent (matches);
        cell->setSelected (matches);

        if (matches)
        {
            found = cell;
            anchorIndex = index;
        }
    }

    if (found != nullptr && scroll)
        scrollToCell (found);

    return found != nullptr;
}

void QelScrollableListCtrl::clearCurrentCell()
{
    for (auto* cell : cells)
        cell->setCurrent (false);
}

void QelScrollableListCtrl::selectAll()
{
    for (auto* cell : cells)
        cell->setSelected (cell->isNonEmpty());

    postEvent (selectionChangedEvent);
}

void QelScrollableListCtrl::invertSelection()
{
    for (auto* cell : cells)
        cell->setSelected (cell->isNonEmpty() && ! cell->isSelected());
}

void QelScrollableListCtrl::scrollToCell (ScrollableListCell* cell)
{
    if (cell == nullptr)
        return;

    const auto contentPosition = content.getPosition();
    const auto area = cell->getBounds() + contentPosition;
    const auto visibleWidth = viewport.getMaximumVisibleWidth();
    const auto visibleHeight = viewport.getMaximumVisibleHeight();

    const auto shift = [] (int start, int end, int visible)
    {
        if (start < 0)
            return -start;

        if (end > visible)
            return -juce::jmin (end - visible, start);

        return 0;
    };

    const auto moved = contentPosition + juce::Point<int> (shift (area.getX(), area.getRight(), visibleWidth),
                                                           shift (area.getY(), area.getBottom(), visibleHeight));

    if (moved != contentPosition)
        viewport.setViewPosition (-moved);
}

//==============================================================================
void QelScrollableListCtrl::setDragId (const juce::String& description)
{
    dragAndDropEnabled = true;
    dragId = description;
    useOwnDragContainer = false;
}

bool QelScrollableListCtrl::addAcceptedDragId (const juce::String& description)
{
    return acceptedDragIds.addIfNotAlreadyThere (description);
}

const juce::MouseCursor* QelScrollableListCtrl::getDragCursor (int mode) const
{
    const auto slot = mode == ScrollableListCell::copyDrop ? copyCursor
                    : mode == ScrollableListCell::swapDrop ? swapCursor
                                                           : moveCursor;
    return dragCursors[(size_t) slot].get();
}

bool QelScrollableListCtrl::getInternalDrop (juce::Array<int>& indices, int& target) const
{
    if (! dragAndDropEnabled || ! dropFromThisList || dropTargetIndex < 0)
        return false;

    indices = draggedIndices;
    target = dropTargetIndex;
    return true;
}

juce::Component* QelScrollableListCtrl::getForeignDropSource() const
{
    return dragAndDropEnabled && ! dropFromThisList ? foreignDropSource.getComponent() : nullptr;
}

void QelScrollableListCtrl::getDroppedFiles (juce::StringArray& files) const
{
    files = droppedFiles;
    files.sort (false);
}

void QelScrollableListCtrl::setDropHighlight (int index, bool on)
{
    if (index == -1)
    {
        for (auto* cell : cells)
            cell->setDropHighlight (on);
    }
    else if (auto* cell = cells[index])
    {
        cell->setDropHighlight (on);
    }
}

//==============================================================================
void QelScrollableListCtrl::autoScrollForDrag (ScrollableListCell* cell, juce::Point<int> position, bool ctrlHeld)
{
    const auto mouse = cell != nullptr ? getLocalPoint (cell, position) : position;
    const auto now = MillisecondClock::getMilliseconds();
    const auto step = ctrlHeld ? cellWidth : cellWidth / 5;
    const auto border = cellWidth / 3;

    if (autoScrollState == 0 || now - autoScrollLastTime > 1000)
    {
        autoScrollStart = mouse;
        autoScrollState = 1;
    }
    else if (autoScrollState == 1)
    {
        if (std::abs (mouse.x - autoScrollStart.x) > border)
            autoScrollState = 2;
    }
    else
    {
        viewport.autoScroll (mouse.x, mouse.y, border, step);
    }

    autoScrollLastTime = now;
    autoScrollLastPosition = mouse;
}

void QelScrollableListCtrl::highlightDropRange (ScrollableListCell* hovered, int count, bool on)
{
    if (! on)
    {
        setDropHighlight (-1, false);
        return;
    }

    const auto first = getCellIndex (hovered);

    if (count < 2 || first < 0)
        return;

    const auto last = first + count - 1;

    if (last >= cells.size())
        return;

    for (int index = 0; index < cells.size(); ++index)
        cells.getUnchecked (index)->setDropHighlight (index >= first && index <= last);
}

bool QelScrollableListCtrl::startDrag()
{
    if (! dragAndDropEnabled)
        return false;

    juce::DragAndDropContainer* container = this;

    if (! useOwnDragContainer)
        if (auto* parentContainer = juce::DragAndDropContainer::findParentDragContainerFor (this))
            container = parentContainer;

    if (container->isDragAndDropActive())
        return true;

    draggedIndices.clear();
    dropTargetIndex = -1;
    foreignDropSource = nullptr;
    dropFromThisList = true;
    dropInsertPosition = ScrollableListCell::insertOnto;

    for (int index = 0; index < cells.size(); ++index)
        if (cells.getUnchecked (index)->isSelected())
            draggedIndices.add (index);

    draggedCell = getFirstSelectedCell();

    // The framework drags only with a mouse button held; a call from anywhere else records the
    // dragged cells and starts nothing.
    if (! draggedIndices.isEmpty() && juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
        container->startDragging (juce::var (dragId), getFirstSelectedCell(), juce::ScaledImage(), false);

    return true;
}

void QelScrollableListCtrl::cellDropped (ScrollableListCell* target, juce::Component* source, int mode,
                                         int insertPosition)
{
    if (! dragAndDropEnabled || target == nullptr || source == nullptr || ! isInGrid (target))
        return;

    dropTargetIndex = getCellIndex (target);
    auto* sourceCell = dynamic_cast<ScrollableListCell*> (source);

    if (sourceCell != nullptr && sourceCell->findParentComponentOfClass<QelScrollableListCtrl>() == this)
    {
        dropFromThisList = true;
        dropInsertPosition = insertPosition;
    }
    else
    {
        dropFromThisList = false;
        draggedIndices.clear();
        foreignDropSource = source;
    }

    postEvent (mode == ScrollableListCell::copyDrop   ? copyDropEvent
               : mode == ScrollableListCell::swapDrop ? swapDropEvent
                                                      : moveDropEvent);
    setDropHighlight (-1, false);
}

void QelScrollableListCtrl::cellMouseEnter (ScrollableListCell*) {}

void QelScrollableListCtrl::cellMouseExit (ScrollableListCell*) {}

//==============================================================================
ScrollableListCell* QelScrollableListCtrl::moveSelectionVertically (bool down)
{
    if (cells.isEmpty() || rowCount <= 0 || columnCount <= 0)
        return nullptr;

    ScrollableListCell* start = nullptr;

    for (auto* cell : cells)
        if (cell->isSelected() && cell->isNonEmpty())
            start = start == nullptr ? cell : start;

    int row = 0, column = 0;

    if (start != nullptr)
    {
        start->getGridPosition (row, column);
        row += down ? 1 : -1;
    }
    else if (juce::isPositiveAndBelow (lastSelectedValue, cells.size()))
    {
        start = cells.getUnchecked (lastSelectedValue);
        start->getGridPosition (row, column);
    }
    else
    {
        start = cells.getFirst();
    }

    if (row < 0)
    {
        row = rowCount - 1;
        --column;
    }
    else if (row >= rowCount)
    {
        row = 0;
        ++column;
    }

    column = juce::jlimit (0, columnCount - 1, column);
    const auto index = row + rowCount * column;

    if (index >= cells.size())
        return start;

    auto* target = cells.getUnchecked (index);

    if (target->isNonEmpty())
    {
        setCellSelected (index, true, true, true);
        scrollToCell (target);
    }

    return target;
}

ScrollableListCell* QelScrollableListCtrl::moveSelectionHorizontally (bool right)
{
    if (cells.isEmpty() || rowCount <= 0 || columnCount <= 0)
        return nullptr;

    ScrollableListCell* start = nullptr;

    for (auto* cell : cells)
        if (cell->isSelected() && cell->isNonEmpty())
            start = start == nullptr ? cell : start;

    int row = 0, column = 0;

    if (start != nullptr)
    {
        start->getGridPosition (row, column);
        column += right ? 1 : -1;
    }
    else
    {
        start = cells[juce::jmax (0, getCurrentCellIndex())];
        start->getGridPosition (row, column);
    }

    column = juce::jlimit (0, columnCount - 1, column);
    const auto index = row + rowCount * column;

    if (! juce::isPositiveAndBelow (index, cells.size()))
        return start;

    auto* target = cells.getUnchecked (index);

    if (target->isNonEmpty())
    {
        setCellSelected (index, true, true, true);
        scrollToCell (target);
    }

    return target;
}

void QelScrollableListCtrl::cellClicked (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers)
{
    const auto index = getCellIndex (cell);

    if (index < 0)
        return;


    if (! multiSelect)
    {
        setCellSelected (index, true, true, false);
        pressChangedSelection = true;
        postPress (*cell, onIcon && iconClickEvent ? iconOrSpaceEvent : cellPressedEvent);
        return;
    }

    const auto selectedBefore = getNumSelected();

    if (modifiers.isShiftDown())
    {
        if (anchorIndex >= cells.size())
            anchorIndex = 0;

        if (! modifiers.isCtrlDown())
            setCellSelected (-1, false, false, true);

        for (int i = juce::jmin (index, anchorIndex); i <= juce::jmax (index, anchorIndex); ++i)
            setCellSelected (i, true, false, true);

        pressChangedSelection = true;
    }
    else if (modifiers.isCtrlDown())
    {
        if (! cell->isSelected())
        {
            setCellSelected (index, true, false, true);
            pressChangedSelection = true;
            anchorIndex = index;
        }
    }
    else if (cell->isSelected() && selectedBefore <= 1)
    {
        postPress (*cell, cellPressedEvent);
    }
    else if (! cell->isSelected())
    {
        setCellSelected (index, true, true, true);
        pressChangedSelection = true;
        anchorIndex = index;
    }
}

void QelScrollableListCtrl::cellReleased (ScrollableListCell* cell, bool onIcon, juce::ModifierKeys modifiers)
{
    const auto index = getCellIndex (cell);

    if (index >= 0 && multiSelect && ! modifiers.isShiftDown())
    {
        const auto selectedCount = getNumSelected();

        if (modifiers.isCtrlDown())
        {
            if (cell->isSelected() && ! pressChangedSelection)
                setCellSelected (index, false, false, true);
        }
        else if (onIcon && iconClickEvent)
        {
            postEvent (iconOrSpaceEvent);
        }
        else if (selectedCount == 1)
        {
            if (cell->isSelected() && ! pressChangedSelection && cell->isEditable())
                postEvent (renameRequestEvent);
        }
        else if (selectedCount > 1 && cell->isSelected())
        {
            setCellSelected (index, true, true, true);
            anchorIndex = index;
        }
    }

    pressChangedSelection = false;
}

void QelScrollableListCtrl::cellRightPressed (ScrollableListCell* cell)
{
    const auto index = getCellIndex (cell);

    if (index >= 0 && ! cell->isSelected())
        setCellSelected (index, true, true, true);
}

void QelScrollableListCtrl::cellRightReleased (ScrollableListCell*)
{
    postEvent (rightReleaseEvent);
}

void QelScrollableListCtrl::filesDroppedOnCell (ScrollableListCell* cell)
{
    const auto index = getCellIndex (cell);

    if (! dragAndDropEnabled || index < 0)
        return;

    dropTargetIndex = index;
    postEvent (filesOnCellEvent);
    setDropHighlight (-1, false);
}

void QelScrollableListCtrl::cellNameEdited (ScrollableListCell*)
{
    postEvent (nameEditedEvent);
}

void QelScrollableListCtrl::postCellEvent (ScrollableListCell* cell, int code)
{
    if (cell != nullptr)
        postEvent (code);
}

void QelScrollableListCtrl::refitCells()
{
    if (! autoRefit)
        return;

    auto* selected = getFirstSelectedCell();
    const auto hadSelection = selected != nullptr;
    const auto selectedValue = hadSelection ? selected->getValue() : 0;

    juce::OwnedArray<PickerItem> copies;
    juce::Array<PickerItem*> items;

    for (auto* cell : cells)
    {
        auto* copy = copies.add (new PickerItem());
        cell->getItem (*copy);
        items.add (copy);
    }

    resetCells (items);

    // The owners' item values are cell indices; any other value finds no cell to select.
    if (hadSelection && juce::isPositiveAndBelow (selectedValue, cells.size()))
    {
        setCellSelected (selectedValue, true, true, false);
        scrollToCell (getFirstSelectedCell());
    }
}

//==============================================================================
void QelScrollableListCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* cell = dynamic_cast<ScrollableListCell*> (source);

    if (cell == nullptr || ! cells.contains (cell))
        return;

    for (const auto& event : cell->takePostedEvents())
    {
        // Handling an event can rebuild the cells.
        if (! cells.contains (cell))
            return;

        handleCellEvent (cell, event);
    }
}

void QelScrollableListCtrl::handleCellEvent (ScrollableListCell* cell, const ScrollableListCell::PostedEvent& event)
{
    switch (event.code)
    {
        case ScrollableListCell::pressEvent:        cellClicked (cell, event.value, event.modifiers); break;
        case ScrollableListCell::releaseEvent:      cellReleased (cell, event.value, event.modifiers); break;
        case ScrollableListCell::multiPressEvent:   postCellEvent (cell, activateEvent); break;
        case ScrollableListCell::filesDroppedEvent: filesDroppedOnCell (cell); break;
        case ScrollableListCell::nameEditedEvent:   cellNameEdited (cell); break;
        case ScrollableListCell::rightPressEvent:   cellRightPressed (cell); break;
        case ScrollableListCell::rightReleaseEvent: cellRightReleased (cell); break;
        case ScrollableListCell::textsTooWideEvent: refitRequest.triggerAsyncUpdate(); break;
        default: break;
    }
}

bool QelScrollableListCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    auto* before = getFirstSelectedCell();
    const auto code = key.getKeyCode();
    const auto ctrl = key.getModifiers().isCtrlDown();
    ScrollableListCell* moved = nullptr;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        moved = moveSelectionVertically (code == juce::KeyPress::downKey);
    }
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        if (ctrl)
            return false;

        moved = moveSelectionHorizontally (code == juce::KeyPress::rightKey);
    }
    else if (code == 'A' || code == 'a')
    {
        if (! ctrl || ! multiSelect)
            return false;

        selectAll();
        return true;
    }
    else if (code == juce::KeyPress::returnKey)
    {
        if (returnKeyEvent == 0 || getNumSelected() != 1)
            return false;

        postCellEvent (getFirstSelectedCell(), returnKeyEvent);
        return true;
    }
    else if (code == juce::KeyPress::spaceKey)
    {
        if (! spaceKeyEvent || getNumSelected() == 0)
            return false;

        postEvent (iconOrSpaceEvent);
        return true;
    }
    else
    {
        return false;
    }

    if (arrowKeyNotify && moved != before)
        postCellEvent (moved, arrowKeyEvent);

    return true;
}

//==============================================================================
bool QelScrollableListCtrl::isInterestedInFileDrag (const juce::StringArray& files)
{
    return dragAndDropEnabled && isEnabled() && ! files.isEmpty();
}

void QelScrollableListCtrl::fileDragEnter (const juce::StringArray&, int, int) {}

void QelScrollableListCtrl::fileDragMove (const juce::StringArray&, int, int) {}

void QelScrollableListCtrl::fileDragExit (const juce::StringArray&) {}

void QelScrollableListCtrl::filesDropped (const juce::StringArray& files, int, int)
{
    if (! isInterestedInFileDrag (files))
        return;

    droppedFiles = files;
    dropTargetIndex = -1;
    foreignDropSource = nullptr;
    postEvent (filesOnListEvent);
}

//==============================================================================
void QelScrollableListCtrl::paint (juce::Graphics& g)
{
    if (fillBackground)
        g.fillAll (backgroundColour);

    if (cells.isEmpty() && emptyText.isNotEmpty())
    {
        g.setFont (emptyTextFont);
        g.setColour (emptyTextColour);
        g.drawFittedText (emptyText, emptyTextArea, emptyTextJustification, 100, 0.0f);
    }
}
