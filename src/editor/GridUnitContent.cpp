/*
 * Builds and runs the panel of grid cells, jacks, cables and row and column selectors that shows a
 * preset's routing. The skin supplies geometry and styles first, then the cells and jacks are made
 * from them. After that, refreshFromDevice() compares the device's status with a private copy and
 * rebuilds the cells and cables when they differ, while handleDeviceEvent() disables the grid
 * during operations and restores the selection afterwards. The selection is held in the toggle
 * states of the blocks, and pending reselections wait for the next rebuild. Connecting, moving and
 * key handling are left to three helper objects that work on this panel.
 */
#include "editor/GridUnitContent.h"

#include "menus/CommandTables.h"
#include "editor/GridUnitKeys.h"
#include "editor/GridUnitMoves.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/SkinReading.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/ReadingOrderTraverser.h"

#include <cmath>
#include <utility>

namespace
{
namespace Event = DeviceEvent;

/** Start events of the operations that change or read the preset: the grid is disabled while
    they run. The starts of "Query All Param Definitions" and "Block Connect" disable it too, see
    handleDeviceEvent(). */
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::libraryLoadStarted, Event::refreshCabinetNamesStarted,
                                    Event::changePresetStarted, Event::revertPresetStarted, Event::clearPresetStarted,
                                    Event::setPresetNameStarted, Event::savePresetStarted, Event::fileSnapshotStarted,
                                    Event::exportToSysExStarted, Event::getPresetDataStarted,
                                    Event::exportToTemplatesStarted, Event::pastePresetStarted,
                                    Event::importPresetBundleStarted, Event::exportPresetBundleStarted,
                                    Event::changeSceneStarted, Event::swapScenesStarted, Event::deleteBlockStarted,
                                    Event::insertBlockStarted, Event::setChannelStarted, Event::moveBlockStarted,
                                    Event::resetBlockStarted, Event::blockPasteStarted };

/** The matching end events, which enable the grid again, and the failure event, which a failed
    operation posts in place of its end event. */
constexpr int enablingEvents[] = { Event::operationFailed, Event::queryDeviceVersionEnded, Event::initializationEnded,
                                   Event::libraryLoadEnded, Event::queryAllParamDefinitionsEnded, Event::refreshCabinetNamesEnded,
                                   Event::changePresetEnded, Event::revertPresetEnded, Event::clearPresetEnded,
                                   Event::setPresetNameEnded, Event::savePresetEnded, Event::fileSnapshotEnded,
                                   Event::exportToSysExEnded, Event::getPresetDataEnded, Event::exportToTemplatesEnded,
                                   Event::pastePresetEnded, Event::importPresetBundleEnded,
                                   Event::exportPresetBundleEnded, Event::changeSceneEnded, Event::swapScenesEnded,
                                   Event::deleteBlockEnded, Event::insertBlockEnded, Event::setChannelEnded,
                                   Event::resetBlockEnded, Event::blockPasteEnded };

/** The ends of "Move Block"/"Swap Blocks" and "Block Connect" also drop the selection. */
constexpr int selectionDroppingEndEvents[] = { Event::moveBlockEnded, Event::blockConnectEnded };

/** The insert reply's status that means the device's CPU is used up. */
constexpr int insufficientCpuStatus = 7;

/** The input-mask bits that name rows of the previous column; the others mean nothing here. */

/** Half a height as the jacks and connections->cables meet a cell: rounded to the nearest integer, halves
    to even. */
int halfHeight (int height)
{
    // std::nearbyint() follows the current rounding mode, by default to the nearest with ties to
    // even: a height of 45 gives 22.5 and so 22, while 47 gives 23.5 and so 24.
    return (int) std::nearbyint ((double) height * 0.5);
}

/** Where a jack of height jackHeight sits below the top of a cell of height cellHeight. */
int jackOffset (int cellHeight, int jackHeight)
{
    // The jack's half height is an integer division, and the cast drops the fraction of the
    // result: a cell of 61 and a jack of 15 give 30.5 - 7 - 1 = 22.5, so 22.
    return (int) ((float) cellHeight * 0.5f - (float) (jackHeight / 2) - 1.0f);
}

// Looks up a drawable and returns it only when it is a composite; an empty name, an unknown name
// or another kind of drawable gives null. The drawable stays the property of the skin.
const juce::Drawable* findCompositeDrawable (const SkinManager& skin, const juce::String& name)
{
    return name.isNotEmpty() ? dynamic_cast<juce::DrawableComposite*> (skin.getDrawable (name, false)) : nullptr;
}

/** An image of the skin; none for a name the skin does not have (the skin's getImage() would
    give its stand-in image). */
juce::Image findImage (const SkinManager& skin, const juce::String& name)
{
    return name.isNotEmpty() ? skin.findImage (name) : juce::Image();
}
} // namespace

