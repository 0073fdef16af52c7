/*
 * Tests the block editor's library part against a simulated KR5, a real library in a temporary
 * folder, scripted answers to prompts and a fake host that records the bubble text. A save first
 * notes its action, then starts a query that copies the block from the device; the query's end
 * event reaches the panel, which writes to the linked entry or opens the name dialog to finish the
 * job. Nothing advances by itself: the window ticks have to run until the query has ended and its
 * event is delivered. Links between blocks and entries decide what the drop-down selects and in
 * which colour.
 */
#include "controls/DropDownCtrl.h"
#include "device/BlockJobFixture.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/EffectEditorPoll.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorEdits.h"
#include "editor/EffectEditorLibrary.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/ExternalLauncher.h"
#include "settings/LanguageTextFile.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "support/FakeEffectEditorHost.h"
#include "support/PanelServices.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "widgets/QELLabelComponent.h"

namespace
{
// GoogleTest takes ownership of the environment, so the pointer must not be deleted here. The
// initialiser runs before the tests start, which is when an environment has to be registered.
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

constexpr juce::uint16 amp = 58;
// The type is the one library entries are filed under, and differs from the block's effect id 58.
// The cell is an index into the preset's grid, and channels count from 0, so C is 2.
constexpr int ampType = 10, ampCell = 12, channelC = 2;
const juce::Colour matchColour (0xffe0e3e6), changeColour (0xff7a7e84);

/** An Amplifier on the simulated KR5 whose preset is " Lead  ", the KR5 device manager polling
    it, and the block editor showing the amp over a library on a folder of the test's own. */
class EditorLibraryTest : public KR5DeviceTest
{
protected:
    EditorLibraryTest()
    {
        settings.set (Setting::blocksFolder, folder["blocks"]);
        library.setConfiguration (&settings);
        // A fixed clock keeps times taken by the library the same in each run. The month counts
        // from 0 in juce::Time, so this is 2 January 2026, 03:04:05.
        library.setTimeSource ([] { return juce::Time (2026, 0, 2, 3, 4, 5); });
        const ModelRecord rows[] { { 18, 3, 0, 0 }, { -1, 0, 0, 0 } };
        library.addModelVersionRows (rows);

        // The device must be identified before its version is asked for, because that version is
        // handed to the library as the connected device's.
        EXPECT_TRUE (identifyKr5());
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        library.setConnectedDevice (version.model, (juce::uint8) version.major, (juce::uint8) version.minor);
        kr5.setBlockLibraryManager (&library);
        kr5.getWorkers().setModelSyncEnabled (true);

        device.changeMemory ([] (SimulatedMemory& memory)
        {
            auto& preset = memory.getEditBuffer();
            // The grid is emptied first, so the preset holds exactly the two blocks placed here.
            // The spaces around the name are deliberate: later tests expect \"Lead\" without them.
            preset.grid.fill ({});
            preset.grid[0] = { 42, 0 };
            preset.grid[ampCell] = { amp, 0 };
            preset.setName (" Lead  ");
        });

        // The channel is changed on the device's side, so the editor's model learns of it through
        // polling alone.
        device.frontPanelSelectChannel (amp, channelC);
        startPollingJob();

        host.libraryDialog = &nameDialog;
        editor = std::make_unique<KR5EffectEditorContent> (&host, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 });
        editor->setBlockLibrary (&library);
        // The router is how the panel hears that a library query or load has ended.
        kr5.addChangeListener (&editor->getRouter());

        // Links are looked up by the current channel, so the block must not be shown before the
        // polled records say channel C.
        EXPECT_TRUE (tickWindowUntil ([this]
        {
            int channel = -1;
            return kr5.getRecords().getBlockChannel (amp, channel) && channel == channelC;
        }));

        editor->showBlock (amp, false);
        tickWindow();
    }

    ~EditorLibraryTest() override
    {
        // The router belongs to the editor, so it is taken off the listener list before the editor
        // is destroyed; otherwise a later notification would reach a dead object.
        kr5.removeChangeListener (&editor->getRouter());
        editor.reset();
        kr5.getWorkers().signalWorkerThreadsToExit();
    }

    /** One tick of the main window for the device model and the panel. */
    void tickWindow()
    {
        // The panel is polled last, after events, operations and the polling thread's results have
        // been handled, so it sees the state that this same tick produced.
        kr5.getEvents().dispatchPendingEvent();
        kr5.runOperations (false);
        kr5.getWorkers().syncFromPollingThread();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        editor->getPoll().pollDevice();
    }

