/*
 * Drives the dialog's export and import of songs and set lists against a simulated device, with
 * file choosers and confirmations answered from a script. A test queues the files and answers
 * first, then starts a worker or an import, waits until the dialog has let go of its worker, and
 * compares the files written, the prompts shown and the records the device holds. Refused,
 * cancelled and failed operations are checked by what they leave untouched: no worker, no message
 * received by the device, no file created.
 */
#include "setlists/SongSetListDlg.h"
#include "setlists/SongSetListFiles.h"
#include "setlists/SongSetListTestFixture.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"

namespace
{
/** The dialog on the fixture's engine and simulated KR5, its file dialogs scripted. */
class SongSetListFilesTest : public SongSetListTest
{
protected:
    // The panel is shown before the set list is chosen. Exports and imports start in two different
    // folders, so a test can tell which setting a chooser opened at and which one changed
    // afterwards.
    SongSetListFilesTest()
    {
        dialog.showPanel (SimulatedKR5::model, version);
        // The import of a single set list relies on this value: its records are expected in stored
        // set list 1.
        dialog.getValues().currentSetList.value = 1;
        settings.set (Setting::mruFolder, exports.getFile());
        settings.set (Setting::importFolder, imports.getFile());
    }

    // A failed ASSERT leaves a test early, perhaps with a job still running. This body runs before
    // the dialog and the inherited fixture are destroyed, so the worker is stopped while
    // everything it may use still exists.
    ~SongSetListFilesTest() override
    {
        if (auto* worker = dialog.getWorker())
            worker->stopWithoutKilling (1000);
    }

    /** Polls the dialog until its worker is gone. */
    bool pollUntilIdle()
    {
        // With no worker this step is skipped, so an import that was refused also counts as idle.
        // Callers therefore still have to check the prompts or the stored records.
        if (auto* worker = dialog.getWorker(); worker != nullptr && ! finish (*worker))
            return false;

        // The dialog gives up a finished worker in its own poll, so this has to follow the wait;
        // the result tells whether it did.
        dialog.poll();
        return dialog.getWorker() == nullptr;
    }

    /** Writes text as a file of the import folder. */
    juce::File writeImport (const char* name, const juce::String& text)
    {
        auto file = imports[name];
        file.replaceWithText (text);
        return file;
    }

    // The header names device 16 with version 3.1, while an export from the simulated device
    // carries 18 and 12.3. Imports built with it therefore also show that a foreign header is
    // accepted.
    static juce::String songFile (const juce::String& songs)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<All-Songs version=\"1\" deviceId=\"16\" deviceMajor=\"3\" "
               "deviceMinor=\"1\">"
               + songs + "</All-Songs>";
    }

    // Members are destroyed in reverse order, so the dialog, declared last, goes first and the
    // prompts and folders outlive it.
    ScriptedPromptService prompts;
    TestFolder exports, imports;
    SongSetListDlg dialog { Z3ComponentComm::Services { &engine, &effects, &settings, &devices } };
};

// Joins count copies of the text; a count of zero or less gives an empty string.
juce::String repeat (const juce::String& text, int count)
{
    juce::String result;

    for (int i = 0; i < count; ++i)
        result << text;

    return result;
}
} // namespace

