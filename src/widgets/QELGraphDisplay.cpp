/*
 * Plots sample curves over one another as lines, as bars or as one joined line, and draws a
 * mouse-driven cursor on top. The setters store state and mostly ask for a repaint; paint() picks
 * one of the three painters from the mode flags. Setters that take a trace index create missing
 * curves first, so curves can be set up in any order. The two line painters work out where a
 * curve's dot lies while they build its path, and paintDot() uses that position straight
 * afterwards.
 */
#include "widgets/QELGraphDisplay.h"

#include "skin/Rounding.h"

namespace
{
/** The diameters of filled and outlined dots, and the outline's thickness. */
constexpr float filledDotSize = 10.0f, outlinedDotSize = 6.0f, dotOutlineThickness = 2.0f;
constexpr float cursorThickness = 0.75f;

// Curved joints keep sharp peaks from growing spikes, and butt ends stop the stroke exactly at the
// first and last point.
juce::PathStrokeType strokeOf (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
}
} // namespace

void QELGraphDisplay::ensureCurveCount (int traceIndex)
{
    // Index 2 on an empty display adds three curves. A negative index adds none, and getCurve()
    // then returns nullptr, which is why the callers still test its result.
    while (curves.size() <= traceIndex)
        curves.add (new Curve());
}

void QELGraphDisplay::setCurveData (int traceIndex, const float* samples, int sampleCount, juce::Colour colour,
                                    float thickness, int drawCount)
{
    ensureCurveCount (traceIndex);
    auto* curve = getCurve (traceIndex);

    if (curve == nullptr)
        return;

    curve->colour = colour;
    curve->drawCount = drawCount;
    curve->thickness = thickness;

    if (samples == nullptr || sampleCount <= 0)
    {
        curve->samples.free();
        curve->sampleCount = 0;
    }
    else
    {
        // An unchanged count reuses the block. A new count may drop the old contents, because the
        // loop below writes every sample.
        if (sampleCount != curve->sampleCount)
        {
            curve->samples.calloc ((size_t) sampleCount);
            curve->sampleCount = sampleCount;
        }

        // A NaN fails every comparison, so the clamp in pointY() would let it through into the
        // path; it is replaced here once instead of at each paint.
        for (int i = 0; i < sampleCount; ++i)
            curve->samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
    }

    repaint();
}

void QELGraphDisplay::setDotIndex (int traceIndex, int sampleIndex)
{
    ensureCurveCount (traceIndex);

    // The index is not checked against the sample count: one outside the curve simply matches no
    // sample when painting, so no dot appears.
    if (auto* curve = getCurve (traceIndex); curve != nullptr && curve->dotIndex != sampleIndex)
    {
        curve->dotIndex = sampleIndex;
        repaint();
    }
}

void QELGraphDisplay::setDotFromValue (int traceIndex, float position)
{
    ensureCurveCount (traceIndex);
    auto* curve = getCurve (traceIndex);

    if (curve == nullptr)
        return;

    const auto count = curve->sampleCount;
    // Written as a test for greater than 0 so that a NaN position also ends up at 0.
    const auto clamped = position > 0.0f ? juce::jmin (position, 1.0f) : 0.0f;
    // With 200 samples, 0.5 gives index 100, while 1.0 gives 200 and is held at 199, the last
    // sample.
    const auto index = count > 0 ? juce::jmin (roundHalfUp (clamped * (float) count), count - 1) : 0;
    setDotIndex (traceIndex, index);
}

void QELGraphDisplay::setDotShown (int traceIndex, bool shown)
{
    ensureCurveCount (traceIndex);

    if (auto* curve = getCurve (traceIndex))
        curve->dotShown = shown;
}

void QELGraphDisplay::setCurveVisible (int traceIndex, bool visible)
{
    ensureCurveCount (traceIndex);

    if (auto* curve = getCurve (traceIndex))
        curve->visible = visible;

    repaint();
}

void QELGraphDisplay::setCursor (bool shown, float low, float high, const juce::String& units, const juce::Font& font,
                                 juce::Colour colour, juce::Point<int> textPosition)
{
    cursorShown = shown;
    cursorLow = low;
    cursorHigh = high;
    cursorUnits = units;
    cursorFont = font;
    cursorColour = colour;
    cursorTextPosition = textPosition;
    repaint();
}