    template <typename Condition>
    bool tickWindowUntil (Condition&& condition)
    {
        return tickUntil ([&]
                          {
                              // Each attempt moves the simulated time on by 50 ms before the tick,
                              // so waits that depend on the clock can run out. The condition is
                              // tested after the tick, so at least one tick takes place per
                              // attempt.
                              clock.advance (50);
                              tickWindow();
                              return condition();
                          });
    }

    /** Runs a library query of the block (0: every block) to its end event, which the panel hears. */
    bool runQuery (juce::uint16 blockId)
    {
        // One block and all blocks are separate operations; the wait below must watch the one that
        // was started.
        auto& operation = blockId != 0 ? kr5.getOperations().libraryCopyBlock : kr5.getOperations().libraryCopyAllBlocks;

        if (! kr5.getBlocks().startCopyBlockToLibrary (blockId))
            return false;

        // The end of the operation is not enough: its event may still be queued, and the panel
        // acts on the event. Returning earlier would let a test look before the entry is stored or
        // the dialog is open.
        return tickWindowUntil ([&] { return ! operation.isRunning() && ! kr5.getEvents().isEventPending(); });
    }

    /** Starts a save of the amp as the library commands do, and waits for the query's end. */
    bool save (int action)
    {
        // The action has to be set before the query starts, because it decides what becomes of the
        // data when the end event arrives.
        editor->getLibrary().setSaveAction (amp, action);
        return runQuery (amp);
    }

    /** Adds an Amplifier entry with the data, written to its file. */
    BlockLibraryEntry& addEntry (const juce::String& name, bool perChannel, int channel = 0, int values = 1000)
    {
        auto entry = std::make_unique<BlockLibraryEntry> (ampType);
        entry->setName (name);
        entry->setChannel (perChannel, channel);
        // The start value makes an entry's data recognisable: a test can tell whether an entry
        // still holds its own 592 values or has taken over the device's.
        entry->setDataBlock (blockStream (amp, countingValues (592, values)), true);
        // The library takes ownership of the entry, which is why it is fetched again by its index.
        // The returned reference is valid until that entry is deleted.
        const auto index = library.insertEntry (std::move (entry), true, true);
        EXPECT_TRUE (library.saveModifiedEntries());
        return *library.findEntryByIndex (index);
    }

    juce::Array<juce::int32> deviceValues() const
    {
        // The words are read from the simulated device's memory, not from the editor, and widened
        // to 32 bits so that they compare directly with the values taken from an entry.
        const auto words = device.readMemory ([] (const SimulatedMemory& m) { return m.getBlockData (amp); });
        juce::Array<juce::int32> values;

        for (auto word : words)
            values.add (word);

        return values;
    }

    Z3DropDownCtrl& dropDown() { return *editor->getWidgets().dropdownBlockLib; }

    juce::Colour shownColour() { return dropDown().getValueLabel()->findColour (juce::Label::textColourId); }

    BlockLibrarySaveDlg& dialog() { return nameDialog; }

    TestFolder folder;
    KR5BlockLibraryManager library;
    // The dialog is given the library's address, so the library is declared before it. Members are
    // destroyed in reverse order, which lets the editor go before the host, the dialog and the
    // library.
    BlockLibrarySaveDlg nameDialog { KR5SkinManager::getInstanceWithoutCreating(), &library };
    FakeEffectEditorHost host;
    std::unique_ptr<KR5EffectEditorContent> editor;
    ScriptedPromptService prompts;
};
} // namespace

