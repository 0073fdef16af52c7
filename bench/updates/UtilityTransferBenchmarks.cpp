// The utility's two long transfers against the simulated KR5 with a set reply latency and
// throughput, through the window as the user runs them:
// - allBanksSend: a 512-preset all-banks file (about 12.6 MB) sent with Begin;
// - wholeBackup: 512 presets, 1024 user cabs and the system data backed up into six files.
// Each reports its wall time beside the simulated wire time (the requests times the reply latency
// plus the request and reply bytes at the throughput); the goal is at most 10 % over. Beside it stands the
// simulated KR5's own mean reply delay, from a request's arrival to its last reply handed over,
// against the set one (the latency plus the mean reply bytes at the throughput): how exactly the
// simulator keeps the wire time. The window's own tick is timed while the transfer runs; the
// goal is under 2 ms.

#include "KR5Resources.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "simulator/SimulatedKR5.h"
#include "skin/SkinManager.h"
#include "updates/KR5BackupDialog.h"
#include "updates/KR5Device.h"
#include "updates/SendFileFixtures.h"
#include "updates/VandrelBotDialog.h"
#include "updates/vbBackupReceiver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr juce::uint32 replyLatencyMs = 2;
constexpr int replyBytesPerSecond = 4'000'000;
constexpr int windowTickMs = 100;

using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** Answers every dialog with its first action (Send) and keeps the texts shown. */
struct AnswerEverything final : public PromptService
{
    int ask (const Prompt&) override { return 0; }
    void tell (const Prompt& prompt) override { shown.add (prompt.text); }
    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    int runDialog (const DialogRequest&) override { return 1; }

    juce::StringArray shown;
};

