/*
 * Runs backups of a simulated KR5 and checks the requests sent, the texts shown and the files
 * written to a temporary folder. Most tests open the window, make a choice in the panel through
 * begin, then tick until the receiver is no longer busy. Tests that must see or disturb single
 * requests hold the replies and advance with stepUntil, because the receiver would otherwise run
 * ahead of them on the engine's thread. The time-outs and retry delays follow the fixture's clock,
 * so they pass only when a test advances it. The free helpers cut a written file back into
 * messages, so that its contents can be compared with the device's memory.
 */
#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "protocol/CabTransfer.h"
#include "protocol/PayloadLayout.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExSplitting.h"
#include "support/WidgetTesting.h"
#include "updates/KR5BackupDialog.h"
#include "updates/UtilityWindowFixture.h"
#include "updates/vbBackupReceiver.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELSpinControl.h"

namespace
{
// The model number under which the helpers look up payload layouts and split files.
constexpr juce::uint8 kr5 = 18;

/** The utility in receive mode on the simulated KR5, its receive folder a temporary one. */
class BackupTest : public UtilityWindowTest
{
protected:
    BackupTest()
    {
        // juce::Time counts months from 0, so 11 is December and every file name carries the stamp
        // 261216-070509. With a fixed time source the tests can spell out whole file names.
        driver.setTimeSource ([] { return juce::Time (2026, 11, 16, 7, 5, 9); });
        driver.loadSkin (skin.skin);
        receiveFolder = folder.getFile().getChildFile ("received");
        receiveFolder.createDirectory();
    }

    /** Opens the window, waits for the identification and turns to receive mode. */
    VandrelBotDialog& openForBackup()
    {
        // The identification must be through before the tab is pressed: begin later expects an
        // enabled Begin button and a panel of the KR5's own type.
        auto& window = openOnTheKR5();
        window.getSettings().setReceiveFolder (receiveFolder.getFullPathName());
        EXPECT_TRUE (tickUntil ([&] { return window.isIdentified(); }));
        window.buttonClicked (window.getWidgets().btnTabRecv.get());
        return window;
    }

    // The cast is dereferenced without a check, so this may be called only while the driver's
    // backup panel is a KR5BackupDialog.
    KR5BackupDialog& panel() { return *dynamic_cast<KR5BackupDialog*> (driver.getBackupPanel()); }

    /** Begin, a choice in the panel, OK. */
    void begin (const std::function<void (KR5BackupDialog&)>& choose)
    {
        // A failed ASSERT leaves only this helper, not the test that called it: the test runs on
        // with the failure recorded, and its later waits may then fail too.
        auto& window = *utility;
        window.tick();
        ASSERT_TRUE (window.getWidgets().btnBegin->isEnabled());
        window.buttonClicked (window.getWidgets().btnBegin.get());
        ASSERT_TRUE (panel().isShowing() || panel().getParentComponent() == &window);
        // The choice is made between the panel's opening and OK, so it replaces whatever the panel
        // showed when it opened and is what OK accepts.
        choose (panel());
        panel().buttonClicked (panel().getOkayButton());
        ASSERT_EQ (panel().getParentComponent(), nullptr) << "the panel closes once accepted";
    }

    bool tickUntilDone (int maximumTicks = 20000)
    {
        // False means that the receiver was still busy after maximumTicks. Tests that read the
        // status afterwards pump the message queue first, since the closing text is delivered on
        // the message thread.
        return tickUntil ([&] { return ! utility->getBackupReceiver().isBusy(); }, maximumTicks);
    }

    juce::StringArray receivedFiles() const
    {
        juce::StringArray names;

        // Only files directly in the folder are listed, so a folder that takes up a backup's name
        // does not count as a received file.
        for (const auto& file : receiveFolder.findChildFiles (juce::File::findFiles, false))
            names.add (file.getFileName());

        // The order in which a directory is listed is not fixed, so the names are sorted, with
        // case taken into account. Expected lists must be written in that order:
        // "KR5-Crunch(2).syx" comes before "KR5-Crunch.syx" because '(' sorts before '.'.
        names.sort (false);
        return names;
    }

    juce::MemoryBlock receivedFile (const juce::String& name) const
    {
        // The result of the load is not looked at: a missing file gives an empty block, and the
        // callers' checks on the number of pieces or on the words then fail.
        juce::MemoryBlock data;
        receiveFolder.getChildFile (name).loadFileAsData (data);
        return data;
    }

