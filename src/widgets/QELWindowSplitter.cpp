/*
 * Keeps a bar inside a travel rectangle given in the parent's coordinates and converts between its
 * pixel position and a proportion of the free room. That room is the travel's length less the
 * bar's own size, so travel, size and orientation must be set before a proportion is read or
 * applied. A drag, or a proportion set with notification, first moves the component, then stores
 * an event code under a lock and sends an asynchronous change message. One code is kept at a time,
 * so a listener that runs late reads the newest one.
 */
#include "QELWindowSplitter.h"

#include "skin/Rounding.h"
#include "skin/SkinValues.h"

QELWindowSplitter::QELWindowSplitter() = default;

QELWindowSplitter::~QELWindowSplitter() = default;

// Leaves the bar at the start of its travel: the default proportion is stored but not applied,
// which takes a call of setPositionProportion().
std::unique_ptr<QELWindowSplitter> QELWindowSplitter::createFromSkin (const SkinManager*, const juce::XmlElement& element)
{
    auto splitter = std::make_unique<QELWindowSplitter>();
    const auto travel = parseIntRectangle (element.getStringAttribute ("windowBounds"));
    splitter->setArea (travel);
    splitter->setBounds (travel.getX(), travel.getY(), element.getIntAttribute ("width"),
                         element.getIntAttribute ("height"));
    splitter->setVertical (element.getBoolAttribute ("vertical"));
    splitter->setStripeWidth (element.getIntAttribute ("centerStripeWidth"));
    splitter->setDotSize (element.getIntAttribute ("centerDotWidth"), element.getIntAttribute ("centerDotHeight"));
    splitter->setDefaultPosition (element.getDoubleAttribute ("defaultPosition"));

    // An attribute that is not set gives juce::Colour(), transparent black, and this replaces the
    // member's grey or white default.
    const auto colour = [&element] (const char* name)
    {
        return isSkinAttributeSet (element, name) ? parseSkinColour (element.getStringAttribute (name))
                                                  : juce::Colour();
    };

    splitter->setColours (colour ("clrBackground"), colour ("clrCenterStripe"), colour ("clrCenterDot"));
    return splitter;
}

//==============================================================================
void QELWindowSplitter::setArea (juce::Rectangle<int> area)
{
    travelArea = area;
}

void QELWindowSplitter::setVertical (bool shouldBeVertical)
{
    if (vertical != shouldBeVertical)
    {
        vertical = shouldBeVertical;
        repaint();
    }
}

void QELWindowSplitter::setStripeWidth (int width)
{
    if (stripeWidth != width)
    {
        stripeWidth = width;
        repaint();
    }
}

void QELWindowSplitter::setDotSize (int width, int height)
{
    if (dotWidth != width || dotHeight != height)
    {
        dotWidth = width;
        dotHeight = height;
        repaint();
    }
}

void QELWindowSplitter::setColours (juce::Colour background, juce::Colour stripe, juce::Colour dot)
{
    if (backgroundColour != background || stripeColour != stripe || dotColour != dot)
    {
        backgroundColour = background;
        stripeColour = stripe;
        dotColour = dot;
        repaint();
    }
}

void QELWindowSplitter::setDefaultPosition (double proportion)
{
    // Clamped here because setPositionProportion() falls back on this value without checking it
    // again.
    defaultPosition = juce::jlimit (0.0, 1.0, proportion);
}

//==============================================================================
double QELWindowSplitter::getPositionProportion() const
{
    // The room is the distance the top-left corner can cover: a travel of 400 and a bar of 10
    // leave 390, so an offset of 195 reads as 0.5.
    const auto room = vertical ? travelArea.getWidth() - getWidth() : travelArea.getHeight() - getHeight();

    if (room <= 0)
        return defaultPosition;

    const auto offset = vertical ? getX() - travelArea.getX() : getY() - travelArea.getY();
    return (double) offset / (double) room;
}

