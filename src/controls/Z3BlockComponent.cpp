/*
 * Shows one cell of the device's block grid and turns the user's actions on it into requests.
 * setBlockRecord() brings in the device's data, from which the block id, icons, engaged state,
 * channel and global label follow; painting then combines them with the display mode and the mouse
 * state. Dropped blocks, dropped files and menu choices go out to the device manager, the library
 * manager and the command target, while selection goes through the listener. These methods do not
 * edit the record themselves. The services, the image depot and the listener may each be null, and
 * the action that needs the missing one is then left out.
 */
#include "controls/Z3BlockComponent.h"

#include "menus/ApplicationMenus.h"
#include "menus/CommandTables.h"
#include "controls/BlockCommands.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "desktop/PromptService.h"
#include "protocol/BlockTypes.h"
#include "skin/KR5ImageDepot.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/TablePopupMenus.h"

namespace
{
// Both constants dim a bypassed block about equally: 0x7a is 122 of 255, roughly 0.48.
constexpr float bypassedIconOpacity = 0.48f;
constexpr juce::uint8 bypassedTextAlpha = 0x7a;

/** Inputs and outputs have a single instance, so no instance number is shown for them. */
bool isInputOrOutput (int blockId)
{
    return blockId >= 37 && blockId <= 45;
}

void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    // One line at most; the scale of 0 asks JUCE for its default limit on squeezing the text.
    g.drawFittedText (text, area, juce::Justification::centred, 1, 0.0f);
}

/** The device's number of a grid cell; -1 outside the grid. */
int toDeviceCell (int row, int column)
{
    if (row < 0 || row > 5 || column < 0 || column > 13)
        return -1;

    // Cells are numbered down each column of six rows: row 2, column 3 is 2 + 3 * 6 = 20, and the
    // last cell, row 5, column 13, is 83.
    return row + column * 6;
}
} // namespace

// The managers are looked up without creating them, so a cell built before they exist holds null
// pointers. setServices() and setImageDepot() can supply them later.
Z3BlockComponent::Z3BlockComponent (int rowIndex, int columnIndex, juce::Rectangle<int> bounds)
    : BlockComponent (rowIndex, columnIndex, bounds),
      deviceManager (KR5DeviceManager::getInstanceWithoutCreating()),
      commandTarget (BlockCommands::findProgramCommands()),
      libraryManager (KR5BlockLibraryManager::getInstanceWithoutCreating()),
      imageDepot (KR5ImageDepot::getInstanceWithoutCreating())
{
}

Z3BlockComponent::~Z3BlockComponent() = default;

void Z3BlockComponent::setBlockRecord (const GridBlockRecord& newRecord)
{
    // An equal record ends here, so repeated device updates cause no repaint.
    if (newRecord == record)
        return;

    // Stored before the calls below because the global label and the later painting read it.
    record = newRecord;
    setBlockId (record.getBlockId());

    if (isShuntId (blockId))
    {
        // A shunt is set as engaged and on channel 0 whatever its record says. Its bypassed border
        // comes from getBorderState(), which tests the id.
        setEngaged (true, true);
        setChannel (0);
    }
    else
    {
        setEngaged (! record.isBypassed(), true);
        setChannel (record.getChannel());
    }

    updateGlobalBlockLabel();
    updateAccessibleTitle();
    repaint();
}

void Z3BlockComponent::clearBlock()
{
    record = {};
    normalIcon.reset();
    bypassedIcon.reset();
    // The base class method is called directly, since this class's setBlockId() would look up
    // icons again, and an empty cell is meant to have none.
    BlockComponent::setBlockId (0);
    setEngaged (true, true);
    setChannel (0);
    updateGlobalBlockLabel();
    updateAccessibleTitle();
    repaint();
}

void Z3BlockComponent::setDisplayMode (int mode)
{
    // Mode 0 allows the global block label, mode 1 the instance number, and mode 2 replaces the
    // icons with text lines.
    if (mode == displayMode)
        return;

    displayMode = mode;
    updateGlobalBlockLabel();
    repaint();
}

void Z3BlockComponent::createGlobalBlockLabel (const GlobalBlockLabelStyle& style)
{
    globalLabel = std::make_unique<GlobalBlockLabel> (style);
    // Added hidden. It stays so until updateGlobalBlockLabel() next runs, even when the present
    // record is linked.
    addChildComponent (*globalLabel);
}

