// Measures what a user waits for after starting the editor against the simulated KR5: the time
// from start-up until the program is connected and idle, that is until "Initialization" and the
// jobs that follow it (the definitions, the preset and cab names) have ended. Each start is a
// process of its own. A first start has a fresh home folder; a later start reuses the home folder
// of the first, with the definitions it cached. Both run against the simulated KR5 without reply
// latency and with a USB-like latency, and each start prints when each operation began and ended.
// Needs an X display (run it under xvfb-run on a machine without one).

#include "ConnectedAndIdle.h"
#include "MeasureArguments.h"
#include "app/ResourceArchive.h"
#include "desktop/X11Atoms.h"
#include "device/PresetStateMachine.h"
#include "simulator/SimulatedKR5.h"

// After the framework: Xlib defines names that the framework uses.
#include "MeasureEnvironment.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr auto childOption = "--child";
constexpr double startTimeoutMs = 300000.0;

/** The reply latency of a USB-connected unit, per reply. */
constexpr int usbLikeLatencyMs = 2;

/** The names of the operations running now, joined. */
juce::String runningOperations (Ded3DeviceManager& devices)
{
    juce::StringArray names;

    for (auto* operation : devices.getRunningOperations())
        names.add (operation->getName());

    return names.joinIntoString (", ");
}

/** Prints the running operations whenever they change, looking at them whenever the device
    manager's listeners hear an event as well as whenever the message loop returns to the
    measurement, which may be a while later. */
struct OperationTimeline final : public juce::ChangeListener
{
    Ded3DeviceManager& devices;
    const double start;
    juce::String shown;
    double firstOperation = -1.0;

    OperationTimeline (Ded3DeviceManager& manager, double startTime) : devices (manager), start (startTime)
    {
        devices.addChangeListener (this);
    }

    ~OperationTimeline() override { devices.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { look(); }

    void look()
    {
        const auto now = runningOperations (devices);

        if (now == shown)
            return;

        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        if (firstOperation < 0.0)
            firstOperation = elapsed;

        std::printf ("    %7.0f ms  %s\n", elapsed, now.isEmpty() ? "(no operation)" : now.toRawUTF8());
        shown = now;
    }
};

/** One start of the editor, in this process: writes the time to connected and idle and the
    number of requests the simulated KR5 received to the result file; prints the operations'
    timeline to stdout. */
int runStart (int latencyMs, const char* resultPath)
{
    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto app = std::make_unique<ZibEditApplication>();

    // As the program does with --simulator: the simulated KR5 is listed before the window opens.
    app->connectSimulatedDevice();
    auto* device = app->getSimulatedDevice();
    device->setReplyLatencyMs ((juce::uint32) latencyMs);
    auto archive = ResourceArchive::openBuiltIn();

    if (! app->startUp (*archive))
        return 1;

    auto timeline = std::make_unique<OperationTimeline> (*app->getDeviceManager(), start);
    auto elapsed = 0.0;

    while (! isConnectedAndIdle (*app) && (elapsed = juce::Time::getMillisecondCounterHiRes() - start) < startTimeoutMs)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        timeline->look();
    }

    elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    const auto settled = isConnectedAndIdle (*app);
    const auto requests = (int) device->getRequestCount();
    const auto replyDelays = device->getReplyDelays();
    const auto firstOperation = timeline->firstOperation;
    timeline.reset();
    app->shutdown();
    app.reset();

    if (! settled)
        return 1;

    auto* out = std::fopen (resultPath, "w");

    if (out == nullptr)
        return 1;

    std::fprintf (out, "%.1f %.1f %d %.1f\n", elapsed, firstOperation, requests, replyDelays.totalMs);
    std::fclose (out);
    return 0;
}

/** What one start measured: its time, when its first operation began, the requests the
    simulated KR5 received and the time their replies took from each request's arrival to the
    reply's departure. */
