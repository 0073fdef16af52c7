#pragma once

#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The skin record of the parameter value bubble, the "ParamValueBubble" section, read by
    readParamValueBubbleProperties(). */
struct ParamValueBubbleStyle
{
    juce::Rectangle<int> bounds; ///< the bubble in its parent

    juce::Rectangle<int> paramBounds; ///< the parameter name's text area inside the bubble
    juce::Font paramFont;
    float paramFontSize = 0.0f;
    juce::Colour paramFontColor;
    int paramJustify = 0;

    juce::Rectangle<int> valueBounds; ///< the value's text area inside the bubble
    juce::Font valueFont;
    float valueFontSize = 0.0f;
    juce::Colour valueFontColor;
    int valueJustify = 0;

    bool fade = false;
    int fadeInTime = 0; ///< milliseconds
    bool alwaysOnTop = false;
    const juce::Drawable* background = nullptr; ///< owned by the skin
};

/**
    Resets the style; with both a skin and an element reads "bounds", the parameter and value
    text styles ("paramFontColor", "paramJustify", "paramFontSize", "paramFont", "paramBounds" and
    the same for "value"), "fade" (on only for the exact text "true"), "fadeInTime" (0 when
    absent), "alwaysOnTop" (on when absent) and the "background" drawable.
*/
void readParamValueBubbleProperties (const SkinManager* skin, const juce::XmlElement* element,
                                     ParamValueBubbleStyle& style);

/**
    A small floating label that shows the value of the knob under the mouse pointer, placed by
    its owner just above the knob: a parameter name line and a value line over an optional
    background drawing.

    Requests to show or hide it are carried out 250 ms after they were made, and only the last
    request within that time counts, so that sweeping the mouse across a row of knobs does not
    make it flicker. The delay is measured on the program's MillisecondClock; the timer only
    checks it. It can fade in, and a click on it dismisses it.
*/
class ParamValueBubble : public juce::Component, public juce::Timer
{
public:
    /** The fixed delay of showDelayed(), independent of the fade-in time. */
    static constexpr int showDelayMs = 250;

    /** A hidden bubble of no size without a background: dark grey 20-pixel texts centred left,
        a fade-in time of 250 ms but no fading, and no parameter. */
    ParamValueBubble();
    ~ParamValueBubble() override;

    /** A new hidden bubble of the style. */
    static std::unique_ptr<ParamValueBubble> create (const ParamValueBubbleStyle& style);

    /** Store the text and repaint, only when it differs from the one shown. */
    void setParamText (const juce::String& text);
    void setValueText (const juce::String& text);

    const juce::String& getValueText() const noexcept { return valueText; }

    /** Asks for the bubble to be shown or hidden 250 ms from now, replacing any request still
        waiting. A request for the state the bubble is already in changes nothing. */
    void showDelayed (bool show);

    /** Shows or hides the bubble at once, cancelling a waiting request; shows fade in over the
        fade-in time when the style asks for it. Nothing when the bubble is already so. */
    void showNow (bool show);

    /** Whether a delayed request waits, and which way it goes. */
    bool isChangePending() const noexcept { return pending; }
    bool isShowPending() const noexcept { return pending && pendingShow; }

    bool fadesIn() const noexcept { return fade; }
    int getFadeInTime() const noexcept { return fadeInTime; }

    /** The effect and parameter the owner shows the bubble for; 0xFFFF is no parameter. */
    juce::uint16 effectId = 0;
    juce::uint16 paramId = 0xFFFF;

    void paint (juce::Graphics& g) override;

    /** A click dismisses the bubble. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Carries out the waiting request once its time has come on the program's clock. */
    void timerCallback() override;

private:
    struct TextStyle
    {
        juce::Font font { 20.0f };
        juce::Colour colour { 0xff555555 };
        int justification = juce::Justification::centredLeft;
        juce::Rectangle<int> area;
    };

    void cancelPending();
    static void drawText (juce::Graphics& g, const TextStyle& style, const juce::String& text);

    std::unique_ptr<juce::Drawable> background;
    bool fade = false;
    int fadeInTime = 250;
    TextStyle paramStyle, valueStyle;
    juce::String paramText, valueText;
    bool pending = false;
    bool pendingShow = false;
    juce::uint32 dueTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamValueBubble)
};