/** The utility window identified on a simulated KR5 of the set latency and throughput. */
struct UtilityOnTheKR5
{
    UtilityOnTheKR5()
    {
        juce::ZipFile zip (new juce::MemoryInputStream (KR5Resources::utility_zip, (size_t) KR5Resources::utility_zipSize, false),
                           true);
        juce::MemoryBlock xml;

        if (std::unique_ptr<juce::InputStream> stream { zip.createStreamForEntry (zip.getIndexOfFileName ("__components.xml")) })
            stream->readIntoMemoryBlock (xml);

        skinLoaded = skin.loadSkinXml (xml, 2.0).isEmpty() && skin.loadResources (zip).isEmpty();

        device.setReplyLatencyMs (replyLatencyMs);
        device.setThroughput (replyBytesPerSecond);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        driver.loadSkin (skin);
        window = std::make_unique<VandrelBotDialog> (&engine, skin, folder.getFullPathName());
        window->getPorts().addDriver (driver);
        window->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier,
                                               SimulatedKR5::Identity().outputIdentifier);
        window->getSettings().setReceiveFolder (folder.getChildFile ("received").getFullPathName());
        folder.getChildFile ("received").createDirectory();
        identified = pumpUntil ([this] { return window->isIdentified(); }, 10000.0);
    }

    ~UtilityOnTheKR5()
    {
        window.reset();
        engine.stopForShutdown();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
        folder.deleteRecursively();
    }

    /** Runs the message loop, ticking the window every 100 ms and timing each tick, until the
        condition holds or the time is up. */
    template <typename Condition>
    bool pumpUntil (Condition&& condition, double limitMs)
    {
        const auto start = Clock::now();
        auto nextTick = start;

        while (! condition())
        {
            if (millisecondsSince (start) > limitMs)
                return false;

            if (Clock::now() >= nextTick)
            {
                const auto tickStart = Clock::now();
                window->tick();
                tickMs.push_back (millisecondsSince (tickStart));
                nextTick += std::chrono::milliseconds (windowTickMs);
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return true;
    }

    /** Resets what the counters report on. */
    void startMeasuring()
    {
        tickMs.clear();
        prompts.shown.clear();
        device.clearRequestLog();
        repliedBefore = device.getRepliedBytes();
        receivedBefore = device.getReceivedBytes();
        delaysBefore = device.getReplyDelays();
    }

    void report (benchmark::State& state, double wallMs)
    {
        const auto requests = (int) device.getRequestCount();
        const auto repliedBytes = device.getRepliedBytes() - repliedBefore;
        const auto receivedBytes = device.getReceivedBytes() - receivedBefore;
        const auto wireMs = requests * (double) replyLatencyMs
                            + (double) (repliedBytes + receivedBytes) * 1000.0 / replyBytesPerSecond;
        const auto delays = device.getReplyDelays();
        const auto answered = (double) juce::jmax ((juce::int64) 1, delays.answeredRequests - delaysBefore.answeredRequests);
        std::sort (tickMs.begin(), tickMs.end());

        state.counters["wallMs"] = wallMs;
        state.counters["wireMs"] = wireMs;
        state.counters["overWirePercent"] = 100.0 * (wallMs - wireMs) / wireMs;
        state.counters["requests"] = requests;
        state.counters["replyDelayMs"] = (delays.totalMs - delaysBefore.totalMs) / answered;
        state.counters["setReplyDelayMs"] = replyLatencyMs + (double) repliedBytes * 1000.0 / replyBytesPerSecond / answered;
        state.counters["tickMaxMs"] = tickMs.empty() ? 0.0 : tickMs.back();
        state.counters["tickMedianMs"] = tickMs.empty() ? 0.0 : tickMs[tickMs.size() / 2];
    }

    AnswerEverything prompts;
    PromptService::ScopedOverride answering { prompts };
    juce::File folder { juce::File::createTempFile ("utility-bench") };
    SkinManager skin;
    bool skinLoaded = false, identified = false;
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5Device driver;
    std::unique_ptr<VandrelBotDialog> window;
    std::vector<double> tickMs;
    juce::int64 repliedBefore = 0, receivedBefore = 0;
    SimulatedKR5::ReplyDelays delaysBefore;
};

void allBanksSend (benchmark::State& state)
{
    static const auto file = SendFiles::presets (512, 0, 8 * 1024);

    for (auto _ : state)
    {
        UtilityOnTheKR5 utility;

        if (! utility.skinLoaded || ! utility.identified)
        {
            state.SkipWithError ("the utility did not identify the simulated KR5");
            return;
        }

        // The tick after the identification checks for a firmware offer once; it is no tick of the send.
        utility.window->tick();
        utility.window->loadSendData (file, "/files/all-banks.syx");
        utility.startMeasuring();
        const auto start = Clock::now();
        utility.window->buttonClicked (utility.window->getWidgets().btnBegin.get());

        if (! utility.pumpUntil ([&] { return ! utility.window->isTransferring() && ! utility.prompts.shown.isEmpty(); },
                                 600000.0)
            || ! utility.prompts.shown[0].startsWith ("Transfer complete!"))
        {
            state.SkipWithError ("the send did not complete");
            return;
        }

        utility.report (state, millisecondsSince (start));
        state.counters["fileMB"] = (double) file.getSize() / 1.0e6;
    }
}

void wholeBackup (benchmark::State& state)
{
    for (auto _ : state)
    {
        UtilityOnTheKR5 utility;

        if (! utility.skinLoaded || ! utility.identified)
        {
            state.SkipWithError ("the utility did not identify the simulated KR5");
            return;
        }

        auto& window = *utility.window;
        window.buttonClicked (window.getWidgets().btnTabRecv.get());
        window.tick();
        window.buttonClicked (window.getWidgets().btnBegin.get());
        auto* panel = dynamic_cast<KR5BackupDialog*> (utility.driver.getBackupPanel());

        if (panel == nullptr)
        {
            state.SkipWithError ("no backup panel");
            return;
        }

        panel->selectSection (true, false, false, false);
        utility.startMeasuring();
        const auto start = Clock::now();
        panel->buttonClicked (panel->getOkayButton());

        if (! utility.pumpUntil ([&] { return ! window.getBackupReceiver().isBusy(); }, 600000.0)
            || ! utility.pumpUntil ([&] { return ! utility.prompts.shown.isEmpty(); }, 1000.0)
            || utility.prompts.shown[0] != "Backup complete.")
        {
            state.SkipWithError ("the backup did not complete");
            return;
        }

        utility.report (state, millisecondsSince (start));
        state.counters["files"] = (double) utility.folder.getChildFile ("received").getNumberOfChildFiles (juce::File::findFiles);
    }
}
} // namespace

BENCHMARK (allBanksSend)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (wholeBackup)->Unit (benchmark::kMillisecond)->Iterations (1);
