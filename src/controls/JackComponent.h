#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;
class Z3BlockComponent;

/**
    The look of the input or of the output jacks of the grid cells. A new style is all zero:
    transparent colours, no images, empty tooltips, no size. The drawables belong to the skin.
*/
struct JackStyle
{
    juce::Colour colourNormal, colourToggled, colourMake, colourBreak, colourOver, colourOverToggled;
    const juce::Drawable* image = nullptr;
    const juce::Drawable* imageMake = nullptr;
    const juce::Drawable* imageBreak = nullptr;
    juce::String tooltipNormal, tooltipSelected, tooltipMake, tooltipBreak;
    int width = 0, height = 0;
    int imageX = 0, imageY = 0;
    float radius = 0.0f;
};

/** Reads a jack style from a skin element; nothing is read without an element. Colours and
    images are set only by attributes that are not empty; sizes, tooltips and the radius are
    always assigned. */
void readJackStyle (SkinManager& skin, const juce::XmlElement* element, JackStyle& style);

/**
    One jack of a grid cell: the input jack on the cell's left edge or the output jack on its
    right edge. A jack is a toggle button through which the grid makes and breaks connections.

    While idle it is invisible. The grid shows it (shown), marks it as a possible other end of
    the selected jack (targeted), and says whether choosing it would break a cable instead of
    making one (connectedToSelection). Entering it lights up its whole cell.
*/
class JackComponent final : public juce::Button,
                            public QELResizableComponent
{
public:
    /** A jack of the cell; inputSide true for the input jack. */
    JackComponent (Z3BlockComponent& block, bool inputSide);
    ~JackComponent() override;

    /** Copies the style, takes copies of its vector icons placed at the style's image position
        and sets the normal tooltip. An image that is no composite drawable leaves its icon as
        it was. A copy is made when the icon is first drawn or asked for: a grid of idle jacks
        draws none. */
    void applyStyle (const JackStyle& newStyle);

    void setTargeted (bool isTargeted);
    void setConnectedToSelection (bool isConnected);
    void setShown (bool isShown);

    bool isTargeted() const noexcept { return targeted; }
    bool isConnectedToSelection() const noexcept { return connectedToSelection; }
    bool isShown() const noexcept { return shown; }
    bool isInputSide() const noexcept { return inputSide; }
    Z3BlockComponent& getBlock() const noexcept { return block; }

    /** The icons of the normal and make looks; null when the style has none. */
    juce::Drawable* getNormalIcon() const { return normalIcon.get(); }
    juce::Drawable* getMakeCableIcon() const { return makeCableIcon.get(); }

    /** Chooses the tooltip for the jack's state now and lights up the cell. */
    void mouseEnter (const juce::MouseEvent& event) override;

    /** Clears the cell's light unless one of its jacks is targeted. */
    void mouseExit (const juce::MouseEvent& event) override;

    /** The part of the jack that is drawn, in its own coordinates; the whole jack unless set.
        The rest of the jack is a margin that widens its hit area. */
    void setArtBounds (juce::Rectangle<int> area) { artBounds = area; repaint(); }
    juce::Rectangle<int> getArtBounds() const noexcept { return artBounds.isEmpty() ? getLocalBounds() : artBounds; }

    /** The drawn part always takes presses; the margin only while the jack shows, is targeted or
        selected, so that it never takes a press meant for a block in normal use. */
    bool hitTest (int x, int y) override;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    Z3BlockComponent& block;
    const bool inputSide;
    bool targeted = false;
    bool connectedToSelection = false;
    bool shown = false;
    JackStyle style;
    juce::Rectangle<int> artBounds;

    /** One of the jack's icons: the copy of a style's composite drawable, placed in the jack,
        made when it is first needed. */
    class Icon
    {
    public:
        /** The copy of this drawable at this position becomes the icon; anything but a composite
            drawable leaves the icon as it was. The drawable must outlive the icon's first use. */
        void take (const juce::Drawable* image, juce::Point<int> position);

        /** The copy, made now if it is not yet; null when no drawable was taken. */
        juce::Drawable* get() const;

    private:
        const juce::DrawableComposite* source = nullptr;
        juce::Point<int> position;
        mutable std::unique_ptr<juce::Drawable> copy;
    };

    Icon normalIcon, makeCableIcon, breakCableIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackComponent)
};
