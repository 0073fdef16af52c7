/*
 * Checks a graph with background, dividers, curve traces, shades and labels by building it from a
 * properties struct and then inspecting either its objects or the pixels it paints. Painted lines
 * are located by redRunCentres, which weighs pixels by their coverage and so resolves positions
 * finer than one pixel. Sample data goes in through setTraceData by trace index, and the display's
 * curve objects show what became of it. The last two tests fill the struct from XML instead, so
 * they cover the reader as well.
 */
#include "controls/Z3GraphCtrl.h"

#include "support/WidgetTesting.h"

#include <vector>

using namespace WidgetTesting;

namespace
{
/** Centres of the runs of pixels whose red channel is strong, weighted by it, along a row
    (horizontal true) or a column of the image. */
std::vector<float> redRunCentres (const juce::Image& image, int fixed, bool alongRow)
{
    std::vector<float> centres;
    const auto length = alongRow ? image.getWidth() : image.getHeight();
    float weight = 0.0f, moment = 0.0f;

    // The loop runs one step past the end, where red is taken as 0, so that a run touching the
    // last pixel is closed and recorded too.
    for (int i = 0; i <= length; ++i)
    {
        // Red times alpha gives the coverage, because getPixelAt returns the colour without its
        // alpha multiplied in: a half-covered pure red pixel reads as red 1 and alpha 0.5.
        const auto red = i < length ? (alongRow ? image.getPixelAt (i, fixed) : image.getPixelAt (fixed, i)).getFloatRed()
                                          * (alongRow ? image.getPixelAt (i, fixed) : image.getPixelAt (fixed, i)).getFloatAlpha()
                                    : 0.0f;

        if (red > 0.05f)
        {
            weight += red;
            moment += red * (float) i;
        }
        else if (weight > 0.0f)
        {
            // The centre is the weighted mean of the positions: pixels 116 and 117 at 0.5 each
            // give (58 + 58.5) / 1 = 116.5.
            centres.push_back (moment / weight);
            weight = moment = 0.0f;
        }
    }

    return centres;
}

// Samples rising evenly from 0 to 1. The jmax keeps the divisor at 1 for a count of 1, which then
// yields the single sample 0.
std::vector<float> ramp (int count)
{
    std::vector<float> samples ((size_t) count);

    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = (float) i / (float) juce::jmax (1, count - 1);

    return samples;
}

// A graph area filling the whole bounds, with no background colours set, so a test adds just what
// it wants to see. The four traces differ in colour and thickness, so a style taken from the wrong
// index is noticed.
Z3GraphCtrlProperties plainGraph (int width, int height)
{
    Z3GraphCtrlProperties props;
    props.bounds = { 0, 0, width, height };
    props.graphBounds = props.bounds;
    props.bgBounds = props.bounds.toFloat();
    props.lineColour = { juce::Colour (0xff0000ff), juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xffffff00) };
    props.lineThickness = { 2.0f, 3.0f, 4.0f, 5.0f };
    return props;
}

class GraphCtrlTest : public BuiltInSkinTest
{
};
} // namespace

TEST_F (GraphCtrlTest, DividersSplitTheBackgroundIntoEqualBandsAndColumns)
{
    auto props = plainGraph (223, 234);
    props.graphBounds = {};
    props.bgDividerColour = juce::Colours::red;
    props.bgDividerStroke = 1.0f;
    // These count lines, not bands: 1 horizontal line makes 2 bands, and 2 vertical ones make 3
    // columns, with edges at 223 / 3 = 74.3 and 148.7.
    props.bgDividerHorz = 1;
    props.bgDividerVert = 2;
    auto graph = Z3GraphCtrl::create (props);
    const auto image = paintToImage (*graph);

    // This scans the column x = 10, and the next scan takes the row y = 60. Both stay clear of the
    // lines running in their own direction.
    const auto rows = redRunCentres (image, 10, false);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_NEAR (rows[0], 234.0f / 2.0f - 0.5f, 0.1f) << "one line at half height (pixel centres are at +0.5)";

    const auto columns = redRunCentres (image, 60, true);
    ASSERT_EQ (columns.size(), 2u);
    EXPECT_NEAR (columns[0], 223.0f / 3.0f - 0.5f, 0.1f);
    EXPECT_NEAR (columns[1], 2.0f * 223.0f / 3.0f - 0.5f, 0.1f);
}

