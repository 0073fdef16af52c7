#pragma once

#include "params/QELEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/**
    An image with a border, carrying the parameter interface: it paints an optional background
    colour over the whole component, then its image whole (by the image placement) into the
    component shrunk by the border width on every side, then an outline of the border width in
    the border colour.
*/
class QELBorderedImageComponent : public juce::ImageComponent,
                                  public QELEffectParam_Impl
{
public:
    /** No image, no background, no border. */
    explicit QELBorderedImageComponent (const juce::String& name = {});

    /** The colour filled behind the image, or none. */
    void setBackground (std::optional<juce::Colour> colour);

    /** The border's width (0 or less: none) and colour. */
    void setBorder (float width, juce::Colour colour);

    void paint (juce::Graphics& g) override;

    void refreshDisplay() override { repaint(); }

private:
    std::optional<juce::Colour> background;
    float borderWidth = 0.0f;
    juce::Colour borderColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELBorderedImageComponent)
};
