#pragma once

#include "skin/SkinManager.h"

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

/** The first "Widget" child with this exact name, or null. */
inline const juce::XmlElement* findChild (const juce::XmlElement& element, const juce::String& name)
{
    return SkinManager::findWidget (element, name);
}
} // namespace SkinReading
