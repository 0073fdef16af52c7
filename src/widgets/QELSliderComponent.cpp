/*
 * Converts between a proportion of 0..1, the pixel position of a thumb and a 16-bit parameter
 * value, and paints the slider around that thumb. Pointer input runs through moveThumbToPointer
 * and moveThumbTo to setThumbProportion, and a change is sent only if the thumb really moved.
 * Device values reach the same setThumbProportion through setDisplayedValue, which skips it during
 * a drag. getValue reads the value back from the thumb's pixel position, while the indicator bar
 * uses the stored proportion. init resets travel, limits, steps and caption style, so the setters
 * for these belong after it.
 */
#include "widgets/QELSliderComponent.h"

#include "skin/Rounding.h"
#include "widgets/ControlGestures.h"
#include "widgets/ReadingOrderTraverser.h"

namespace
{
constexpr auto numberCharacters = "0123456789.-";
constexpr int maxReadoutLength = 100;

/** NaN reads as 0; everything else is clamped to 0..1. */
float clampProportion (float proportion)
{
    // NaN needs its own test because the comparisons inside jlimit are all false for it and would
    // let it through.
    return std::isnan (proportion) ? 0.0f : juce::jlimit (0.0f, 1.0f, proportion);
}

/** An alpha as a colour's alpha byte: 0 at or below 0 (and for NaN), 255 at or above 1, else rounded. */
juce::uint8 alphaByte (float alpha)
{
    // The negated comparison is what catches NaN; a plain alpha <= 0 would be false for it.
    if (! (alpha > 0.0f))
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return (juce::uint8) roundHalfUp (alpha * 255.0f);
}

/** A value as 16 bits, its fraction dropped: 0 when it is not finite, else clamped to 0..65535. */
juce::uint16 toWord (double value)
{
    // Without this test infinity would clamp to 65535, and NaN would pass through jlimit into an
    // undefined conversion.
    if (! std::isfinite (value))
        return 0;

    return (juce::uint16) juce::jlimit (0.0, 65535.0, value);
}

/** The drawable of a valid image, with its rectangle at (0, 0); an invalid image changes nothing. */
void takeImage (const juce::Image& image, std::unique_ptr<juce::Drawable>& drawable, juce::Rectangle<int>& rect)
{
    if (! image.isValid())
        return;

    auto imageDrawable = std::make_unique<juce::DrawableImage> (image);
    // The bounds are read before the move below, which leaves imageDrawable null.
    rect = imageDrawable->getDrawableBounds().getSmallestIntegerContainer().withPosition (0, 0);
    drawable = std::move (imageDrawable);
}

std::unique_ptr<juce::Drawable> copyOf (const juce::Drawable* drawable)
{
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}
} // namespace

//==============================================================================
QELSliderComponent::QELSliderComponent()
{
    setName ("Slider");
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // With no valid images this sets the defaults only: rebuildThumb finds no thumb image and
    // creates no thumb.
    init ({}, {}, {}, {}, {}, {});
}

QELSliderComponent::~QELSliderComponent()
{
    if (readout != nullptr)
        readout->removeChangeListener (this);
}

// Can be called again on a slider in use. An invalid image keeps the earlier drawable and
// rectangle, and the slot, modifier backgrounds, indicator and readout are left as they are.
void QELSliderComponent::init (juce::Rectangle<int> newSizeWithUnits, juce::Rectangle<int> newSizeWithoutUnits,
                               const juce::String& newThumbTooltip, const juce::Image& backgroundImage,
                               const juce::Image& newThumbImage, const juce::Image& newThumbDownImage)
{
    sizeWithUnits = newSizeWithUnits;
    sizeWithoutUnits = newSizeWithoutUnits;
    thumbTooltip = newThumbTooltip;

    takeImage (backgroundImage, background, backgroundRect);
    takeImage (newThumbImage, thumbImage, thumbRect);
    takeImage (newThumbDownImage, thumbDownImage, thumbDownRect);

    orientation = vertical;
    // With zero travel getThumbProportion returns 0, so a real range from setTravel is needed
    // before the thumb position means anything.
    travelMin = travelMax = 0;
    limitMin = limitMax = -1;
    captionFontSize = 12.0f;
    captionColour = juce::Colours::white;
    captionJustification = juce::Justification::centred;
    captionBackground = juce::Colours::transparentBlack;
    steps = 0;

    // Both unit sizes must be stored by now, because the resized() call this can trigger fills in
    // whichever of them is empty.
    setBounds (sizeWithoutUnits);
    rebuildThumb();
}

