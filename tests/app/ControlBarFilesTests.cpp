/*
 * Drives the control bar's snapshot and export functions end to end against a simulated device and
 * checks the files, prompts, bubble, snapshot list and settings that result. The fixture connects
 * first and points the snapshots folder into a test folder; a test then names the edit buffer,
 * runs a command or presses a control, waits until idle, and compares the written file with the
 * preset data held by the device manager. Other tests skip the operation and post its end event
 * directly, which reaches the handlers with no preset data read. Prompts and file choosers are
 * scripted through the shared prompts object, so tests that loop over cases must clear its records
 * between rounds.
 */
#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/SnapshotList.h"
#include "menus/CommandTables.h"
#include "app/MainContentPanels.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitPresetFiles.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "manager/PresetCabBundleExport.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "support/ScriptedMenuRunner.h"
#include "support/TestFolder.h"

namespace
{
namespace Event = DeviceEvent;
namespace Ids = CommandTables;

const juce::String noDataText ("No preset data arrived from the KR5, so nothing was written.");

/** The program against the simulated KR5, connected, initialised and idle, its snapshots going
    into a folder of the test. */
struct ControlBarFilesTest : public SimulatedWindowTest
{
    // These pointers are borrowed from the application and its content in SetUp; the fixture never
    // deletes them.
    Ded3CommandTarget* target = nullptr;
    KR5GlobalConfiguration* settings = nullptr;
    SnapshotList* snapshots = nullptr;
    ControlUnitContent* bar = nullptr;
    TestFolder folder;

    // The base SetUp has to run first because app and content are used right after it. A fatal
    // assertion inside it only returns from that function, so the failure flag is checked before
    // anything is dereferenced.
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        target = app->getCommandTarget();
        settings = app->getConfiguration();
        snapshots = app->getSnapshotList();
        bar = content->getControlBar();
        ASSERT_NE (target, nullptr);
        ASSERT_NE (snapshots, nullptr);
        // Set before any test can save, so that snapshots land in the test folder.
        settings->set (Setting::snapshotsFolder, snapshotsFolder());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());
    }

    // Only builds the path and creates nothing, so tests can check that the folder does not exist.
    juce::File snapshotsFolder() const { return folder["presets/snapshots"]; }


    /** Runs the command and waits until its operation has ended. */
    void run (int command)
    {
        // An expectation rather than an assertion, so the wait below still happens if the command
        // is refused. The assertion in the wait ends only this helper, and the calling test
        // carries on.
        EXPECT_TRUE (target->invokeCommand (command));
        ASSERT_TRUE (waitUntilIdle());
    }

    /** Names the edit buffer on the simulated KR5 and waits until the bar shows the name. */
    void nameThePreset (const juce::String& name)
    {
        // The name is changed in the device's memory, not in the program, so it has to travel to
        // the bar before a command may rely on it. Both sides are trimmed because a name such as "
        // My/Preset " may come back with different outer spaces.
        device->changeMemory ([name] (SimulatedMemory& m) { m.getEditBuffer().setName (name); });
        ASSERT_TRUE (tickUntil ([&] { return bar->getStatus().preset.getPresetName().trim() == name.trim(); }, 3000)) << name;
    }

    juce::Array<juce::File> snapshotFiles() const
    {
        return snapshotsFolder().findChildFiles (juce::File::findFiles, false, "*");
    }

    juce::MemoryBlock presetData() const { return devices->getIdentity().getPresetData(); }

    /** The name a preset file carries, as the preset reader reads it. */
    static juce::String presetNameIn (const juce::File& file)
    {
        // An assertion cannot be used in a function that returns a value, so failures here are
        // recorded and the name is returned regardless.
        juce::MemoryBlock data;
        EXPECT_TRUE (file.loadFileAsData (data));
        PresetTranslatorDed3 reader ({});
        EXPECT_TRUE (reader.readPresetSysEx (data, (juce::uint8) SimulatedKR5::model));
        return reader.getPresetName();
    }

    /** The device manager's end event of an operation, as if the operation had just ended. */
    void postEvent (int code)
    {
        // Dispatching at once runs the handlers before this returns, so a test can check their
        // effects on the next line without ticking.
        devices->getEvents().postEvent (code, 0, 0);
        devices->getEvents().dispatchPendingEvent();
    }

    static bool isStampedName (const juce::String& fileName, const juce::String& stem)
    {
        // "<stem>_YYYYmmdd_HHMMSS.syx"
        const auto rest = fileName.fromFirstOccurrenceOf (stem + "_", false, false);
        // The rest must be 19 characters: 8 for the date, 1 underscore, 6 for the time and 4 for
        // ".syx". A numbered name ending in "(2).syx" is longer and does not match.
        return fileName.startsWith (stem + "_") && rest.length() == 19 && rest.endsWith (".syx")
               && rest.substring (0, 8).containsOnly ("0123456789") && rest[8] == '_'
               && rest.substring (9, 15).containsOnly ("0123456789");
    }
};
} // namespace

