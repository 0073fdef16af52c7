/*
 * Drives the layout menu's export and import through the real editor code and checks the result in
 * three places: the questions and file requests shown, the files written, and the simulated
 * device's parameters. A test queues its answers and files first, then chooses a menu item, which
 * starts a copy or paste that must be ticked to its end before anything is checked. Layout files
 * are either exported by the editor or built directly with KwLayoutFile, so counts and firmware
 * identities can be varied. The later tests stop in the middle of an operation to check what
 * happens to an export or import that cannot finish.
 */
#include "footcontroller/KwLayoutFile.h"
#include "footcontroller/KwLayoutSnapshot.h"
#include "footcontroller/KwSwitchEditorMenus.h"
#include "footcontroller/KwSwitchEditorTestFixture.h"
#include "support/TestFolder.h"

using namespace KwSwitchEditorTesting;

namespace
{
using Item = KwSwitchEditorMenus::LayoutMenuItem;

constexpr int ok = 0, cancel = 1;

// The tests compare whole prompt texts, so a change in wording, punctuation or line breaks in the
// editor has to be repeated here.
constexpr auto importOneQuestion = "Importing a layout will completely overwrite the current layout. Continue?";
constexpr auto importAllQuestion = "Importing 'All Layouts' will completely overwrite all 9 layouts. Continue?";
constexpr auto onlyOneLayout = "The selected layout file contains only 1 layout.\nPlease use \"Import Layout...\" to import this file.";
constexpr auto allLayoutsFile = "The selected layout file is an 'All Layouts' file.\nPlease use \"Import All Layouts...\" to import this file.";

/** The layout menu's export and import against the simulated KR5, with scripted questions and
    file choosers and a folder of the test's own. */
class KwSwitchEditorLayoutFilesTest : public KwSwitchEditorTest
{
protected:
    // Exports suggest a location in this folder, so the suggested path can be checked against the
    // test's own folder.
    KwSwitchEditorLayoutFilesTest() { settings.set (Setting::mruFolder, folder.getFile()); }

    // Reads the nine layouts inside one readParameters call and returns them as plain numbers, so
    // two states of the device can be compared with a single ==.
    std::vector<std::vector<float>> allLayouts() const
    {
        return device.readParameters ([] (const SimulatedParameters& p)
        {
            std::vector<std::vector<float>> layouts;

            for (int layout = 0; layout < numKwLayouts; ++layout)
                layouts.push_back (KwLayoutSnapshot::read (p, layout));

            return layouts;
        });
    }

    void fillAllLayouts()
    {
        device.changeParameters ([] (SimulatedParameters& p)
        {
            // The last argument differs per layout, giving 3, 13, 23 and so on up to 83, so a
            // layout that lands in the wrong place shows up in a comparison.
            for (int layout = 0; layout < numKwLayouts; ++layout)
                KwLayoutSnapshot::fill (p, layout, "Layout " + juce::String (layout + 1), 10 * layout + 3);
        });
    }

    /** Chooses a layout menu item; what it starts runs to its end. */
    void chooseFromMenu (int item)
    {
        // Answers and files must be queued before this call, because the click can already ask for
        // them. First the device operations are ticked until none is running, then
        // finishOperations lets the editor take their end, and last the device has to be idle so
        // that parameter reads see the final values.
        menus.answer = item;
        editor->buttonClicked (button ("Layout", "btnEditMenu"));
        EXPECT_TRUE (TestTicks::tickUntil ([this] { return kr5.getRunningOperations().isEmpty(); },
                                           [this] { tickKr5(); juce::Thread::sleep (1); }, 60000));
        EXPECT_TRUE (finishOperations());
        EXPECT_TRUE (device.waitUntilIdle());
    }

    /** Exports through the menu into the chosen file. */
    void exportTo (int item, const juce::File& chosen)
    {
        prompts.queueFiles ({ chosen });
        chooseFromMenu (item);
    }

