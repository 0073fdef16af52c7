/*
 * Runs the commands that export preset, scene and cab names as text, and checks both the chooser's
 * request and the file written. The fixture gives the simulated device known names, and the editor
 * holds its own cache of them. A preset list is written at once from a full cache; with an
 * incomplete one the export stays pending until a refresh ends. The scene list runs as a device
 * operation of its own and opens the chooser afterwards. Further tests cover the prompts, a
 * missing device manager, cancelled or failed writes, and the menu route.
 */
#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/ExportCommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "menus/CommandTables.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitMenus.h"
#include "files/cabs/CabImage.h"
#include "protocol/ParamMessage.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "support/TestFolder.h"

namespace
{
namespace Ids = CommandTables;

constexpr int blankPreset = 4, scenePreset = 9, startPreset = 3;

/** The name the simulated KR5 holds for a preset in these tests. */
juce::String presetName (int index)
{
    return "Preset " + juce::String (index);
}

/** The program against the simulated KR5, connected and idle, with every preset named
    "Preset n" but preset 4, which is blank, and preset 9 with scenes 1, 2 and 5 named. */
struct TextExportTest : public SimulatedWindowTest
{
    Ded3CommandTarget* target = nullptr;
    KR5GlobalConfiguration* settings = nullptr;
    TestFolder folder;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        target = app->getCommandTarget();
        settings = app->getConfiguration();

        device->changeMemory ([] (SimulatedMemory& memory)
                              {
                                  for (int i = 0; i < SimulatedMemory::presetCount; ++i)
                                  {
                                      auto& preset = memory.getPreset (i);
                                      preset.setName (i == blankPreset ? juce::String() : presetName (i));

                                      // All eight scene names are emptied, so that preset 9 is the
                                      // one with scenes to list.
                                      for (int scene = 0; scene < 8; ++scene)
                                          preset.setSceneName (scene, {});
                                  }

                                  // The null entries leave scenes 3 and 4 blank. The space after
                                  // Solo is there to see it trimmed, as the listing must end that
                                  // line right after the word.
                                  const char* scenes[] { "Verse", "Chorus", nullptr, nullptr, "Solo " };

                                  for (int scene = 0; scene < 5; ++scene)
                                      if (scenes[scene] != nullptr)
                                          memory.getPreset (scenePreset).setSceneName (scene, scenes[scene]);
                              });

        // Chosen before the connection has settled, so the editor begins with preset 3 as the
        // current one; the scene listing must come back to it.
        ASSERT_TRUE (device->frontPanelChangePreset (startPreset));
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());
        // The chooser starts in this folder, which is how the tests know the initial location to
        // expect.
        settings->set (Setting::mruFolder, folder.getFile());
    }

    int currentOnDevice() const { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }); }

    /** Reads every preset name into the editor's cache. */
    void refreshNames()
    {
        // The preset list is written from this cache, so a test that wants the file at once fills
        // it first; otherwise the command would wait for a refresh.
        ASSERT_TRUE (devices->getNames().startRefreshPresetNames());
        ASSERT_TRUE (waitUntilIdle (20000));
    }

    /** Reads every cab name into the editor's cache. */
    void refreshCabNames()
    {
        ASSERT_TRUE (devices->getCabinets().startRefreshCabNames (false));
        ASSERT_TRUE (waitUntilIdle (40000));
    }

    /** Runs the command with the chooser answering the file, and returns what was written. */
    juce::String exportWith (int commandId, const juce::File& file)
    {
        // The answer must be queued before the command asks for it. No ticks run in here, so the
        // result is complete only for a command that writes the file before invokeCommand returns;
        // a file that is missing or empty gives an empty string.
        prompts.queueFiles ({ file });
        target->invokeCommand (commandId);
        return file.loadFileAsString();
    }

    static juce::StringArray linesOf (const juce::String& text, const char* ending)
    {
        juce::StringArray lines;
        lines.addTokens (text.replace (ending, "\n"), "\n", {});

        // A text that closes with a line ending yields one empty token after it, so two such lines
        // give three tokens. Just that one is dropped, and an extra blank line at the end would
        // still show in the count.
        if (lines.size() > 0 && lines[lines.size() - 1].isEmpty())
            lines.remove (lines.size() - 1);

        return lines;
    }
};
} // namespace