    /** The fields of the last request of the function in the device's log. */
    std::vector<juce::uint32> lastRequestFields (juce::uint8 function, int fieldCount)
    {
        std::vector<juce::uint32> fields;
        const auto log = device.getRequestLog();

        // Searches from the newest entry backwards, so earlier requests of the same function in
        // the same test do not matter. If there is none, the returned vector is empty and matches
        // no expected list.
        for (int i = log.size(); --i >= 0;)
        {
            if (log[i].getRawData()[SysExFrame::functionPosition] != function)
                continue;

            const auto message = log[i];
            const SysExReader reader (message);

            // Reads the fields in the order of the function's payload layout, starting with field
            // 0; fieldCount must not go beyond that layout.
            for (int f = 0; f < fieldCount; ++f)
                fields.push_back (readLayoutField (reader, getPayloadLayout (function, kr5), f));

            break;
        }

        return fields;
    }

    // Joins all texts shown so far. A comparison with one text therefore also proves that nothing
    // else was shown, since two prompts would read "first|second".
    juce::String status() { return prompts.texts().joinIntoString ("|"); }

    /** Holds each reply of the device until the clock moves. The receiver sends its next request
        on the engine's thread as soon as a reply is in, so a test that looks at each request, or
        acts at one, takes the backup one reply at a time with stepUntil. */
    void holdReplies() { device.setReplyLatencyMs (1); }

    /** Ticks the window and lets one held reply through per step, until the condition holds:
        each step waits until the device holds the reply to the request in flight, moves the
        clock 1 ms, and waits until the next request has reached the device or the backup has
        ended. */
    bool stepUntil (const std::function<bool()>& condition, int maximumSteps = 2000)
    {
        auto& receiver = utility->getBackupReceiver();

        for (int step = 0; step < maximumSteps; ++step)
        {
            // The condition is tested before the clock moves, so it sees the backup with its
            // current request still unanswered. A test can stop here and change how the device
            // treats the requests that follow.
            utility->tick();

            if (condition())
                return true;

            // Gives up when the receiver stays busy but no reply is being held. A test that has
            // replies dropped must therefore stop at the affected request by its condition, and
            // move the clock past the time-out itself.
            if (! tickUntil ([&] { return device.getNumPendingReplies() > 0 || ! receiver.isBusy(); })
                || ! device.waitUntilIdle())
                return false;

            // Counted before the clock moves, because the released reply may bring the next
            // request at once. Counted afterwards, that request could already be included and the
            // wait below would look for one more that never comes.
            const auto sent = device.getRequestLog().size();
            clock.advance (1);

            if (! tickUntil ([&] { return device.getRequestLog().size() > sent || ! receiver.isBusy(); }))
                return false;
        }

        // The last step may have brought the condition about, so it is tested once more before the
        // result is given.
        return condition();
    }

    // A subfolder of the fixture's temporary folder, so a test can delete and recreate it without
    // touching anything else.
    juce::File receiveFolder;
};

/** The messages of a file cut at each message of the function. */
juce::OwnedArray<juce::MemoryBlock> split (const juce::MemoryBlock& file, juce::uint8 function)
{
    // Each piece starts at a message of the function and runs up to the next one. Splitting at a
    // header thus gives one piece per preset or cab, and the number of pieces is the number of
    // items in the file.
    juce::OwnedArray<juce::MemoryBlock> pieces;
    splitSysExMessages (file, function, kr5, pieces);

    // Empty pieces would spoil that count and shift the indices the tests use. The loop runs
    // backwards because remove moves the later pieces down; it also deletes the removed block.
    for (int i = pieces.size(); --i >= 0;)
        if (pieces[i]->isEmpty())
            pieces.remove (i);

    return pieces;
}

/** The preset words of the messages of one preset. */
std::vector<juce::uint16> presetWordsOf (const juce::MemoryBlock& messages)
{
    std::vector<juce::uint16> words;

    // A preset is spread over several data messages, whose words are joined in file order. Pieces
    // that do not parse as preset data add nothing.
    for (auto* piece : split (messages, SysExFunction::presetData))
    {
        const juce::MidiMessage message (piece->getData(), (int) piece->getSize());
        const SysExReader reader (message);
        int count = 0;
        std::vector<juce::uint16> part;

        // Only the first count words of a message belong to the preset; jmin keeps the copy inside
        // part should count be the larger number.
        if (parsePresetDataMessage (reader, count, part))
            words.insert (words.end(), part.begin(), part.begin() + juce::jmin (count, (int) part.size()));
    }

    return words;
}

/** The data bytes of a system dump: every 0x52 message's septet pairs. */
juce::MemoryBlock systemBytesOf (const juce::MemoryBlock& file)
{
    juce::MemoryBlock bytes;

    for (auto* message : split (file, anySysExFunction))
    {
        const auto* data = static_cast<const juce::uint8*> (message->getData());

        // The length is tested first, so the function byte is read only from messages long enough
        // to have one. Messages of other functions in the same file are passed over.
        if ((int) message->getSize() <= SysExFrame::overhead || data[SysExFrame::functionPosition] != SysExFunction::systemData)
            continue;

        // Two payload bytes make one data byte. The bound keeps the second byte of a pair off the
        // message's last byte, and an incomplete pair at the end is not read.
        for (auto i = (size_t) SysExFrame::payloadPosition; i + 1 + 2 <= message->getSize(); i += 2)
        {
            // The low seven bits come first and the second byte supplies bit 7: 0x7F followed by
            // 0x01 gives 0x7F | 0x80 = 0xFF. The cast drops anything above eight bits.
            const auto byte = (juce::uint8) (data[i] | (data[i + 1] << 7));
            bytes.append (&byte, 1);
        }
    }

    return bytes;
}
} // namespace

