#pragma once

#include "AreaCommandTarget.h"

/**
    The commands of the manager's file browser, which the manager performs, and the cab-import
    settings, which change the settings in memory only (the settings file is saved by its own
    rule). Each browser command is active while the manager shows; a scratchpad and a setting
    are ticked while they are the chosen one.
*/
class BrowserCommandTarget final : public AreaCommandTarget
{
public:
    using AreaCommandTarget::AreaCommandTarget;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;

protected:
    CommandStatus getStatus (int commandId, const CommandStateSnapshot& state) const override;
};