//==============================================================================
TEST_F (TextExportTest, ThePresetListNumbersEveryCachedNameFromTheOffset)
{
    refreshNames();

    struct Case
    {
        int offset;
        const char *first, *last;
    };

    // With offset 0 the 512 presets run from 000 to 511, with offset 1 from 001 to 512.
    for (const auto& c : { Case { 0, "000", "511" }, Case { 1, "001", "512" } })
    {
        settings->setPresetNumberOffset ((juce::uint16) c.offset);
        const auto file = folder.getFile().getChildFile ("list " + juce::String (c.offset) + ".txt");
        const auto text = exportWith (Ids::presetList, file);

        ASSERT_EQ (prompts.fileRequests.size(), (size_t) (c.offset + 1));
        const auto& request = prompts.fileRequests.back();
        EXPECT_EQ (request.title, "Export Preset List");
        EXPECT_EQ (request.patterns, "*.txt");
        EXPECT_EQ (request.mode, PromptService::FileRequest::Mode::saveFile);
        EXPECT_EQ (request.initialLocation, folder["preset names.txt"]);

        EXPECT_TRUE (text.startsWith (juce::String (c.first) + "  \t" + presetName (0) + "\n")) << text.substring (0, 40);
        EXPECT_FALSE (text.contains ("\r"));

        const auto lines = linesOf (text, "\n");
        ASSERT_EQ (lines.size(), SimulatedMemory::presetCount);
        EXPECT_TRUE (lines[lines.size() - 1].startsWith (c.last)) << lines[lines.size() - 1];
        // Line n belongs to preset n whatever the offset, and the blank preset keeps its line
        // instead of moving up those after it.
        EXPECT_EQ (lines[blankPreset].fromFirstOccurrenceOf ("\t", false, false), "<EMPTY>");
        EXPECT_EQ (lines[10].fromFirstOccurrenceOf ("\t", false, false), presetName (10));
        // This holds because the names used here are plain ASCII; a byte-order mark would make the
        // file larger than the text.
        EXPECT_EQ (file.getSize(), (juce::int64) text.length()) << "one byte per character, no byte-order mark";
    }

    EXPECT_EQ (settings->get (Setting::mruFolder), folder.getFile());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (TextExportTest, AnIncompleteCacheIsRefreshedBeforeTheChooserOpens)
{
    // With the cache emptied the command cannot write yet: it starts a refresh and remembers the
    // export.
    devices->getNames().clearPresetNames();
    const auto file = folder["names.txt"];
    prompts.queueFiles ({ file });

    target->invokeCommand (Ids::presetList);
    EXPECT_TRUE (target->getExports().isPresetListExportPending());
    EXPECT_TRUE (devices->getOperations().refreshPresetNames.isRunning());
    EXPECT_TRUE (prompts.fileRequests.empty()) << "nothing asked before the names are read";

    ASSERT_TRUE (tickUntil ([&] { return file.existsAsFile(); }, 20000));
    EXPECT_FALSE (target->getExports().isPresetListExportPending());
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (linesOf (file.loadFileAsString(), "\n").size(), SimulatedMemory::presetCount);
}

TEST_F (TextExportTest, AFailedRefreshOrADroppedLinkForgetsTheWaitingList)
{
    devices->getNames().clearPresetNames();
    // The refresh cannot complete without these replies, so it gives up, and the waiting export
    // must go with it rather than open a chooser later.
    device->dropRepliesToParameter (paramKindPresetNameByIndex, 100);
    target->invokeCommand (Ids::presetList);
    ASSERT_TRUE (target->getExports().isPresetListExportPending());

    ASSERT_TRUE (tickUntil ([&] { return ! devices->getOperations().refreshPresetNames.isRunning(); }, 20000));
    EXPECT_FALSE (target->getExports().isPresetListExportPending());
    EXPECT_TRUE (prompts.fileRequests.empty());

    // The faults are cleared first, so that the second refresh could succeed and the dropped link
    // is the one reason for forgetting the export.
    device->clearFaults();
    ASSERT_TRUE (waitUntilIdle (20000));
    devices->getNames().clearPresetNames();
    target->invokeCommand (Ids::presetList);
    ASSERT_TRUE (target->getExports().isPresetListExportPending());
    target->linkDropped();
    EXPECT_FALSE (target->getExports().isPresetListExportPending());
}

TEST_F (TextExportTest, ThePresetSceneListStepsThroughThePresetsAndWritesTheListing)
{
    const auto file = folder["scenes.txt"];
    prompts.queueFiles ({ file });

    target->invokeCommand (Ids::presetAndScenesList);
    EXPECT_TRUE (devices->getOperations().listPresetSceneNames.isRunning());
    EXPECT_TRUE (prompts.fileRequests.empty()) << "the chooser opens after the listing";

    ASSERT_TRUE (tickUntil ([&] { return file.existsAsFile(); }, 40000));
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Export Preset-Scene Names");
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, folder["preset-scene_names.txt"]);

    const auto text = file.loadFileAsString();
    EXPECT_EQ (text, devices->getIdentity().getPresetSceneNamesText()) << "the listing unchanged";
    EXPECT_TRUE (text.startsWith ("000: Preset 0\n001: Preset 1\n002: Preset 2\n003: Preset 3\n005: Preset 5\n"))
        << text.substring (0, 80);
    // Scenes follow their preset, each after a tab and counted from 1; the unnamed 3 and 4 are
    // left out and "Solo " has lost its space.
    EXPECT_TRUE (text.contains ("009: Preset 9\n\t1: Verse\n\t2: Chorus\n\t5: Solo\n010: Preset 10\n"));
    EXPECT_FALSE (text.contains ("004:")) << "the blank preset is left out";
    EXPECT_TRUE (text.endsWith ("511: Preset 511\n"));
    // The file can appear before the device is back on its first preset, so the operation is left
    // to end.
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (currentOnDevice(), startPreset) << "the preset that was current is selected again";
}

