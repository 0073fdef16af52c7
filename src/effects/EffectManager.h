#pragma once

#include "platform/SingletonHolder.h"

#include <juce_core/juce_core.h>

/**
    The effect and parameter definitions learnt from the device or its cache.
*/
class EffectManager
{
public:
    virtual ~EffectManager() = default;

protected:
    EffectManager() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (EffectManager)
};

/** The KR5's effect manager. */
class KR5EffectManager final : public EffectManager
{
public:
    KR5EffectManager() = default;

    KR5_DECLARE_SINGLETON (KR5EffectManager)
};
