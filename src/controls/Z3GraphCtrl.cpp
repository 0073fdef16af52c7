/*
 * Turns the graph element of a skin into a style record, then builds a component from that record:
 * background, dividers, labels and a child display that draws the curves. Reading and building are
 * separate steps, so the record can be filled first and handed to create, which applies the style
 * before adding labels. The trace methods check the trace index and pass their data on to the
 * display, doing nothing while there is none. Painting and the two shades work from the background
 * rectangle of the stored style, the shades being child labels made on first use.
 */
#include "Z3GraphCtrl.h"

#include "skin/SkinValues.h"

namespace
{
void readGraphAttributes (const SkinManager& skin, const juce::XmlElement& e, Z3GraphCtrlProperties& props)
{
    props.graphBounds = parseIntRectangle (e.getStringAttribute ("graphBounds"));

    if (e.hasAttribute ("graphLineColor"))
        props.lineColour.fill (parseSkinColour (e.getStringAttribute ("graphLineColor")));

    // Attribute numbers start at 1, so graphLineColor1 sets trace 0. This runs after the common
    // colour has filled the array, so a numbered colour overrides it for its own trace.
    for (int i = 0; i < Z3GraphCtrlProperties::numTraces; ++i)
        if (e.hasAttribute ("graphLineColor" + juce::String (i + 1)))
            props.lineColour[(size_t) i] = parseSkinColour (e.getStringAttribute ("graphLineColor" + juce::String (i + 1)));

    // Unlike the colours, a common thickness wins outright: the numbered attributes are read only
    // when it is not set, and a missing one then gives 0.
    if (isSkinAttributeSet (e, "graphLineThickness"))
        props.lineThickness.fill ((float) e.getDoubleAttribute ("graphLineThickness"));
    else
        for (int i = 0; i < Z3GraphCtrlProperties::numTraces; ++i)
            props.lineThickness[(size_t) i] = (float) e.getDoubleAttribute ("graphLineThickness" + juce::String (i + 1));

    // The string comparisons accept exactly "true" in lower case, while getBoolAttribute further
    // down also takes values that begin with 1, t or y in either case.
    props.centerYZero = e.getStringAttribute ("graphCenterYZero") == "true";
    props.bars = e.getStringAttribute ("graphBar") == "true";
    props.barSpace = (juce::uint8) e.getIntAttribute ("barGraphSpace", 1);
    props.snapToRegion = e.getStringAttribute ("graphSnapToRegion") == "true";
    props.concatenate = e.getStringAttribute ("graphConcatenate") == "true";
    props.dotColour = parseSkinColour (e.getStringAttribute ("graphLfoColor"));
    props.dotFilled = e.getBoolAttribute ("graphLfoFill");
    props.pointerReadout = e.getBoolAttribute ("cursorShow");
    props.pointerColour = parseSkinColour (e.getStringAttribute ("cursorColor"));

    const auto fontSize = (float) e.getDoubleAttribute ("cursorFontSize", 14.0);

    if (isSkinAttributeSet (e, "cursorFont"))
        props.pointerFont = skin.getFont (e.getStringAttribute ("cursorFont"), fontSize);

    props.pointerLow = (float) e.getDoubleAttribute ("cursorLimitLow");
    props.pointerHigh = (float) e.getDoubleAttribute ("cursorLimitHigh");
    props.pointerUnits = e.getStringAttribute ("cursorStrUnits");

    if (isSkinAttributeSet (e, "bgBounds"))
        props.bgBounds = parseFloatRectangle (e.getStringAttribute ("bgBounds"));

    props.bgRadius = (float) e.getDoubleAttribute ("bgRadius");
    props.bgFillColour = parseSkinColour (e.getStringAttribute ("bgFillColor"));
    props.bgStroke = (float) e.getDoubleAttribute ("bgStroke");
    props.bgStrokeColour = parseSkinColour (e.getStringAttribute ("bgStrokeColor"));
    props.bgDividerColour = parseSkinColour (e.getStringAttribute ("bgDividerColor"));
    props.bgDividerStroke = (float) e.getDoubleAttribute ("bgDividerStroke");
    props.bgDividerVert = e.getIntAttribute ("bgDividerVert");
    props.bgDividerHorz = e.getIntAttribute ("bgDividerHorz");
}
} // namespace

