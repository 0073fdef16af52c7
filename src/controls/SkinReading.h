#pragma once

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

#include <type_traits>

/** Small helpers that the control readers share. */
namespace SkinReading
{
/** The attribute's text when it is set (present and not empty). */
inline bool getText (const juce::XmlElement& element, const char* name, juce::String& out)
{
    out = element.getStringAttribute (name);
    return out.isNotEmpty();
}

/** A skin drawable by its exact name, or null; the skin keeps it. */
inline const juce::Drawable* findDrawable (const SkinManager& skin, const juce::String& name)
{
    return name.isNotEmpty() ? skin.getDrawable (name, false) : nullptr;
}

/** The font the attribute names, at the height; the default font at that height when the
    attribute is not set. */
inline juce::Font readFont (const SkinManager& skin, const juce::XmlElement& element, const char* attribute,
                            float height)
{
    juce::String name;
    return getText (element, attribute, name) ? skin.getFont (name, height) : juce::Font (height);
}

/** The bounds of a knob or fader: "bounds" when set, else "controlWidth" by "controlHeight" at 0, 0. */
inline juce::Rectangle<int> readControlBounds (const juce::XmlElement& element)
{
    juce::String text;

    if (getText (element, "bounds", text))
        return parseIntRectangle (text);

    return { 0, 0, element.getIntAttribute ("controlWidth"), element.getIntAttribute ("controlHeight") };
}

/** The "background" image of a knob or fader, and its "backgroundRect", which takes the image's
    width and height where it gives none. */
template <typename Value>
void readBackground (const SkinManager& skin, const juce::XmlElement& element, juce::Image& image,
                     juce::Rectangle<Value>& rect)
{
    juce::String text;

    if (getText (element, "background", text))
        image = skin.getImage (text);

    if constexpr (std::is_same_v<Value, float>)
        rect = parseFloatRectangle (element.getStringAttribute ("backgroundRect"));
    else
        rect = parseIntRectangle (element.getStringAttribute ("backgroundRect"));

    if (! image.isValid())
        return;

    if (rect.getWidth() == Value (0))
        rect.setWidth ((Value) image.getWidth());

    if (rect.getHeight() == Value (0))
        rect.setHeight ((Value) image.getHeight());
}

/** The first "Widget" child with this exact name, or null. */
inline const juce::XmlElement* findChild (const juce::XmlElement& element, const juce::String& name)
{
    return SkinManager::findWidget (element, name);
}
} // namespace SkinReading
