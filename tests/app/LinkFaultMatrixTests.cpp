// Every fault of the link at every moment of its use: while the device is identified, while the
// start-up reads run, while the program idles and polls, and while a preset is sent as a stream
// of messages. After each fault the link must come back by itself, no operation may be left
// running, the program must follow a change made on the device, the failure must be reported
// as what it was, and the work the fault interrupted must succeed when done again.

#include "SimulatedWindowTest.h"
#include "device/DeviceNameCaches.h"
#include "files/presets/PresetFileHelpers.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedMemory.h"
#include "support/TestFolder.h"

namespace
{
enum class Fault
{
    droppedReplies,
    lateReplies,
    badChecksum,
    slowPackets,
    refusal,
    unplug,
    portsHeldElsewhere
};

enum class Moment
{
    identification,
    startUpReads,
    idle,
    streamSend
};

const char* nameOf (Fault fault)
{
    switch (fault)
    {
        case Fault::droppedReplies: return "DroppedReplies";
        case Fault::lateReplies: return "LateReplies";
        case Fault::badChecksum: return "BadChecksum";
        case Fault::slowPackets: return "SlowPackets";
        case Fault::refusal: return "Refusal";
        case Fault::unplug: return "Unplug";
        case Fault::portsHeldElsewhere: return "PortsHeldElsewhere";
    }

    return "";
}

const char* nameOf (Moment moment)
{
    switch (moment)
    {
        case Moment::identification: return "Identification";
        case Moment::startUpReads: return "StartUpReads";
        case Moment::idle: return "Idle";
        case Moment::streamSend: return "StreamSend";
    }

    return "";
}

/** The result code a refusing device answers with: "not compatible". */
constexpr juce::uint8 refusalCode = 30;

/** The data messages of one preset's stream. */
constexpr int presetDataMessages = 8;

/** How long the fault lasts, in ticks of the window: time enough for every request in flight to
    time out and for the program to notice the link state. */
constexpr int faultTicks = 120;

/** The program against the simulated KR5 with one fault at one moment. */
struct LinkFaultMatrixTest : public SimulatedWindowTest, public ::testing::WithParamInterface<std::tuple<Fault, Moment>>
{
    Fault fault = std::get<0> (GetParam());
    Moment moment = std::get<1> (GetParam());
    TestFolder folder;
    juce::File presetFile;

    /** The start-up reads happen only without the definitions cache. */
    bool startsWithPreparedDefinitions() const override { return std::get<1> (GetParam()) != Moment::startUpReads; }

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        app->getConfiguration()->set (Setting::promptEdited, false);

        // Replies leave at once, so that thousands of them need no moves of the test's clock.
        device->setReplyLatencyMs (0);
    }

    std::vector<juce::uint16> storedWords (int preset) const
    {
        return device->readMemory ([preset] (const SimulatedMemory& m) { return m.getPreset (preset).words; });
    }

    std::vector<juce::uint16> editBufferWords() const
    {
        return device->readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().words; });
    }

    /** The parameter kinds the program asks for at this moment, which a refusing device answers
        with a status. */
    std::vector<int> kindsInUse() const
    {
        switch (moment)
        {
            case Moment::startUpReads:
                return { paramKindDefinition, paramKindValueName, paramKindCabName, paramKindPresetNameByIndex };
            case Moment::idle: return { paramKindPresetStatus };
            case Moment::identification:
            case Moment::streamSend: return {};
        }

        return {};
    }

    void injectFault()
    {
        switch (fault)
        {
            case Fault::droppedReplies: device->dropNextReplies (3); break;
            case Fault::lateReplies: device->setExtraDelayMs (5000); break;
            case Fault::badChecksum: device->corruptNextChecksum(); break;
            case Fault::slowPackets: device->splitRepliesIntoPackets (8, 1000); break;
            case Fault::refusal:
                device->setNextResultCode (refusalCode);

                for (auto kind : kindsInUse())
                    device->answerKindWithStatus (kind, 1);

                break;
            case Fault::unplug: device->unplug(); break;
            case Fault::portsHeldElsewhere:
                device->refusePortOpening (true);
                device->unplug();
                break;
        }
    }

    void endFault()
    {
        device->clearFaults();
        device->setReplyLatencyMs (0);

        if (fault == Fault::unplug)
            device->replug();
    }

    /** Brings the program to the moment of the fault; for a stream send, starts one. */
    void reachTheMoment()
    {
        switch (moment)
        {
            case Moment::identification:
                // The link opens at the first tick.
                break;
            case Moment::startUpReads:
                ASSERT_TRUE (tickUntil ([this] { return device->getRequestLog().size() > 300; }, 3000));
                ASSERT_TRUE (devices->getOperations().queryAllParamDefinitions.isRunning());
                break;
            case Moment::idle:
                ASSERT_TRUE (settleAfterConnecting());
                ASSERT_TRUE (waitUntilIdle());
                break;
            case Moment::streamSend:
                ASSERT_TRUE (settleAfterConnecting());
                ASSERT_TRUE (waitUntilIdle());
                // With a latency each reply waits for the next move of the test's clock, so that
                // the fault finds the stream half sent.
                device->setReplyLatencyMs (1);
                startImport();
                ASSERT_TRUE (tickUntil ([this] { return streamMessagesReceived() >= 2; }, 3000));
                ASSERT_LT (streamMessagesReceived(), presetDataMessages);
                break;
        }
    }

    /** Preset > Import Preset... of the simulated KR5's stored preset 30. */
    void startImport()
    {
        if (presetFile == juce::File())
        {
            presetFile = folder["import.syx"];
            const auto data = PresetFileMessages (DeviceModel::kr5, storedWords (30), 0, 0, -1, 0).file();
            ASSERT_TRUE (presetFile.replaceWithData (data.getData(), data.getSize()));
        }

        prompts.queueFiles ({ presetFile });
        pressKey (juce::KeyPress ('I', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier
                                           | juce::ModifierKeys::altModifier,
                                  0));
    }

    /** The preset data messages the simulated KR5 has received. */
    int streamMessagesReceived() const
    {
        int count = 0;

        for (auto& message : device->getRequestLog())
            if (message.getRawDataSize() > SysExFrame::functionPosition
                && message.getRawData()[SysExFrame::functionPosition] == SysExFunction::presetData)
                ++count;

        return count;
    }

    /** Ticks for the length of the fault, without asking for anything. A device whose ports
        another program holds comes back half way, while the ports are still held. */
    void letTheFaultLast()
    {
        for (int i = 0; i < faultTicks; ++i)
        {
            if (fault == Fault::portsHeldElsewhere && i == faultTicks / 2)
                device->replug();

            tick();
        }
    }

    /** A front-panel scene change reaches the program's model. */
    bool followsAFrontPanelChange()
    {
        PresetStatus status;

        if (! devices->getRecords().getPresetStatus (status))
            return false;

        const auto scene = (status.getScene() + 1) % PresetStatus::numScenes;

        if (! device->frontPanelChangeScene (scene))
            return false;

        return tickUntil ([this, scene]
                          {
                              PresetStatus now;
                              return devices->getRecords().getPresetStatus (now) && now.getScene() == scene;
                          });
    }

    /** Whether the definitions, the preset names and the cab names have all been read. */
    bool startUpReadsComplete() const
    {
        auto names = devices->getNames().getPresetNameCache();
        return names != nullptr && names->getNumValueNames() == SimulatedKR5::presetCount;
    }
};