void readZ3GraphCtrlProperties (const SkinManager* skin, const juce::XmlElement* element, Z3GraphCtrlProperties& props)
{
    // Resetting first keeps values of an earlier read out of a reused record; with a null skin or
    // element the caller gets the defaults.
    props = Z3GraphCtrlProperties();

    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    if (auto* graph = element->getChildByName ("GraphProperties"))
        readGraphAttributes (*skin, *graph, props);

    // Labels fill the slots in document order, and those beyond the last slot are ignored.
    size_t next = 0;

    for (auto* label : element->getChildWithTagNameIterator ("Label"))
        if (next < props.labels.size())
            QELLabelComponent::readSkinProps (skin, label, props.labels[next++]);
}

//==============================================================================
std::unique_ptr<Z3GraphCtrl> Z3GraphCtrl::create (const Z3GraphCtrlProperties& props)
{
    auto graph = std::make_unique<Z3GraphCtrl>();
    graph->setBounds (props.bounds);
    // The display becomes a child before the labels do, so the labels are drawn in front of it.
    graph->applyGraphStyle (props);
    graph->setWantsKeyboardFocus (false);

    for (auto& style : props.labels)
    {
        if (! style.valid)
            continue;

        // The labels collection takes over the released pointer, since addAndMakeVisible does not
        // take ownership.
        auto* label = graph->labels.add (QELLabelComponent::createFromProps (style).release());
        graph->addAndMakeVisible (label);
    }

    return graph;
}

void Z3GraphCtrl::applyGraphStyle (const Z3GraphCtrlProperties& newProps)
{
    props = newProps;

    if (display != nullptr)
        removeChildComponent (display.get());

    // The curves live in the display, so replacing it drops them: trace data, dots and visibility
    // have to be set again after a style change.
    display = std::make_unique<QELGraphDisplay>();
    display->setBounds (props.graphBounds);
    display->setBipolar (props.centerYZero);
    display->setClamp (props.snapToRegion);
    display->setDotColour (props.dotColour);
    display->setFilledDots (props.dotFilled);
    display->setConcatenate (props.concatenate);

    if (props.bars)
        display->setBarMode (true, props.barSpace);

    display->setWantsKeyboardFocus (false);
    display->setCursor (props.pointerReadout, props.pointerLow, props.pointerHigh, props.pointerUnits, props.pointerFont,
                        props.pointerColour, {});
    addAndMakeVisible (*display);
    repaint();
}

void Z3GraphCtrl::setTraceData (int traceIndex, const float* samples, int count)
{
    if (display == nullptr || traceIndex < 0)
        return;

    // Traces beyond the styled ones are still drawn, in black with thickness 1. The key of a trace
    // is passed on only in oscilloscope mode; otherwise it is -1.
    if (traceIndex < Z3GraphCtrlProperties::numTraces)
    {
        const auto index = (size_t) traceIndex;
        display->setCurveData (traceIndex, samples, count, props.lineColour[index], props.lineThickness[index],
                               props.oscilloscope ? traces[index].key : -1);
    }
    else
    {
        display->setCurveData (traceIndex, samples, count, juce::Colours::black, 1.0f, -1);
    }
}

// Maps a position from 0 to 1 to a sample index. With 100 samples, 0.5 gives 50, while 1.0 gives
// 100 and is cut to the last index, 99. An empty curve yields -1.
void Z3GraphCtrl::setTraceDotPosition (int traceIndex, float position)
{
    if (display == nullptr || traceIndex < 0)
        return;

    display->ensureCurveCount (traceIndex);

    if (auto* curve = display->getCurve (traceIndex))
    {
        const auto count = curve->sampleCount;
        // Written as a comparison so that NaN, like a negative position, becomes 0.
        const auto clamped = position > 0.0f ? juce::jmin (position, 1.0f) : 0.0f;
        display->setDotIndex (traceIndex, juce::jmin (juce::roundToInt (clamped * (float) count), count - 1));
    }
}

