#pragma once

#include <juce_core/juce_core.h>

/** One device model that a firmware-utility driver serves, as the utility's device list
    shows it. */
struct DeviceModelEntry
{
    /** The model id that a default record carries: no model. */
    static constexpr juce::uint8 noModel = 254;

    juce::uint8 modelId = noModel;
    juce::String displayName;
    juce::String inputPortName;
    juce::String outputPortName;

    /** Whether the stream delay applies to this model, and its default in milliseconds. */
    bool usesSendDelay = false;
    int sendDelayMs = 0;

    /** A model of an earlier generation, which the list can hide. */
    bool legacy = false;
};
