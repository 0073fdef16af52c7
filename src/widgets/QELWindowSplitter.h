#pragma once

#include "skin/QELResizableComponent.h"
#include "skin/SkinManager.h"

/**
    The draggable bar between two panes of a window.

    The user drags it along one axis inside a travel rectangle given in its parent's
    coordinates: a vertical splitter moves left and right, a horizontal one up and down. It is
    drawn as a background, a stripe along its length and a dot in its middle. The owner reads
    its position as a proportion of the travel (0.0 at the start, 1.0 at the end) and lays the
    panes out from it.

    Moves are reported as event codes kept under a lock and announced by an asynchronous change
    message; the listener reads the code back with getLastEvent():
    - movedEvent (1): the splitter moved during a drag;
    - settledEvent (2): a drag ended, or the position was set with notification (a double click
      sets it back to the default proportion that way).
*/
class QELWindowSplitter : public juce::Component,
                          public QELResizableComponent,
                          public juce::ChangeBroadcaster
{
public:
    static constexpr int movedEvent = 1;
    static constexpr int settledEvent = 2;

    /** A vertical splitter with an empty travel, grey with a white stripe and a grey dot. */
    QELWindowSplitter();
    ~QELWindowSplitter() override;

    /** A splitter from a skin element: "windowBounds" is the travel, whose top-left corner is
        also the splitter's first position; "width" and "height" its size; "vertical",
        "centerStripeWidth", "centerDotWidth", "centerDotHeight", "defaultPosition" and the
        colours "clrBackground", "clrCenterStripe" and "clrCenterDot" (transparent when absent).
        The skin manager is not needed for these attributes and may be null. */
    static std::unique_ptr<QELWindowSplitter> createFromSkin (const SkinManager* skin, const juce::XmlElement& element);

    //==============================================================================
    /** The rectangle, in the parent's coordinates, inside which the splitter moves. */
    void setArea (juce::Rectangle<int> area);
    void getArea (juce::Rectangle<int>& area) const { area = travelArea; }

    /** True: a vertical bar that moves left and right; false: a horizontal bar. */
    void setVertical (bool shouldBeVertical);
    bool isVertical() const noexcept { return vertical; }

    /** Thickness of the centre stripe; a stripe not thinner than the splitter is not drawn. */
    void setStripeWidth (int width);

    void setDotSize (int width, int height);

    void setColours (juce::Colour background, juce::Colour stripe, juce::Colour dot);

    /** The proportion a double click restores, clamped to 0..1. */
    void setDefaultPosition (double proportion);
    double getDefaultPosition() const noexcept { return defaultPosition; }

    //==============================================================================
    /** Where the splitter stands in its travel, from 0.0 to 1.0. A travel that is not longer
        than the splitter leaves it no room to move: then the default proportion. */
    double getPositionProportion() const;

    /** Moves the splitter to the proportion of its travel (a proportion outside 0..1 means
        the default one), keeping the other coordinate; with notify posts settledEvent. */
    void setPositionProportion (double proportion, bool notify);

    /** The last event code. */
    int getLastEvent() const;

    /** Stores the code and, when someone listens, sends an asynchronous change message. */
    void postEvent (int code);

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    bool isDragging() const noexcept { return dragging; }

private:
    bool vertical = true;
    juce::Rectangle<int> travelArea;
    juce::Colour backgroundColour { 0xff808080 };
    juce::Colour stripeColour { 0xffffffff };
    juce::Colour dotColour { 0xff808080 };
    int stripeWidth = 5;
    int dotWidth = 5, dotHeight = 5;
    double defaultPosition = 0.0;
    bool mouseOver = false;
    bool dragging = false;
    juce::ComponentDragger dragger;
    int lastEvent = 0;
    juce::CriticalSection eventLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELWindowSplitter)
};