// Replaces the thumb with one built from the current images, rectangle and orientation, so callers
// set those first. The new thumb stands at thumbRect until the next setThumbProportion, and any
// drag in progress ends with the old button.
void QELSliderComponent::rebuildThumb()
{
    if (thumb != nullptr)
    {
        removeChildComponent (thumb.get());
        thumb.reset();
    }

    if (thumbImage == nullptr)
        return;

    thumb = std::make_unique<QELSliderButton> (thumbRect.getX(), thumbRect.getY(), orientation, thumbImage.get(),
                                               thumbDownImage.get(), *this);
    // The button's constructor took its size from the image; thumbRect overrides that, so the
    // image may be stretched.
    thumb->setBounds (thumbRect);
    thumb->setTooltip (thumbTooltip);
    addAndMakeVisible (*thumb);
}

//==============================================================================
void QELSliderComponent::setImages (const juce::Drawable* slotImage, juce::Rectangle<int> newSlotRect,
                                    const juce::Drawable* newThumbImage, juce::Rectangle<int> newThumbRect,
                                    juce::uint8 newOrientation)
{
    slot = copyOf (slotImage);
    thumbImage = copyOf (newThumbImage);
    // The pressed state gets its own copy of the normal image, so the thumb looks the same whether
    // it is held or not.
    thumbDownImage = copyOf (newThumbImage);
    slotRect = newSlotRect;
    thumbRect = thumbDownRect = newThumbRect;
    // The orientation must be stored before rebuildThumb, since the button receives it only in its
    // constructor.
    orientation = newOrientation;
    rebuildThumb();
    repaint();
}

void QELSliderComponent::setBackgroundImage (const juce::Image& image, juce::Rectangle<int> rect)
{
    if (image.isValid())
        background = std::make_unique<juce::DrawableImage> (image);

    // The rectangle is taken even when the image is invalid, because it also decides which presses
    // count and where the travel limits start.
    backgroundRect = rect;
    repaint();
}

void QELSliderComponent::setModifierBackgrounds (const juce::Drawable* onImage, const juce::Drawable* offImage,
                                                 juce::Rectangle<int> rect)
{
    // A null image clears the earlier one, and paint then falls back to the plain background for
    // that state.
    modifierOnBackground = copyOf (onImage);
    modifierOffBackground = copyOf (offImage);
    modifierRect = rect;
    repaint();
}

void QELSliderComponent::setLabelStyle (juce::Rectangle<int> rect, int justification, const juce::Font& font,
                                        juce::Colour colour, float fontSize)
{
    captionRect = rect;

    // A zero width or height is replaced by the slider's size at this moment, so the bounds should
    // be set first. On a slider 60 wide, a caption of 0 x 20 becomes 60 x 20.
    if (captionRect.getWidth() == 0)
        captionRect.setWidth (getWidth());

    if (captionRect.getHeight() == 0)
        captionRect.setHeight (getHeight());

    captionJustification = justification;
    captionFont = font;
    captionColour = colour;
    captionFontSize = fontSize;
    // This drops any earlier background colour, so setLabelBackgroundColour has to come after this
    // method.
    captionBackground = juce::Colours::transparentBlack;
    repaint();
}

void QELSliderComponent::setLabelColour (juce::Colour colour)
{
    if (colour == captionColour)
        return;

    captionColour = colour;
    repaint();
}

void QELSliderComponent::setLabelBackgroundColour (juce::Colour colour)
{
    if (colour == captionBackground)
        return;

    captionBackground = colour;
    repaint();
}