    /** Imports a file through the menu, answering the import question with OK. */
    void importFrom (int item, const juce::File& chosen)
    {
        prompts.queueAnswer (ok);
        prompts.queueFiles ({ chosen });
        chooseFromMenu (item);
    }

    /** A layout file of the identity holding count copies of a layout named after their place. */
    juce::File layoutFile (const char* name, int count, const DeviceVersionInfo& identity)
    {
        // A count of 0 gives a valid file without layouts, which the tests for wrong counts use.
        // The 77 in the first switch's tap is the value looked for on the device after an import.
        KwLayoutArray layouts;

        for (int i = 0; i < count; ++i)
        {
            auto* layout = layouts.add (new KwLayout());
            layout->valid = 1;
            layout->name = "File " + juce::String (i + 1);
            layout->switches[0].tap = { 1, 2, 77, 0, "", { 5 } };
            layout->switches[0].hold = { 1, 0, 0, 0, "", {} };
        }

        const auto file = folder[name];
        EXPECT_EQ (KwLayoutFile::write (file, layouts, identity), "");
        return file;
    }

    // The identity of the simulated device with bit 0x40 of the major number cleared, so 0x41
    // would become 0x01. Files built from it ask no firmware or model question, and the newer and
    // older variants are derived from it.
    DeviceVersionInfo connected() const
    {
        DeviceVersionInfo identity;
        kr5.getIdentity().getVersionInfo (identity, false);
        identity.major &= ~0x40;
        return identity;
    }

    // Counts both set and reset requests, so an import that merely resets parameters counts as
    // writing too. The count runs from the last clearRequestLog, which a test calls before the
    // step it wants to measure.
    size_t writesOfKinds() const { return received (paramKindSetValue).size() + received (paramKindResetValue).size(); }

    TestFolder folder;
    ScriptedMenuRunner menus;
    ScriptedPromptService prompts;
};
} // namespace

//==============================================================================
TEST_F (KwSwitchEditorLayoutFilesTest, AllLayoutsExportedAndClearedComeBackWithImportAll)
{
    fillAllLayouts();
    const auto before = allLayouts();
    openEditor();

    const auto file = folder["all layouts.kwlayout"];
    exportTo (Item::exportAllLayoutsItem, file);
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    const auto& request = prompts.fileRequests[0];
    EXPECT_EQ (request.mode, PromptService::FileRequest::Mode::saveFile);
    EXPECT_EQ (request.title, "Export Layout");
    EXPECT_EQ (request.patterns, "*.kwlayout");
    EXPECT_EQ (request.initialLocation.getParentDirectory(), folder.getFile());
    EXPECT_TRUE (request.initialLocation.getFileName().startsWith ("all-layouts_")) << request.initialLocation.getFileName();
    EXPECT_TRUE (request.initialLocation.getFileName().endsWith (".kwlayout"));
    EXPECT_TRUE (prompts.shown.empty()) << "success shows nothing";

    // The file holds the nine layouts as copied.
    KwLayoutArray read;
    DeviceVersionInfo fromFile;
    ASSERT_EQ (KwLayoutFile::read (file, read, fromFile, connected()), "");
    ASSERT_EQ (read.size(), 9);
    EXPECT_EQ (read[4]->name.trim(), "Layout 5");
    // Layout 5 has index 4 and was filled with 10 * 4 + 3 = 43, so the expected override is 43 %
    // 24 = 19.
    EXPECT_EQ (read[4]->switches[3].perPresetOverride, 43 % 24);
    EXPECT_EQ (fromFile.model, connected().model);

    // Cleared, then imported back.
    prompts.queueAnswer (ok);
    chooseFromMenu (Item::clearAllLayoutsItem);
    // Without this check the final comparison would also pass if neither the clearing nor the
    // import had changed anything.
    ASSERT_NE (allLayouts(), before);

    importFrom (Item::importAllLayoutsItem, file);
    EXPECT_EQ (prompts.texts(), (juce::StringArray { "Are you sure you want to reset ALL tap and hold switches in ALL layouts?",
                                                     importAllQuestion }));
    EXPECT_EQ (prompts.fileRequests.back().title, "Import Layout");
    EXPECT_EQ (prompts.fileRequests.back().mode, PromptService::FileRequest::Mode::openFile);
    EXPECT_EQ (settings.get (Setting::importFolder), folder.getFile());
    EXPECT_EQ (allLayouts(), before);
}