// The order of the steps matters. The three helpers exist before readSkin(), which writes the
// cable style into the connections and registers the moves as listener of the selectors. The skin
// is read before createBlocks(), which needs its geometry and styles, and the display mode and
// block states come last because they go through the finished cells. The services are fetched
// without being created, so their pointers can be null.
GridUnitContent::GridUnitContent (EffectEditorContent* editorPanel)
    : commandTarget (Ded3CommandTarget::getInstanceWithoutCreating()),
      devices (KR5DeviceManager::getInstanceWithoutCreating()),
      imageDepot (KR5ImageDepot::getInstanceWithoutCreating()),
      midiProcessing (MidiProcessing::getInstanceWithoutCreating()),
      skin (KR5SkinManager::getInstanceWithoutCreating()),
      editor (editorPanel),
      connections (std::make_unique<GridUnitConnections> (*this)),
      moves (std::make_unique<GridUnitMoves> (*this)),
      keys (std::make_unique<GridUnitKeys> (*this))
{
    readSkin();

    // Comes after readSkin(), which files the block images in the depot.
    if (imageDepot != nullptr)
        imageDepot->assignEffectIds();

    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    createBlocks();
    blockInfoShown = false;
    setBlockDisplayMode (0);
    layoutSelectors();
    refreshBlockStates();
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

// Takes the cables, the drag image and the remaining children out of the panel while the helpers
// and child components still exist, before the members are destroyed.
GridUnitContent::~GridUnitContent()
{
    connections->removeAllCables();
    moves->removeDragImage();
    removeAllChildren();
}

// Exchanges the two pointers and nothing else: no listener is registered or removed and the grid
// is not refreshed. Either one may be null, which the methods that use them test for.
void GridUnitContent::setServices (Ded3DeviceManager* deviceManager, Ded3CommandTarget* commands) noexcept
{
    devices = deviceManager;
    commandTarget = commands;
}

// Stores the broadcaster and the function that tells whether its change concerns the communication
// state. changeListenerCallback() compares the source with the pointer; registering the panel with
// the broadcaster is not done here.
void GridUnitContent::setCommStateSource (juce::ChangeBroadcaster* window, std::function<bool()> readFlag)
{
    commStateSource = window;
    readCommStateFlag = std::move (readFlag);
}

//==============================================================================
void GridUnitContent::readSkin()
{
    // Without a skin or without the section, the geometry and styles keep their initial values and
    // no selectors are made, which is why the later code tests both selectors for null.
    auto* section = skin != nullptr ? skin->getSection ("GridUnitSkin") : nullptr;

    if (section == nullptr)
        return;

    geometry.read (section);

    if (auto* cable = section->getChildByName ("Cable"))
        readCableStyle (*cable);

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        if (name == "jackInput")
            readJackStyle (*skin, widget, jackInputStyle);
        else if (name == "jackOutput")
            readJackStyle (*skin, widget, jackOutputStyle);
        else if (name == "columnSelector")
            createSelector (*widget, false);
        else if (name == "rowSelector")
            createSelector (*widget, true);
    }

    if (auto* icons = section->getChildByName ("BlockIcons"))
        readBlockIcons (*icons);

    if (auto* cursors = section->getChildByName ("MouseCursors"))
        readCursors (*cursors);
}

void GridUnitContent::readCableStyle (const juce::XmlElement& cable)
{
    // The style lives in the connections object, so that object has to be constructed before the
    // skin is read. A missing thickness attribute reads as 0.
    auto& style = connections->cableStyle;
    style.thickness = (float) cable.getDoubleAttribute ("cableThickness");
    style.colour = parseSkinColour (cable.getStringAttribute ("cableColor"));
    style.colourSelected = parseSkinColour (cable.getStringAttribute ("cableColorSelected"));
    style.tooltip = cable.getStringAttribute ("cableToolTip");
}

void GridUnitContent::readBlockIcons (const juce::XmlElement& icons)
{
    // The skin's records replace the depot's, so that a panel built again (on a skin loaded
    // again) leaves no record pointing at drawables of an earlier skin.
    if (imageDepot != nullptr && icons.getChildByName ("BlockIcon") != nullptr)
        imageDepot->clearBlockImages();

    for (auto* child : icons.getChildIterator())
    {
        const auto name = child->getStringAttribute ("name");

        if (child->hasTagName ("BlockProperty"))
        {
            if (name == "empty-block")
                readBlockStyle (*skin, child, emptyBlockStyle);
            else if (name == "effect-block")
                readBlockStyle (*skin, child, effectBlockStyle);
            else if (name == "shunt-block")
            {
                readBlockStyle (*skin, child, shuntBlockStyle);
                // Remembered for createBlocks(), which hands the shunt style to the cells only
                // when the skin supplied one.
                hasShuntBlockStyle = true;
            }
        }
        else if (child->hasTagName ("BlockIcon") && imageDepot != nullptr)
        {
            // The drawables stay the skin's; the record only points at them. The pictures are
            // read when the depot first hands the record out: most blocks are not shown at start.
            auto images = std::make_unique<Z3BLOCK_IMAGES>();
            images->name = name;
            // The reader runs later, when the XML may be gone, so it keeps copies of the attribute
            // strings. The skin is captured as a plain pointer and has to be alive still when the
            // depot calls the reader.
            images->pictureReader = [skinManager = skin, iconMenu = child->getStringAttribute ("iconMenu"),
                                     bgNormal = child->getStringAttribute ("bgNormal"),
                                     bgBypassed = child->getStringAttribute ("bgBypasssed"),
                                     svgNormal = child->getStringAttribute ("svgNormal"),
                                     svgBypassed = child->getStringAttribute ("svgBypassed")] (BLOCK_IMAGES& record)
            {
                record.iconMenu = findImage (*skinManager, iconMenu);
                record.bgNormal = findImage (*skinManager, bgNormal);
                record.bgBypassed = findImage (*skinManager, bgBypassed);
                // The record's fields take non-const pointers, hence the cast. They are null when
                // the skin has no composite drawable of that name, and the record must not delete
                // them.
                record.svgNormal = const_cast<juce::Drawable*> (findCompositeDrawable (*skinManager, svgNormal));
                record.svgBypassed = const_cast<juce::Drawable*> (findCompositeDrawable (*skinManager, svgBypassed));
            };
            // The depot takes over the record; the pointer held here is empty afterwards.
            imageDepot->addBlockImages (std::move (images));
        }
    }
}

