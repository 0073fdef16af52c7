#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One cable of the block grid: a band along a Bézier curve from the right edge of its source
    cell to the left edge of its destination cell, leaving and entering horizontally.

    It is a toggle button through which the grid selects a connection. Only the band (8 pixels
    wide, however thin the drawn cable) takes the mouse, and not within the hit tolerance of
    either end, so clicks there reach the jacks and cells beneath. A double click raises the
    double-click flag and sends a change message; the grid then removes the connection.
*/
class CableComponent final : public juce::Button,
                             public juce::ChangeBroadcaster,
                             public QELResizableComponent
{
public:
    /** A cable drawn thickness wide in colour, or selectedColour while toggled on. */
    CableComponent (float thickness, juce::Colour colour, juce::Colour selectedColour, int hitTolerance);
    ~CableComponent() override;

    /** The end points in the grid's coordinates; rebuilds the geometry. */
    void setEndPoints (juce::Point<int> start, juce::Point<int> end);
    juce::Point<int> getStartPoint() const noexcept { return startPoint; }
    juce::Point<int> getEndPoint() const noexcept { return endPoint; }

    /** Places the cable around its end points, rebuilds the drawn band and the hit band, and
        repaints. */
    void updatePath();

    /** The (row, column) cells the cable leaves and enters. */
    void setCells (juce::Point<int> source, juce::Point<int> destination) noexcept;
    void getCells (juce::Point<int>& source, juce::Point<int>& destination) const noexcept;

    /** True once the cable has been double-clicked; read under the cable's lock. */
    bool isDoubleClicked() const;

    /** The distances, truncated to integers, from a point of the cable's own coordinates to
        the start point and to the end point. */
    void getEndDistances (int x, int y, int& toStart, int& toEnd) const;

    void mouseDown (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void applyScale (bool apply) override;

    /** The width of the band that takes the mouse. */
    static constexpr float hitBandWidth = 8.0f;

private:
    juce::Point<int> sourceCell, destCell;
    juce::Point<int> startPoint, endPoint;
    juce::Path cablePath, hitPath;
    const int hitTolerance;
    const juce::Colour colour, selectedColour;
    const float thickness;
    int doubleClicked = 0;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CableComponent)
};
