/*
 * Checks how the KR5 driver turns a SysEx file into a send job: the bytes to transmit, the replies
 * to wait for and any message sent ahead. The fixture classifies each file, then asks the driver
 * to prepare it. If that opens a dialog, the test's handler runs in its place, works the controls,
 * and returns the result that lets the send go on or stops it. The job's bytes are compared in
 * full with a stream built for the expected destination, so a change to any other byte shows up
 * too. The last tests cover the bank names and the reply that gives the first preset number.
 */
#include "BuiltInUtilitySkin.h"
#include "SendFileFixtures.h"
#include "protocol/CabTransfer.h"
#include "protocol/ParamMessageCodec.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "updates/KR5Device.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace
{
DeviceVersionInfo kr5Firmware (int major, int minor)
{
    DeviceVersionInfo version;
    version.model = DeviceModel::kr5;
    version.major = major;
    version.minor = minor;
    return version;
}

// Equal text means equal bytes, and a failed comparison shows the bytes themselves.
juce::String hexOf (const juce::MemoryBlock& block)
{
    return juce::String::toHexString (block.getData(), (int) block.getSize());
}

using TestBytes::bytesOf;

/** The preset headers of a stream, as {bank, number, word count}. */
std::vector<std::array<int, 3>> presetHeadersOf (const juce::MemoryBlock& stream)
{
    // Pieces that do not parse as a preset header are left out, so a damaged header shows up as a
    // shorter list. The order is that of the stream.
    std::vector<std::array<int, 3>> headers;
    juce::OwnedArray<juce::MemoryBlock> pieces;
    splitSysExMessages (stream, SysExFunction::presetHeader, DeviceModel::kr5, pieces);

    for (auto* piece : pieces)
    {
        PresetHeader header;

        if (parsePresetHeader (SysExReader (piece->getData(), (int) piece->getSize()), header))
            headers.push_back ({ header.bank, header.number, header.wordCount });
    }

    return headers;
}

/** The cab numbers of a stream's cab headers. */
std::vector<int> cabNumbersOf (const juce::MemoryBlock& stream)
{
    // The numbers are returned as they stand in the headers, with the offset of their location
    // included: the first user slot appears as 2048, the first scratchpad as 4096.
    std::vector<int> numbers;
    juce::OwnedArray<juce::MemoryBlock> pieces;
    splitSysExMessages (stream, SysExFunction::cabHeader, DeviceModel::kr5, pieces);

    for (auto* piece : pieces)
    {
        CabHeader header;

        if (parseCabHeader (SysExReader (piece->getData(), (int) piece->getSize()), header))
            numbers.push_back ((int) header.number);
    }

    return numbers;
}

/** A KR5 driver on a connected KR5 of firmware 5.00, with its dialogs built from the utility's skin
    and answered by the test. */
class SendPreparationTest : public ::testing::Test
{
protected:
    SendPreparationTest()
    {
        // Every test starts with a KR5 on 5.00, which also makes the driver accept Pelvox data.
        driver.setConnectedDevice (DeviceModel::kr5, kr5Firmware (5, 0), {});
        driver.loadSkin (skin.skin);
    }

    /** Classifies the file and prepares its send. */
    bool prepare (const juce::MemoryBlock& file)
    {
        // Classification has to come first. Its result is not passed on, because the driver keeps
        // the file's kind itself. The refusal text is dropped here; tests that care about messages
        // look at the recorded prompts.
        juce::String message;
        driver.classifySysexFile (file, message);
        return driver.prepareFileSend ("file.syx", file, job);
    }

    /** Answers the next dialogs: the action runs inside the "shown" dialog and gives its result. */
    void answerDialogs (std::function<int (SendFileDialog&)> action)
    {
        // The action is copied into the handler, which stays in place for later dialogs until it
        // is replaced. Whatever the action captures by reference must therefore live until the
        // last prepare call. The cast is dereferenced unchecked, so only send dialogs may appear.
        prompts.dialogHandler = [action] (const PromptService::DialogRequest& request)
        { return action (*dynamic_cast<SendFileDialog*> (request.content)); };
    }

    /** Presses a dialog's button as its listener hears it. */
    void press (juce::Button* button) { driver.getSendDialogs().buttonClicked (button); }

    BuiltInUtilitySkin skin;
    ScriptedPromptService prompts;
    ScriptedMenuRunner menus;
    KR5Device driver;
    // Kept between prepare calls of one test, so each call has to replace or clear what the
    // previous one left.
    FileSendJob job;
};

using Timeouts = std::vector<FileSendJob::FunctionTimeout>;
} // namespace