TEST_F (BackupTest, AWholeBackupWritesSixFilesOfOneTimestampHoldingTheKR5sMemory)
{
    openForBackup();
    // The four flags choose, in order, the whole backup, one preset, the current preset and one
    // user cab; each test sets exactly one of them.
    begin ([] (KR5BackupDialog& p) { p.selectSection (true, false, false, false); });
    EXPECT_EQ (driver.getBackupTimestamp(), "261216-070509");
    ASSERT_TRUE (tickUntilDone (40000));
    // The receiver may be done while its closing text is still waiting in the message queue;
    // without this the status could still be empty.
    WidgetTesting::pumpMessages();

    EXPECT_EQ (receivedFiles(), juce::StringArray ({ "KR5-261216-070509-bank-A.syx", "KR5-261216-070509-bank-B.syx",
                                                     "KR5-261216-070509-bank-C.syx", "KR5-261216-070509-bank-D.syx",
                                                     "KR5-261216-070509-system+gb+kw.syx",
                                                     "KR5-261216-070509-user-cab-bank-1.syx" }));
    EXPECT_EQ (status(), "Backup complete.");

    for (int bank = 0; bank < 4; ++bank)
    {
        const auto name = juce::String ("KR5-261216-070509-bank-") + (char) ('A' + bank) + ".syx";
        const auto presets = split (receivedFile (name), SysExFunction::presetHeader);
        ASSERT_EQ (presets.size(), 128) << name;

        // Compares presets 0, 41, 82 and 123 of each bank. The device numbers presets across
        // banks, so preset 41 of bank C is 2 * 128 + 41 = 297.
        for (int i = 0; i < 128; i += 41)
            EXPECT_EQ (presetWordsOf (*presets[i]), device.getPreset (bank * 128 + i)) << name << " " << i;
    }

    const auto cabs = split (receivedFile ("KR5-261216-070509-user-cab-bank-1.syx"), SysExFunction::cabHeader);
    ASSERT_EQ (cabs.size(), 1024);

    // The first, one middle and the last slot. The device keeps user cab slot 0 at number 2048, so
    // slot 517 is cab 2565.
    for (int slot : { 0, 517, 1023 })
    {
        CabImage image;
        ASSERT_TRUE (parseCabSysEx (*cabs[slot], image));
        std::vector<juce::uint32> stored;
        device.changeMemory ([&] (SimulatedMemory& memory) { stored = memory.getCab (2048 + slot); });
        EXPECT_EQ (image.words, stored) << slot;
    }

    // The file holds other messages besides the system data; systemBytesOf leaves them out, so
    // only the system part is compared here.
    EXPECT_EQ (systemBytesOf (receivedFile ("KR5-261216-070509-system+gb+kw.syx")), device.getSystemData());
}

TEST_F (BackupTest, TheStatusRunsThroughTheBankInTheKR5sNumbering)
{
    // Makes the device count its presets from 1 instead of 0, which is why the texts below run
    // from patch 1 to patch 128.
    device.changeParameters ([] (SimulatedParameters& parameters)
                             { parameters.setRawValue (KR5Device::settingsBlock, KR5Device::firstPresetParameter, 1); });
    auto& window = openForBackup();
    // The driver learns of the numbering only some ticks after the window opens; a backup begun
    // earlier could still count from 0.
    ASSERT_TRUE (tickUntil ([&] { return driver.getFirstPresetNumber() == 1; }));
    holdReplies();

    begin ([] (KR5BackupDialog& p)
           {
               // Clears the bank choice first, so that bank A is the only item whatever the panel
               // had selected before.
               p.setBankToggles (0);
               p.getControls().bankA->setToggleState (true, juce::dontSendNotification);
           });

    juce::StringArray texts;
    std::vector<double> progress;

    // The condition doubles as the recorder: it runs once per step, while one request is
    // unanswered, and notes each new text with its progress. Without held replies, presets could
    // come and go between two ticks and fewer than 128 texts would be seen.
    ASSERT_TRUE (stepUntil (
        [&]
        {
            auto& receiver = window.getBackupReceiver();

            if (receiver.isBusy() && ! texts.contains (receiver.getProgressText()))
            {
                texts.add (receiver.getProgressText());
                progress.push_back (receiver.getProgress());
            }

            return ! receiver.isBusy();
        },
        5000));

    ASSERT_EQ (texts.size(), 128);
    EXPECT_EQ (texts[0], "Now receiving: Bank A, patch 1 (1 of 128)");
    EXPECT_EQ (texts[127], "Now receiving: Bank A, patch 128 (128 of 128)");
    // Progress counts the preset being received, not the ones finished: it is 1/128 during the
    // first request and already 1.0 while the last is still in flight.
    EXPECT_DOUBLE_EQ (progress.front(), 1.0 / 128);
    EXPECT_DOUBLE_EQ (progress.back(), 1.0);
    EXPECT_EQ (receivedFiles(), juce::StringArray ("KR5-261216-070509-bank-A.syx"));
}

