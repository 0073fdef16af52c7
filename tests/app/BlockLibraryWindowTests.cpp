#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "controls/DropDownCtrl.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitMenus.h"
#include "editor/EffectEditorLibrary.h"
#include "editor/EffectEditorValues.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/BlockTypes.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "support/ScriptedMenuRunner.h"
#include "support/TestFolder.h"
#include "support/WidgetTesting.h"
#include "widgets/QELLabelComponent.h"

namespace
{
constexpr int amp1 = 58, chainRow = 2, ampColumn = 1;

/** The whole window against the simulated KR5, connected and initialised, with its block library
    on a folder of the test's own. */
struct LibraryWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        KR5GlobalConfiguration::getInstance()->set (Setting::blocksFolder, folder["blocks"]);
        ASSERT_TRUE (settleReadyToEdit());
    }

    /** Clicks Amp 1 on the grid and waits until the editor shows it. */
    void clickAmp1()
    {
        ASSERT_TRUE (clickGridBlock (chainRow, ampColumn, amp1));
    }

    /** Types the text into the focused component through the window's peer, key by key. */
    void typeText (const juce::String& text)
    {
        for (auto character : text)
            pressKey (juce::KeyPress (character, juce::ModifierKeys(), character));
    }

    BlockLibrarySaveDlg& dialog() const { return *content->getPanels().getBlockLibrarySaveDlg(); }

    juce::Colour libraryTextColour() const
    {
        return editor->getWidgets().dropdownBlockLib->getValueLabel()->findColour (juce::Label::textColourId);
    }

    juce::Array<juce::int32> deviceValues (int blockId) const
    {
        const auto words = device->readMemory ([blockId] (const SimulatedMemory& m) { return m.getBlockData (blockId); });
        juce::Array<juce::int32> values;

        for (auto word : words)
            values.add (word);

        return values;
    }

    TestFolder folder;
};

juce::Array<juce::int32> valuesOf (const BlockLibraryEntry& entry)
{
    juce::MemoryBlock stream;
    BlockData data;
    return entry.getFirstDataBlock (stream) && parseBlockDataMessages (stream, data) ? data.values : juce::Array<juce::int32>();
}
} // namespace

TEST_F (LibraryWindowTest, AnAmpSavedUnderATypedNameIsStoredWithTheDevicesValuesAndShowsAsMatchingUntilEdited)
{
    clickAmp1();

    // A save of a block without a link asks for the name.
    editor->getLibrary().setSaveAction (amp1, EffectEditorLibrary::saveAction);
    ASSERT_TRUE (devices->getBlocks().startCopyBlockToLibrary (amp1));
    ASSERT_TRUE (tickUntil ([this] { return dialog().isVisible(); }));
    ASSERT_TRUE (dialog().getNameEditor()->hasKeyboardFocus (false));

    pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
    typeText ("Crunch");
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_FALSE (dialog().isVisible());

    const auto files = folder["blocks/Amplifier"].findChildFiles (juce::File::findFiles, false, "Crunch_*.blk");
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].getFileNameWithoutExtension().matchesWildcard ("Crunch_????????_??????", false));

    BlockLibraryEntry fromFile;
    ASSERT_EQ (fromFile.readFile (files[0].getFullPathName()), 0);
    EXPECT_EQ (fromFile.getName(), "Crunch");
    EXPECT_EQ (valuesOf (fromFile), deviceValues (amp1));

    auto& dropDown = *editor->getWidgets().dropdownBlockLib;
    ASSERT_TRUE (tickUntil ([&] { return dropDown.getValueLabel()->getText().contains ("Crunch"); }));
    EXPECT_TRUE (dropDown.isShowing());
    EXPECT_EQ (libraryTextColour(), juce::Colour (0xffe0e3e6)) << "the skin's match colour";

    // A knob turned on the page: the block no longer equals the stored entry.
    auto* knob = findPageKnob (amp1);
    ASSERT_NE (knob, nullptr);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto grip = knob->getPointerRect().getCentre();

    // Towards the middle of its sweep: a knob at an end does not turn further that way.
    const auto towardsMiddle = knob->getAngle() <= 0.0f ? 15.0f : -15.0f;
    knob->mouseDown (WidgetTesting::mouseEventAt (*knob, grip, left));

    for (int step = 1; step <= 4; ++step)
        knob->mouseDrag (WidgetTesting::mouseEventAt (*knob, grip + juce::Point<float> (towardsMiddle * (float) step, 0.0f), left));

    knob->mouseUp (WidgetTesting::mouseEventAt (*knob, grip + juce::Point<float> (towardsMiddle * 4.0f, 0.0f), left));

    // The knob tells the panel through the message loop.
    ASSERT_TRUE (tickUntil ([this] { return editor->getValues().isControlEdited(); }, 20)) << "the drag reached the edit path";

    ASSERT_TRUE (tickUntil ([&] { return libraryTextColour() != juce::Colour (0xffe0e3e6); }, 100));
    EXPECT_EQ (libraryTextColour(), juce::Colour (0xff7a7e84)) << "the skin's change colour";
}

