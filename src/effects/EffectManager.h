#pragma once

#include "ParamDefinition.h"
#include "ParamValueCache.h"
#include "platform/SingletonHolder.h"

#include <map>
#include <memory>

/**
    The effect and parameter definitions learnt from the device or its cache, and the cache of
    the parameter values the device last reported.
*/
class EffectManager
{
public:
    virtual ~EffectManager() = default;

    /** The definition of a parameter of the effect's block type, created when absent; null for
        effect id 0 and for block types 0 and 6 (shunt). */
    ParamDefinition* getParamDefinition (int effectId, int parameterId);

    /** Stores a parameter definition the device sent (32 or 36 bytes, little-endian) in the
        definition of the effect's block type, created when absent, and sets its changed flag.
        False, storing nothing, when the effect id has no block type or the length is another. */
    bool storeParamDefinition (int effectId, int parameterId, const juce::MemoryBlock& data);

    /** Appends a value name to a parameter of the effect's block type; false when the effect id
        has no block type. */
    bool addParamValueName (int effectId, int parameterId, const juce::String& name);

    /** Deletes every definition. */
    void clearDefinitions();

    /** The values the device last reported, per block, channel and parameter. */
    ParamValueCache& getValueCache() noexcept { return valueCache; }

protected:
    EffectManager() = default;

private:
    juce::CriticalSection definitionsLock;
    std::map<std::pair<int, int>, std::unique_ptr<ParamDefinition>> definitions;
    ParamValueCache valueCache;

    JUCE_DECLARE_NON_COPYABLE (EffectManager)
};

/** The KR5's effect manager. */
class KR5EffectManager final : public EffectManager
{
public:
    KR5EffectManager() = default;

    KR5_DECLARE_SINGLETON (KR5EffectManager)
};
