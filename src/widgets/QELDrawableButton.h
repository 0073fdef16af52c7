#pragma once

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
*/
class QELDrawableButton : public juce::DrawableButton, public QELResizableComponent
{
public:
    QELDrawableButton (const juce::String& name, ButtonStyle buttonStyle);

    /** Resets the record, then fills it from the element's attributes. Without a skin
        manager or element the record keeps its reset values. */
    static void readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                               DrawableButtonProperties& props);

    /** Builds a button from the record; the button keeps its own copies of the images. */
    static std::unique_ptr<QELDrawableButton> createFromProps (const DrawableButtonProperties& props);

    /** readSkinProps() then createFromProps(). */
    static std::unique_ptr<QELDrawableButton> createFromSkin (const SkinManager* skin, const juce::XmlElement& element);

    /** Replaces the slot with a composite of the skin drawings (".svg") and images (".png")
        named in the text, separated by ',' or ';', later ones drawn on top. An empty text
        leaves the slot as it is. */
    static void loadLayeredDrawable (const SkinManager* skin, const juce::String& text,
                                     std::unique_ptr<juce::Drawable>& slot);

    /** Sets per-state image opacity; each opacity is clamped to 0..1. */
    void setOpacities (bool useOpacity, float opacityNormal, float opacityDown, float opacityOver);

    bool isUsingOpacity() const noexcept { return useOpacity; }
    float getOpacityNormal() const noexcept { return opacityNormal; }
    float getOpacityDown() const noexcept { return opacityDown; }
    float getOpacityOver() const noexcept { return opacityOver; }

    void applyScale (bool apply) override;

protected:
    void buttonStateChanged() override;

private:
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELDrawableButton)
};