TEST_F (EditorLibraryTest, TheDropDownListsTheEntriesOfTheBlocksTypeNumberedWithTheirIcons)
{
    auto& depot = *KR5ImageDepot::getInstance();
    // Two separate drawables are used so that comparing pointers tells the whole-block icon from
    // the channel icon.
    depot.setWholeBlockLibraryIcon (std::make_unique<juce::DrawableRectangle>());
    depot.setChannelLibraryIcon (std::make_unique<juce::DrawableRectangle>());
    editor = nullptr;
    editor = std::make_unique<KR5EffectEditorContent> (&host, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 });
    editor->setBlockLibrary (&library);
    editor->showBlock (amp, false);

    for (int i = 0; i < 10; ++i)
        addEntry ("Tone " + juce::String (9 - i), i == 3, 1);

    // An entry of another type makes eleven in the library; the list must still show ten.
    auto other = std::make_unique<BlockLibraryEntry> (12);
    other->setName ("A reverb");
    library.insertEntry (std::move (other), false, false);

    editor->getLibrary().refreshDropDown();

    ASSERT_EQ (dropDown().getItemCount(), 10);

    for (int i = 0; i < 10; ++i)
    {
        const auto* item = dropDown().getItem (i);
        // An item's id is the library index of its entry, which leads from a row of the list back
        // to the entry.
        const auto* entry = library.findEntryByIndex ((juce::uint16) item->id);
        ASSERT_NE (entry, nullptr);
        // Numbers start at 1 and are padded to two digits: the first row reads \"01\" and the
        // tenth \"10\", each followed by two spaces.
        EXPECT_EQ (item->text, juce::String (i + 1).paddedLeft ('0', 2) + "  ");
        EXPECT_EQ (item->name, "Tone " + juce::String (i)) << "sorted by name";
        int channel = 0;
        EXPECT_EQ (item->image, entry->getChannel (channel) ? depot.getChannelLibraryIcon() : depot.getWholeBlockLibraryIcon());
    }

    EXPECT_EQ (dropDown().getSelectedIndex(), -1) << "no link";
    EXPECT_EQ (shownColour(), changeColour);
    depot.setWholeBlockLibraryIcon (nullptr);
    depot.setChannelLibraryIcon (nullptr);
}

TEST_F (EditorLibraryTest, WithNoEntryOfTheBlocksTypeTheDropDownShowsADashAndSaysWhy)
{
    auto other = std::make_unique<BlockLibraryEntry> (12);
    other->setName ("A reverb");
    // The library is not empty, yet it holds nothing of the amp's type, and that is the case the
    // dash and the tooltip stand for.
    library.insertEntry (std::move (other), false, false);
    editor->getLibrary().refreshDropDown();

    EXPECT_EQ (dropDown().getItemCount(), 0);
    EXPECT_TRUE (dropDown().isShowingNoValues());
    EXPECT_EQ (dropDown().getValueLabel()->getText(), "-");
    EXPECT_TRUE (dropDown().getTooltip().contains ("block library")) << dropDown().getTooltip();

    addEntry ("Clean", false);
    editor->getLibrary().refreshDropDown();
    EXPECT_FALSE (dropDown().isShowingNoValues());
    EXPECT_EQ (dropDown().getItemCount(), 1);
}

TEST_F (EditorLibraryTest, TheLinkedEntryShowsInTheMatchColourUntilTheBlockIsEdited)
{
    auto& first = addEntry ("Clean", false);
    auto& second = addEntry ("Crunch", true, channelC);

    // This link is for channel C alone; it is found because the device is on that channel.
    library.setLinkedEntry (amp, channelC, second.getIndex());
    editor->getLibrary().refreshDropDown();
    EXPECT_EQ (dropDown().getCurrentItemId(), second.getIndex()) << "the current channel's link";
    EXPECT_EQ (shownColour(), matchColour);

    // A channel of -1 links the whole block. The refresh now selects this entry, although channel
    // C was linked to the other one before.
    library.setLinkedEntry (amp, -1, first.getIndex());
    editor->getLibrary().refreshDropDown();
    EXPECT_EQ (dropDown().getCurrentItemId(), first.getIndex()) << "the whole block's link";
    EXPECT_EQ (shownColour(), matchColour);

    // A knob turned on the page: the block no longer equals the entry.
    editor->getLibrary().clearMatch();
    // The colour follows the in-sync mark of the link; the link itself stays, so the entry remains
    // the selected one.
    editor->getLibrary().updateColour();
    EXPECT_FALSE (library.isLinkInSync (first.getIndex()));
    EXPECT_EQ (shownColour(), changeColour);

    // An entry deleted under its link is skipped, and nothing is selected.
    library.setLinkedEntry (amp, -1, second.getIndex());
    // The reference second is dead after this call, so nothing below uses it.
    ASSERT_TRUE (library.deleteEntryByIndex (second.getIndex()));
    editor->getLibrary().refreshDropDown();
    EXPECT_EQ (dropDown().getItemCount(), 1);
    EXPECT_EQ (dropDown().getSelectedIndex(), -1);
    EXPECT_EQ (shownColour(), changeColour);
}

