// Measures how long the editor takes from the start of its process to a visible and painted main
// window (its hidden panels are made after that first paint), and on to the end of "Initialization" against the simulated KR5 at zero reply
// latency, side by side with a bare JUCE window started the same way. Every start is a process of
// its own with a fresh home folder; bare and editor starts alternate. Needs an X display (run it
// under xvfb-run on a machine without one).

#include "MeasureArguments.h"
#include "app/MainAppWindow.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "device/KR5DeviceManager.h"
#include "desktop/X11Atoms.h"
#include "simulator/SimulatedKR5.h"

// After the framework: Xlib defines names that the framework uses.
#include "MeasureEnvironment.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr auto childOption = "--child";
constexpr int connectionTimeoutMs = 30000;

using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** The processor time the process has used so far, all its threads, in milliseconds: less
    sensitive to the machine's load than the time on the wall. */
double processorMilliseconds()
{
    timespec used {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &used);
    return (double) used.tv_sec * 1000.0 + (double) used.tv_nsec / 1.0e6;
}

/** Paints the whole window now, as its first expose would. */
void paintNow (juce::Component& window)
{
    window.repaint();

    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

/** Notes when the device manager's listeners hear the end of "Initialization": the message loop
    may go on with other work for a while before it returns to the measurement. */
struct EndOfInitialization final : public juce::ChangeListener
{
    Ded3DeviceManager& devices;
    bool ended = false;
    Clock::time_point endTime;

    explicit EndOfInitialization (Ded3DeviceManager& manager) : devices (manager) { devices.addChangeListener (this); }
    ~EndOfInitialization() override { devices.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        int first = 0, second = 0;

        if (! ended && devices.getEvents().getEvent (first, second) == devices.getOperations().initialization.getEndEvent())
        {
            ended = true;
            endTime = Clock::now();
        }
    }
};

/** A bare window of the editor's size with the editor's kind of title bar, visible and painted. */
void runBareWindow (Clock::time_point start, FILE* out)
{
    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;
    juce::DocumentWindow window ("Bare window", juce::Colours::darkgrey, juce::DocumentWindow::allButtons);
    window.setUsingNativeTitleBar (false);
    window.setResizable (true, true);
    window.setSize (1282, 962);
    window.centreWithSize (1282, 962);
    window.setVisible (true);
    paintNow (window);
    const auto visible = millisecondsSince (start);
    std::fprintf (out, "%.1f 0 %.1f\n", visible, processorMilliseconds());
}

/** The editor with the simulated KR5 at zero latency: visible and painted, then connected. */
int runEditor (Clock::time_point start, FILE* out)
{
    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;
    auto app = std::make_unique<ZibEditApplication>();

    // As the program does with --simulator: the simulated KR5 is listed before the window opens.
    app->connectSimulatedDevice();
    app->getSimulatedDevice()->setReplyLatencyMs (0);
    auto archive = ResourceArchive::openBuiltIn();

    if (! app->startUp (*archive))
        return 1;

    paintNow (*app->getMainWindow());
    const auto visible = millisecondsSince (start);
    const auto visibleProcessor = processorMilliseconds();

    EndOfInitialization watcher (*app->getDeviceManager());

    while (! watcher.ended && millisecondsSince (start) < connectionTimeoutMs)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    const auto connected = std::chrono::duration<double, std::milli> (watcher.endTime - start).count();
    app->shutdown();
    app.reset();

    if (! watcher.ended)
        return 1;

    std::fprintf (out, "%.1f %.1f %.1f\n", visible, connected, visibleProcessor);
    return 0;
}

int runChild (const juce::String& mode, const char* resultPath, Clock::time_point start)
{
    auto* out = std::fopen (resultPath, "w");

    if (out == nullptr)
        return 1;

    int result = 0;

    if (mode == "bare")
        runBareWindow (start, out);
    else
        result = runEditor (start, out);

    std::fclose (out);
    return result;
}

/** What one start measured, in milliseconds: the times on the wall, and the processor time the
    process had used when its window was visible. */
struct Start
{
    double visible = 0.0, connected = 0.0, visibleProcessor = 0.0;
};

/** Starts this program as one child in a fresh home folder; false when it failed. */
bool startChild (const char* self, const char* mode, Start& result)
{
    const auto home = juce::File::createTempFile ("kr5-startup-home");
    home.createDirectory();
    const auto resultFile = home.getChildFile ("result.txt");
    const auto ok = MeasureEnvironment::runInHome (self, home, { childOption, mode, resultFile.getFullPathName() });
    const auto fields = juce::StringArray::fromTokens (resultFile.loadFileAsString(), true);
    home.deleteRecursively();

    if (! ok || fields.size() < 3)
        return false;

    result = { fields[0].getDoubleValue(), fields[1].getDoubleValue(), fields[2].getDoubleValue() };
    return true;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto size = values.size();
    return size % 2 == 1 ? values[size / 2] : (values[size / 2 - 1] + values[size / 2]) / 2.0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto start = Clock::now();

    if (argc == 4 && juce::String (argv[1]) == childOption)
        return runChild (argv[2], argv[3], start);

    auto runs = 7;
    const auto exitCode = MeasureEnvironment::readCountAndRequireDisplay (argc, argv,
                                                                          "kr5_startup_measure", "[RUNS]", 1000, runs);

    if (exitCode >= 0)
        return exitCode;

    std::vector<double> bareVisible, editorVisible, editorConnected, bareProcessor, editorProcessor;

    for (int run = 0; run < runs; ++run)
    {
        Start bare, editor;

        if (! startChild (argv[0], "bare", bare) || ! startChild (argv[0], "editor", editor))
        {
            std::fprintf (stderr, "kr5_startup_measure: a start failed (run %d)\n", run + 1);
            return 1;
        }

        bareVisible.push_back (bare.visible);
        editorVisible.push_back (editor.visible);
        editorConnected.push_back (editor.connected);
        bareProcessor.push_back (bare.visibleProcessor);
        editorProcessor.push_back (editor.visibleProcessor);
        std::printf ("run %d: bare window visible %.0f ms (processor %.0f ms); editor visible %.0f ms (processor %.0f ms), "
                     "connected %.0f ms\n",
                     run + 1, bare.visible, bare.visibleProcessor, editor.visible, editor.visibleProcessor, editor.connected);
    }

    const auto bare = median (bareVisible), visible = median (editorVisible), connected = median (editorConnected);
    std::printf ("medians of %d starts: bare window visible %.0f ms; editor visible %.0f ms (%.2f x the bare window, "
                 "goal under 1.5); editor connected %.0f ms (%.2f x its visible time, goal at most 2; %.0f ms after "
                 "it showed)\n",
                 runs, bare, visible, visible / bare, connected, connected / visible, connected - visible);

    const auto bareUsed = median (bareProcessor), editorUsed = median (editorProcessor);
    std::printf ("processor time until visible, medians: bare window %.0f ms; editor %.0f ms (%.2f x the bare window)\n",
                 bareUsed, editorUsed, editorUsed / bareUsed);
    return 0;
}