// The suggested name is the layout's name trimmed and without the slash: "  Solo / Lead  " becomes
// "Solo  Lead", with both inner spaces kept. The name stored in the file keeps its slash.
TEST_F (KwSwitchEditorLayoutFilesTest, ExportLayoutSuggestsTheLayoutsNameAndAddsTheExtension)
{
    device.changeParameters ([] (SimulatedParameters& p) { KwLayoutSnapshot::fill (p, 2, "  Solo / Lead  ", 20); });
    openEditor();
    editor->selectLayout (2, false);
    ASSERT_TRUE (folder["sub"].createDirectory());

    const struct
    {
        const char* chosen;
        // The extension is appended, not swapped, so a.txt becomes a.txt.kwlayout. An upper-case
        // extension counts as present and is left as it is.
        const char* written;
    } cases[] { { "sub/a.txt", "sub/a.txt.kwlayout" }, { "B.KWLAYOUT", "B.KWLAYOUT" }, { "c.kwlayout", "c.kwlayout" } };

    for (auto& c : cases)
    {
        // Each export stores the chosen file's folder in this setting. Without setting it back,
        // the first case would make the second one start in "sub" and the check of the suggested
        // location would fail.
        settings.set (Setting::mruFolder, folder.getFile());
        exportTo (Item::exportLayoutItem, folder[c.chosen]);
        EXPECT_EQ (prompts.fileRequests.back().initialLocation, folder["Solo  Lead"]);
        ASSERT_TRUE (folder[c.written].existsAsFile()) << c.written;
        EXPECT_EQ (settings.get (Setting::mruFolder), folder[c.chosen].getParentDirectory());

        KwLayoutArray read;
        DeviceVersionInfo fromFile;
        ASSERT_EQ (KwLayoutFile::read (folder[c.written], read, fromFile, connected()), "");
        ASSERT_EQ (read.size(), 1);
        EXPECT_EQ (read[0]->name.trim(), "Solo / Lead");
    }

    EXPECT_FALSE (folder["sub/a.txt"].exists());
    EXPECT_TRUE (prompts.shown.empty());
}

// A newer minor or major number and a different model each bring a second question after the
// import question, while older firmware brings none. Cancel on the second question must leave the
// device unwritten.
TEST_F (KwSwitchEditorLayoutFilesTest, FilesFromNewerFirmwareOrAnotherModelAskFirst)
{
    const auto current = connected();
    juce::String model17;
    ASSERT_TRUE (findDeviceModelName (17, model17));

    auto newerMinor = current, newerMajor = current, older = current, otherModel = current;
    ++newerMinor.minor;
    newerMajor.major += 1;
    older.major -= 1;
    // The connected device must be of another model than 17, or the two model cases would expect
    // no second question.
    otherModel.model = 17;

    const struct
    {
        const char* what;
        DeviceVersionInfo identity;
        // The model cases also have nullptr here, because their question contains a model name
        // looked up at run time and is put together in the loop.
        const char* question; ///< nullptr: none
        int answer;
        bool written;
    } cases[] {
        { "a newer minor, OK", newerMinor, "The selected layout was saved from a newer firmware and may not be compatible. Continue?", ok, true },
        { "a newer major, Cancel", newerMajor, "The selected layout was saved from a newer firmware and may not be compatible. Continue?", cancel,
          false },
        { "older firmware", older, nullptr, ok, true },
        { "another model, Cancel", otherModel, nullptr, cancel, false },
        { "another model, OK", otherModel, nullptr, ok, true },
    };

    openEditor();
    editor->selectLayout (5, false);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = layoutFile ("one.kwlayout", 1, c.identity);
        // Sets the target value to 0 so that a 77 left by an earlier case cannot pass for a new
        // import. It comes before the log is cleared, so this write cannot be counted as one of
        // the import's.
        write (kw, getKwFunctionParamId (KwSwitchHalf::tap, 5, 0), 0.0f);
        device.clearRequestLog();
        prompts.shown.clear();

        const auto expected = c.identity.model != current.model
                                  ? "The selected layout is from the " + model17 + " and may not be compatible. Continue ? "
                                  : juce::String (c.question == nullptr ? "" : c.question);
        auto asked = juce::StringArray { importOneQuestion };
        // Answers are used in the order they are queued: this OK is for the import question, and
        // the case's own answer, if there is one, is for the firmware or model question.
        prompts.queueAnswer (ok);

        if (expected.isNotEmpty())
        {
            asked.add (expected);
            prompts.queueAnswer (c.answer);
        }

        prompts.queueFiles ({ file });
        chooseFromMenu (Item::importLayoutItem);

        EXPECT_EQ (prompts.texts(), asked);
        EXPECT_EQ (writesOfKinds() > 0, c.written);
        EXPECT_EQ (stored (getKwFunctionParamId (KwSwitchHalf::tap, 5, 0)), c.written ? 77.0f : 0.0f);
    }
}