juce::String QELGraphDisplay::getCursorText() const
{
    // low x (high / low) ^ (x / width) has no value for edges at or below 0 or no width.
    if (! (cursorLow > 0.0f) || ! (cursorHigh > 0.0f) || getWidth() <= 0)
        return {};

    // Equal distances multiply the value by equal factors: with edges 20 and 20000, the middle of
    // the width gives 20 x 1000 ^ 0.5, about 632.
    const auto value = (double) cursorLow
                     * std::pow ((double) cursorHigh / (double) cursorLow, (double) cursorX / (double) getWidth());

    // The negated test also catches NaN and infinity, and it keeps the rounded number within the
    // range of an int.
    if (! (std::abs (value) < (double) std::numeric_limits<int>::max()))
        return {};

    return juce::String (roundHalfUp (value)) + " " + cursorUnits;
}

//==============================================================================
void QELGraphDisplay::setDotColour (juce::Colour colour)
{
    dotColour = colour;
    repaint();
}

void QELGraphDisplay::setFilledDots (bool filled)
{
    filledDots = filled;
    repaint();
}

void QELGraphDisplay::setBipolar (bool isBipolar)
{
    bipolar = isBipolar;
    repaint();
}

void QELGraphDisplay::setBarMode (bool useBars, juce::uint8 gap)
{
    barMode = useBars;
    barGap = gap;
    repaint();
}

void QELGraphDisplay::setClamp (bool shouldClamp)
{
    clamp = shouldClamp;
    repaint();
}

void QELGraphDisplay::setConcatenate (bool shouldConcatenate)
{
    concatenate = shouldConcatenate;
    repaint();
}

//==============================================================================
float QELGraphDisplay::pointY (float sample) const
{
    const auto h = (float) getHeight();
    // At a height of 100, a bipolar 1, 0 and -1 land at y 0, 50 and 100; otherwise 0.25 lands at
    // 75, since y grows downwards.
    const auto y = bipolar ? h / 2.0f - h / 2.0f * sample : h - h * sample;
    return clamp ? juce::jlimit (0.0f, h, y) : y;
}

void QELGraphDisplay::paint (juce::Graphics& g)
{
    // Bars take precedence when both modes are on. The cursor comes last so that it lies over the
    // curves.
    if (barMode)
        paintBars (g);
    else if (concatenate)
        paintConcatenated (g);
    else
        paintLines (g);

    if (cursorShown)
        paintCursor (g);
}

void QELGraphDisplay::paintLines (juce::Graphics& g)
{
    const auto w = (float) getWidth();

    for (auto* curve : curves)
    {
        if (! curve->visible)
            continue;

        const auto count = curve->sampleCount;
        // A negative draw count means all samples, and a larger one than stored is cut. The
        // spacing below still uses the full count, so 51 of 101 samples end at half the width
        // instead of being stretched.
        const auto points = curve->drawCount < 0 ? count : juce::jmin (curve->drawCount, count);

        // A single sample has no width to spread over.
        const auto dx = count > 1 ? w / (float) (count - 1) : 0.0f;

        juce::Path line;
        auto dotFound = false;

        for (int i = 0; i < points; ++i)
        {
            const juce::Point<float> point ((float) i * dx, pointY (curve->samples[i]));

            if (i == 0)
                line.startNewSubPath (point);
            else
                line.lineTo (point);

            // Only drawn samples are tested, so a dot beyond the draw count stays hidden.
            if (curve->dotShown && i == curve->dotIndex)
            {
                curve->dotPosition = point;
                dotFound = true;
            }
        }

        g.setColour (curve->colour);
        g.strokePath (line, strokeOf (curve->thickness));

        // The dot waits until the line is stroked, so that it lies on top of it.
        if (dotFound)
            paintDot (g, *curve);
    }
}

