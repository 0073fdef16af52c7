/*
 * Lets the user drag handles along one axis, one handle per slot, and reports each drag to
 * listeners. A handle turns mouse events into dragStarted(), dragMoved() and dragEnded() calls on
 * its owner, which works out the slot under it, highlights that slot's handle and notifies the
 * listeners. The handle's current index carries the drop slot while its home index stays fixed.
 * After the drop it slides back home, so acting on the result is left to the listeners. Listeners
 * may delete components during a callback, hence the bail-out checks.
 */
#include "controls/GridSliderComponent.h"

GridSliderButton::GridSliderButton (GridSliderComponent& selector, int slotIndex, bool isVertical)
    : juce::DrawableButton ("GridSlider", juce::DrawableButton::ImageStretched),
      owner (selector),
      homeIndex (slotIndex),
      currentIndex (slotIndex),
      vertical (isVertical)
{
}

GridSliderButton::~GridSliderButton() = default;

void GridSliderButton::setHighlighted (bool shouldHighlight)
{
    if (shouldHighlight == highlighted)
        return;

    highlighted = shouldHighlight;

    if (auto* image = getCurrentImage())
        image->setAlpha (highlighted ? highlightedAlpha : 1.0f);
}

void GridSliderButton::mouseDown (const juce::MouseEvent& event)
{
    // Read before the base call, which can run button callbacks that change the enabled state.
    const auto wasEnabled = isEnabled();
    juce::DrawableButton::mouseDown (event);

    if (dragging || ! wasEnabled)
        return;

    juce::Component::BailOutChecker checker (this);
    owner.dragStarted (*this);

    if (checker.shouldBailOut())
        return;

    // The drag begins only if the handle outlived the listeners. Until the flag is set,
    // mouseDrag() and mouseUp() do nothing beyond their base handling.
    dragger.startDraggingComponent (this, event);
    dragging = true;
}

void GridSliderButton::mouseDrag (const juce::MouseEvent& event)
{
    const auto width = getWidth(), height = getHeight();
    juce::DrawableButton::mouseDrag (event);

    if (! dragging)
        return;

    dragger.dragComponent (this, event, nullptr);

    auto position = getPosition();

    // The cross axis is pinned to 0 and the other clamped to the owner: with a height of 400 and a
    // handle of 20, y stays within 0 to 380. The outer jmax makes the result 0 when the handle is
    // larger than the owner.
    if (vertical)
        position = { 0, juce::jmax (0, juce::jmin (position.y, owner.getHeight() - height)) };
    else
        position = { juce::jmax (0, juce::jmin (position.x, owner.getWidth() - width)), 0 };

    setBounds (position.x, position.y, width, height);
    owner.dragMoved (*this);
}

void GridSliderButton::mouseUp (const juce::MouseEvent& event)
{
    juce::DrawableButton::mouseUp (event);

    if (! dragging)
        return;

    // A listener may delete this handle during dragEnded(), so the flag is touched only if it
    // still exists.
    juce::Component::SafePointer<GridSliderButton> safeThis (this);
    owner.dragEnded (*this);

    if (safeThis != nullptr)
        dragging = false;
}

//==============================================================================
GridSliderComponent::GridSliderComponent (const juce::String& name, bool isVertical, const juce::Drawable* image,
                                          juce::Rectangle<int> bounds)
    : juce::Component (name), handleBounds (bounds), vertical (isVertical)
{
    if (image != nullptr)
    {
        handleImage = image->createCopy();
        handleDownImage = image->createCopy();
    }
}

GridSliderComponent::~GridSliderComponent()
{
    // Detaches the handles while the component is still whole, before its members are destroyed.
    removeAllChildren();
}

