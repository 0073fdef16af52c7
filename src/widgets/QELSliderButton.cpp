/*
 * Turns presses, drags and releases on an image button into thumb moves of the slider that owns
 * it. A press goes to the slider's handleMouseDown, while drags call moveThumbToPointer, so the
 * slider alone decides where the button ends up. The drag state starts with the first drag event,
 * not with the press, so a plain click leaves mouseUp with nothing to move.
 */
#include "widgets/QELSliderButton.h"

#include "widgets/QELSliderComponent.h"

QELSliderButton::QELSliderButton (int x, int y, juce::uint8 newOrientation, const juce::Drawable* normal,
                                  const juce::Drawable* pressed, QELSliderComponent& sliderOwner)
    : juce::DrawableButton ("GridSlider", ImageStretched),
      owner (sliderOwner),
      orientation (newOrientation)
{
    setEdgeIndent (3);

    // A click on the thumb gives the keyboard focus to the slider, which handles the keys.
    setWantsKeyboardFocus (false);
    setTopLeftPosition (x, y);

    if (normal != nullptr)
    {
        setImages (normal, pressed);
        setSize (imageWidth, imageHeight);
    }
}

void QELSliderButton::setImages (const juce::Drawable* normal, const juce::Drawable* pressed)
{
    DrawableButton::setImages (normal, nullptr, pressed, normal);

    const auto size = normal != nullptr ? normal->getDrawableBounds().getSmallestIntegerContainer()
                                             : juce::Rectangle<int>();
    imageWidth = size.getWidth();
    imageHeight = size.getHeight();
}

int QELSliderButton::getGrabOffset() const noexcept
{
    if (orientation == vertical)
        return grabOffsetY < 0 ? getHeight() / 2 : grabOffsetY;

    return grabOffsetX < 0 ? getWidth() / 2 : grabOffsetX;
}

void QELSliderButton::mouseDown (const juce::MouseEvent& event)
{
    // The slider tests the pointer against its own rectangles, so the event is converted to its
    // coordinates first.
    owner.handleMouseDown (event.getEventRelativeTo (&owner));
    DrawableButton::mouseDown (event);
}

void QELSliderButton::mouseDrag (const juce::MouseEvent& event)
{
    // The slider places the thumb from the pointer alone; the drag only holds off device values.
    if (! drag.isDragging())
        drag.begin (event.getPosition(), 0.0f);

    DrawableButton::mouseDrag (event);
    owner.moveThumbToPointer (event);
}

void QELSliderButton::mouseUp (const juce::MouseEvent& event)
{
    if (drag.isDragging())
    {
        // This last move runs before drag.end(), so a device value shown during it still leaves
        // the thumb alone.
        owner.moveThumbToPointer (event);
        drag.end();
    }

    DrawableButton::mouseUp (event);
}

void QELSliderButton::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}
