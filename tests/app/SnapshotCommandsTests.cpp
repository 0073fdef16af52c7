/*
 * Runs the snapshot, log and release notes commands in the whole program against a simulated KR5,
 * and checks what reaches the device, the disk, the prompts and the system's opener. The fixture
 * connects and waits for idle before a test starts, because device work runs on while the test
 * ticks. Snapshots are made by moving the simulated front panel to a preset, dumping it and
 * writing the dump to a file, so a load is proved by comparing edit buffer words. Prompts, menus
 * and launches are recorded, and a test that checks several outcomes clears those records in
 * between.
 */
#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/ReleaseNotesWindow.h"
#include "commands/SnapshotList.h"
#include "commands/WindowCommandTarget.h"
#include "menus/CommandTables.h"
#include "device/DeviceTestFixture.h"
#include "editor/ControlUnitContent.h"
#include "platform/ExternalLauncher.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "support/ScriptedMenuRunner.h"
#include "support/TestFolder.h"

#include <algorithm>

namespace
{
namespace Event = DeviceEvent;
namespace Ids = CommandTables;

/** A launcher that starts nothing and records what it was asked to open. */
struct RecordingLauncher
{
    std::vector<juce::StringArray> launches;
    // The callback writes through this into launches, so the object has to stay where it was
    // built, and launches is declared first to exist before the callback can run.
    ExternalLauncher launcher { [this] (const juce::StringArray& arguments)
                                {
                                    launches.push_back (arguments);
                                    return true;
                                } };
    // Declared after launcher, so the override is installed once launcher is complete and is
    // removed before launcher is destroyed.
    ExternalLauncher::ScopedOverride installation { launcher };

    /** The paths handed to the system's opener, in order. */
    juce::StringArray openedPaths() const
    {
        juce::StringArray paths;

        // The path is taken to be the last argument, whatever comes before it. A launch without
        // arguments would add an empty string, because a StringArray index out of range gives one.
        for (auto& arguments : launches)
            paths.add (arguments[arguments.size() - 1]);

        return paths;
    }
};

/** The program against the simulated KR5, connected, initialised and idle. */
struct SnapshotCommandsTest : public SimulatedWindowTest
{
    // These three are null until SetUp fills them from the app, and nothing here deletes them.
    Ded3CommandTarget* target = nullptr;
    KR5GlobalConfiguration* settings = nullptr;
    SnapshotList* snapshots = nullptr;
    TestFolder folder;
    // As a member it is built before SetUp runs, so launches made while the program starts are
    // caught as well.
    RecordingLauncher launcher;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this check stops
        // here before app is used.
        ASSERT_FALSE (HasFatalFailure());
        target = app->getCommandTarget();
        settings = app->getConfiguration();
        snapshots = app->getSnapshotList();
        ASSERT_NE (target, nullptr);
        ASSERT_NE (snapshots, nullptr);
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());
    }


    std::vector<juce::uint16> editBufferWords() const
    {
        // The words are copied out of the simulated memory, so a result kept from before a command
        // stays fixed and can be compared with a later one.
        return device->readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().words; });
    }

    // The change starts on the device, so the helper waits until the program's own records name
    // the same preset and then until the work this caused is done. An ASSERT that fails here ends
    // the helper but not the calling test.
    void goToPreset (int preset)
    {
        ASSERT_TRUE (device->frontPanelChangePreset (preset));
        ASSERT_TRUE (tickUntil ([this, preset]
                                {
                                    PresetStatus s;
                                    // The number is read only when a status was obtained, as s is
                                    // otherwise just a default object.
                                    return devices->getRecords().getPresetStatus (s) && s.getPresetNumber() == preset;
                                },
                                3000));
        ASSERT_TRUE (waitUntilIdle());
    }

    /** Dumps the edit buffer of the preset through "Get Preset Data" into a snapshot file of the
        folder and lists it; gives the edit buffer's words. */
    std::vector<juce::uint16> takeSnapshotOf (int preset, const juce::String& name)
    {
        // This helper returns a value, so it can use EXPECT but not ASSERT, and it carries on
        // after a failure.
        goToPreset (preset);
        EXPECT_TRUE (devices->getPresets().startPresetDump (2));
        // The preset data is complete only once the dump has ended, so the file must not be
        // written before this.
        EXPECT_TRUE (waitUntilIdle());

        const auto file = folder.getFile().getChildFile (name + ".syx");
        EXPECT_TRUE (file.replaceWithData (devices->getIdentity().getPresetData().getData(),
                                           devices->getIdentity().getPresetData().getSize()));
        snapshots->addSnapshot (name, file.getFullPathName());
        return editBufferWords();
    }

    bool isActive (int id) const
    {
        // The flags start at zero, so a command counts as active unless the target marks it
        // disabled. An id for which the target fills in nothing would also read as active.
        juce::ApplicationCommandInfo info (id);
        target->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    juce::Component& snapshotArrow() const { return *content->getControlBar()->getWidgets().labelSnapshotArrow; }
};
} // namespace

