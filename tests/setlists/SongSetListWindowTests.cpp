/*
 * Drives the song and set list window against the simulated KR5 and compares what it shows, what
 * it asks and what the device stores. The window works in cycles: a poll past the refresh interval
 * sends requests, and later polls take the replies in and refresh the controls, so tests move the
 * manual clock and poll by hand. What a reply announces, such as a new current set list or a
 * changed count, is mostly acted on in the following cycle, which is why many tests run several.
 * Longer edits go through a worker that holds the cycles back until the window has taken its
 * results.
 */
#include "setlists/SongSectionControls.h"
#include "setlists/SongSetListMenus.h"
#include "setlists/SongSetListWindowFixture.h"

TEST_F (SongSetListWindowTest, TheFirstCycleAsksEverythingInOrderAndAQuietDeviceOnlyItsChangeCount)
{
    dialog.poll();
    ASSERT_TRUE (pollUntilAnswered());

    // Each pair is a request's kind and parameter. Kind 26 asks for names as text and kind 27 for
    // numbers. Set list 0 and song 0 are the ones shown at the start, so only their slots and
    // sections are asked.
    std::vector<std::pair<int, int>> expected { { 27, 119 } };

    for (int s = 0; s < 128; ++s)
        expected.emplace_back (26, getSongNameParamId (s));

    expected.emplace_back (27, 14888);

    for (int l = 0; l < 4; ++l)
        expected.emplace_back (26, getSetListNameParamId (l));

    for (int k = 0; k < 32; ++k)
        expected.emplace_back (27, getSetListSlotParamId (0, k));

    for (int c = 0; c < 6; ++c)
    {
        expected.emplace_back (26, getSongSectionNameParamId (0, c));
        expected.emplace_back (27, getSongSectionPresetParamId (0, c));
        expected.emplace_back (27, getSongSectionSceneParamId (0, c));
    }

    expected.emplace_back (paramKindObjectValue, 0);
    auto requested = requestedKindsAndIds();
    // The scene names of the sections' presets follow as their replies arrive.
    requested.erase (std::remove_if (requested.begin(), requested.end(), [] (auto r) { return r.first == 164; }), requested.end());
    // The comparison covers order as well as content: 1 + 128 + 1 + 4 + 32 + 18 + 1 = 185
    // requests, with the change count last.
    EXPECT_EQ (requested, expected);

    EXPECT_EQ (dialog.getSongsModel().getNameText (1), "Song 1");
    // The fixture seeds songs 0 to 2, so song 5 has an empty stored name and the table shows a
    // placeholder for it.
    EXPECT_EQ (dialog.getSongsModel().getNameText (5), "<Empty>");
    EXPECT_EQ (dialog.getSetListModel().getSlotText (0), "Song 0");
    EXPECT_EQ (dialog.getSetListModel().getSlotText (4), "") << "slot value 0";
    EXPECT_EQ (dialog.getSections().getRow (2).name->getText(), "S0.2");

    // A quiet device: one change-count request per cycle, once the count asked at the end of the
    // first cycle has been taken in by the second, and the current set list read again there has
    // been taken in by the third.
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (cycle());
    EXPECT_EQ (requestedKindsAndIds(), (std::vector<std::pair<int, int>> { { paramKindObjectValue, 0 } }));

    // Nothing before the interval has passed.
    clock.advance (400);
    device.clearRequestLog();
    dialog.poll();
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (numReceived(), 0);

    // An edit of block 1 on the device brings the names again.
    storeName (getSongNameParamId (7), "Changed");
    // The first cycle brings the new change count and the second acts on it. Each cycle clears the
    // log when it starts, so the number of names below belongs to the second one alone.
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (cycle());
    EXPECT_GT (received (paramKindValueWithText).size(), 128u);
    EXPECT_EQ (dialog.getSongsModel().getNameText (7), "Changed");
}

TEST_F (SongSetListWindowTest, SelectingASetListReadsItsSlotsAndStaleRepliesAreNotStored)
{
    ASSERT_TRUE (cycle());
    dialog.selectSetList (2);
    // Selecting writes to the device, and the window changes its current set list once a reply
    // confirms it. The clock stands still here, so no cycle runs in between.
    ASSERT_TRUE (tickUntil ([&] { dialog.poll(); return dialog.getCurrentSetList() == 2; }));
    EXPECT_EQ (stored (currentSetListParamId), 2);

    ASSERT_TRUE (cycle());
    ASSERT_TRUE (pollUntilAnswered());
    auto slots = received (paramKindRawValue);
    // Keeps the slot requests only, since the same kind also asks for presets, scenes and other
    // numbers.
    slots.erase (std::remove_if (slots.begin(), slots.end(),
                                 [] (auto& m)
                                 {
                                     int l = 0, k = 0;
                                     return ! decodeSetListSlotParamId (m.b, l, k);
                                 }),
                 slots.end());
    ASSERT_EQ (slots.size(), 32u);
    EXPECT_EQ (slots[0].b, getSetListSlotParamId (2, 0));
    EXPECT_EQ (dialog.getValues().slots[1].value, stored (getSetListSlotParamId (2, 1)));
    EXPECT_TRUE (dialog.getSetListButton (2).getToggleState());
    EXPECT_FALSE (dialog.getSetListButton (0).getToggleState());

    // A reply for set list 0, still on its way, changes nothing now.
    const auto before = dialog.getValues().slots[3].value;
    // Slot 3 holds 4 in set list 0 and (2 * 32 + 3) % 128 + 1 = 68 in set list 2. The reply
    // carries its parameter number, from which the window can tell that it belongs to a list no
    // longer shown, so 68 stays.
    dialog.requestParamIntegerValue (globalEffectId, getSetListSlotParamId (0, 3));
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (dialog.getValues().slots[3].value, before);
}