void QELWindowSplitter::setPositionProportion (double proportion, bool notify)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also selects the
    // default.
    if (! (proportion >= 0.0 && proportion <= 1.0))
        proportion = defaultPosition;

    // With a travel of 400 starting at 20 and a bar of 10, a proportion of 0.5 gives 20 + 195 =
    // 215.
    if (vertical)
        setTopLeftPosition (travelArea.getX() + roundHalfUp ((travelArea.getWidth() - getWidth()) * proportion), getY());
    else
        setTopLeftPosition (getX(), travelArea.getY() + roundHalfUp ((travelArea.getHeight() - getHeight()) * proportion));

    if (notify)
        postEvent (settledEvent);
}

int QELWindowSplitter::getLastEvent() const
{
    const juce::ScopedLock lock (eventLock);
    return lastEvent;
}

void QELWindowSplitter::postEvent (int code)
{
    {
        // The code is stored before the message goes out, so the listener finds it; the inner
        // scope drops the lock before sendChangeMessage().
        const juce::ScopedLock lock (eventLock);
        lastEvent = code;
    }

    sendChangeMessage();
}

//==============================================================================
void QELWindowSplitter::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    updateMouseCursor();
}

void QELWindowSplitter::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    updateMouseCursor();
}

void QELWindowSplitter::mouseDown (const juce::MouseEvent& e)
{
    // The dragging flag stays false for a disabled bar, so the drag and release that follow are
    // ignored too.
    if (! isEnabled())
        return;

    if (e.getNumberOfClicks() > 1)
    {
        // Returning before a drag starts means that the release of this press posts no second
        // settledEvent.
        setPositionProportion (defaultPosition, true);
        return;
    }

    if (! dragging)
    {
        updateMouseCursor();
        dragger.startDraggingComponent (this, e);
        dragging = true;
    }
}

void QELWindowSplitter::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Without a constrainer the bar follows the mouse past its travel; the clamp below brings it
    // back.
    dragger.dragComponent (this, e, nullptr);
    auto position = getPosition();

    if (vertical)
    {
        // The cross axis is pinned to the travel's edge, so the bar slides along one axis. With a
        // travel from 20 to 420 and a bar of 10, x = 415 becomes 410 and x = 5 becomes 20.
        position.y = travelArea.getY();
        position.x = position.x < travelArea.getX() ? travelArea.getX()
                                                    : juce::jmin (position.x, travelArea.getRight() - getWidth());
    }
    else
    {
        position.x = travelArea.getX();
        position.y = position.y < travelArea.getY() ? travelArea.getY()
                                                    : juce::jmin (position.y, travelArea.getBottom() - getHeight());
    }

    setTopLeftPosition (position);
    postEvent (movedEvent);
}

void QELWindowSplitter::mouseUp (const juce::MouseEvent&)
{
    updateMouseCursor();

    if (dragging)
    {
        dragging = false;
        postEvent (settledEvent);
    }
}

juce::MouseCursor QELWindowSplitter::getMouseCursor()
{
    if (mouseOver && isEnabled())
        return vertical ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;

    return juce::MouseCursor::ParentCursor;
}

void QELWindowSplitter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (backgroundColour);

    const auto thickness = vertical ? getWidth() : getHeight();

    if (stripeWidth < thickness)
    {
        const auto stripe = (float) stripeWidth;
        g.setColour (stripeColour);

        if (vertical)
            g.fillRect (juce::Rectangle<float> (w / 2.0f - stripe / 2.0f, 0.0f, stripe, h));
        else
            g.fillRect (juce::Rectangle<float> (0.0f, h / 2.0f - stripe / 2.0f, w, stripe));
    }

    g.setColour (dotColour);
    // A dot larger than the bar starts at the edge instead of outside it: a bar 4 wide with a dot
    // 5 wide gives 2 - 2.5, raised to 0.
    g.fillEllipse (juce::jmax (0.0f, w / 2.0f - (float) dotWidth / 2.0f), juce::jmax (0.0f, h / 2.0f - (float) dotHeight / 2.0f),
                   (float) dotWidth, (float) dotHeight);
}