TEST_F (SendPreparationTest, OnePresetGoesToThePresetBeingEditedWithItsHeadersChecksumRecomputed)
{
    // Another message ahead of the preset must stay as it is: only the first preset header changes.
    const auto lead = SendFiles::messages ({ { 0x10, 1 } });
    // Number 2 * 128 + 5 = 261 means bank 2, preset 5.
    const auto preset = SendFiles::presets (1, 2 * 128 + 5);
    const auto file = SendFiles::joined ({ lead, preset });
    ASSERT_TRUE (prepare (file));

    juce::MidiMessage header;
    // Only the bank changes, from 2 to 127; preset 5 and the 64 words stay. The header is rebuilt
    // as a whole, so its checksum matches the new bank.
    buildPresetHeader (header, DeviceModel::kr5, { 127, 5, 64 });
    // The header takes up the first 13 bytes of the preset, and everything after it must be
    // carried over unchanged.
    const auto expected = SendFiles::joined ({ lead, bytesOf (header),
                                               juce::MemoryBlock (static_cast<const char*> (preset.getData()) + 13, preset.getSize() - 13) });
    EXPECT_EQ (hexOf (job.data), hexOf (expected));
    // The job waits for function 0x79 with a limit of 10000. No lead-in, request or dialog comes
    // with a single preset.
    EXPECT_EQ (job.timeouts, (Timeouts { { 0x79, 10000 } }));
    EXPECT_TRUE (FileSendJob::isEmptyMessage (job.leadIn));
    EXPECT_TRUE (FileSendJob::isEmptyMessage (job.preStreamRequest));
    EXPECT_TRUE (job.repliesExpected);
    EXPECT_TRUE (prompts.dialogTitles.isEmpty());
}

TEST_F (SendPreparationTest, ABankGoesToTheChosenBankAndAllBanksFromPresetZero)
{
    // The menu answer counts from 1 while the banks in the headers count from 0, so 3 leads to
    // bank 2 and to preset 2 * 128 = 256.
    menus.answer = 3; // Bank C
    int dialogResult = -1;
    answerDialogs (
        [&] (SendFileDialog& dialog)
        {
            EXPECT_TRUE (dialog.btnBank->isVisible());
            // The bank button opens the menu, which the scripted runner answers, so the new
            // caption can be checked right away.
            press (dialog.btnBank.get());
            EXPECT_EQ (dialog.btnBank->getCaptionLabel()->getText(), "Bank C (Presets 256 - 383)");
            // The dialog's result 1 confirms the send. Storing it also proves that the handler
            // ran.
            return dialogResult = 1;
        });

    ASSERT_TRUE (prepare (SendFiles::presets (3, 10)));
    EXPECT_EQ (dialogResult, 1);
    EXPECT_EQ (prompts.dialogTitles, juce::StringArray { "Transmit Bank File" });
    // The file's presets were numbered from 10. They keep their order and content but now start at
    // 256, which makes them presets 0, 1 and 2 of bank 2.
    EXPECT_EQ (hexOf (job.data), hexOf (SendFiles::presets (3, 256)));
    EXPECT_EQ (presetHeadersOf (job.data), (std::vector<std::array<int, 3>> { { 2, 0, 64 }, { 2, 1, 64 }, { 2, 2, 64 } }));
    EXPECT_EQ (job.timeouts, (Timeouts { { 0x79, 10000 } }));
    EXPECT_EQ (driver.getSendDialogs().getBankDialog().labelInfo->getText(),
               "Warning!\n\nIf you continue, you will permanently overwrite 3 presets in your KR5.");
    EXPECT_EQ (driver.getSendDialogs().getBankDialog().labelFileType->getText(), "KR5 Bank file");

    answerDialogs (
        [&] (SendFileDialog& dialog)
        {
            EXPECT_FALSE (dialog.btnBank->isVisible());
            press (dialog.btnSend.get());
            return 1;
        });

    // One preset more than a bank's 128 makes this an all-banks file. It offers no choice of bank,
    // and the start at 300 is replaced by 0.
    ASSERT_TRUE (prepare (SendFiles::presets (129, 300, 4)));
    // Titles pile up over the test, so the second dialog is at index 1.
    EXPECT_EQ (prompts.dialogTitles[1], "Transmit All Banks File");
    EXPECT_EQ (hexOf (job.data), hexOf (SendFiles::presets (129, 0, 4)));
    EXPECT_TRUE (prompts.texts().isEmpty());
}

