/*
 * Checks the worker that reads, writes, copies, swaps and clears songs and set lists, by the
 * messages the simulated KR5 receives and the values it ends up storing. A typical test seeds
 * stored values directly, clears the request log, starts one job on a new worker and waits for its
 * thread to end before it looks at the log, the store and the worker's results. The log and the
 * store last through a whole test, so a loop over cases has to clear the log before each start.
 * Where replies are withheld, the test has to move the manual clock as well, or the worker would
 * wait for ever.
 */
#include "setlists/SongSetListTestFixture.h"

#include "effects/NameParameterValues.h"

#include <functional>

namespace
{
using Messages = std::vector<ParamMessage>;

int countKind (const Messages& messages, int kind)
{
    return (int) std::count_if (messages.begin(), messages.end(), [=] (const ParamMessage& m) { return m.kind == kind; });
}

class SongSetListThreadTest : public SongSetListTest
{
protected:
    // Slot k gets (first + k) % 129, which stays within 0 to 128: 0 is an empty slot and n stands
    // for song n - 1. With first = 40, slot 0 holds 40 and slot 31 holds 71. The record's number
    // keeps its default, because a write finds its target from the job's argument and the record's
    // place in the list.
    SetListRecord makeSetList (const juce::String& name, int first)
    {
        SetListRecord record;
        record.name = name;

        for (int k = 0; k < numSetListPositions; ++k)
            record.songIds[(size_t) k] = (first + k) % 129;

        return record;
    }
};
} // namespace

