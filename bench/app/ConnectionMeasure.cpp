// Measures the whole editor against the simulated KR5: the time from start-up until the
// "Initialization" operation has ended, and the processor time used while connected and idle.
// Needs a display (run it under xvfb-run on a machine without one).

#include "app/MainAppWindow.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "device/Ded3DeviceManager.h"
#include "platform/X11Atoms.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace
{
/** Processor seconds used so far by each live thread of the process, by thread name. */
std::map<juce::String, double> threadTimes()
{
    const auto ticksPerSecond = (double) sysconf (_SC_CLK_TCK);
    std::map<juce::String, double> times;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = task.getChildFile ("comm").loadFileAsString().trim();
        const auto fields = juce::StringArray::fromTokens (
            task.getChildFile ("stat").loadFileAsString().fromLastOccurrenceOf (")", false, false), true);
        times[name] += (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / ticksPerSecond;
    }

    return times;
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

        if (devices.getEvent (first, second) == devices.getOperations().initialization.getEndEvent())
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
} // namespace

int main (int argc, char** argv)
{
    const auto idleSeconds = argc > 1 ? juce::jmax (1, atoi (argv[1])) : 10;

    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto app = std::make_unique<ZibEditApplication>();
    auto archive = ResourceArchive::openBuiltIn();

    if (! app->startUp (*archive))
        return 1;

    app->connectSimulatedDevice();
    EndOfInitialization watcher (*app->getDeviceManager());

    while (! watcher.ended && juce::Time::getMillisecondCounterHiRes() - start < 30000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    if (! watcher.ended)
    {
        std::printf ("Initialization did not end within 30 s\n");
        return 1;
    }

    std::printf ("start-up to the end of \"Initialization\": %.0f ms\n", juce::Time::getMillisecondCounterHiRes() - start);

    const auto before = threadTimes();
    const auto idleStart = juce::Time::getMillisecondCounterHiRes();
    runMessageLoopOnceFor (idleSeconds * 1000);
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - idleStart) / 1000.0;
    const auto after = threadTimes();

    double editor = 0.0;
    std::printf ("connected and idle for %.1f s, processor time per thread:\n", wall);

    for (const auto& [name, seconds] : after)
    {
        const auto used = seconds - (before.count (name) != 0 ? before.at (name) : 0.0);
        std::printf ("  %-18s %5.2f %% of one core\n", name.toRawUTF8(), 100.0 * used / wall);

        if (name != "Simulated KR5")
            editor += used;
    }

    std::printf ("the editor without the simulated device: %.2f %% of one core\n", 100.0 * editor / wall);

    app->shutdown();
    app.reset();
    return 0;
}
