// Building the popup of a painted drop-down, as a press on its value label does before the menu
// shows: one menu item per list entry. The lists of 128 (controller numbers) and 148 names (the
// longest source list) are real cases; 500 to 2000 show that building stays linear. The menu
// runner answers at once, so only the building is measured.
//
// From about 500 items the menu's item array is large enough for the C library to hand its
// memory back to the system after each run, so the next run pays page faults for fresh pages;
// with MALLOC_MMAP_THRESHOLD_, MALLOC_TRIM_THRESHOLD_ and MALLOC_TOP_PAD_ set high the memory
// stays and the cost per item is the same at every size.

#include "widgets/PopupMenuRunner.h"
#include "widgets/QELPaintedDropDown.h"

#include <benchmark/benchmark.h>

namespace
{
/** Answers every menu with "dismissed" without showing it, keeping the item count. */
class CountingMenuRunner final : public PopupMenuRunner
{
public:
    int run (juce::PopupMenu menu, const juce::PopupMenu::Options&) override
    {
        itemCount = menu.getNumItems();
        return 0;
    }

    int itemCount = 0;
};

void buildPopup (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    juce::StringArray names;
    juce::Array<int> ids;

    for (int i = 0; i < count; ++i)
    {
        names.add ("Controller " + juce::String (i + 1));
        ids.add (i);
    }

    QELPaintedDropDown dropDown;
    dropDown.setValueLabelProps ({});
    dropDown.setItemList ({}, names, ids, {}, count / 2);

    CountingMenuRunner runner;
    const PopupMenuRunner::ScopedOverride useRunner (runner);

    for (auto _ : state)
        dropDown.showPopup();

    if (runner.itemCount != count)
        state.SkipWithError ("the popup did not hold every item");

    state.SetComplexityN (count);
    state.counters["items"] = count;
}
} // namespace

BENCHMARK (buildPopup)->Arg (128)->Arg (148)->Arg (500)->Arg (1000)->Arg (2000)->Complexity()->Unit (benchmark::kMillisecond);
