#pragma once

#include "controls/factory/ControlManager.h"

class Ded3DeviceManager;
class EffectManager;

/**
    The KR5's option lists of drop-downs by the product's rule table: per block type and
    parameter, the definition's value names sorted or in the device's order, number ranges, note
    names, the device's preset names, or lists written out.
*/
class DeviceOptionLists
{
public:
    using OptionList = Ded3ControlManager::OptionList;

    /** Lists drawn from the device's records and the effect definitions (either may be null:
        then no list is made). */
    DeviceOptionLists (Ded3DeviceManager* devicesToUse, EffectManager* effectsToUse);

    /** Appends the list of the parameter to list; false, with list untouched, without the
        services or without the parameter's definition when the rule needs it. */
    bool fill (juce::uint16 effectId, juce::uint16 paramId, OptionList& list) const;

private:
    Ded3DeviceManager* const devices;
    EffectManager* const effects;

    JUCE_DECLARE_NON_COPYABLE (DeviceOptionLists)
};