TEST_F (BackupTest, OnePresetOneCabAndTheCurrentPresetAreAskedForWhereTheKR5KeepsThem)
{
    device.changeParameters ([] (SimulatedParameters& parameters)
                             { parameters.setRawValue (KR5Device::settingsBlock, KR5Device::firstPresetParameter, 1); });
    openForBackup();
    ASSERT_TRUE (tickUntil ([&] { return driver.getFirstPresetNumber() == 1; }));

    begin ([] (KR5BackupDialog& p)
           {
               p.selectSection (false, true, false, false);
               p.getControls().presetSpin->setValue (300);
           });
    ASSERT_TRUE (tickUntilDone());
    // With numbering from 1, preset 300 is index 299, and 299 = 2 * 128 + 43: bank 2, preset 43.
    EXPECT_EQ (lastRequestFields (SysExFunction::presetRequest, 3), (std::vector<juce::uint32> { 2, 43, 1 }));

    begin ([] (KR5BackupDialog& p) { p.selectSection (false, false, true, false); });
    ASSERT_TRUE (tickUntilDone());
    // The current preset has no place in a bank and is asked for under bank 127, preset 0.
    EXPECT_EQ (lastRequestFields (SysExFunction::presetRequest, 3), (std::vector<juce::uint32> { 127, 0, 0 }));

    // The panel counts user cab slots from 1, the device's cab numbers for them from 2048: slot 1
    // is 2048 and slot 1024 is 2048 + 1023 = 3071.
    for (const auto& [slot, number] : { std::pair<int, juce::uint32> { 1, 2048 }, { 1024, 3071 } })
    {
        // The slot is copied into a new capture because a structured binding cannot be captured
        // directly before C++20.
        begin ([slot = slot] (KR5BackupDialog& p)
               {
                   p.selectSection (false, false, false, true);
                   p.getControls().userCabSlot->setValue (slot);
               });
        ASSERT_TRUE (tickUntilDone());
        EXPECT_EQ (lastRequestFields (SysExFunction::cabRequest, 1), (std::vector<juce::uint32> { number })) << slot;
    }

    // Named after their content: two presets and two empty user cab slots.
    const auto files = receivedFiles();
    ASSERT_EQ (files.size(), 4) << files.joinIntoString (", ");

    for (const auto& name : files)
        EXPECT_TRUE (name.startsWith ("KR5-") && name.endsWith (".syx")) << name;
}