void QELGraphDisplay::paintBars (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto gap = (float) barGap;

    for (auto* curve : curves)
    {
        const auto n = curve->sampleCount;

        if (! curve->visible || n <= 0)
            continue;

        // One pixel stays free at each side: a width of 102 with 10 bars and a gap of 1 gives bars
        // of 9.1 and a step of 10.1, and the last bar ends at 101.
        const auto barWidth = (w - 2.0f - (float) (n - 1) * gap) / (float) n;
        const auto step = barWidth + gap;
        g.setColour (curve->colour);

        for (int i = 0; i < n; ++i)
        {
            const auto x = 1.0f + (float) i * step;
            const auto v = curve->samples[i];

            if (bipolar)
            {
                // A bipolar bar is centred on the middle line: 0.5 at a height of 100 fills y 25
                // to 75. A sample of 0 or less draws nothing.
                const auto height = h * v;

                if (height > 0.0f)
                    g.fillRect (juce::Rectangle<float> (x, h / 2.0f - height / 2.0f, barWidth, height));
            }
            else
            {
                const auto top = pointY (v);

                if (top < h)
                    g.fillRect (juce::Rectangle<float> (x, top, barWidth, h - top));
            }
        }

        // In this mode the dot is a full-height line at the left edge of its bar, drawn after the
        // curve's bars.
        if (curve->dotShown && curve->dotIndex >= 0 && curve->dotIndex < n)
        {
            const auto x = 1.0f + (float) curve->dotIndex * step;
            g.setColour (dotColour);
            g.drawLine (x, 0.0f, x, h, 1.0f);
        }
    }
}

void QELGraphDisplay::paintConcatenated (juce::Graphics& g)
{
    auto total = 0;

    for (auto* curve : curves)
        if (curve->visible)
            total += curve->sampleCount;

    // Leaving here also guarantees that getLast() below finds a curve.
    if (total == 0)
        return;

    const auto dx = total > 1 ? (float) getWidth() / (float) (total - 1) : 0.0f;
    g.setColour (curves.getLast()->colour);

    // This index runs on through all visible curves and sets x, while i restarts in each curve and
    // selects its sample and dot. With 3 and 2 samples over a width of 400, the second curve runs
    // from x 200 through 300 to 400.
    auto index = 0;
    juce::Point<float> previous;

    for (auto* curve : curves)
    {
        if (! curve->visible || curve->sampleCount == 0)
            continue;

        // Each curve's part starts at the last point of the one before, in its own thickness.
        juce::Path part;
        auto dotFound = false;

        for (int i = 0; i < curve->sampleCount; ++i, ++index)
        {
            const juce::Point<float> point ((float) index * dx, pointY (curve->samples[i]));

            if (index == 0)
                part.startNewSubPath (point);
            else if (i == 0)
                part.startNewSubPath (previous);

            if (index > 0)
                part.lineTo (point);

            previous = point;

            if (curve->dotShown && i == curve->dotIndex)
            {
                curve->dotPosition = point;
                dotFound = true;
            }
        }

        g.strokePath (part, strokeOf (curve->thickness));

        if (dotFound)
        {
            paintDot (g, *curve);
            // paintDot() leaves the dot colour set, and the next curve's part needs the line
            // colour again.
            g.setColour (curves.getLast()->colour);
        }
    }
}

void QELGraphDisplay::paintDot (juce::Graphics& g, const Curve& curve) const
{
    g.setColour (dotColour);

    if (filledDots)
    {
        g.fillEllipse (juce::Rectangle<float> (filledDotSize, filledDotSize).withCentre (curve.dotPosition));
    }
    else
    {
        g.drawEllipse (juce::Rectangle<float> (outlinedDotSize, outlinedDotSize).withCentre (curve.dotPosition),
                       dotOutlineThickness);
    }
}

void QELGraphDisplay::paintCursor (juce::Graphics& g)
{
    const auto x = (float) cursorX;
    g.setColour (cursorColour);
    g.drawLine (x, 0.0f, x, (float) getHeight(), cursorThickness);

    const auto text = getCursorText();

    if (text.isEmpty())
        return;

    g.setFont (cursorFont);
    g.drawText (text,
                juce::Rectangle<float> ((float) cursorTextPosition.x, (float) cursorTextPosition.y, (float) getWidth(),
                                        cursorFont.getHeight() + 1.0f),
                juce::Justification::centredLeft, true);
}

void QELGraphDisplay::mouseMove (const juce::MouseEvent& event)
{
    // Only the horizontal position matters, so vertical movement costs no repaint.
    if (event.x == cursorX)
        return;

    cursorX = event.x;
    repaint();
}
