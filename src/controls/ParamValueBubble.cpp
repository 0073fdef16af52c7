/*
 * Shows a parameter's name and value in a small bubble that appears or vanishes at once or after a
 * delay. A style is read from the skin, and create() turns it into a hidden bubble with its own
 * copy of the background. showDelayed() keeps one pending request, which timerCallback() passes to
 * showNow() when its time has come. The flag pending tells whether dueTime and pendingShow mean
 * anything, and cancelPending() clears it together with the timer.
 */
#include "controls/ParamValueBubble.h"

#include "controls/SkinReading.h"
#include "platform/MillisecondClock.h"
#include "skin/SkinValues.h"

namespace
{
/** True once the clock has reached the stamp, also across a wrap of the 32-bit counter. */
bool hasReached (juce::uint32 now, juce::uint32 stamp) noexcept
{
    // The unsigned difference wraps and its sign gives the order: with stamp 5, now 0xFFFFFFFE
    // gives -7, not reached, and now 5 gives 0, reached. This holds while the two are less than
    // 2^31 ms apart, about 24 days.
    return (juce::int32) (now - stamp) >= 0;
}

void readTextStyle (const SkinManager& skin, const juce::XmlElement& e, const juce::String& prefix,
                    juce::Colour& colour, int& justification, float& size, juce::Font& font,
                    juce::Rectangle<int>& area)
{
    juce::String text;

    // The joined name is a temporary that lives until the end of the condition, so its raw pointer
    // must not be kept beyond the call.
    if (SkinReading::getText (e, (prefix + "FontColor").toRawUTF8(), text))
        colour = parseSkinColour (text);

    if (SkinReading::getText (e, (prefix + "Justify").toRawUTF8(), text))
        justification = parseJustification (text);

    // Unlike the other values this one is always assigned: an absent size becomes 0.
    size = (float) e.getDoubleAttribute (prefix + "FontSize");

    if (SkinReading::getText (e, (prefix + "Font").toRawUTF8(), text))
        if (auto typeface = skin.getTypeface (text))
            font = juce::Font (typeface);

    if (SkinReading::getText (e, (prefix + "Bounds").toRawUTF8(), text))
        area = parseIntRectangle (text);
}
} // namespace

void readParamValueBubbleProperties (const SkinManager* skin, const juce::XmlElement* element,
                                     ParamValueBubbleStyle& style)
{
    style = ParamValueBubbleStyle();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    juce::String text;

    if (SkinReading::getText (e, "bounds", text))
        style.bounds = parseIntRectangle (text);

    readTextStyle (*skin, e, "param", style.paramFontColor, style.paramJustify, style.paramFontSize, style.paramFont,
                   style.paramBounds);
    readTextStyle (*skin, e, "value", style.valueFontColor, style.valueJustify, style.valueFontSize, style.valueFont,
                   style.valueBounds);

    // Only the exact text "true" turns the fade on, whereas alwaysOnTop also accepts "1" or "yes"
    // and is on when absent.
    style.fade = e.getStringAttribute ("fade") == "true";
    style.fadeInTime = e.getIntAttribute ("fadeInTime");
    style.alwaysOnTop = e.getBoolAttribute ("alwaysOnTop", true);
    style.background = SkinReading::findDrawable (*skin, e.getStringAttribute ("background"));
}

//==============================================================================
ParamValueBubble::ParamValueBubble()
{
    setVisible (false);
}

ParamValueBubble::~ParamValueBubble()
{
    stopTimer();
}

std::unique_ptr<ParamValueBubble> ParamValueBubble::create (const ParamValueBubbleStyle& style)
{
    auto bubble = std::make_unique<ParamValueBubble>();
    bubble->setBounds (style.bounds);

    // Typeface and size come from separate attributes and are joined only here.
    bubble->paramStyle = { style.paramFont.withHeight (style.paramFontSize), style.paramFontColor, style.paramJustify,
                           style.paramBounds };
    bubble->valueStyle = { style.valueFont.withHeight (style.valueFontSize), style.valueFontColor, style.valueJustify,
                           style.valueBounds };
    bubble->fade = style.fade;
    bubble->fadeInTime = style.fadeInTime;

    if (style.background != nullptr)
        bubble->background = style.background->createCopy();

    bubble->repaint();

    if (style.alwaysOnTop)
        bubble->setAlwaysOnTop (true);

    return bubble;
}

void ParamValueBubble::setParamText (const juce::String& text)
{
    if (text != paramText)
    {
        paramText = text;
        repaint();
    }
}

void ParamValueBubble::setValueText (const juce::String& text)
{
    if (text != valueText)
    {
        valueText = text;
        repaint();
    }
}

void ParamValueBubble::showDelayed (bool show)
{
    // A new request replaces the pending one and starts the full delay again, so only the last of
    // several quick calls takes effect.
    cancelPending();
    dueTime = MillisecondClock::getMilliseconds() + (juce::uint32) showDelayMs;
    startTimer (showDelayMs);
    pendingShow = show;
    pending = true;
}

void ParamValueBubble::showNow (bool show)
{
    // A call for the present state ends here, before cancelPending(), so a pending request stays
    // in force.
    if (show == isVisible())
        return;

    cancelPending();

    if (! show)
    {
        setVisible (false);
        return;
    }

    if (! fade)
    {
        setVisible (true);
        return;
    }

    // Made transparent before it becomes visible; otherwise it could flash at its old alpha before
    // the fade. Hiding has no fade.
    if (getAlpha() != 0.0f)
        setAlpha (0.0f);

    setVisible (true);
    juce::Desktop::getInstance().getAnimator().animateComponent (this, getBounds(), 1.0f, fadeInTime, false, 1.0,
                                                                 1.0);
}

void ParamValueBubble::cancelPending()
{
    if (pending)
    {
        stopTimer();
        pending = false;
    }
}

void ParamValueBubble::timerCallback()
{
    if (pending)
    {
        const auto now = MillisecondClock::getMilliseconds();

        // The framework's timer and the program's clock need not agree; wait for the clock.
        if (! hasReached (now, dueTime))
        {
            // Waits out the remainder with the request still pending: due at 1500 and now 1497
            // gives 3 ms.
            startTimer (juce::jmax (1, (int) (dueTime - now)));
            return;
        }
    }

    // The timer repeats until stopped, and each request is to run once.
    stopTimer();

    if (pending)
    {
        // Cleared first, so that cancelPending() inside showNow() finds nothing left to cancel.
        pending = false;
        showNow (pendingShow);
    }
}

void ParamValueBubble::mouseDown (const juce::MouseEvent&)
{
    // Hiding through showNow() also drops a pending request, so a dismissed bubble is not brought
    // back by it.
    if (isVisible())
        showNow (false);
}

void ParamValueBubble::drawText (juce::Graphics& g, const TextStyle& style, const juce::String& text)
{
    g.setColour (style.colour);
    g.setFont (style.font);
    // The last argument lets a text too long for its area end in an ellipsis.
    g.drawText (text, style.area, juce::Justification (style.justification), true);
}

void ParamValueBubble::paint (juce::Graphics& g)
{
    // The background is stretched to the bubble's size without keeping its proportions, and has to
    // come before the texts that lie on it.
    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    drawText (g, paramStyle, paramText);
    drawText (g, valueStyle, valueText);
}
