#include "GalleryEntries.h"

#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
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
    };
}