TEST_F (SnapshotCommandsTest, TheSnapshotMenuLoadsTheChosenSnapshotIntoTheEditBuffer)
{
    takeSnapshotOf (1, "A");
    const auto wordsOfB = takeSnapshotOf (2, "B");
    // C is listed after B and the device then moves to preset 5, so the chosen snapshot is neither
    // the newest one nor the current sound.
    takeSnapshotOf (3, "C");
    goToPreset (5);
    // Without this difference the wait below could succeed although nothing was loaded.
    ASSERT_NE (editBufferWords(), wordsOfB);

    ScriptedMenuRunner menus;
    // The menu result carries the list index above bit 16 and the command id below it. Index 0 is
    // the newest snapshot, so with A, B and C taken in that order index 1 is B.
    menus.answer = (1 << 16) + Ids::loadSnapshot; // "2: B"
    pressOn (snapshotArrow());
    ASSERT_EQ (menus.calls(), 1);

    juce::StringArray texts;

    // Separators become "---" so that their positions are compared along with the texts.
    for (auto& entry : menus.shownMenus[0])
        texts.add (entry.separator ? juce::String ("---") : entry.text);

    // The newest comes first and the number is the count minus the index: 3 - 0 gives "3: C", 3 -
    // 1 gives "2: B" and 3 - 2 gives "1: A".
    EXPECT_EQ (texts, juce::StringArray ({ "Show Folder", "---", "Clear Snapshot List", "Load Snapshot", "3: C", "2: B", "1: A" }));

    // Matching words alone are not enough, because the load may still be running when the last of
    // them arrives.
    ASSERT_TRUE (tickUntil ([&] { return editBufferWords() == wordsOfB && devices->getRunningOperations().isEmpty(); }, 3000));
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_EQ (snapshots->size(), 3) << "a snapshot that loads stays listed";
}

TEST_F (SnapshotCommandsTest, ASnapshotWhoseFileIsGoneIsReportedOnceAndLeavesTheList)
{
    takeSnapshotOf (1, "A");
    takeSnapshotOf (2, "B");
    juce::String path;
    // Index 0 is B, the snapshot taken last, so it is B's file that is deleted.
    ASSERT_TRUE (snapshots->getPath (0, path));
    ASSERT_TRUE (juce::File (path).deleteFile());
    const auto before = editBufferWords();

    // The call gives true although nothing is loaded, so its result does not tell whether a load
    // worked.
    EXPECT_TRUE (target->loadSnapshot (0));

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to locate file: " + path);
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    ASSERT_EQ (snapshots->size(), 1);
    juce::String name;
    // With B gone, A moves from index 1 to index 0.
    EXPECT_TRUE (snapshots->getName (0, name));
    EXPECT_EQ (name, "A");

    ScriptedMenuRunner menus;
    pressOn (snapshotArrow());
    ASSERT_EQ (menus.calls(), 1);
    EXPECT_EQ (menus.shownMenus[0].back().text, "1: A") << "the numbers follow the new count";

    // Cleared so that the count of one below belongs to the next load alone.
    prompts.shown.clear();
    // Index 5 is out of range in a list of one. There is no path to name, so the message ends at
    // its line break, and no entry is removed.
    EXPECT_TRUE (target->loadSnapshot (5)) << "a stale menu's index";
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Load Snapshot");
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to locate snapshot file:\n");
    EXPECT_FALSE (prompts.shown[0].modal);
    EXPECT_EQ (snapshots->size(), 1);
    // Neither failed load may have changed the device's edit buffer.
    EXPECT_EQ (editBufferWords(), before);
}

