/*
 * Sends files from the utility window to a simulated KR5 and checks both what the user is shown
 * and what the device has stored. A typical test builds a file, scripts the dialog answers,
 * presses Begin and ticks until a box appears, then compares the device's memory with the words
 * the file was built from. Tests that must act or look during a transfer press Begin themselves,
 * because send() returns only after the wait for the closing box. Scripted answers have to be set
 * before Begin is pressed.
 */
#include "updates/UtilitySendFixture.h"
#include "updates/vbBackupPanel.h"

#include <gtest/gtest.h>

namespace
{
constexpr auto presetComplete = "Transfer complete!";
} // namespace

TEST_F (UtilitySendTest, OnePresetGoesToTheEditBufferAndLeavesTheStoredPresetsAlone)
{
    const auto before = storedPreset (256);
    const auto text = send (SendFiles::presets (1, 256));

    juce::String expected;
    // The driver words its text for the kind set last, so the kind has to be set before the text
    // is asked for.
    driver.setFileKind (presetFile);
    driver.transferCompleteText (expected);
    EXPECT_EQ (text, expected);
    EXPECT_TRUE (text.startsWith (presetComplete));
    // The number -1 reads the edit buffer. The expected words are those of preset 0, the first in
    // the file, although its header is addressed to 256.
    EXPECT_EQ (storedPreset (-1), presetAsStored (0));
    EXPECT_EQ (storedPreset (256), before);
    EXPECT_FALSE (utility->isTransferring());
}

TEST_F (UtilitySendTest, ABankGoesToTheChosenBankAndACabToItsUserSlotOrScratchpad)
{
    // Banks hold 128 presets, so Bank C starts at 2 * 128 = 256, and the file's presets 0, 1 and 2
    // must arrive at 256, 257 and 258.
    menus.answer = 3; // Bank C
    answerDialogs ([this] (SendFileDialog& dialog) { driver.getSendDialogs().buttonClicked (dialog.btnBank.get()); });
    const auto text = send (SendFiles::presets (3, 0));
    EXPECT_TRUE (text.startsWith (presetComplete)) << text;

    for (int n = 0; n < 3; ++n)
        EXPECT_EQ (storedPreset (256 + n), presetAsStored (n)) << n;

    answerDialogs (
        [] (SendFileDialog& dialog)
        {
            dialog.checkUser->setToggleState (true, juce::sendNotificationSync);
            // The slot is typed counting from 1 while the device's memory counts from 0, so "5" is
            // checked as user cab 4. The slot 700 in the file gives way to the choice in the
            // dialog.
            dialog.ddSlot->setFreeText ("5", false);
        });
    EXPECT_TRUE (send (SendFiles::cabs (1, 700)).startsWith (presetComplete));
    EXPECT_EQ (storedCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 4)), cabWords (0));

    answerDialogs (
        [] (SendFileDialog& dialog)
        {
            dialog.checkScratchpad->setToggleState (true, juce::sendNotificationSync);
            dialog.ddScratchpad->setSelectedIndex (2);
        });
    EXPECT_TRUE (send (SendFiles::cabs (1, 700)).startsWith (presetComplete));
    EXPECT_EQ (storedCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 2)), cabWords (0));
}

TEST_F (UtilitySendTest, ACabBankFillsTheUserSlotsFromTheFirst)
{
    answerDialogs ([] (SendFileDialog&) {});
    // The cabs are numbered 300 to 302 in the file but must land in user slots 0 to 2, so their
    // order counts and not their numbers.
    EXPECT_TRUE (send (SendFiles::cabs (3, 300)).startsWith (presetComplete));

    for (int n = 0; n < 3; ++n)
        EXPECT_EQ (storedCab (SimulatedMemory::cabNumber (SimulatedMemory::user, n)), cabWords (n)) << n;
}

TEST_F (UtilitySendTest, ASilentDeviceEndsTheSendWithTheNoResponseTextOnce)
{
    device.dropRepliesToFunction (SysExFunction::presetHeader);
    // The missing reply is noticed by a time-out on the test's clock, which tickUntil moves only
    // while this is set.
    advanceClock = true;
    const auto text = send (SendFiles::presets (1));
    EXPECT_EQ (text, "No response received.\nPlease ensure the device is connected and powered on, then try again.");

    // These extra ticks and the message loop run after them give a second box the chance to appear
    // before the boxes are counted.
    for (int i = 0; i < 20; ++i)
        utility->tick();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (prompts.shown.size(), 1u);
    EXPECT_FALSE (utility->isTransferring());
}

TEST_F (UtilitySendTest, ARefusedFileShowsTheDriversTextAndLeavesBeginDisabled)
{
    // Loaded directly because send() expects Begin to be enabled, the opposite of what is checked
    // here.
    utility->loadSendData (SendFiles::presets (1, 0, 64, DeviceModel::kr2), "/files/kr2.syx");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (prompts.texts(), juce::StringArray { "The selected file is for the KR2 and is not valid for the KR5." });
    utility->updateWidgets();
    EXPECT_FALSE (utility->getWidgets().btnBegin->isEnabled());
}