void Z3BlockComponent::updateGlobalBlockLabel()
{
    if (globalLabel == nullptr)
        return;

    // Global numbers count from 1, so 0 means that the block is not linked. The label and the
    // tooltip follow the same condition, and an unlinked block gets its tooltip cleared.
    const auto linked = displayMode == 0 && record.getGlobalNumber() >= 1;
    globalLabel->setText (juce::String (record.getGlobalNumber()), juce::dontSendNotification);
    globalLabel->setVisible (linked);
    setTooltip (linked ? "Linked to Global Block" : "");
}

void Z3BlockComponent::setBlockId (juce::uint16 id)
{
    // The icons depend on the id alone, apart from the depot, so an unchanged id keeps them.
    if (id == blockId)
        return;

    BlockComponent::setBlockId (id);
    loadIcons();
}

void Z3BlockComponent::setImageDepot (ImageDepot* depot)
{
    imageDepot = depot;
    // Reloaded even though the id is the same, because the present icons are copies from the
    // previous depot.
    loadIcons();
    repaint();
}

void Z3BlockComponent::loadIcons()
{
    // Cleared first, so that a block without pictures, or a cell without a depot, does not keep
    // the icons of the block before it.
    normalIcon.reset();
    bypassedIcon.reset();

    if (auto* images = imageDepot != nullptr ? imageDepot->findEffectImage (blockId) : nullptr)
    {
        if (images->svgNormal != nullptr)
            normalIcon = images->svgNormal->createCopy();

        if (images->svgBypassed != nullptr)
            bypassedIcon = images->svgBypassed->createCopy();
    }
}

//==============================================================================
Z3BlockComponent::BorderState Z3BlockComponent::getBorderState (bool isMouseOver, bool isButtonDown) const noexcept
{
    // The order sets the priority. A selected cell, whose toggle state is on, keeps the down
    // border while the mouse is over it, and a hovered bypassed block shows the over border.
    if (isButtonDown || getToggleState() || downHighlight)
        return BorderState::down;

    if (isMouseOver || dragOver || overHighlight)
        return BorderState::over;

    // An empty cell has id 0 and does not count as bypassed; a shunt gets this border even though
    // it is set as engaged.
    if (isShuntId (blockId) || (! engaged && blockId != 0))
        return BorderState::bypassed;

    return BorderState::normal;
}

bool Z3BlockComponent::hitTest (int x, int y)
{
    int cellRow = 0, cellColumn = 0;
    getCell (cellRow, cellColumn);
    // Where a jack lies the cell reports a miss, so JUCE passes the mouse on to what is behind it.
    // Without a listener the whole rectangle belongs to the cell.
    return listener == nullptr || ! listener->isJackAt (cellRow, cellColumn, { x, y });
}

void Z3BlockComponent::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto& style = getCurrentStyle();
    // The normal look is the starting value, so its case in the switch has nothing to do.
    int borderWidth = style.borderWidth;
    auto borderColour = style.borderColor;

    switch (getBorderState (isMouseOver, isButtonDown))
    {
        case BorderState::down:
            borderWidth = style.borderWidthDown;
            borderColour = style.borderColorDown;
            break;
        case BorderState::over:
            borderWidth = style.borderWidthOver;
            borderColour = style.borderColorOver;
            break;
        case BorderState::bypassed:
            borderWidth = style.borderWidthBypassed;
            borderColour = style.borderColorBypassed;
            break;
        case BorderState::normal:
            break;
    }

    const auto width = (float) getWidth(), height = (float) getHeight();
    // The layers go from back to front: fill, background image, frame, then text or icons. The
    // frame therefore covers the edge of the image.
    g.setColour (style.fillColor);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, style.borderRadius);

    drawBackgroundImage (g);

    // The line is centred on its path. A border of 3 moves the path in by 1.5 and makes it 3
    // smaller in each direction, which keeps the line within the cell; the limit of 0 covers cells
    // smaller than the border.
    const auto halfBorder = (float) borderWidth * 0.5f;
    g.setColour (borderColour);
    g.drawRoundedRectangle (halfBorder, halfBorder, std::max (width - (float) borderWidth, 0.0f),
                            std::max (height - (float) borderWidth, 0.0f), style.borderRadius, (float) borderWidth);

    // Shunts and records whose information flag is 0 fall through to the icons even in this mode.
    if (displayMode == 2 && ! isShuntId (blockId) && record.getInformationFlag() != 0)
    {
        drawBlockInformation (g, style, borderWidth, borderColour);
        return;
    }

    drawIcons (g);

    if (showsInstanceNumber())
        drawInstanceNumber (g, style);
}

