// Filtering the shared picker, as it does on every character typed into its search field: the
// picker of the built-in skin at 1280 x 932 with 1,024 presets (and 10,000 items, a long value
// list), each with an icon and a third of them colour-marked, runs filterItems() (the items that
// pass, put in sorted order when Sort A-Z is on, the list rebuilt from them, the selected value
// found and the jump buttons updated) and paints the list. The goal is under 8 ms per keystroke.
//
// Arguments: the item count, the search kind (0 none, 1 a text that most names hold, 2 a text that
// few hold), whether the red colour filter is on, whether Sort A-Z is on. filterAndPaint repeats
// one search, so the cells in view show the same texts on every run; typeSearch types a search
// and erases it again, one keystroke per run, so that they change. openPicker measures
// showPicker() with the items and a paint, as when the user opens the picker (goal: under 30 ms).
// showPresetList measures what "Show Preset List" does once the device's 512 names are cached:
// the names copied, the items built, the picker shown over them and its list laid out (goal:
// under 50 ms).

#include "commands/PresetPickerList.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"
#include "skin/SkinValues.h"
#include "tools/PickerWindow.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

#include <map>

namespace
{
constexpr juce::uint32 red = 0xFFFEBCBC;

struct Picker
{
    explicit Picker (int itemCount)
    {
        BuiltInSkin::load (skin);

        const char* icons[] = { "svg/indicator-icon-standardres.svg", "svg/indicator-icon-finedex.svg",
                                "svg/indicator-icon-plenex.svg" };

        for (int i = 0; i < itemCount; ++i)
        {
            auto* item = items.add (new PickerItem());
            item->value = i;
            item->numberText = juce::String (i).paddedLeft ('0', 4);
            item->nameText = (i % 5 == 0 ? "Clean " : "Crunch ") + juce::String (itemCount - i);
            item->hasIcon = true;
            item->icon.reset (skin.getDrawable (icons[i % 3], true));

            if (i % 3 == 0)
                settings.getColourAssignments().assign (0, item->nameText, red);
        }

        // Built once the skin is loaded.
        picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow", PickerWindow::Services { &skin, &settings, &depot });
        open();
    }

    void open()
    {
        juce::Array<PickerItem*> pointers;
        pointers.addArray (items.begin(), items.size());
        picker->showPicker (nullptr, pointers, nullptr, 500, true, {});
        picker->setMarkMode (1, 0);
    }

    SkinManager skin;
    KR5ImageDepot depot;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    std::unique_ptr<PickerWindow> picker;
    juce::OwnedArray<PickerItem> items;
    juce::Image canvas { juce::Image::ARGB, 1280, 932, true };
};

Picker& sharedPicker (int itemCount)
{
    static std::map<int, std::unique_ptr<Picker>> shared;
    auto& picker = shared[itemCount];

    if (picker == nullptr)
        picker = std::make_unique<Picker> (itemCount);

    return *picker;
}

void filterAndPaint (benchmark::State& state)
{
    auto& shared = sharedPicker ((int) state.range (0));
    auto& picker = *shared.picker;
    const juce::String searches[] = { {}, "c", "clean 1" };
    const auto search = searches[state.range (1)];
    const auto colourFilter = state.range (2) != 0 ? red : 0u;
    picker.setSortButtonVisible (true, state.range (3) != 0);

    for (auto _ : state)
    {
        picker.filterItems (search, colourFilter);
        juce::Graphics g (shared.canvas);
        picker.getList()->paintEntireComponent (g, false);
    }

    state.counters["cells"] = picker.getList()->getNumNonEmptyCells();
}

/** Keystrokes of a search typed and erased again, each filtered and painted: unlike
    filterAndPaint, which repeats one search, the cells in view change from one keystroke to the
    next. The time is per keystroke. */
void typeSearch (benchmark::State& state)
{
    auto& shared = sharedPicker ((int) state.range (0));
    auto& picker = *shared.picker;
    const juce::String keystrokes[] = { "c", "cr", "cru", "crun", "crunc", "crunch", "crunch ", "crunch 1", "crunch 12",
                                        "crunch 1", "crunch ", "crunch", "crunc", "crun", "cru", "cr", "c", {} };
    picker.setSortButtonVisible (true, state.range (1) != 0);
    size_t next = 0;

    for (auto _ : state)
    {
        picker.filterItems (keystrokes[next], 0);
        next = (next + 1) % std::size (keystrokes);
        juce::Graphics g (shared.canvas);
        picker.getList()->paintEntireComponent (g, false);
    }
}

/** The paint alone, of the list filled with every item. */
void paintList (benchmark::State& state)
{
    auto& shared = sharedPicker ((int) state.range (0));
    shared.picker->setSortButtonVisible (true, false);
    shared.picker->filterItems ({}, 0);

    for (auto _ : state)
    {
        juce::Graphics g (shared.canvas);
        shared.picker->getList()->paintEntireComponent (g, false);
    }
}

void openPicker (benchmark::State& state)
{
    auto& shared = sharedPicker ((int) state.range (0));
    shared.picker->setSortButtonVisible (true, false);

    for (auto _ : state)
    {
        shared.open();
        juce::Graphics g (shared.canvas);
        shared.picker->getList()->paintEntireComponent (g, false);
    }
}
void showPresetList (benchmark::State& state)
{
    auto& shared = sharedPicker (0);
    juce::StringArray cachedNames;

    for (int i = 0; i < 512; ++i)
        cachedNames.add (i % 50 == 7 ? juce::String ("<EMPTY>") : (i % 5 == 0 ? "Clean " : "Crunch ") + juce::String (i) + " ");

    for (auto _ : state)
    {
        const auto names = cachedNames;
        juce::OwnedArray<PickerItem> presets;
        PresetPickerList::buildItems (names, 0, 37, presets);
        PresetPickerList::show (*shared.picker, nullptr, presets, 37, false, state.range (0) != 0);
        benchmark::DoNotOptimize (shared.picker->getList()->getNumNonEmptyCells());
    }

    state.counters["cells"] = shared.picker->getList()->getNumNonEmptyCells();
}
} // namespace

BENCHMARK (filterAndPaint)
    ->ArgsProduct ({ { 1024, 10000 }, { 0, 1, 2 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "items", "search", "colour", "sort" })
    ->Unit (benchmark::kMillisecond);

BENCHMARK (typeSearch)
    ->ArgsProduct ({ { 10000 }, { 0, 1 } })
    ->ArgNames ({ "items", "sort" })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (paintList)->Arg (1024)->Arg (10000)->ArgName ("items")->Unit (benchmark::kMillisecond);
BENCHMARK (openPicker)->Arg (1024)->Arg (10000)->ArgName ("items")->Unit (benchmark::kMillisecond);
BENCHMARK (showPresetList)->Arg (0)->Arg (1)->ArgName ("sort")->Unit (benchmark::kMillisecond);
