/*
 * Checks how the effect grid panel is laid out, filled, selected and disabled. A preset status
 * goes from the device model into the grid's own copy, and a rebuild then sets the blocks, draws
 * the cables from the input masks and applies a pending reselection; a plain refresh just gives
 * the cells their records. Clicks go the other way, from a block to the editor panel, and device
 * events disable or enable the widgets. Skin manager and image depot are shared between tests, so
 * helper objects change them and restore or empty them in their destructors.
 */
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitConnections.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitKeys.h"
#include "editor/GridUnitMoves.h"
#include "support/PanelServices.h"
#include "support/ScriptedPromptService.h"
#include "protocol/MidiProcessing.h"
#include "skin/KR5ImageDepot.h"

namespace
{
// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering it from a
// static initialiser puts it in place before the tests are run, and its SetUp is called ahead of
// the first one.
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

// The device numbers its cells down a column, six at a time: (2, 3) is 2 + 3 * 6 = 20 and (5, 13)
// is 83, the last of the 84.
int deviceCell (int row, int column)
{
    return row + column * 6;
}

GridBlockRecord makeRecord (juce::uint16 blockId, bool bypassed, int channel)
{
    GridBlockRecord record;
    record.setBlockId (blockId);
    record.setBypassed (bypassed);
    record.setChannel (channel);
    record.setChannelCount (2);
    return record;
}

/** A grid panel over an empty device model, showing its selection in a block editor panel. */
struct GridTest : public ::testing::Test
{
    // Declared first, so that it is built before the grid and destroyed after it. The grid is
    // built on the editor and has to follow it.
    PanelServices::EmptyDeviceModel emptyModel;

    KR5DeviceManager& devices = PanelServices::getDevices();
    KR5EffectEditorContent editor;
    GridUnitContent grid { &editor };

    /** A status whose routing places blocks 37 at (0, 0), 58 at (2, 3), a shunt at (2, 4) and
        42 at (5, 13). */
    static PresetStatus makeStatus()
    {
        // The masks ask for three cables: 0x01 brings (0, 2) to (2, 3), 0x04 brings (2, 3) to (2,
        // 4), and 0x20 brings (5, 12) to (5, 13). Block 37 sits in column 0 and has no input.
        // Several tests below count on these three.
        PresetStatus status;
        status.setRoutingEntry (deviceCell (0, 0), { 37, 0 });
        status.setRoutingEntry (deviceCell (2, 3), { 58, 0x01 });
        status.setRoutingEntry (deviceCell (2, 4), { 1024, 0x04 });
        status.setRoutingEntry (deviceCell (5, 13), { 42, 0x20 });
        return status;
    }

    /** Gives the status to the device model and rebuilds the grid from it, as the tick does. */
    void rebuildFrom (const PresetStatus& status)
    {
        devices.getRecords().setPresetStatus (status);
        grid.setStatusCopy (status);
        grid.rebuildGrid();
    }

    /** Posts a device event to the grid, registered as the main content registers it. */
    void postDeviceEvent (int code)
    {
        devices.addChangeListener (&grid);
        devices.getEvents().postEvent (code, 1, 0);
        devices.getEvents().dispatchPendingEvent();
        devices.removeChangeListener (&grid);
    }

    // Passing false asks whether every block is disabled, which is stronger than the negation of
    // passing true: with a mixture of enabled and disabled blocks both calls return false.
    bool areAllBlocksEnabled (bool enabled) const
    {
        for (int row = 0; row < GridUnitContent::numRows; ++row)
            for (int column = 0; column < GridUnitContent::numColumns; ++column)
                if (grid.getBlock (row, column)->isEnabled() != enabled)
                    return false;

        return true;
    }
};
} // namespace

TEST_F (GridTest, LaysOutSixRowsOfFourteenToggleBlocksInsideThePanel)
{
    EXPECT_EQ (grid.getBounds(), juce::Rectangle<int> (0, 147, 1280, 375));

    for (int row = 0; row < GridUnitContent::numRows; ++row)
    {
        for (int column = 0; column < GridUnitContent::numColumns; ++column)
        {
            const auto* block = grid.getBlock (row, column);
            ASSERT_NE (block, nullptr);
            EXPECT_TRUE (grid.getLocalBounds().contains (block->getBounds()));
            EXPECT_FALSE (block->getBounds().isEmpty());

            if (column > 0)
            {
                // getRight is the first pixel after the neighbour, so a strictly greater x demands
                // a gap of at least one pixel. The same holds for getBottom between the rows.
                EXPECT_GT (block->getX(), grid.getBlock (row, column - 1)->getRight());
            }

            if (row > 0)
            {
                EXPECT_GT (block->getY(), grid.getBlock (row - 1, column)->getBottom());
            }

            int cellRow = -1, cellColumn = -1;
            block->getCell (cellRow, cellColumn);
            EXPECT_EQ (cellRow, row);
            EXPECT_EQ (cellColumn, column);
            EXPECT_EQ (block->getRadioGroupId(), GridUnitContent::blockRadioGroup);
            EXPECT_TRUE (block->getClickingTogglesState());
            EXPECT_TRUE (block->getTriggeredOnMouseDown());
            EXPECT_EQ (block->getDragDescription(), "Grid Block");
        }
    }

    EXPECT_EQ (grid.getBlock (6, 0), nullptr);
    EXPECT_EQ (grid.getBlock (0, 14), nullptr);
    EXPECT_EQ (grid.getBlock (-1, 3), nullptr);
}

