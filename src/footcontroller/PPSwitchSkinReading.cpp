/*
 * Finds skin elements by tag suffix and name, and takes only the top-left corner of their
 * rectangle attributes, dropping the size.
 */
#include "footcontroller/PPSwitchSkinReading.h"

#include "skin/SkinValues.h"

namespace PPSwitchSkinReading
{
juce::Point<int> positionOf (const juce::XmlElement& element, const char* attribute)
{
    return parseIntRectangle (element.getStringAttribute (attribute)).getPosition();
}

const juce::XmlElement* findInGroup (const juce::XmlElement& section, const juce::String& group, const juce::String& name)
{
    for (auto* element : section.getChildWithTagNameIterator ("Widget-" + group))
        if (element->getStringAttribute ("name") == name)
            return element;

    // Callers must allow for null when neither the group nor the name matches.
    return nullptr;
}
} // namespace PPSwitchSkinReading