TEST_F (EditorLibraryTest, OnlyEditsThatWriteTheBlockClearTheMatch)
{
    // Kinds that open or select something leave the block's values alone and must not clear the
    // match; changes, steps, resets and typed values do write to the block.
    const std::pair<int, bool> cases[] { { ParamChangeKind::click, false },           { ParamChangeKind::discreteChange, true },
                                         { ParamChangeKind::continuousChange, true }, { ParamChangeKind::stepDownFine, true },
                                         { ParamChangeKind::doubleClick, true },      { ParamChangeKind::typedValue, true },
                                         { ParamChangeKind::contextMenu, false },     { ParamChangeKind::openModifier, false } };

    for (const auto& [kind, clears] : cases)
        EXPECT_EQ (EffectEditorEdits::changesBlockValues (kind), clears) << kind;
}

TEST_F (EditorLibraryTest, SaveStoresTheDevicesDataIntoTheLinkedChannelEntry)
{
    // The entry starts on channel 1 while the link and the device are on channel C, so the save
    // has to move it to channel 2 as well as replace its data.
    auto& entry = addEntry ("Rhythm", true, 1, 5);
    const auto oldFile = entry.getFile();
    library.setLinkedEntry (amp, channelC, entry.getIndex());
    // The mark is cleared first, so that finding it set at the end is the work of the save.
    library.clearLinkInSync (entry.getIndex());

    ASSERT_TRUE (save (EffectEditorLibrary::saveAction));

    EXPECT_FALSE (dialog().isVisible()) << "a linked Save asks nothing";
    EXPECT_EQ (valuesIn (firstDataOf (entry)), deviceValues());
    // The entry must carry the version of the device the data came from, which is the connected
    // one.
    juce::uint16 model = 0;
    juce::uint8 major = 0, minor = 0;
    entry.getDeviceVersion (model, major, minor);
    DeviceVersionInfo version;
    kr5.getIdentity().getVersionInfo (version, false);
    EXPECT_EQ (model, version.model);
    EXPECT_EQ (major, version.major);
    EXPECT_EQ (minor, version.minor);
    int channel = 0;
    EXPECT_TRUE (entry.getChannel (channel));
    EXPECT_EQ (channel, channelC);
    EXPECT_EQ (library.findLinkedEntry (amp, channelC), entry.getIndex());
    EXPECT_TRUE (library.isLinkInSync (entry.getIndex()));
    EXPECT_EQ (shownColour(), matchColour);
    // An action of 0 and no pending entry mean that the save is finished and leaves nothing behind
    // for a later query's end.
    EXPECT_EQ (editor->getLibrary().getSaveAction(), 0);
    EXPECT_EQ (editor->getLibrary().getPendingEntry(), nullptr);

    EXPECT_EQ (entry.getFile(), oldFile);
    // A fresh entry is read from the old path, so the comparison proves what is on disk and not
    // what is in memory. readFile() returns 0 when it succeeds.
    BlockLibraryEntry fromFile;
    ASSERT_EQ (fromFile.readFile (oldFile), 0);
    EXPECT_EQ (valuesIn (firstDataOf (fromFile)), deviceValues()) << "the file was rewritten";
}