TEST_F (SnapshotCommandsTest, SaveSnapshotStartsFileSnapshotOnceWhileItRuns)
{
    // The recorder has to exist before the command, or it would miss the start event.
    DeviceEventRecorder events (*devices);
    const auto count = [&events] (int code) { return std::count (events.codes.begin(), events.codes.end(), code); };
    EXPECT_TRUE (target->invokeCommand (Ids::saveSnapshot));
    EXPECT_TRUE (devices->getOperations().fileSnapshot.isRunning());
    // The operation is still running here, so the command is accepted again but must not start a
    // second one; the event counts of one below prove that.
    EXPECT_TRUE (target->invokeCommand (Ids::saveSnapshot));
    // The end event and the dumped data are there only after the operation has finished.
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (count (Event::fileSnapshotStarted), 1);
    EXPECT_EQ (count (Event::fileSnapshotEnded), 1);
    EXPECT_GT (devices->getIdentity().getPresetData().getSize(), 0u) << "the preset dump arrived";
}

TEST_F (SnapshotCommandsTest, ShowFolderCreatesTheSnapshotsFolderAndOpensIt)
{
    const auto fresh = folder["fresh/presets/snapshots"];
    settings->set (Setting::snapshotsFolder, fresh);

    EXPECT_TRUE (target->invokeCommand (Ids::snapshotShowFolder));
    EXPECT_TRUE (fresh.isDirectory());
    // Comparing the whole list also proves that the folder was opened exactly once.
    EXPECT_EQ (launcher.openedPaths(), juce::StringArray (fresh.getFullPathName()));
    EXPECT_TRUE (prompts.shown.empty());

    // A plain file standing where a parent folder is needed makes creating the folder below it
    // fail.
    ASSERT_TRUE (folder["plain file"].replaceWithText ("not a folder"));

    // The second case is an empty path, which names no folder that could be created.
    for (auto unmakeable : { folder["plain file/snapshots"], juce::File() })
    {
        launcher.launches.clear();
        prompts.shown.clear();
        settings->set (Setting::snapshotsFolder, unmakeable);

        EXPECT_TRUE (target->invokeCommand (Ids::snapshotShowFolder));
        ASSERT_EQ (prompts.shown.size(), 1u) << unmakeable.getFullPathName();
        EXPECT_EQ (prompts.shown[0].prompt.title, "Show Snapshots");
        EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Unable to open Snapshots directory: "));
        // The reason comes from the system and its wording varies, so only its presence is
        // checked, by length.
        EXPECT_GT (prompts.shown[0].prompt.text.length(), juce::String ("Unable to open Snapshots directory: ").length())
            << "the system's reason follows";
        EXPECT_TRUE (prompts.shown[0].modal);
        // A folder that could not be made must not be handed to the opener.
        EXPECT_TRUE (launcher.launches.empty());
    }
}

TEST_F (SnapshotCommandsTest, ClearSnapshotListEmptiesTheListAndKeepsTheFiles)
{
    takeSnapshotOf (1, "A");
    takeSnapshotOf (2, "B");
    // Checked while the list has entries, so that the disabled state after clearing is a real
    // change.
    EXPECT_TRUE (isActive (Ids::clearSnapshotList));

    EXPECT_TRUE (target->invokeCommand (Ids::clearSnapshotList));

    EXPECT_FALSE (snapshots->hasSnapshots());
    EXPECT_FALSE (isActive (Ids::clearSnapshotList));
    EXPECT_TRUE (folder["A.syx"].existsAsFile());
    EXPECT_TRUE (folder["B.syx"].existsAsFile());
}