void GridUnitContent::readCursors (const juce::XmlElement& cursors)
{
    if (imageDepot == nullptr)
        return;

    // Pairs the names used in the skin with the depot's cursors. A name that is not in the table
    // sets no cursor.
    static const std::pair<const char*, ImageDepot::GridCursor> names[] {
        { "Move", ImageDepot::GridCursor::move },
        { "Copy", ImageDepot::GridCursor::copy },
        { "Swap", ImageDepot::GridCursor::swap },
        { "NotAllowed", ImageDepot::GridCursor::notAllowed },
    };

    for (auto* element : cursors.getChildWithTagNameIterator ("Cursor"))
    {
        const auto name = element->getStringAttribute ("name");
        const auto image = findImage (*skin, element->getStringAttribute ("image"));

        // An entry without a usable image is passed over, so it does not put an empty cursor into
        // the depot.
        if (! image.isValid())
            continue;

        for (const auto& [cursorName, which] : names)
        {
            if (name == cursorName)
            {
                const juce::Point<int> hotSpot (element->getIntAttribute ("hotSpotX"), element->getIntAttribute ("hotSpotY"));
                // A scale of 1.0 makes one image pixel one logical unit, so the hot spot from the
                // skin is counted in pixels of the image.
                imageDepot->setGridCursor (which, std::make_unique<juce::MouseCursor> (juce::ScaledImage (image, 1.0), hotSpot));
            }
        }
    }
}

void GridUnitContent::createSelector (const juce::XmlElement& widget, bool vertical)
{
    // A reference to the member itself, so that one body serves both directions and the assignment
    // below fills the right selector.
    auto& slot = vertical ? rowSelector : columnSelector;

    // A second widget of the same name replaces the first one, which leaves the panel's children
    // before the assignment destroys it.
    if (slot != nullptr)
        removeChildComponent (slot.get());

    const auto* image = SkinReading::findDrawable (*skin, widget.getStringAttribute ("imageButton"));
    slot = std::make_unique<GridSliderComponent> (widget.getStringAttribute ("name"), vertical, image,
                                                  parseIntRectangle (widget.getStringAttribute ("boundsBtn")));
    slot->setTooltip (widget.getStringAttribute ("toolTip"));
    slot->setBounds (parseIntRectangle (widget.getStringAttribute ("bounds")));
    // The selector reports to the moves object and not to the panel, which is why that object must
    // exist before the skin is read.
    slot->addListener (moves.get());
    addAndMakeVisible (*slot);
}

//==============================================================================
void GridUnitContent::createBlocks()
{
    auto* section = skin != nullptr ? skin->getSection ("GridUnitSkin") : nullptr;
    // Read once, before the loops, because all cells share the same badge style; it is given the
    // width of the first cell.
    const auto badge = readGlobalBlockLabelStyle (skin, section != nullptr ? SkinManager::findWidget (*section, "globalBlockBadge")
                                                                           : nullptr,
                                                  geometry.firstCell.getWidth());

    for (int row = 0; row < numRows; ++row)
    {
        for (int column = 0; column < numColumns; ++column)
        {
            auto block = std::make_unique<Z3BlockComponent> (row, column, geometry.getCellBounds (row, column));
            block->setStyles (emptyBlockStyle, effectBlockStyle);

            if (hasShuntBlockStyle)
                block->setShuntStyle (shuntBlockStyle);

            block->setClickingTogglesState (true);
            // JUCE looks for the members of a radio group among a button's siblings, so the blocks
            // must stay direct children of the panel for selecting one to switch off the others. A
            // click on the block that is on already leaves it on.
            block->setRadioGroupId (blockRadioGroup);
            block->setTriggeredOnMouseDown (true);
            // The grid takes the keys for all of its parts (GridUnitKeys): a click on a block,
            // jack, cable or selector gives the focus to the grid, so that Space is the bypass's
            // shortcut and not a press of the part.
            block->setWantsKeyboardFocus (false);
            block->addListener (this);
            // The second argument includes the block's children, so presses on a badge arrive here
            // too. mouseDown() filters them out, and mouseDoubleClick() walks from them up to
            // their block.
            block->addMouseListener (this, true);
            block->setListener (this);
            block->setDragDescription (Z3BlockComponent::gridBlockDescription);
            // A cell accepts two kinds of drag: one that began on a cell of the grid and one that
            // carries the quick block description.
            block->addAcceptedDragDescription (Z3BlockComponent::gridBlockDescription);
            block->addAcceptedDragDescription (Z3BlockComponent::quickBlockDescription);
            block->createGlobalBlockLabel (badge);
            addAndMakeVisible (*block);
            // Has to follow addAndMakeVisible(), since the jacks are placed behind the block and
            // that needs both to be children of the same parent. It also comes before the move
            // below, which empties the local pointer.
            createJacks (row, column, *block);
            blocks[(size_t) widgetIndex (row, column)] = std::move (block);
        }
    }
}

// Makes the jacks of one cell. The first column gets no input and the last column no output, as
// there is no neighbour to connect to, so those pointers stay null and code that walks the jacks
// has to skip them.
void GridUnitContent::createJacks (int row, int column, Z3BlockComponent& block)
{
    auto& cell = jacks[(size_t) widgetIndex (row, column)];
    const auto bounds = block.getBounds();

    const auto place = [this, &block] (std::unique_ptr<JackComponent>& jack, bool inputSide, const JackStyle& style,
                                        juce::Rectangle<int> art)
    {
        // The hit area starts one pixel outside the drawn jack, towards the gap, and reaches
        // over the cell's edge, where the cell lets presses through to it while it shows.
        const auto width = juce::jmax (jackHitSize, art.getWidth()), height = juce::jmax (jackHitSize, art.getHeight());
        // Both sides start from the outer edge of the drawn jack and grow towards the cell. With
        // art from x 100 to 110 and a width of 24, an input area runs from 99 to 123 and an output
        // area from 87 to 111.
        const auto x = inputSide ? art.getX() - 1 : art.getRight() + 1 - width;
        const juce::Rectangle<int> hitArea (x, art.getCentreY() - height / 2, width, height);

        jack = std::make_unique<JackComponent> (block, inputSide);
        jack->setBounds (hitArea);
        // The art is given relative to the jack's own corner. With art at x 100, an input area
        // starting at 99 puts it at 1, and an output area starting at 87 puts it at 13.
        jack->setArtBounds (art - hitArea.getPosition());
        jack->applyStyle (style);
        jack->setClickingTogglesState (true);
        jack->setRadioGroupId (jackRadioGroup);
        jack->setTriggeredOnMouseDown (true);
        jack->setWantsKeyboardFocus (false);
        jack->addListener (this);
        addAndMakeVisible (*jack);
        // Behind its block, so that the part of the hit area lying over the cell does not cover
        // the block.
        jack->toBehind (&block);
    };

    // The drawn input overlaps the cell by one pixel: with a cell starting at x 50 and a jack 10
    // wide it runs from 41 to 51.
    if (column > 0)
        place (cell.input, true, jackInputStyle,
               { bounds.getX() - jackInputStyle.width + 1, bounds.getY() + jackOffset (bounds.getHeight(), jackInputStyle.height),
                 jackInputStyle.width, jackInputStyle.height });

    // The drawn output begins on the last pixel column of the cell and extends into the gap to its
    // right, mirroring the input.
    if (column < numColumns - 1)
        place (cell.output, false, jackOutputStyle,
               { bounds.getRight() - 1, bounds.getY() + jackOffset (bounds.getHeight(), jackOutputStyle.height),
                 jackOutputStyle.width, jackOutputStyle.height });
}

