#pragma once

#include "EffectManager.h"
#include "platform/SingletonHolder.h"

/**
    The KR5's effect manager, the one the service container builds: it decodes the device's
    parameter-definition replies, lets the parameters that form arrays (per switch, per
    controller) share the definition of their first element, labels the modifiers from the
    parameters the device reported, and has no modifier files.
*/
class KR5EffectManager final : public EffectManager
{
public:
    KR5EffectManager() = default;

    /** The modifier parameter that picks the channel, whose maximum is always 4. */
    static constexpr int modifierChannelParameter = 17;

    /**
        Stores a definition reply of 32 bytes (info, minimum, maximum and the two further values
        at 4-23, the string flag word at 24-27, the flags at 28-29) or 36 bytes (the same with
        a word not used at 16-19). A non-zero string flag word sets the named-values flag. A
        reply of any other length stores the definition with every value and the flags 0.
        False, storing nothing, for effects without a block type.
    */
    bool storeParamDefinition (int effectId, int parameterId, const juce::MemoryBlock& data) override;

    /** The generation's lookup after mapping the elements of parameter arrays to their first
        element: effect 199 ids 0-107 to 0 and 972-1079 to 972; effect 200 ids 0-23 to 0 and
        216-239 to 216; effect 1 ids 6993-6998, 7000-7023 and 7024-7047 to the first of each. */
    ParamDefinition::Ptr getParamDefinition (int effectId, int parameterId) const override;

    /** The modifier's number (id - 2), its source's value name from the reported parameters
        (channel 0; "Not Used" without one), then, when reported, the target effect's name and
        the target parameter's label. Always true. */
    bool getModifierLabel (int modifierId, const EffectLayoutManager* layouts, juce::String& out) const override;

    /** The device has no modifier files: false, reading nothing. */
    bool importModifiers (const juce::File& file) override;

    /** The device has no modifier files: false, writing nothing. */
    bool exportModifiers (const juce::File& file) const override;

    KR5_DECLARE_SINGLETON (KR5EffectManager)
};