// A full round trip: the device is seeded, exported, cleared and filled again from the exported
// file. The records read before the export are the reference for the last loop.
TEST_F (SongSetListFilesTest, AllSongsGoToAFileAndComeBackIntoAClearedDevice)
{
    for (int s = 0; s < numSongs; ++s)
        seedSong (s);

    std::vector<SongRecord> original;

    for (int s = 0; s < numSongs; ++s)
        original.push_back (storedSong (s));

    // The name has no extension on purpose: the file is looked for below as songs.qel-songs.
    const auto target = exports["songs"];
    // Queued before the job starts, because the chooser has already been shown and answered by the
    // time pollUntilIdle returns.
    prompts.queueFiles ({ target });
    ASSERT_NE (dialog.createWorker(), nullptr);
    ASSERT_TRUE (dialog.getWorker()->readAllSongs());
    EXPECT_EQ (dialog.createWorker(), nullptr) << "one job at a time";
    ASSERT_TRUE (pollUntilIdle());

    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    const auto& request = prompts.fileRequests[0];
    EXPECT_EQ (request.title, "Export Songs");
    EXPECT_EQ (request.patterns, "*.qel-songs");
    EXPECT_EQ (request.mode, PromptService::FileRequest::Mode::saveFile);
    EXPECT_EQ (request.initialLocation.getParentDirectory(), exports.getFile());
    // Each question mark stands for one character, so the name is checked for its shape, 8 and 6
    // characters after the prefix, without depending on the clock.
    EXPECT_TRUE (request.initialLocation.getFileName().matchesWildcard ("all-songs_????????_??????.qel-songs", false))
        << request.initialLocation.getFileName();

    const auto written = exports["songs.qel-songs"];
    ASSERT_TRUE (written.existsAsFile()) << "the extension is appended";
    const auto text = written.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 100);
    EXPECT_TRUE (text.contains ("\r\n<All-Songs version=\"1\" deviceId=\"18\" deviceMajor=\"12\" deviceMinor=\"3\">\r\n"));
    EXPECT_FALSE (text.contains ("DOCTYPE"));
    // Once each CR LF pair is removed, a line feed that remains would be a bare one, so this
    // proves that the line ends are uniform.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto root = juce::parseXML (written);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getNumChildElements(), 128);

    for (int s = 0; s < numSongs; ++s)
    {
        const auto* song = root->getChildElement (s);
        // The default of -1 makes a missing id fail for song 0 too, where a default of 0 would
        // pass unnoticed.
        EXPECT_EQ (song->getIntAttribute ("id", -1), s);
        EXPECT_EQ (song->getNumChildElements(), 6);
    }

    EXPECT_EQ (settings.get (Setting::mruFolder), exports.getFile()) << "the folder chosen is kept";

    // Clear the device, then import the file back.
    ASSERT_TRUE (dialog.createWorker()->clearAllSongs());
    ASSERT_TRUE (pollUntilIdle());
    // A cleared song equals a default record except for its number, which has to be set for the
    // comparison. The check also shows that the records compared at the end come from the import
    // and were not simply left in the device.
    EXPECT_EQ (storedSong (17), SongRecord { [] { SongRecord r; r.number = 17; return r; }() });

    prompts.queueFiles ({ written });
    // Answer 0 goes on with the overwrite; answer 1, used in the cancelling test, declines it.
    prompts.queueAnswer (0);
    dialog.getFiles().importSongs();
    ASSERT_TRUE (pollUntilIdle());

    EXPECT_EQ (prompts.texts().joinIntoString ("|"), "You are about to overwrite 128 songs.\nDo you want to continue?");
    EXPECT_EQ (prompts.fileRequests.back().title, "Import Songs");
    EXPECT_EQ (prompts.fileRequests.back().initialLocation, imports.getFile());
    // The chooser opened in the imports folder, but the file picked lies in exports, so the
    // setting follows the file.
    EXPECT_EQ (settings.get (Setting::importFolder), exports.getFile());

    for (int s = 0; s < numSongs; ++s)
        EXPECT_EQ (storedSong (s), original[(size_t) s]) << s;
}