void Z3BlockComponent::drawBackgroundImage (juce::Graphics& g) const
{
    auto* images = imageDepot != nullptr ? imageDepot->findEffectImage (blockId) : nullptr;

    if (images == nullptr)
        return;

    const auto& image = engaged ? images->bgNormal : images->bgBypassed;

    if (! image.isValid())
        return;

    // This opacity applies to the image only, as the setColour() for the frame in paintButton()
    // replaces it.
    g.setOpacity (dimmed ? dimmedOpacity : normalOpacity);
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void Z3BlockComponent::drawBlockInformation (juce::Graphics& g, const BlockStyle& style, int borderWidth,
                                             juce::Colour borderColour) const
{
    // Without a skin font the text takes the colour of the current border, so it changes with the
    // hover and selection looks.
    g.setColour (style.hasFont ? style.fontColor : borderColour);

    if (style.hasFont)
        g.setFont (style.font);

    auto upper = record.getShortName();
    const auto recordId = record.getBlockId();

    if (recordId != 0 && ! isInputOrOutput (recordId))
        upper << " " << (record.getInstanceIndex() + 1);

    const auto halfHeight = getHeight() / 2;
    drawLine (g, upper, { 0, 2 * borderWidth, getWidth(), halfHeight - borderWidth });

    juce::String lower;

    // A block with a single channel gets no letter. Channel 0 is A and 2 is C, so channel 1 with
    // global number 3 gives "B (G3)".
    if (record.getChannelCount() > 1)
        lower << juce::String::charToString ((juce::juce_wchar) ('A' + record.getChannel()));

    if (record.getGlobalNumber() > 0)
        lower << juce::String::formatted (" (G%d)", record.getGlobalNumber());

    // With neither a letter nor a global number the lower half stays empty; the upper line does
    // not move to fill it.
    if (lower.isNotEmpty())
        drawLine (g, lower, { 0, halfHeight, getWidth(), halfHeight - borderWidth });
}

void Z3BlockComponent::drawIcons (juce::Graphics& g) const
{
    // The bypassed icon is an overlay on the normal one, so without a normal icon neither is
    // drawn.
    if (normalIcon == nullptr)
        return;

    const auto area = getLocalBounds().toFloat();
    normalIcon->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, engaged ? 1.0f : bypassedIconOpacity);

    // Drawn at full opacity over the dimmed normal icon.
    if (! engaged && showBypassedIcon && bypassedIcon != nullptr)
        bypassedIcon->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);
}

bool Z3BlockComponent::showsInstanceNumber() const noexcept
{
    const auto recordId = record.getBlockId();
    // The record's id is tested as well as the cell's, because the number comes from the record:
    // an id set without a record shows no number.
    return displayMode == 1 && ! isShuntId (blockId) && recordId != 0 && ! isInputOrOutput (recordId);
}

void Z3BlockComponent::drawInstanceNumber (juce::Graphics& g, const BlockStyle& style) const
{
    if (style.hasFont)
    {
        g.setFont (style.font);
        g.setColour (engaged ? style.fontColor : style.fontColor.withAlpha (bypassedTextAlpha));
    }

    // This margin does not depend on the current look, so the number stays in place when hovering
    // or selecting changes the border width.
    const auto margin = style.getLargestBorderWidth();
    drawLine (g, juce::String (record.getInstanceIndex() + 1),
              { 0, 2 * margin, getWidth(), getHeight() / 2 - margin });
}

//==============================================================================
void Z3BlockComponent::setServices (Ded3DeviceManager* devices, BlockCommands* commands,
                                    BlockLibraryManager* library) noexcept
{
    deviceManager = devices;
    commandTarget = commands;
    libraryManager = library;
}

void Z3BlockComponent::addAcceptedDragDescription (const juce::String& description)
{
    acceptedDragDescriptions.addIfNotAlreadyThere (description);
}

bool Z3BlockComponent::isDragDescriptionAccepted (const juce::String& description) const
{
    // The comparison is exact and case-sensitive. A cell to which no description was added refuses
    // every drag.
    return acceptedDragDescriptions.contains (description);
}