// Importing one layout refuses files with zero or nine layouts, and importing all refuses files
// with zero or one. An empty file therefore gets the same message as a file of the wrong kind.
TEST_F (KwSwitchEditorLayoutFilesTest, ImportsOfTheWrongCountOrABadFileTellWhyAndWriteNothing)
{
    openEditor();
    const auto identity = connected();
    const auto badVersion = folder["bad.kwlayout"];
    ASSERT_TRUE (badVersion.replaceWithText ("<KW-Layouts version=\"3\"/>"));

    const struct
    {
        const char* what;
        int item;
        juce::File file;
        const char* error;
    } cases[] {
        { "nine layouts into one", Item::importLayoutItem, layoutFile ("nine.kwlayout", 9, identity), allLayoutsFile },
        { "no layout into one", Item::importLayoutItem, layoutFile ("none.kwlayout", 0, identity), allLayoutsFile },
        { "one layout into all", Item::importAllLayoutsItem, layoutFile ("one.kwlayout", 1, identity), onlyOneLayout },
        { "no layout into all", Item::importAllLayoutsItem, layoutFile ("none.kwlayout", 0, identity), onlyOneLayout },
        { "a missing file", Item::importLayoutItem, folder["missing.kwlayout"], "Unable to open file." },
        { "version 3", Item::importAllLayoutsItem, badVersion, "Bad file version." },
    };

    for (auto& c : cases)
    {
        prompts.shown.clear();
        device.clearRequestLog();
        importFrom (c.item, c.file);
        // The first prompt is the import question and the second is the error, so the checks below
        // look at index 1.
        ASSERT_EQ (prompts.shown.size(), 2u) << c.what;
        EXPECT_EQ (prompts.shown[1].prompt.text, c.error) << c.what;
        EXPECT_EQ (prompts.shown[1].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[1].prompt.icon, PromptService::Icon::warning);
        EXPECT_EQ (writesOfKinds(), 0u) << c.what;
    }

    // Cancel on the question opens no dialog; a dismissed dialog does nothing.
    const auto requests = prompts.fileRequests.size();
    prompts.shown.clear();
    prompts.queueAnswer (cancel);
    chooseFromMenu (Item::importAllLayoutsItem);
    EXPECT_EQ (prompts.fileRequests.size(), requests);

    prompts.shown.clear();
    // No file is queued, so the chooser returns without one. The request is still recorded, and
    // the import question stays the only prompt.
    prompts.queueAnswer (ok);
    chooseFromMenu (Item::importLayoutItem);
    EXPECT_EQ (prompts.fileRequests.size(), requests + 1);
    EXPECT_EQ (prompts.shown.size(), 1u);
    // The log was last cleared in the loop's final case, so this covers both the cancelled and the
    // dismissed import.
    EXPECT_EQ (writesOfKinds(), 0u);
}