juce::Point<int> GridSliderComponent::getHomePosition (int index) const
{
    if (! juce::isPositiveAndBelow (index, slots.size()))
        return {};

    const auto& slot = slots.getReference (index);

    // Centres the handle on its slot: a slot at y = 100 with height 60 and a handle of height 20
    // give 30 + 100 - 10 = 120.
    if (vertical)
        return { 0, slot.getHeight() / 2 + slot.getY() - handleBounds.getHeight() / 2 };

    return { slot.getWidth() / 2 + slot.getX() - handleBounds.getWidth() / 2, 0 };
}

void GridSliderComponent::createButtons (const juce::Array<juce::Rectangle<int>>& slotBounds)
{
    // Stored first, because getHomePosition() reads the slots when placing each handle.
    slots = slotBounds;

    for (int i = 0; i < slots.size(); ++i)
    {
        auto* handle = handles.add (new GridSliderButton (*this, i, vertical));

        if (handleImage != nullptr)
            handle->setImages (handleImage.get(), nullptr, handleDownImage.get(), handleImage.get());

        handle->setTooltip (tooltip);
        // Dragged with the mouse only: the grid beside it takes the keys.
        handle->setWantsKeyboardFocus (false);
        const auto home = getHomePosition (i);
        handle->setBounds (home.x, home.y, handleBounds.getWidth(), handleBounds.getHeight());
        addAndMakeVisible (handle);
    }
}

void GridSliderComponent::setHighlight (int index, bool on)
{
    for (int i = 0; i < handles.size(); ++i)
    {
        // Index -1 applies the state to all handles; another index affects that handle and clears
        // the rest.
        if (index == -1)
            handles[i]->setHighlighted (on);
        else if (i == index)
            handles[i]->setHighlighted (on);
        else
            handles[i]->setHighlighted (false);
    }
}

void GridSliderComponent::dragStarted (GridSliderButton& handle)
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&handle] (Listener& l) { l.sliderDragStarted (handle); });
}

void GridSliderComponent::dragMoved (GridSliderButton& handle)
{
    if (slots.isEmpty())
    {
        setHighlight (-1, false);
    }
    else
    {
        const auto bounds = handle.getBounds();
        const auto leading = vertical ? bounds.getY() : bounds.getX();
        const auto trailing = vertical ? bounds.getBottom() : bounds.getRight();
        int found = -1;

        for (int i = 0; i < slots.size() && found < 0; ++i)
        {
            const auto& slot = slots.getReference (i);
            const auto start = vertical ? slot.getY() : slot.getX();
            const auto end = vertical ? slot.getBottom() : slot.getRight();

            // Either edge inside a slot counts, ends included, and the first match wins. With
            // slots 0 to 60 and 60 to 120, a handle starting at 60 still belongs to the first; at
            // 61 it moves to the second.
            if ((leading >= start && leading <= end) || (trailing >= start && trailing <= end))
                found = i;
        }

        // Between slots the handle keeps the last index it was given.
        if (found >= 0)
            handle.setCurrentIndex (found);

        if (found < 0 || found == handle.getHomeIndex())
            setHighlight (-1, false);
        else
            setHighlight (found, true);
    }

    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&handle] (Listener& l) { l.sliderDragMoved (handle); });
}

void GridSliderComponent::dragEnded (GridSliderButton& handle)
{
    juce::Component::BailOutChecker checker (this);
    // Listeners run before the index is reset below, so they can still read the drop slot from the
    // handle.
    listeners.callChecked (checker, [&handle] (Listener& l) { l.sliderDragEnded (handle); });

    if (checker.shouldBailOut())
        return;

    setHighlight (-1, false);

    const auto home = getHomePosition (handle.getHomeIndex());
    // Moves the handle itself, without a proxy, at constant speed. The index returns home at once,
    // not when the animation ends.
    juce::Desktop::getInstance().getAnimator().animateComponent (
        &handle, { home.x, home.y, handle.getWidth(), handle.getHeight() }, 1.0f, snapBackMilliseconds, false, 1.0, 1.0);
    handle.setCurrentIndex (handle.getHomeIndex());
}

void GridSliderComponent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    for (auto* handle : handles)
        applyScaleToChild (*handle, apply);
}
