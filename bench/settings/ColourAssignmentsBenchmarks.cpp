#include "settings/ColourAssignments.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr juce::uint32 red = 0xffc03030, green = 0xff30c030;

juce::StringArray presetNames (int count)
{
    juce::StringArray names;

    for (int i = 0; i < count; ++i)
        names.add ("Preset " + juce::String (i));

    return names;
}

/** Marks n preset names red, as the picker's and the manager's colour commands do one by one. */
void assignEveryName (benchmark::State& state)
{
    const auto names = presetNames ((int) state.range (0));

    for (auto _ : state)
    {
        ColourAssignments store;

        for (auto& name : names)
            store.assign (0, name, red);

        benchmark::DoNotOptimize (store.getLists().size());
    }

    state.SetComplexityN (state.range (0));
}

/** Looks up the colour of every name of a store where half of them carry one of two colours,
    as the manager does for each slot it shows. */
void findEveryName (benchmark::State& state)
{
    const auto names = presetNames ((int) state.range (0));
    ColourAssignments store;

    for (int i = 0; i < names.size(); i += 2)
        store.assign (0, names[i], (i / 2) % 2 == 0 ? red : green);

    for (auto _ : state)
    {
        juce::uint32 marked = 0;

        for (auto& name : names)
            marked += store.find (0, name) != 0 ? 1u : 0u;

        benchmark::DoNotOptimize (marked);
    }

    state.SetComplexityN (state.range (0));
}
} // namespace

BENCHMARK (assignEveryName)->RangeMultiplier (10)->Range (100, 10000)->Unit (benchmark::kMillisecond)->Complexity();
BENCHMARK (findEveryName)->RangeMultiplier (10)->Range (100, 10000)->Unit (benchmark::kMillisecond)->Complexity();