TEST_F (ControlBarFilesTest, TheSnapshotButtonWritesThePresetShowsTheBubbleAndListsTheSnapshot)
{
    nameThePreset ("Crunch Lead");
    ASSERT_FALSE (snapshotsFolder().exists()) << "a fresh setup has no snapshots folder yet";

    pressOn (*bar->getWidgets().btnSnapshot);
    // Waiting for the operation to start comes first; otherwise the idle wait could succeed before
    // the press had been handled, and no file would be there yet.
    ASSERT_TRUE (tickUntil ([this] { return devices->getOperations().fileSnapshot.isRunning(); }, 100));
    ASSERT_TRUE (waitUntilIdle());

    const auto files = snapshotFiles();
    ASSERT_EQ (files.size(), 1);
    const auto file = files[0];
    EXPECT_TRUE (isStampedName (file.getFileName(), "Crunch Lead")) << file.getFileName();

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_GT (written.getSize(), 0u);
    EXPECT_EQ (written, presetData());
    EXPECT_EQ (presetNameIn (file), "Crunch Lead");

    EXPECT_EQ (bar->getBubbleText(), "Snapshot saved.");
    EXPECT_TRUE (bar->getBubble().isVisible());
    // The distance is measured between the two centres in screen coordinates, since the bubble and
    // the button need not share a parent.
    EXPECT_LT (bar->getBubble().getScreenBounds().getCentre().getDistanceFrom (
                   bar->getWidgets().btnSnapshot->getScreenBounds().getCentre()),
               120)
        << "next to the snapshot button";

    // Opaque, in the raised surface of the palette, and clear of the bar's other controls.
    auto& bubble = bar->getBubble();
    const auto image = bubble.createComponentSnapshot (bubble.getLocalBounds());
    // More than half of the pixels must match within a tolerance of 2, which leaves room for the
    // text drawn on the surface.
    EXPECT_GT (WidgetTesting::countPixelsNear (image, image.getBounds(), juce::Colour (0xff3a3d41), 2),
               image.getWidth() * image.getHeight() / 2);

    for (auto* child : bar->getChildren())
        if (child != &bubble && child != bar->getWidgets().btnSnapshot.get() && child->isVisible()
            && (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Label*> (child) != nullptr))
            EXPECT_FALSE (child->getScreenBounds().intersects (bubble.getScreenBounds()))
                << child->getName() << " " << child->getScreenBounds().toString() << " under "
                << bubble.getScreenBounds().toString();
    EXPECT_TRUE (prompts.shown.empty());

    juce::String name, path;
    // Index 0 is the newest snapshot, here the only one.
    ASSERT_TRUE (snapshots->getName (0, name));
    ASSERT_TRUE (snapshots->getPath (0, path));
    EXPECT_EQ (name, file.getFileNameWithoutExtension());
    EXPECT_EQ (path, file.getFullPathName());

    // Created before the press so that it is in place to record the menu when it opens.
    ScriptedMenuRunner menus;
    pressOn (*bar->getWidgets().labelSnapshotArrow);
    ASSERT_EQ (menus.calls(), 1);
    // The snapshot is the last entry of the menu, and its label counts from 1 while the list
    // counts from 0.
    EXPECT_EQ (menus.shownMenus[0].back().text, "1: " + name);
    EXPECT_EQ (menus.shownMenus[0].back().id, Ids::loadSnapshot);
}