// The rectangle is the area of a full bar, from which getIndicatorRectangle cuts the part to draw.
// The centre matters to modes 4 and 5 only, and a mode outside 0..5 draws nothing.
void QELSliderComponent::setIndicatorStyle (int mode, juce::Rectangle<float> rect, float radius, juce::Colour colour,
                                            float alphaWhileDisabled, float centre)
{
    indicatorMode = mode;
    indicatorRect = rect;
    indicatorRadius = radius;
    indicatorColour = colour;
    indicatorDisabledAlpha = alphaWhileDisabled;
    indicatorCentre = centre;
    repaint();
}

// The travel is the range of the thumb's top-left corner, not of the pointer. The thumb is not
// moved here, so getThumbProportion may give another result for the same pixel afterwards.
void QELSliderComponent::setTravel (int newMin, int newMax) noexcept
{
    travelMin = newMin;
    travelMax = newMax;
}

// Limits are pointer coordinates counted from the background's origin. When they are in force,
// moveThumbTo uses them in place of the travel plus the grab offset.
void QELSliderComponent::setTravelLimits (int newMin, int newMax) noexcept
{
    limitMin = newMin;
    limitMax = newMax;
}

std::pair<int, int> QELSliderComponent::getTravelLimits() const noexcept
{
    if (! hasTravelLimits())
        return { -1, -1 };

    // With a vertical background at y = 10, limits of 5 and 105 become 15 and 115 in slider
    // coordinates.
    const auto origin = orientation == vertical ? backgroundRect.getY() : backgroundRect.getX();
    return { limitMin + origin, limitMax + origin };
}

void QELSliderComponent::setSteps (int newSteps)
{
    // 0 means a continuous slider. The thumb keeps its place until the next setThumbProportion
    // snaps it.
    steps = juce::jlimit (0, 255, newSteps);
}

//==============================================================================
void QELSliderComponent::createReadout (juce::Rectangle<int> bounds, const juce::Image& backgroundImage,
                                        const juce::Font& font, float fontHeight, juce::Colour textColour,
                                        int justification, juce::Rectangle<int> textRect, float minHorzScale)
{
    if (readout != nullptr)
    {
        // The listener comes off while the old readout still exists, as in the destructor.
        readout->removeChangeListener (this);
        removeChildComponent (readout.get());
        readout.reset();
    }

    readout = std::make_unique<ZibFxReadout> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                              juce::String(), backgroundImage, &font, fontHeight, textColour,
                                              justification, textRect);
    readout->setMinHorzScale (minHorzScale);
    readout->setInputRestrictions (maxReadoutLength, numberCharacters);
    // Typed values and clicks in the readout arrive in changeListenerCallback through this
    // registration.
    readout->addChangeListener (this);
    addAndMakeVisible (*readout);
}

void QELSliderComponent::setReadoutTextColours (juce::Colour normal, juce::Colour mouseOver)
{
    if (readout != nullptr)
        readout->setTextColours (normal, mouseOver);
}

void QELSliderComponent::setReadoutBackgroundColour (juce::Colour colour)
{
    if (readout != nullptr)
        readout->setBackgroundColour (colour);
}

void QELSliderComponent::setReadoutText (const juce::String& text)
{
    // The number is kept even without a readout. Text that does not start with a number gives 0.
    typedValue = text.getFloatValue();

    if (readout != nullptr)
        readout->setValueText (text);
}

//==============================================================================
void QELSliderComponent::setDisplayedValue (float newProportion, const juce::String& text)
{
    // A value that is not a number leaves the thumb where it was; its text is still shown.
    if (! std::isnan (newProportion) && (thumb == nullptr || ! thumb->isDragging()))
        setThumbProportion (newProportion);

    if (readout != nullptr)
    {
        typedValue = text.getFloatValue();
        readout->setValueText (text);
    }

    // This comes last because the title is built from the text the readout holds now.
    updateAccessibleTitle();
}