bool Z3BlockComponent::isMoveMode() const
{
    // The target id is kept by the listener, so cells that share one see the same target while an
    // item moves between them. An id of 0 covers both an empty cell and no cell. Ctrl is read at
    // the moment of the call, so the answer can change during one drag.
    const auto targetId = listener != nullptr ? listener->getDragTargetBlockId() : (juce::uint16) 0;
    return targetId == 0 || juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
}

void Z3BlockComponent::onDragStart()
{
    // Clears a target left from an earlier drag, so a new one begins in move mode.
    if (listener != nullptr)
        listener->setDragTargetBlockId (0);
}

void Z3BlockComponent::onDragEnter()
{
    if (listener != nullptr)
        listener->setDragTargetBlockId (blockId);
}

void Z3BlockComponent::onDragExit()
{
    if (listener != nullptr)
        listener->setDragTargetBlockId (0);
}

void Z3BlockComponent::updateDragCursor()
{
    constexpr int moveMode = 1, swapMode = 3;
    const auto mode = isMoveMode() ? moveMode : swapMode;

    // The cursor is changed only when the mode does. The 0 that mouseUp() stores equals neither
    // mode, so the next drag sets its cursor anew.
    if (mode == dragCursorMode)
        return;

    dragCursorMode = mode;

    if (imageDepot == nullptr)
        return;

    const auto which = mode == moveMode ? ImageDepot::GridCursor::move : ImageDepot::GridCursor::swap;

    if (auto* gridCursor = imageDepot->getGridCursor (which))
        setMouseCursor (*gridCursor);
}

void Z3BlockComponent::mouseUp (const juce::MouseEvent& event)
{
    // Reset before the base class may open the context menu, which may delete the cell.
    dragCursorMode = 0;
    BlockComponent::mouseUp (event);
}

bool Z3BlockComponent::isInterestedInDragSource (const SourceDetails& details)
{
    // Both conditions must hold: the base class's own test and a description from this cell's
    // list.
    return BlockComponent::isInterestedInDragSource (details)
           && isDragDescriptionAccepted (details.description.toString());
}

/*  The drop table. The source is a grid cell or a palette block (id d, cell sr, sc); this cell
    is the target (tr, tc). A drop is a move when no block is under the dragged item or Ctrl is
    held, else a swap.

    "Grid Block", swap:                         swap the blocks (flag 0)
    "Grid Block", move onto an occupied cell:   move d there, swapping (flag 1)
    "Grid Block", move along the row:           "Move Block" towards column 13 (1) or 0 (0)
    "Grid Block", move along the column:        "Move Block" towards row 5 (3) or 0 (2)
    "Grid Block", move elsewhere:               move d there (swap with flag 1)
    "Quick Block":                              select this cell now, then insert d

    Each grid move selects this cell after the next rebuild. A refused operation (it runs
    already) loses the drop without a message, as the grid shows its old content again. */
void Z3BlockComponent::itemDropped (const SourceDetails& details)
{
    const auto description = details.description.toString();
    // The cast gives null when the source is no block or has been deleted during the drag. The
    // drop then just clears the highlight.
    auto* source = dynamic_cast<BlockComponent*> (details.sourceComponent.get());

    if (source != nullptr)
    {
        const auto sourceId = source->getBlockId();
        int sourceRow = 0, sourceColumn = 0;
        source->getCell (sourceRow, sourceColumn);

        if (description == gridBlockDescription && deviceManager != nullptr)
        {
            const auto sourceCell = toDeviceCell (sourceRow, sourceColumn);
            const auto targetCell = toDeviceCell (row, column);

            if (! isMoveMode())
            {
                deviceManager->getBlocks().startSwapBlocks (sourceId, sourceCell, targetCell, 0);
            }
            else
            {
                // Only an empty target on the same row or column takes this form, with a direction
                // and a distance. From row 2, column 3 to column 6 it sends cell 20, direction 1,
                // distance 3; from row 4 up to row 1 in one column it sends direction 2, distance
                // 3.
                if (blockId == 0 && sourceRow == row)
                    deviceManager->getBlocks().startMoveBlock (sourceCell, sourceColumn <= column ? 1 : 0, std::abs (column - sourceColumn));
                else if (blockId == 0 && sourceColumn == column)
                    deviceManager->getBlocks().startMoveBlock (sourceCell, sourceRow <= row ? 3 : 2, std::abs (row - sourceRow));
                else
                    deviceManager->getBlocks().startSwapBlocks (sourceId, sourceCell, targetCell, 1);

                if (listener != nullptr)
                    listener->selectCell (row, column, true);
            }
        }
        else if (description == quickBlockDescription)
        {
            // The selection has to come first: insertBlock() is given the id but no cell.
            if (listener != nullptr)
                listener->selectCell (row, column, false);

            if (commandTarget != nullptr)
                commandTarget->insertBlock (sourceId);
        }
    }

    // Reached on every path, so the highlight does not remain when the drop led to nothing.
    dragOver = false;
    repaint();
}

