/*
 * Supplies the answers of a device without optional firmware features: the block queries send
 * nothing and the lookups find nothing. A lookup that fails leaves its integer or label outputs as
 * the caller passed them, so the result has to be tested before they are read. The checks with a
 * message instead replace the caller's text with the reason before they return false.
 */
#include "DeviceCapabilities.h"

// What a device that offers none of the firmware's features answers.

void DeviceCapabilities::sendBlockQuery (int) {}

void DeviceCapabilities::sendBlockQueryGated (int) {}

bool DeviceCapabilities::getFeatureParam5 (int&, int&) const
{
    return false;
}

bool DeviceCapabilities::getFeatureParams6 (int&, int&, int&, int&) const
{
    return false;
}

bool DeviceCapabilities::supportsLayoutViewLinks (juce::String& text) const
{
    // The text is set along with the refusal, so the caller can show it as it stands.
    text = "Layout View Links are not supported by this firmware.";
    return false;
}

bool DeviceCapabilities::getSwitchParamText (int, int, int, juce::String&) const
{
    return false;
}

const KwCategoryTable* DeviceCapabilities::getSwitchFunctionTable (int) const
{
    // Null means a category without functions, so callers test the pointer before they use it.
    return nullptr;
}

bool DeviceCapabilities::supportsSceneManager (juce::String& text) const
{
    text = "Scene Manager is not supported.";
    return false;
}

bool DeviceCapabilities::supportsSceneSwap (juce::String& text) const
{
    text = "Scene Swap is not supported by this firmware.";
    return false;
}

bool DeviceCapabilities::supportsPerformanceView (juce::String& text) const
{
    text = "Performance View is not supported by this firmware.";
    return false;
}

bool DeviceCapabilities::supportsPresetCabBundle (juce::String& text) const
{
    text = "Preset+Cab Bundle is not supported by this firmware.";
    return false;
}

bool DeviceCapabilities::supportsSetlists (juce::String& text) const
{
    text = "Setlists/Songs is not supported by this firmware.";
    return false;
}

bool DeviceCapabilities::getEditorRefreshParam (int&, int&) const
{
    return false;
}

bool DeviceCapabilities::getProductParamId (int&) const
{
    return false;
}