// The inverse of setThumbProportion, only as fine as one pixel of travel. A vertical slider has
// its 0 at travelMax, the lowest point: with a travel of 10..110 and the thumb at y = 35, the
// result is (110 - 35) / 100 = 0.75.
float QELSliderComponent::getThumbProportion() const
{
    const auto travel = travelMax - travelMin;

    if (thumb == nullptr || travel <= 0)
        return 0.0f;

    if (orientation == vertical)
        return (float) (travelMax - thumb->getY()) / (float) travel;

    return (float) (thumb->getX() - travelMin) / (float) travel;
}

// Stores the snapped proportion even when there is no thumb, since the indicator is drawn from it.
// For a travel of 10..110 and a proportion of 0.75, a vertical thumb goes to y = 110 - 75 = 35 and
// a horizontal one to x = 10 + 75 = 85.
void QELSliderComponent::setThumbProportion (float newProportion)
{
    proportion = snapToSteps (newProportion);

    if (thumb != nullptr)
    {
        const auto travelled = (double) (travelMax - travelMin) * proportion;

        if (orientation == vertical)
            thumb->setTopLeftPosition (thumb->getX(), roundHalfUp (travelMax - travelled));
        else
            thumb->setTopLeftPosition (roundHalfUp (travelMin + travelled), thumb->getY());
    }

    repaint();
}

// Returns true only if the thumb's pixel position changed, so pointer moves within one pixel or
// one step send nothing.
bool QELSliderComponent::moveThumbTo (int coordinate)
{
    if (! isEditEnabled() || thumb == nullptr)
        return false;

    int lo, hi;

    if (hasTravelLimits())
    {
        std::tie (lo, hi) = getTravelLimits();
    }
    else
    {
        // The grab offset turns the range of the thumb's corner into a range for the pointer. With
        // a travel of 10..110 and a grab offset of 10, the pointer range is 20..120; a vertical
        // pointer at 45 gives 0.75, which puts the corner at 35 and the grab point back at 45.
        const auto grab = thumb->getGrabOffset();
        lo = grab + travelMin;
        hi = grab + travelMax;
    }

    auto newProportion = 0.0f;

    // An empty or reversed range would divide by zero or flip the direction, so the proportion
    // stays 0.
    if (hi > lo)
    {
        // A pointer dragged past either end holds the thumb at that end.
        const auto c = juce::jlimit (lo, hi, coordinate);
        newProportion = orientation == vertical ? (float) (hi - c) / (float) (hi - lo)
                                                : (float) (c - lo) / (float) (hi - lo);
    }

    const auto before = thumb->getPosition();
    setThumbProportion (newProportion);
    return thumb->getPosition() != before;
}

// Divides 0..1 into as many equal bins as there are steps, then spreads the results evenly from 0
// to 1. With 5 steps the bins are 0.2 wide: 0.3 falls into bin 2 and gives (2 - 1) / (5 - 1) =
// 0.25. A value on an edge belongs to the lower bin.
float QELSliderComponent::snapToSteps (float newProportion) const
{
    const auto p = clampProportion (newProportion);

    if (steps == 0)
        return p;

    // One step has a single position, and the last line would divide by zero.
    if (steps == 1)
        return 0.0f;

    // The bin edges add up in single precision; a last edge that falls short of 1 still closes
    // the last bin.
    const auto binWidth = 1.0f / (float) steps;
    auto edge = 0.0f;
    auto bin = steps;

    for (int k = 1; k <= steps; ++k)
    {
        edge += binWidth;

        if (p <= edge)
        {
            bin = k;
            break;
        }
    }

    return (float) (bin - 1) / (float) (steps - 1);
}

// The distance between neighbouring results of snapToSteps: 5 steps give 0.25. 0 stands for a
// continuous slider.
float QELSliderComponent::getStepSize() const noexcept
{
    if (steps == 0)
        return 0.0f;

    return steps == 1 ? 1.0f : 1.0f / (float) (steps - 1);
}

float QELSliderComponent::positionToProportion (int position) noexcept
{
    return ControlGestures::positionToProportion (position);
}

