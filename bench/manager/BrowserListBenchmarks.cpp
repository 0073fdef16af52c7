// The file browser's list operations over 10,000 entries, each file on disk, the rows rebuilt
// every time: a filter commit, the four sorts (from a shuffled list) and removing half of the
// rows. After Google Benchmark's table it prints each result beside its goal (under 50 ms).

#include "manager/browser/BrowserListComponent.h"
#include "widgets/QelScrollableListCtrl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <sstream>

namespace
{
// Measures filtering, sorting and removal on a real browser component. One set of files on disk is
// shared by the benchmarks, while each benchmark function builds its own FilledBrowser whose items
// point at those files. Work that only restores the starting state is done with the timer paused.
// GoalReporter collects the results as they arrive and prints the comparison at the end.
constexpr int entryCount = 10000;
constexpr double goalMs = 50.0;

/** 10,000 small files with made-up names and spread dates, written once and deleted at exit. */
class EntryFiles
{
public:
    EntryFiles()
    {
        root.getFile().createDirectory();
        const auto now = juce::Time::getCurrentTime();

        for (int i = 0; i < entryCount; ++i)
        {
            // 7919 shares no factor with 10,000, so the names are all different yet out of order:
            // entries 1 and 2 become Take 7919 and Take 5838. The dates below are scattered the
            // same way, one second apart at the closest.
            const auto file = root.getFile().getChildFile ("Take " + juce::String ((i * 7919) % entryCount) + ".syx");
            file.replaceWithText ("x");
            file.setLastModificationTime (now - juce::RelativeTime::seconds ((double) ((i * 104729) % entryCount)));
            paths.add (file.getFullPathName());
        }
    }

    ~EntryFiles() { root.getFile().deleteRecursively(); }

    juce::StringArray paths;

private:
    juce::TemporaryFile root;
};

const EntryFiles& files()
{
    static const EntryFiles written;
    return written;
}

/** A browser whose current list holds the 10,000 entries. */
struct FilledBrowser
{
    FilledBrowser()
    {
        browser.setBounds (0, 0, 340, 690);
        fill();
    }

    // Rebuilds the full list from nothing, so it can also restore the entries a removal took out.
    // The empty filter at the end brings the rows in line with the new list.
    void fill()
    {
        auto& list = browser.getCurrentList();
        list.clear();

        for (int i = 0; i < entryCount; ++i)
        {
            auto item = std::make_unique<BrowserItem>();
            item->id = i;
            item->name = (i % 3 == 0 ? "Amp " : "Cab ") + juce::String ((i * 31) % entryCount);
            item->path = files().paths[i];
            list.add (item.release());
        }

        browser.applyFilter ({});
    }

    // The generator keeps its state between calls, so successive sorts start from different
    // orders.
    void shuffle()
    {
        auto& list = browser.getCurrentList();
        std::shuffle (list.begin(), list.end(), random);
    }

    // Declared before the browser so that JUCE is initialised before the component is built and
    // shut down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    BrowserListComponent browser { nullptr, nullptr, nullptr };
    std::mt19937 random { 5 };
};

void applyFilter (benchmark::State& state)
{
    FilledBrowser filled;
    int round = 0;

    // Alternates between two texts, starting with "1", so no commit repeats the filter before it.
    for (auto _ : state)
        filled.browser.applyFilter (++round % 2 == 0 ? "amp" : "1");
}

void sortItems (benchmark::State& state)
{
    FilledBrowser filled;

    for (auto _ : state)
    {
        state.PauseTiming();
        filled.shuffle();
        state.ResumeTiming();
        filled.browser.sortItems ((int) state.range (0));
    }
}

void removeHalf (benchmark::State& state)
{
    FilledBrowser filled;

    for (auto _ : state)
    {
        state.PauseTiming();
        filled.fill();

        // Selects the even rows, 5,000 of the 10,000.
        for (int row = 0; row < entryCount; row += 2)
            filled.browser.getListControl().getSelection().setCellSelected (row, true, false, false);

        state.ResumeTiming();
        filled.browser.removeSelectedItems();
    }
}

/** Prints each result beside its goal after Google Benchmark's own table. */
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            // Dividing by the unit's multiplier gives seconds, whatever unit the benchmark chose:
            // 12,500 microseconds / 1,000,000 * 1000 is 12.5 ms.
            const auto ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1000.0;
            summary << run.benchmark_name() << ": " << juce::String (ms, 2) << " ms   goal under " << goalMs << " ms"
                    << (ms < goalMs ? "" : "   MISSED") << "\n";
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::cout << "\nPer run\n" << summary.str();
    }

private:
    std::ostringstream summary;
};
} // namespace

BENCHMARK (applyFilter)->Unit (benchmark::kMillisecond);
BENCHMARK (sortItems)->Arg (BrowserListComponent::byName)->Arg (BrowserListComponent::byId)->Arg (BrowserListComponent::byDate)
    ->Arg (BrowserListComponent::byFileName)->Unit (benchmark::kMillisecond);
BENCHMARK (removeHalf)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    // Initialize has already taken out the flags it knows, so whatever remains is a mistyped
    // option and ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