TEST_F (GridTest, RebuildsTheBlocksFromTheStatusCopysRouting)
{
    devices.getRecords().setPresetStatus (makeStatus());
    ASSERT_TRUE (devices.getRecords().placeBlockRecord (makeRecord (58, true, 1)));
    grid.setStatusCopy (makeStatus());
    grid.rebuildGrid();

    // A cell whose device record matches the routing takes the record ...
    const auto* amp = grid.getBlock (2, 3);
    EXPECT_EQ (amp->getBlockId(), 58);
    EXPECT_FALSE (amp->isEngaged());
    EXPECT_EQ (amp->getChannel(), 1);

    // ... the others show the routed block, engaged, without record details.
    for (auto [row, column, id] : { std::tuple { 0, 0, 37 }, { 2, 4, 1024 }, { 5, 13, 42 } })
    {
        const auto* block = grid.getBlock (row, column);
        EXPECT_EQ (block->getBlockId(), id);
        EXPECT_TRUE (block->isEngaged());
        EXPECT_TRUE (block->getBlockRecord().isEmpty());
    }

    EXPECT_EQ (grid.getBlock (1, 1)->getBlockId(), 0);
    EXPECT_EQ (grid.getBlock (0, 0)->getTitle(), "Grid row 0 column 0: Input 1A, Active");

    // With the copy gone, getStatusCopy answers a default status, and a rebuild shows empty cells.
    // The device model still holds the routing at this point, which shows that the rebuild takes
    // its blocks from the copy and not from the device.
    grid.forgetStatusCopy();
    EXPECT_FALSE (grid.hasStatusCopy());
    EXPECT_EQ (grid.getStatusCopy(), PresetStatus());
    grid.rebuildGrid();

    for (auto [row, column] : { std::pair { 0, 0 }, { 2, 3 }, { 5, 13 } })
        EXPECT_EQ (grid.getBlock (row, column)->getBlockId(), 0) << "without a copy every cell is empty";
}

TEST_F (GridTest, AClickSelectsTheBlockAndShowsItInTheEditorAndARebuildKeepsTheCell)
{
    rebuildFrom (makeStatus());
    // sendNotification makes the state change act like a click: the listeners run, and with them
    // the path to the editor. Where a test passes dontSendNotification it just puts a button into
    // a state.
    grid.getBlock (2, 3)->setToggleState (true, juce::sendNotification);

    EXPECT_EQ (grid.getSelectedBlockId(), 58);
    EXPECT_EQ (editor.getCurrentBlock(), 58);

    // The block in the selected cell changes: the cell stays selected and the editor follows.
    auto status = makeStatus();
    // Id 62 replaces 58 in the same cell, so the checks tell keeping the cell from following the
    // id. The editor is brought up to date by showSelectedBlockInEditor, which the test calls
    // after the rebuild.
    status.setRoutingEntry (deviceCell (2, 3), { 62, 0x01 });
    rebuildFrom (status);
    grid.showSelectedBlockInEditor();

    int row = -1, column = -1;
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (row, 2);
    EXPECT_EQ (column, 3);
    EXPECT_EQ (grid.getSelectedBlockId(), 62);
    EXPECT_EQ (editor.getCurrentBlock(), 62);

    grid.getBlock (0, 0)->setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (grid.getBlock (2, 3)->getToggleState()) << "the blocks are one radio group";
    EXPECT_EQ (editor.getCurrentBlock(), 37);

    grid.deselectBlocks();
    EXPECT_EQ (grid.getSelectedBlockId(), 0);
    EXPECT_FALSE (grid.getSelectedCell (row, column));
    EXPECT_EQ (editor.getCurrentBlock(), 0);

    grid.showSelectedBlockInEditor();
    EXPECT_EQ (editor.getCurrentBlock(), 0) << "with no block selected the editor is left alone";
}

TEST_F (GridTest, RefreshingGivesEveryCellTheDevicesRecordWhileConnected)
{
    devices.getRecords().setPresetStatus (makeStatus());
    ASSERT_TRUE (devices.getRecords().placeBlockRecord (makeRecord (58, false, 1)));
    grid.getBlock (2, 3)->setOverHighlight (true);

    // The refresh goes straight to the device records without a rebuild, so a routed cell that
    // lacks a record, such as (0, 0) with 37, shows an empty one. A rebuild would show the routed
    // id there instead.
    grid.refreshBlockStates();
    EXPECT_EQ (grid.getBlock (2, 3)->getBlockRecord(), makeRecord (58, false, 1));
    EXPECT_TRUE (grid.getBlock (2, 3)->isConnected());
    EXPECT_TRUE (grid.getBlock (0, 0)->getBlockRecord().isEmpty()) << "no record was read for this cell";

    grid.clearHighlights();
    EXPECT_FALSE (grid.getBlock (2, 3)->isOverHighlighted());

    // The link drops: every cell gets an empty record.
    devices.getWorkers().setModelSyncEnabled (false);
    grid.refreshBlockStates();
    EXPECT_EQ (grid.getBlock (2, 3)->getBlockId(), 0);
    EXPECT_FALSE (grid.getBlock (2, 3)->isConnected());
}

TEST_F (GridTest, OperationsThatChangeThePresetDisableTheGridWhileTheyRun)
{
    ScriptedPromptService prompts;
    rebuildFrom (makeStatus());

    postDeviceEvent (DeviceEvent::changePresetStarted);
    EXPECT_TRUE (areAllBlocksEnabled (false));
    // JUCE reports a child as disabled when its parent is. With the panel enabled, the state found
    // in the blocks must have been set on the blocks themselves.
    EXPECT_TRUE (grid.isEnabled()) << "the panel itself stays enabled";
    postDeviceEvent (DeviceEvent::changePresetEnded);
    EXPECT_TRUE (areAllBlocksEnabled (true));

    postDeviceEvent (DeviceEvent::blockPasteStarted);
    postDeviceEvent (DeviceEvent::operationFailed); // a failed operation posts no end event
    EXPECT_TRUE (areAllBlocksEnabled (true));

    grid.getBlock (2, 3)->setToggleState (true, juce::sendNotification);
    postDeviceEvent (DeviceEvent::moveBlockStarted);
    postDeviceEvent (DeviceEvent::moveBlockEnded); // its end drops the selection
    EXPECT_TRUE (areAllBlocksEnabled (true));
    EXPECT_EQ (grid.getSelectedBlockId(), 0);

    postDeviceEvent (DeviceEvent::queryDeviceNameStarted); // an operation the grid does not follow
    EXPECT_TRUE (areAllBlocksEnabled (true));
    EXPECT_TRUE (prompts.shown.empty());

    // This status is in place when the insert ends, and the grid answers it with a message that is
    // not modal. The check above that nothing was shown so far makes this prompt the one the
    // insert caused.
    devices.setLastKind50Status (7);
    postDeviceEvent (DeviceEvent::insertBlockStarted);
    postDeviceEvent (DeviceEvent::insertBlockEnded);
    EXPECT_TRUE (areAllBlocksEnabled (true));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to add block: Insufficient CPU %.");
    EXPECT_FALSE (prompts.shown[0].modal);
}

