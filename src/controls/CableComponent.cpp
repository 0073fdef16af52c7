/*
 * Keeps a cable's two end points in the parent's coordinates and derives from them the component
 * bounds, the drawn band and a wider band for the mouse, both in local coordinates. Changes to the
 * end points or the scale run through updatePath(), so bounds and paths stay in step. Hit testing
 * uses the wide band less a zone around either end, and a double press sets a locked flag before
 * listeners are told.
 */
#include "controls/CableComponent.h"

#include <cmath>

CableComponent::CableComponent (float cableThickness, juce::Colour normalColour, juce::Colour toggledColour,
                                int tolerance)
    : juce::Button ("CableComponent"),
      hitTolerance (tolerance),
      colour (normalColour),
      selectedColour (toggledColour),
      thickness (cableThickness)
{
    cablePath.setUsingNonZeroWinding (true);
}

CableComponent::~CableComponent() = default;

void CableComponent::setEndPoints (juce::Point<int> start, juce::Point<int> end)
{
    startPoint = start;
    endPoint = end;
    updatePath();
}

void CableComponent::updatePath()
{
    // Half the thickness, rounded to the nearest integer with halves to even.
    const auto h = (int) std::nearbyint (thickness / 2.0f);

    // The curve never leaves the height between its ends, but its stroke does, so 2 * h is added
    // above and below. With a thickness of 5, h is 2 (2.5 goes to the even 2), and a level cable
    // gets a height of 8 instead of 0.
    const juce::Rectangle<int> area (std::min (startPoint.x, endPoint.x), std::min (startPoint.y, endPoint.y) - 2 * h,
                                     std::abs (endPoint.x - startPoint.x), std::abs (endPoint.y - startPoint.y) + 4 * h);

    if (area != getBounds())
        setBounds (area);

    const auto p1 = (startPoint - area.getPosition()).toFloat();
    const auto p2 = (endPoint - area.getPosition()).toFloat();
    // Both control points lie about halfway across, at the height of their own end, which makes
    // the ends horizontal. For ends 101 apart m is 50, so they sit at 50 and 51.
    const auto m = (float) ((int) (p2.x - p1.x) / 2);

    juce::Path curve;
    curve.startNewSubPath (p1);
    curve.cubicTo (p1.x + m, p1.y, p2.x - m, p2.y, p2.x, p2.y);

    hitPath.clear();
    juce::PathStrokeType (hitBandWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (hitPath, curve, {}, 1.0f);

    cablePath.clear();
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (cablePath, curve, {}, 1.0f);
    cablePath.setUsingNonZeroWinding (true);

    repaint();
}

void CableComponent::setCells (juce::Point<int> source, juce::Point<int> destination) noexcept
{
    sourceCell = source;
    destCell = destination;
}

void CableComponent::getCells (juce::Point<int>& source, juce::Point<int>& destination) const noexcept
{
    source = sourceCell;
    destination = destCell;
}

bool CableComponent::isDoubleClicked() const
{
    const juce::ScopedLock sl (lock);
    return doubleClicked != 0;
}

void CableComponent::getEndDistances (int x, int y, int& toStart, int& toEnd) const
{
    const juce::Point<int> inGrid (x + getX(), y + getY());
    toStart = (int) inGrid.toDouble().getDistanceFrom (startPoint.toDouble());
    toEnd = (int) inGrid.toDouble().getDistanceFrom (endPoint.toDouble());
}

void CableComponent::mouseDown (const juce::MouseEvent& event)
{
    juce::Button::mouseDown (event);

    if (event.getNumberOfClicks() < 2)
        return;

    {
        // The flag is set before the message goes out, so a listener that asks isDoubleClicked()
        // finds it true. Nothing in this class clears it.
        const juce::ScopedLock sl (lock);
        doubleClicked = 1;
    }

    sendChangeMessage();
}

bool CableComponent::hitTest (int x, int y)
{
    if (! hitPath.contains ((float) x, (float) y, 1.0f))
        return false;

    int toStart = 0, toEnd = 0;
    getEndDistances (x, y, toStart, toEnd);
    // The distances are truncated, so with a tolerance of 10 a point 10.9 away is still left to
    // what lies beneath, and one 11 away is taken.
    return toStart > hitTolerance && toEnd > hitTolerance;
}

void CableComponent::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (getToggleState() ? selectedColour : colour);
    g.fillPath (cablePath);
}

void CableComponent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
    updatePath();
}
