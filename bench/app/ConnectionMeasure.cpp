// Measures the whole editor against the simulated KR5: the time from start-up until the
// "Initialization" operation has ended, and the processor time and wake-ups of every thread while
// connected and idle, side by side with a bare JUCE window in a process of its own over the same
// seconds. Needs an X display (run it under xvfb-run on a machine without one).

#include "MeasureArguments.h"
#include "app/MainAppWindow.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "device/KR5DeviceManager.h"
#include "desktop/X11Atoms.h"
#include "protocol/ExclusivePortLock.h"
#include "protocol/ParamMessage.h"
#include "simulator/SimulatedKR5.h"

// After the framework: Xlib defines names that the framework uses.
#include "MeasureEnvironment.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

extern char** environ;

namespace
{
constexpr auto bareWindowOption = "--bare-window";
constexpr auto simulatedDeviceThread = "Simulated KR5";
constexpr auto measurementThread = "Measurement";

/** The threads of the editor's process that are not the editor: the simulated device and the
    readings of this program. */
const juce::StringArray notTheEditor { simulatedDeviceThread, measurementThread };

constexpr int windowSeconds = 5;

/** What one thread has used so far. */
struct ThreadUse
{
    double seconds = 0.0;       // processor time, user and system
    double wakeUps = 0.0;       // voluntary context switches: each is a sleep the thread woke from
};

/** The processor time of a thread in seconds: from the scheduler's nanosecond count where the
    system keeps one, else from its 10 ms accounting steps. */
double processorSeconds (const juce::File& task)
{
    const auto scheduled = juce::StringArray::fromTokens (task.getChildFile ("schedstat").loadFileAsString(), true);

    if (scheduled.size() >= 1 && scheduled[0].containsOnly ("0123456789"))
        return scheduled[0].getDoubleValue() / 1.0e9;

    const auto ticksPerSecond = (double) sysconf (_SC_CLK_TCK);
    const auto fields = juce::StringArray::fromTokens (
        task.getChildFile ("stat").loadFileAsString().fromLastOccurrenceOf (")", false, false), true);
    return (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / ticksPerSecond;
}

/** The use of every live thread of a process so far, summed by thread name. */
std::map<juce::String, ThreadUse> threadUse (int pid)
{
    std::map<juce::String, ThreadUse> use;
    const juce::File tasks ("/proc/" + juce::String (pid) + "/task");

    for (const auto& task : tasks.findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = task.getChildFile ("comm").loadFileAsString().trim();
        auto& entry = use[name];
        entry.seconds += processorSeconds (task);

        juce::StringArray status;
        status.addLines (task.getChildFile ("status").loadFileAsString());

        for (const auto& line : status)
            if (line.startsWith ("voluntary_ctxt_switches:"))
                entry.wakeUps += line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();
    }

    return use;
}

/** Prints the use of each thread between two readings; returns the processor time of the threads
    not excluded. */
double printUse (const char* title, const std::map<juce::String, ThreadUse>& before,
                 const std::map<juce::String, ThreadUse>& after, double wallSeconds,
                 const juce::StringArray& excluded = {})
{
    std::printf ("%s\n", title);
    double total = 0.0, totalWakeUps = 0.0;

    for (const auto& [name, use] : after)
    {
        const auto start = before.count (name) != 0 ? before.at (name) : ThreadUse();
        const auto seconds = use.seconds - start.seconds;
        const auto wakeUps = (use.wakeUps - start.wakeUps) / wallSeconds;
        std::printf ("  %-18s %5.2f %% of one core  %7.1f wake-ups/s\n", name.toRawUTF8(), 100.0 * seconds / wallSeconds,
                     wakeUps);

        if (! excluded.contains (name))
        {
            total += seconds;
            totalWakeUps += wakeUps;
        }
    }

    std::printf ("  %-18s %5.2f %% of one core  %7.1f wake-ups/s\n", "total", 100.0 * total / wallSeconds, totalWakeUps);
    return total;
}

/** Prints what the simulated KR5 received, per second: every request by function byte, and
    parameter messages by kind and block, the most frequent first. */
void printRequests (const juce::Array<juce::MidiMessage>& requests, double wallSeconds)
{
    std::map<juce::String, int> counts;

    for (const auto& request : requests)
    {
        const auto* bytes = request.getRawData();
        const auto size = request.getRawDataSize();
        auto key = "function 0x" + juce::String::toHexString (size > 5 ? bytes[5] : 0).paddedLeft ('0', 2);

        if (ParamMessage message; parseParamMessage (request, message))
            key << ", kind " << message.kind << ", block " << message.a;

        ++counts[key];
    }

    std::vector<std::pair<int, juce::String>> sorted;

    for (const auto& [key, count] : counts)
        sorted.emplace_back (count, key);

    std::sort (sorted.rbegin(), sorted.rend());
    std::printf ("requests the simulated KR5 received: %.1f/s\n", requests.size() / wallSeconds);

    for (const auto& [count, key] : sorted)
        std::printf ("  %7.1f/s  %s\n", count / wallSeconds, key.toRawUTF8());
}

struct EndOfInitialization final : public juce::ChangeListener
{
    Ded3DeviceManager& devices;
    bool ended = false;

    explicit EndOfInitialization (Ded3DeviceManager& manager) : devices (manager) { devices.addChangeListener (this); }
    ~EndOfInitialization() override { devices.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        int first = 0, second = 0;

        if (devices.getEvents().getEvent (first, second) == devices.getOperations().initialization.getEndEvent())
            ended = true;
    }
};

/** Runs the message loop for the given time as the program's own loop runs, blocking while
    there is nothing to do. Once stopped, the framework's loop cannot run again: call it once. */
void runMessageLoopOnceFor (int milliseconds)
{
    juce::Timer::callAfterDelay (milliseconds, [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();
}

/** The processor time of a process's threads, less the excluded ones. */
double totalSeconds (const std::map<juce::String, ThreadUse>& use, const juce::StringArray& excluded = {})
{
    double total = 0.0;

    for (const auto& [name, entry] : use)
        if (! excluded.contains (name))
            total += entry.seconds;

    return total;
}

/**
    Reads both processes at the start and end of the idle time and every few seconds between, so
    that the ratio of each stretch can be told apart from the others: one busy moment of the
    machine then spoils one stretch, not the whole figure.

    The readings run on a thread of their own, which the editor's total leaves out: reading the
    system's thread statistics is this program's work, not the editor's, and the bare window's
    process does none of it.
*/
class IdleReadings final : private juce::Thread
{
public:
    IdleReadings (int editorPid, int barePid) : juce::Thread (measurementThread), editor (editorPid), bare (barePid) {}

    ~IdleReadings() override { stopThread (10000); }

    /** Takes the first readings and returns once they are taken. */
    void begin()
    {
        startThread();
        firstTaken.wait (-1);
    }

    /** Takes the last readings and returns once they are taken. */
    void end()
    {
        signalThreadShouldExit();
        notify();
        stopThread (10000);
    }

    std::map<juce::String, ThreadUse> editorBefore, editorAfter, bareBefore, bareAfter;
    double wallSeconds = 0.0;
    std::vector<double> ratios;

private:
    void run() override
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        editorBefore = threadUse (editor);
        bareBefore = threadUse (bare);
        firstTaken.signal();

        auto lastEditor = totalSeconds (editorBefore, notTheEditor), lastBare = totalSeconds (bareBefore);

        while (! threadShouldExit())
        {
            wait (windowSeconds * 1000);

            if (threadShouldExit())
                break;

            const auto editorNow = totalSeconds (threadUse (editor), notTheEditor);
            const auto bareNow = totalSeconds (threadUse (bare));

            if (bareNow > lastBare)
                ratios.push_back ((editorNow - lastEditor) / (bareNow - lastBare));

            lastEditor = editorNow;
            lastBare = bareNow;
        }

        editorAfter = threadUse (editor);
        bareAfter = threadUse (bare);
        wallSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    }

    const int editor, bare;
    juce::WaitableEvent firstTaken;
};

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto size = values.size();
    return size % 2 == 1 ? values[size / 2] : (values[size / 2 - 1] + values[size / 2]) / 2.0;
}

/** The process of comparison: an empty JUCE window of the editor's size, idle for the given time. */
int runBareWindow (int seconds)
{
    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;
    juce::DocumentWindow window ("Bare window", juce::Colours::darkgrey, juce::DocumentWindow::allButtons);
    window.setUsingNativeTitleBar (true);
    window.setSize (1282, 962);
    window.setVisible (true);
    runMessageLoopOnceFor (seconds * 1000);
    return 0;
}

/** Starts this program again as the bare window; returns its process id, or -1. */
pid_t startBareWindow (const char* self, int seconds)
{
    const auto lifetime = juce::String (seconds);
    char* const arguments[] { const_cast<char*> (self), const_cast<char*> (bareWindowOption),
                              const_cast<char*> (lifetime.toRawUTF8()), nullptr };
    pid_t pid = -1;
    return posix_spawn (&pid, self, nullptr, nullptr, arguments, environ) == 0 ? pid : -1;
}

void stopBareWindow (pid_t pid)
{
    kill (pid, SIGTERM);
    int status = 0;
    waitpid (pid, &status, 0);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && juce::String (argv[1]) == bareWindowOption)
        return runBareWindow (juce::jmax (1, atoi (argv[2])));

    auto idleSeconds = 10;
    const auto exitCode = MeasureEnvironment::readCountAndRequireDisplay (argc, argv,
                                                                          "kr5_connection_measure", "[SECONDS]", 3600, idleSeconds);

    if (exitCode >= 0)
        return exitCode;

    // The window of comparison starts first, so that it is settled when the measurement begins;
    // it lives long enough to outlast a slow start-up.
    const auto bareWindow = startBareWindow (argv[0], idleSeconds + 60);

    if (bareWindow < 0)
    {
        std::fprintf (stderr, "kr5_connection_measure: the bare window could not be started\n");
        return 1;
    }

    // The simulated KR5's port lock is kept apart, so that a running editor does not stop this one.
    const MeasureEnvironment::TemporaryFolder lockFolder;
    ::setenv (ExclusivePortLock::lockFolderVariable, lockFolder.folder.getFullPathName().toRawUTF8(), 1);

    // The editor starts as on a first run, in a home folder of its own, and leaves the user's
    // settings alone.
    const MeasureEnvironment::TemporaryFolder home;
    ::setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto app = std::make_unique<ZibEditApplication>();
    auto archive = ResourceArchive::openBuiltIn();

    if (! app->startUp (*archive))
    {
        stopBareWindow (bareWindow);
        return 1;
    }

    app->connectSimulatedDevice();
    EndOfInitialization watcher (*app->getDeviceManager());

    while (! watcher.ended && juce::Time::getMillisecondCounterHiRes() - start < 30000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    if (! watcher.ended)
    {
        std::fprintf (stderr, "Initialization did not end within 30 s\n");
        stopBareWindow (bareWindow);
        return 1;
    }

    std::printf ("start-up to the end of \"Initialization\": %.0f ms\n", juce::Time::getMillisecondCounterHiRes() - start);

    // The jobs that follow a first connection (the definitions, the preset and cab names) end
    // before the idle measurement begins: it starts once no operation has run for two seconds.
    auto lastBusy = juce::Time::getMillisecondCounterHiRes();

    while (juce::Time::getMillisecondCounterHiRes() - lastBusy < 2000.0
           && juce::Time::getMillisecondCounterHiRes() - start < 300000.0)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (app->getDeviceManager()->isOperationActive())
            lastBusy = juce::Time::getMillisecondCounterHiRes();
    }

    std::printf ("start-up to the end of the jobs that follow it: %.0f ms\n", lastBusy - start);

    if (auto* device = app->getSimulatedDevice())
        device->clearRequestLog();

    IdleReadings readings ((int) getpid(), (int) bareWindow);
    readings.begin();
    runMessageLoopOnceFor (idleSeconds * 1000);
    readings.end();
    stopBareWindow (bareWindow);
    const auto wall = readings.wallSeconds;
    const auto requests = app->getSimulatedDevice() != nullptr ? app->getSimulatedDevice()->getRequestLog()
                                                              : juce::Array<juce::MidiMessage>();

    std::printf ("connected and idle for %.1f s, side by side with a bare JUCE window:\n", wall);
    const auto editor = printUse ("the editor (its total without the simulated device and the measurement):",
                                  readings.editorBefore, readings.editorAfter, wall, notTheEditor);
    const auto bare = printUse ("the bare window:", readings.bareBefore, readings.bareAfter, wall);

    std::printf ("the editor without the simulated device and the measurement: %.2f %% of one core; "
                 "the bare window: %.2f %%",
                 100.0 * editor / wall, 100.0 * bare / wall);

    if (bare > 0.0)
        std::printf ("; ratio %.2f (goal: at most 1.3)", editor / bare);

    std::printf ("\n");

    if (! readings.ratios.empty())
    {
        std::printf ("ratio of each %d s stretch:", windowSeconds);

        for (auto ratio : readings.ratios)
            std::printf (" %.2f", ratio);

        std::printf ("; median %.2f (goal: at most 1.3)\n", median (readings.ratios));
    }

    printRequests (requests, wall);

    app->shutdown();
    app.reset();
    return 0;
}