TEST_F (GridTest, TheBlockInformationFlagSetsTheDisplayModeOfEveryBlock)
{
    grid.setBlockInfoShown (true);
    EXPECT_TRUE (grid.isBlockInfoShown());
    EXPECT_EQ (grid.getBlock (0, 0)->getDisplayMode(), 2);
    EXPECT_EQ (grid.getBlock (5, 13)->getDisplayMode(), 2);

    // setBlockInfoShown sets both the flag and the mode, 2 for on and 0 for off.
    // setBlockDisplayMode changes the mode and leaves the flag, so the two can differ, as they do
    // after this call.
    grid.setBlockDisplayMode (0);
    EXPECT_TRUE (grid.isBlockInfoShown()) << "the mode alone leaves the flag";
    EXPECT_EQ (grid.getBlock (3, 7)->getDisplayMode(), 0);

    grid.setBlockInfoShown (false);
    EXPECT_FALSE (grid.isBlockInfoShown());
    EXPECT_EQ (grid.getBlock (3, 7)->getDisplayMode(), 0);
}

TEST_F (GridTest, PaintsTheFieldAndTheSelectedBlockWithItsBorder)
{
    rebuildFrom (makeStatus());
    grid.getBlock (2, 3)->setToggleState (true, juce::sendNotification);

    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    {
        juce::Graphics g (image);
        grid.paintEntireComponent (g, false);
    }

    const auto selected = grid.getBlock (2, 3)->getBounds();
    EXPECT_EQ (image.getPixelAt (selected.getX() + 1, selected.getCentreY()), juce::Colour (0xffe0a030));
    EXPECT_EQ (image.getPixelAt (grid.getWidth() / 2, 12), juce::Colour (0xff1e1f22)) << "the grid field";
}

//==============================================================================
namespace
{
/** The built-in skin with its "GridUnitSkin" section changed by the test, loaded into the
    program's skin manager while it lives; the built-in document comes back afterwards. */
struct ChangedGridSkin
{
    // Declare this before the panel that should read the changed skin: the panel is then built
    // after the document is loaded and destroyed before the built-in one returns. The fixture's
    // grid is no use for such a test, as it was built before the test body began. The
    // "GridUnitSkin" section must be present, since its pointer is dereferenced directly.
    explicit ChangedGridSkin (const std::function<void (juce::XmlElement& section)>& change)
    {
        auto archive = BuiltInResources::openArchive();
        const auto builtIn = BuiltInResources::readEntry (*archive, "__components.xml");
        auto document = juce::parseXML (builtIn.toString());
        change (*document->getChildByName ("GridUnitSkin"));
        const auto text = document->toString();
        EXPECT_EQ (skin.loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0), "");
    }

    ~ChangedGridSkin()
    {
        auto archive = BuiltInResources::openArchive();
        skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0);
    }

    KR5SkinManager& skin = *KR5SkinManager::getInstance();
};

/** Sets an attribute of the named "Widget" child of the section. */
void setWidgetAttribute (juce::XmlElement& section, const char* widget, const char* attribute, const juce::String& value)
{
    // The widget must exist in the section, because the pointer from findWidget is used as it
    // comes.
    SkinManager::findWidget (section, widget)->setAttribute (attribute, value);
}

/** The image depot of the program, for the tests that look at what the grid gives it, emptied
    before and after each: the depot lives for the whole run, so a later test must not find it
    deleted. */
struct DepotForTest
{
    // Tests declare this ahead of their panels. The images they count are then the ones their own
    // panel added, and the panel is gone by the time the destructor clears the depot again.
    DepotForTest() { KR5ImageDepot::getInstance()->clearBlockImages(); }
    ~DepotForTest() { depot.clearBlockImages(); }

    KR5ImageDepot& depot = *KR5ImageDepot::getInstance();
};

/** The status with a byte of its device layout changed: 0 the preset number, 4 the edited flag,
    8 the scene, 16 the first character of the preset name. */
void changeByte (PresetStatus& status, size_t offset, juce::uint8 value)
{
    // The status is changed through its raw bytes and handed back as a whole, so the other bytes
    // keep their values. The offset must lie inside the data, since the subscript is not checked
    // here.
    auto bytes = status.getBytes();
    bytes[offset] = value;
    status.setFromData (bytes.data(), bytes.size());
}

int childIndex (const juce::Component& parent, const juce::Component* child)
{
    // JUCE paints children in index order, so among siblings a lower index lies further behind. A
    // component that is no child of the parent, null included, gives -1, which is below the index
    // of a real child.
    return parent.getIndexOfChildComponent (child);
}
} // namespace

TEST_F (GridTest, PlacesJacksBesideTheirCellsBehindTheBlocksAndSelectorsWithAHandlePerSlot)
{
    for (int row = 0; row < GridUnitContent::numRows; ++row)
    {
        for (int column = 0; column < GridUnitContent::numColumns; ++column)
        {
            auto* block = grid.getBlock (row, column);
            auto* input = grid.getJack (row, column, true);
            auto* output = grid.getJack (row, column, false);
            // Column 0 has no column to its left to be fed from, and column 13 has none to its
            // right to feed, so the 84 cells have 78 input jacks and 78 output jacks.
            EXPECT_EQ (input == nullptr, column == 0);
            EXPECT_EQ (output == nullptr, column == GridUnitContent::numColumns - 1);

            for (auto* jack : { input, output })
            {
                if (jack == nullptr)
                    continue;

                EXPECT_EQ (&jack->getBlock(), block);
                EXPECT_LT (childIndex (grid, jack), childIndex (grid, block)) << "behind its block";
                // In column 0 there is no block before: getBlock answers null, childIndex gives
                // -1, and the comparison holds for the output jack there without a special case.
                EXPECT_GT (childIndex (grid, jack), childIndex (grid, grid.getBlock (row, column - 1)))
                    << "directly behind it, in front of the blocks before it";
                EXPECT_EQ (jack->getRadioGroupId(), GridUnitContent::jackRadioGroup);
            }
        }
    }

    // The jacks of neighbouring cells do not overlap, and everything fits the field.
    const auto output = grid.getJack (3, 4, false)->getBounds(), input = grid.getJack (3, 5, true)->getBounds();
    EXPECT_FALSE (output.intersects (input));
    EXPECT_TRUE (grid.getLocalBounds().contains (grid.getJack (5, 12, false)->getBounds()));

    ASSERT_NE (grid.getColumnSelector(), nullptr);
    ASSERT_NE (grid.getRowSelector(), nullptr);
    EXPECT_EQ (grid.getColumnSelector()->getNumHandles(), 14);
    EXPECT_EQ (grid.getRowSelector()->getNumHandles(), 6);
    EXPECT_TRUE (grid.getRowSelector()->isVertical());
    EXPECT_FALSE (grid.getColumnSelector()->isVertical());

    // A handle sits over its column (or beside its row), centred on it.
    for (auto [selector, index, centre] : { std::tuple { grid.getColumnSelector(), 13, grid.getBlock (0, 13)->getBounds().getCentreX() },
                                            { grid.getRowSelector(), 5, grid.getBlock (5, 0)->getBounds().getCentreY() } })
    {
        // A handle's bounds are relative to its selector, so the selector's position is added
        // before they are compared with blocks in the panel's coordinates. One pixel of difference
        // is allowed below, since centres in whole pixels can be rounded differently.
        const auto handle = selector->getHandle (index)->getBounds() + selector->getPosition();
        EXPECT_NEAR (selector->isVertical() ? handle.getCentreY() : handle.getCentreX(), centre, 1);
        EXPECT_TRUE (grid.getLocalBounds().contains (handle));
        EXPECT_FALSE (handle.intersects (grid.getBlock (0, 0)->getBounds()));
    }
}

