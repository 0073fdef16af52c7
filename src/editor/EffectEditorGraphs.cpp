/*
 * Keeps the curves and marker dots of the page's graphs in step with the device through a chain of
 * requests and replies. pollGraphValues asks for change numbers and marker positions; a change
 * number comes back to updateGraphKey, which requests the curve if the number differs from the
 * stored key, and the curve ends in showGraphData. Marker values come back to moveMarkers. The
 * state shared by these steps lives in the graphs' traces: the key last seen and the pending
 * requests that hold the poll back.
 */
#include "EffectEditorGraphs.h"

#include "EffectEditorContent.h"
#include "EffectEditorDispatch.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3GraphCtrl.h"
#include "effects/EffectManager.h"
#include "protocol/BlockTypes.h"

#include <cmath>

namespace
{

/** The Realtime Analyzer's parameter that sets its resolution: 32 x 2^v points, v at most 7. */
constexpr int analyzerResolutionParam = 1, analyzerBasePoints = 32, analyzerMaxResolution = 7;
constexpr float analyzerFloorDb = -110.0f, analyzerCeilingDb = 10.0f;
} // namespace

//==============================================================================
void EffectEditorGraphs::collectGraphsWithTrace (int traceIndex, juce::Array<Z3GraphCtrl*>& out) const
{
    // Keeps a bad index away from getTrace; the caller's array is then left untouched.
    if (! juce::isPositiveAndBelow (traceIndex, numTraces))
        return;

    // A null control fails the cast and is skipped, so the type drop-down can be passed in without
    // a check.
    const auto take = [&out, traceIndex] (QELEffectParam* control)
    {
        if (auto* graph = dynamic_cast<Z3GraphCtrl*> (control); graph != nullptr && graph->getTrace (traceIndex).enabled)
            out.add (graph);
    };

    for (auto* control : owner.pageControls)
        take (control);

    take (owner.widgets.dropdownType.get());
}

// Looks at page controls alone, unlike collectGraphsWithTrace, which adds the type drop-down. A
// graph with just trace 1 enabled is passed over.
Z3GraphCtrl* EffectEditorGraphs::findFirstActiveGraph() const
{
    for (auto* control : owner.pageControls)
        if (auto* graph = dynamic_cast<Z3GraphCtrl*> (control); graph != nullptr && graph->getTrace (0).enabled)
            return graph;

    return nullptr;
}

void EffectEditorGraphs::pollGraphValues (bool forceAgain)
{
    for (auto* control : owner.pageControls)
    {
        auto* graph = dynamic_cast<Z3GraphCtrl*> (control);

        if (graph == nullptr)
            continue;

        // Starts anew for each graph, so a shared key asked for one graph does not silence the
        // next.
        auto keyAsked = false;

        for (int i = 0; i < numTraces; ++i)
        {
            auto& trace = graph->getTrace (i);

            if (! trace.enabled)
                continue;

            // Forcing drops the wait for the change number alone; a marker request still pending
            // is not repeated.
            if (forceAgain)
                trace.dataRequest.pending = false;

            // Traces that share a key are asked through the first of them.
            if (! trace.dataRequest.isPending() && ! (graph->isSharedKey() && keyAsked))
            {
                owner.requestGraphValue (owner.currentBlockId, i);
                trace.dataRequest.beginRequest();
                keyAsked = true;
            }

            // Markers stand apart from the key: traces that share a key still ask for their own
            // marker positions.
            if (trace.markerParamId != EffectEditorContent::noParam && ! trace.markerRequest.isPending())
            {
                owner.requestParamNormalizedValue (owner.currentBlockId, trace.markerParamId);
                trace.markerRequest.beginRequest();
            }
        }
    }
}