void GridUnitContent::layoutSelectors()
{
    const auto cell = geometry.firstCell;

    if (columnSelector != nullptr)
    {
        juce::Array<juce::Rectangle<int>> slots;

        // The x positions are turned from the panel's coordinates into those of the selector. With
        // the first cell at 30, a spacing of 70 and the selector at 20, column 2 lies at 30 + 140
        // - 20 = 150.
        for (int column = 0; column < numColumns; ++column)
            slots.add (cell.withPosition (cell.getX() + column * geometry.spacingX - columnSelector->getX(), cell.getY()));

        columnSelector->createButtons (slots);
    }

    if (rowSelector != nullptr)
    {
        juce::Array<juce::Rectangle<int>> slots;

        // The same conversion for the rows, here with the y positions, the vertical spacing and
        // the selector's top edge.
        for (int row = 0; row < numRows; ++row)
            slots.add (cell.withPosition (cell.getX(), cell.getY() + row * geometry.spacingY - rowSelector->getY()));

        rowSelector->createButtons (slots);
    }
}

//==============================================================================
void GridUnitContent::setStatusCopy (const PresetStatus& status)
{
    // The copy is both what rebuildGrid() draws from and what statusChanged() compares the next
    // status with, so it must stand for the routing that is applied to the grid.
    statusCopy = status;
    statusCopyValid = true;
}

void GridUnitContent::forgetStatusCopy()
{
    // With the copy marked invalid, statusChanged() reports true for whatever status comes next,
    // which forces a rebuild.
    statusCopy = {};
    statusCopyValid = false;
}

// Acts on a change only, so it can be called repeatedly with the same state. When the link goes
// down, the grid is emptied of selection, highlights and cables and then disabled.
void GridUnitContent::setConnected (bool linkUp)
{
    if (linkUp == connected)
        return;

    connected = linkUp;

    // Coming up needs nothing: the first valid status rebuilds, the end events enable.
    if (linkUp)
        return;

    // Dropped first, so that the first status after reconnecting counts as changed even when it
    // equals the one shown before.
    forgetStatusCopy();
    connections->deselectCables();
    deselectJacks();
    deselectBlocks();
    clearHighlights();
    // Takes the connection state from the device's workers and not from the flag set above; when
    // model sync is off, the cells receive default records.
    refreshBlockStates();
    connections->removeAllCables();
    blockInfoShown = false;
    setBlockDisplayMode (0);
    setGridEnabled (false);
}

void GridUnitContent::refreshFromDevice()
{
    const auto altHeld = juce::ModifierKeys::getCurrentModifiers().isAltDown();
    refreshBlockStates();

    // Filled by getPresetStatus() in the condition below, so that call has to stand before
    // statusChanged(). While a drag image exists the rebuild is put off; the copy stays as it was,
    // so the difference is found again by a refresh after the drag.
    PresetStatus latest;

    if (devices != nullptr && devices->getRecords().getPresetStatus (latest) && statusChanged (latest) && moves->getDragImage() == nullptr)
    {
        // The copy is replaced before the rebuild, because rebuildGrid() reads the routing from
        // it.
        setStatusCopy (latest);
        rebuildGrid();
        // The selected cell may hold another block after the rebuild although its toggle state did
        // not change and reported no click, so the editor is updated explicitly.
        showSelectedBlockInEditor();
    }

    applyBlockInfoMode (altHeld);
}

// Decides whether the grid must be rebuilt. The scene, the preset number and the routing count;
// any other difference in the status is left to refreshBlockStates().
bool GridUnitContent::statusChanged (const PresetStatus& latest) const
{
    return ! statusCopyValid || latest.getScene() != statusCopy.getScene()
           || latest.getPresetNumber() != statusCopy.getPresetNumber() || latest.routingDiffers (statusCopy);
}

void GridUnitContent::refreshBlockStates()
{
    if (moves->getDragImage() != nullptr)
    {
        // During a drag the cells keep what they show. Clearing the flag makes the first refresh
        // after the drag go through the cells even if no new record was filed meanwhile.
        blockStatesShown = false;
        return;
    }

    const auto deviceConnected = devices != nullptr && devices->getWorkers().isModelSyncEnabled();

    // The cells are compared with the records only when a record has been filed since.
    const auto generation = devices != nullptr ? devices->getRecords().getGridGeneration() : 0u;

    if (blockStatesShown && deviceConnected == blockStatesConnected && generation == blockStatesGeneration)
        return;

    blockStatesShown = true;
    blockStatesConnected = deviceConnected;
    blockStatesGeneration = generation;

    for (int cell = 0; cell < numCells; ++cell)
    {
        // A fresh record for each cell, so that a disconnected device, or a cell for which nothing
        // is filled in, yields default values and not those of the cell before.
        GridBlockRecord record;

        if (deviceConnected)
            devices->getRecords().getGridCell (cell, record);

        // Device cells are numbered down the columns. With 4 rows, for example, cell 9 is row 9 %
        // 4 = 1 and column 9 / 4 = 2. The blocks are stored by widgetIndex(), so the number must
        // be converted before it is used.
        auto& block = *blocks[(size_t) widgetIndex (cell % numRows, cell / numRows)];
        block.setBlockRecord (record);
        block.setConnected (deviceConnected);
    }
}

