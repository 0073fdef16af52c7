/*
 * Refuses each translation request with notAvailableMessage, leaving the output block untouched.
 */
#include "PresetTranslatorDed3.h"

juce::Result PresetTranslatorDed3::translate (const juce::MemoryBlock&, int, juce::MemoryBlock&)
{
    return juce::Result::fail (notAvailableMessage);
}
