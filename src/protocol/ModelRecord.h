#pragma once

#include <juce_core/juce_core.h>

/**
    A device model with a firmware version and a flag, as lists of supported devices carry them.
    What the versions and the flag mean belongs to the list's receiver. Lists end with a record
    whose model id is -1.
*/
struct ModelRecord
{
    juce::int32 modelId = -1;
    juce::int32 majorVersion = 0;
    juce::int32 minorVersion = 0;
    juce::int32 flag = 0;

    bool operator== (const ModelRecord& other) const noexcept
    {
        return modelId == other.modelId && majorVersion == other.majorVersion
            && minorVersion == other.minorVersion && flag == other.flag;
    }
};