// Covers both directions for set lists: the suggested export name depends on whether one or all
// are read, and an import of several fills the set lists from 0 upwards whatever ids the file
// gives.
TEST_F (SongSetListFilesTest, SetListExportsAreNamedByCountAndImportsGoByPosition)
{
    for (int l = 0; l < numSetLists; ++l)
        seedSetList (l);

    // One set list, then all four.
    struct Export
    {
        // Passed to readSetLists: -1 yields all four set lists, 1 a single one.
        int argument;
        const char* pattern;
        int records;
    };

    for (const auto& e : { Export { 1, "setlist_????????_??????.qel-setlist", 1 },
                           Export { -1, "setlist-all_????????_??????.qel-setlist", 4 } })
    {
        // Both rounds write to the same path, so finding 4 records in the second also shows that
        // the first file was replaced.
        prompts.queueFiles ({ exports["lists.QEL-SETLIST"] });
        ASSERT_TRUE (dialog.createWorker()->readSetLists (e.argument));
        ASSERT_TRUE (pollUntilIdle());
        const auto& request = prompts.fileRequests.back();
        EXPECT_EQ (request.title, "Export Setlists");
        EXPECT_EQ (request.patterns, "*.qel-setlist");
        EXPECT_TRUE (request.initialLocation.getFileName().matchesWildcard (e.pattern, false));
        EXPECT_FALSE (exports["lists.QEL-SETLIST.qel-setlist"].exists()) << "an extension in capitals is kept";
        const auto root = juce::parseXML (exports["lists.QEL-SETLIST"]);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), "Setlists");
        EXPECT_EQ (root->getNumChildElements(), e.records);
        EXPECT_EQ (root->getChildElement (0)->getNumChildElements(), 32);
    }

    // Three set lists from a file go into 0-2; 3 stays.
    juce::String lists;

    // Each element claims id 3 but must land at its position, 0, 1 or 2. Each also has 40 song ids
    // for 32 slots, so the last 8 have to be dropped; the ids are 60, 61 and 62 by position.
    for (int l = 0; l < 3; ++l)
        lists << "<Setlist id=\"3\" name=\"New " << l << "\">" << repeat ("<SongId id=\"" + juce::String (l + 60) + "\"/>", 40)
              << "</Setlist>";

    // Read before the import: if the id in the file counted, this is the set list that would
    // change.
    const auto before3 = storedSetList (3);
    prompts.queueFiles ({ writeImport ("three.qel-setlist", "<Setlists>" + lists + "</Setlists>") });
    prompts.queueAnswer (0);
    dialog.getFiles().importSetLists();
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_EQ (prompts.texts()[prompts.texts().size() - 1], "You are about to overwrite 3 setlists.\nDo you want to continue?");

    for (int l = 0; l < 3; ++l)
    {
        const auto list = storedSetList (l);
        EXPECT_EQ (list.name, "New " + juce::String (l));
        EXPECT_EQ (list.songIds[31], l + 60);
    }

    EXPECT_EQ (storedSetList (3), before3);

    // One set list goes into the set list shown (1); ten slots leave the rest empty.
    prompts.queueFiles ({ writeImport ("one.qel-setlist", "<Setlists><Setlist id=\"0\" name=\"Single\">"
                                                          + repeat ("<SongId id=\"9\"/>", 10) + "</Setlist></Setlists>") });
    prompts.queueAnswer (0);
    dialog.getFiles().importSetLists();
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_EQ (prompts.texts()[prompts.texts().size() - 1],
               "You are about to overwrite the current setlist.\nDo you want to continue?");
    // The previous import left song 61 in all 32 slots of this set list. Slots 0 to 9 now hold 9,
    // and the 0 in slot 10 shows that the unused slots are reset rather than kept.
    const auto single = storedSetList (1);
    EXPECT_EQ (single.name, "Single");
    EXPECT_EQ (single.songIds[9], 9);
    EXPECT_EQ (single.songIds[10], 0);
    // The file gave id 0, yet set list 0 still has the name from the import before.
    EXPECT_EQ (storedSetList (0).name, "New 0");
}

// Unlike set lists, songs are stored by the id in the file: the two elements go to songs 5 and 6.
// Surplus sections are ignored, and missing attributes and sections become defaults.
TEST_F (SongSetListFilesTest, SongElementsTakeTheFirstSixSectionsAndDefaultTheRest)
{
    const auto eight = repeat ("<Section name=\"X\" preset=\"4\" scene=\"2\"/>", 8);
    // The first section lacks a scene, the second a name and a preset, so each kind of missing
    // attribute is covered.
    const auto two = "<Section name=\"A\" preset=\"9\"/><Section scene=\"3\"/>";
    prompts.queueFiles ({ writeImport ("s.qel-songs", songFile ("<Song id=\"5\" name=\"Five\">" + eight + "</Song><Song id=\"6\">"
                                                                + two + "</Song>")) });
    prompts.queueAnswer (0);
    // Song 6 gets content beforehand, so the defaults expected below must really be written over
    // it. Song 7 is the neighbour that has to stay as it is.
    seedSong (6);
    seedSong (7);
    const auto song7 = storedSong (7);
    dialog.getFiles().importSongs();
    ASSERT_TRUE (pollUntilIdle());

    EXPECT_EQ (prompts.texts()[0], "You are about to overwrite 2 songs.\nDo you want to continue?");
    const auto five = storedSong (5);
    EXPECT_EQ (five.name, "Five");

    for (const auto& section : five.sections)
        EXPECT_EQ (section, (SongSection { "X", 4, 2 }));

    const auto six = storedSong (6);
    EXPECT_EQ (six.name, "");
    EXPECT_EQ (six.sections[0], (SongSection { "A", 9, 0 }));
    EXPECT_EQ (six.sections[1], (SongSection { "", 0, 3 }));

    for (size_t c = 2; c < 6; ++c)
        EXPECT_EQ (six.sections[c], SongSection()) << "the defaults are written";

    EXPECT_EQ (storedSong (7), song7);
}