void Z3GraphCtrl::setTraceDotShown (int traceIndex, bool shown)
{
    if (display != nullptr && traceIndex >= 0)
        display->setDotShown (traceIndex, shown);
}

void Z3GraphCtrl::setTraceVisible (int traceIndex, bool visible)
{
    if (display != nullptr && traceIndex >= 0)
        display->setCurveVisible (traceIndex, visible);
}

int Z3GraphCtrl::shadeOffset (float position) const
{
    return juce::roundToInt (props.bgBounds.getWidth() * position);
}

// The shade is as wide as the background and is slid until its right edge marks the position. With
// x 10, width 200 and position 0.25 it starts at 10 + 50 - 200 = -140 and ends at 60.
void Z3GraphCtrl::setStartShade (float position)
{
    placeShade (startShade, props.bgBounds.getX() + (float) shadeOffset (position) - props.bgBounds.getWidth());
}

// Here the left edge marks the position: with the same numbers the shade starts at 60, where the
// start shade ends.
void Z3GraphCtrl::setEndShade (float position)
{
    placeShade (endShade, props.bgBounds.getX() + (float) shadeOffset (position));
}

// Colour and size come from the style in force when the shade is first placed; later calls only
// move it.
void Z3GraphCtrl::placeShade (std::unique_ptr<juce::Label>& shade, float x)
{
    if (shade == nullptr)
    {
        shade = std::make_unique<juce::Label>();
        shade->setColour (juce::Label::backgroundColourId, props.bgStrokeColour.withAlpha ((juce::uint8) 0x7f));
        // Lets the mouse through to the graph beneath the shade.
        shade->setInterceptsMouseClicks (false, false);
        const auto& area = props.bgBounds;
        shade->setBounds ((int) std::floor (area.getX()), (int) std::floor (area.getY()), (int) std::floor (area.getWidth()),
                          (int) std::floor (area.getHeight()));
        addAndMakeVisible (*shade);
    }

    // Rounding down, not towards zero, keeps both shades aligned left of the origin. With x 10.5,
    // width 200 and position 0.25, the start shade's -139.5 becomes -140, so it ends at 60, just
    // where the end shade's 60.5 lands.
    shade->setTopLeftPosition ((int) std::floor (x), (int) std::floor (props.bgBounds.getY()));
}

void Z3GraphCtrl::paint (juce::Graphics& g)
{
    const auto& area = props.bgBounds;

    // A colour value of 0 means the part is not drawn; this holds for fill, outline and dividers
    // alike.
    if (props.bgFillColour.getARGB() != 0)
    {
        g.setColour (props.bgFillColour);
        g.fillRoundedRectangle (area, props.bgRadius);
    }

    if (props.bgStrokeColour.getARGB() != 0)
    {
        g.setColour (props.bgStrokeColour);
        g.drawRoundedRectangle (area, props.bgRadius, props.bgStroke);
    }

    if (props.bgDividerColour.getARGB() == 0)
        return;

    g.setColour (props.bgDividerColour);

    // n dividers cut the area into n + 1 equal parts, with none on the edges: 3 over a height of
    // 100 lie at 25, 50 and 75 from the top. A count of 0 or less draws nothing.
    for (int i = 1; i <= props.bgDividerHorz; ++i)
    {
        const auto y = area.getY() + (float) i * area.getHeight() / (float) (props.bgDividerHorz + 1);
        g.drawLine (area.getX(), y, area.getRight(), y, props.bgDividerStroke);
    }

    for (int i = 1; i <= props.bgDividerVert; ++i)
    {
        const auto x = area.getX() + (float) i * area.getWidth() / (float) (props.bgDividerVert + 1);
        g.drawLine (x, area.getY(), x, area.getBottom(), props.bgDividerStroke);
    }
}

void Z3GraphCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}