//==============================================================================
bool Z3BlockComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Several files at once are refused during the drag already, as is any file while the cell is
    // not connected.
    return files.size() == 1 && connected;
}

void Z3BlockComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    setDragOver (true);
}

void Z3BlockComponent::fileDragMove (const juce::StringArray&, int, int)
{
    setDragOver (true);
}

void Z3BlockComponent::fileDragExit (const juce::StringArray&)
{
    setDragOver (false);
}

void Z3BlockComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.size() == 1 && libraryManager != nullptr && commandTarget != nullptr)
    {
        int error = 0;
        juce::String statusText;
        // The file becomes a library entry first and is then inserted by its index, like a block
        // chosen from the library menu. The index is used only when the error is 0.
        const auto index = libraryManager->importBlockFile (files[0], error, statusText);

        if (error != 0)
        {
            // The message does not block, so the method runs on and clears the highlight below.
            PromptService::showMessageAsync (PromptService::Icon::warning, "Block Libary Insert", statusText);
        }
        else
        {
            const auto* entry = libraryManager->findEntryByIndex (index);

            // The grid never holds the Controllers block, so a library entry of it selects it.
            if (entry != nullptr && entry->getEffectType() == BlockType::controllers)
            {
                // The result is compared as an int before the cast, since -1 would turn into the
                // id 0xFFFF.
                const auto controllersId = getFirstEffectIdOfType (BlockType::controllers);

                if (controllersId != -1 && listener != nullptr)
                    listener->selectBlockById ((juce::uint16) controllersId, false);
            }
            else if (listener != nullptr)
            {
                listener->selectCell (row, column, false);
            }

            // Runs after the selection because it passes the index alone, with no cell. An entry
            // that was not found still gets here, with this cell selected.
            commandTarget->insertLibraryBlock (index);
        }
    }

    setDragOver (false);
}

//==============================================================================
const MenuTableEntry* Z3BlockComponent::getBlockMenuTable() noexcept
{
    return CommandTables::gridBlockMenu();
}

void Z3BlockComponent::showContextMenu()
{
    auto* menus = ApplicationMenus::find();

    // The command target is required because the menu is built with its command manager and the
    // answer is handed to it.
    if (! isEnabled() || menus == nullptr || commandTarget == nullptr)
        return;

    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, getBlockMenuTable(), commandTarget->getCommandManager());

    if (auto library = menus->buildLibraryMenu())
    {
        menu.addSeparator();
        menu.addSubMenu ("Library", *library, true);
    }

    if (auto insert = menus->buildInsertBlockMenu())
    {
        menu.addSeparator();

        // The items are copied one by one, so they appear directly in this menu and not in a
        // submenu.
        for (juce::PopupMenu::MenuItemIterator item (*insert); item.next();)
            menu.addItem (item.getItem());
    }

    // The menu runs a nested message loop that may delete this cell: the answer goes to the
    // command target, which outlives every cell.
    auto* commands = commandTarget;
    // From here on no member may be touched, as the cell may be gone; the lines below use locals.
    const auto result = PopupMenuRunner::show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this));

    if (commands == nullptr || result == 0)
        return;

    // The result packs the action into the low 16 bits and its argument into the high 16: action 5
    // with argument 12 is 12 * 65536 + 5 = 786437. The unsigned cast keeps an argument of 32768 or
    // more from coming out negative.
    const auto action = result & 0xFFFF;
    const auto argument = (int) ((juce::uint32) result >> 16);

    // Other actions are ignored at this point.
    if (action == CommandTables::insertBlock)
        commands->insertBlock (argument);
    else if (action == CommandTables::insertFromLibrary)
        commands->insertLibraryBlock (argument);
}