TEST_F (BackupTest, AFailedRequestIsSentAgainThreeTimesAndTheFourthFailureEndsTheBackup)
{
    auto& window = openForBackup();
    holdReplies();
    begin ([] (KR5BackupDialog& p)
           {
               p.setBankToggles (0);
               p.getControls().bankA->setToggleState (true, juce::dontSendNotification);
           });
    auto& receiver = window.getBackupReceiver();

    // Three failures, each retried more than 1500 ms after it; then the reply arrives.
    ASSERT_TRUE (stepUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 2; }));
    // The device must have dealt with the second request before replies are dropped, or that
    // request could use up one of the three drops. They then fall on the third request and its
    // first two retries, and the third retry is answered.
    ASSERT_TRUE (device.waitUntilIdle());
    device.dropRepliesToFunction (SysExFunction::presetRequest, 3);
    ASSERT_TRUE (stepUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 3; }));

    for (int failure = 1; failure <= 3; ++failure)
    {
        ASSERT_TRUE (device.waitUntilIdle());
        // Moves the clock past the time-out of the request in flight. The device must be idle
        // first, so that the request has reached it and its reply has been dropped.
        clock.advance (3001);
        ASSERT_TRUE (tickUntil ([&] { return receiver.getRetryCount() == failure; })) << failure;
        const auto sent = countRequests (SysExFunction::presetRequest);
        // Tests the limit from both sides: at exactly 1500 ms after the failure a tick sends
        // nothing, and 1 ms later the retry goes out.
        clock.advance (1500);
        window.tick();
        EXPECT_EQ (countRequests (SysExFunction::presetRequest), sent) << "not before 1500 ms have passed";
        clock.advance (1);
        window.tick();
        ASSERT_TRUE (tickUntil ([&] { return countRequests (SysExFunction::presetRequest) == sent + 1; }));
    }

    // Presets 0-2 and three retries of preset 2; then preset 3, a new request.
    ASSERT_TRUE (stepUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 7; }));
    // The failures are counted per request, so a preset that needed all three retries leaves the
    // next one its full number.
    EXPECT_EQ (receiver.getRetryCount(), 0) << "the next preset is a new request";
    EXPECT_TRUE (prompts.shown.empty()) << "retries are silent";

    // Four failures in a row end it.
    ASSERT_TRUE (device.waitUntilIdle());
    // With -1 the drops do not run out. The reply to the seventh request is already held and still
    // gets through, so the eighth is the first to fail.
    device.dropRepliesToFunction (SysExFunction::presetRequest, -1);
    ASSERT_TRUE (stepUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 8; }));

    for (int failure = 1; failure <= 4; ++failure)
    {
        ASSERT_TRUE (device.waitUntilIdle());
        clock.advance (3001);
        // The fourth failure ends the backup, so the wait must also accept a receiver that is no
        // longer busy.
        ASSERT_TRUE (tickUntil ([&] { return receiver.getRetryCount() == failure || ! receiver.isBusy(); })) << failure;

        // No retry follows the last failure, so waiting for one would only run into the tick
        // limit.
        if (failure == 4)
            break;

        const auto sent = countRequests (SysExFunction::presetRequest);
        clock.advance (1501);
        ASSERT_TRUE (tickUntil ([&] { return countRequests (SysExFunction::presetRequest) == sent + 1; }));
    }

    ASSERT_FALSE (receiver.isBusy());
    WidgetTesting::pumpMessages();
    EXPECT_TRUE (status().startsWith ("Message timeout: Bank A, patch ")) << status();
    EXPECT_TRUE (status().endsWith ("\nPartial backup file written to disk.")) << status();
    EXPECT_EQ (receivedFiles(), juce::StringArray ("KR5-261216-070509-bank-A-partial.syx"));
    // What arrived before the failures is kept: the partial file still splits into whole presets.
    EXPECT_GE (split (receivedFile ("KR5-261216-070509-bank-A-partial.syx"), SysExFunction::presetHeader).size(), 2);
}

TEST_F (BackupTest, ACancelWaitsForTheRequestInFlightAndLeavesAPartialFile)
{
    auto& window = openForBackup();
    holdReplies();
    begin ([] (KR5BackupDialog& p)
           {
               p.setBankToggles (0);
               p.getControls().bankA->setToggleState (true, juce::dontSendNotification);
               p.getControls().bankB->setToggleState (true, juce::dontSendNotification);
           });
    auto& receiver = window.getBackupReceiver();
    // Presets count from 0 here and bank B starts at 128, so its fourth preset is patch 131.
    ASSERT_TRUE (stepUntil ([&] { return receiver.getProgressText().contains ("Bank B, patch 131 (4 of 128)"); }));
    ASSERT_TRUE (device.waitUntilIdle());
    // Drops one reply only: that of bank B's fifth preset, the next request to go out. Its retry
    // is answered.
    device.dropRepliesToFunction (SysExFunction::presetRequest, 1);
    // Bank A's 128 requests and five of bank B, the fifth of which stays unanswered when Cancel is
    // pressed.
    ASSERT_TRUE (stepUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 128 + 5; }));
    window.buttonClicked (window.getWidgets().btnCancel.get());
    window.tick();
    EXPECT_EQ (receiver.getProgressText(), "Now receiving: Bank B, patch 132 (5 of 128) (Cancel pending)");
    EXPECT_EQ (labelText ("labelProgress"), receiver.getProgressText());

    // The request in flight fails and is retried; the cancel takes effect once it completes.
    ASSERT_TRUE (device.waitUntilIdle());
    clock.advance (3001);
    ASSERT_TRUE (tickUntil ([&] { return receiver.getRetryCount() == 1; }));
    EXPECT_TRUE (receiver.isCancelPending());
    // Past the retry delay, so the request is sent again in spite of the pending cancel.
    clock.advance (1501);
    ASSERT_TRUE (stepUntil ([&] { return ! receiver.isBusy(); }));
    WidgetTesting::pumpMessages();

    EXPECT_EQ (status(), "Backup has been cancelled.\nPartial backup file written to disk.");
    EXPECT_EQ (receivedFiles(), juce::StringArray ({ "KR5-261216-070509-bank-A.syx", "KR5-261216-070509-bank-B-partial.syx" }));
    // Five presets, not four: the retried request was completed before the cancel took effect, and
    // its preset is in the file.
    EXPECT_EQ (split (receivedFile ("KR5-261216-070509-bank-B-partial.syx"), SysExFunction::presetHeader).size(), 5);
}