TEST_P (LinkFaultMatrixTest, TheLinkComesBackAndTheInterruptedWorkSucceedsWhenDoneAgain)
{
    reachTheMoment();
    ASSERT_FALSE (HasFatalFailure());
    const auto shownBefore = prompts.shown.size();

    injectFault();
    letTheFaultLast();
    endFault();

    // The link comes back by itself, with nothing left running and no job waiting.
    ASSERT_TRUE (::settleAfterConnecting (*app, [this] (const std::function<bool()>& c, int n) { return tickUntil (c, n); }, 6000)
                 && waitUntilIdle())
        << "ready " << devices->isDeviceReady() << ", operations " << devices->getRunningOperations().size();
    EXPECT_TRUE (followsAFrontPanelChange());

    // Lost or late replies fail the read that waited for them, which says so; a stream either
    // arrived whole, with nothing said, or its failure is reported as what it was. A link that
    // stays down until its ports come back held by another program may end the work in flight
    // by its time-out before the port watch notices: reported as a time-out. A fault while the
    // device is identified or while the program idles shows nothing: the link recovers.
    const auto shown = prompts.texts().joinIntoString ("\n");
    const auto repliesLost = fault == Fault::droppedReplies || fault == Fault::lateReplies || fault == Fault::badChecksum
                             || fault == Fault::slowPackets;
    const auto timedOut = shown.contains ("Communication time-out");

    if (moment == Moment::startUpReads && (repliesLost || (fault == Fault::portsHeldElsewhere && ! shown.isEmpty())))
    {
        EXPECT_TRUE (timedOut && shown.contains ("Query All Param Definitions")) << shown;
    }
    else if (moment == Moment::streamSend && editBufferWords() != storedWords (30))
    {
        if (repliesLost)
        {
            EXPECT_TRUE (timedOut) << shown;
        }
        else if (fault == Fault::refusal)
        {
            EXPECT_TRUE (shown.contains ("The KR5 refused the")) << shown;
        }
        else
        {
            EXPECT_TRUE (shown.contains ("Connection lost") || (fault == Fault::portsHeldElsewhere && timedOut)) << shown;
        }
    }
    else
    {
        EXPECT_EQ (prompts.shown.size(), shownBefore) << shown;
    }

    // The work the fault interrupted succeeds when done again.
    switch (moment)
    {
        case Moment::identification:
        case Moment::idle:
            break;
        case Moment::startUpReads:
            if (! startUpReadsComplete())
            {
                ASSERT_TRUE (devices->getNames().startQueryAllParamDefinitions());
                ASSERT_TRUE (tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }, 20000));
            }

            EXPECT_TRUE (startUpReadsComplete());
            break;
        case Moment::streamSend:
            startImport();
            EXPECT_TRUE (tickUntil ([this] { return editBufferWords() == storedWords (30); }, 3000));
            EXPECT_TRUE (waitUntilIdle());
            break;
    }
}

INSTANTIATE_TEST_SUITE_P (Cells, LinkFaultMatrixTest,
                          ::testing::Combine (::testing::Values (Fault::droppedReplies, Fault::lateReplies, Fault::badChecksum,
                                                                 Fault::slowPackets, Fault::refusal, Fault::unplug,
                                                                 Fault::portsHeldElsewhere),
                                              ::testing::Values (Moment::identification, Moment::startUpReads, Moment::idle,
                                                                 Moment::streamSend)),
                          [] (const auto& cell)
                          {
                              return std::string (nameOf (std::get<0> (cell.param))) + "During"
                                     + nameOf (std::get<1> (cell.param));
                          });
} // namespace