TEST_F (GridTest, TheCellAndJackGeometryFollowsTheSkinsSpacingAndFirstCell)
{
    struct Case
    {
        int height, halfHeight;
    };

    // The half height is rounded halves to even.
    for (auto [height, half] : { Case { 48, 24 }, { 49, 24 }, { 51, 26 }, { 47, 24 } })
    {
        // The odd heights tell this rounding from truncation and from rounding up: 49 / 2 = 24.5
        // goes down to 24, while 51 / 2 = 25.5 goes up to 26.
        SCOPED_TRACE (height);
        ChangedGridSkin changed ([height = height] (juce::XmlElement& section)
        {
            section.getChildByName ("Grid")->setAttribute ("blockSpacingX", 84);
            setWidgetAttribute (section, "gridBlock", "bounds", "40,20," + juce::String ("64,") + juce::String (height));
        });

        KR5EffectEditorContent panel;
        GridUnitContent changedGrid (&panel);
        const auto spacingY = changed.skin.getSection ("GridUnitSkin")->getChildByName ("Grid")->getIntAttribute ("blockSpacingY");

        juce::Rectangle<int> cell;
        ASSERT_TRUE (changedGrid.getCellBounds (1, 2, cell));
        // Column 2 starts at 40 + 2 * 84 = 208, and row 1 lies one vertical spacing below 20. That
        // spacing is read from the loaded skin because the test leaves it unchanged. The height
        // varies with the case but does not affect the position.
        EXPECT_EQ (cell, juce::Rectangle<int> (208, 20 + spacingY, 64, height));
        EXPECT_EQ (changedGrid.getBlock (1, 2)->getBounds(), cell);

        // The drawn jacks; their hit areas reach from the middle of the gap over the cell's edge.
        const auto* jack = changedGrid.getJack (1, 2, true);
        const auto* output = changedGrid.getJack (1, 2, false);
        // The art's bounds are relative to the jack's hit area, so the jack's position is added.
        // The art reaches one pixel into the cell on either side: the input's right edge is 209
        // where the cell begins at 208, and the output starts one pixel before the cell's right
        // edge.
        const auto art = jack->getArtBounds() + jack->getPosition();
        const auto jw = art.getWidth(), jh = art.getHeight();
        EXPECT_EQ (art.getX(), 208 - jw + 1);
        // The art's y is cut down to a whole number, unlike the half height used for the jack
        // point. With a height of 49 and an art height of 10, for example, 24.5 - 5 - 1 = 18.5
        // becomes 18.
        EXPECT_EQ (art.getY(), cell.getY() + (int) ((float) height * 0.5f - (float) (jh / 2) - 1.0f));
        EXPECT_EQ ((output->getArtBounds() + output->getPosition()).getX(), cell.getRight() - 1);

        for (const auto* side : { jack, output })
        {
            EXPECT_EQ (side->getWidth(), GridUnitContent::jackHitSize);
            EXPECT_EQ (side->getHeight(), GridUnitContent::jackHitSize);
            EXPECT_TRUE (side->getBounds().contains (side->getArtBounds() + side->getPosition()));
        }

        EXPECT_EQ (jack->getX(), art.getX() - 1);
        EXPECT_EQ (output->getRight(), cell.getRight() - 1 + jw + 1);

        juce::Point<int> point;
        ASSERT_TRUE (changedGrid.getJackPoint (1, 2, true, point));
        // A cable ends on the cell's edge and not in the middle of the art: x is 208 on the input
        // side and 208 + 64 = 272 on the output side.
        EXPECT_EQ (point, juce::Point<int> (208, cell.getY() + half));
        ASSERT_TRUE (changedGrid.getJackPoint (1, 2, false, point));
        EXPECT_EQ (point, juce::Point<int> (208 + 64, cell.getY() + half));
    }

    // Both outputs are filled beforehand, so the checks after the loop show that a refused cell
    // leaves them untouched. Callers must therefore look at the return value. selectCell returns
    // nothing, and for these cells it leaves the selection empty.
    juce::Rectangle<int> untouched (1, 2, 3, 4);
    juce::Point<int> point (5, 6);

    for (auto [row, column] : { std::pair { -1, 0 }, { 6, 0 }, { 0, -1 }, { 0, 14 } })
    {
        EXPECT_FALSE (grid.getCellBounds (row, column, untouched));
        EXPECT_FALSE (grid.getJackPoint (row, column, true, point));
        EXPECT_EQ (grid.getBlockIdAt (row, column), 0);
        EXPECT_EQ (grid.getJack (row, column, false), nullptr);
        EXPECT_FALSE (grid.isJackTargeted (row, column, true));
        grid.selectCell (row, column);
    }

    EXPECT_EQ (untouched, juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (point, juce::Point<int> (5, 6));
    EXPECT_EQ (grid.getSelectedBlockId(), 0);
}

TEST_F (GridTest, ReadsCablesCursorsOneIconRecordPerBlockIconAndTheLastSelectorOfAnOrientation)
{
    DepotForTest depotForTest;
    ChangedGridSkin changed ([] (juce::XmlElement& section)
    {
        // A second column selector, and an icon whose overlay is no drawing of the skin.
        auto* second = section.createNewChildElement ("Widget");
        second->setAttribute ("name", "columnSelector");
        second->setAttribute ("bounds", "30,4,1220,16");
        second->setAttribute ("boundsBtn", "0,0,20,10");
        second->setAttribute ("toolTip", "second");

        auto* icons = section.getChildByName ("BlockIcons");
        auto* odd = icons->createNewChildElement ("BlockIcon");
        // svgNormal names a bitmap, which is not the composite drawing the depot takes, and
        // bgNormal names an image that cannot be found. The record is made all the same, without a
        // drawing and with an invalid background. As this icon is appended last, its record is the
        // last one in the depot.
        odd->setAttribute ("name", "Amp");
        odd->setAttribute ("svgNormal", "png/grid/amp_bg.png");
        odd->setAttribute ("bgNormal", "no/such/image.png");
    });

    const auto* section = changed.skin.getSection ("GridUnitSkin");
    const auto iconCount = section->getChildByName ("BlockIcons")->getNumChildElements() - 3; // three styles

    KR5EffectEditorContent panel;
    GridUnitContent changedGrid (&panel);
    auto& depot = depotForTest.depot;

    ASSERT_EQ (depot.getBlockImages().size(), iconCount) << "one record per BlockIcon";
    const auto* odd = depot.getBlockImages().getLast();
    EXPECT_EQ (odd->svgNormal, nullptr) << "only a composite drawing is taken";
    EXPECT_FALSE (odd->bgNormal.isValid());
    EXPECT_NE (depot.getBlockImages().getFirst()->svgNormal, nullptr);
    EXPECT_FALSE (depot.getBlockImages().getFirst()->effectIds.isEmpty()) << "the ids were assigned";
    EXPECT_NE (depot.findEffectImage (58), nullptr);

    for (auto which : { ImageDepot::GridCursor::move, ImageDepot::GridCursor::copy, ImageDepot::GridCursor::swap,
                        ImageDepot::GridCursor::notAllowed })
        EXPECT_NE (depot.getGridCursor (which), nullptr);

    ASSERT_NE (changedGrid.getColumnSelector(), nullptr);
    EXPECT_EQ (changedGrid.getColumnSelector()->getBounds(), juce::Rectangle<int> (30, 4, 1220, 16));
    EXPECT_EQ (changedGrid.getColumnSelector()->getHandle (0)->getTooltip(), "second");
    int columnSelectors = 0;

    for (auto* child : changedGrid.getChildren())
        columnSelectors += child->getName() == "columnSelector" ? 1 : 0;

    EXPECT_EQ (columnSelectors, 1) << "the second replaced the first";

    // The cables take the skin's "Cable" record.
    PresetStatus status;
    status.setRoutingEntry (deviceCell (2, 1), { 58, 0x04 });
    changedGrid.setStatusCopy (status);
    changedGrid.rebuildGrid();
    ASSERT_EQ (changedGrid.getConnections().getNumCables(), 1);
    EXPECT_EQ (changedGrid.getConnections().getCable (0)->getTooltip(), section->getChildByName ("Cable")->getStringAttribute ("cableToolTip"));
    EXPECT_EQ (changedGrid.getConnections().getCable (0)->getRadioGroupId(), GridUnitContent::cableRadioGroup);
}

TEST_F (GridTest, WithoutItsSkinSectionThePanelStillWorks)
{
    // Renaming the tag makes the section impossible to find. The blocks then have empty bounds and
    // the selectors are null, yet routing, cables and selection go on working: mask 0x07 still
    // gives three cables, from rows 0, 1 and 2 of column 2.
    ChangedGridSkin changed ([] (juce::XmlElement& section) { section.setTagName ("NoGridUnitSkin"); });
    KR5EffectEditorContent panel;
    GridUnitContent bare (&panel);

    EXPECT_EQ (bare.getBlock (3, 7)->getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (bare.getColumnSelector(), nullptr);
    EXPECT_EQ (bare.getRowSelector(), nullptr);

    PresetStatus status;
    status.setRoutingEntry (deviceCell (2, 3), { 58, 0x07 });
    bare.setStatusCopy (status);
    bare.rebuildGrid();
    EXPECT_EQ (bare.getConnections().getNumCables(), 3);
    bare.selectCell (2, 3);
    EXPECT_EQ (bare.getSelectedBlockId(), 58);
    // These calls switch the selectors on and off in a normal panel, and here they meet null ones.
    // Like the painting at the end, which has no expectation of its own, they pass by not
    // crashing.
    bare.setGridEnabled (false);
    bare.setConnected (true);
    bare.setConnected (false);
    EXPECT_EQ (bare.getConnections().getNumCables(), 0);

    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    bare.paintEntireComponent (g, false);
}

TEST_F (GridTest, EveryInputMaskBitOfARowDrawsACableFromThatRowOfThePreviousColumn)
{
    struct Case
    {
        int row, column;
        juce::uint16 mask;
        std::vector<int> sourceRows;
    };

    // Bit n stands for row n of the column to the left, so 0b100101, with bits 0, 2 and 5 set,
    // names three source rows. The source rows are listed in ascending order, the order in which
    // the cables are made.
    const Case cases[] = {
        { 2, 5, 0b100101, { 0, 2, 5 } },
        { 4, 1, 0b000011, { 0, 1 } },                   // from column 0
        { 3, 0, 0b111111, {} },                         // column 0 has nothing before it
        { 1, 13, (juce::uint16) 0xffc0 | 0b10, { 1 } }, // bits above the last row mean nothing
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mask);
        PresetStatus status;
        status.setRoutingEntry (deviceCell (c.row, c.column), { 58, c.mask });
        rebuildFrom (status);

        ASSERT_EQ (grid.getConnections().getNumCables(), (int) c.sourceRows.size());

        for (int i = 0; i < grid.getConnections().getNumCables(); ++i)
        {
            auto* cable = grid.getConnections().getCable (i);
            juce::Point<int> source, destination;
            cable->getCells (source, destination);
            // A cell is passed as a point with the row in x and the column in y. The start and end
            // points further down are pixels, so the two kinds must not be mixed.
            EXPECT_EQ (source, juce::Point<int> (c.sourceRows[(size_t) i], c.column - 1));
            EXPECT_EQ (destination, juce::Point<int> (c.row, c.column));

            juce::Point<int> start, end;
            grid.getJackPoint (source.x, source.y, false, start);
            grid.getJackPoint (destination.x, destination.y, true, end);
            EXPECT_EQ (cable->getStartPoint(), start);
            EXPECT_EQ (cable->getEndPoint(), end);
            EXPECT_LT (childIndex (grid, cable), childIndex (grid, grid.getJack (0, 0, false))) << "cables lie behind";
            EXPECT_LT (childIndex (grid, cable), childIndex (grid, grid.getColumnSelector()));
        }
    }

    grid.getConnections().removeAllCables();
    EXPECT_EQ (grid.getConnections().getNumCables(), 0);
}

TEST_F (GridTest, OnlyThePresetTheSceneOrTheRoutingRebuildAndTheFirstStatusAfterConnectingAlways)
{
    grid.setConnected (true);
    auto status = makeStatus();
    devices.getRecords().setPresetStatus (status);
    grid.refreshFromDevice();
    ASSERT_EQ (grid.getConnections().getNumCables(), 3);

    // A rebuild recreates the cables: a selected one comes back unselected.
    const auto rebuiltAfter = [this] (const std::function<void (PresetStatus&)>& change, PresetStatus& changed)
    {
        // The selected cable serves as a marker: a rebuild replaces it with a new one that is off.
        // The status is changed by reference, so the changes add up from call to call, and each
        // call alters the status that the one before it left.
        grid.getConnections().getCable (0)->setToggleState (true, juce::dontSendNotification);
        change (changed);
        devices.getRecords().setPresetStatus (changed);
        grid.refreshFromDevice();
        return grid.getConnections().getNumCables() > 0 && ! grid.getConnections().getCable (0)->getToggleState();
    };

    EXPECT_FALSE (rebuiltAfter ([] (PresetStatus& s) { changeByte (s, 16, 'Q'); }, status)) << "the name";
    EXPECT_FALSE (rebuiltAfter ([] (PresetStatus& s) { changeByte (s, 4, 1); }, status)) << "the edited flag";
    EXPECT_TRUE (rebuiltAfter ([] (PresetStatus& s) { changeByte (s, 8, 4); }, status)) << "the scene alone";
    EXPECT_TRUE (rebuiltAfter ([] (PresetStatus& s) { changeByte (s, 0, 9); }, status));
    EXPECT_TRUE (rebuiltAfter ([] (PresetStatus& s) { s.setRoutingEntry (deviceCell (5, 13), { 42, 0x10 }); }, status));

    // While a row or column drag shows its image nothing is rebuilt or refreshed.
    grid.getMoves().createDragImage (2, -1);
    ASSERT_NE (grid.getMoves().getDragImage(), nullptr);
    EXPECT_EQ (grid.getMoves().getDragImage()->getBounds().getWidth(),
               grid.getBlock (2, 13)->getRight() - grid.getBlock (2, 0)->getX());
    EXPECT_FALSE (rebuiltAfter ([] (PresetStatus& s) { changeByte (s, 8, 5); }, status));
    grid.getMoves().removeDragImage();
    // The scene set to 5 during the drag was held back, so the grid's copy still has 4. This call
    // changes nothing more, but the refresh finds that older difference and rebuilds.
    EXPECT_TRUE (rebuiltAfter ([] (PresetStatus&) {}, status)) << "the first tick after the drag";

    // The link drops and comes back: the same status rebuilds once.
    grid.setConnected (false);
    grid.setConnected (true);
    devices.getRecords().setPresetStatus (status);
    // Dropping the link made the grid forget its copy, so this refresh rebuilds although the
    // status is the same as before. The refresh after it finds an equal copy and leaves the cables
    // alone.
    grid.refreshFromDevice();
    ASSERT_EQ (grid.getConnections().getNumCables(), 3);
    EXPECT_FALSE (rebuiltAfter ([] (PresetStatus&) {}, status));
}

TEST_F (GridTest, APendingReselectionIsConsumedByTheNextRebuild)
{
    rebuildFrom (makeStatus());
    grid.selectCell (2, 3);

    // A cell: selected even when it is now empty; setting it clears a pending id.
    grid.setReselectId (37);
    // The later request wins: asking for a cell cancels the one for id 37, so the rebuild has a
    // single target. The third argument defers the selection until that rebuild.
    grid.selectCell (1, 1, true);
    EXPECT_TRUE (grid.isReselectCellPending());
    EXPECT_FALSE (grid.isReselectIdPending());
    rebuildFrom (makeStatus());
    EXPECT_FALSE (grid.isReselectCellPending());
    int row = -1, column = -1;
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (std::pair (row, column), std::pair (1, 1));
    EXPECT_EQ (editor.getCurrentBlock(), 0) << "the empty cell is shown";

    // An id: the first block holding it; an absent id keeps the toggles as they were.
    grid.selectBlockById (1024, true);
    EXPECT_FALSE (grid.isReselectCellPending());
    rebuildFrom (makeStatus());
    EXPECT_EQ (grid.getSelectedBlockId(), 1024);
    EXPECT_EQ (editor.getCurrentBlock(), 1024);

    // Id 99 is nowhere in the routing. The rebuild still uses the request up, so it cannot take
    // effect at some later rebuild, and 1024 stays selected.
    grid.selectBlockById (99, true);
    rebuildFrom (makeStatus());
    EXPECT_FALSE (grid.isReselectIdPending());
    EXPECT_EQ (grid.getSelectedBlockId(), 1024);

    EXPECT_TRUE (grid.selectBlockById (42));
    EXPECT_FALSE (grid.selectBlockById (99));
    GridUnitContent::Selection selection;
    ASSERT_TRUE (grid.getSelection (selection));
    EXPECT_EQ (selection.id, 42);
    EXPECT_EQ (std::pair (selection.row, selection.column), std::pair (5, 13));

    grid.selectBlockById (58, false);
    EXPECT_EQ (grid.getSelectedBlockId(), 58) << "not deferred: at once";
    grid.deselectAll();
    // The struct is filled beforehand to show that a failed getSelection leaves it alone, so old
    // values stay in it when nothing is selected.
    selection = { 7, 1, 1 };
    EXPECT_FALSE (grid.getSelection (selection));
    EXPECT_EQ (selection.id, 7);
}

TEST_F (GridTest, ABlockClickClearsCablesAndJacksShowsTheCellsJacksAndInNavigationLeavesTheEditor)
{
    rebuildFrom (makeStatus());
    // These states are set without notification, so that no click handler clears one while the
    // next is being set. The click on (2, 3) then has a cable, a jack and a jack target to clear.
    grid.getConnections().getCable (0)->setToggleState (true, juce::dontSendNotification);
    grid.getJack (0, 5, true)->setToggleState (true, juce::dontSendNotification);
    grid.getJack (4, 4, false)->setTargeted (true);

    grid.getBlock (2, 3)->setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (grid.getConnections().getCable (0)->getToggleState());
    EXPECT_FALSE (grid.getJack (0, 5, true)->getToggleState());
    EXPECT_FALSE (grid.getJack (4, 4, false)->isTargeted());
    EXPECT_EQ (grid.getLastClickedBlock(), grid.getBlock (2, 3));
    EXPECT_EQ (editor.getCurrentBlock(), 58);

    int shown = 0;

    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 14; ++column)
            for (auto side : { true, false })
                if (auto* jack = grid.getJack (row, column, side); jack != nullptr && jack->isShown())
                    ++shown;

    EXPECT_EQ (shown, 2);
    EXPECT_TRUE (grid.getJack (2, 3, true)->isShown());
    EXPECT_TRUE (grid.getJack (2, 3, false)->isShown());

    // The messages are not pumped after this call, so the old block has not been clicked again
    // when the test clicks (5, 13) itself. The block is selected and its input jack shown, but
    // neither the editor nor the last clicked block is updated.
    grid.getKeys().setKeyboardNavigation (true);
    EXPECT_EQ (editor.getCurrentBlock(), 0) << "entering navigation deselects, to click the block again";
    grid.getBlock (5, 13)->setToggleState (true, juce::sendNotification);
    EXPECT_EQ (grid.getSelectedBlockId(), 42);
    EXPECT_EQ (editor.getCurrentBlock(), 0) << "in navigation mode the editor is not told";
    EXPECT_EQ (grid.getLastClickedBlock(), nullptr);
    EXPECT_TRUE (grid.getJack (5, 13, true)->isShown());

    // Clearing the selection in navigation mode only leaves the mode.
    grid.clearSelection();
    EXPECT_FALSE (grid.getKeys().isKeyboardNavigation());
    EXPECT_EQ (grid.getSelectedBlockId(), 42);
    // The mode has ended by now, so this second call does clear block 42, along with the shown
    // jacks.
    grid.clearSelection();
    EXPECT_EQ (grid.getSelectedBlockId(), 0);
    EXPECT_EQ (grid.getLastClickedBlock(), nullptr);
    EXPECT_EQ (editor.getCurrentBlock(), 0);
    EXPECT_FALSE (grid.getJack (2, 3, true)->isShown());
}