TEST_F (SongSetListWindowTest, SceneNamesArriveOncePerPresetAndTheSectionsShowThem)
{
    // Presets and scenes are stored one higher than their index here, with 0 for none: the stored
    // preset 10 is preset 9 in memory and in the request, and the stored scene 3 is the scene with
    // index 2.
    device.changeMemory ([] (SimulatedMemory& memory) { memory.getPreset (9).setSceneName (2, "Lead"); });
    store (getSongSectionPresetParamId (0, 0), 10);
    store (getSongSectionSceneParamId (0, 0), 3);
    store (getSongSectionPresetParamId (0, 1), 10);
    store (getSongSectionSceneParamId (0, 1), 0);
    store (getSongSectionPresetParamId (0, 2), 0);
    ASSERT_TRUE (cycle());

    const auto sceneRequests = received (164);
    EXPECT_EQ (std::count_if (sceneRequests.begin(), sceneRequests.end(), [] (auto& m) { return m.value == 9; }), 1)
        << "a preset used twice is asked once";
    EXPECT_EQ (dialog.getSections().getRow (0).sceneName->getText(), "Lead");
    EXPECT_EQ (dialog.getSections().getRow (0).scene->getValueLabel()->getText(), "S3");
    EXPECT_EQ (dialog.getSections().getRow (0).preset->getValueLabel()->getText(), "9");
    EXPECT_EQ (dialog.getSections().getRow (2).preset->getValueLabel()->getText(), "None");
    // Scene 0 leaves the choice to the preset, so the row shows a fixed text and not the name of a
    // scene.
    EXPECT_EQ (dialog.getSections().getRow (1).sceneName->getText(), "(Default Scene)");
    EXPECT_TRUE (dialog.getValues().presetSceneNames[9].valid);
}