// Draws the cells and cables anew from the status copy, or as empty entries when the copy is not
// valid. Toggle states are not reset here, so the selection stays with its cell unless a
// reselection is pending.
void GridUnitContent::rebuildGrid()
{
    // The cells cleared here take their records again at the next refresh.
    blockStatesShown = false;
    connections->removeAllCables();
    moves->previewEnded();

    for (int cell = 0; cell < numCells; ++cell)
    {
        const auto row = cell % numRows, column = cell / numRows;
        const auto entry = statusCopyValid ? statusCopy.getRoutingEntry (cell) : GridRoutingEntry {};
        auto& block = *blocks[(size_t) widgetIndex (row, column)];
        block.clearBlock();

        GridBlockRecord record;

        // The record is used only when it names the same block as the routing. Records and status
        // can be out of step after a change, and then the cell takes its id from the routing and
        // counts as engaged until a later refresh brings its record.
        if (devices != nullptr && devices->getRecords().getGridCell (cell, record) && record.getBlockId() == entry.blockId)
        {
            block.setBlockRecord (record);
        }
        else
        {
            block.setBlockId (entry.blockId);
            block.setEngaged (true, true);
        }

        // Each cell adds the cables that enter it, so a cable is made once, by its destination.
        connections->addCablesFromMask (row, column, entry.inputMask);
    }

    // Stands after the loop because a reselection by id searches the cells, which must all hold
    // their new blocks by then.
    applyReselection();
}

void GridUnitContent::applyReselection()
{
    // Leaves a note for handleDeviceEvent(): the end of an operation clears the selection, and
    // these two flags tell it that a rebuild had selected a block already and whether it did so by
    // cell or by id.
    if (reselectCellPending || reselectIdPending)
    {
        reselectedDuringOperation = true;
        lastReselectionByCell = reselectCellPending;
    }

    if (reselectCellPending)
    {
        // Only the pending flag is cleared; the row and column stay, since handleDeviceEvent() may
        // need them to select the cell once more.
        reselectCellPending = false;

        if (auto* block = getBlock (reselectRow, reselectColumn))
            block->setToggleState (true, juce::sendNotification);
    }
    else if (reselectIdPending)
    {
        reselectIdPending = false;
        selectBlockById (reselectId);
    }

    // Comes last, so that a block being followed takes precedence over the reselection just made.
    followMovedBlock();
}

// Keeps the selection on a moved block until the grid shows it at its destination. An id of 0
// means that no block is followed.
void GridUnitContent::followMovedBlock()
{
    if (followedBlockId == 0)
        return;

    // The destination does not hold the block yet, so it is selected wherever it is now and the
    // following goes on. The click this causes does not end it, because blockClicked() sees the
    // same id.
    if (getBlockIdAt (followedRow, followedColumn) != followedBlockId)
    {
        selectBlockById (followedBlockId);
        return;
    }

    // Shown where the move takes it: from now on the selection stays with the cell.
    followedBlockId = 0;
    selectCell (followedRow, followedColumn);
}

//==============================================================================
bool GridUnitContent::isInsideGrid (int row, int column) noexcept
{
    return row >= 0 && row < numRows && column >= 0 && column < numColumns;
}

// Finds the first block that is toggled on. When there is none, row and column keep the values the
// caller gave them, so the result must be checked or the variables initialised.
bool GridUnitContent::getSelectedCell (int& row, int& column) const
{
    for (auto& block : blocks)
    {
        if (block->getToggleState())
        {
            block->getCell (row, column);
            return true;
        }
    }

    return false;
}

juce::uint16 GridUnitContent::getSelectedBlockId() const
{
    int row = 0, column = 0;
    return getSelectedCell (row, column) ? getBlockIdAt (row, column) : (juce::uint16) 0;
}

bool GridUnitContent::getSelection (Selection& selection) const
{
    int row = 0, column = 0;

    if (! getSelectedCell (row, column))
        return false;

    selection = { getBlockIdAt (row, column), row, column };
    return true;
}

bool GridUnitContent::selectBlockById (juce::uint16 id)
{
    for (auto& block : blocks)
    {
        // The first cell with the id wins. The notification runs buttonClicked(), which also
        // clears highlights and shows the cell's jacks; JUCE reports no click for a block that is
        // on already.
        if (block->getBlockId() == id)
        {
            block->setToggleState (true, juce::sendNotification);
            return true;
        }
    }

    return false;
}

void GridUnitContent::selectCell (int row, int column)
{
    if (auto* block = getBlock (row, column))
        block->setToggleState (true, juce::sendNotification);
}

// A deferred selection changes nothing now: it is stored and carried out by applyReselection() at
// the end of the next rebuild, when the new routing is in the cells.
void GridUnitContent::selectBlockById (juce::uint16 id, bool deferred)
{
    if (deferred)
        setReselectId (id);
    else
        selectBlockById (id);
}

void GridUnitContent::selectCell (int row, int column, bool deferred)
{
    if (deferred)
        setReselectCell (row, column);
    else
        selectCell (row, column);
}

juce::uint16 GridUnitContent::getBlockIdAt (int row, int column) const
{
    auto* block = getBlock (row, column);
    return block != nullptr ? block->getBlockId() : (juce::uint16) 0;
}

bool GridUnitContent::isJackTargeted (int row, int column, bool inputSide)
{
    auto* jack = getJack (row, column, inputSide);
    return jack != nullptr && jack->isTargeted();
}

// Replaces a pending reselection by id. At most one of the two kinds is pending, and the later
// request wins.
void GridUnitContent::setReselectCell (int row, int column)
{
    reselectCellPending = true;
    reselectRow = row;
    reselectColumn = column;
    reselectIdPending = false;
}