TEST_F (GraphCtrlTest, WithoutBackgroundColoursNothingIsPainted)
{
    auto props = plainGraph (223, 234);
    props.bgDividerStroke = 1.0f;
    props.bgStroke = 2.0f;
    props.bgDividerHorz = 3;
    props.bgDividerVert = 5;
    auto graph = Z3GraphCtrl::create (props);
    EXPECT_TRUE (inkBounds (paintToImage (*graph), juce::Colours::transparentBlack, 0).isEmpty());

    // With a fill, the rounded background shows.
    props.bgFillColour = juce::Colours::white;
    props.bgRadius = 7.0f;
    graph = Z3GraphCtrl::create (props);
    const auto filled = paintToImage (*graph);
    EXPECT_TRUE (isNear (pixelAt (filled, 100, 100), juce::Colours::white));
    EXPECT_LT (pixelAt (filled, 0, 0).getAlpha(), 128) << "the corner is rounded";
}

TEST_F (GraphCtrlTest, TracesTakeTheirStyleAndHigherIndexesDrawBlack)
{
    auto props = plainGraph (200, 100);
    auto graph = Z3GraphCtrl::create (props);
    auto* display = graph->getDisplay();
    ASSERT_NE (display, nullptr);
    const auto samples = ramp (128);

    struct Case { int trace; juce::Colour colour; float thickness; };

    // The style arrays are filled for four traces, so 4 is the first index past them. It still
    // gets a curve, drawn black and 1 thick.
    for (auto c : { Case { 0, props.lineColour[0], 2.0f }, Case { 3, props.lineColour[3], 5.0f },
                    Case { 4, juce::Colours::black, 1.0f }, Case { 5, juce::Colours::black, 1.0f } })
    {
        graph->setTraceData (c.trace, samples.data(), 128);
        auto* curve = display->getCurve (c.trace);
        ASSERT_NE (curve, nullptr) << c.trace;
        EXPECT_EQ (curve->colour, c.colour) << c.trace;
        EXPECT_EQ (curve->thickness, c.thickness) << c.trace;
        EXPECT_EQ (curve->sampleCount, 128);
        EXPECT_EQ (curve->drawCount, -1) << "all points";
    }

    // An oscilloscope trace draws as many points as its key says.
    graph->setOscilloscope (true);
    // The key is set before the data, and the curve then draws 40 of its 128 points. Trace 6 has
    // no record to hold a key and so gets no such limit.
    graph->getTrace (1).key = 40;
    graph->setTraceData (1, samples.data(), 128);
    EXPECT_EQ (display->getCurve (1)->drawCount, 40);
    graph->setTraceData (6, samples.data(), 128);
    EXPECT_EQ (display->getCurve (6)->drawCount, -1) << "only the four traces have keys";

    // Negative counts draw nothing; a negative index is ignored.
    graph->setTraceData (0, samples.data(), -5);
    EXPECT_EQ (display->getCurve (0)->sampleCount, 0);
    const auto curves = display->getNumCurves();
    graph->setTraceData (-1, samples.data(), 128);
    EXPECT_EQ (display->getNumCurves(), curves);
}

TEST_F (GraphCtrlTest, TheTraceRecordsStartEmpty)
{
    auto graph = Z3GraphCtrl::create (plainGraph (100, 100));

    // Key -1 and parameter id 0xFFFF, not 0, are the values of an untouched trace, so code that
    // looks for an unused one has to compare with those.
    for (int i = 0; i < 4; ++i)
    {
        const auto& trace = graph->getTrace (i);
        EXPECT_FALSE (trace.enabled);
        EXPECT_EQ (trace.key, -1);
        EXPECT_EQ (trace.markerParamId, 0xFFFF);
        EXPECT_EQ (trace.markerParam2Id, 0xFFFF);
        EXPECT_FALSE (trace.dataRequest.pending);
        EXPECT_EQ (trace.markerRequest.timeout, 3000u);
        EXPECT_EQ (trace.marker2Request.timeout, 3000u);
    }

    EXPECT_FALSE (graph->isSharedKey());
}