TEST_F (SongSetListWindowTest, DropsWriteTheSlotsTheyChange)
{
    struct Case
    {
        const char* what;
        bool song; // a song from the songs table, else a slot
        // The drop type is 1 for the middle of a row (replace or swap), 2 for its top third
        // (before it) and 3 for its bottom third (after it).
        int type, from, to;
        std::vector<int> expected; // slot values after, for slots 0-9
        int writes;
    };

    // Set list 0 holds k + 1 in slot k but 0 in every fifth (4, 9).
    const Case cases[] {
        { "song 7 on the middle of slot 4", true, 1, 7, 4, { 1, 2, 3, 4, 8, 6, 7, 8, 9, 0 }, 1 },
        { "song 7 on the top third of slot 4", true, 2, 7, 4, { 1, 2, 3, 4, 8, 0, 6, 7, 8, 9 }, 32 },
        { "slot 2 onto the bottom third of 5", false, 3, 2, 5, { 1, 2, 4, 0, 6, 3, 7, 8, 9, 0 }, 4 },
        { "slot 2 onto the top third of 5", false, 2, 2, 5, { 1, 2, 4, 0, 3, 6, 7, 8, 9, 0 }, 4 },
        { "slot 5 onto the top third of 2", false, 2, 5, 2, { 1, 2, 6, 3, 4, 0, 7, 8, 9, 0 }, 4 },
        { "slot 3 onto the middle of 9", false, 1, 3, 9, { 1, 2, 3, 0, 0, 6, 7, 8, 9, 4 }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case changes the slots, so the list is seeded again and the window gets a cycle
        // before the next drop.
        seedSetList (0);
        const auto oldLast = stored (getSetListSlotParamId (0, 31));
        ASSERT_TRUE (cycle());

        if (c.song)
        {
            dialog.getSongsTable().selectRow (c.from);
            device.clearRequestLog();
            dialog.songDropped (c.type, c.to);
        }
        else
        {
            device.clearRequestLog();
            dialog.entryMoved (c.type, c.from, c.to);
        }

        ASSERT_TRUE (pollUntilAnswered());
        EXPECT_EQ ((int) received (paramKindSetValue).size(), c.writes);
        EXPECT_EQ ((int) received (paramKindRawValue).size(), c.writes) << "each write is read back";

        for (int k = 0; k < 10; ++k)
            EXPECT_EQ (stored (getSetListSlotParamId (0, k)), c.expected[(size_t) k]) << k;

        if (c.writes == 32)
        {
            // Slot 31 held 32 and now holds 31, the value that slot 30 had before the insertion.
            EXPECT_NE (stored (getSetListSlotParamId (0, 31)), oldLast) << "the last entry fell off";
        }

        EXPECT_EQ (dialog.getValues().slots[(size_t) c.to].value, stored (getSetListSlotParamId (0, c.to)))
            << "the row follows the device";
    }

    // Without a selected song nothing is written.
    dialog.getSongsTable().deselectAllRows();
    device.clearRequestLog();
    dialog.songDropped (1, 3);
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (SongSetListWindowTest, DeleteRunsTheJobWithTheControlsDisabledUntilItEnds)
{
    ASSERT_TRUE (cycle());
    dialog.getSetListTable().selectRow (5);
    const auto fifth = stored (getSetListSlotParamId (0, 5));
    const auto seventh = stored (getSetListSlotParamId (0, 7));
    device.clearRequestLog();
    // Drops a single reply. The cycle above has had all of its requests answered, so the loss can
    // only hit the job's first read, that of slot 6.
    device.dropRepliesToFunction (0x01, 1);
    dialog.deleteSelectedSetListEntry();
    ASSERT_NE (dialog.getWorker(), nullptr);
    ASSERT_TRUE (waitForRequests (1));
    // The worker is stuck in its first request while the clock stands, so this poll is sure to see
    // a running job.
    dialog.poll();
    EXPECT_FALSE (dialog.getSetListTable().isEnabled());
    EXPECT_TRUE (dialog.getProgressBar().isVisible());
    EXPECT_EQ (dialog.getProgressBar().getStatusText(), "SetList: deleting song from setlist");

    clock.advance (3001);
    ASSERT_TRUE (finish (*dialog.getWorker()));
    // The worker's thread has ended, but the window keeps the worker and the disabled controls
    // until a poll notices it.
    dialog.poll();
    EXPECT_EQ (dialog.getWorker(), nullptr);
    EXPECT_TRUE (dialog.getSetListTable().isEnabled());
    EXPECT_FALSE (dialog.getProgressBar().isVisible());
    // Slots 5 to 7 held 6, 7 and 8. The 7 was never read, so slot 5 keeps its 6 and no write
    // follows for it, while slot 6 gets the 8 as planned.
    EXPECT_EQ (stored (getSetListSlotParamId (0, 5)), fifth) << "its read timed out: slot 5 keeps its entry";
    EXPECT_EQ (stored (getSetListSlotParamId (0, 6)), seventh);
}

TEST_F (SongSetListWindowTest, TheFilterListsMatchingSongsInOrderAndTheLayoutIsFixed)
{
    ASSERT_TRUE (cycle());
    auto& model = dialog.getSongsModel();
    // The three seeded names, "Song 0" to "Song 2", contain the text. Upper and lower case differ,
    // so "NG" finds nothing, and an empty filter shows every song again.
    model.setFilterText ("ng");
    EXPECT_EQ (model.getNumRows(), 3);
    EXPECT_EQ (model.getSongNumberForRow (2), 2);
    // Song numbers are counted from 0 inside the program and shown from 1 with three digits.
    EXPECT_EQ (model.getNumberText (2), "003");
    model.setFilterText ("NG");
    EXPECT_EQ (model.getNumRows(), 0);
    model.setFilterText ({});
    EXPECT_EQ (model.getNumRows(), 128);
    EXPECT_EQ (model.getNumberText (127), "128");

    EXPECT_EQ (dialog.getSetListButton (3).getBounds(), juce::Rectangle<int> (71, 123, 27, 26));
    EXPECT_EQ (dialog.getSections().getRow (5).name->getY() - dialog.getSections().getRow (0).name->getY(), 290);

    // The drop type by thirds of a row, row 31's bottom third replacing.
    auto& table = dialog.getSetListTable();
    // Rows are 26 pixels high, so offsets 3, 13 and 23 fall into the top, middle and bottom third.
    // The y is measured in the unscrolled table, where row 4 starts at 4 * 26.
    EXPECT_EQ (table.getDropType (4, 4 * 26 + 3), SetListModel::before);
    EXPECT_EQ (table.getDropType (4, 4 * 26 + 13), SetListModel::replaceOrSwap);
    EXPECT_EQ (table.getDropType (4, 4 * 26 + 23), SetListModel::after);
    table.getViewport()->setViewPosition (0, 26 * 31 - 800);
    // Row 31 has no row after it to insert into, so its bottom third acts like the middle. The
    // table is scrolled by now, so the row's position is asked for instead of being worked out
    // from the row height.
    EXPECT_EQ (table.getDropType (31, table.getRowPosition (31, true).getY() + 23), SetListModel::replaceOrSwap);
}

TEST_F (SongSetListWindowTest, EscapeHidesTheWindowAndTheGridPollResumes)
{
    // The fixture has already shown the window, before there was a polling thread. Hiding it first
    // lets the second showing meet the thread set below.
    dialog.hidePanel();
    DeviceVersionInfo identity;
    kr5.getIdentity().getVersionInfo (identity, false);
    kr5.getWorkers().setPollingThread (std::make_unique<KR5DeviceManagerThread> (&engine, &kr5, identity, "PollingThread"));
    dialog.showPanel (SimulatedKR5::model, version);
    EXPECT_FALSE (kr5.getWorkers().isGridPollingEnabled());
    // The key counts as used, and hiding the window this way must switch the grid poll back on
    // just as hidePanel() would.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (kr5.getWorkers().isGridPollingEnabled());
}

TEST_F (SongSetListWindowTest, SongMenusCopyAndPasteSongsThroughTheDevice)
{
    seedSong (4);
    ASSERT_TRUE (cycle());

    // The enabled states and the clipboard header belong to the menu shown last, so the checks
    // have to follow each showing directly.
    dialog.getMenus().showSongMenu (4, &dialog);
    EXPECT_FALSE (isEnabled ("Paste Song"));
    EXPECT_TRUE (isEnabled ("Copy Song"));
    EXPECT_EQ (headers(), juce::StringArray ("[Clipboard empty]"));

    menus.answer = 5015; // Copy Song
    dialog.getMenus().showSongMenu (4, &dialog);
    // The song has to be read from the device first, and the clipboard is filled when a poll takes
    // the results of the ended worker.
    EXPECT_FALSE (dialog.getSongClipboard().hasData) << "the copy is a job";
    ASSERT_TRUE (finishJob());
    EXPECT_TRUE (dialog.getSongClipboard().hasData);

    menus.answer = 5016; // Paste Song
    dialog.getMenus().showSongMenu (9, &dialog);
    EXPECT_TRUE (isEnabled ("Paste Song"));
    EXPECT_EQ (headers(), juce::StringArray ("[Clipboard: Song 4]"));
    ASSERT_TRUE (finishJob());
    auto expected = storedSong (4);
    // The number tells where the record was read from and is not part of what a paste carries
    // over, so it is set to the target's before comparing.
    expected.number = 9;
    EXPECT_EQ (storedSong (9), expected);

    // Clear Song asks first; Cancel sends nothing.
    device.clearRequestLog();
    menus.answer = 5014;
    // Answer 1 is Cancel and answer 0, used for the set list below, is OK. The answer is queued
    // before the menu opens because the question is asked within the call.
    prompts.queueAnswer (1);
    dialog.getMenus().showSongMenu (9, &dialog);
    EXPECT_EQ (prompts.shown.back().prompt.text, "Are you sure you want to clear the current song?");
    EXPECT_EQ (prompts.shown.back().prompt.icon, PromptService::Icon::question);
    EXPECT_EQ (dialog.getWorker(), nullptr);
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (SongSetListWindowTest, TheSectionMenuDisablesTheSectionItselfAndStartsTheSectionJobs)
{
    ASSERT_TRUE (cycle());
    // The section menu works on the selected song, so the selection decides which song the job
    // changes.
    dialog.getSongsTable().selectRow (1);
    const auto before = storedSong (1);
    menus.answer = 5001; // Copy to Section 1
    dialog.getMenus().showSectionMenu (2, &dialog);

    // Sections count from 0 in the code and from 1 in the menu: index 2 is "Section 3", which
    // cannot be copied to or swapped with itself.
    EXPECT_FALSE (isEnabled ("Copy to Section 3"));
    EXPECT_FALSE (isEnabled ("Swap with Section 3"));
    EXPECT_TRUE (isEnabled ("Copy to Section 1"));
    EXPECT_TRUE (isEnabled ("Swap with Section 6"));
    ASSERT_TRUE (finishJob());
    EXPECT_EQ (storedSong (1).sections[0], before.sections[2]);
}

TEST_F (SongSetListWindowTest, SetListMenuCopiesPastesAndClearsAfterOk)
{
    ASSERT_TRUE (cycle());
    dialog.getMenus().showSetListMenu (&dialog);
    EXPECT_FALSE (isEnabled ("Paste"));
    EXPECT_EQ (headers(), juce::StringArray ("[Clipboard empty]"));

    device.clearRequestLog();
    menus.answer = 5021; // Copy
    dialog.getMenus().showSetListMenu (&dialog);
    // The slots are copied from the values the window already holds, so no worker is needed,
    // unlike for a song.
    EXPECT_EQ (numReceived(), 0) << "a copy sends nothing";

    dialog.selectSetList (3);
    // Two cycles let the window take in the new current set list and read its slots, so the paste
    // starts from a settled window.
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (cycle());
    ASSERT_EQ (dialog.getCurrentSetList(), 3);
    device.clearRequestLog();
    menus.answer = 5022; // Paste
    dialog.getMenus().showSetListMenu (&dialog);
    // The clipboard remembers where it came from, set list 0, shown counting from 1. It does not
    // follow the current set list, which is 3 by now.
    EXPECT_EQ (headers(), juce::StringArray ("[Clipboard: Setlist 1]"));
    ASSERT_TRUE (pollUntilAnswered());
    // One write for each slot: a paste carries the songs and leaves the target's name alone.
    EXPECT_EQ (received (paramKindSetValue).size(), 32u);
    EXPECT_EQ (storedSetList (3).songIds, storedSetList (0).songIds);

    menus.answer = 5020; // Clear Current Setlist
    prompts.queueAnswer (0);
    dialog.getMenus().showSetListMenu (&dialog);
    EXPECT_EQ (prompts.shown.back().prompt.text, "Are you sure you want to clear the current setlist?");
    ASSERT_TRUE (finishJob());
    EXPECT_EQ (storedSetList (3).songIds, (std::array<int, 32> {}));
    // Set list 0 must keep its songs, as the clear applies to the current set list and not to the
    // one on the clipboard.
    EXPECT_NE (storedSetList (0).songIds, (std::array<int, 32> {}));
}

TEST_F (SongSetListWindowTest, SearchAndSongNumbersSelectTheSongsShown)
{
    ASSERT_TRUE (cycle());
    auto& table = dialog.getSongsTable();

    struct Case
    {
        const char* text;
        int row;
    };

    // The typed number counts from 1, so "12" selects row 11. Out of range it is limited to the
    // table: "200" gives the last row, 127, and "0" the first. Text without a number is taken as
    // 0.
    for (const auto& c : { Case { "200", 127 }, Case { "0", 0 }, Case { "abc", 0 }, Case { "12", 11 } })
    {
        dialog.selectSongByNumber (c.text);
        EXPECT_EQ (table.getSelectedRow(), c.row) << c.text;
    }

    // Typing in the search field filters at once, as does Return.
    ASSERT_NE (dialog.getSearchField(), nullptr);
    auto& search = *dialog.getSearchField();
    search.setText ("ng ", false);
    // The text is set without a notification, so the callback is called by hand. The trailing
    // space does not change the result, since "Song 0" contains "ng " as well.
    search.onTextChange(); // as the editor announces the change
    EXPECT_EQ (table.getNumRows(), 3);
    dialog.selectSongByNumber ("9");
    // The number picks a row of the filtered table, not a song: 9 is past the three rows left, so
    // the last one is taken. That row is song 2, which the window then stores as the selected
    // song.
    EXPECT_EQ (table.getSelectedRow(), 2) << "fewer songs shown than the number: the last one";
    EXPECT_EQ (dialog.getSelectedSongNumber(), 2);
    EXPECT_EQ (dialog.getValues().selectedSong.value, 2);

    dialog.clearSearch();
    EXPECT_EQ (table.getNumRows(), 128);
    EXPECT_TRUE (search.isEmpty());

    search.setText ("no such song", false);
    search.onReturnKey();
    EXPECT_EQ (table.getNumRows(), 0);
    // With no rows there is nothing to limit the number to, and the call has to cope with an empty
    // table.
    dialog.selectSongByNumber ("1");
    EXPECT_EQ (table.getNumRows(), 0);
}

TEST_F (SongSetListWindowTest, RepliesFillOnlyTheRowsAndSectionsTheyBelongTo)
{
    store (getSetListSlotParamId (0, 0), 0);
    store (getSetListSlotParamId (0, 1), 1);
    store (getSetListSlotParamId (0, 2), 3);
    store (getSongSectionPresetParamId (0, 0), 10);
    ASSERT_TRUE (cycle());
    auto& slots = dialog.getSetListModel();
    EXPECT_EQ (slots.getSlotText (0), "") << "slot value 0: an empty row";
    EXPECT_EQ (slots.getSlotText (1), "Song 0") << "slot value 1: song 0";
    EXPECT_EQ (slots.getSlotText (2), "Song 2");

    // A value past the last song leaves the row as it was.
    store (getSetListSlotParamId (0, 2), 129);
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (cycle());
    // The raw value is stored as received, and just the text keeps the last valid song. Values 1
    // to 128 stand for songs 0 to 127, so 129 is the first one past the end.
    EXPECT_EQ (dialog.getValues().slots[2].value, 129);
    EXPECT_EQ (slots.getSlotText (2), "Song 2");

    // The preset number follows the settings' numbering.
    auto& preset = *dialog.getSections().getRow (0).preset;
    EXPECT_EQ (preset.getValueLabel()->getText(), "9");
    settings.setPresetNumberOffset (1);
    // The setting sends no request, so the label follows on the next poll, even though no cycle is
    // due.
    dialog.poll();
    EXPECT_EQ (preset.getValueLabel()->getText(), "10");
    settings.setPresetNumberOffset (0);

    // Once song 1 is selected, a reply for song 0 still on its way changes nothing.
    dialog.getSongsTable().selectRow (1);
    ASSERT_TRUE (cycle());
    // Song 1's first preset is 1 + (1 * 7 + 0) % 512 = 8, while song 0 has 10 there, so a late
    // reply stored by mistake would show.
    const auto shown = dialog.getValues().sectionPresets[0].value;
    ASSERT_EQ (shown, stored (getSongSectionPresetParamId (1, 0)));
    dialog.requestParamIntegerValue (globalEffectId, getSongSectionPresetParamId (0, 0));
    dialog.requestParamValueText (globalEffectId, getSongSectionNameParamId (0, 0));
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (dialog.getValues().sectionPresets[0].value, shown);
    EXPECT_EQ (dialog.getSections().getRow (0).name->getText(), "S1.0");
}

TEST_F (SongSetListWindowTest, ASongDroppedOnARowsBottomThirdGoesAfterItAndTheNextRowIsSelected)
{
    ASSERT_TRUE (cycle());
    dialog.getSongsTable().selectRow (2);
    auto& table = dialog.getSetListTable();
    // Calls the table's drop handler with the place of the drop: 10 * 26 + 23 is in the bottom
    // third of row 10, so the song goes in as row 11. Song 2 is stored as 3.
    table.itemDropped ({ "SongTable", &dialog.getSongsTable(), { 20, 10 * 26 + 23 } });
    EXPECT_EQ (table.getSelectedRow(), 11);
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (stored (getSetListSlotParamId (0, 11)), 3);
    EXPECT_EQ (dialog.getSetListModel().getSlotText (11), "Song 2");
}

namespace
{
/** One gate of the request cycle: the refresh rate, the MIDI queue held at a length, the window
    hidden or a worker held, the time since the last cycle, and whether a cycle runs. */
struct GateCase
{
    const char* what;
    // The second number is how many requests wait in the engine behind the one in flight, which is
    // not counted.
    int refreshRate, queued;
    bool hidden, workerHeld;
    // Milliseconds the clock moves between the last cycle and the poll under test.
    juce::uint32 wait;
    bool cycles;
};

// The cases come close to each limit from both sides: 19 queued requests let a cycle run and 20
// hold it back, and at rate 3 the wait must exceed 1500 ms, so 1500 is too early and 1501 is
// enough. A case that stops the cycle does so by one gate, with the others open.
const GateCase gateCases[] {
    { "19 requests queued", 1, 19, false, false, 501, true },
    { "20 requests queued", 1, 20, false, false, 501, false },
    { "rate 3, 1500 ms after the last cycle", 3, 0, false, false, 1500, false },
    { "rate 3, 1501 ms after the last cycle", 3, 0, false, false, 1501, true },
    { "hidden", 1, 0, true, false, 501, false },
    { "a worker held", 1, 0, false, true, 501, false },
};

/** Names the case in the test's output. */
void PrintTo (const GateCase& c, std::ostream* out)
{
    *out << c.what;
}

/** The parameter another owner asks while the simulated KR5 withholds its answers. */
constexpr int heldParameter = 77;
} // namespace

// Runs once for each gate case. It fills the engine's queue through a second owner of requests, so
// the queue can be long while the window itself has nothing outstanding.
class SongSetListGateTest : public SongSetListWindowTest, public ::testing::WithParamInterface<GateCase>
{
protected:
    /** Holds the MIDI engine: one request of another owner in flight, never answered, and count
        more queued behind it. */
    void holdQueue (int count)
    {
        device.dropRepliesToParameter (paramKindRawValue, globalEffectId, heldParameter, 0);
        other.requestParamIntegerValue (globalEffectId, heldParameter);
        // An empty queue together with a received request means that the first one is in flight.
        // The ones added next then stay queued behind it, which makes the length exact. The caller
        // has to clear the log beforehand, or an old request would satisfy the wait too early.
        ASSERT_TRUE (tickUntil ([&] { return engine.getNumQueuedTransactions() == 0 && numReceived() > 0; }));

        for (int i = 0; i < count; ++i)
            other.requestParamIntegerValue (globalEffectId, heldParameter);

        ASSERT_EQ (engine.getNumQueuedTransactions(), count);
    }

    /** Lets everything held go: the held request times out and the rest is answered. */
    void releaseQueue()
    {
        other.cancelOutstandingRequests();
        // The fault must go before the clock moves: once the held request times out, the engine
        // sends the queued ones, and those ask for the same parameter.
        device.clearFaults();
        clock.advance (TrackedValue::defaultTimeoutMs + 1);

        // Nothing goes unanswered any more.
        if (auto* worker = dialog.getWorker())
        {
            EXPECT_TRUE (finish (*worker));
        }

        EXPECT_TRUE (tickUntil ([&]
                                {
                                    other.pollRequests();
                                    dialog.poll();
                                    return other.getOutstandingRequests().isEmpty()
                                           && dialog.getOutstandingRequests().isEmpty();
                                }));
    }

    // Shares the engine with the window but keeps its own list of outstanding requests, so its
    // held requests do not blur the count taken from the window.
    Z3ComponentComm other { { &engine, nullptr, nullptr, &kr5 } };
};

TEST_P (SongSetListGateTest, ACycleRunsOnlyPastEveryGateAndTheRefreshAlwaysRuns)
{
    const auto& c = GetParam();
    other.setModel (SimulatedKR5::model);
    // A full cycle first, so that the wait of the case is measured from a known last cycle.
    ASSERT_TRUE (cycle());
    settings.set (Setting::globalRefreshRate, c.refreshRate);
    device.clearRequestLog();
    // A failed assertion in the helper ends just the helper, so the test has to check for it here
    // and stop.
    ASSERT_NO_FATAL_FAILURE (holdQueue (c.queued));

    if (c.hidden)
        dialog.hidePanel();

    if (c.workerHeld)
    {
        dialog.getSetListTable().selectRow (5);
        // The worker's first read queues up behind the held request, so the job cannot end before
        // the poll under test.
        dialog.deleteSelectedSetListEntry();
        ASSERT_NE (dialog.getWorker(), nullptr);
    }

    // The device reports set list 2; the refresh shows it whether or not a cycle runs.
    feedIntegerReply (currentSetListParamId, 2);

    clock.advance (c.wait);
    const auto before = dialog.getOutstandingRequests().size();
    dialog.poll();
    // Whether a cycle ran is told from the window's own list of requests, as the held engine keeps
    // new ones from reaching the device's log.
    EXPECT_EQ (dialog.getOutstandingRequests().size() > before, c.cycles);
    EXPECT_TRUE (dialog.getSetListButton (2).getToggleState());
    EXPECT_FALSE (dialog.getSetListButton (0).getToggleState());

    releaseQueue();
}

INSTANTIATE_TEST_SUITE_P (Gates, SongSetListGateTest, ::testing::ValuesIn (gateCases),
                          [] (const auto& testInfo)
                          {
                              // GoogleTest accepts only letters, digits and underscores in these
                              // names. "rate 3, 1500 ms after the last cycle" loses its comma and
                              // becomes "rate_3_1500_ms_after_the_last_cycle".
                              return juce::String (testInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 ")
                                  .replaceCharacter (' ', '_').toStdString();
                          });

TEST_F (SongSetListWindowTest, ASceneNameRequestIsNotRepeatedWhilePendingAndIsRepeatedAfterItsTimeOut)
{
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (dialog.getOutstandingRequests().isEmpty());
    // None of song 0's seeded sections uses this preset, so its scene names have not been asked
    // for yet. The section reports it as 41, one higher than its index.
    constexpr int preset = 40;
    auto& request = dialog.getValues().presetSceneNames[preset].request;
    device.dropRepliesToParameter (164, (juce::uint32) preset);
    const auto sectionReportsPreset = [this] { feedIntegerReply (getSongSectionPresetParamId (0, 0), preset + 1); };

    // No poll between the replies: every request sent stays listed as outstanding.
    sectionReportsPreset();
    ASSERT_TRUE (request.pending);
    EXPECT_EQ (dialog.getOutstandingRequests().size(), 1);
    const auto askedAt = request.requestTime;

    // Exactly at the time-out the request still counts as pending, and one millisecond later it
    // may be sent again.
    clock.advance (TrackedValue::defaultTimeoutMs);
    sectionReportsPreset();
    EXPECT_EQ (request.requestTime, askedAt) << "pending for 3000 ms";
    EXPECT_EQ (dialog.getOutstandingRequests().size(), 1);

    clock.advance (1);
    sectionReportsPreset();
    EXPECT_NE (request.requestTime, askedAt) << "asked again past 3000 ms";
    EXPECT_TRUE (request.pending);
    // The first request is still listed, as no poll has removed it, so the repeat makes two.
    EXPECT_EQ (dialog.getOutstandingRequests().size(), 2);

    device.clearFaults();
    dialog.cancelOutstandingRequests();
}

TEST_F (SongSetListWindowTest, SceneNameRepliesAreStoredForPresetsUpTo1023Only)
{
    struct Case
    {
        const char* what;
        int preset, status;
        bool stored;
    };

    const Case cases[] {
        { "preset 1023", 1023, 0, true },
        { "preset 1024", 1024, 0, false },
        { "a non-zero status", 700, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ParamMessage reply;
        reply.kind = 164;
        reply.status = c.status;
        reply.length = PresetSceneNames::dataSize;
        const auto writeWord = [&reply] (int offset, juce::uint32 word)
        {
            for (int i = 0; i < 4; ++i)
                reply.data[offset + i] = (juce::uint8) (word >> (8 * i));
        };
        // The words go in with the low byte first: 1023 is FF 03 00 00.
        writeWord (0, (juce::uint32) c.preset);
        writeWord (PresetSceneNames::defaultSceneOffset, 4);
        // Scene names count from 1 here, so the name of scene 2 lies one name size after the
        // first.
        std::memcpy (reply.data + PresetSceneNames::firstNameOffset + PresetSceneNames::nameSize, "Far", 3);
        feedReply (reply);

        const auto& names = dialog.getValues().presetSceneNames;
        // The remainder keeps the index inside the array for preset 1024, which has no entry of
        // its own, and leads to the entry that a wrapped index would have filled.
        const auto index = (size_t) (c.preset % SongSetListValues::numPresetSceneNames);
        EXPECT_EQ (names[index].valid, c.stored);
        EXPECT_EQ (names[index].getSceneName (2), c.stored ? "Far" : "");
        EXPECT_EQ (names[index].getDefaultScene(), c.stored ? 4 : 0);
    }

    // No cycle runs in this test, so the one valid entry is that of preset 1023: the refused
    // replies have not landed in any other entry.
    EXPECT_EQ (std::count_if (dialog.getValues().presetSceneNames.begin(), dialog.getValues().presetSceneNames.end(),
                              [] (auto& n) { return n.valid; }),
               1);
}

TEST_F (SongSetListWindowTest, ANewCurrentSetListBetweenCyclesReadsTheSlotsTheOneShownAgainDoesNot)
{
    struct Case
    {
        const char* what;
        // The replies are handed to the window alone; the device's stored current set list does
        // not change.
        std::vector<int> replies; // values of the current set list between two cycles
        int slotRequests;
    };

    // Set list 0 shows; the cases run in turn.
    const Case cases[] {
        { "two different values", { 1, 0 }, 32 },
        { "the one shown twice", { 0, 0 }, 0 },
        { "a new one twice", { 2, 2 }, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The fourth cycle is the first of a quiet device.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE (cycle());

        ASSERT_EQ (numSlotRequests(), 0) << "a quiet device";

        for (auto v : c.replies)
            feedIntegerReply (currentSetListParamId, v);

        ASSERT_TRUE (cycle());
        EXPECT_EQ (numSlotRequests(), c.slotRequests);
    }
}

TEST_F (SongSetListWindowTest, SelectingASetListTwiceBetweenCyclesStillShowsItsSlots)
{
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (cycle());
    dialog.selectSetList (2);
    // The second selection changes nothing, but it must not make the window forget that the slots
    // of set list 2 have yet to be read.
    dialog.selectSetList (2);
    ASSERT_TRUE (pollUntilAnswered());
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (cycle());
    EXPECT_EQ (dialog.getCurrentSetList(), 2);

    for (int k = 0; k < numSetListPositions; ++k)
        EXPECT_EQ (dialog.getValues().slots[(size_t) k].value, stored (getSetListSlotParamId (2, k))) << k;
}

TEST_F (SongSetListWindowTest, ASetListReportedTwiceBetweenCyclesShowsItsOwnRows)
{
    // A quiet device showing set list 0.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (cycle());

    ASSERT_EQ (dialog.getCurrentSetList(), 0);

    // The device goes to set list 2 and reports it twice before the next cycle, before the
    // window has seen its change count move.
    store (currentSetListParamId, 2);
    dialog.requestParamIntegerValue (globalEffectId, currentSetListParamId);
    dialog.requestParamIntegerValue (globalEffectId, currentSetListParamId);
    // The clock has not moved, so both replies are taken in without a cycle. The buttons already
    // show set list 2 while its slots are still to be asked.
    ASSERT_TRUE (pollUntilAnswered());
    ASSERT_EQ (dialog.getCurrentSetList(), 2);
    ASSERT_TRUE (dialog.getSetListButton (2).getToggleState());

    ASSERT_TRUE (cycle());
    EXPECT_EQ (numSlotRequests(), numSetListPositions);

    for (int k = 0; k < numSetListPositions; ++k)
    {
        const auto slot = stored (getSetListSlotParamId (2, k));
        EXPECT_EQ (dialog.getValues().slots[(size_t) k].value, slot) << k;

        // A slot value n names song n - 1 and 0 leaves the row empty. In set list 2, slot 0 holds
        // 65 and shows song 64, and slot 4 is empty.
        EXPECT_EQ (dialog.getSetListModel().getSlotText (k), slot == 0 ? juce::String() : dialog.getSongsModel().getSongName (slot - 1)) << k;
    }
}

TEST_F (SongSetListWindowTest, ASongSelectedAgainBeforeTheNextCycleShowsItsOwnSections)
{
    ASSERT_TRUE (cycle());
    ASSERT_TRUE (cycle());
    ASSERT_EQ (dialog.getSections().getRow (0).name->getText(), "S0.0");

    // Song 1 is selected, then the cleared search stores the same selection again.
    dialog.getSongsTable().selectRow (1);
    dialog.clearSearch();
    // A single cycle has to be enough: storing the same selection twice must neither drop nor
    // delay the read of song 1's sections. Their presets are 8 to 13, where song 0 has 1 to 6.
    ASSERT_TRUE (cycle());

    for (int c = 0; c < numSongSections; ++c)
    {
        EXPECT_EQ (dialog.getValues().sectionPresets[(size_t) c].value, stored (getSongSectionPresetParamId (1, c))) << c;
        EXPECT_EQ (dialog.getSections().getRow (c).name->getText(), "S1." + juce::String (c)) << c;
    }
}
