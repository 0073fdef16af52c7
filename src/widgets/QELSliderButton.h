#pragma once

#include "skin/QELResizableComponent.h"
#include "widgets/ControlGestures.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QELSliderComponent;

/**
    The thumb of a QELSliderComponent: an image button that the user drags along the slider.
    Its presses go to the slider as presses of the slider, its drags and its release after a
    drag move the thumb through the slider; while it is being dragged the slider does not move
    it for device values.
*/
class QELSliderButton : public juce::DrawableButton,
                        public QELResizableComponent
{
public:
    /** The value of orientation for a vertical slider. */
    static constexpr juce::uint8 vertical = 1;

    /** A thumb at (x, y); with a normal image it takes that image's size. The owner is not owned. */
    QELSliderButton (int x, int y, juce::uint8 orientation, const juce::Drawable* normal,
                     const juce::Drawable* pressed, QELSliderComponent& owner);

    /** Copies the images: normal (also shown while disabled) and pressed. */
    void setImages (const juce::Drawable* normal, const juce::Drawable* pressed);

    /** The point of the thumb that follows the pointer, from its top-left corner along the
        slider's axis; a stored offset of -1 means half the thumb's width or height. */
    int getGrabOffset() const noexcept;

    bool isDragging() const noexcept { return drag.isDragging(); }

    /** The size of the normal image (0 without one). */
    int getImageWidth() const noexcept { return imageWidth; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    void applyScale (bool apply) override;

private:
    QELSliderComponent& owner;
    juce::uint8 orientation;
    int grabOffsetX = -1, grabOffsetY = -1;
    DragTracker drag;
    int imageWidth = 0, imageHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELSliderButton)
};
