#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A display of curves across its width: filter and equaliser responses, the shape of an
    oscillator with a moving position dot, tap patterns drawn as bars, cabinet responses.

    Each curve (trace) is a list of normalised samples, 0 at the bottom and 1 at the top, or -1
    to 1 about the middle line when bipolar, with its own colour and thickness; curves are kept
    per trace index and drawn in index order. The display draws them as lines, as bars, or as
    one line through all visible curves one after another (concatenated). A curve may show a dot
    at one of its samples. An optional cursor follows the mouse with the value of a logarithmic
    axis under it, such as "1250 Hz".
*/
class QELGraphDisplay : public juce::Component
{
public:
    /** One trace. */
    struct Curve
    {
        juce::HeapBlock<float> samples;
        int sampleCount = 0;
        int drawCount = 0;            ///< how many samples the line mode draws; negative: all
        juce::Colour colour { 0xfff5f5f5 };
        float thickness = 1.0f;
        bool visible = true;
        bool dotShown = false;
        int dotIndex = -1;
        juce::Point<float> dotPosition; ///< found by the last paint
    };

    QELGraphDisplay() = default;

    /** Appends empty curves until the trace index exists; never removes any. */
    void ensureCurveCount (int traceIndex);

    /** Stores a copy of the samples for the trace (NaN and infinite ones as 0) with its colour,
        thickness and draw count, and repaints. No samples or a count of 0 or less empties it. */
    void setCurveData (int traceIndex, const float* samples, int sampleCount, juce::Colour colour, float thickness,
                       int drawCount);

    /** The trace's dot at this sample; repaints when it changes. */
    void setDotIndex (int traceIndex, int sampleIndex);

    /** The trace's dot at the sample nearest to the position 0..1 along it (clamped), 0 for an
        empty curve; repaints when it changes. */
    void setDotFromValue (int traceIndex, float position);

    /** Shows or hides the trace's dot, without repainting. */
    void setDotShown (int traceIndex, bool shown);

    void setCurveVisible (int traceIndex, bool visible);

    /** The cursor: shown or not, the axis values at the left and right edges, the text after
        the number, the font and colour of line and text, and the text's top-left corner. */
    void setCursor (bool shown, float low, float high, const juce::String& units, const juce::Font& font,
                    juce::Colour colour, juce::Point<int> textPosition);

    /** The text the cursor shows at its position, e.g. "632 Hz"; empty when the axis or the
        width gives no number (an edge value at or below 0, or no width). */
    juce::String getCursorText() const;

    int getCursorX() const noexcept { return cursorX; }

    //==============================================================================
    void setDotColour (juce::Colour colour);
    /** Filled dots are 10 pixels wide; the others are 6-pixel circles drawn 2 pixels thick. */
    void setFilledDots (bool filled);
    /** Samples from -1 to 1 about the middle line. */
    void setBipolar (bool isBipolar);
    /** Each sample a bar, with this many pixels between bars. */
    void setBarMode (bool useBars, juce::uint8 gap);
    /** Points are kept inside the display's height. */
    void setClamp (bool shouldClamp);
    /** All visible curves drawn as one line across the width, in the last curve's colour. */
    void setConcatenate (bool shouldConcatenate);

    int getNumCurves() const noexcept { return curves.size(); }

    /** The curve of the trace, or nullptr. */
    Curve* getCurve (int traceIndex) const noexcept { return curves[traceIndex]; }

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;

private:
    float pointY (float sample) const;
    void paintLines (juce::Graphics& g);
    void paintBars (juce::Graphics& g);
    void paintConcatenated (juce::Graphics& g);
    void paintDot (juce::Graphics& g, const Curve& curve) const;
    void paintCursor (juce::Graphics& g);

    juce::OwnedArray<Curve> curves;
    juce::Colour dotColour;
    bool filledDots = false;
    bool bipolar = false;
    bool barMode = false;
    juce::uint8 barGap = 1;
    bool clamp = true;
    bool concatenate = false;
    bool cursorShown = false;
    float cursorLow = 0.0f, cursorHigh = 0.0f;
    juce::String cursorUnits;
    int cursorX = -1;
    juce::Font cursorFont;
    juce::Colour cursorColour { 0xffd3d3d3 };
    juce::Point<int> cursorTextPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELGraphDisplay)
};