TEST_F (KwSwitchEditorLayoutFilesTest, AnImportAllFileOfMoreThanNineLayoutsWritesTheFirstNine)
{
    openEditor();
    importFrom (Item::importAllLayoutsItem, layoutFile ("ten.kwlayout", 10, connected()));

    for (int layout = 0; layout < numKwLayouts; ++layout)
        EXPECT_EQ (stored (getKwLayoutNameParamId (layout)), (float) 'F') << layout;

    // Names are stored one character per parameter. "File 9" has its '9' at offset 5 and a 0 at
    // offset 6, whereas "File 10" written over it would leave '1' and '0' there.
    EXPECT_EQ (stored (getKwLayoutNameParamId (8) + 5), (float) '9');
    EXPECT_EQ (stored (getKwLayoutNameParamId (8) + 6), 0.0f);
}

// With no layout to export, the editor still asks for a file and writes one with an empty root
// element. The suggested name is the one for all layouts, although the single export was chosen.
TEST_F (KwSwitchEditorLayoutFilesTest, AnExportWhoseCopyGaveNoLayoutWritesAnEmptyAllLayoutsFile)
{
    openEditor();

    // The copy ends and its end is taken after the device manager's array was emptied.
    menus.answer = Item::exportLayoutItem;
    // chooseFromMenu would run through to the save dialog. Here the test has to stop after the
    // copy has ended and before the editor takes that end, so that the clipboard can be emptied in
    // between.
    editor->buttonClicked (button ("Layout", "btnEditMenu"));
    auto& copy = kr5.getOperations().copyLayout;
    ASSERT_TRUE (TestTicks::tickUntil ([&] { return ! copy.isRunning(); },
                                       [this] { kr5.getEvents().dispatchPendingEvent(); kr5.runOperations (false); juce::Thread::sleep (1); },
                                       60000));
    kr5.getClipboards().getLayoutClipboard().clear();

    const auto file = folder["empty.kwlayout"];
    // The file must be queued before finishOperations, which is where the editor takes the copy's
    // end and opens the save dialog.
    prompts.queueFiles ({ file });
    ASSERT_TRUE (finishOperations());

    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_TRUE (prompts.fileRequests[0].initialLocation.getFileName().startsWith ("all-layouts_"));
    auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "KW-Layouts");
    EXPECT_EQ (root->getNumChildElements(), 0);

    for (auto [item, error] : { std::pair { Item::importLayoutItem, allLayoutsFile }, { Item::importAllLayoutsItem, onlyOneLayout } })
    {
        prompts.shown.clear();
        importFrom (item, file);
        ASSERT_EQ (prompts.shown.size(), 2u);
        EXPECT_EQ (prompts.shown[1].prompt.text, error);
    }
}

