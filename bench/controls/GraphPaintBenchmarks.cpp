// Painting the editor pages' graphs as they repaint on every curve reply: "graph_rta" (700 x 355,
// bars) and "graph_cab" (856 x 200, lines) of the built-in skin, each with four traces of 128
// points, labels, dividers and the pointer readout. Each run takes new samples for every trace
// and paints the whole graph into an image of its size. Goal: under 4 ms each.

#include "BuiltInSkin.h"
#include "controls/Z3GraphCtrl.h"
#include "skin/KR5SkinManager.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int points = 128;

std::unique_ptr<Z3GraphCtrl> builtInGraph (const char* name)
{
    auto& skin = *KR5SkinManager::getInstance();

    if (skin.getSection ("GenericControls") == nullptr)
        BuiltInSkin::load (skin);

    Z3GraphCtrlProperties props;
    readZ3GraphCtrlProperties (&skin, SkinManager::findWidget (*skin.getSection ("GenericControls"), name), props);
    auto graph = Z3GraphCtrl::create (props);
    graph->setTopLeftPosition (0, 0);
    return graph;
}

void paintGraph (benchmark::State& state, const char* name)
{
    auto graph = builtInGraph (name);
    juce::Image image (juce::Image::ARGB, graph->getWidth(), graph->getHeight(), true);
    std::vector<float> samples (points);
    int frame = 0;

    for (auto _ : state)
    {
        for (int trace = 0; trace < 4; ++trace)
        {
            for (int i = 0; i < points; ++i)
                samples[(size_t) i] = 0.45f * std::sin ((float) (i + frame + trace * 9) * 0.11f) + 0.5f - 0.1f * (float) trace;

            graph->setTraceData (trace, samples.data(), points);
        }

        juce::Graphics g (image);
        graph->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (graph->getWidth() / 2, graph->getHeight() / 2));
        ++frame;
    }
}

void paintRta (benchmark::State& state) { paintGraph (state, "graph_rta"); }
void paintCab (benchmark::State& state) { paintGraph (state, "graph_cab"); }
} // namespace

BENCHMARK (paintRta)->Unit (benchmark::kMillisecond);
BENCHMARK (paintCab)->Unit (benchmark::kMillisecond);