void EffectEditorGraphs::updateGraphKey (int traceIndex, int changeNumber)
{
    juce::Array<Z3GraphCtrl*> graphs;
    collectGraphsWithTrace (traceIndex, graphs);

    auto changed = false, shared = false;

    for (auto* graph : graphs)
    {
        auto& trace = graph->getTrace (traceIndex);
        // Cleared before the keys are compared, because an unchanged number is an answer too and
        // the next poll must be free to ask again.
        trace.dataRequest.pending = false;
        shared = graph->isSharedKey();

        if (trace.key == changeNumber)
            continue;

        // A shared key is stored in all four traces, disabled ones included. If trace 0 brings 8
        // in place of 7, a later 8 for trace 2 finds its key equal and requests nothing.
        if (shared)
            for (int i = 0; i < numTraces; ++i)
                graph->getTrace (i).key = changeNumber;
        else
            trace.key = changeNumber;

        changed = true;
    }

    if (! changed)
        return;

    // One request is enough for several graphs, since showGraphData hands the reply to each graph
    // showing the trace.
    if (! shared)
    {
        owner.requestGraphData (owner.currentBlockId, traceIndex);
        return;
    }

    // getFirst cannot be null here: changed is set only inside the loop over graphs, so the list
    // has at least one.
    for (int i = 0; i < numTraces; ++i)
        if (graphs.getFirst()->getTrace (i).enabled)
            owner.requestGraphData (owner.currentBlockId, i);
}

void EffectEditorGraphs::moveMarkers (const ParamInfo& info)
{
    // The dot of each trace placed by this parameter moves to the value.
    for (auto* control : owner.pageControls)
    {
        auto* graph = dynamic_cast<Z3GraphCtrl*> (control);

        if (graph == nullptr)
            continue;

        for (int i = 0; i < numTraces; ++i)
        {
            auto& trace = graph->getTrace (i);

            // The search goes on after a match, as one parameter may place the dots of several
            // traces.
            if (trace.markerParamId != (int) info.parameterId)
                continue;

            trace.markerRequest.pending = false;
            graph->setTraceDotPosition (i, info.value);
            graph->setTraceDotShown (i, true);
        }
    }
}

void EffectEditorGraphs::showGraphData (int blockId, int traceIndex, const float* samples, int count)
{
    juce::Array<Z3GraphCtrl*> graphs;
    collectGraphsWithTrace (traceIndex, graphs);

    if (graphs.isEmpty() || samples == nullptr || count <= 0)
        return;

    // Points at the caller's samples, or further down at the converted levels. The buffer is
    // declared out here so that it outlives the loop that hands the curve to the graphs.
    const float* curve = samples;
    auto points = count;
    juce::HeapBlock<float> levels;

    if (owner.currentBlockType == BlockType::realtimeAnalyzer)
    {
        // 32 x 2^v points of power, v from the analyzer's resolution (bounded: the device's value
        // is not trusted to stay small), never more than the reply carried.
        auto* effects = owner.getServices().effects;
        ParamInfo resolution;
        auto v = 0;

        if (effects != nullptr
            && effects->getParamInfo (blockId, analyzerResolutionParam, owner.getBlockChannelOrZero ((juce::uint16) blockId), resolution))
            v = juce::jlimit (0, analyzerMaxResolution, (int) resolution.intValue);

        // With v = 3 this takes 256 points, or 200 if the reply held just 200. Without a known
        // resolution v stays 0, which gives at most 32.
        points = juce::jmin (count, analyzerBasePoints << v);
        levels.allocate ((size_t) points, false);

        for (int i = 0; i < points; ++i)
            levels[i] = getAnalyzerLevel (samples[i]);

        curve = levels.get();
    }

    for (auto* graph : graphs)
    {
        graph->setTraceData (traceIndex, curve, points);
        owner.dispatch->updateControlVisibility (graph);
    }
}

float EffectEditorGraphs::getAnalyzerLevel (float power) noexcept
{
    // NaN compares false, so it lands here with every power at or below 0: no log of it.
    if (! (power > 0.0f))
        return 0.0f;

    // Power 1 is 0 dB and gives 110 / 120, about 0.92. Power 10 reaches the ceiling and gives 1;
    // 1e-12 is -120 dB, is raised to the floor and gives 0.
    const auto db = juce::jlimit (analyzerFloorDb, analyzerCeilingDb, 10.0f * std::log10 (power));
    return (db - analyzerFloorDb) / (analyzerCeilingDb - analyzerFloorDb);
}