TEST_F (TextExportTest, ThePresetSceneListWithTheOffsetNumbersFromIt)
{
    settings->setPresetNumberOffset (1);
    const auto file = folder["scenes.txt"];
    prompts.queueFiles ({ file });
    target->invokeCommand (Ids::presetAndScenesList);

    ASSERT_TRUE (tickUntil ([&] { return file.existsAsFile(); }, 40000));
    // The offset moves the number alone: preset 0 is written as 001 and keeps its name.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("001: Preset 0\n002: Preset 1\n"));
}

TEST_F (TextExportTest, AnEditedPresetAsksBeforeTheListingAndCancelStartsNothing)
{
    ASSERT_TRUE (device->frontPanelEditValue (58, 1, 0, 0.5f) || device->frontPanelEditValue (2, 1, 0, 0.5f));
    // The question depends on the editor knowing of the edit, so the edited status must arrive
    // before the command runs.
    ASSERT_TRUE (tickUntil ([this] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.isEdited(); }, 3000));

    prompts.queueAnswer (1); // Cancel
    target->invokeCommand (Ids::presetAndScenesList);
    ASSERT_EQ (prompts.shown.size(), 1u);
    const auto& question = prompts.shown[0].prompt;
    EXPECT_EQ (question.title, "Create Preset-Scene List");
    EXPECT_EQ (question.icon, PromptService::Icon::info);
    EXPECT_EQ (question.buttons, (juce::StringArray { "OK", "Cancel" }));
    EXPECT_EQ (question.text, "The current preset is edited.\n\nExecuting this command requires stepping through all the presets "
                              "of the connected device.\n\nDo you want to continue?");
    EXPECT_FALSE (devices->getOperations().listPresetSceneNames.isRunning());

    prompts.queueAnswer (0);
    target->invokeCommand (Ids::presetAndScenesList);
    EXPECT_TRUE (devices->getOperations().listPresetSceneNames.isRunning());
}

