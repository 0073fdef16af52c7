#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The scaling base of panels, dialogs and widgets, mixed into a juce::Component subclass.

    Components are laid out in the skin's fixed pixel coordinates; an owner shows them enlarged
    or reduced as a whole with setScale(). The first applyScale() records the component's
    unscaled bounds, and later scalings always start from those.
*/
class QELResizableComponent
{
public:
    virtual ~QELResizableComponent() = default;

    /** Records the unscaled bounds when empty, applies the scale as a transform when apply is
        set, and passes the scale on to the scalable components this one owns. Implementations
        usually call applyScaleToComponent() and then scale their children. */
    virtual void applyScale (bool apply) = 0;

    /** Stores the scale, then runs applyScale (apply). */
    void setScale (double newScale, bool apply);

    double getScale() const noexcept { return scale; }

    /** Stores the bounds when the stored width or height is 0 or less. */
    void storeUnscaledBoundsIfEmpty (juce::Rectangle<int> bounds);

    /** Replaces the stored unscaled bounds. */
    void setUnscaledBounds (int x, int y, int width, int height);

    juce::Rectangle<int> getUnscaledBounds() const noexcept { return unscaledBounds; }

    /** Each of x, y, width and height multiplied by the factor and rounded to the nearest
        integer, halves to even. */
    static juce::Rectangle<int> getScaledRectangle (juce::Rectangle<int> rectangle, double factor);

protected:
    /** The common part of applyScale(): records the component's current bounds when no
        unscaled bounds are stored, and with apply set gives it a uniform scale transform. */
    void applyScaleToComponent (juce::Component& component, bool apply);

    /** Copies this scale into a scalable child and runs its applyScale (apply). */
    void applyScaleToChild (QELResizableComponent& child, bool apply);

    double scale = 1.0;
    juce::Rectangle<int> unscaledBounds;
};

/** Strokes a dashed outline (3 drawn, 3 left out) around the area in the colour, with
    mitred corners and butt ends. */
void drawDashedRect (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float thickness);

/** Outlines a visible component in white, 2 pixels outside its bounds, in its parent's
    coordinates. An invisible component gets no outline. */
void drawDashedComponentOutline (juce::Graphics& g, const juce::Component& component, float thickness);
