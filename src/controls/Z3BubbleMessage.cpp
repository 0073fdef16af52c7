#include "controls/Z3BubbleMessage.h"

#include "platform/MillisecondClock.h"

namespace
{
constexpr int timerIntervalMs = 77;
constexpr float paddingX = 20.0f;
constexpr float paddingY = 14.0f;

/** Added to the click count of a bubble shown off screen, so that no click can hide it. */
constexpr int unreachableClicks = 0xfffff;

/** True when the clock has passed the stamp, also across a wrap of the 32-bit counter. */
bool isPast (juce::uint32 now, juce::uint32 stamp) noexcept
{
    return (juce::int32) (now - stamp) > 0;
}
} // namespace

Z3BubbleMessage::Z3BubbleMessage()
{
    setVisible (false);
}

void Z3BubbleMessage::createLayout (const juce::AttributedString& newText)
{
    text = newText.getText();
    textLayout.createLayoutWithBalancedLineLengths (newText, layoutWidth);
}

void Z3BubbleMessage::showAt (juce::Rectangle<int> target, const juce::AttributedString& newText, int milliseconds)
{
    createLayout (newText);
    setPosition (target);
    showMessage (milliseconds);
}

void Z3BubbleMessage::showMessage (int milliseconds)
{
    // A fade still running from the previous message would hide this one when it ends.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);

    if (getAlpha() < 1.0f)
        setAlpha (1.0f);

    setVisible (true);

    if (milliseconds >= 1)
    {
        // 0 means "never", so an expiry that lands on 0 when the counter wraps moves on by one.
        expiryTime = MillisecondClock::getMilliseconds() + (juce::uint32) milliseconds;
        expiryTime = juce::jmax (expiryTime, (juce::uint32) 1);
    }
    else
    {
        expiryTime = 0;
    }

    clickCounter = juce::Desktop::getInstance().getMouseButtonClickCounter();

    if (!isShowing())
        clickCounter += unreachableClicks;

    startTimer (timerIntervalMs);
    repaint();
}

void Z3BubbleMessage::timerCallback()
{
    if (juce::Desktop::getInstance().getMouseButtonClickCounter() > clickCounter)
        hide (false);
    else if (expiryTime != 0 && isPast (MillisecondClock::getMilliseconds(), expiryTime))
        hide (true);
}

void Z3BubbleMessage::hide (bool fadeOut)
{
    stopTimer();

    if (fadeOut && isShowing() && fadeOutLength > 0)
        juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeOutLength);

    setVisible (false);
}

void Z3BubbleMessage::getContentSize (int& width, int& height)
{
    width = (int) (textLayout.getWidth() + paddingX);
    height = (int) (textLayout.getHeight() + paddingY);
}

void Z3BubbleMessage::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    textLayout.draw (g, { paddingX / 2.0f, paddingY / 2.0f, (float) width - paddingX, (float) height - paddingY });
}