TEST_F (SnapshotCommandsTest, TheLogsOpenOnlyWhenTheyExist)
{
    const auto blocks = folder["blocks"];
    ASSERT_TRUE (blocks.createDirectory());
    // This log lies in the program's work folder, not at a path chosen by the test, so the test
    // has to remove it at the end.
    const auto translatorLog = settings->getWorkFolder().getChildFile ("preset_translator.log");
    const auto libraryLog = blocks.getChildFile ("block_library.log");
    const juce::String translatorMissing ("The Preset Translator log has not been created.");
    const juce::String libraryMissing ("The Block Library log has not been created.");

    // The setting is written as raw text and then reloaded, because a juce::File would drop a
    // trailing separator and the program would never see it.
    const auto setBlocksFolderText = [this] (const juce::String& text)
    {
        settings->getUserSettings()->setValue ("BLOCKS_DEFS_DIR", text);
        settings->loadSettings();
    };

    struct Case
    {
        const char* what;
        // Run just before the command. It captures the test's locals by reference, so the cases
        // can only be used inside this test.
        std::function<void()> prepare;
        int command;
        juce::String missingText; ///< empty: the log opens
        juce::File log;
    };

    // The order matters, since each case builds on what earlier ones left. "library log present"
    // needs the folder set by the case before it, and the trailing separator case needs the log
    // file written by "library log present".
    const std::vector<Case> cases {
        { "translator log missing", [&] { translatorLog.deleteRecursively(); }, Ids::presetTranslationLog, translatorMissing, {} },
        { "translator log is a folder", [&] { translatorLog.createDirectory(); }, Ids::presetTranslationLog, translatorMissing, {} },
        { "translator log present",
          [&]
          {
              // The case before left a folder at this path, which has to go before a file can be
              // written there.
              translatorLog.deleteRecursively();
              translatorLog.replaceWithText ("log");
          },
          Ids::presetTranslationLog, {}, translatorLog },
        { "library log missing", [&] { setBlocksFolderText (blocks.getFullPathName()); }, Ids::blockLibraryLog, libraryMissing, {} },
        { "library log present", [&] { libraryLog.replaceWithText ("log"); }, Ids::blockLibraryLog, {}, libraryLog },
        { "library folder with a trailing separator",
          [&] { setBlocksFolderText (blocks.getFullPathName() + juce::File::getSeparatorString()); }, Ids::blockLibraryLog, {},
          libraryLog },
        { "library log is a folder",
          [&]
          {
              // A folder cannot be created while the log file still has that name.
              libraryLog.deleteFile();
              libraryLog.createDirectory();
          },
          Ids::blockLibraryLog, libraryMissing, {} },
        { "no library folder", [&] { setBlocksFolderText ({}); }, Ids::blockLibraryLog, libraryMissing, {} },
    };

    for (const auto& c : cases)
    {
        prompts.shown.clear();
        launcher.launches.clear();
        c.prepare();

        // The command reports true whether the log opens or is missing, so the outcome is read
        // from the launches and prompts.
        EXPECT_TRUE (target->invokeCommand (c.command)) << c.what;

        // A log that opens must do so without a prompt, and a missing one must prompt without a
        // launch.
        if (c.missingText.isEmpty())
        {
            EXPECT_TRUE (prompts.shown.empty()) << c.what;
            EXPECT_EQ (launcher.openedPaths(), juce::StringArray (c.log.getFullPathName())) << c.what;
            continue;
        }

        EXPECT_TRUE (launcher.launches.empty()) << c.what;
        ASSERT_EQ (prompts.shown.size(), 1u) << c.what;
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit") << c.what;
        EXPECT_EQ (prompts.shown[0].prompt.text, c.missingText) << c.what;
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::none) << c.what;
        EXPECT_FALSE (prompts.shown[0].modal) << c.what;
    }

    // Removes the file that the "translator log present" case left in the work folder.
    translatorLog.deleteRecursively();
}