void GridUnitContent::setReselectId (juce::uint16 id)
{
    reselectIdPending = true;
    reselectId = id;
    reselectCellPending = false;
}

bool GridUnitContent::insertBlockAtSelection (juce::uint16 blockId)
{
    int row = 0, column = 0;

    if (devices == nullptr || ! getSelectedCell (row, column) || getBlock (row, column) == nullptr)
        return false;

    // Turns the cell into the device's column by column number, the reverse of the split in
    // rebuildGrid(): with 4 rows, row 1 of column 2 is 1 + 2 * 4 = 9.
    return devices->getBlocks().insertBlock (row + column * numRows, blockId);
}

void GridUnitContent::showSelectedBlockInEditor()
{
    int row = 0, column = 0;

    // With nothing selected the editor is left as it is; emptying it is the task of
    // deselectBlocks().
    if (getSelectedCell (row, column))
        showBlockInEditor (getBlockIdAt (row, column));
}

void GridUnitContent::showBlockInEditor (juce::uint16 id)
{
    if (editor != nullptr)
        editor->showBlock (id, true);
}

// Switches the blocks off without notification, so buttonClicked() does not run, and therefore
// tells the editor itself, with id 0, that no block is selected.
void GridUnitContent::deselectBlocks()
{
    for (auto& block : blocks)
        block->setToggleState (false, juce::dontSendNotification);

    lastClickedBlock = nullptr;
    showBlockInEditor (0);
}

void GridUnitContent::deselectJacks()
{
    forEachJack ([] (JackComponent& jack) { jack.setToggleState (false, juce::dontSendNotification); });
    // The toggle states alone do not end the connecting: isConnecting() looks at the pointer to
    // the selected jack, which has to be reset as well.
    connections->forgetSelectedJack();
}

void GridUnitContent::deselectAll()
{
    connections->deselectCables();
    deselectJacks();
    deselectBlocks();
}

template <typename Function>
void GridUnitContent::forEachJack (Function&& function) const
{
    // Skips the jacks that were never made, the inputs of the first column and the outputs of the
    // last, so the function passed in receives a real jack each time.
    for (auto& cell : jacks)
        for (auto* jack : { cell.input.get(), cell.output.get() })
            if (jack != nullptr)
                function (*jack);
}

void GridUnitContent::clearHighlights()
{
    for (auto& block : blocks)
        block->setOverHighlight (false);

    for (const auto inputs : { true, false })
        for (auto& cell : jacks)
            if (auto* jack = (inputs ? cell.input : cell.output).get())
                jack->setTargeted (false);

    // The connect mode hides jacks that cannot be a target. They are made visible again here,
    // while the next loop takes back their shown state, which is a separate flag.
    forEachJack ([] (JackComponent& jack) { jack.setVisible (true); });

    for (const auto inputs : { true, false })
        for (auto& cell : jacks)
            if (auto* jack = (inputs ? cell.input : cell.output).get())
                jack->setShown (false);
}

void GridUnitContent::clearSelection()
{
    // During keyboard navigation this call only ends the navigation and leaves the rest to the
    // keys object; the steps below belong to the other case.
    if (keyboardNavigation)
    {
        keys->setKeyboardNavigation (false);
        return;
    }

    connections->deselectCables();
    deselectJacks();
    deselectBlocks();
    clearHighlights();
}

// Tells whether a press at a point of the cell belongs to one of its jacks, which lie behind the
// cell and partly under it. The point is in the block's coordinates. Hidden, disabled and absent
// jacks do not count.
bool GridUnitContent::isJackAt (int row, int column, juce::Point<int> cellPoint)
{
    auto* block = getBlock (row, column);

    for (const auto inputSide : { true, false })
    {
        auto* jack = getJack (row, column, inputSide);

        if (block == nullptr || jack == nullptr || ! jack->isVisible() || ! jack->isEnabled())
            continue;

        const auto point = jack->getLocalPoint (block, cellPoint);

        // The bounds are tested first because JUCE's hitTest() is meant for points inside the
        // component and does not reject others by itself.
        if (jack->getLocalBounds().contains (point) && jack->hitTest (point.x, point.y))
            return true;
    }

    return false;
}

Z3BlockComponent* GridUnitContent::getBlock (int row, int column) const
{
    return isInsideGrid (row, column) ? blocks[(size_t) widgetIndex (row, column)].get() : nullptr;
}

// Compares addresses and does not use the component otherwise, so a component of any kind may be
// passed; one that is not a cell gives null.
Z3BlockComponent* GridUnitContent::findBlock (const juce::Component* component) const
{
    for (auto& block : blocks)
        if (block.get() == component)
            return block.get();

    return nullptr;
}

JackComponent* GridUnitContent::getJack (int row, int column, bool inputSide) const
{
    if (! isInsideGrid (row, column))
        return nullptr;

    const auto& cell = jacks[(size_t) widgetIndex (row, column)];
    return (inputSide ? cell.input : cell.output).get();
}

//==============================================================================
bool GridUnitContent::getCellBounds (int row, int column, juce::Rectangle<int>& bounds) const
{
    // The bounds come from the geometry and not from the block component. Outside the grid the
    // caller's rectangle is left unchanged.
    if (! isInsideGrid (row, column))
        return false;

    bounds = geometry.getCellBounds (row, column);
    return true;
}

bool GridUnitContent::getJackPoint (int row, int column, bool inputSide, juce::Point<int>& point) const
{
    if (! isInsideGrid (row, column))
        return false;

    const auto cell = geometry.getCellBounds (row, column);
    // A cell at (100, 50), 60 wide and 45 high, has its input point at (100, 72) and its output
    // point at (160, 72), half of 45 being rounded to 22.
    point = { cell.getX() + (inputSide ? 0 : cell.getWidth()), cell.getY() + halfHeight (cell.getHeight()) };
    return true;
}

//==============================================================================
void GridUnitContent::setBlockDisplayMode (int mode)
{
    for (auto& block : blocks)
        block->setDisplayMode (mode);
}