TEST_F (BackupTest, ClosingTheWindowMidBackupHandsTheRequestToTheEngineAndWritesWhatArrived)
{
    openForBackup();
    holdReplies();
    begin ([] (KR5BackupDialog& p)
           {
               p.setBankToggles (0);
               p.getControls().bankB->setToggleState (true, juce::dontSendNotification);
               p.getControls().bankC->setToggleState (true, juce::dontSendNotification);
           });
    // All of bank B and four requests of bank C are out. The fourth reply is already held when the
    // drops begin, so it still arrives; the fifth never does.
    ASSERT_TRUE (stepUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 128 + 4; }));
    ASSERT_TRUE (device.waitUntilIdle());
    device.dropRepliesToFunction (SysExFunction::presetRequest, -1);
    ASSERT_TRUE (stepUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 128 + 5; }));

    // The finished bank's file, written on the receiver's writer, is on disk whole as well.
    utility.reset();
    // Read straight after the window is destroyed, with no ticks or messages in between: both
    // files must be finished by the time the destructor returns.
    EXPECT_EQ (receivedFiles(),
               juce::StringArray ({ "KR5-261216-070509-bank-B.syx", "KR5-261216-070509-bank-C-partial.syx" }));
    EXPECT_EQ (split (receivedFile ("KR5-261216-070509-bank-B.syx"), SysExFunction::presetHeader).size(), 128);
    EXPECT_EQ (split (receivedFile ("KR5-261216-070509-bank-C-partial.syx"), SysExFunction::presetHeader).size(), 4);
    // The unanswered request outlives the window. The engine keeps it until its time-out, which
    // the clock step below brings about, and then the count falls back to 0.
    EXPECT_EQ (engine.getNumAbandonedTransactions(), 1) << "held until the engine lets it go";
    clock.advance (3001);
    EXPECT_TRUE (TestTicks::tickUntil ([&] { return engine.getNumAbandonedTransactions() == 0; },
                                       [] { juce::Thread::sleep (1); }, 2000));
}

TEST_F (BackupTest, UnpluggingMidBackupHoldsTheBackupUntilTheDeviceIsBackThenItCompletes)
{
    auto& window = openForBackup();
    holdReplies();
    begin ([] (KR5BackupDialog& p)
           {
               p.setBankToggles (0);
               p.getControls().bankA->setToggleState (true, juce::dontSendNotification);
           });
    auto& receiver = window.getBackupReceiver();
    ASSERT_TRUE (stepUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 10; }));

    // The engine notices the link gone on its watchdog, which runs on the clock.
    const auto tickWithTheClock = [&] (auto&& condition)
    {
        // Each check moves the clock on by 100 ms. With the clock standing still, the watchdog
        // would never find the link gone and the wait would fail.
        return tickUntil (
            [&]
            {
                clock.advance (100);
                return condition();
            },
            5000);
    };

    device.unplug();
    engine.scanPorts(); // as the engine's own rescan does
    ASSERT_TRUE (tickWithTheClock ([&] { return ! window.isIdentified(); }));
    // Taken only after the loss has been noticed, so a request that was sent before then is not
    // mistaken for one sent while away.
    const auto sentWhileAway = countRequests (SysExFunction::presetRequest);

    // Nothing is sent again while the device is away, and the backup waits.
    for (int i = 0; i < 30; ++i)
    {
        // Thirty seconds in all, many times the time-out and the retry delay together, so a retry
        // that ignored the missing device would show up in the count.
        clock.advance (1000);
        window.tick();
    }

    EXPECT_EQ (countRequests (SysExFunction::presetRequest), sentWhileAway);
    EXPECT_TRUE (receiver.isBusy());

    // Back on its ports, the request goes again and the backup runs to its end.
    device.replug();
    engine.scanPorts();
    // The window is pointed at the device's ports again; the backup itself is not restarted.
    window.getPorts().setPorts (SimulatedKR5::Identity().inputIdentifier, SimulatedKR5::Identity().outputIdentifier);
    ASSERT_TRUE (tickWithTheClock ([&] { return countRequests (SysExFunction::presetRequest) > sentWhileAway; }));

    // From here one held reply at a time, so that no request outlives its time-out while the
    // engine has yet to take its reply in.
    ASSERT_TRUE (stepUntil ([&] { return ! receiver.isBusy(); }));
    WidgetTesting::pumpMessages();

    EXPECT_EQ (status(), "Backup complete.");
    EXPECT_EQ (receivedFiles(), juce::StringArray ("KR5-261216-070509-bank-A.syx"));
    const auto presets = split (receivedFile ("KR5-261216-070509-bank-A.syx"), SysExFunction::presetHeader);
    // Exactly 128 pieces: the interrupted preset is neither missing nor written twice.
    ASSERT_EQ (presets.size(), 128);

    // Preset 9 is the tenth request, the one in flight when the device was unplugged; its
    // neighbours show that the order held across the gap.
    for (int i : { 0, 9, 10, 11, 127 })
        EXPECT_EQ (presetWordsOf (*presets[i]), device.getPreset (i)) << i;
}