TEST_F (GridTest, AMouseDownOnTheFieldClearsTheSelectionAndOutsideItKeepsIt)
{
    // The built-in field is (8, 8, 1264, 359): right and bottom are outside.
    const std::tuple<float, float, bool> clicks[] = { { 8.0f, 8.0f, true },      { 1271.5f, 366.5f, true },
                                                      { 1272.0f, 100.0f, false }, { 100.0f, 367.0f, false },
                                                      { 7.5f, 100.0f, false },    { 100.0f, 7.9f, false } };

    // The limits follow from 8 + 1264 = 1272 and 8 + 359 = 367: x = 1271.5 is still inside and
    // 1272 is not. Each round sets up a selected block, cable and jack and a highlight, and a
    // click must clear the four together or keep them together.
    for (auto [x, y, clears] : clicks)
    {
        SCOPED_TRACE (juce::String (x) + ", " + juce::String (y));
        rebuildFrom (makeStatus());
        grid.selectCell (2, 3);
        grid.getConnections().getCable (0)->setToggleState (true, juce::dontSendNotification);
        grid.getJack (1, 1, true)->setToggleState (true, juce::dontSendNotification);
        grid.getBlock (0, 0)->setOverHighlight (true);

        const auto now = juce::Time::getCurrentTime();
        // mouseDown is called directly with an event whose component is the grid, so x and y are
        // already in its coordinates. The press position equals the current one, with one click
        // and no drag.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &grid, &grid, now, { x, y }, now, 1, false);
        grid.mouseDown (event);

        EXPECT_EQ (grid.getSelectedBlockId() == 0, clears);
        EXPECT_EQ (grid.getConnections().getCable (0)->getToggleState(), ! clears);
        EXPECT_EQ (grid.getJack (1, 1, true)->getToggleState(), ! clears);
        EXPECT_EQ (grid.getBlock (0, 0)->isOverHighlighted(), ! clears);
    }
}