TEST_F (EditorLibraryTest, WithoutALinkTheDialogOffersThePresetNameAndStoresANewEntry)
{
    ASSERT_TRUE (save (EffectEditorLibrary::saveAction));

    ASSERT_TRUE (dialog().isVisible());
    EXPECT_EQ (dialog().getMode(), BlockLibrarySaveDlg::saveMode);
    EXPECT_EQ (dialog().getName(), "Lead") << "trimmed";
    // An empty id tells the dialog's answer that no existing entry is meant, so a new one is to be
    // stored.
    EXPECT_EQ (dialog().getEntryId(), BlockLibraryEntry::Id {});
    // The data from the device waits in the pending entry until the dialog is answered.
    ASSERT_NE (editor->getLibrary().getPendingEntry(), nullptr);

    // An empty name is refused without a box.
    dialog().getNameEditor()->setText ("   ");
    // The return key stands for OK. The text is spaces alone, so the name counts as empty: the
    // dialog stays open and the library stays as it was.
    dialog().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_EQ (library.getNumEntries(), 0);

    // The whole block this time.
    dialog().getNameEditor()->setText ("Crunch");
    dialog().getEntireBlockBox()->setToggleState (true, juce::sendNotification);
    dialog().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_FALSE (dialog().isVisible());
    auto* stored = library.findEntryByName (ampType, "Crunch");
    ASSERT_NE (stored, nullptr);
    int channel = 0;
    // getChannel() returning false marks an entry for the whole block, which is why the link is
    // then looked up with channel -1.
    EXPECT_FALSE (stored->getChannel (channel));
    EXPECT_EQ (library.findLinkedEntry (amp, -1), stored->getIndex());
    EXPECT_EQ (valuesIn (firstDataOf (*stored)), deviceValues());
    EXPECT_TRUE (juce::File (stored->getFile()).existsAsFile());
    EXPECT_EQ (juce::File (stored->getFile()).getParentDirectory(), folder["blocks/Amplifier"]);
    EXPECT_EQ (dropDown().getCurrentItemId(), stored->getIndex());
    EXPECT_EQ (shownColour(), matchColour);
}

TEST_F (EditorLibraryTest, SaveAsOfALinkedBlockAsksBeforeOverwritingTheEntryOfThatName)
{
    auto& entry = addEntry ("Rhythm", false);
    library.setLinkedEntry (amp, -1, entry.getIndex());

    ASSERT_TRUE (save (EffectEditorLibrary::saveAsAction));
    ASSERT_TRUE (dialog().isVisible());
    EXPECT_EQ (dialog().getMode(), BlockLibrarySaveDlg::saveAsMode);
    EXPECT_EQ (dialog().getName(), "Rhythm");

    // Cancel: the editor gets the focus again and the dialog stays.
    prompts.queueAnswer (1);
    // The queued answer is the index of a button: with \"OK\" and \"Cancel\", 1 is Cancel. The
    // answer must be queued before the key press that brings up the box.
    dialog().getEntireBlockBox()->setToggleState (true, juce::sendNotification);
    dialog().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.text, LanguageTextFile::getTextOrDefault (15));
    EXPECT_EQ (prompts.shown[0].prompt.buttons, (juce::StringArray { "OK", "Cancel" }));
    EXPECT_TRUE (dialog().isVisible());
    // The same call as in addEntry() yields the original data, so equality shows that the entry
    // was not touched.
    EXPECT_EQ (valuesIn (firstDataOf (entry)), countingValues (592, 1000)) << "nothing written";

    // OK: the entry takes the data.
    prompts.queueAnswer (0);
    dialog().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (dialog().isVisible());
    // Still one entry: the data went into the existing one and no second \"Rhythm\" was added.
    EXPECT_EQ (library.getNumEntries(), 1);
    EXPECT_EQ (valuesIn (firstDataOf (entry)), deviceValues());
    EXPECT_EQ (library.findLinkedEntry (amp, -1), entry.getIndex());
    EXPECT_TRUE (library.isLinkInSync (entry.getIndex()));
    EXPECT_EQ (editor->getLibrary().getPendingEntry(), nullptr);
}

TEST_F (EditorLibraryTest, RenameRefusesATakenNameAndKeepsTheDialog)
{
    auto& rhythm = addEntry ("Rhythm", false);
    addEntry ("Lead", false);

    // The dialog is opened directly, with the library part as the receiver of its answer and no
    // query before it, since a rename needs no data from the device.
    dialog().open (&editor->getLibrary(), BlockLibrarySaveDlg::renameMode, rhythm.getId(), {});
    EXPECT_EQ (dialog().getName(), "Rhythm");
    // \"Lead\" is the name of the other entry of the same type, which is what makes it taken.
    dialog().getNameEditor()->setText ("Lead");
    dialog().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (prompts.shown[0].prompt.text, LanguageTextFile::getTextOrDefault (14));
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (rhythm.getName(), "Rhythm");

    dialog().getNameEditor()->setText ("Chunky");
    dialog().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (dialog().isVisible());
    EXPECT_EQ (rhythm.getName(), "Chunky");
    // The new name must not live in memory alone; a cleared modified mark means that no write is
    // left to do.
    EXPECT_FALSE (rhythm.isModified()) << "written to its file";
}