void GridUnitContent::setBlockInfoShown (bool shouldShow)
{
    blockInfoShown = shouldShow;
    setBlockDisplayMode (shouldShow ? 2 : 0);
}

void GridUnitContent::applyBlockInfoMode (bool altHeld)
{
    // Holding Alt reverses the stored choice without changing it: with the info hidden Alt gives
    // mode 2, with the info shown Alt gives mode 0, and releasing it returns to the stored state
    // at the next call.
    setBlockDisplayMode (blockInfoShown != altHeld ? 2 : 0);
}

// Works on the parts and not on the panel itself, which stays enabled. It reaches the cables that
// exist at the time of the call.
void GridUnitContent::setGridEnabled (bool shouldBeEnabled)
{
    for (auto& block : blocks)
        block->setEnabled (shouldBeEnabled);

    forEachJack ([shouldBeEnabled] (JackComponent& jack) { jack.setEnabled (shouldBeEnabled); });

    for (auto* cable : connections->cables)
        cable->setEnabled (shouldBeEnabled);

    for (auto* selector : { columnSelector.get(), rowSelector.get() })
        if (selector != nullptr)
            selector->setEnabled (shouldBeEnabled);
}

void GridUnitContent::showInsufficientCpuMessage()
{
    PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit", "Unable to add block: Insufficient CPU %.");
}

//==============================================================================
void GridUnitContent::paint (juce::Graphics& g)
{
    paintField (g, geometry.field);

    if (keyboardNavigation)
        drawDashedRect (g, geometry.field.bounds.toNearestInt(), juce::Colour (navigationOutlineColour),
                        navigationOutlineThickness);
}

void GridUnitContent::mouseDown (const juce::MouseEvent& event)
{
    // The panel hears its blocks' mouse events as well (and those of their badges); only a
    // click on the background itself clears the selection.
    if (event.eventComponent != this || ! geometry.field.bounds.contains (event.position))
        return;

    // The same steps as in clearSelection(), but without its test for keyboard navigation, so a
    // click on the background deselects in that mode too.
    connections->deselectCables();
    deselectJacks();
    deselectBlocks();
    clearHighlights();
}

void GridUnitContent::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto* component = event.eventComponent;

    // The event may come from a child of a block, such as its badge, so the search climbs the
    // parents until it meets a block or the panel. The block found is not passed on with the
    // command.
    while (component != nullptr && component != this && findBlock (component) == nullptr)
        component = component->getParentComponent();

    if (component != nullptr && component != this && commandTarget != nullptr)
        commandTarget->invokeCommand (CommandTables::bypassEngage);
}

// Receives the clicks of blocks, jacks and cables, from the mouse as well as from setToggleState()
// with notification, so a selection made by code takes the same path as one made by hand.
void GridUnitContent::buttonClicked (juce::Button* button)
{
    if (auto* block = findBlock (button))
    {
        // Switching a block on first switches the others of its radio group off, which reports
        // a click of each of them too; only the block that is now on matters.
        if (! block->getToggleState())
            return;

        // The old state has to go before blockClicked(). While a jack is still selected,
        // showJacksOfSelectedCell() returns at once and the new cell's jacks would stay hidden.
        clearHighlights();
        connections->deselectCables();
        deselectJacks();
        blockClicked (*block);

        if (keyboardNavigation)
            grabKeyboardFocus();

        return;
    }

    // A radio group reports the buttons it switches off as clicked too.
    if (button == nullptr || ! button->getToggleState())
        return;

    // The cast gives null for a button that is not a cable, and a cable counts only when the
    // connections own it, so other buttons fall through without effect.
    if (auto* jack = findJack (button))
        connections->jackClicked (*jack);
    else if (connections->cables.contains (dynamic_cast<CableComponent*> (button)))
        connections->cableClicked();
}

void GridUnitContent::blockClicked (Z3BlockComponent& block)
{
    // Selecting a different block means the user or the program has moved on, so the earlier moved
    // block no longer draws the selection back.
    if (block.getBlockId() != followedBlockId)
        followedBlockId = 0;

    // In keyboard navigation the selection walks over the cells without switching the editor or
    // changing the last clicked block.
    if (! keyboardNavigation)
    {
        lastClickedBlock = &block;
        showSelectedBlockInEditor();
    }

    showJacksOfSelectedCell();
}

void GridUnitContent::showJacksOfSelectedCell()
{
    // In the connect mode the jacks show the possible targets, which must not be overwritten by
    // those of the selected cell.
    if (connections->isConnecting())
        return;

    forEachJack ([] (JackComponent& jack) { jack.setShown (false); });

    int row = 0, column = 0;
    getSelectedCell (row, column);

    // A cell of the first or last column has just one jack, so either pointer can be null.
    for (auto* jack : { getJack (row, column, true), getJack (row, column, false) })
        if (jack != nullptr)
            jack->setShown (true);
}

// The panel itself is scaled first and its parts after it. Parts that do not exist, such as a
// selector the skin lacks, are passed over.
void GridUnitContent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
    propagateScale();
}

void GridUnitContent::propagateScale()
{
    for (auto& block : blocks)
        applyScaleToChild (*block, false);

    forEachJack ([this] (JackComponent& jack) { applyScaleToChild (jack, false); });

    for (auto* cable : connections->cables)
        applyScaleToChild (*cable, false);

    for (auto* selector : { columnSelector.get(), rowSelector.get() })
        if (selector != nullptr)
            applyScaleToChild (*selector, false);
}