//==============================================================================
void QELSliderComponent::handleMouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // This test comes before the click count, so a repeated secondary press is never reported as a
    // double click.
    if (event.mods.isPopupMenu())
    {
        ControlGestures::sendSecondaryPress (*this);
        return;
    }

    // The first click of the pair has already been handled as a normal press and may have moved
    // the thumb; the second leaves it in place.
    if (event.getNumberOfClicks() > 1)
    {
        sendParamChange (ParamChangeKind::doubleClick, false, 0);
        return;
    }

    const auto position = event.getEventRelativeTo (this).getPosition();
    // The thumb is tested separately because its travel may take it outside the background's
    // rectangle.
    const auto onThumb = thumb != nullptr
                      && (event.eventComponent == thumb.get() || thumb->getBounds().contains (position));

    if (backgroundRect.contains (position) || onThumb)
        moveThumbToPointer (event);
}

void QELSliderComponent::moveThumbToPointer (const juce::MouseEvent& event)
{
    // The thumb moves before the change is sent, so a receiver that calls getValue gets the new
    // value.
    if (isEnabled() && moveThumbTo (axisCoordinateOf (event)))
        sendParamChange (ParamChangeKind::continuousChange, false, 0);
}

int QELSliderComponent::axisCoordinateOf (const juce::MouseEvent& event)
{
    // Events from the thumb are relative to the thumb, which itself moves during a drag, so they
    // are converted to slider coordinates here.
    const auto position = event.getEventRelativeTo (this).position;
    return roundHalfUp (orientation == vertical ? position.y : position.x);
}

//==============================================================================
void QELSliderComponent::mouseDown (const juce::MouseEvent& event)
{
    handleMouseDown (event);
}

void QELSliderComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled())
        ControlGestures::sendWheelStep (*this, wheel);

    // A page that scrolls still sees the wheel.
    juce::Component::mouseWheelMove (event, wheel);
}

void QELSliderComponent::enablementChanged()
{
    if (readout != nullptr)
        readout->setEnabled (isEnabled());

    setAlpha (isEnabled() ? enabledAlpha : disabledAlpha);
}

// Returning false lets the key travel on to the parent components, as happens while the slider is
// disabled.
bool QELSliderComponent::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (ControlGestures::sendArrowStep (*this, key))
        return true;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // Without a readout there is no editor to open, so Return is left for the parents.
        if (readout == nullptr)
            return false;

        readout->showTextEditor();
        return true;
    }

    return ControlGestures::sendModifierKey (*this, key);
}

void QELSliderComponent::focusGained (FocusChangeType cause)
{
    // Focus given by code has a different cause and is not reported as a click.
    if (isEnabled() && (cause == focusChangedByMouseClick || cause == focusChangedByTabKey))
        sendParamChange (ParamChangeKind::click, false, 0);
}

std::unique_ptr<juce::ComponentTraverser> QELSliderComponent::createKeyboardFocusTraverser()
{
    return ReadingOrderTraverser::createForStopIn (*this);
}

// Gives unitsChanged a usable size to switch to. If either side of a stored size is empty, both
// sides take the current size; a size filled this way stays as it is on later resizes.
void QELSliderComponent::resized()
{
    for (auto* size : { &sizeWithUnits, &sizeWithoutUnits })
        if (size->getWidth() <= 0 || size->getHeight() <= 0)
            size->setSize (getWidth(), getHeight());
}

std::unique_ptr<juce::AccessibilityHandler> QELSliderComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

//==============================================================================
void QELSliderComponent::setHighlightColour (juce::Colour colour)
{
    if (colour == highlightColour)
        return;

    highlightColour = colour;
    repaint();
}

void QELSliderComponent::paint (juce::Graphics& g)
{
    if (! highlightColour.isTransparent())
    {
        g.setColour (highlightColour);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    }

    // Null means the plain background: either no modifier can be assigned or the current state has
    // no image.
    auto* modifierTrack = ! isModifierAssignable() ? nullptr
                        : isModifierActive()       ? modifierOnBackground.get()
                                                   : modifierOffBackground.get();

    if (modifierTrack != nullptr)
        drawStretched (g, *modifierTrack,
                       modifierRect.getWidth() != 0 && modifierRect.getHeight() != 0 ? modifierRect : backgroundRect);
    else
        paintBackground (g);

    if (slot != nullptr)
        drawStretched (g, *slot, slotRect);

    drawIndicator (g);

    // The caption background is inset by one pixel on each side, and jmax keeps a tiny caption
    // from giving a negative size. A 60 x 14 caption gets a field of 58 x 12.
    const juce::Rectangle<int> captionField (captionRect.getX() + 1, captionRect.getY() + 1,
                                             juce::jmax (captionRect.getWidth() - 2, 0),
                                             juce::jmax (captionRect.getHeight() - 2, 0));
    g.setColour (captionBackground);
    g.fillRoundedRectangle (captionField.toFloat(), 4.0f);

    paintCaption (g);
}