TEST_F (EditorLibraryTest, ACancelledDialogAndAQueryWithoutDataStoreNothing)
{
    ASSERT_TRUE (save (EffectEditorLibrary::saveAction));
    ASSERT_TRUE (dialog().isVisible());
    // Escape has to drop the pending data and the action as well as close the dialog, or the next
    // query's end would find a save still under way.
    dialog().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (dialog().isVisible());
    EXPECT_EQ (editor->getLibrary().getPendingEntry(), nullptr);
    EXPECT_EQ (editor->getLibrary().getSaveAction(), 0);

    // The device stops answering: the query delivers nothing, and no dialog opens.
    device.dropNextReplies (1000);
    // These steps repeat save() by hand. With the replies lost, the operation still has to come to
    // an end, and that end must reset the action although no data came.
    editor->getLibrary().setSaveAction (amp, EffectEditorLibrary::saveAction);
    ASSERT_TRUE (kr5.getBlocks().startCopyBlockToLibrary (amp));
    ASSERT_TRUE (tickWindowUntil ([&] { return ! kr5.getOperations().libraryCopyBlock.isRunning() && ! kr5.getEvents().isEventPending(); }));
    EXPECT_FALSE (dialog().isVisible());
    EXPECT_EQ (library.getNumEntries(), 0);
    EXPECT_EQ (editor->getLibrary().getSaveAction(), 0);
}

TEST_F (EditorLibraryTest, SaveAllBlocksStoresEveryBlockUnderThePresetsName)
{
    // Block id 0 asks for all blocks. No save action is set and no dialog is answered, as the
    // names are made from the preset and the block.
    ASSERT_TRUE (runQuery (0));

    // 42 and the amp are the blocks placed in the grid by the fixture; 2 and 201 are not in the
    // grid and are stored all the same.
    juce::Array<juce::uint16> blocks { 42, amp, 2, 201 };
    EXPECT_EQ (library.getNumEntries(), blocks.size());

    for (auto block : blocks)
    {
        juce::String blockName;
        ASSERT_TRUE (getEffectName (block, blockName));
        // The entry's name joins the trimmed preset name and the block's name with a hyphen, and
        // the entry is filed under the block's type.
        auto* entry = library.findEntryByName (getEffectType (block), "Lead-" + blockName);
        ASSERT_NE (entry, nullptr) << blockName;
        EXPECT_EQ (entry->getSecondText(), "Lead");
        EXPECT_EQ (library.findLinkedEntry (block, -1), entry->getIndex()) << blockName;
        EXPECT_TRUE (juce::File (entry->getFile()).existsAsFile()) << blockName;
        EXPECT_TRUE (juce::File (entry->getFile()).isAChildOf (folder["blocks"])) << blockName;
        // Together with the line above: the file lies somewhere below the library folder, but not
        // directly in it.
        EXPECT_NE (juce::File (entry->getFile()).getParentDirectory(), folder["blocks"]) << "in its type's folder";
    }

    // getEffectName() delivers the name through its second argument, so a small lambda makes it
    // usable inside the expression.
    EXPECT_EQ (juce::File (library.findEntryByName (ampType, "Lead-" + [] { juce::String n; getEffectName (amp, n); return n; }())->getFile())
                   .getParentDirectory(),
               folder["blocks/Amplifier"]);
    EXPECT_EQ (host.bubbleText, "Save all Blocks completed.");
    EXPECT_EQ (host.bubbleMilliseconds, -1) << "the skin's time";
}

TEST_F (EditorLibraryTest, SonofitResultsReachTheBubbleOrAWarningBox)
{
    // Status 0 is the success case and goes to the bubble for 3 seconds; the other statuses tested
    // here bring up a warning box.
    editor->getLibrary().showSonofitResult (0);
    EXPECT_EQ (host.bubbleText, "Sonofit successfully exported.");
    EXPECT_EQ (host.bubbleMilliseconds, 3000);
    EXPECT_TRUE (prompts.shown.empty());

    // Status 9 has no text of its own; its number is put into the general message instead.
    const std::pair<int, const char*> cases[] { { 1, "Error: Sonofit Export encountered an invalid message." },
                                                { 2, "Error: Sonofit Export encountered an invalid id." },
                                                { 3, "Error: Sonofit Export encountered an invalid parameter." },
                                                { 4, "Error: Sonofit Export encountered an invalid value." },
                                                { 5, "Error: Sonofit Export encountered an invalid argument." },
                                                { 6, "Error: Sonofit Export encountered a function failure." },
                                                { 7, "Error: Sonofit Export failed due to excessive CPU." },
                                                { 9, "Error: Sonofit Export encountered unknown error (9)." } };

    for (const auto& [status, text] : cases)
    {
        // Cleared in each round, so that a count of 1 means one box for this status.
        prompts.shown.clear();
        editor->getLibrary().showSonofitResult (status);
        ASSERT_EQ (prompts.shown.size(), 1u) << status;
        EXPECT_EQ (prompts.shown[0].prompt.title, "Sonofit Export");
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
        EXPECT_EQ (prompts.shown[0].prompt.text, text);
    }
}

