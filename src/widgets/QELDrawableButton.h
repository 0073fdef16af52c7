#pragma once

#include "menus/MenuTableEntry.h"
#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"
#include "skin/SkinManager.h"

/** The skin-side record of a drawable button, read by QELDrawableButton::readSkinProps(). */
struct DrawableButtonProperties
{
    juce::Rectangle<int> bounds;
    std::unique_ptr<juce::Drawable> imageNormal, imageOver, imageDown;
    std::unique_ptr<juce::Drawable> imageNormalOn, imageOverOn, imageDownOn;
    int style = juce::DrawableButton::ImageRaw;
    juce::String toolTip;
    juce::String accessibilityLabel;
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;
};

/**
    The image button of the widget library: a juce::DrawableButton whose six state images
    (normal, over, down and the same for the toggled-on state) come from the skin, each
    possibly layered from several skin images and drawings, with optional per-state opacity.

    Beside the framework's button it has an optional caption label in front of the image, whose
    colour follows the mouse and which shows the parameter's value text; a choice of the mouse
    buttons it reacts to; an optional popup menu on right click, built from a menu table; and
    the parameter interface, whose value is the button's down state.

    After a click it watches for 100 ms at a time whether a modal component (its popup menu)
    still blocks it, and redraws once that changes, so that it does not keep a pressed look.
*/
class QELDrawableButton : public juce::DrawableButton,
                          public juce::Timer,
                          public QELResizableComponent,
                          public QELEffectParam_Impl
{
public:
    QELDrawableButton (const juce::String& name, ButtonStyle buttonStyle);

    /** Resets the record, then fills it from the element's attributes. Without a skin
        manager or element the record keeps its reset values. */
    static void readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                               DrawableButtonProperties& props);

    /** Builds a button from the record; the button keeps its own copies of the images. */
    static std::unique_ptr<QELDrawableButton> createFromProps (const DrawableButtonProperties& props);

    /** A new button read in one step from the element: the images "upImage", "overImage",
        "downImage", "disabledImage" and their "...On" forms (each a skin image, or a skin
        drawing when its name ends in ".svg"; a missing disabled image shows the
        down one; a missing on image the off one, but for the disabled on image), "toolTip",
        the bounds (a width or height of 0 takes the up image's), "style" (ImageStretched when
        absent, ImageRaw for an unknown name) and, with "labelTextRect", a caption from
        "labelTextJustify", "labelFont", "labelFontSize" and "labelFontColor" (with its "...Over"
        and "...Down" forms). The listener, when given, hears its clicks; with anyMouseButton
        the other mouse buttons operate it too. None without a skin or an element; the caller
        owns it. */
    static std::unique_ptr<QELDrawableButton> createFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                              const juce::String& buttonName,
                                                              juce::Button::Listener* listener, bool anyMouseButton);

    /** Replaces the slot with a composite of the skin drawings (".svg") and images (".png")
        named in the text, separated by ',' or ';', later ones drawn on top. An empty text
        leaves the slot as it is. */
    static void loadLayeredDrawable (const SkinManager* skin, const juce::String& text,
                                     std::unique_ptr<juce::Drawable>& slot);

    //==============================================================================
    /** Sets per-state image opacity; each opacity is clamped to 0..1. Nothing happens when
        all four equal the current values. */
    void setOpacities (bool useOpacity, float opacityNormal, float opacityDown, float opacityOver);

    bool isUsingOpacity() const noexcept { return useOpacity; }
    float getOpacityNormal() const noexcept { return opacityNormal; }
    float getOpacityDown() const noexcept { return opacityDown; }
    float getOpacityOver() const noexcept { return opacityOver; }

    /** Creates the caption label on first use (named "label", ignoring the mouse, always in
        front of the image) and styles it: a rectangle width or height of 0 means the button's,
        all three caption colours become the colour, and the font (when given) gets the height. */
    void setLabel (juce::Rectangle<int> rectangle, juce::Justification justification, const juce::Font* font,
                   juce::Colour colour, float fontHeight);

    /** The caption colours while the mouse is away, over the button and pressing it. */
    void setLabelColours (juce::Colour normal, juce::Colour over, juce::Colour down);

    /** The caption label, or nullptr before setLabel(). */
    juce::Label* getCaptionLabel() const noexcept { return captionLabel.get(); }
    juce::Rectangle<int> getCaptionBounds() const noexcept { return captionBounds; }

    /** Makes the left button operate the button, and the right one too when accepted. */
    void setAcceptsRightClick (bool shouldAccept);

    /** Whether a mouse event with these modifiers operates the button: editing must be enabled,
        and the button pressed must be accepted (with both accepted, any button is). */
    bool acceptsClick (const juce::ModifierKeys& modifiers) const;

    /** Sends the enablement change again, so that the button looks at its state afresh. */
    void refreshEnabledState();

    //==============================================================================
    /** The menu shown on a right click, or none; the button owns it. */
    std::unique_ptr<MenuTableEntry[]> menuTable;

    /** The command manager that the menu's command items act through, or none (borrowed). */
    juce::ApplicationCommandManager* menuArgument = nullptr;

    /** Announces ParamChangeKind::discreteChange on every accepted mouse release. */
    bool notifyOnMouseUp = false;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void focusGained (FocusChangeType cause) override;

    /** Return or Space presses the focused button. */
    bool keyPressed (const juce::KeyPress& key) override;

    void applyScale (bool apply) override;

    /** 1 unless the button is in its normal state. */
    juce::uint16 getValue() const override;

    /** Holds the button down for a value other than 0, else lets it go back to normal. */
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;

    /** Shows the value text in the caption. */
    void refreshDisplay() override;

    /** The modal watch: when whether a modal component blocks the button differs from what
        the last tick of any drawable button saw, it stops and redraws the button's state. */
    void timerCallback() override;

protected:
    void clicked (const juce::ModifierKeys& modifiers) override;
    void buttonStateChanged() override;

private:
    void setCaptionColour (juce::Colour colour);

    std::unique_ptr<juce::Label> captionLabel;
    juce::Rectangle<int> captionBounds;
    float captionFontHeight = 10.0f;
    juce::Colour labelColourNormal { 0xff000000 }, labelColourOver { 0xff000000 }, labelColourDown { 0xff000000 };
    bool acceptLeftClicks = true;
    bool acceptRightClicks = true;
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;

    /** The modal state the last timer tick of any drawable button saw. */
    static inline bool lastSeenModalState = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELDrawableButton)
};