// Each unusable file must give the same single warning and stop before a worker exists or the
// device receives anything.
TEST_F (SongSetListFilesTest, BadFilesAreRefusedWithAWarningAndWriteNothing)
{
    struct Case
    {
        const char* what;
        juce::File file;
    };

    // The wrong root holds a Song element and the right root holds none, so the root's name and
    // the presence of records are tested separately. The missing file is only named, never
    // created.
    const Case cases[] {
        { "folder", imports.getFile() },
        { "missing", imports["missing.qel-songs"] },
        { "not XML", writeImport ("text.qel-songs", "Song,Name\r\n1,Intro\r\n") },
        { "wrong root", writeImport ("root.qel-songs", "<Setlists><Song id=\"1\"/></Setlists>") },
        { "no records", writeImport ("none.qel-songs", songFile ("<Other/>")) },
        { "empty", writeImport ("empty.qel-songs", "") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Prompts and received requests add up over the test, so both are cleared for the counts
        // below to belong to this case alone.
        prompts.shown.clear();
        device.clearRequestLog();
        prompts.queueFiles ({ c.file });
        dialog.getFiles().importSongs();
        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.text, "Bad file.");
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
        EXPECT_EQ (dialog.getWorker(), nullptr);
        EXPECT_EQ (numReceived(), 0);
    }

    // The readers can be called without the dialog's prompts: they return the warning's text, or
    // an empty string on success, and fill the header.
    DeviceVersionInfo header;
    EXPECT_EQ (dialog.getFiles().readSongsFile (juce::File(), header), "Bad file.");
    // This file, written for the cases above, has the root of a set list file but no Setlist in
    // it.
    EXPECT_EQ (dialog.getFiles().readSetListFile (imports["root.qel-songs"], header), "Bad file.");

    // A file of another model and firmware loads without complaint.
    EXPECT_EQ (dialog.getFiles().readSongsFile (writeImport ("other.qel-songs", songFile ("<Song id=\"2\"/>")), header), "");
    // The values come from the root attributes that songFile writes.
    EXPECT_EQ (header.model, 16);
    EXPECT_EQ (header.major, 3);
    EXPECT_EQ (header.minor, 1);
}

TEST_F (SongSetListFilesTest, CancelledChoosersAndConfirmationsReadAndWriteNothing)
{
    const auto file = writeImport ("s.qel-songs", songFile ("<Song id=\"3\" name=\"New\"/>"));
    dialog.getFiles().importSongs(); // no file chosen
    EXPECT_TRUE (prompts.shown.empty());

    prompts.queueFiles ({ file });
    // The second button declines, so the file has been read but nothing may be sent.
    prompts.queueAnswer (1);
    dialog.getFiles().importSongs();
    EXPECT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (dialog.getWorker(), nullptr);
    EXPECT_EQ (numReceived(), 0);

    // Gives the export a record to write, so that the missing file is due to the cancelled chooser
    // and not to an empty list. The import above has used up the only queued file.
    dialog.getFiles().getSongs().add (SongRecord());
    dialog.getFiles().exportSongs(); // cancelled
    EXPECT_EQ (exports.getFile().getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (settings.get (Setting::mruFolder), exports.getFile());
}

TEST_F (SongSetListFilesTest, AnUnwritableTargetGivesAWarningAndChangesNothing)
{
    // A path below an ordinary file cannot be created, which makes the write fail without
    // depending on access rights.
    const auto blocker = exports["blocker"];
    blocker.replaceWithText ("a file, not a folder");
    dialog.getFiles().getSongs().add (SongRecord());
    prompts.queueFiles ({ blocker.getChildFile ("songs.qel-songs") });
    dialog.getFiles().exportSongs();
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to create file.");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (blocker.loadFileAsString(), "a file, not a folder");
}

// Two replies are withheld, one for a section's scene and one for a song's name. The export must
// still finish, count both in one warning and write the file.
TEST_F (SongSetListFilesTest, AnExportAfterUnansweredRequestsWarnsWithTheCountAndStillOffersTheFile)
{
    seedSong (0);
    device.dropRepliesToParameter (paramKindRawValue, globalEffectId, getSongSectionSceneParamId (3, 2), 0);
    device.dropRepliesToParameter (paramKindValueWithText, globalEffectId, getSongNameParamId (90), 0);
    prompts.queueFiles ({ exports["partial.qel-songs"] });
    ASSERT_TRUE (dialog.createWorker()->readAllSongs());
    // The predicate has to name the same two parameters as the drops above, since it tells the
    // helper which requests get no reply.
    ASSERT_TRUE (finishDroppingReplies (*dialog.getWorker(),
                                        [] (const juce::Array<juce::MidiMessage>& requests)
                                        {
                                            return asksGlobal (requests.getLast(), paramKindRawValue, getSongSectionSceneParamId (3, 2))
                                                   || asksGlobal (requests.getLast(), paramKindValueWithText, getSongNameParamId (90));
                                        }));
    // The helper has already seen the worker through, so a single poll is enough for the dialog to
    // report and export.
    dialog.poll();

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("2 requests were not answered")) << prompts.shown[0].prompt.text;
    EXPECT_TRUE (exports["partial.qel-songs"].existsAsFile());
}
