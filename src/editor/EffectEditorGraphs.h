#pragma once

#include <juce_core/juce_core.h>

class EffectEditorContent;
class Z3GraphCtrl;
struct ParamInfo;

/**
    The graphs of the block editor's page: asks for the change number of each enabled trace and
    the position of its marker, asks for a trace's curve when its number changed, and shows the
    curves and markers the device sends (the Realtime Analyzer's power samples as levels).

    The panel owns one and hands it the graph replies; the graphs are among the panel's page
    controls (a type drop-down can carry traces too).
*/
class EffectEditorGraphs final
{
public:
    /** The number of traces a graph carries. */
    static constexpr int numTraces = 4;

    /** The graphs of the panel (which outlives them). */
    explicit EffectEditorGraphs (EffectEditorContent& panel) noexcept : owner (panel) {}

    /** The change number of every enabled trace of the page's graphs whose request is not
        pending (with forceAgain, pending ones too; one trace per graph whose traces share a
        key) and their markers' positions. */
    void pollGraphValues (bool forceAgain);

    /** A trace's change number: asks for the curve of every graph with that trace enabled whose
        key differs, and takes the number as their key. */
    void updateGraphKey (int traceIndex, int changeNumber);

    /** A trace's curve for the graphs that show it (the analyzer's samples as levels). */
    void showGraphData (int blockId, int traceIndex, const float* samples, int count);

    /** A normalised value: the dot of each trace whose marker the parameter places moves there. */
    void moveMarkers (const ParamInfo& info);

    /** Appends the graphs among the page controls and the type drop-down whose trace is enabled;
        indexes outside 0-3 match none. */
    void collectGraphsWithTrace (int traceIndex, juce::Array<Z3GraphCtrl*>& out) const;

    /** The first page graph whose trace 0 is enabled, or null. */
    Z3GraphCtrl* findFirstActiveGraph() const;

    /** The level 0..1 of a Realtime Analyzer sample, -110 dB to +10 dB of its power; NaN and
        samples of 0 or less give 0. */
    static float getAnalyzerLevel (float power) noexcept;

private:
    EffectEditorContent& owner;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorGraphs)
};
