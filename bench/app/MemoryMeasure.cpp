// Measures the editor's resident memory against the simulated KR5: connected and idle after a
// first start (the definitions read), then after the block editor has shown five blocks of the
// grid, and after the manager has shown both its tabs and closed. Each run is a process of its
// own with a fresh home folder; the program prints each run's figures and the min / median / max
// of the last one (goal: under 50 MB). Needs an X display (run it under xvfb-run on a machine
// without one).

#include "ConnectedAndIdle.h"
#include "MeasureArguments.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "app/ResourceArchive.h"
#include "controls/Z3BlockComponent.h"
#include "desktop/X11Atoms.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "manager/ZibManageDialog.h"
#include "menus/CommandTables.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedKR5.h"
#include "widgets/QelScrollableListCtrl.h"

// After the framework: Xlib defines names that the framework uses.
#include "MeasureEnvironment.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr auto childOption = "--child";
constexpr double giveUpMs = 300000.0;
constexpr int blocksShown = 5;

/** A field of /proc/self/status in kilobytes ("VmRSS", "RssAnon", ...); 0 when missing. */
juce::int64 statusKilobytes (const char* field)
{
    const auto lines = juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString());

    for (const auto& line : lines)
        if (line.startsWith (juce::String (field) + ":"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return 0;
}

/** Runs the message loop until the condition holds; false after the give-up time. */
bool runUntil (const std::function<bool()>& condition)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() - start > giveUpMs)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

void runMessageLoopFor (double milliseconds)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    while (juce::Time::getMillisecondCounterHiRes() - start < milliseconds)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** Prints the resident memory now, after a label. */
double printMemory (const char* moment)
{
    const auto resident = statusKilobytes ("VmRSS");
    std::printf ("    %-44s resident %6.1f MB (anonymous %6.1f, files %5.1f, shared %4.1f), peak %6.1f MB\n", moment,
                 resident / 1000.0, statusKilobytes ("RssAnon") / 1000.0, statusKilobytes ("RssFile") / 1000.0,
                 statusKilobytes ("RssShmem") / 1000.0, statusKilobytes ("VmHWM") / 1000.0);
    std::fflush (stdout);
    return resident / 1000.0;
}

/** The distinct blocks on the grid, in reading order, at most count of them. */
std::vector<juce::uint16> blocksOnTheGrid (GridUnitContent& grid, int count)
{
    std::vector<juce::uint16> blocks;

    for (int row = 0; row < GridUnitContent::numRows; ++row)
        for (int column = 0; column < GridUnitContent::numColumns && (int) blocks.size() < count; ++column)
            if (auto* cell = grid.getBlock (row, column); cell != nullptr && cell->getBlockId() != 0)
                if (std::find (blocks.begin(), blocks.end(), cell->getBlockId()) == blocks.end())
                    blocks.push_back (cell->getBlockId());

    return blocks;
}

/** One run in this process: writes the resident megabytes at the end to the result file. */
int runOnce (const char* resultPath)
{
    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;
    auto app = std::make_unique<ZibEditApplication>();
    app->connectSimulatedDevice();
    app->getSimulatedDevice()->setReplyLatencyMs (0);
    auto archive = ResourceArchive::openBuiltIn();

    if (! app->startUp (*archive) || ! runUntil ([&app] { return isConnectedAndIdle (*app); }))
        return 1;

    printMemory ("connected and idle");

    auto& content = *app->getMainWindow()->getContent();
    auto& editor = *content.getEditorPanel();
    const auto blocks = blocksOnTheGrid (*content.getGridPanel(), blocksShown);

    for (auto block : blocks)
    {
        editor.showBlock (block, true);

        if (! runUntil ([&] { return editor.getCurrentBlock() == block && isConnectedAndIdle (*app); }))
            return 1;

        runMessageLoopFor (300);
    }

    printMemory (juce::String ("after the block editor showed " + juce::String ((int) blocks.size()) + " blocks").toRawUTF8());

    // The manager on its presets tab, then on its cabs tab, filled from the device; then closed.
    app->getConfiguration()->set (Setting::promptManagerLoad, false);
    auto* target = app->getCommandTarget();

    for (const auto command : { CommandTables::managePresets, CommandTables::manageCabs })
    {
        target->invokeCommand (command);
        auto* manager = content.getPanels().getManageDialog();

        if (manager == nullptr
            || ! runUntil ([manager] { return manager->isVisible() && manager->getSlotList()->getNumNonEmptyCells() > 0; }))
            return 1;

        runMessageLoopFor (500);
    }

    printMemory ("with the manager open on its cabs tab");
    content.getPanels().getManageDialog()->setVisible (false);
    runMessageLoopFor (1000);
    const auto resident = printMemory ("after the manager closed");

    app->shutdown();
    app.reset();

    auto* out = std::fopen (resultPath, "w");

    if (out == nullptr)
        return 1;

    std::fprintf (out, "%.1f\n", resident);
    std::fclose (out);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && juce::String (argv[1]) == childOption)
        return runOnce (argv[2]);

    auto runs = 3;
    const auto exitCode = MeasureEnvironment::readCountAndRequireDisplay (argc, argv,
                                                                          "kr5_memory_measure", "[RUNS]", 100, runs);

    if (exitCode >= 0)
        return exitCode;

    std::vector<double> residents;

    for (int run = 0; run < runs; ++run)
    {
        const MeasureEnvironment::TemporaryFolder home;
        const auto resultFile = home.folder.getSiblingFile (home.folder.getFileName() + "-result.txt");
        std::printf ("run %d:\n", run + 1);

        const auto ok = MeasureEnvironment::runInHome (argv[0], home.folder, { childOption, resultFile.getFullPathName() });
        const auto resident = resultFile.loadFileAsString().getDoubleValue();
        resultFile.deleteFile();

        if (! ok || resident <= 0.0)
        {
            std::fprintf (stderr, "kr5_memory_measure: run %d failed\n", run + 1);
            return 1;
        }

        residents.push_back (resident);
    }

    std::sort (residents.begin(), residents.end());
    std::printf ("resident memory after the block editor and the manager: %.1f / %.1f / %.1f MB (min / median / max of %d; "
                 "goal: under 50 MB)\n",
                 residents.front(), residents[residents.size() / 2], residents.back(), runs);
    return 0;
}
