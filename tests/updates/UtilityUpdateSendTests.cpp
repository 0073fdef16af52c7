#include "updates/UtilitySendFixture.h"

#include "protocol/SysExFunctions.h"

#include <gtest/gtest.h>

namespace Fn = SysExFunction;

namespace
{
/** The text the driver shows for a kind once its send has ended well: its complete text, or the
    firmware notice when it has none. */
juce::String endTextOf (KR5Device& driver, int kind)
{
    driver.setFileKind (kind);
    juce::String text;

    if (! driver.transferCompleteText (text))
        driver.firmwareNoticeText (text);

    return text;
}
} // namespace

TEST_F (UtilitySendTest, SystemFirmwareTypePelvoxAndFootControllerFilesReachTheDevice)
{
    const auto systemData = SendFiles::imageBytes (2700, 1);
    const auto typeImage = SendFiles::imageBytes (3000, 2);
    const auto pelvoxImage = SendFiles::imageBytes (1800, 3);
    const auto footController = SendFiles::messages ({ { Fn::function04, 3 } });

    struct Case
    {
        const char* what;
        juce::MemoryBlock file;
        int kind;
        std::function<bool()> reached;
    };

    const Case cases[] {
        { "system", SendFiles::systemFile (systemData), systemBackupFile,
          [&] { return device.getSystemData() == systemData; } },
        { "firmware-type data", SendFiles::updateFile (Fn::firmwareTypeStart, typeImage, 2, 0), firmwareTypeFile,
          [&] { return device.getReceivedUpdate (Fn::firmwareTypeStart).bytes == typeImage; } },
        { "Pelvox data on firmware 5.01", SendFiles::updateFile (Fn::pelvoxStart, pelvoxImage, 1, 0), pelvoxFile,
          [&] { return device.getReceivedUpdate (Fn::pelvoxStart).bytes == pelvoxImage; } },
    };

    // The system file's dialog is confirmed; the others have none.
    answerDialogs ([] (SendFileDialog&) {});
    advanceClock = true;

    for (const auto& c : cases)
    {
        const auto shown = send (c.file);
        EXPECT_EQ (shown, endTextOf (driver, c.kind)) << c.what;
        EXPECT_TRUE (c.reached()) << c.what;
        EXPECT_FALSE (utility->isTransferring()) << c.what;
    }

    // The foot controller's lead-in goes unanswered, and its first message leaves 3000 ms after it
    // on the program's clock. The clock stands still until the device has the lead-in, so that
    // both are timed from there, and then stops at 3000 ms after it until the first message is
    // in: the message leaves at that moment on the clock, however late the threads run.
    prompts.shown.clear();
    utility->loadSendData (footController, "/files/fc.syx");
    utility->buttonClicked (utility->getWidgets().btnBegin.get());
    ASSERT_TRUE (TestTicks::tickUntil ([this] { return device.getFootControllerUpdate().leadInArrived; },
                                       [] { juce::Thread::sleep (1); }, 2000));
    const auto leadInAt = device.getFootControllerUpdate().leadInAt;
    constexpr juce::uint32 leadInWaitMs = 3000;
    ASSERT_TRUE (TestTicks::tickUntil ([this] { return ! device.getFootControllerUpdate().payloads.empty(); },
                                       [&]
                                       {
                                           device.waitUntilIdle();
                                           clock.advance (juce::jmin (100u, leadInAt + leadInWaitMs - clock.now()));
                                           utility->tick();
                                           juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                       },
                                       5000));
    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }));
    EXPECT_EQ (prompts.texts(), juce::StringArray { endTextOf (driver, footControllerFile) });

    const auto update = device.getFootControllerUpdate();
    ASSERT_EQ (update.payloads.size(), 3u);
    EXPECT_EQ (update.firstMessageAt - update.leadInAt, leadInWaitMs);
}

TEST_F (UtilitySendTest, FirmwareShowsPleaseWaitWithAFullBarThenTheNoticeAndTheNewVersionAfterwards)
{
    driver.setFirmwareNoticeDelay (5000);
    device.setProgrammingDelayMs (4000);
    advanceClock = true;
    prompts.shown.clear();
    utility->loadSendData (SendFiles::updateFile (Fn::firmwareStart, SendFiles::imageBytes (5000, 4), 6, 3), "/files/fw.syx");
    utility->buttonClicked (utility->getWidgets().btnBegin.get());
    ASSERT_TRUE (utility->isTransferring());

    ASSERT_TRUE (tickUntil ([this] { return labelText ("labelProgress") == "Please wait..."; }));
    EXPECT_FALSE (utility->isTransferring());
    EXPECT_EQ (utility->getWidgets().progressBar->getProgress(), 1.0);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");
    EXPECT_EQ (device.getReceivedUpdate (Fn::firmwareStart).bytes, SendFiles::imageBytes (5000, 4));

    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }));
    EXPECT_EQ (prompts.texts(), juce::StringArray { endTextOf (driver, firmwareFile) });
    utility->tick();
    EXPECT_EQ (labelText ("labelProgress"), "");

    // Once the device has programmed it, the next identification shows the new version.
    utility->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier,
                                            SimulatedKR5::Identity().outputIdentifier);
    ASSERT_TRUE (tickUntil ([this] { return utility->isIdentified(); }));
    EXPECT_EQ (labelText ("labelConnected"), "Connected (FW: 6.03)");
}

TEST_F (UtilitySendTest, RefusedFirmwareShowsTheDevicesStatusOnce)
{
    device.refuseNextUpdate (30);
    EXPECT_EQ (send (SendFiles::updateFile (Fn::firmwareStart, SendFiles::imageBytes (900, 5), 6, 3)),
               "The connected device returned the following error status:\n"
               "This firmware is not compatible with your unit. It was not installed.");

    for (int i = 0; i < 10; ++i)
        utility->tick();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (device.getReceivedUpdate (Fn::firmwareStart).bytes.isEmpty());
}

TEST_F (UtilitySendTest, APanelsFileIsSentFromMemoryAndAnEmptyOneIsRefused)
{
    auto& listener = static_cast<vbPanel::Listener&> (*utility);
    const auto image = SendFiles::imageBytes (1200, 6);

    prompts.shown.clear();
    listener.sendFileData (SendFiles::updateFile (Fn::firmwareStart, image, 6, 0));
    EXPECT_TRUE (utility->getSendFile().isHeldInMemory());
    EXPECT_TRUE (utility->getSendFile().getPath().isEmpty());
    EXPECT_EQ (utility->getSendFile().getDisplayName(), "KR5 firmware");
    EXPECT_TRUE (utility->isTransferring());
    ASSERT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }));
    EXPECT_EQ (prompts.texts(), juce::StringArray { endTextOf (driver, firmwareFile) });
    EXPECT_EQ (device.getReceivedUpdate (Fn::firmwareStart).bytes, image);

    // An empty block is refused as a file that is not recognised, and nothing goes out.
    prompts.shown.clear();
    device.clearRequestLog();
    listener.sendFileData ({});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (prompts.texts(), juce::StringArray { "The selected file is not a SysEx file that Vandrel-Bot can send." });
    EXPECT_FALSE (utility->isTransferring());
    EXPECT_EQ (countRequests (Fn::firmwareStart), 0);
}