TEST_F (GraphCtrlTest, TheDotTakesTheNearestPointAndNoneOnAnEmptyCurve)
{
    auto graph = Z3GraphCtrl::create (plainGraph (200, 100));
    auto* display = graph->getDisplay();
    const auto samples = ramp (128);
    graph->setTraceData (0, samples.data(), 128);

    struct Case { float position; int index; };

    // Positions are held within 0 to 1 and go to the nearest of the 128 points: 0.1 * 127 = 12.7
    // gives 13, and the tie 0.5 * 127 = 63.5 goes up to 64.
    for (auto c : { Case { 1.0f, 127 }, Case { 0.5f, 64 }, Case { 0.0f, 0 }, Case { -0.5f, 0 }, Case { 3.0f, 127 },
                    Case { 0.1f, 13 } })
    {
        graph->setTraceDotPosition (0, c.position);
        EXPECT_EQ (display->getCurve (0)->dotIndex, c.index) << c.position;
    }

    graph->setTraceDotPosition (2, 0.5f);
    ASSERT_NE (display->getCurve (2), nullptr) << "the curve is created";
    EXPECT_EQ (display->getCurve (2)->dotIndex, -1) << "no points, no dot";

    graph->setTraceDotShown (3, true);
    EXPECT_TRUE (display->getCurve (3)->dotShown);
    graph->setTraceVisible (3, false);
    EXPECT_FALSE (display->getCurve (3)->visible);
}

TEST_F (GraphCtrlTest, ShadesCoverTheSidesAndLeaveTheRangeBetweenThem)
{
    auto props = plainGraph (430, 100);
    props.bgStrokeColour = juce::Colour (0xff292929);
    auto graph = Z3GraphCtrl::create (props);
    EXPECT_EQ (graph->getStartShade(), nullptr);
    EXPECT_EQ (graph->getEndShade(), nullptr);

    graph->setStartShade (0.25f);
    graph->setEndShade (0.75f);
    ASSERT_NE (graph->getStartShade(), nullptr);
    ASSERT_NE (graph->getEndShade(), nullptr);
    EXPECT_EQ (graph->getStartShade()->getBounds().withZeroOrigin(), graph->getEndShade()->getBounds().withZeroOrigin());
    // Both shades are as wide as the graph and slide instead of shrinking, and the part beyond the
    // graph's edge is clipped. Below, 0.5 * 430 = 215 becomes the left edge of the end shade while
    // its width stays 430.
    EXPECT_EQ (graph->getStartShade()->getWidth(), 430);

    const auto image = paintToImage (*graph);
    // The background stroke colour at about half alpha.
    const auto shade = juce::Colour (0x7f292929);

    // The edges fall at 0.25 * 430 = 107.5 and 0.75 * 430 = 322.5, so the samples at 105, 110, 320
    // and 325 sit 2.5 pixels to either side of them.
    for (int x : { 2, 50, 105, 325, 380, 427 })
        EXPECT_TRUE (isNear (pixelAt (image, x, 50), shade, 2)) << x;

    for (int x : { 110, 215, 320 })
        EXPECT_EQ (pixelAt (image, x, 50).getAlpha(), 0) << x;

    // Moving keeps the size.
    graph->setEndShade (0.5f);
    EXPECT_EQ (graph->getEndShade()->getBounds(), juce::Rectangle<int> (215, 0, 430, 100));
}