TEST_F (GridTest, BlockConnectRemembersTheCellParamDefinitionsDropTheSelectionAndPauseDisables)
{
    rebuildFrom (makeStatus());
    grid.selectCell (2, 3);
    postDeviceEvent (DeviceEvent::blockConnectStarted);
    EXPECT_TRUE (areAllBlocksEnabled (false));
    EXPECT_FALSE (grid.getJack (2, 3, true)->isEnabled());
    EXPECT_FALSE (grid.getColumnSelector()->isEnabled());

    auto status = makeStatus();
    status.setRoutingEntry (deviceCell (2, 3), { 0, 0 });
    // Another cell is selected between the start event and the rebuild, yet (2, 3) comes back: the
    // cell remembered at the start wins, even though it is empty by then.
    grid.selectCell (0, 0);
    rebuildFrom (status);
    EXPECT_EQ (grid.getSelectedBlockId(), 0) << "the cell that was selected, now empty";
    int row = -1, column = -1;
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (std::pair (row, column), std::pair (2, 3));

    // The rebuild came before the end: the end drops the jacks and highlights, and the cell the
    // rebuild selected again stays selected.
    grid.getJack (1, 1, true)->setToggleState (true, juce::dontSendNotification);
    postDeviceEvent (DeviceEvent::blockConnectEnded);
    EXPECT_TRUE (areAllBlocksEnabled (true));
    EXPECT_FALSE (grid.getJack (1, 1, true)->getToggleState());
    ASSERT_TRUE (grid.getSelectedCell (row, column));
    EXPECT_EQ (std::pair (row, column), std::pair (2, 3));

    // Without a rebuild since the start the end drops the selection.
    postDeviceEvent (DeviceEvent::blockConnectStarted);
    postDeviceEvent (DeviceEvent::blockConnectEnded);
    EXPECT_FALSE (grid.getSelectedCell (row, column)) << "the end drops the selection";

    grid.selectCell (5, 13);
    postDeviceEvent (DeviceEvent::queryAllParamDefinitionsStarted);
    EXPECT_EQ (grid.getSelectedBlockId(), 0);
    EXPECT_TRUE (areAllBlocksEnabled (false));
    postDeviceEvent (DeviceEvent::queryAllParamDefinitionsEnded);
    EXPECT_TRUE (areAllBlocksEnabled (true));

    // The main window's flag: disabled while communication is paused, enabled when resumed.
    auto* midi = MidiProcessing::getInstance();
    {
        KR5EffectEditorContent panel;
        GridUnitContent windowed (&panel);
        juce::ChangeBroadcaster window;
        bool flag = false;
        // The panel asks this function for the window's flag when the window reports a change.
        // Disabling takes both the flag and paused communication, as the first callback below
        // shows. With the flag still set, resuming enables the widgets again.
        windowed.setCommStateSource (&window, [&flag] { return flag; });

        midi->setCommPaused (true);
        windowed.changeListenerCallback (&window);
        EXPECT_TRUE (windowed.getBlock (0, 0)->isEnabled()) << "the flag is not set";
        flag = true;
        windowed.changeListenerCallback (&window);
        EXPECT_FALSE (windowed.getBlock (0, 0)->isEnabled());
        EXPECT_FALSE (windowed.getRowSelector()->isEnabled());
        midi->setCommPaused (false);
        windowed.changeListenerCallback (&window);
        EXPECT_TRUE (windowed.getBlock (0, 0)->isEnabled());
    }
    MidiProcessing::deleteInstance();
}

