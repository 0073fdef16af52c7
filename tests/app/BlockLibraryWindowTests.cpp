#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/EffectEditorLibrary.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockDataTransfer.h"
#include "shell/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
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
        KR5GlobalConfiguration::getInstance()->setBlocksFolder (folder["blocks"]);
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

TEST_F (LibraryWindowTest, AnAmpSavedUnderATypedNameIsStoredWithTheDevicesValuesAndShowsAsMatching)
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
}