TEST_F (EditorLibraryTest, ALibraryLoadThatLoggedErrorsSaysSoForFiveSeconds)
{
    addEntry ("Rhythm", false);
    // addEntry() has just written its file to this folder, so the folder exists. The broken file
    // beside a good one shows that an unreadable file is reported and does not stop the rest from
    // loading.
    ASSERT_TRUE (folder["blocks/Amplifier/broken.blk"].replaceWithText ("broken"));

    ASSERT_TRUE (kr5.getBlocks().startLibraryLoad());
    ASSERT_TRUE (tickWindowUntil ([&] { return ! kr5.getOperations().libraryLoad.isRunning() && ! kr5.getEvents().isEventPending(); }));

    EXPECT_EQ (host.bubbleText, LanguageTextFile::getTextOrDefault (16));
    EXPECT_EQ (host.bubbleMilliseconds, 5000);
    EXPECT_EQ (dropDown().getItemCount(), 1) << "the drop-down lists what was read";
}

//==============================================================================
TEST_F (EditorLibraryTest, DeleteAsksAndOnYesRemovesTheEntryItsLinksAndItsFile)
{
    // Answers are button indices: 1 is \"No\" and 0 is \"Yes\". The \"No\" round comes first and
    // leaves the entry \"Kept\" in the library for the check after the loop.
    for (const auto& [answer, deletes] : { std::pair (1, false), std::pair (0, true) })
    {
        SCOPED_TRACE (deletes ? "Yes" : "No");
        auto& entry = addEntry (deletes ? "Doomed" : "Kept", true, channelC);
        const auto index = entry.getIndex();
        // Index, id and file are copied beforehand, because the entry itself is gone after a
        // confirmed delete.
        const auto id = entry.getId();
        const juce::File file (entry.getFile());
        ASSERT_TRUE (file.existsAsFile());
        library.setLinkedEntry (amp, channelC, index);
        // The refresh turns the link into the drop-down's selection, and the selection is what the
        // delete acts on.
        editor->getLibrary().refreshDropDown();
        ASSERT_EQ (editor->getLibrary().getSelectedEntryIndex(), index);
        prompts.shown.clear();
        prompts.queueAnswer (answer);

        editor->getLibrary().deleteLibraryItem();

        ASSERT_EQ (prompts.shown.size(), 1u);
        const auto& asked = prompts.shown[0].prompt;
        EXPECT_EQ (asked.icon, PromptService::Icon::warning);
        EXPECT_EQ (asked.title, "Confirm Library Delete");
        EXPECT_EQ (asked.text, LanguageTextFile::getTextOrDefault (11));
        EXPECT_EQ (asked.buttons, juce::StringArray ({ "Yes", "No" }));

        // Each comparison covers both rounds: the condition on the left must be true exactly when
        // the flag on the right is.
        EXPECT_EQ (library.findEntryById (id) == nullptr, deletes);
        EXPECT_EQ (file.existsAsFile(), ! deletes);
        EXPECT_EQ (library.findLinkedEntry (amp, channelC) == index, ! deletes);
        EXPECT_EQ (dropDown().getItemCount(), library.getNumEntries()) << "the drop-down rebuilt";
        EXPECT_EQ (editor->getLibrary().getSelectedEntryIndex() == index, ! deletes);
    }

    // Without a selected entry nothing is asked and nothing goes.
    prompts.shown.clear();
    editor->getLibrary().deleteLibraryItem();
    // The last delete left nothing selected, so the call must end before any question; the one
    // remaining entry is \"Kept\".
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_EQ (library.getNumEntries(), 1);
}