TEST_F (BackupTest, OnePresetOrCabIsSavedUnderItsNameBesideAnEarlierFileOfThatName)
{
    device.changeMemory ([] (SimulatedMemory& memory)
                         {
                             // The spaces around the name must not reach the file name, which is
                             // expected to be KR5-Crunch.syx.
                             memory.getPreset (10).setName (" Crunch ");
                             std::vector<juce::uint32> empty (2048, 0);
                             // A cab whose first word is 0xFFFFFFFF and whose other words are 0
                             // counts as empty and is saved as "Unnamed". Number 2048 is the
                             // panel's slot 1.
                             empty[0] = 0xFFFFFFFF;
                             memory.storeCab (2048, empty);
                         });
    openForBackup();

    const auto backUpPreset10 = [] (KR5BackupDialog& p)
    {
        p.selectSection (false, true, false, false);
        p.getControls().presetSpin->setValue (10);
    };

    begin (backUpPreset10);
    ASSERT_TRUE (tickUntilDone());
    // The same preset a second time: the earlier file must stay, and the new one gets "(2)" after
    // its name.
    begin (backUpPreset10);
    ASSERT_TRUE (tickUntilDone());
    begin ([] (KR5BackupDialog& p)
           {
               p.selectSection (false, false, false, true);
               p.getControls().userCabSlot->setValue (1);
           });
    ASSERT_TRUE (tickUntilDone());

    EXPECT_EQ (receivedFiles(), juce::StringArray ({ "KR5-Crunch(2).syx", "KR5-Crunch.syx", "KR5-Unnamed.syx" }))
        << receivedFiles().joinIntoString (", ");
    EXPECT_EQ (split (receivedFile ("KR5-Crunch(2).syx"), SysExFunction::presetHeader).size(), 1);
    EXPECT_EQ (presetWordsOf (receivedFile ("KR5-Crunch.syx")), device.getPreset (10));
}

TEST_F (BackupTest, AFileThatCannotBeWrittenIsNamedInAWarningAndTheBackupGoesOn)
{
    // The first item's file or the last one's cannot be written: its name is taken by a folder.
    // The warning comes before the backup's end either way, though the files are written off
    // the window's tick.
    for (const auto* unwritable : { "KR5-261216-070509-system+gb+kw.syx", "KR5-261216-070509-bank-D.syx" })
    {
        SCOPED_TRACE (unwritable);
        // Both rounds share one fixture, so the prompts and files of the first must go before the
        // second is checked; both backups carry the same timestamp.
        prompts.shown.clear();
        receiveFolder.deleteRecursively();
        receiveFolder.createDirectory();

        // The window stays open from the first round and is used again in the second.
        if (utility == nullptr)
            openForBackup();

        // In place before the first request: its reply may be in and written at once.
        receiveFolder.getChildFile (unwritable).createDirectory();
        begin ([] (KR5BackupDialog& p)
               {
                   p.setBankToggles (0);
                   p.getControls().system->setToggleState (true, juce::dontSendNotification);
                   p.getControls().bankD->setToggleState (true, juce::dontSendNotification);
               });
        ASSERT_TRUE (tickUntilDone (20000));
        WidgetTesting::pumpMessages();

        // Exactly two prompts, in order: the warning about the file, then the end of the backup,
        // even when the blocked file is the last one.
        ASSERT_EQ (prompts.shown.size(), 2u) << status();
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
        EXPECT_TRUE (prompts.shown[0].prompt.text.isNotEmpty());
        EXPECT_EQ (prompts.shown[1].prompt.text, "Backup complete.");

        // A folder is not an existing file, so the blocked name must give false and the other one
        // true. The juce::String makes this a comparison of text, not of pointers.
        for (const auto* name : { "KR5-261216-070509-system+gb+kw.syx", "KR5-261216-070509-bank-D.syx" })
            EXPECT_EQ (receiveFolder.getChildFile (name).existsAsFile(), juce::String (name) != unwritable) << name;
    }
}