TEST_F (TextExportTest, TheCabListsNameEveryBankWithItsPrefixAndMarkFlaggedCabs)
{
    device->changeMemory ([] (SimulatedMemory& memory)
                          {
                              // Two user cabs that differ in their tag: the second is expected to
                              // carry a mark in the list.
                              for (auto [index, tag, name] : { std::tuple { 2, SimulatedMemory::standardTag, "Plain 2x12" },
                                                               std::tuple { 3, SimulatedMemory::finedexTag, "Fine 4x12" } })
                              {
                                  CabImage image;
                                  // The words are sized first, since the name and the tag are
                                  // written into them.
                                  image.words.resize (SimulatedMemory::standardCabWords);
                                  packCabName (image, name);
                                  image.setByte (CabImage::tagByte, tag);
                                  memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, index), image.words);
                              }
                          });
    refreshCabNames();

    // Expected line counts come from the cached lists, so the test does not fix how many cabs a
    // bank holds.
    const auto countOf = [this] (std::initializer_list<int> banks)
    {
        int count = 0;

        for (auto bank : banks)
        {
            juce::StringArray names;
            juce::Array<int> flags, ids;
            count += devices->getCabinets().getCabList (bank, names, flags, ids);
        }

        return count;
    };

    struct Case
    {
        int commandId;
        const char* fileName;
        juce::StringArray prefixes;
        int lineCount;
    };

    const Case cases[] { { Ids::factoryCabsList, "factory cabs.txt", { "F1", "F2", "L" }, countOf ({ 0, 1, 3 }) },
                         { Ids::userCabsList, "user cabs.txt", { "U1" }, countOf ({ 2 }) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        ASSERT_GT (c.lineCount, 0);
        const auto file = folder[c.fileName];
        const auto text = exportWith (c.commandId, file);
        EXPECT_EQ (prompts.fileRequests.back().title, "Export Cab List");
        EXPECT_EQ (prompts.fileRequests.back().initialLocation, folder[c.fileName]);

        EXPECT_TRUE (text.endsWith ("\r\n"));
        EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in CR LF";
        const auto lines = linesOf (text, "\r\n");
        ASSERT_EQ (lines.size(), c.lineCount);

        // The banks in order, each numbered from 1.
        juce::StringArray banks;

        for (const auto& line : lines)
        {
            const auto prefix = line.upToFirstOccurrenceOf (".", false, false);

            // A prefix is noted whenever it differs from the one before, so a bank split in two
            // would be noted twice and fail the comparison below. The first line of each run must
            // carry number 1: "U1.0001  name" gives "U1" and 1.
            if (banks.isEmpty() || banks[banks.size() - 1] != prefix)
            {
                banks.add (prefix);
                EXPECT_EQ (line.fromFirstOccurrenceOf (".", false, false).getIntValue(), 1) << line;
            }
        }

        EXPECT_EQ (banks, c.prefixes);
    }

    const auto userLines = linesOf (folder["user cabs.txt"].loadFileAsString(), "\r\n");
    // The cabs stored at index 2 and 3 are the third and fourth lines, numbered 0003 and 0004; of
    // the two, the one with the finedex tag ends in (*).
    EXPECT_EQ (userLines[2], "U1.0003  Plain 2x12");
    EXPECT_EQ (userLines[3], "U1.0004  Fine 4x12 (*)");
}

TEST_F (TextExportTest, WithoutADeviceManagerTheCabListsAreEmptyAndThePresetListsDoNothing)
{
    target->setDeviceManager (nullptr);
    const auto file = folder["user cabs.txt"];
    // The old contents show that the empty list really replaces the file, since a missing file
    // would also read as an empty string.
    ASSERT_TRUE (file.replaceWithText ("old contents"));

    EXPECT_EQ (exportWith (Ids::userCabsList, file), "");
    EXPECT_TRUE (file.existsAsFile());

    target->invokeCommand (Ids::presetList);
    target->invokeCommand (Ids::presetAndScenesList);
    // The one request comes from the cab list; the two preset commands opened no chooser.
    EXPECT_EQ (prompts.fileRequests.size(), 1u);
    target->setDeviceManager (devices);
}