TEST_F (SendPreparationTest, ACabGoesToTheTypedUserSlotOrTheChosenScratchpad)
{
    const auto file = SendFiles::cabs (1, 77);

    struct Case
    {
        bool user;
        int entry; ///< the typed slot, or the scratchpad's index
        int location, number, cabNumber;
    };

    // A typed slot counts from 1 and the device's number from 0, so slot 1024 becomes 1023 and cab
    // number 2048 + 1023 = 3071. The scratchpad entry is already an index and is used unchanged:
    // 15 gives 4096 + 15 = 4111. Both ends of the user slots and the first scratchpad are
    // included.
    const Case cases[] = { { true, 1024, 2, 1023, 2048 + 1023 }, { true, 1, 2, 0, 2048 }, { false, 15, 1, 15, 4096 + 15 },
                           { false, 0, 1, 0, 4096 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.user ? "user " : "scratchpad ") + juce::String (c.entry));
        answerDialogs (
            [&] (SendFileDialog& dialog)
            {
                (c.user ? dialog.checkUser : dialog.checkScratchpad)->setToggleState (true, juce::sendNotificationSync);

                // The slot goes in as text, the way a user types it, while the scratchpad is
                // picked from its list.
                if (c.user)
                    dialog.ddSlot->setFreeText (juce::String (c.entry), false);
                else
                    dialog.ddScratchpad->setSelectedIndex (c.entry);

                press (dialog.btnSend.get());
                return 1;
            });

        ASSERT_TRUE (prepare (file));
        juce::MemoryBlock expected;
        // The expected stream comes from the library's own builder, so the cab numbers are checked
        // separately against the table's figures.
        ASSERT_TRUE (buildCabSysExForLocation (file, c.location, (juce::uint32) c.number, kr5Firmware (5, 0), nullptr, expected));
        EXPECT_EQ (hexOf (job.data), hexOf (expected));
        EXPECT_EQ (cabNumbersOf (job.data), std::vector<int> { c.cabNumber });
        EXPECT_EQ (job.timeouts, (Timeouts { { 0x7C, 10000 } }));
        // The driver remembers which kind of destination was chosen.
        EXPECT_EQ (driver.getCabDestination().isUser, c.user);
    }

    EXPECT_EQ (prompts.dialogTitles[0], "Transmit One Cab");
}