TEST_F (EditorLibraryTest, RenameOpensTheNameDialogOnTheSelectedEntry)
{
    // With nothing selected there is no entry to rename, so the dialog must not open.
    editor->getLibrary().renameLibraryItem();
    EXPECT_FALSE (dialog().isVisible()) << "no entry selected";

    auto& entry = addEntry ("Rhythm", false);
    library.setLinkedEntry (amp, -1, entry.getIndex());
    // Linking alone does not select; the drop-down takes the linked entry over when it is
    // refreshed.
    editor->getLibrary().refreshDropDown();

    editor->getLibrary().renameLibraryItem();

    ASSERT_TRUE (dialog().isVisible());
    EXPECT_EQ (dialog().getMode(), BlockLibrarySaveDlg::renameMode);
    EXPECT_EQ (dialog().getEntryId(), entry.getId());
    EXPECT_EQ (dialog().getName(), "Rhythm");
    dialog().getNameEditor()->setText ("Chug");
    dialog().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (entry.getName(), "Chug") << "the answer reaches the library part";
}

TEST_F (EditorLibraryTest, ShowFolderHandsTheLauncherTheEntrysFolderOrTheLibraryFolder)
{
    juce::StringArray launched;
    const ExternalLauncher recording ([&launched] (const juce::StringArray& arguments)
                                      {
                                          launched = arguments;
                                          return true;
                                      });
    const ExternalLauncher::ScopedOverride useRecording (recording);
    // No entry has been saved yet, so the library folder is created here by hand.
    ASSERT_TRUE (folder["blocks"].createDirectory());

    editor->getLibrary().showLibraryItemFolder();
    // The folder's path is the last argument; what comes before it is left unchecked.
    EXPECT_EQ (launched[launched.size() - 1], folder["blocks"].getFullPathName()) << "no selection";

    auto& entry = addEntry ("Rhythm", false);
    library.setLinkedEntry (amp, -1, entry.getIndex());
    editor->getLibrary().refreshDropDown();
    // Cleared so that the first call's path cannot pass for the result of the second.
    launched.clear();

    editor->getLibrary().showLibraryItemFolder();
    EXPECT_EQ (launched[launched.size() - 1], juce::File (entry.getFile()).getParentDirectory().getFullPathName());
    EXPECT_EQ (launched[launched.size() - 1], folder["blocks/Amplifier"].getFullPathName());
}

TEST_F (EditorLibraryTest, SaveStartsTheCopyOfAnEffectBlockWithItsAction)
{
    for (const auto blockId : { (juce::uint16) 0, (juce::uint16) 1024 })
    {
        editor->showBlock (blockId, false);
        // An action left from before is set on purpose: the refused save must also reset it to
        // noAction, as the check below requires.
        editor->getLibrary().setSaveAction (amp, EffectEditorLibrary::saveAction);
        EXPECT_FALSE (editor->getLibrary().beginSaveToLibrary (0)) << blockId;
        EXPECT_FALSE (kr5.getOperations().libraryCopyBlock.isRunning());
        EXPECT_EQ (editor->getLibrary().getSaveAction(), EffectEditorLibrary::noAction);
    }

    editor->showBlock (amp, false);

    for (const auto& [mode, action] : { std::pair (0, (int) EffectEditorLibrary::saveAction),
                                        std::pair (1, (int) EffectEditorLibrary::saveAsAction) })
    {
        // Mode 0 is a plain save and mode 1 a save under a new name. The call just starts the
        // copy; the query runs in the ticks that follow.
        EXPECT_TRUE (editor->getLibrary().beginSaveToLibrary (mode));
        EXPECT_TRUE (kr5.getOperations().libraryCopyBlock.isRunning());
        EXPECT_EQ (editor->getLibrary().getSaveAction(), action);
        EXPECT_EQ (editor->getLibrary().getSaveBlockId(), amp);
        ASSERT_TRUE (tickWindowUntil ([&] { return ! kr5.getOperations().libraryCopyBlock.isRunning() && ! kr5.getEvents().isEventPending(); }));
        // No entry is linked to the amp, so the plain save asks for a name too. The dialog's mode
        // has the same number as the action that led to it.
        EXPECT_TRUE (dialog().isVisible());
        EXPECT_EQ (dialog().getMode(), action);
        // Escape ends this round without storing anything, so the second round starts without a
        // link or an open dialog.
        dialog().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
}