void QELSliderComponent::paintBackground (juce::Graphics& g)
{
    if (background != nullptr)
        drawStretched (g, *background, backgroundRect);
}

void QELSliderComponent::paintCaption (juce::Graphics& g)
{
    g.setFont (captionFont.withHeight (captionFontSize));
    g.setColour (captionColour);
    // The name may take up to two lines; a minimum scale of 1 keeps the letters from being
    // squeezed.
    g.drawFittedText (getParamName(), captionRect, captionJustification, 2, 1.0f);
}

void QELSliderComponent::drawStretched (juce::Graphics& g, const juce::Drawable& drawable,
                                        juce::Rectangle<int> area) const
{
    drawable.drawWithin (g, area.toFloat(), juce::RectanglePlacement::stretchToFit, getAlpha());
}

// Modes 0 and 2 draw the part up to the value from the top or left, modes 1 and 3 the remaining
// part from the same corner. For a height of 100 and a proportion of 0.25, mode 0 is 25 high and
// mode 1 is 75 high.
juce::Rectangle<float> QELSliderComponent::getIndicatorRectangle() const
{
    const auto p = clampProportion (proportion);
    const auto c = indicatorCentre;
    const auto x = indicatorRect.getX(), y = indicatorRect.getY();
    const auto w = indicatorRect.getWidth(), h = indicatorRect.getHeight();

    switch (indicatorMode)
    {
        case 0: return { x, y, w, p * h };
        case 1: return { x, y, w, (1.0f - p) * h };
        case 2: return { x, y, p * w, h };
        case 3: return { x, y, (1.0f - p) * w, h };
        // The centre-out bars run between the centre and the value: mode 4 across, with the
        // centre measured from the left like mode 2, mode 5 upwards from the bottom.
        case 4: return p < c ? juce::Rectangle<float> (x + p * w, y, (c - p) * w, h)
                             : juce::Rectangle<float> (x + c * w, y, (p - c) * w, h);
        // With a height of 100, a centre of 0.5 and a value of 0.75, the bar starts 25 below the
        // top and is 25 high, ending at the centre line.
        case 5: return p < c ? juce::Rectangle<float> (x, y + (1.0f - c) * h, w, (c - p) * h)
                             : juce::Rectangle<float> (x, y + (1.0f - p) * h, w, (p - c) * h);
        default: return {};
    }
}

void QELSliderComponent::drawIndicator (juce::Graphics& g)
{
    const auto area = getIndicatorRectangle();

    // The bar is empty when, for example, the value is 0 in mode 0 or equals the centre in modes 4
    // and 5.
    if (area.isEmpty())
        return;

    // withAlpha replaces the colour's own alpha, so an enabled indicator is opaque even if its
    // colour was given as translucent.
    g.setColour (indicatorColour.withAlpha (alphaByte (isEnabled() ? 1.0f : indicatorDisabledAlpha)));
    g.fillRoundedRectangle (area, indicatorRadius);
}

//==============================================================================
void QELSliderComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (readout.get()))
        return;

    const auto kind = readout->getChangeKind();

    if (kind == ParamChangeKind::typedValue)
    {
        // The number is stored before the change is sent, so it is up to date for whoever handles
        // the change.
        typedValue = readout->getFloatValue();
        sendParamChange (ParamChangeKind::typedValue, false, 0);
    }
    else if (kind == ParamChangeKind::click)
    {
        sendParamChange (ParamChangeKind::click, false, 0);
    }
}