TEST_F (SendPreparationTest, ACabBankGoesToTheUserSlotsAndACorruptCabKeepsItsSlotEmpty)
{
    answerDialogs (
        [&] (SendFileDialog& dialog)
        {
            EXPECT_FALSE (dialog.btnBank->isVisible());
            press (dialog.btnSend.get());
            return 1;
        });

    ASSERT_TRUE (prepare (SendFiles::cabs (3, 500)));
    EXPECT_EQ (prompts.dialogTitles, juce::StringArray { "Transmit Cab Bank File" });
    // The numbers in the file, from 500 on, are ignored: a cab bank fills the user slots from the
    // first one.
    EXPECT_EQ (hexOf (job.data), hexOf (SendFiles::cabs (3, 0)));
    EXPECT_EQ (job.timeouts, (Timeouts { { 0x7C, 10000 } }));
    EXPECT_EQ (driver.getSendDialogs().getBankDialog().labelInfo->getText(),
               "Warning!\n\nIf you continue, you will permanently overwrite 3 cabs in your KR5.");

    // A data byte of the second cab spoiled: its checksum no longer holds.
    auto spoiled = SendFiles::cabs (3, 500);
    // The size of one cab is the offset of the second, as the fixture's cabs follow each other
    // directly.
    const auto secondCab = (int) SendFiles::cab (0, 0).getSize();
    // Flipping the lowest bit leaves the high bit clear, so the byte is still valid SysEx data and
    // only the checksum fails.
    spoiled[(size_t) secondCab + 20] = (char) (spoiled[(size_t) secondCab + 20] ^ 0x01);

    // One bad cab does not stop the send. It is left out, and the others are not moved up: slots 0
    // and 2 give 2048 and 2050, so slot 1 is not written.
    ASSERT_TRUE (prepare (spoiled));
    EXPECT_EQ (cabNumbersOf (job.data), (std::vector<int> { 2048, 2050 }));
    EXPECT_EQ (hexOf (job.data), hexOf (SendFiles::joined ({ SendFiles::cab (0, 0), SendFiles::cab (2, 2) })));
    // The prompt appears once for the spoiled bank; the intact bank before it showed none.
    EXPECT_EQ (prompts.texts(), juce::StringArray { "An error occurred while processing the cab bank." });
}

TEST_F (SendPreparationTest, ASystemFileIsConfirmedInItsDialogAndSentAsItIs)
{
    // Filled while the dialog is open and compared after the send is prepared.
    juce::String fileType, information;
    answerDialogs (
        [&] (SendFileDialog& dialog)
        {
            fileType = dialog.labelFileType->getText();
            information = dialog.labelInfo->getText();
            press (dialog.btnSend.get());
            return 1;
        });

    const auto file = SendFiles::messages ({ { 0x51, 1 }, { 0x52, 3 }, { 0x53, 1 } });
    ASSERT_TRUE (prepare (file));
    EXPECT_EQ (prompts.dialogTitles, juce::StringArray { "Transmit System File" });
    EXPECT_EQ (fileType, "You have selected an KR5 System Backup file.");
    EXPECT_TRUE (information.startsWith ("Warning!\n\nIf you continue, you will overwrite Global Blocks, Global Settings "
                                         "(Global, I/O, MIDI/Remote, and Tuner), and Foot Control Settings."));
    EXPECT_TRUE (information.endsWith ("\n\nPlease ensure the target system has the same firmware version as the system "
                                       "where the backup was created."));
    // Nothing is renumbered in a system file, and no function gets a timeout of its own.
    EXPECT_EQ (hexOf (job.data), hexOf (file));
    EXPECT_TRUE (job.timeouts.empty());
}

TEST_F (SendPreparationTest, FirmwareAndPelvoxDataAreSentAsTheyAreAndWaitLongForTheirEnd)
{
    // The last column is the function of the message that ends each file, which is also the one
    // the job has to wait for.
    const std::tuple<const char*, juce::MemoryBlock, int, juce::uint8> cases[] = {
        { "firmware", SendFiles::messages ({ { 0x7D, 1 }, { 0x7E, 5 }, { 0x7F, 1 } }), firmwareFile, 0x7F },
        { "firmware-type data", SendFiles::messages ({ { 0x6D, 1 }, { 0x6E, 5 }, { 0x6F, 1 } }), firmwareTypeFile, 0x6F },
        { "Pelvox data", SendFiles::messages ({ { 0x5D, 1 }, { 0x5E, 5 }, { 0x5F, 1 } }), pelvoxFile, 0x5F },
    };

    for (const auto& [name, file, kind, end] : cases)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (prepare (file));
        EXPECT_EQ (driver.getFileKind(), kind);
        EXPECT_EQ (hexOf (job.data), hexOf (file));
        // The limit is 120000, twelve times that of presets and cabs, and it applies to the
        // closing function only.
        EXPECT_EQ (job.timeouts, (Timeouts { { end, 120000 } }));
        EXPECT_TRUE (FileSendJob::isEmptyMessage (job.leadIn));
    }

    EXPECT_TRUE (prompts.dialogTitles.isEmpty());
}