TEST_F (GraphCtrlTest, LabelsBeyondTwentyAreIgnored)
{
    juce::String xml = "<Widget bounds=\"0,0,300,100\"><GraphProperties graphBounds=\"0,0,300,80\"/>";

    // 23 labels are three more than the limit. Each text is its own index, so "19" at position 19
    // shows that the first twenty were kept and not the last.
    for (int i = 0; i < 23; ++i)
        xml << "<Label bounds=\"" << i * 12 << ",84,12,12\" text=\"" << i << "\"/>";

    Z3GraphCtrlProperties props;
    // The parsed element is destroyed at the end of this statement, so the graph below has to be
    // built from the struct alone.
    readZ3GraphCtrlProperties (&skin(), juce::parseXML (xml + "</Widget>").get(), props);
    auto graph = Z3GraphCtrl::create (props);
    ASSERT_EQ (graph->getNumLabels(), 20);
    EXPECT_EQ (graph->getLabel (19)->getText(), "19");
}

TEST_F (GraphCtrlTest, TheBuiltInStylesHaveTheirSizesDividersAndLabels)
{
    // Here horizontal and vertical are numbers of divider lines, and pointer tells whether the
    // style turns the pointer readout on.
    struct Case { const char* name; int width, height, horizontal, vertical, labels; bool pointer; };

    const Case cases[] = {
        { "graph3", 243, 260, 1, 2, 4, true },          { "graph4", 338, 260, 1, 2, 4, true },
        { "graph_phaser", 243, 260, 1, 1, 1, false },   { "graph_lfo", 83, 136, 3, 3, 0, false },
        { "graph_trem", 136, 136, 3, 3, 0, false },     { "graph_reverb", 680, 186, 3, 5, 7, true },
        { "graph_eq", 510, 186, 3, 5, 7, true },        { "graph_filter", 680, 186, 3, 5, 7, true },
        { "graph_megatap", 660, 160, 2, 2, 0, false },  { "graph_modifier", 243, 236, 2, 2, 0, false },
        { "graph_comp_studio", 243, 260, 3, 3, 0, false }, { "graph_peq", 649, 157, 3, 9, 11, true },
        { "graph_adsr", 338, 320, 2, 2, 0, false },     { "graph_adsr_marker", 338, 320, 2, 2, 0, false },
        { "graph_rta", 700, 355, 5, 5, 14, true },      { "graph_eqMatch", 320, 331, 4, 1, 3, true },
        { "graph_eqMatch2", 765, 200, 5, 1, 3, true },  { "graph_eqMatch3", 760, 331, 5, 5, 7, true },
        { "graph_looper", 430, 100, 1, 0, 0, false },   { "graph_cab", 856, 200, 1, 2, 4, false },
        { "graph_cabZoom", 856, 200, 1, 2, 4, false },  { "graph_cab_mm", 856, 200, 1, 2, 4, false },
        { "graph_cabZoom_mm", 856, 200, 1, 2, 4, false },
    };

    for (const auto& c : cases)
    {
        // Each style gets a new struct, so that an attribute missing from one cannot pass with the
        // value read for the one before.
        Z3GraphCtrlProperties props;
        readZ3GraphCtrlProperties (&skin(), findWidget ("GenericControls", c.name), props);
        auto graph = Z3GraphCtrl::create (props);
        EXPECT_EQ (graph->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << c.name;
        EXPECT_EQ (props.bgDividerHorz, c.horizontal) << c.name;
        EXPECT_EQ (props.bgDividerVert, c.vertical) << c.name;
        EXPECT_EQ (graph->getNumLabels(), c.labels) << c.name;
        EXPECT_EQ (props.pointerReadout, c.pointer) << c.name;
        // In this table graph_rta is the one exception to centerYZero, as graph_lfo is to the
        // stroke of 2 below, so both are named here instead of adding a column.
        EXPECT_EQ (props.centerYZero, juce::String (c.name) != "graph_rta") << c.name;
        EXPECT_EQ (props.bgFillColour, juce::Colour (0xff000000)) << c.name;
        EXPECT_EQ (props.bgStroke, juce::String (c.name) == "graph_lfo" ? 1.0f : 2.0f) << c.name;

        if (c.pointer)
        {
            EXPECT_EQ (props.pointerColour, juce::Colour (0xffd3d3d3)) << c.name;
            EXPECT_EQ (props.pointerFont.getHeight(), 14.0f) << c.name;
            EXPECT_EQ (props.pointerUnits, "Hz") << c.name;
        }
    }
}