void QELSliderComponent::endTextEntry()
{
    if (readout != nullptr)
        readout->hideTextEditor();
}

bool QELSliderComponent::isTextEntryActive() const
{
    return readout != nullptr && readout->isEditing();
}

void QELSliderComponent::updateAccessibleTitle()
{
    // A changed value text runs this again through the setter; the second run changes nothing.
    QELEffectParam::setValueText (readout != nullptr ? readout->getValueText() : juce::String());
    // The class name is required: an unqualified call would run this override again without end.
    QELEffectParam::updateAccessibleTitle();
}

// Moves the thumb even during a drag and leaves the readout text alone, unlike setDisplayedValue.
void QELSliderComponent::setValue (juce::uint16 position)
{
    setThumbProportion (positionToProportion (position));
}

juce::uint16 QELSliderComponent::getValue() const
{
    // Snapping again removes the pixel rounding. With 5 steps and a travel of 0..33, a proportion
    // of 0.25 puts a horizontal thumb at 8, which reads back as about 0.242 and snaps to 0.25.
    const auto b = snapToSteps (getThumbProportion());
    const auto low = getMinimum(), high = getMaximum();

    // Kind 1 with a real range gives a number on the parameter's own scale; a range of 0 to 0
    // counts as no range.
    if (getParamKind() == 1 && ! (low == 0.0f && high == 0.0f))
    {
        // The span counts the positions from the minimum to the maximum, both included.
        const auto s = (double) (high - low + 1.0f) * b;

        // The minimum is not added here, as toWord turns any negative result into 0.
        if (low < 0.0f)
            return toWord (std::floor (s + 0.5));

        // Without several steps the value is rounded to the nearest whole number: for a range of
        // 0..127, half way gives 128 * 0.5 = 64.
        if (steps < 2)
            return toWord (std::floor (low + s + 0.5));

        // (steps - 1) * b is the index of the step, so 5 steps over 0..4 at 0.75 give 3.
        return toWord (std::trunc ((steps - 1) * (double) b + low));
    }

    // Half way gives 32767, and the top end gives 65534.
    return toWord (std::trunc (b * 65534.0));
}

void QELSliderComponent::showDeviceValue (juce::uint16, juce::uint16 position, const juce::String& text)
{
    setDisplayedValue (positionToProportion (position), text);
}

// The caption serves as the drag handle, so its rectangle from setLabelStyle decides where a drag
// can start.
bool QELSliderComponent::isOnDragHandle (const juce::MouseEvent& event)
{
    return captionRect.contains (event.getEventRelativeTo (this).getPosition());
}

void QELSliderComponent::modifierActiveChanged()
{
    updateAccessibleTitle();
    // paint picks the modifier background by the active state, so the change shows only after a
    // repaint.
    repaint();
}

void QELSliderComponent::unitsChanged()
{
    const auto& units = getUnitsText();
    const auto& size = units.isNotEmpty() ? sizeWithUnits : sizeWithoutUnits;
    // The slider has one size with units and one without, and changes between them as the units
    // text appears or goes away.
    setSize (size.getWidth(), size.getHeight());

    if (readout != nullptr)
    {
        readout->setUnitsText (units);
        readout->setUnitsInText (units.isNotEmpty());
    }

    repaint();
}

void QELSliderComponent::rangeChanged()
{
    if (readout != nullptr)
        readout->setNumericInput (true, true, isRangeDirty(), getMinimum(), getMaximum());
}

void QELSliderComponent::modifierAssignableChanged()
{
    updateAccessibleTitle();
    repaint();
}

// Only the readout has to be told, because moveThumbTo asks isEditEnabled at each move.
void QELSliderComponent::editEnabledChanged()
{
    if (readout != nullptr && readout->isEditEnabled() != isEditEnabled())
        readout->setEditEnabled (isEditEnabled());
}

// Scales the slider and passes the scale on to the readout and the thumb, either of which may not
// exist.
void QELSliderComponent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (readout != nullptr)
        applyScaleToChild (*readout, apply);

    if (thumb != nullptr)
        applyScaleToChild (*thumb, apply);
}