TEST_F (LibraryWindowTest, AnAmpSavedFromTheBlockMenuIsInsertedFromTheBlockMenuAndPastedBackByADrop)
{
    ScriptedMenuRunner menus;
    clickAmp1();
    auto* grid = content->getGridPanel();
    auto& ampCell = static_cast<juce::Component&> (*grid->getBlock (chainRow, ampColumn));

    // 1. The block menu's Library submenu: Save As... waits for a library entry to be selected,
    //    Save... of a block without one asks for the name.
    menus.answer = CommandTables::librarySave;
    rightClickOn (ampCell);
    ASSERT_TRUE (tickUntil ([&] { return menus.calls() == 1; }, 20));
    const auto& shown = menus.lastMenu();
    const auto entryOf = [&shown] (int id) { return std::find_if (shown.begin(), shown.end(), [id] (auto& e) { return e.id == id; }); };
    ASSERT_NE (entryOf (CommandTables::librarySave), shown.end());
    EXPECT_TRUE (entryOf (CommandTables::librarySave)->enabled);
    EXPECT_FALSE (entryOf (CommandTables::librarySaveAs)->enabled) << "no library entry selected";

    // The menu hands a chosen command to the command manager, as the framework's menus do.
    juce::ApplicationCommandTarget::InvocationInfo chosen (menus.answer);
    chosen.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    ASSERT_TRUE (app->getCommandManager().invoke (chosen, false));
    ASSERT_TRUE (tickUntil ([this] { return dialog().isVisible(); }));
    dialog().getEntireBlockBox()->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_FALSE (dialog().isCurrentChannelOnly());
    pressOn (*dialog().getNameEditor());
    pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
    typeText ("Edge");
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_FALSE (dialog().isVisible());

    const auto files = folder["blocks/Amplifier"].findChildFiles (juce::File::findFiles, false, "Edge_*.blk");
    ASSERT_EQ (files.size(), 1);
    const auto stored = deviceValues (amp1);
    BlockLibraryEntry fromFile;
    ASSERT_EQ (fromFile.readFile (files[0].getFullPathName()), 0);
    ASSERT_EQ (valuesOf (fromFile), stored);

    // 2. An empty cell, then "Edge" from Block > Library.
    constexpr int emptyRow = 0, emptyColumn = 6;
    int secondAmp = 0;
    ASSERT_TRUE (devices->getRecords().findFreeBlockId (BlockType::amplifier, secondAmp));
    pressOn (static_cast<juce::Component&> (*grid->getBlock (emptyRow, emptyColumn)));
    int row = -1, column = -1;
    ASSERT_TRUE (grid->getSelectedCell (row, column));
    ASSERT_EQ (std::pair (row, column), std::pair (emptyRow, emptyColumn));

    auto& menuBar = dynamic_cast<KR5MenuBarModel&> (*content->getControlBar()->getMenus().getMenuBarModel());
    const auto blockMenu = menuBar.getMenuForIndex (1, "Block");
    int edgeItem = 0;

    for (juce::PopupMenu::MenuItemIterator it (blockMenu, true); it.next();)
        if (it.getItem().text == "Edge")
            edgeItem = it.getItem().itemID;

    ASSERT_EQ (edgeItem & 0xFFFF, CommandTables::insertFromLibrary);
    menuBar.menuItemSelected (edgeItem, 1);

    // 3. A second Amplifier in that cell, holding the stored values on the simulated KR5.
    ASSERT_TRUE (tickUntil ([&] { return grid->getBlockIdAt (emptyRow, emptyColumn) == secondAmp && isIdle(); }, 3000));
    EXPECT_EQ (deviceValues (secondAmp), stored);
    EXPECT_EQ (grid->getSelectedBlockId(), secondAmp);
    auto* library = app->getBlockLibraryManager();
    EXPECT_EQ (library->findLinkedEntry ((juce::uint16) secondAmp, -1), library->findEntryByFile (files[0].getFullPathName())->getIndex());

    // 4. Its values change on the device; the file dropped on it pastes the stored values back in place.
    device->changeMemory ([secondAmp] (SimulatedMemory& memory)
    {
        auto changed = memory.getBlockData (secondAmp);
        std::fill (changed.begin(), changed.end(), (juce::uint16) 7);
        memory.storeBlockData (secondAmp, changed);
    });
    ASSERT_NE (deviceValues (secondAmp), stored);
    device->clearRequestLog();
    auto& secondCell = *grid->getBlock (emptyRow, emptyColumn);
    secondCell.filesDropped ({ files[0].getFullPathName() }, 10, 10);

    ASSERT_TRUE (tickUntil ([&] { return deviceValues (secondAmp) == stored && isIdle(); }, 300))
        << prompts.texts().joinIntoString ("\n");
    EXPECT_TRUE (requestsOfKind (paramKindInsertBlock).empty()) << "pasted in place, nothing inserted";
    EXPECT_EQ (grid->getBlockIdAt (emptyRow, emptyColumn), secondAmp);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}