// An export waits for a layout copy to end. If that copy cannot start or fails, the waiting export
// must be dropped, or the next ordinary copy would open a save dialog.
TEST_F (KwSwitchEditorLayoutFilesTest, AnExportWhoseCopyDidNotRunLeavesTheNextCopyToTheClipboard)
{
    fillAllLayouts();
    openEditor();
    const auto name = getKwLayoutNameParamId (0);

    const struct
    {
        const char* what;
        // An ASSERT inside these functions leaves just the function, not the test, so the loop
        // goes on after a failed spoil.
        std::function<void()> spoil, mend;
    } cases[] {
        { "a copy already running", [this] { ASSERT_TRUE (kr5.getSwitches().startCopyLayout (3)); }, [] {} },
        { "a copy that fails", [this, name] { device.changeParameters ([name] (SimulatedParameters& p)
                                                                      { p.refuseRequestAt (paramKindValueWithText, kw, name); }); },
          [this] { device.changeParameters ([] (SimulatedParameters& p) { p.clearFaults(); }); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editor->selectLayout (0, false);
        c.spoil();
        chooseFromMenu (Item::exportLayoutItem);
        // The fault is removed before the next copy, which would otherwise be refused at the same
        // name parameter.
        c.mend();
        EXPECT_TRUE (prompts.fileRequests.empty()) << "no save dialog";

        // The next copy goes to the clipboard: pasted into layout 7 it writes layout 1 there.
        chooseFromMenu (Item::copyLayoutItem);
        EXPECT_TRUE (prompts.fileRequests.empty());
        editor->selectLayout (6, false);
        chooseFromMenu (Item::pasteLayoutItem);
        EXPECT_EQ (allLayouts()[6], allLayouts()[0]);
        // The paste made layout 7 equal to layout 1. Filling again makes them differ, so the next
        // case's comparison proves a new paste.
        fillAllLayouts();
    }

    EXPECT_TRUE (folder.getFile().findChildFiles (juce::File::findFiles, false).isEmpty()) << "no file written";
}

// While another paste is running, an import gets as far as its question and file, then gives up
// without an error. The running paste must keep its target and its data.
TEST_F (KwSwitchEditorLayoutFilesTest, AnImportWhilePasteLayoutRunsDoesNothingVisible)
{
    openEditor();
    const auto file = layoutFile ("nine.kwlayout", 9, connected());

    KwLayoutArray one;
    one.add (new KwLayout());
    one[0]->valid = 1;
    one[0]->name = "Running";
    ASSERT_TRUE (kr5.getSwitches().startPasteLayout (4, one));

    prompts.queueAnswer (ok);
    prompts.queueFiles ({ file });
    menus.answer = Item::importAllLayoutsItem;
    // Clicked directly, because chooseFromMenu would run the paste to its end and the checks below
    // need it still in progress.
    editor->buttonClicked (button ("Layout", "btnEditMenu"));

    EXPECT_EQ (kr5.getOperations().pasteLayout.packedArg, 4);
    // Nine layouts here would mean that the import had replaced the data while the paste was
    // running.
    EXPECT_EQ (kr5.getClipboards().getLayoutClipboard().size(), 1);
    EXPECT_EQ (prompts.shown.size(), 1u) << "only the import question";
    ASSERT_TRUE (finishOperations());
    EXPECT_EQ (stored (getKwLayoutNameParamId (4)), (float) 'R');
    // The file's layouts are named "File 1" to "File 9", so an 'F' in the first layout's name
    // would show that the import had written after all.
    EXPECT_NE (stored (getKwLayoutNameParamId (0)), (float) 'F');
}

// Closing the editor must drop the waiting export as well. Otherwise the first copy after
// reopening would be taken for the export's copy and open a save dialog.
TEST_F (KwSwitchEditorLayoutFilesTest, AnExportGivenUpByHidingTheEditorLeavesTheNextCopyToTheClipboard)
{
    fillAllLayouts();
    openEditor();

    // Hidden while the export's copy runs: its end is not seen.
    menus.answer = Item::exportAllLayoutsItem;
    editor->buttonClicked (button ("Layout", "btnEditMenu"));
    ASSERT_TRUE (kr5.getOperations().copyLayout.isRunning());
    editor->closeEditor();
    // The copy runs to its end while the editor is closed, so it is no longer running when the
    // editor opens again and the next copy can start.
    ASSERT_TRUE (TestTicks::tickUntil ([this] { return kr5.getRunningOperations().isEmpty(); },
                                       [this] { tickKr5(); juce::Thread::sleep (1); }, 60000));

    editor->openEditor();
    chooseFromMenu (Item::copyLayoutItem);
    editor->selectLayout (6, false);
    chooseFromMenu (Item::pasteLayoutItem);
    EXPECT_TRUE (prompts.fileRequests.empty()) << "no save dialog";
    EXPECT_EQ (allLayouts()[6], allLayouts()[0]);
}