//==============================================================================
void GridUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Besides protecting the code below, this keeps a null source from being equal to a
    // commStateSource that was never set.
    if (source == nullptr)
        return;

    if (devices != nullptr && source == devices)
    {
        // getEvent() returns the event code and fills in two flags: whether the event belongs to
        // an operation and whether it is a start.
        int operationEvent = 0, startEvent = 0;
        const auto code = devices->getEvents().getEvent (operationEvent, startEvent);
        handleDeviceEvent (code, operationEvent != 0, startEvent != 0);
        return;
    }

    // A broadcaster is treated as a cable only when it is one and is owned by the connections. A
    // double click separates the cells; a single click is handled in buttonClicked().
    if (auto* cable = dynamic_cast<CableComponent*> (source); cable != nullptr && connections->cables.contains (cable))
    {
        if (cable->isDoubleClicked())
            connections->disconnectCable (cable);

        return;
    }

    // The flag is read only for the registered source. The grid then follows the pause state
    // directly, independent of the device events that also enable and disable it.
    if (source == commStateSource && readCommStateFlag != nullptr && readCommStateFlag())
        setGridEnabled (! isCommPaused());
}

bool GridUnitContent::isCommPaused() const
{
    // Without the MIDI processing, the communication counts as not paused and the grid may be
    // enabled.
    return midiProcessing != nullptr && midiProcessing->isCommPaused();
}

// Turns the device's events into the enabled state and selection of the grid. Starts disable it
// and ends or a failure enable it; the branches exclude one another, so the codes with extra work
// are tested before the general lists. The reselection flags link an operation's start, the
// rebuild in between and its end.
void GridUnitContent::handleDeviceEvent (int code, bool operationEvent, bool startEvent)
{
    // Another operation, or a move the device refused, ends the following of a moved block.
    if ((operationEvent && startEvent && code != Event::moveBlockStarted) || code == Event::operationFailed)
        followedBlockId = 0;

    if (code == Event::queryAllParamDefinitionsStarted)
    {
        clearSelection();
        setGridEnabled (false);
    }
    else if (code == Event::blockConnectStarted)
    {
        // The connection changes the routing: the next rebuild selects the same cell again.
        reselectedDuringOperation = false;
        setGridEnabled (false);
        int row = 0, column = 0;

        // The cell and not the id is stored, since connecting changes cables and leaves the block
        // where it is.
        if (getSelectedCell (row, column))
            setReselectCell (row, column);
    }
    else if (DeviceEventSlot::isEventOneOf (code, selectionDroppingEndEvents))
    {
        // Clears first and reselects below; in the other order the block just restored would be
        // lost again.
        clearSelection();
        setGridEnabled (true);

        // The status poll can bring the new routing before the end event arrives: the rebuild
        // has then selected the block again already, and it stays selected.
        if (std::exchange (reselectedDuringOperation, false))
        {
            // Uses the values kept from the reselection already carried out; the flag tells which
            // of the two sets was the last in use.
            if (lastReselectionByCell)
                selectCell (reselectRow, reselectColumn);
            else
                selectBlockById (reselectId);
        }

        // A move that changed nothing leaves no new routing to rebuild from: the preview of the
        // drag gives way to the routing applied before it. A reselection stays pending for the
        // rebuild that a changed routing brings.
        if (code == Event::moveBlockEnded)
        {
            // The applied routing must be back in the cells before followMovedBlock() looks up
            // which block the destination holds.
            moves->showAppliedRouting();
            followMovedBlock();
        }
    }
    else if (DeviceEventSlot::isEventOneOf (code, disablingEvents))
    {
        if (code == Event::moveBlockStarted)
            reselectedDuringOperation = false;

        setGridEnabled (false);
    }
    else if (DeviceEventSlot::isEventOneOf (code, enablingEvents))
    {
        setGridEnabled (true);

        // A failed operation may have left the preview of a drag in the cells, so the routing that
        // really applies is shown again.
        if (code == Event::operationFailed)
            moves->showAppliedRouting();

        if (code == Event::insertBlockEnded && devices->getLastKind50Status() == insufficientCpuStatus)
            showInsufficientCpuMessage();
    }

    // In keyboard navigation the grid takes the focus back at the end of an operation, so that the
    // keys keep working without a click.
    if (operationEvent && ! startEvent && keyboardNavigation)
        grabKeyboardFocus();
}

//==============================================================================
JackComponent* GridUnitContent::findJack (const juce::Component* component) const
{
    // Tested up front because null would otherwise be compared with the absent jacks of the first
    // and last columns.
    if (component == nullptr)
        return nullptr;

    for (auto& cell : jacks)
        for (auto* jack : { cell.input.get(), cell.output.get() })
            if (jack != nullptr && jack == component)
                return jack;

    return nullptr;
}

// Applies a setter to chosen cells, with -1 standing for every row or every column. Row 2 with
// column -1 and value true switches the whole row on; if exclusive, the other cells are switched
// off, and otherwise they are left untouched.
template <typename Setter>
void GridUnitContent::forBlocksOf (int row, int column, bool value, bool exclusive, Setter&& setter)
{
    for (int r = 0; r < numRows; ++r)
    {
        for (int c = 0; c < numColumns; ++c)
        {
            const auto chosen = (row == -1 || row == r) && (column == -1 || column == c);

            if (chosen)
                setter (*getBlock (r, c), value);
            else if (exclusive)
                setter (*getBlock (r, c), false);
        }
    }
}

void GridUnitContent::setOverHighlight (int row, int column, bool value, bool exclusive)
{
    forBlocksOf (row, column, value, exclusive, [] (Z3BlockComponent& block, bool on) { block.setOverHighlight (on); });
}

void GridUnitContent::setDownHighlight (int row, int column, bool value, bool exclusive)
{
    // Selection and down highlight are not shown together, so the blocks are deselected first,
    // which also empties the editor. setOverHighlight() leaves the selection alone.
    deselectBlocks();
    forBlocksOf (row, column, value, exclusive, [] (Z3BlockComponent& block, bool on) { block.setDownHighlight (on); });
}

bool GridUnitContent::keyPressed (const juce::KeyPress& key)
{
    // The result tells JUCE whether the key was used; an unused key goes on to the parent
    // component.
    return keys->keyPressed (key);
}

std::unique_ptr<juce::ComponentTraverser> GridUnitContent::createKeyboardFocusTraverser()
{
    return ReadingOrderTraverser::createForStopIn (*this);
}
