#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    One half (tap or hold) of a foot-controller switch: its function, display, parameters,
    ring colour and layout links. A new half is all zero with an empty text.
*/
struct KwSwitchAction
{
    juce::uint8 valid = 0;
    juce::int32 category = 0;
    juce::int32 function = 0;
    juce::int32 displayFunc = 0;
    juce::String displayCustom;
    std::array<juce::int32, 6> params {};
    juce::int32 ringColor = 0;
    std::array<juce::int32, 3> links {};  ///< linked layout numbers
    std::array<juce::int32, 3> views {};  ///< the view shown with each link

    bool operator== (const KwSwitchAction& other) const noexcept;
    bool operator!= (const KwSwitchAction& other) const noexcept { return ! operator== (other); }
};

/** One foot switch: the tap half, the hold half and the per-preset override (-1 = none). */
struct KwSwitchRecord
{
    /** The device's size of one switch record. */
    static constexpr int deviceSize = 168;

    KwSwitchAction tap;
    KwSwitchAction hold;
    juce::int32 perPresetOverride = -1;

    bool operator== (const KwSwitchRecord& other) const noexcept
    {
        return tap == other.tap && hold == other.hold && perPresetOverride == other.perPresetOverride;
    }

    bool operator!= (const KwSwitchRecord& other) const noexcept { return ! operator== (other); }
};

/** One foot-controller layout: its valid flag, name and twelve switches (1-12 in order). */
struct KwLayout
{
    static constexpr int numSwitches = 12;

    juce::int32 valid = 0;
    juce::String name;
    std::array<KwSwitchRecord, numSwitches> switches;
};

/** An owning list of layouts: the layout clipboard. */
using KwLayoutArray = juce::OwnedArray<KwLayout>;
