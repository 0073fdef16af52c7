#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GridSliderComponent;

/**
    One handle of a grid row or column selector: an image button that the user drags along the
    selector to move its row or column to another slot.

    homeIndex is the handle's own slot; currentIndex the slot it was last dragged over (its home
    while idle). On release the handle slides back home in 100 ms.
*/
class GridSliderButton final : public juce::DrawableButton,
                               public QELResizableComponent
{
public:
    GridSliderButton (GridSliderComponent& owner, int slotIndex, bool vertical);
    ~GridSliderButton() override;

    int getHomeIndex() const noexcept { return homeIndex; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    void setCurrentIndex (int index) noexcept { currentIndex = index; }
    bool isVertical() const noexcept { return vertical; }
    bool isDragging() const noexcept { return dragging; }

    /** Shows the handle as the drop slot of another handle's drag: its image at alpha 0.4. */
    void setHighlighted (bool shouldHighlight);
    bool isHighlighted() const noexcept { return highlighted; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    /** The alpha of a highlighted handle's image. */
    static constexpr float highlightedAlpha = 0.4f;

private:
    GridSliderComponent& owner;
    const int homeIndex;
    int currentIndex;
    const bool vertical;
    bool dragging = false;
    bool highlighted = false;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridSliderButton)
};

/**
    The row selector (vertical, one handle per grid row) or the column selector (horizontal, one
    handle per grid column) beside the block grid. It draws nothing itself: its handles are
    dragged over its slots, the handle of the slot under a dragged handle is highlighted, and
    the listeners hear when a drag starts, moves and ends. What a drop does is the grid's.
*/
class GridSliderComponent final : public juce::Component,
                                  public QELResizableComponent
{
public:
    /** What the grid hears of a handle's drag. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sliderDragStarted (GridSliderButton& handle) = 0;
        virtual void sliderDragMoved (GridSliderButton& handle) = 0;

        /** The handle's currentIndex is still the last slot it was over. */
        virtual void sliderDragEnded (GridSliderButton& handle) = 0;
    };

    /** A selector with no slots; the handles take copies of the image (may be null) and the
        width and height of handleBounds. */
    GridSliderComponent (const juce::String& name, bool vertical, const juce::Drawable* handleImage,
                         juce::Rectangle<int> handleBounds);
    ~GridSliderComponent() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The tooltip of the handles created afterwards. */
    void setTooltip (const juce::String& text) { tooltip = text; }

    /** Takes the slots and creates one handle per slot, centred on it across the axis. */
    void createButtons (const juce::Array<juce::Rectangle<int>>& slotBounds);

    /** Index -1 sets every handle's highlight; another index highlights that handle only (on)
        or clears its highlight and every other. */
    void setHighlight (int index, bool on);

    int getNumHandles() const noexcept { return handles.size(); }
    GridSliderButton* getHandle (int index) const noexcept { return handles[index]; }
    bool isVertical() const noexcept { return vertical; }

    /** The handle's place over slot index: its home position. */
    juce::Point<int> getHomePosition (int index) const;

    void paint (juce::Graphics&) override {}
    void applyScale (bool apply) override;

    /** The snap-back time of a released handle. */
    static constexpr int snapBackMilliseconds = 100;

private:
    friend class GridSliderButton;

    void dragStarted (GridSliderButton& handle);
    void dragMoved (GridSliderButton& handle);
    void dragEnded (GridSliderButton& handle);

    juce::ListenerList<Listener> listeners;
    std::unique_ptr<juce::Drawable> handleImage, handleDownImage;
    juce::Rectangle<int> handleBounds;
    const bool vertical;
    juce::String tooltip;
    juce::Array<juce::Rectangle<int>> slots;
    juce::OwnedArray<GridSliderButton> handles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridSliderComponent)
};