TEST_F (SendPreparationTest, AFootControllerUpdateIsReaddressedAndLedInByAnUnansweredRequest)
{
    // Made for the KR2 on purpose: a foot controller update is accepted from another model, but
    // its messages must carry the KR5's model.
    const auto file = SendFiles::messages ({ { 0x04, 4 } }, DeviceModel::kr2);
    ASSERT_TRUE (prepare (file));

    juce::MemoryBlock expected;
    rewriteSysExModel (file, DeviceModel::kr5, expected);
    EXPECT_EQ (hexOf (job.data), hexOf (expected));
    // Without this check the comparison above would also hold if the rewriting did nothing.
    EXPECT_NE (hexOf (job.data), hexOf (file));

    const juce::uint8 leadIn[] = { 0xF0, 0x00, 0x7E, 0x4B, 0x12, 0x04, 0x04, 0x04, 0x00, 0x00 };
    juce::MemoryBlock expectedLeadIn (leadIn, sizeof (leadIn));
    // The literal stops before the checksum, which is added here over all ten bytes.
    appendSysExChecksum (expectedLeadIn, (int) sizeof (leadIn));
    EXPECT_EQ (hexOf (bytesOf (job.leadIn)), hexOf (expectedLeadIn));
    // The job does not wait for an answer to the lead-in but for a fixed 3000 ms, and only then
    // sends the update. Replies to the update itself are still expected.
    EXPECT_FALSE (job.leadInAwaitsReply);
    EXPECT_EQ (job.leadInWaitMs, 3000);
    EXPECT_TRUE (job.timeouts.empty());
    EXPECT_TRUE (job.repliesExpected);
}

TEST_F (SendPreparationTest, ACancelledDialogOrARefusedFilePreparesNothing)
{
    // Result 0 is what a cancelled dialog returns; the handler serves every case that gets as far
    // as a dialog.
    answerDialogs ([&] (SendFileDialog& dialog) { press (dialog.btnCancel.get()); return 0; });

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "a bank", SendFiles::presets (2) },
        { "all banks", SendFiles::presets (129, 0, 4) },
        { "a cab", SendFiles::cabs (1) },
        { "a cab bank", SendFiles::cabs (2) },
        { "a system file", SendFiles::messages ({ { 0x51, 1 } }) },
        { "not recognised", SendFiles::messages ({ { 0x10, 2 } }) },
        { "refused", SendFiles::messages ({ { 0x46, 1 }, { 0x77, 1 } }) },
        { "another model's preset", SendFiles::presets (1, 0, 64, DeviceModel::kr2) },
    };

    for (const auto& [name, file] : cases)
    {
        SCOPED_TRACE (name);
        // Leftovers from an earlier job are planted before each call, so the checks prove that a
        // failed preparation empties the job. Otherwise old data could be sent by mistake.
        job.data.append ("left over", 9);
        job.timeouts.push_back ({ 1, 2 });
        EXPECT_FALSE (prepare (file));
        EXPECT_TRUE (job.data.isEmpty());
        EXPECT_TRUE (job.timeouts.empty());
    }

    // The first five cases reach a dialog and are cancelled there. The unrecognised file, the
    // refused one and the other model's preset fail before any dialog.
    EXPECT_EQ (prompts.dialogTitles.size(), 5);
    EXPECT_TRUE (prompts.texts().isEmpty());
}

