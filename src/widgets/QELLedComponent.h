#pragma once

#include "skin/QELResizableComponent.h"
#include "skin/SkinManager.h"

/**
    A small indicator lamp: an outlined ellipse filled in its on or off colour, or one of two
    images. It is on while it is enabled (itself and its parents) and off while disabled, so its
    owner switches it with setEnabled(); owners usually let mouse clicks pass through it.
*/
class QELLedComponent : public juce::Component,
                        public QELResizableComponent,
                        public juce::SettableTooltipClient
{
public:
    /** An ellipse on the bounds, outlined strokeWidth thick. */
    QELLedComponent (int x, int y, int width, int height, float strokeWidth, juce::Colour strokeColour,
                     juce::Colour fillColourOn, juce::Colour fillColourOff);

    /** The images at (x, y), in the on image's size (0 x 0 without one). */
    QELLedComponent (int x, int y, const juce::String& ledName, const juce::Image& imageOn,
                     const juce::Image& imageOff);

    ~QELLedComponent() override;

    /** A new LED from the element ("bounds" or "positionX", "positionY", "width", "height";
        "imageOn", "imageOff"; "strokeWidth", "strokeColor", "fillColorOn", "fillColorOff";
        "toolTip"): the image form when it names an on image, which sets its size, else the
        ellipse. None without a skin or an element; the caller owns it. */
    static std::unique_ptr<QELLedComponent> createFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                            const juce::String& ledName);

    bool isImageMode() const noexcept { return imageMode; }

    //==============================================================================
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    bool imageMode = false;
    juce::Image imageOn, imageOff;
    float strokeWidth = 0.0f;
    juce::Colour strokeColour, fillColourOn, fillColourOff;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELLedComponent)
};
