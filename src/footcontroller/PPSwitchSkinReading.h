#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

/** What the per-preset switch editor and its pages read alike from the skin section
    "PPSwitchEditor". */
namespace PPSwitchSkinReading
{
/** The position of an element's rectangle attribute ("bounds" unless named). */
juce::Point<int> positionOf (const juce::XmlElement& element, const char* attribute = "bounds");

/** The first "Widget-<group>" child named so, or null. */
const juce::XmlElement* findInGroup (const juce::XmlElement& section, const juce::String& group, const juce::String& name);
} // namespace PPSwitchSkinReading
