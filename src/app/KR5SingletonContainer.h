#pragma once

#include "SingletonContainer.h"

#include <juce_core/juce_core.h>

/**
    Builds the KR5 editor's services once, in a fixed order, reads the settings when they all
    exist, and deletes them in a fixed order when it is destroyed.

    Services whose holder gives no instance (because the service was created once already in
    this run) stay null; users check every pointer.
*/
class KR5SingletonContainer final : public SingletonContainer
{
public:
    /** Told of each service as it is built and deleted, by class name. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void serviceBuilt (const juce::String& serviceName) = 0;
        virtual void serviceDeleted (const juce::String& serviceName) = 0;
    };

    /** Builds every service, then reads the settings. */
    explicit KR5SingletonContainer (Listener* lifecycleListener = nullptr);

    /** Deletes every service: the device manager first, the port lock last. */
    ~KR5SingletonContainer() override;

private:
    template <typename Service>
    Service* obtain (const char* name);

    template <typename Service>
    void release (Service* service, const char* name);

    Listener* listener;
};
