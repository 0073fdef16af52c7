#pragma once

#include "widgets/QELLabelComponent.h"

/**
    The frame and fill that both foot-switch buttons draw, and the parts of their skin records
    that go with it. The switch styles begin with these fields.
*/
struct SwitchFrameStyle
{
    juce::Rectangle<int> bounds;
    int borderWidth = 0;
    juce::Colour borderColor;
    int borderWidthOver = 0;
    juce::Colour borderColorOver;
    int borderWidthDown = 0;
    juce::Colour borderColorDown;
    float borderRadius = 0.0f;  ///< the corner size of fill and frame
    juce::Colour fillColor;
};

/** Reads "bounds" (an empty text gives an empty rectangle), the border width and colour of the
    normal, over and down looks ("borderWidth", "borderColor", "borderWidthOver",
    "borderColorOver", "borderWidthDown", "borderColorDown"; widths default to 0),
    "borderRadius" (default 0) and "fillColor" (only when set). */
void readSwitchFrame (const juce::XmlElement& element, SwitchFrameStyle& style);

/** Reads a skin child into the label style of its exact "name" among those given; other names
    change nothing. */
void readSwitchLabel (const SkinManager* skin, const juce::XmlElement& child,
                      std::initializer_list<std::pair<const char*, LabelStyle*>> labels);

/** The three frames a switch button draws. */
enum class SwitchLook
{
    normal,
    over,
    down
};

/** The look of a button's state: down or toggled on gives the down frame, else highlighted the
    over frame, else the normal one. */
SwitchLook getSwitchLook (bool highlighted, bool down, bool toggledOn) noexcept;

/** Fills the area with the style's fill colour as a rounded rectangle, then draws the frame of
    the look inside it: the outline of the area reduced by half the frame width on every side
    (never below an empty size), as thick as the frame width. */
void paintSwitchFrame (juce::Graphics& g, juce::Rectangle<float> area, const SwitchFrameStyle& style, SwitchLook look);

/** Replaces the label in the slot by a new one of the style, added to the owner with the
    visibility given. The label ignores the mouse for itself and its children, so that presses
    and drags reach the button, and draws at full alpha also while disabled. A style that the
    skin did not give leaves the slot empty. */
void replaceSwitchLabel (juce::Component& owner, std::unique_ptr<QELLabelComponent>& slot, const LabelStyle& style,
                         bool visible);

/** Sets the text of a label that may be absent, without notification. */
void setSwitchLabelText (QELLabelComponent* label, const juce::String& text);

/**
    The LED-ring picture of a switch button: a copy of a skin drawing with the name it was
    looked up by.
*/
struct SwitchRingImage
{
    /** Takes a copy of the drawing when one is given and the name differs from the current one;
        true when it changed. */
    bool replace (const juce::String& newName, const juce::Drawable* drawable);

    /** Draws the picture, when there is one, stretched into the area at the opacity. */
    void paint (juce::Graphics& g, juce::Rectangle<int> area, float opacity) const;

    juce::String name;
    std::unique_ptr<juce::Drawable> image;
};