struct Start
{
    double connectedAndIdleMs = 0.0, firstOperationMs = 0.0;
    int requests = 0;
    double replyMs = 0.0;

    /** The time from the first operation to connected and idle: the link's part of the start. */
    double linkMs() const { return connectedAndIdleMs - firstOperationMs; }
};

/** Runs one start as a child process in the given home folder; false when it failed. */
bool startChild (const char* self, const juce::File& home, int latencyMs, Start& result)
{
    const auto resultFile = home.getSiblingFile (home.getFileName() + "-result.txt");
    const auto ok = MeasureEnvironment::runInHome (self, home, { childOption, juce::String (latencyMs),
                                                                 resultFile.getFullPathName() });
    const auto fields = juce::StringArray::fromTokens (resultFile.loadFileAsString(), true);
    resultFile.deleteFile();

    if (! ok || fields.size() < 4)
        return false;

    result = { fields[0].getDoubleValue(), fields[1].getDoubleValue(), fields[2].getIntValue(), fields[3].getDoubleValue() };
    return true;
}

/** Prints min / median / max of the starts of one kind, and the median start's link time (from
    its first operation on) against the sum of the reply times it waited for: the nominal latency
    of each request, and the time each reply took on the simulated KR5, which a loaded machine
    stretches. */
void printSummary (const char* kind, int latencyMs, std::vector<Start> starts, int goalWithoutLatencyMs)
{
    std::sort (starts.begin(), starts.end(), [] (const Start& a, const Start& b)
               { return a.connectedAndIdleMs < b.connectedAndIdleMs; });
    const auto& median = starts[starts.size() / 2];
    std::printf ("%s, reply latency %d ms: connected and idle after %.0f / %.0f / %.0f ms (min / median / max of %d); "
                 "median %d requests, %.0f ms from the first operation on",
                 kind, latencyMs, starts.front().connectedAndIdleMs, median.connectedAndIdleMs,
                 starts.back().connectedAndIdleMs, (int) starts.size(), median.requests, median.linkMs());

    if (latencyMs == 0)
    {
        std::printf (" (goal: at most %d ms)", goalWithoutLatencyMs);
    }
    else
    {
        const auto nominal = (double) median.requests * latencyMs;
        std::printf ("; its replies took %.0f ms at the nominal latency (%.2f x that), %.0f ms as the simulated KR5 "
                     "sent them (%.2f x that; goal at most 1.2)",
                     nominal, median.linkMs() / nominal, median.replyMs, median.linkMs() / median.replyMs);
    }

    std::printf ("\n");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == childOption)
        return runStart (juce::String (argv[2]).getIntValue(), argv[3]);

    auto runs = 3;
    const auto exitCode = MeasureEnvironment::readCountAndRequireDisplay (argc, argv,
                                                                          "kr5_first_connection_measure", "[RUNS]", 100, runs);

    if (exitCode >= 0)
        return exitCode;

    for (const auto latencyMs : { 0, usbLikeLatencyMs })
    {
        std::vector<Start> firstStarts, laterStarts;

        for (int run = 0; run < runs; ++run)
        {
            const MeasureEnvironment::TemporaryFolder home;
            Start first, later;
            std::printf ("run %d, reply latency %d ms, first start:\n", run + 1, latencyMs);

            if (! startChild (argv[0], home.folder, latencyMs, first))
            {
                std::fprintf (stderr, "kr5_first_connection_measure: a first start failed\n");
                return 1;
            }

            std::printf ("run %d, reply latency %d ms, later start:\n", run + 1, latencyMs);

            if (! startChild (argv[0], home.folder, latencyMs, later))
            {
                std::fprintf (stderr, "kr5_first_connection_measure: a later start failed\n");
                return 1;
            }

            firstStarts.push_back (first);
            laterStarts.push_back (later);
        }

        printSummary ("first start", latencyMs, firstStarts, 2000);
        printSummary ("later start", latencyMs, laterStarts, 1000);
    }

    return 0;
}