TEST_F (ControlBarFilesTest, SnapshotNamesComeFromThePresetNameMadeLegal)
{
    struct Case
    {
        juce::String presetName, stem;
    };

    for (const auto& c : { Case { " My/Preset ", "MyPreset" }, Case { "", "unnamed" }, Case { "A:B*C?", "ABC" } })
    {
        // Emptying the folder lets each round expect exactly one file. The list is not cleared, so
        // index 0 must move on to the new snapshot every time.
        snapshotsFolder().deleteRecursively();
        nameThePreset (c.presetName);
        // The file name helper gives an empty string for an empty preset name; "unnamed" appears
        // only in the snapshot's own name.
        EXPECT_EQ (bar->getPresetFiles().getPresetFileName(), c.stem == "unnamed" ? juce::String() : c.stem);

        run (Ids::saveSnapshot);

        const auto files = snapshotFiles();
        ASSERT_EQ (files.size(), 1) << c.presetName;
        EXPECT_TRUE (isStampedName (files[0].getFileName(), c.stem)) << files[0].getFileName();
        juce::String listed;
        EXPECT_TRUE (snapshots->getName (0, listed));
        EXPECT_EQ (listed, files[0].getFileNameWithoutExtension());
    }

    // A second snapshot in the same second is numbered instead of replacing the first.
    snapshotsFolder().deleteRecursively();
    // The preset is still "A:B*C?" from the last round, so both snapshots share the stem "ABC".
    run (Ids::saveSnapshot);
    run (Ids::saveSnapshot);
    const auto files = snapshotFiles();
    ASSERT_EQ (files.size(), 2);
    juce::String newest, older;
    ASSERT_TRUE (snapshots->getPath (0, newest));
    ASSERT_TRUE (snapshots->getPath (1, older));
    EXPECT_NE (newest, older);

    // Taken in the same second, the second name is the first one numbered.
    const auto newestName = juce::File (newest).getFileNameWithoutExtension();
    const auto olderName = juce::File (older).getFileNameWithoutExtension();

    // If the clock moved on between the two runs, both names carry their own time stamp and have
    // equal length, so there is no number to check. Only a shared second makes the newer name
    // longer.
    if (newestName.length() != olderName.length())
    {
        EXPECT_TRUE (newestName.endsWith ("(2)")) << newestName;
        EXPECT_TRUE (newestName.startsWith (olderName)) << newestName;
    }
}

TEST_F (ControlBarFilesTest, ASnapshotThatCannotBeWrittenIsReportedAndNotListed)
{
    // A plain file takes the place of a parent folder, so creating "plain file/snapshots" beneath
    // it must fail.
    ASSERT_TRUE (folder["plain file"].replaceWithText ("not a folder"));
    snapshots->clear();

    struct Case
    {
        const char* what;
        juce::File snapshotsDir;
        juce::String text; ///< empty: the write's own error text
    };

    // The two cases fail at different steps: with no folder set no unique name can be generated,
    // while with an impossible folder the write itself fails.
    for (const auto& c : { Case { "no snapshots folder", {}, "Unable to generate unique name for snapshot.  Please try again." },
                           Case { "a folder that cannot be made", folder["plain file/snapshots"], {} } })
    {
        // Without this the second round would count the first round's prompt as well.
        prompts.shown.clear();
        settings->set (Setting::snapshotsFolder, c.snapshotsDir);

        run (Ids::saveSnapshot);

        ASSERT_EQ (prompts.shown.size(), 1u) << c.what;
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);

        if (c.text.isNotEmpty())
            EXPECT_EQ (prompts.shown[0].prompt.text, c.text);
        else
            EXPECT_TRUE (prompts.shown[0].prompt.text.isNotEmpty());

        EXPECT_FALSE (snapshots->hasSnapshots()) << c.what;
        EXPECT_NE (bar->getBubbleText(), "Snapshot saved.") << c.what;
    }

    EXPECT_TRUE (folder["plain file"].existsAsFile());
    // The setting was pointed elsewhere, so nothing may fall back to the fixture's usual folder.
    EXPECT_FALSE (snapshotsFolder().exists());
}

TEST_F (ControlBarFilesTest, NoPresetDataWritesNothingAndSaysSo)
{
    // The cases below depend on this: the end events are posted without running an operation, so
    // the preset data stays empty throughout.
    ASSERT_EQ (presetData().getSize(), 0u) << "no preset read yet";

    for (auto endEvent : { Event::fileSnapshotEnded, Event::exportToSysExEnded, Event::exportToTemplatesEnded })
    {
        prompts.shown.clear();
        postEvent (endEvent);

        ASSERT_EQ (prompts.shown.size(), 1u) << endEvent;
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.text, noDataText);
    }

    EXPECT_TRUE (prompts.fileRequests.empty()) << "no file is asked for";
    EXPECT_FALSE (snapshots->hasSnapshots());
    EXPECT_FALSE (snapshotsFolder().exists());
    EXPECT_TRUE (bar->getBubbleText().isEmpty());
}