TEST_F (GridTest, ALinkDropEmptiesTheGridRemovesTheCablesAndDisablesEveryWidget)
{
    devices.getRecords().setPresetStatus (makeStatus());
    ASSERT_TRUE (devices.getRecords().placeBlockRecord (makeRecord (58, false, 1)));
    grid.setConnected (true);
    grid.refreshFromDevice();
    grid.selectCell (2, 3);
    grid.setBlockInfoShown (true);
    ASSERT_EQ (grid.getConnections().getNumCables(), 3);

    devices.getWorkers().setModelSyncEnabled (false);
    grid.setConnected (false);

    EXPECT_FALSE (grid.hasStatusCopy());
    EXPECT_EQ (grid.getConnections().getNumCables(), 0);
    EXPECT_FALSE (grid.isBlockInfoShown());
    EXPECT_EQ (grid.getSelectedBlockId(), 0);

    for (int row = 0; row < 6; ++row)
    {
        for (int column = 0; column < 14; ++column)
        {
            auto* block = grid.getBlock (row, column);
            EXPECT_TRUE (block->getBlockRecord().isEmpty());
            EXPECT_EQ (block->getDisplayMode(), 0);
            EXPECT_FALSE (block->isEnabled());

            for (auto side : { true, false })
            {
                if (auto* jack = grid.getJack (row, column, side))
                {
                    EXPECT_FALSE (jack->isEnabled());
                }
            }
        }
    }

    EXPECT_FALSE (grid.getColumnSelector()->isEnabled());
    EXPECT_FALSE (grid.getRowSelector()->isEnabled());
    EXPECT_TRUE (grid.isEnabled());
}

