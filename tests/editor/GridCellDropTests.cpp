/*
 * Checks what a grid cell does with things dragged onto it. A block from another cell starts a
 * swap or a move on the device manager, while a palette block or an imported block file is passed
 * to the command target for insertion. A recording listener plays the grid, so the order and
 * timing of selections can be compared as text. Operations are inspected while still pending, then
 * ended before the next case, because the tests work with a manager they do not own.
 */
#include "commands/Ded3CommandTarget.h"
#include "controls/Z3BlockComponent.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "support/GridOnlyWindow.h"
#include "support/PanelServices.h"
#include "support/ScriptedPromptService.h"

#include <gtest/gtest.h>

namespace
{
/** The grid's side of the cells: the id under the dragged item and the selections asked for. */
struct RecordingGrid final : public Z3BlockComponent::Listener
{
    // Cells both set and read this value through the listener, as they would with the real grid.
    // The cursor test also writes it directly to pretend that a block lies under the drag.
    juce::uint16 targetId = 0;
    // Each request becomes one text, so a whole sequence can be compared at once: selecting row 2,
    // column 3 without delay is kept as "select 2,3 now", a deferred one ends in "later".
    juce::StringArray calls;

    juce::uint16 getDragTargetBlockId() override { return targetId; }
    void setDragTargetBlockId (juce::uint16 id) override
    {
        targetId = id;
        calls.add ("target " + juce::String (id));
    }
    bool isJackTargeted (int, int, bool) override { return false; }
    void selectBlockById (juce::uint16 id, bool deferred) override
    {
        calls.add ("select block " + juce::String (id) + (deferred ? " later" : " now"));
    }
    void selectCell (int row, int column, bool deferred) override
    {
        calls.add ("select " + juce::String (row) + "," + juce::String (column) + (deferred ? " later" : " now"));
    }
};

/** Holds Ctrl (or not) for its lifetime, as the framework sees the keyboard. */
struct HeldModifiers
{
    // Writes JUCE's global modifier state. The destructor sets it to no keys instead of restoring
    // the former state, so two of these must not be nested.
    explicit HeldModifiers (bool ctrl)
    {
        juce::ModifierKeys::currentModifiers = ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)
                                                    : juce::ModifierKeys();
    }
    ~HeldModifiers() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

GridBlockRecord blockRecord (juce::uint16 id)
{
    GridBlockRecord record;
    record.setBlockId (id);
    record.setChannelCount (1);
    return record;
}

struct GridCellDropTest : public ::testing::Test
{
    PanelServices::EmptyDeviceModel emptyModel;
    // A reference to a manager that the fixture does not own, so a running operation would outlast
    // the test that started it.
    KR5DeviceManager& devices = PanelServices::getDevices();
    RecordingGrid listener;

    // Builds a cell that reports to the shared listener and accepts both kinds of block drag. An
    // id of 0 leaves it without a record, which makes an empty cell. It gets no command target and
    // no library; tests that insert something set the services again.
    std::unique_ptr<Z3BlockComponent> makeCell (int row, int column, juce::uint16 id)
    {
        auto cell = std::make_unique<Z3BlockComponent> (row, column, juce::Rectangle<int> { 0, 0, 72, 48 });
        cell->setServices (&devices, nullptr, nullptr);
        cell->setListener (&listener);
        cell->addAcceptedDragDescription (Z3BlockComponent::gridBlockDescription);
        cell->addAcceptedDragDescription (Z3BlockComponent::quickBlockDescription);

        if (id != 0)
            cell->setBlockRecord (blockRecord (id));

        return cell;
    }

    // Ends whatever a test has started, since other tests expect that no operation is running.
    void TearDown() override { devices.runOperations (true); }
};

// The details refer to the source component and do not copy it, so it must outlive them.
juce::DragAndDropTarget::SourceDetails dragOf (const juce::String& description, juce::Component& source)
{
    return { description, &source, { 10, 10 } };
}
} // namespace

