#pragma once

#include "params/TrackedValue.h"
#include "widgets/QELGraphDisplay.h"
#include "widgets/QELLabelComponent.h"

/** The skin record of one graph style of "GenericControls", read by readZ3GraphCtrlProperties(). */
struct Z3GraphCtrlProperties
{
    static constexpr int maxLabels = 20;
    static constexpr int numTraces = 4;

    juce::Rectangle<int> bounds;
    std::array<LabelStyle, maxLabels> labels; ///< from the "Label" children in order; further ones are dropped
    juce::Rectangle<int> graphBounds;
    std::array<juce::Colour, numTraces> lineColour;
    std::array<float, numTraces> lineThickness {};
    bool centerYZero = false;
    bool bars = false;
    juce::uint8 barSpace = 1;
    bool oscilloscope = false; ///< set by the control factory
    bool snapToRegion = false;
    bool concatenate = false;
    juce::Colour dotColour;
    bool dotFilled = false;
    bool pointerReadout = false;
    float pointerLow = 0.0f, pointerHigh = 0.0f;
    juce::String pointerUnits;
    juce::Font pointerFont;
    juce::Colour pointerColour;
    juce::Rectangle<float> bgBounds;
    float bgRadius = 0.0f;
    juce::Colour bgFillColour;
    float bgStroke = 0.0f;
    juce::Colour bgStrokeColour;
    juce::Colour bgDividerColour;
    float bgDividerStroke = 0.0f;
    int bgDividerVert = 0, bgDividerHorz = 0;
};

/** Resets the record; with both a skin and an element reads "bounds", the attributes of the
    "GraphProperties" child and the "Label" children. */
void readZ3GraphCtrlProperties (const SkinManager* skin, const juce::XmlElement* element, Z3GraphCtrlProperties& props);

/** What the owner of a graph keeps for one trace: whether the layout shows it, the last change
    number of its curve, the parameters that place its dot and the requests of both. */
struct GraphTraceRecord
{
    bool enabled = false;
    int key = -1;
    int markerParamId = 0xFFFF;
    int markerParam2Id = 0xFFFF;
    TrackedValue dataRequest, markerRequest, marker2Request;
};

/**
    The curve display of the editor pages: a background with a rounded frame and divider lines,
    up to four styled traces with a position dot, fixed axis labels, and two shades that cover
    what lies before a start position and after an end position (a looper's play range). The
    owner feeds the curves; the user does not change a graph.
*/
class Z3GraphCtrl : public juce::Component,
                    public QELEffectParam_Impl,
                    public QELResizableComponent
{
public:
    Z3GraphCtrl() = default;

    static std::unique_ptr<Z3GraphCtrl> create (const Z3GraphCtrlProperties& props);

    /** Replaces the display with one of the style. */
    void applyGraphStyle (const Z3GraphCtrlProperties& newProps);

    /** The samples of a trace, in its style (traces from 4 on black and 1 thick); an
        oscilloscope trace draws as many points as its key says. Nothing without a display. */
    void setTraceData (int traceIndex, const float* samples, int count);

    /** Puts the trace's dot at the point nearest to the position 0..1 along it (clamped), at
        most the last point: a curve without points shows no dot. */
    void setTraceDotPosition (int traceIndex, float position);

    /** Shows or hides the trace's dot, without repainting. */
    void setTraceDotShown (int traceIndex, bool shown);
    void setTraceVisible (int traceIndex, bool visible);

    /** Shades the background left of the position 0..1 (created on first use). */
    void setStartShade (float position);

    /** Shades the background right of the position 0..1 (created on first use). */
    void setEndShade (float position);

    /** The shades, or null before their first use. */
    juce::Label* getStartShade() const noexcept { return startShade.get(); }
    juce::Label* getEndShade() const noexcept { return endShade.get(); }

    /** The oscilloscope mode: each trace draws only as many points as its key says. */
    void setOscilloscope (bool on) noexcept { props.oscilloscope = on; }
    bool isOscilloscope() const noexcept { return props.oscilloscope; }

    /** Whether all four traces share one change number (the filter-response graphs). */
    void setSharedKey (bool shared) noexcept { sharedKey = shared; }
    bool isSharedKey() const noexcept { return sharedKey; }

    GraphTraceRecord& getTrace (int index) { return traces[(size_t) index]; }
    const Z3GraphCtrlProperties& getProperties() const noexcept { return props; }
    QELGraphDisplay* getDisplay() const noexcept { return display.get(); }
    int getNumLabels() const noexcept { return labels.size(); }
    QELLabelComponent* getLabel (int index) const noexcept { return labels[index]; }

    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;
    void refreshDisplay() override {}

private:
    /** The shade, created on first use over the background, moved so that it starts at x. */
    void placeShade (std::unique_ptr<juce::Label>& shade, float x);
    int shadeOffset (float position) const;

    Z3GraphCtrlProperties props;
    bool sharedKey = false;
    std::array<GraphTraceRecord, Z3GraphCtrlProperties::numTraces> traces;
    std::unique_ptr<QELGraphDisplay> display;
    juce::OwnedArray<QELLabelComponent> labels;
    std::unique_ptr<juce::Label> startShade, endShade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3GraphCtrl)
};