TEST_F (UtilitySendTest, CancelStopsABankSendPartWayAndOnlyBankSendsCanBeCancelled)
{
    // Slow replies stretch the transfer, so that Cancel is pressed while presets are still waiting
    // to go.
    device.setReplyLatencyMs (20);
    advanceClock = true;
    menus.answer = 3; // Bank C
    answerDialogs ([this] (SendFileDialog& dialog) { driver.getSendDialogs().buttonClicked (dialog.btnBank.get()); });
    utility->loadSendData (SendFiles::presets (12, 0), "/files/bank.syx");
    utility->buttonClicked (utility->getWidgets().btnBegin.get());

    ASSERT_TRUE (tickUntil ([this] { return storedPreset (256) == presetAsStored (0); }));
    auto* cancel = utility->getWidgets().btnCancel.get();
    EXPECT_TRUE (utility->isTransferring());
    EXPECT_TRUE (cancel->isEnabled());
    utility->buttonClicked (cancel);
    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }));

    juce::String expected;
    driver.setFileKind (presetBankFile);
    ASSERT_TRUE (driver.transferCancelledText (expected));
    EXPECT_EQ (prompts.texts(), juce::StringArray { expected });
    // Only the last of the 12 presets is checked, because how many get through before the cancel
    // takes effect depends on timing.
    EXPECT_NE (storedPreset (256 + 11), presetAsStored (11));
    EXPECT_FALSE (utility->isTransferring());

    // One preset cannot be cancelled once it goes.
    prompts.shown.clear();
    utility->loadSendData (SendFiles::presets (1, 0), "/files/one.syx");
    utility->buttonClicked (utility->getWidgets().btnBegin.get());
    utility->tick();
    EXPECT_TRUE (utility->isTransferring());
    EXPECT_FALSE (cancel->isEnabled());
    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }));
    EXPECT_TRUE (prompts.texts()[0].startsWith (presetComplete));
}

TEST_F (UtilitySendTest, ADeviceErrorIsShownWithItsStatusText)
{
    // The end message carries a check that does not match the words.
    auto file = SendFiles::presets (1, 0);
    juce::MidiMessage badEnd;
    buildPresetEndMessage (badEnd, DeviceModel::kr5, 12345);
    // The end message is the last one in the file, so it starts at the file size less its own
    // length. Overwriting it in place relies on both end messages being equally long; the header
    // and data stay valid.
    file.copyFrom (badEnd.getRawData(), (int) file.getSize() - badEnd.getRawDataSize(), (size_t) badEnd.getRawDataSize());

    EXPECT_EQ (send (file), "The connected device returned the following error status:\nBad image checksum");

    for (int i = 0; i < 10; ++i)
        utility->tick();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (prompts.shown.size(), 1u);
}

TEST_F (UtilitySendTest, UnpluggingMidStreamIsSilentAndDropsTheFile)
{
    device.setReplyLatencyMs (20);
    advanceClock = true;
    answerDialogs ([] (SendFileDialog&) {});
    utility->loadSendData (SendFiles::presets (129, 0, 4), "/files/all.syx");
    utility->buttonClicked (utility->getWidgets().btnBegin.get());
    // Waiting for the first preset makes sure that the unplugging falls inside the stream. The
    // presets have 4 words each, and the stored form is filled up with zeros.
    ASSERT_TRUE (tickUntil ([this] { return storedPreset (0) == presetAsStored (0, 4); }));

    device.unplug();
    // The end of the transfer is not enough: the file's data must be dropped as well.
    ASSERT_TRUE (tickUntil ([this] { return ! utility->isTransferring() && utility->getSendFile().getData().isEmpty(); }));

    for (int i = 0; i < 20; ++i)
        utility->tick();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");
    EXPECT_EQ (utility->getSendFile().getKind(), notRecognisedFile);
}

TEST_F (UtilitySendTest, BeginAndCancelActByModeAFileSendInSendModeABackupInReceiveMode)
{
    // A single preset goes to the edit buffer, so an unchanged buffer shows that nothing was sent
    // in receive mode.
    const auto before = storedPreset (-1);
    utility->loadSendData (SendFiles::presets (1, 256), "/files/send.syx");
    utility->buttonClicked (utility->getWidgets().btnTabRecv.get());
    utility->updateWidgets();
    ASSERT_TRUE (utility->getWidgets().btnBegin->isEnabled());

    // In receive mode Begin shows the backup panel and sends nothing; Cancel leaves the panel to
    // its own buttons.
    utility->buttonClicked (utility->getWidgets().btnBegin.get());
    auto* panel = driver.getBackupPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), utility.get());
    utility->buttonClicked (utility->getWidgets().btnCancel.get());
    utility->tick();
    EXPECT_FALSE (utility->isTransferring());
    EXPECT_FALSE (utility->getBackupReceiver().isBusy());
    EXPECT_EQ (storedPreset (-1), before);

    // Back in send mode the panel is gone and Begin sends the file kept from before.
    utility->buttonClicked (utility->getWidgets().btnTabSend.get());
    // The panel is only taken out of the window, not deleted, so the pointer from before can still
    // be asked for its parent.
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    utility->updateWidgets();
    ASSERT_TRUE (utility->getWidgets().btnBegin->isEnabled());
    utility->buttonClicked (utility->getWidgets().btnBegin.get());
    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }));
    EXPECT_TRUE (prompts.texts()[0].startsWith (presetComplete));
    EXPECT_EQ (storedPreset (-1), presetAsStored (0));
}