TEST_F (GridCellDropTest, AGridBlockDropChoosesSwapOrMoveByTargetCtrlAndDirection)
{
    struct Case
    {
        const char* name;
        int sourceRow, sourceColumn, targetRow, targetColumn;
        juce::uint16 targetId;
        bool ctrl;
        const char* operation; ///< "swap" or "move"
        juce::Array<int> args; ///< swap: block, cell A, cell B, flag; move: cell, code, distance
        // Tells whether the target cell is selected with a delay. Of the cases below, only the
        // plain drop onto an occupied cell leaves the selection alone.
        bool selectsLater;
    };

    // A cell's number is its column times 6 plus its row: row 1, column 2 gives 13 and row 3,
    // column 5 gives 33. An empty target in the same row or column gives a move with a direction
    // code, 0 left, 1 right, 2 up, 3 down, and the distance in cells. Any other empty target gives
    // a swap with flag 1, with or without Ctrl, while an occupied one gets that flag only with
    // Ctrl.
    const Case cases[] = {
        { "onto an occupied cell", 1, 2, 3, 5, 46, false, "swap", { 58, 13, 33, 0 }, false },
        { "onto an occupied cell with Ctrl", 1, 2, 3, 5, 46, true, "swap", { 58, 13, 33, 1 }, true },
        { "right along the row", 1, 2, 1, 6, 0, false, "move", { 13, 1, 4 }, true },
        { "left along the row", 1, 6, 1, 2, 0, false, "move", { 37, 0, 4 }, true },
        { "down the column", 0, 4, 5, 4, 0, false, "move", { 24, 3, 5 }, true },
        { "up the column", 4, 4, 1, 4, 0, false, "move", { 28, 2, 3 }, true },
        { "elsewhere", 0, 0, 2, 3, 0, false, "swap", { 58, 0, 20, 1 }, true },
        { "elsewhere with Ctrl", 0, 0, 2, 3, 0, true, "swap", { 58, 0, 20, 1 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        listener.calls.clear();
        auto source = makeCell (c.sourceRow, c.sourceColumn, 58);
        auto target = makeCell (c.targetRow, c.targetColumn, c.targetId);
        // Has to live through the drop, as the choice depends on the keys held at that time, and
        // ends with this turn of the loop.
        HeldModifiers modifiers (c.ctrl);

        const auto details = dragOf ("Grid Block", *source);
        ASSERT_TRUE (target->isInterestedInDragSource (details));
        target->itemDragEnter (details); // the grid's value now holds the target's id
        EXPECT_TRUE (target->isDragOver());
        target->itemDropped (details);
        EXPECT_FALSE (target->isDragOver()) << "every drop clears the highlight";

        auto& operations = devices.getOperations();

        // The kind not expected must be idle too, so a drop that started both operations would
        // fail.
        if (juce::String (c.operation) == "swap")
        {
            ASSERT_TRUE (operations.swapBlocks.isRunning());
            EXPECT_FALSE (operations.moveBlock.isRunning());
            EXPECT_EQ (operations.swapBlocks.blockId, c.args[0]);
            // The order counts: the source cell comes first, then the target.
            EXPECT_EQ (operations.swapBlocks.idList, juce::Array<juce::int32> ({ c.args[1], c.args[2] }));
            EXPECT_EQ (operations.swapBlocks.flagByte, c.args[3]);
        }
        else
        {
            ASSERT_TRUE (operations.moveBlock.isRunning());
            EXPECT_FALSE (operations.swapBlocks.isRunning());
            EXPECT_EQ (operations.moveBlock.cellArg, c.args[0]);
            EXPECT_EQ (operations.moveBlock.numberArg, c.args[1]);
            EXPECT_EQ ((int) operations.moveBlock.loopLimit, c.args[2]);
        }

        // Looks for one entry instead of comparing the whole list, because entering the cell has
        // already recorded the target's id.
        const auto selection = "select " + juce::String (c.targetRow) + "," + juce::String (c.targetColumn) + " later";
        EXPECT_EQ (listener.calls.contains (selection), c.selectsLater) << listener.calls.joinIntoString ("; ");
        // Without this the operation would still be running in the next case and break its check
        // that the other kind is idle.
        devices.runOperations (true);
    }
}

TEST_F (GridCellDropTest, WithoutADeviceManagerAGridBlockDropDoesNothingButClearsTheHighlight)
{
    auto source = makeCell (0, 0, 58);
    auto target = makeCell (0, 3, 0);
    // Only the target loses its manager. With one, this drop along row 0 onto an empty cell would
    // start a move by 3 and select the cell later.
    target->setServices (nullptr, nullptr, nullptr);

    const auto details = dragOf ("Grid Block", *source);
    target->itemDragEnter (details);
    target->itemDropped (details);

    EXPECT_TRUE (devices.getRunningOperations().isEmpty());
    EXPECT_FALSE (listener.calls.contains ("select 0,3 later"));
    EXPECT_FALSE (target->isDragOver());
}

TEST_F (GridCellDropTest, ACellIgnoresItsOwnDragAndDescriptionsItDoesNotAccept)
{
    auto source = makeCell (0, 0, 58);
    auto target = makeCell (0, 1, 0);

    EXPECT_FALSE (source->isInterestedInDragSource (dragOf ("Grid Block", *source)));
    EXPECT_FALSE (target->isInterestedInDragSource (dragOf ("grid block", *source))) << "case counts";
    EXPECT_FALSE (target->isInterestedInDragSource (dragOf ("EFFECT_TO_PERFORM", *source)));
    EXPECT_TRUE (target->isInterestedInDragSource (dragOf ("Quick Block", *source)));

    // Calls the handler directly, without the interest check that JUCE makes first, to show that
    // the cell also guards itself here.
    source->itemDragEnter (dragOf ("Grid Block", *source));
    EXPECT_FALSE (source->isDragOver()) << "its own drag does not light it";
    EXPECT_TRUE (listener.calls.isEmpty());
}

TEST_F (GridCellDropTest, AQuickBlockSelectsTheCellAtOnceAndInsertsItThere)
{
    KR5EffectEditorContent editor;
    GridUnitContent grid (&editor);
    Ded3CommandTarget commands;
    // Connects the command target to the grid. Being declared last it is destroyed first, while
    // both are still alive.
    AttachedWindow attached (commands, grid);

    // The grid selects the cell when the listener asks; here the test does it.
    grid.getBlock (2, 3)->setToggleState (true, juce::dontSendNotification);

    Z3BlockComponent palette (0, 0, { 0, 0, 55, 41 });
    palette.setBlockId (70);
    palette.setDragDescription ("Quick Block");
    auto target = makeCell (2, 3, 0);
    // Replaces the services from makeCell, which left out the command target that a palette drop
    // needs.
    target->setServices (&devices, &commands, nullptr);

    target->itemDropped (dragOf ("Quick Block", palette));

    // The selection must be immediate: the insert goes to the selected cell, so a deferred one
    // would come too late.
    EXPECT_EQ (listener.calls, juce::StringArray ("select 2,3 now"));
    const auto& insert = devices.getOperations().insertBlock;
    ASSERT_TRUE (insert.isRunning());
    // One number packs the cell in the low 16 bits and the block id above them: row 2, column 3 is
    // cell 20, and with block 70 this makes 4587540.
    EXPECT_EQ (insert.insertList, juce::Array<juce::int32> ({ (2 + 3 * 6) | (70 << 16) }));
}

TEST_F (GridCellDropTest, TheCommandTargetInsertsOnlyInsertableBlocksAndFreeShunts)
{
    Ded3CommandTarget commands;
    EXPECT_FALSE (commands.insertBlock (58)) << "no main window yet";

    KR5EffectEditorContent editor;
    GridUnitContent grid (&editor);
    AttachedWindow attached (commands, grid);
    commands.insertBlock (58);
    EXPECT_TRUE (devices.getRunningOperations().isEmpty()) << "no cell selected";

    grid.getBlock (0, 1)->setToggleState (true, juce::dontSendNotification);

    // A cell is selected by now, so each refusal is due to the id and not to a missing selection.
    for (auto refused : { 0, 2, 36, 206, 1023, 1088 })
        EXPECT_FALSE (commands.insertBlock (refused)) << refused;

    EXPECT_TRUE (devices.getRunningOperations().isEmpty());

    // Puts shunt 1024 on the grid. The request for 1030 then yields 1025, the next free id, so the
    // number asked for is not the one inserted. Row 0, column 1 is cell 6.
    PresetStatus status;
    status.setRoutingEntry (0, { 1024, 0 });
    devices.getRecords().setPresetStatus (status);

    EXPECT_TRUE (commands.insertBlock (1030));
    EXPECT_EQ (devices.getOperations().insertBlock.insertList, juce::Array<juce::int32> ({ 6 | (1025 << 16) }))
        << "a shunt takes the first shunt id not on the grid";
}

/** A drag of the cell in the middle of a drag-and-drop container, as the framework delivers it. */
juce::MouseEvent dragEventIn (juce::Component& cell, bool dragged, juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> position (10.0f, 10.0f);
    // A drag is reported 20 pixels to the right of the press, at 30,10 instead of 10,10, with the
    // last argument saying that the mouse has moved. Otherwise both positions are the same.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.translated (dragged ? 20.0f : 0.0f, 0.0f),
                             modifiers, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &cell, &cell, now, position, now, 1, dragged);
}

// JUCE runs component drags through a DragAndDropContainer, commonly found among the parents of
// the dragged component, so the cells are placed in one.
struct DragContainer final : public juce::Component,
                             public juce::DragAndDropContainer
{
};

TEST_F (GridCellDropTest, TheDragCursorFollowsTheTargetAndSwitchesWithCtrlAtOnce)
{
    DragContainer container;
    auto cell = makeCell (0, 0, 58);
    auto empty = makeCell (0, 1, 0);
    container.addAndMakeVisible (*cell);
    container.addAndMakeVisible (*empty);

    empty->mouseDrag (dragEventIn (*empty, true));
    EXPECT_FALSE (empty->isDragging()) << "an empty cell is never dragged";

    cell->mouseDrag (dragEventIn (*cell, false));
    EXPECT_FALSE (cell->isDragging()) << "not a drag yet";

    // Set before the drag begins to prove the reset: had the 46 survived the start, the cursor
    // mode would be 3 and not 1.
    listener.targetId = 46;
    cell->mouseDrag (dragEventIn (*cell, true));
    ASSERT_TRUE (cell->isDragging());
    EXPECT_TRUE (listener.calls.contains ("target 0")) << "a drag starts over no block";
    EXPECT_EQ (cell->getDragCursorMode(), 1);

    struct Case
    {
        juce::uint16 targetId;
        bool ctrl;
        int mode;
    };

    // Mode 3 appears only over a block without Ctrl; Ctrl or no block under the drag gives 1. The
    // first three cases switch to and fro over the same block, so the mode must be worked out anew
    // each time.
    const Case cases[] = { { 46, false, 3 }, { 46, true, 1 }, { 46, false, 3 }, { 0, false, 1 }, { 0, true, 1 } };

    for (const auto& c : cases)
    {
        listener.targetId = c.targetId;
        HeldModifiers modifiers (c.ctrl);
        // No mouse event is sent here, so a change of the key alone has to update the cursor.
        cell->modifierKeysChanged (juce::ModifierKeys::currentModifiers);
        EXPECT_EQ (cell->getDragCursorMode(), c.mode) << c.targetId << " " << c.ctrl;
    }

    cell->mouseUp (dragEventIn (*cell, true));
    EXPECT_FALSE (cell->isDragging());
    EXPECT_EQ (cell->getDragCursorMode(), 0);
}

//==============================================================================
namespace
{
/** A KR5 library that takes block files of the KR5 from firmware 3.00 on. */
struct KR5Library
{
    KR5Library()
    {
        // The row for model 18 from 3.0 on lets in the files made by writeBlockFile, which carry
        // model 18 and version 3.4.
        const ModelRecord rows[] { { 18, 3, 0, 0 }, { -1, 0, 0, 0 } };
        library.addModelVersionRows (rows);
    }

    KR5BlockLibraryManager library;
};

/** Writes a block file of the KR5 at 3.04 holding an entry of the effect type. */
void writeBlockFile (const juce::File& file, int effectType)
{
    BlockLibraryEntry entry (effectType);
    entry.setName ("Dropped");
    entry.setDeviceVersion (18, 3, 4);
    // A failed ASSERT returns from this helper alone and the calling test goes on, which is also
    // why the function has to return void.
    ASSERT_TRUE (entry.writeFile (file.getFullPathName()));
}
} // namespace

TEST_F (GridCellDropTest, OneFileIsTakenOnlyWhileConnected)
{
    auto cell = makeCell (1, 1, 0);
    // The paths need not exist, and the extension plays no part: the cell looks at the number of
    // files and at its connection.
    EXPECT_TRUE (cell->isInterestedInFileDrag ({ "/tmp/a.blk" }));
    EXPECT_TRUE (cell->isInterestedInFileDrag ({ "/tmp/notes.txt" })) << "the import decides";
    EXPECT_FALSE (cell->isInterestedInFileDrag ({ "/tmp/a.blk", "/tmp/b.blk" }));
    EXPECT_FALSE (cell->isInterestedInFileDrag ({}));

    cell->setConnected (false);
    EXPECT_FALSE (cell->isInterestedInFileDrag ({ "/tmp/a.blk" }));

    // The cell is still disconnected, yet entering lights it: the refusal lies in the interest
    // check, which JUCE asks before it delivers a file drag.
    cell->fileDragEnter ({ "/tmp/a.blk" }, 1, 1);
    EXPECT_TRUE (cell->isDragOver());
    cell->fileDragExit ({ "/tmp/a.blk" });
    EXPECT_FALSE (cell->isDragOver());
}

TEST_F (GridCellDropTest, AFileTheLibraryCannotImportShowsItsStatusAndInsertsNothing)
{
    // Not handed to anything below, yet it receives the box, so it must exist before the drop.
    ScriptedPromptService prompts;
    KR5Library kr5;
    auto& library = kr5.library;
    Ded3CommandTarget commands;
    auto cell = makeCell (1, 1, 0);
    cell->setServices (&devices, &commands, &library);

    const juce::TemporaryFile file (".blk");
    // The extension fits and the content does not, so the refusal comes from reading the file.
    ASSERT_TRUE (file.getFile().replaceWithText ("not a block"));
    const auto path = file.getFile().getFullPathName();

    cell->fileDragEnter ({ path }, 1, 1);
    cell->filesDropped ({ path }, 1, 1);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_FALSE (prompts.shown[0].modal) << "the box does not wait";
    EXPECT_EQ (prompts.shown[0].prompt.title, "Block Libary Insert");
    EXPECT_EQ (prompts.shown[0].prompt.text, path + ": Not a valid block file (bad checksum)");
    EXPECT_EQ (library.getNumEntries(), 0);
    EXPECT_TRUE (listener.calls.isEmpty()) << "nothing is selected";
    EXPECT_FALSE (cell->isDragOver());
}

TEST_F (GridCellDropTest, AnImportedEntrySelectsItsCellOrTheControllersBlockBeforeTheInsert)
{
    const juce::TemporaryFile file (".blk");
    const auto path = file.getFile().getFullPathName();

    struct Case
    {
        int effectType;
        const char* selection;
    };

    // An entry of type 2 selects the block with that id wherever it is, and one of type 12 selects
    // the cell it was dropped on, here row 4, column 7. Both selections are immediate, ahead of
    // the insert.
    for (const auto& c : { Case { 2, "select block 2 now" }, Case { 12, "select 4,7 now" } })
    {
        ScriptedPromptService prompts;
        writeBlockFile (file.getFile(), c.effectType);
        // A fresh library for each turn keeps the count of entries at one; the file itself is
        // overwritten under the same path.
        KR5Library kr5;
        auto& library = kr5.library;
        Ded3CommandTarget commands;
        listener.calls.clear();
        auto cell = makeCell (4, 7, 0);
        cell->setServices (&devices, &commands, &library);

        cell->filesDropped ({ path }, 1, 1);

        EXPECT_EQ (library.getNumEntries(), 1);
        // Compares the whole list, so a second selection or a changed drag target would fail as
        // well.
        EXPECT_EQ (listener.calls, juce::StringArray (c.selection));
        EXPECT_TRUE (prompts.shown.empty()) << "the insert needs a window: here it does nothing";
    }
}
