#include "GalleryEntries.h"

#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELSliderBar.h"
#include "widgets/QELSliderComponent.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** A mouse-enter event for a component, as the framework would send it. */
juce::MouseEvent mouseEnterEvent (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now, 1, false);
}

//==============================================================================
/** A label of a style, with a text and, for styles the factory sizes itself, a width. */
GalleryEntry label (const char* name, const juce::String& text, juce::StringArray states, int width = 0)
{
    return { "GenericControls", name, std::move (states),
             [text, width] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 LabelStyle style;
                 QELLabelComponent::readSkinProps (&skin, &element, style);
                 style.text = state == "empty" ? juce::String() : text;
                 auto built = QELLabelComponent::createFromProps (style);
                 built->setTopLeftPosition (0, 0);

                 if (width > 0)
                     built->setSize (width, built->getHeight());

                 built->setVisible (true);

                 if (state == "hover")
                     built->mouseEnter (mouseEnterEvent (*built));
                 else if (state == "selected")
                     built->setSelected (true);
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A readout of a style showing a value, with units when given. */
GalleryEntry readout (const char* name, const juce::String& value, const juce::String& units)
{
    return { "GenericControls", name, { "idle", "hover", "editing", "disabled" },
             [value, units] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 ZibFxReadoutProperties props;
                 ZibFxReadout::readSkinProps (&skin, &element, props);
                 auto built = ZibFxReadout::createFromProps (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setUnitsText (units);
                 built->setValueText (value);

                 if (state == "hover")
                     built->mouseEnter (mouseEnterEvent (*built));
                 else if (state == "editing")
                     built->showTextEditor();
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A painted button of a style with a label. */
GalleryEntry button (const char* name, const juce::String& text)
{
    return { "GenericControls", name, { "normal", "over", "down", "toggled", "disabled" },
             [text] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 QELPaintedButtonStyle style;
                 QELPaintedButton::readSkinProps (&skin, &element, style);
                 auto built = QELPaintedButton::createFromProps (style);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setParamName (text);

                 if (state == "over")
                     built->setState (juce::Button::buttonOver);
                 else if (state == "down")
                     built->setState (juce::Button::buttonDown);
                 else if (state == "toggled")
                 {
                     built->setToggleable (true);
                     built->showDeviceValue (1, 0, {});
                 }
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** The expert pages' slider bar at a value, by fill mode, with its modifier glyph, editing and
    disabled. */
GalleryEntry sliderBar (const char* name)
{
    return { "GenericControls", name,
             { "fill0-30", "fill1-70", "fill2-25", "fill2-75", "fill2-middle", "modifier-off", "modifier-on", "editing",
               "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 QELSliderBarProperties props;
                 readQELSliderBarProperties (&skin, &element, props);
                 auto built = QELSliderBar::createFromProps (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setParamName ("Feedback");
                 built->setUnitsText ("%");
                 built->setDisableOnLeadingChar();

                 const auto fillMode = state.startsWith ("fill") ? state.substring (4, 5).getIntValue() : 0;
                 const auto percent = state.endsWith ("middle")  ? 50
                                    : state.startsWith ("fill") ? state.fromLastOccurrenceOf ("-", false, false).getIntValue()
                                                                : 40;
                 built->setFillMode (fillMode);
                 built->setDisplayValue ((float) percent / 100.0f, juce::String (percent) + ".0 %");

                 if (state.startsWith ("modifier"))
                 {
                     built->setModifierAssignable (true);
                     built->setModifierActive (state == "modifier-on");
                 }
                 else if (state == "editing")
                 {
                     built->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                 }
                 else if (state == "disabled")
                 {
                     built->setDisplayValue (0.4f, "(off)");
                 }

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** Where a fader's parts lie, in the sizes of the built-in fader images. */
struct FaderLayout
{
    const char* slotImage;
    const char* thumbImage;
    const char* trackImage; ///< may be null
    juce::Rectangle<int> size, slotRect, thumbRect;
    int travelMin, travelMax;
    bool vertical;
    juce::Rectangle<int> readoutRect, captionRect;
    int indicatorMode;
    juce::Rectangle<float> indicatorRect;
    float indicatorCentre;
};

/** A drawing of the skin as an image of the size. */
juce::Image rasterise (const SkinManager& skin, const char* fileName, juce::Rectangle<int> size)
{
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);

    if (auto* drawable = skin.getDrawable (fileName, false))
    {
        juce::Graphics g (image);
        drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    return image;
}

/** A fader built in code from the fader images of the skin, with a readout, a caption and an
    indicator, at several values, editing and disabled. */
GalleryEntry fader (const char* name, FaderLayout layout)
{
    return { {}, name, { "low", "mid", "high", "editing", "disabled" },
             [layout] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 auto built = std::make_unique<QELSliderComponent>();
                 built->init (layout.size, layout.size, "Drag to change", {}, {}, {});
                 built->setImages (skin.getDrawable (layout.slotImage, false), layout.slotRect,
                                   skin.getDrawable (layout.thumbImage, false), layout.thumbRect,
                                   layout.vertical ? QELSliderComponent::vertical : 0);

                 if (layout.trackImage != nullptr)
                     built->setBackgroundImage (rasterise (skin, layout.trackImage, layout.slotRect), layout.slotRect);

                 built->setTravel (layout.travelMin, layout.travelMax);
                 built->createReadout (layout.readoutRect, {}, skin.getFont ("Fonts/DejaVuSans.ttf"), 13.0f,
                                       juce::Colour (0xffe0e3e6), juce::Justification::centred, {}, 0.8f);
                 built->setReadoutBackgroundColour (juce::Colour (0xff3a3d41));
                 built->setUnitsText ("dB");
                 built->setLabelStyle (layout.captionRect, juce::Justification::centred,
                                       skin.getFont ("Fonts/DejaVuSans.ttf"), juce::Colour (0xffb8bdc2), 11.0f);
                 built->setIndicatorStyle (layout.indicatorMode, layout.indicatorRect, 2.0f, juce::Colour (0xffe0a030),
                                           0.6f, layout.indicatorCentre);
                 built->setParamName ("Level");
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);

                 const auto proportion = state == "low" ? 0.2f : state == "high" ? 0.85f : 0.5f;
                 built->setDisplayedValue (proportion, juce::String (proportion * 20.0f - 10.0f, 1) + " dB");

                 if (state == "editing")
                     built->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}
} // namespace

std::vector<GalleryEntry> makeGalleryEntries()
{
    return {
        label ("labelPage", "Page 1", { "normal", "hover", "selected", "disabled" }),
        label ("labelSliderTicks", "0     5     10", { "normal" }, 96),
        label ("sectionLabel", "Output", { "normal", "empty", "disabled" }, 240),
        label ("labelBold", "PC 1", { "normal", "disabled" }),
        label ("labelCabName", "4x12 Vintage 30", { "normal", "hover", "empty", "disabled" }),
        label ("labelModifier", "LFO 1", { "normal", "hover" }),
        label ("labelSeperator", {}, { "normal" }, 240),
        label ("emptyControl", {}, { "normal" }),
        label ("labelMenuArrow", juce::String::charToString ((juce::juce_wchar) 201), { "normal", "hover" }),
        label ("labelExpertHeader", "EXTERNAL CONTROL", { "normal", "hover" }),
        label ("labelNamLoader", "clean-amp.nam", { "normal", "empty" }),
        readout ("readoutValueFloat", "12.0", "ms"),
        readout ("readoutValueInt", "64", {}),
        readout ("readoutMidiBlock", "12", {}),
        button ("btnRectangle", "Button"),
        button ("btnRectangleLong", "Long button"),
        button ("btnSquare", "A"),
        sliderBar ("sliderExpert"),
        // The fader images in the geometry of the device's fader styles: the vertical fader grows
        // its indicator from the bottom (mode 5 about 0), the horizontal one from its middle.
        fader ("fader", { "svg/fader/slider_slot.svg", "svg/fader/slider_thumb.svg", "svg/fader/slider_track.svg",
                          { 0, 0, 73, 320 }, { 0, 38, 73, 230 }, { 0, 205, 73, 73 }, 28, 205, true,
                          { 2, 6, 69, 18 }, { 0, 280, 73, 40 }, 5, { 34.5f, 64.5f, 4.0f, 177.0f }, 0.0f }),
        fader ("faderHorizontal", { "svg/fader/hslider_slot.svg", "svg/fader/hslider_thumb.svg", nullptr,
                                    { 0, 0, 182, 80 }, { 4, 22, 174, 40 }, { 0, 22, 40, 40 }, 1, 141, false,
                                    { 56, 2, 69, 18 }, { 0, 62, 182, 18 }, 4, { 21.0f, 40.0f, 140.0f, 4.0f }, 0.5f }),
        fader ("faderMini", { "svg/fader/mini_slot.svg", "svg/fader/mini_thumb.svg", nullptr,
                              { 0, 0, 35, 285 }, { 0, 45, 35, 220 }, { 0, 45, 35, 23 }, 49, 239, true,
                              { 0, 0, 35, 18 }, { 0, 265, 35, 18 }, 5, { 16.0f, 60.5f, 3.0f, 190.0f }, 0.0f }),
    };
}