TEST_F (SendPreparationTest, APresetHeaderOfAnotherLengthIsRefusedRatherThanOverwritten)
{
    // A header cut short: its F7 comes two bytes early, and the next message starts right after.
    auto truncated = SendFiles::presets (2);
    // Ten of the header's 13 bytes and the F7 make an 11 byte message. Writing a full header over
    // it would destroy the first two bytes of the message that follows.
    juce::MemoryBlock shortHeader (truncated.getData(), 10);
    shortHeader.append ("\xf7", 1);
    const auto cut = SendFiles::joined ({ shortHeader, juce::MemoryBlock (static_cast<const char*> (truncated.getData()) + 13,
                                                                         truncated.getSize() - 13) });

    // The pointer and the size come from separate temporaries with equal content. Both live until
    // the end of the full expression, by which time the bytes have been copied.
    const auto onePresetCut = SendFiles::joined (
        { shortHeader, juce::MemoryBlock (static_cast<const char*> (SendFiles::presets (1).getData()) + 13,
                                          SendFiles::presets (1).getSize() - 13) });

    // The first file takes the route of a bank, the second that of a single preset, and both must
    // detect the short header before a dialog opens.
    for (const auto& file : { cut, onePresetCut })
    {
        EXPECT_FALSE (prepare (file));
        EXPECT_EQ (driver.getFileKind(), refusedFile);
        EXPECT_TRUE (job.data.isEmpty());
    }

    EXPECT_TRUE (prompts.dialogTitles.isEmpty());
    EXPECT_EQ (prompts.texts(), juce::StringArray ({ "The selected file contains a preset that Vandrel-Bot cannot renumber.",
                                                     "The selected file contains a preset that Vandrel-Bot cannot renumber." }));

    juce::MemoryBlock renumbered ("unchanged", 9);
    // A failed renumbering leaves the output block as it was, so a caller must check the result
    // before using it.
    EXPECT_FALSE (driver.renumberPresets (cut, 0, renumbered));
    EXPECT_EQ (renumbered.toString(), "unchanged");
}

TEST (KR5Device, OffersTheFourBanksAsDestinations)
{
    KR5Device driver;
    // Before any settings reply the presets count from 0, so bank C runs from 2 * 128 = 256 to
    // 383.
    EXPECT_EQ (driver.getBankDestinations(),
               juce::StringArray ({ "Bank A (Presets 000 - 127)", "Bank B (Presets 128 - 255)", "Bank C (Presets 256 - 383)",
                                    "Bank D (Presets 384 - 511)" }));
}

TEST (KR5Device, TakesTheFirstPresetNumberOnlyFromASuccessfulReplyOfItsOwnParameter)
{
    struct Case
    {
        const char* name;
        juce::int32 kind, block, parameter, status;
        bool answered;
        int firstPreset;
    };

    // Each row after the first differs from it in one respect only, so a wrong result points to
    // the check that failed. A first preset of 0 means that the reply was ignored.
    const Case cases[] = {
        { "the reply", 27, 1, 83, 0, true, 1 },
        { "another kind", 26, 1, 83, 0, true, 0 },
        { "another block", 27, 2, 83, 0, true, 0 },
        { "another parameter", 27, 1, 84, 0, true, 0 },
        { "a failure status", 27, 1, 83, 5, true, 0 },
        { "no reply", 27, 1, 83, 0, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new driver for each row, so an accepted 1 cannot carry over into a row that expects 0.
        KR5Device driver;
        SysExTransaction transaction (3000);
        juce::MidiMessage request;
        driver.buildSettingsRequest (kr5Firmware (5, 0), request);
        // The transaction holds the driver's own request, as it would in use, and the reply is
        // added to it below.
        transaction.setRequest (request);

        ParamMessageCodec codec;
        codec.setModel (DeviceModel::kr5);
        ParamMessage reply;
        reply.kind = c.kind;
        reply.a = c.block;
        reply.b = c.parameter;
        reply.status = c.status;
        // The same in every row, including the refused ones, so the value alone never explains the
        // difference.
        reply.value = 1;
        juce::MidiMessage replyMessage;
        codec.buildMessage (replyMessage, reply);

        // In the last row the transaction stays without a response, and the driver must keep its
        // number rather than read a reply that is not there.
        if (c.answered)
            transaction.addResponse (replyMessage);

        driver.handleSettingsReply (transaction);
        EXPECT_EQ (driver.getFirstPresetNumber(), c.firstPreset);
    }
}