TEST_F (SnapshotCommandsTest, TheReleaseNotesShowInOneDialogThatEscapeAndItsCloseButtonClose)
{
    const auto notes = builtInEntry (ReleaseNotesWindow::entryName);
    ASSERT_TRUE (notes.contains ("KR5-Edit")) << "the notes are built into the program";

    const auto countDialogs = []
    {
        int count = 0;

        // JUCE's list covers every top-level window of the program, so windows are picked by name,
        // and hidden ones are left out.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w != nullptr && w->getName() == "Release Notes" && w->isShowing())
                ++count;

        return count;
    };

    EXPECT_TRUE (target->invokeCommand (Ids::viewReleaseNotes));
    // This object stays the same through all the openings below, while the dialog it holds comes
    // and goes.
    auto* notesWindow = target->getWindow().getReleaseNotesWindow();
    ASSERT_NE (notesWindow, nullptr);
    auto* dialog = notesWindow->getDialog();
    auto* notesEditor = notesWindow->getEditor();
    ASSERT_NE (dialog, nullptr);
    ASSERT_NE (notesEditor, nullptr);
    EXPECT_EQ (dialog->getName(), "Release Notes");
    EXPECT_TRUE (dialog->isShowing());
    EXPECT_EQ (notesEditor->getBounds(), juce::Rectangle<int> (0, 0, 800, 500));
    EXPECT_EQ (notesEditor->getParentComponent()->getName(), "Release Notes");
    EXPECT_TRUE (notesEditor->isReadOnly());
    EXPECT_TRUE (notesEditor->isMultiLine());
    EXPECT_EQ (notesEditor->getText(), notes);
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_FALSE (dialog->isUsingNativeTitleBar()) << "the program's own title bar, on any desktop";
    EXPECT_GT (dialog->getTitleBarHeight(), 0);
    EXPECT_EQ (countDialogs(), 1);

    // Repeating the command while the dialog is open must reuse it: the same pointers and still
    // one window.
    EXPECT_TRUE (target->invokeCommand (Ids::viewReleaseNotes));
    EXPECT_EQ (notesWindow->getDialog(), dialog) << "the open dialog comes to the front";
    EXPECT_EQ (notesWindow->getEditor(), notesEditor);
    EXPECT_EQ (countDialogs(), 1);

    // The key goes in through the dialog's peer, so it takes the route of a real key press.
    dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    // Closing is awaited by ticking. From here on the old dialog pointer must not be used, so the
    // dialog is fetched again after reopening.
    ASSERT_TRUE (tickUntil ([&] { return notesWindow->getDialog() == nullptr; }, 100)) << "Escape closes it";
    EXPECT_EQ (countDialogs(), 0);

    EXPECT_TRUE (target->invokeCommand (Ids::viewReleaseNotes));
    ASSERT_NE (notesWindow->getDialog(), nullptr);
    // The editor outlives the dialog that showed it and is placed in the new one with its text
    // intact.
    EXPECT_EQ (notesWindow->getEditor(), notesEditor) << "the same notesEditor again";
    EXPECT_EQ (notesEditor->getText(), notes);
    EXPECT_TRUE (notesEditor->isShowing());

    auto* closeButton = notesWindow->getDialog()->getCloseButton();
    ASSERT_NE (closeButton, nullptr);
    ASSERT_TRUE (closeButton->isShowing());
    // The dialog is a window of its own, so the press goes through its peer and not the main
    // window's.
    PeerInput::pressOn (*notesWindow->getDialog()->getPeer(), *closeButton);
    ASSERT_TRUE (tickUntil ([&] { return notesWindow->getDialog() == nullptr; }, 100)) << "its close button closes it";
    EXPECT_EQ (countDialogs(), 0);
}