TEST_F (TextExportTest, AnExistingFileIsReplacedACancelWritesNothingAndAFailedWriteIsShown)
{
    refreshCabNames();
    const auto file = folder["cabs.txt"];
    // That makes 200000 bytes of old lines: an overwrite without truncation would leave some of
    // them after a shorter list.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old line\r\n", 20000)));
    const auto text = exportWith (Ids::userCabsList, file);
    EXPECT_FALSE (text.contains ("old line"));
    EXPECT_TRUE (text.startsWith ("U1.0001  "));

    // Cancelled: nothing written, the folder setting kept.
    const auto elsewhere = folder["elsewhere"];
    ASSERT_TRUE (elsewhere.createDirectory());
    settings->set (Setting::mruFolder, elsewhere);
    // An empty answer stands for a cancelled chooser.
    prompts.queueFiles ({});
    target->invokeCommand (Ids::factoryCabsList);
    EXPECT_EQ (file.loadFileAsString(), text);
    EXPECT_EQ (settings->get (Setting::mruFolder), elsewhere);
    EXPECT_TRUE (prompts.shown.empty());

    // What cannot be written (the tests run with every permission, so a file stands in the way
    // of the folder, and a folder in the way of the file): the box names the file, nothing is
    // lost and the folder is remembered all the same.
    const auto blocker = folder["blocker"];
    ASSERT_TRUE (blocker.replaceWithText ("kept"));
    const auto inTheWay = folder["in the way.txt"];
    // create also makes the missing parent, so the path that looks like a text file becomes a
    // folder that is not empty.
    ASSERT_TRUE (inTheWay.getChildFile ("inner").create());

    // The first path has a file for its parent, the second is itself a folder; neither can be
    // written as a file, even with full permissions.
    for (const auto& unwritable : { blocker.getChildFile ("user cabs.txt"), inTheWay })
    {
        SCOPED_TRACE (unwritable.getFullPathName());
        prompts.shown.clear();
        exportWith (Ids::userCabsList, unwritable);

        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
        EXPECT_TRUE (prompts.shown[0].prompt.text.contains (unwritable.getFullPathName())) << prompts.shown[0].prompt.text;
    }

    EXPECT_EQ (blocker.loadFileAsString(), "kept");
    EXPECT_TRUE (inTheWay.getChildFile ("inner").existsAsFile());
    // The last path tried lies directly in this folder, so the setting has moved on from the one
    // stored before the cancel.
    EXPECT_EQ (settings->get (Setting::mruFolder), folder.getFile());
}

TEST_F (TextExportTest, TheToolsMenuWritesThePresetList)
{
    refreshNames();
    auto& menuBar = dynamic_cast<KR5MenuBarModel&> (*content->getControlBar()->getMenus().getMenuBarModel());
    // This menu must stay alive to the end of the test, as exportMenu and item point into it.
    const auto tools = menuBar.getMenuForIndex (2, "Tools");

    const juce::PopupMenu* exportMenu = nullptr;

    for (juce::PopupMenu::MenuItemIterator it (tools); it.next();)
        if (it.getItem().text == "Export As Text")
            exportMenu = it.getItem().subMenu.get();

    ASSERT_NE (exportMenu, nullptr);
    const juce::PopupMenu::Item* item = nullptr;

    for (juce::PopupMenu::MenuItemIterator it (*exportMenu); it.next();)
        if (it.getItem().text == "Preset List...")
            item = &it.getItem();

    ASSERT_NE (item, nullptr);
    ASSERT_TRUE (item->isEnabled);
    ASSERT_NE (item->commandManager, nullptr);

    // As the menu does when the item is clicked: the command manager invokes it.
    const auto file = folder["from the menu.txt"];
    prompts.queueFiles ({ file });
    juce::ApplicationCommandTarget::InvocationInfo info (item->itemID);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    // Invoked asynchronously, the command runs later from the message loop, so the file is waited
    // for with ticks.
    ASSERT_TRUE (item->commandManager->invoke (info, true));

    ASSERT_TRUE (tickUntil ([&] { return file.existsAsFile(); }, 100));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("000  \tPreset 0\n"));
}