TEST_F (BackupTest, EachReplyBringsTheNextRequestWithoutTheWindowsTick)
{
    // The receiver alone, with no window whose timer could service it, and the clock standing
    // still: only the engine letting go of each request and the written file move it on.
    ASSERT_TRUE (engine.openPortsByName ("KR5", "KR5", false));
    // No window identifies the device here, so the model is set by hand. Declared before the
    // receiver, it is still in force while the receiver is destroyed.
    const ScopedSysExModel identified { kr5 };
    panel().setBankToggles (0);
    panel().getControls().bankB->setToggleState (true, juce::dontSendNotification);
    // The receiver's callbacks refer to these lists, so they are declared first and outlive it.
    juce::StringArray statuses, warnings;
    vbBackupReceiver receiver (
        &engine, [this] { return receiveFolder; }, [&] (const juce::String& text) { statuses.add (text); },
        [&] (const juce::String& text) { warnings.add (text); });

    receiver.start (driver);
    // Only the message loop runs between the checks; nothing calls a tick.
    ASSERT_TRUE (TestTicks::tickUntil ([&] { return ! receiver.isBusy(); },
                                       [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }, 20000));

    EXPECT_EQ (statuses, juce::StringArray ("Backup complete."));
    EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("|");
    // One request per preset: with the clock standing still, nothing can time out and be retried.
    EXPECT_EQ (countRequests (SysExFunction::presetRequest), 128);
    const auto presets = split (receivedFile ("KR5-261216-070509-bank-B.syx"), SysExFunction::presetHeader);
    ASSERT_EQ (presets.size(), 128);

    for (int i : { 0, 64, 127 })
        EXPECT_EQ (presetWordsOf (*presets[i]), device.getPreset (128 + i)) << i;
}

TEST_F (BackupTest, EachNextRequestLeavesOnTheEnginesThreadWithoutTheMessageThread)
{
    // Nothing runs the message loop or ticks while the bank comes in: the engine letting go of
    // each request sends the next one. Only the end is told on the message thread.
    ASSERT_TRUE (engine.openPortsByName ("KR5", "KR5", false));
    const ScopedSysExModel identified { kr5 };
    panel().setBankToggles (0);
    panel().getControls().bankC->setToggleState (true, juce::dontSendNotification);
    juce::StringArray statuses;
    vbBackupReceiver receiver (
        &engine, [this] { return receiveFolder; }, [&] (const juce::String& text) { statuses.add (text); },
        [] (const juce::String&) {});

    receiver.start (driver);
    // The wait sleeps instead of running the message loop, so all 128 requests must have gone out
    // without any help from this thread.
    ASSERT_TRUE (TestTicks::tickUntil ([&] { return countRequests (SysExFunction::presetRequest) == 128 && device.waitUntilIdle(); },
                                       [] { juce::Thread::sleep (1); }, 20000));
    EXPECT_TRUE (statuses.isEmpty()) << "told on the message thread only";

    // Now the message loop runs, and with it the end of the backup can be delivered.
    ASSERT_TRUE (TestTicks::tickUntil ([&] { return ! receiver.isBusy(); },
                                       [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }, 20000));
    EXPECT_EQ (statuses, juce::StringArray ("Backup complete."));
    const auto presets = split (receivedFile ("KR5-261216-070509-bank-C.syx"), SysExFunction::presetHeader);
    ASSERT_EQ (presets.size(), 128);
    // The last preset of bank C: 2 * 128 + 127 = 383.
    EXPECT_EQ (presetWordsOf (*presets[127]), device.getPreset (383));
}

TEST_F (BackupTest, AReplyWithABadChecksumFailsTheRequestWhichIsSentAgain)
{
    auto& window = openForBackup();
    begin ([] (KR5BackupDialog& p)
           {
               p.setBankToggles (0);
               p.getControls().bankA->setToggleState (true, juce::dontSendNotification);
           });
    auto& receiver = window.getBackupReceiver();
    ASSERT_TRUE (tickUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 1; }));
    ASSERT_TRUE (device.waitUntilIdle());
    // Spoils the checksum of a single reply, so the retry of that request can succeed.
    device.corruptNextChecksum();
    ASSERT_TRUE (tickUntil ([&] { return countRequests (SysExFunction::presetRequest) >= 2; }));
    ASSERT_TRUE (device.waitUntilIdle());

    // The time-out runs from the last bytes the engine took in, the spoilt reply's, which it may
    // take in after the device went idle: the clock steps on until the request has failed.
    clock.advance (3001);
    ASSERT_TRUE (runUntil ([&] { return receiver.getRetryCount() == 1; }, 100));
    // Past the 1500 ms that must lie between a failure and the retry.
    clock.advance (1501);
    ASSERT_TRUE (tickUntilDone (20000));
    WidgetTesting::pumpMessages();

    EXPECT_EQ (status(), "Backup complete.");
    // 128 presets and one retry.
    EXPECT_EQ (countRequests (SysExFunction::presetRequest), 129);
    const auto presets = split (receivedFile ("KR5-261216-070509-bank-A.syx"), SysExFunction::presetHeader);
    ASSERT_EQ (presets.size(), 128);
    EXPECT_EQ (presetWordsOf (*presets[1]), device.getPreset (1));
}
