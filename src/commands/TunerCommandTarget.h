#pragma once

#include "AreaCommandTarget.h"

/** "Tuner": shows the tuner, closing a tool panel first. Nothing without a content. */
class TunerCommandTarget final : public AreaCommandTarget
{
public:
    using AreaCommandTarget::AreaCommandTarget;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;
};
