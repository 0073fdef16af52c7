#pragma once

#include "ControlUnitContent.h"

/**
    The KR5's control bar: the main menu bar, and the polling of what the preset status does not
    carry: the amp type names, the tempo, the device's display offset and foot-controller bank
    size, and the CPU load (warning from 85 %, overloaded below 0).
*/
class KR5ControlUnitContent final : public ControlUnitContent
{
public:
    /** Builds the bar with the KR5's menu bar and the program's services. */
    explicit KR5ControlUnitContent (ControlBarHost* hostToUse = nullptr);

    /** Builds the bar with the given device services. */
    KR5ControlUnitContent (ControlBarHost* hostToUse, const Services& deviceServices);

    ~KR5ControlUnitContent() override;

    /** Hands over the replies to the last poll, copies the preset status, shows it and, once per
        poll interval, asks the device for the rest. */
    void refresh() override;

    bool isCpuWarning (float loadFraction) const override { return loadFraction >= 0.85f; }
    bool isCpuOverload (float loadPercent) const override { return loadPercent < 0.0f; }

    /** The information box of the CPU warning or overload; needs the UI text store. */
    void showCpuInfo() override;

    /** Takes the CPU load reply, then the usual handling. */
    void handleReply (SysExTransaction* transaction) override;

    float getCpuLoad() const noexcept { return cpuLoad; }

private:
    void takeStatus();
    void poll (juce::uint32 now);

    TrackedValue cpuRequest;
    float cpuLoad = 0.0f;
    juce::uint32 lastPollTime = 0;
};