TEST_F (ControlBarFilesTest, ExportsAskForAFileAndWriteThePresetThere)
{
    nameThePreset ("Clean Verb");
    // Documents, exports and templates are three different folders, so the start folder of a
    // request shows which source it was taken from.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto exports = folder["exports"];
    const auto templates = folder["templates"];
    ASSERT_TRUE (exports.createDirectory());
    ASSERT_TRUE (templates.createDirectory());
    settings->set (Setting::templatesFolder, templates);

    struct Case
    {
        const char* what;
        int command;
        juce::File mruBefore;
        juce::String chosenName; ///< empty: cancelled
        juce::String title;
        // A default File in written means that no file is expected.
        juce::File startFolder, written, mruAfter;
    };

    // The extension is appended unless the name already ends in it, ignoring case: "x.txt" becomes
    // "x.txt.syx", but "x.SYX" stays. Cancelling with no last folder still stores the documents
    // folder, and saving a template moves the last folder to the templates folder.
    const std::vector<Case> cases {
        { "export", Ids::exportPreset, exports, "x", "Export Preset", exports, exports.getChildFile ("x.syx"), exports },
        { "a .txt name", Ids::exportPreset, exports, "x.txt", "Export Preset", exports, exports.getChildFile ("x.txt.syx"), exports },
        { "upper-case extension", Ids::exportPreset, exports, "x.SYX", "Export Preset", exports, exports.getChildFile ("x.SYX"), exports },
        { "cancelled", Ids::exportPreset, exports, {}, "Export Preset", exports, {}, exports },
        { "no export folder yet", Ids::exportPreset, {}, {}, "Export Preset", documents, {}, documents },
        { "template", Ids::saveAsTemplate, exports, "t", "Save as Template", templates, templates.getChildFile ("t.syx"), templates },
    };

    for (const auto& c : cases)
    {
        prompts.shown.clear();
        prompts.fileRequests.clear();
        // Set anew for each case, because the command before may have changed it.
        settings->set (Setting::mruFolder, c.mruBefore);

        if (c.chosenName.isNotEmpty())
            prompts.queueFiles ({ c.startFolder.getChildFile (c.chosenName) });

        run (c.command);

        ASSERT_EQ (prompts.fileRequests.size(), 1u) << c.what;
        const auto& request = prompts.fileRequests[0];
        EXPECT_EQ (request.mode, PromptService::FileRequest::Mode::saveFile) << c.what;
        EXPECT_EQ (request.title, c.title) << c.what;
        EXPECT_EQ (request.patterns, "*.syx") << c.what;
        // The suggested name is the preset's name without an extension.
        EXPECT_EQ (request.initialLocation, c.startFolder.getChildFile ("Clean Verb")) << c.what;
        EXPECT_TRUE (prompts.shown.empty()) << c.what;
        EXPECT_EQ (settings->get (Setting::mruFolder), c.mruAfter) << c.what;

        if (c.written == juce::File())
        {
            // This holds only because each successful case deletes its file at the end of its
            // round.
            EXPECT_TRUE (exports.findChildFiles (juce::File::findFiles, false).isEmpty()) << c.what;
            continue;
        }

        juce::MemoryBlock data;
        ASSERT_TRUE (c.written.loadFileAsData (data)) << c.what;
        EXPECT_EQ (data, presetData()) << c.what;
        EXPECT_EQ (presetNameIn (c.written), "Clean Verb") << c.what;
        c.written.deleteFile();
    }
}

TEST_F (ControlBarFilesTest, AnExportThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE (folder["plain file"].replaceWithText ("not a folder"));
    const auto before = folder["exports"];
    ASSERT_TRUE (before.createDirectory());
    settings->set (Setting::mruFolder, before);
    // The scripted choice lies beneath a plain file, so the chooser succeeds and the failure comes
    // from the write.
    prompts.queueFiles ({ folder["plain file/x.syx"] });

    run (Ids::exportPreset);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_TRUE (prompts.shown[0].prompt.text.isNotEmpty());
    EXPECT_EQ (settings->get (Setting::mruFolder), before) << "the last export folder stays";
    EXPECT_TRUE (folder["plain file"].existsAsFile());
}

TEST_F (ControlBarFilesTest, TheEndOfABundleExportOpensTheBundleExportDialog)
{
    // Unlike the other end events, this one raises no prompt although no preset data has been
    // read; it goes straight to the dialog.
    postEvent (Event::exportPresetBundleEnded);

    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_TRUE (content->getPanels().getBundleExportDlg()->isVisible());
}