TEST_F (GridTest, InNavigationModeTheFieldHasADashedOutline)
{
    // paint draws the panel's own surface without its children, so blocks and selectors cannot
    // cover the outline, and the two images are taken before and after the mode is switched on.
    const auto render = [this]
    {
        juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
        juce::Graphics g (image);
        grid.paint (g);
        return image;
    };

    // The outline runs along the field's top edge (y = 8), thin and dashed: it covers the rows on
    // either side of it in part, in the outline's yellow.
    const auto plain = render();
    grid.getKeys().setKeyboardNavigation (true);
    const auto outlined = render();
    int changed = 0, yellowish = 0;

    for (int x = 20; x < 60; ++x)
    {
        bool columnChanged = false;

        for (int y : { 7, 8 })
        {
            const auto before = plain.getPixelAt (x, y), after = outlined.getPixelAt (x, y);

            if (before != after)
            {
                columnChanged = true;
                // A pixel counts as yellowish when its red rises by more than 0x20 while its blue
                // rises by at most 0x08. From red 0x1e and blue 0x22, for example, red must pass
                // 0x3e and blue may reach 0x2a. Pixels are counted in both rows, so one column can
                // add two.
                yellowish += after.getRed() > before.getRed() + 0x20 && after.getBlue() <= before.getBlue() + 0x08 ? 1 : 0;
            }
        }

        // A column counts once, whichever of the two rows changed. Of the 40 columns from x = 20
        // to 59, more than 10 must change and at least one must not, which is a gap between the
        // dashes.
        changed += columnChanged ? 1 : 0;
    }

    EXPECT_GT (changed, 10);
    EXPECT_GT (yellowish, 10);
    EXPECT_LT (changed, 40) << "dashed, not solid";
}

TEST_F (GridTest, UnknownIdsShowWithoutAnIconAndCellsWithoutARecordShowTheRoutedId)
{
    // This empties the depot after the fixture's grid was built, so the test builds a panel of its
    // own, which fills the depot with icons again.
    DepotForTest depotForTest;
    KR5EffectEditorContent panel;
    GridUnitContent withIcons (&panel);

    PresetStatus status;
    status.setRoutingEntry (deviceCell (1, 1), { 58, 0 });
    status.setRoutingEntry (deviceCell (1, 2), { 999, 0b10 });
    devices.getRecords().setPresetStatus (status);
    withIcons.setConnected (true);
    // The first refresh finds a new status and rebuilds, which shows the routed ids. The mask 0b10
    // gives the one cable, from (1, 1) to (1, 2). On the second refresh the status is unchanged,
    // so just the records are read.
    withIcons.refreshFromDevice();

    EXPECT_NE (withIcons.getBlock (1, 1)->getNormalIcon(), nullptr);
    EXPECT_EQ (withIcons.getBlock (1, 2)->getBlockId(), 999);
    EXPECT_EQ (withIcons.getBlock (1, 2)->getNormalIcon(), nullptr) << "no record stands for the id";
    EXPECT_EQ (withIcons.getConnections().getNumCables(), 1);

    // The next tick finds no record for either cell: both show an empty record.
    withIcons.refreshFromDevice();
    EXPECT_TRUE (withIcons.getBlock (1, 1)->getBlockRecord().isEmpty());
}