//==============================================================================
TEST (NameParameterValues, EncodesTrimmedUtf8BytesTwoPerValueLowByteFirst)
{
    struct Case
    {
        juce::String name;
        std::array<juce::uint16, 5> values;
    };

    // Trimmed, "Intro" is the bytes 49 6E 74 72 6F: the first value is 0x6E49, with n above I, and
    // the odd last byte gives 0x006F. Five values hold ten bytes, so K and L of the twelve-letter
    // name are cut. The last name is exactly ten bytes long, so its two-byte character still fits
    // whole, as 0xA9C3.
    const Case cases[] {
        { "  Intro  ", { 0x6E49, 0x7274, 0x006F, 0, 0 } },
        { "ABCDEFGHIJKL", { 0x4241, 0x4443, 0x4645, 0x4847, 0x4A49 } },
        { "ABCDEFGHIJ", { 0x4241, 0x4443, 0x4645, 0x4847, 0x4A49 } },
        { "", { 0, 0, 0, 0, 0 } },
        // The tenth byte would start a two-byte character: it is left out whole.
        { juce::String::fromUTF8 ("ABCDEFGHI\xc3\xa9"), { 0x4241, 0x4443, 0x4645, 0x4847, 0x0049 } },
        { juce::String::fromUTF8 ("ABCDEFGH\xc3\xa9"), { 0x4241, 0x4443, 0x4645, 0x4847, 0xA9C3 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NameParameterValues::encode (c.name), c.values) << c.name;
}

TEST (SongSetListAddresses, TheLastSongSectionAndSetListSlot)
{
    // The highest song, section, set list and slot are used because an error in a block's base or
    // in the step between entries shows up most clearly at its end.
    EXPECT_EQ (getSongSectionNameParamId (127, 5), 13196);
    EXPECT_EQ (getSongSectionPresetParamId (127, 5), 13968);
    EXPECT_EQ (getSongSectionSceneParamId (127, 5), 14737);
    EXPECT_EQ (getSetListSlotParamId (3, 31), 14866);
    EXPECT_EQ (getSetListNameParamId (3), 14883);

    // Each number is one past the end of a block: 13969 follows the last preset, 14738 the last
    // scene and 14867 the last slot. The decoders are joined with ||, so a single one accepting
    // the number fails the check.
    for (const auto unused : { 13969, 14738, 14867 })
    {
        int a = 0, b = 0;
        EXPECT_FALSE (decodeSongSectionPresetParamId (unused, a, b) || decodeSongSectionSceneParamId (unused, a, b)
                      || decodeSetListSlotParamId (unused, a, b))
            << unused;
    }
}

TEST_F (SongSetListThreadTest, NamesAreWrittenAsFiveFloatsAndClearedWithFiveResets)
{
    struct Case
    {
        juce::String name, stored;
    };

    const Case cases[] { { "  Intro  ", "Intro" }, { "ABCDEFGHIJKL", "ABCDEFGHIJ" }, { "", "" },
                         { juce::String::fromUTF8 ("ABCDEFGHI\xc3\xa9"), "ABCDEFGHI" } };

    for (const auto& c : cases)
    {
        // Song 127 keeps what the previous case wrote, so a shorter name must also overwrite the
        // old tail: after "ABCDEFGHIJ" the empty name has to store five zeros. The log is cleared
        // because the count of 47 below is for one job.
        device.clearRequestLog();
        SongRecord record;
        record.name = c.name;
        auto thread = makeThread();
        ASSERT_TRUE (thread->writeSong (127, record));
        ASSERT_TRUE (finish (*thread));

        const auto writes = received (paramKindSetValue);
        // A whole song is 5 values for its name plus 6 sections of 7 values each (5 for the name,
        // a preset and a scene): 5 + 6 * 7 = 47.
        ASSERT_EQ (writes.size(), 47u);
        const auto expected = NameParameterValues::encode (c.name);

        for (int j = 0; j < 5; ++j)
        {
            EXPECT_EQ (writes[(size_t) j].b, getSongNameParamId (127) + j);
            // The 16-bit value travels as a float of the same number, not as its bits: 0x6E49
            // arrives as 28233.0. A float holds every 16-bit integer exactly, so comparing for
            // equality is sound.
            EXPECT_EQ (writtenValue (writes[(size_t) j]), (float) expected[(size_t) j]) << c.name;
        }

        EXPECT_EQ (storedName (getSongNameParamId (127)), c.stored);
        EXPECT_EQ (writes.back().b, 14737) << "section 5's scene is written last";
    }

    device.clearRequestLog();
    auto thread = makeThread();
    ASSERT_TRUE (thread->clearSong (127));
    ASSERT_TRUE (finish (*thread));
    const auto requests = receivedParamMessages();
    ASSERT_EQ (requests.size(), 47u);
    // Seven names of five values each, the song's own and those of six sections, make 35 resets.
    // That leaves 12 of the 47 messages for the six presets and six scenes. The order is the
    // reverse of a write: sections come first, from the last one, and the song's name ends the
    // job.
    EXPECT_EQ (countKind (requests, paramKindResetValue), 35);
    EXPECT_EQ (requests.back().b, getSongNameParamId (127) + 4);
    EXPECT_EQ (requests.front().b, 13196) << "section 5 is cleared first";
    EXPECT_EQ (storedName (getSongNameParamId (127)), "");
}

TEST_F (SongSetListThreadTest, JobsSendTheirRequestsInOrderAndLeaveTheDeviceAsExpected)
{
    struct Case
    {
        const char* what;
        // Runs before the log is cleared and the worker made. The check runs after the worker's
        // thread has ended, so it may read the store and the results freely.
        std::function<void()> prepare;
        std::function<bool (SongSetListThread&)> start;
        std::function<void (const Messages&, SongSetListThread&)> check;
        // The progress text still standing once the job is over; it is empty for the jobs that
        // leave none.
        const char* finalText;
    };

    const auto original = [this] (int setList) { return storedSetList (setList); };
    // Shared by the cases through reference captures: a prepare step fills it after seeding, and
    // the check of the same case compares with it. A case that uses it must therefore set it
    // itself.
    SetListRecord before;

    const Case cases[] {
        { "delete slot 5 of set list 0", [&] { seedSetList (0); before = original (0); },
          [] (SongSetListThread& t) { return t.deleteSetListEntry (0, 5); },
          [&] (const Messages& m, SongSetListThread&)
          {
              // Slots 6 to 31 are read, 26 in all, and each value is written one slot higher up
              // the list. The 27th write puts 0 in slot 31, which has no successor to take a value
              // from.
              EXPECT_EQ (countKind (m, paramKindRawValue), 26);
              EXPECT_EQ (countKind (m, paramKindSetValue), 27);
              const auto after = storedSetList (0);

              for (int k = 0; k < 5; ++k)
                  EXPECT_EQ (after.songIds[(size_t) k], before.songIds[(size_t) k]);

              for (int k = 5; k < 31; ++k)
                  EXPECT_EQ (after.songIds[(size_t) k], before.songIds[(size_t) k + 1]);

              EXPECT_EQ (after.songIds[31], 0);
          },
          "SetList: deleting song from setlist" },
        { "delete slot 31", [&] { seedSetList (0); },
          [] (SongSetListThread& t) { return t.deleteSetListEntry (0, 31); },
          [&] (const Messages& m, SongSetListThread&)
          {
              // Nothing follows slot 31, so there is nothing to move: the job is the single write
              // of 0.
              ASSERT_EQ (m.size(), 1u);
              EXPECT_EQ (m[0].b, getSetListSlotParamId (0, 31));
              EXPECT_EQ (stored (getSetListSlotParamId (0, 31)), 0);
          },
          "SetList: deleting song from setlist" },
        { "clear set list 2", [&] { seedSetList (2); },
          [] (SongSetListThread& t) { return t.clearSetList (2); },
          [&] (const Messages& m, SongSetListThread&)
          {
              EXPECT_EQ (countKind (m, paramKindSetValue), 32);
              EXPECT_EQ (storedSetList (2).songIds, (std::array<int, 32> {}));
          },
          "Clearing SetList Song: 32 of 32" },
        { "read set list 7", [] {}, [] (SongSetListThread& t) { return t.readSetLists (7); },
          [] (const Messages& m, SongSetListThread& t)
          {
              // Set lists run from 0 to 3. A number outside them is still accepted as a job, which
              // then sends nothing, yields no record and ends with the usual text.
              EXPECT_TRUE (m.empty());
              juce::Array<SetListRecord> lists;
              t.getSetLists (lists);
              EXPECT_TRUE (lists.isEmpty());
          },
          "Export complete." },
        { "read all set lists", [&] { for (int l = 0; l < 4; ++l) seedSetList (l); },
          [] (SongSetListThread& t) { return t.readSetLists (-1); },
          [&] (const Messages& m, SongSetListThread& t)
          {
              // An argument of -1 means all four set lists. Each takes one request for the name
              // and 32 for the slots: 4 * 33 = 132.
              EXPECT_EQ (m.size(), 132u);
              juce::Array<SetListRecord> lists;
              t.getSetLists (lists);
              ASSERT_EQ (lists.size(), 4);

              for (int l = 0; l < 4; ++l)
                  EXPECT_EQ (lists[l], storedSetList (l));
          },
          "Export complete." },
        { "write two records to all", [&] { seedSetList (2); seedSetList (3); before = original (2); },
          [&] (SongSetListThread& t) { return t.writeSetLists (-1, { makeSetList ("First", 3), makeSetList ("Second", 40) }); },
          [&] (const Messages& m, SongSetListThread&)
          {
              // With -1 the records go to set lists 0, 1 and so on in their order, and lists
              // without a record stay untouched. Each record costs 5 name values and 32 slots, so
              // two make 74 writes.
              EXPECT_EQ (m.size(), 74u);
              EXPECT_EQ (storedSetList (0).name, "First");
              EXPECT_EQ (storedSetList (1).songIds[0], 40);
              EXPECT_EQ (storedSetList (2), before);
          },
          "Import complete." },
        { "write three records to set list 2", [] {},
          [&] (SongSetListThread& t)
          { return t.writeSetLists (2, { makeSetList ("Only", 5), makeSetList ("Not", 6), makeSetList ("This", 7) }); },
          [&] (const Messages& m, SongSetListThread&)
          {
              // With one set list named, the first record alone is written and the others are
              // ignored. Its slot 31 holds 5 + 31 = 36.
              EXPECT_EQ (m.size(), 37u);
              EXPECT_EQ (storedSetList (2).name, "Only");
              EXPECT_EQ (storedSetList (2).songIds[31], 36);
          },
          "Import complete." },
        { "copy section 1 to 4 of song 9", [&] { seedSong (9); },
          [] (SongSetListThread& t) { return t.copySection (9, 1, 4); },
          [&] (const Messages& m, SongSetListThread&)
          {
              // A section is moved as 7 plain numbers: five name values, the preset and the scene.
              // Its name is never turned into text on the way.
              EXPECT_EQ (countKind (m, paramKindRawValue), 7);
              EXPECT_EQ (countKind (m, paramKindSetValue), 7);
              EXPECT_EQ (storedSong (9).sections[4], storedSong (9).sections[1]);
          },
          "" },
        { "swap sections 0 and 5 of song 9", [&] { seedSong (9); },
          [] (SongSetListThread& t) { return t.swapSections (9, 0, 5); },
          [&] (const Messages& m, SongSetListThread&)
          {
              // Both sections are read, 7 values each. Section 0 ends up with section 5's preset,
              // 1 + (9 * 7 + 5) % 512 = 69.
              EXPECT_EQ (countKind (m, paramKindRawValue), 14);
              EXPECT_EQ (storedSong (9).sections[0].name, "S9.5");
              EXPECT_EQ (storedSong (9).sections[5].name, "S9.0");
              EXPECT_EQ (storedSong (9).sections[0].preset, 1 + (9 * 7 + 5) % 512);
          },
          "Swapping song sections..." },
        { "all presets of song 3", [&] { seedSong (3); },
          [] (SongSetListThread& t) { return t.setAllSectionPresets (3, 77); },
          [&] (const Messages& m, SongSetListThread&)
          {
              EXPECT_EQ (m.size(), 6u);

              for (const auto& section : storedSong (3).sections)
                  EXPECT_EQ (section.preset, 77);
          },
          "Setting song sections to preset..." },
        { "clear section 2 of song 3", [&] { seedSong (3); },
          [] (SongSetListThread& t) { return t.clearSection (3, 2); },
          [&] (const Messages& m, SongSetListThread&)
          {
              EXPECT_EQ (m.size(), 7u);
              EXPECT_EQ (storedSong (3).sections[2], SongSection());
              EXPECT_EQ (storedSong (3).sections[1].name, "S3.1");
          },
          "" },
        { "read song 6", [&] { seedSong (6); }, [] (SongSetListThread& t) { return t.readSong (6); },
          [&] (const Messages& m, SongSetListThread& t)
          {
              // Reading takes fewer messages than writing because a name is asked as one text: 1
              // for the song and 3 for each of 6 sections, 19 instead of 47.
              EXPECT_EQ (m.size(), 19u);
              SongRecord song;
              EXPECT_TRUE (t.getSong (song));
              EXPECT_EQ (song, storedSong (6));
          },
          "" },
        { "write songs with one numbered 200", [] {},
          [] (SongSetListThread& t)
          {
              SongRecord kept, skipped;
              kept.number = 12;
              kept.name = "Kept";
              skipped.number = 200;
              return t.writeAllSongs ({ skipped, kept });
          },
          [&] (const Messages& m, SongSetListThread&)
          {
              // Songs run from 0 to 127, so the record numbered 200 is passed over without a
              // message and the next one is still written. The 47 messages are those of song 12
              // alone.
              EXPECT_EQ (m.size(), 47u);
              EXPECT_EQ (storedSong (12).name, "Kept");
          },
          "Import complete." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.prepare();
        device.clearRequestLog();
        // Each case gets its own worker, so the progress text and the unanswered count below
        // cannot come from an earlier job. The stored values do carry over, which is why cases
        // seed what they rely on.
        auto thread = makeThread();
        ASSERT_TRUE (c.start (*thread));
        ASSERT_TRUE (finish (*thread));
        const auto messages = receivedParamMessages();

        for (const auto& message : messages)
            EXPECT_EQ (message.a, globalEffectId);

        c.check (messages, *thread);
        EXPECT_EQ (thread->getLastProgressText(), c.finalText);
        EXPECT_EQ (thread->getUnansweredCount(), 0);
    }
}

TEST_F (SongSetListThreadTest, KindNineCarriesTheNumberAsAFloat)
{
    auto thread = makeThread();
    ASSERT_TRUE (thread->setAllSectionPresets (0, 5));
    ASSERT_TRUE (finish (*thread));
    const auto writes = received (paramKindSetValue);
    ASSERT_EQ (writes.size(), 6u);
    // The bits of the float 5.0, which is 1.25 * 2^2; an integer 5 would arrive as 0x00000005.
    EXPECT_EQ (writes[0].value, 0x40A00000u);
}

TEST_F (SongSetListThreadTest, ASwapWritesAPairOnlyWhenBothReadsWereAnswered)
{
    seedSong (4);
    const auto before = storedSong (4);
    const auto nameWord = getSongSectionNameParamId (4, 3) + 1, preset = getSongSectionPresetParamId (4, 1);
    // The last argument of 0 drops every reply to that parameter rather than none, so the preset's
    // fault still acts during the copy further down. One fault hits the second name value of
    // section 3, the other the preset of section 1, so the lost halves lie on different sides of
    // the swap.
    device.dropRepliesToParameter (paramKindRawValue, globalEffectId, nameWord, 0);
    device.dropRepliesToParameter (paramKindRawValue, globalEffectId, preset, 0);
    const auto dropped = [&] (const juce::Array<juce::MidiMessage>& requests)
    {
        // Tells which requests may be ended by the clock. Moving it during an answered request
        // could time that one out too and upset the counts.
        return asksGlobal (requests.getLast(), paramKindRawValue, nameWord) || asksGlobal (requests.getLast(), paramKindRawValue, preset);
    };

    auto thread = makeThread();
    ASSERT_TRUE (thread->swapSections (4, 1, 3));
    ASSERT_TRUE (finishDroppingReplies (*thread, dropped));

    EXPECT_EQ (thread->getUnansweredCount(), 2);
    // A swap handles seven pairs, one for each value of a section. Two pairs lost a half and are
    // left alone, so five pairs are written, 10 values. Writing one side alone would leave the
    // same value in both sections and lose the other.
    EXPECT_EQ (received (paramKindSetValue).size(), 10u) << "4 name pairs and the scenes";
    const auto after = storedSong (4);
    EXPECT_EQ (after.sections[1].preset, before.sections[1].preset);
    EXPECT_EQ (after.sections[3].preset, before.sections[3].preset);
    // Scenes 5 and 7 change places, while the presets 30 and 32 above stay where they were.
    EXPECT_EQ (after.sections[1].scene, before.sections[3].scene);
    EXPECT_EQ (after.sections[3].scene, before.sections[1].scene);

    // The copy writes what it could read.
    device.clearRequestLog();
    thread = makeThread();
    // Here only the read of section 1's preset goes unanswered, so six of the seven values are
    // written. Section 5 took no part in the swap, so the earlier snapshot still tells its old
    // preset.
    ASSERT_TRUE (thread->copySection (4, 1, 5));
    ASSERT_TRUE (finishDroppingReplies (*thread, dropped));
    EXPECT_EQ (thread->getUnansweredCount(), 1);
    EXPECT_EQ (received (paramKindSetValue).size(), 6u);
    EXPECT_EQ (storedSong (4).sections[5].preset, before.sections[5].preset);
}

TEST_F (SongSetListThreadTest, AReadWithEveryReplyDroppedKeepsTheNumberWithEmptyNamesAndZeros)
{
    seedSong (8);
    device.dropRepliesToFunction (0x01);
    auto thread = makeThread();
    ASSERT_TRUE (thread->readSong (8));
    ASSERT_TRUE (finishDroppingReplies (*thread, [] (const juce::Array<juce::MidiMessage>&) { return true; }));

    SongRecord song;
    ASSERT_TRUE (thread->getSong (song));
    SongRecord expected;
    expected.number = 8;
    EXPECT_EQ (song, expected);
    // The job goes on after each time-out, so all 19 requests of a song are sent, and the fields
    // they would have filled keep their defaults.
    EXPECT_EQ (thread->getUnansweredCount(), 19);
    EXPECT_EQ (numReceived(), 19) << "nothing is asked twice";
}

TEST_F (SongSetListThreadTest, ASecondStartWhileRunningIsRefusedAndResultsWaitForTheEnd)
{
    device.dropRepliesToFunction (0x01);
    auto thread = makeThread();
    ASSERT_TRUE (thread->readSong (1));
    // The worker is now held in its first request, as the clock stands still. That makes it
    // certain that the calls below meet a running job.
    ASSERT_TRUE (waitForRequests (1));

    EXPECT_FALSE (thread->readSong (2));
    EXPECT_FALSE (thread->clearAllSongs());
    SongRecord song;
    EXPECT_FALSE (thread->getSong (song));
    EXPECT_EQ (thread->getJob(), songJobReadSong);

    device.clearFaults();
    // One step is enough: it ends the request in flight, and with the fault cleared the other 18
    // are answered. The fault has to go first, because finish() does not move the clock.
    clock.advance (3001);
    ASSERT_TRUE (finish (*thread));
    EXPECT_TRUE (thread->getSong (song));
    EXPECT_EQ (song.number, 1);
}

TEST_F (SongSetListThreadTest, UnpluggingDuringAReadOfAllSongsEndsTheJobQuickly)
{
    // Replies wait for the clock, which moves 1 ms at a time while the device holds one: the read
    // is where the test left it when the device goes, however late the unplug comes in real time.
    device.setReplyLatencyMs (1);
    auto thread = makeThread();
    ASSERT_TRUE (thread->readAllSongs());
    ASSERT_TRUE (tickUntil ([&]
                            {
                                if (numReceived() >= 40)
                                    return true;

                                if (device.waitUntilIdle())
                                    clock.advance (1);

                                return false;
                            }));

    device.unplug();
    // The engine learns of the missing device by scanning its ports, and the wait below lets it
    // settle on being disconnected before the job is allowed to run on.
    engine.scanPorts();
    clock.advance (1001);
    ASSERT_TRUE (tickUntil ([&] { return ! engine.isConnected(); }));
    ASSERT_TRUE (finishDroppingReplies (*thread, [] (const juce::Array<juce::MidiMessage>&) { return true; }));

    // Reading 128 songs of 19 requests each would be 2432. About 40 had reached the device before
    // it went, so well over 2000 must have failed without reaching it.
    EXPECT_LT (numReceived(), 2432);
    EXPECT_GT (thread->getUnansweredCount(), 2000) << "the requests after the unplug failed at once";
    juce::Array<SongRecord> songs;
    thread->getSongs (songs);
    EXPECT_EQ (songs.size(), 128) << "the job ran out through its remaining steps";
    EXPECT_EQ (thread->getLastProgressText(), "Export complete.");
}
