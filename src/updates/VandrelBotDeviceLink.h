#pragma once

#include "params/TrackedValue.h"
#include "protocol/DeviceInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VandrelBotDialog;

/**
    The firmware and backup utility's link to the device: the requests for the firmware version
    and the status (each asked again every 3000 ms until answered), the firmware feed check and
    the settings request once identified, the identification from the version reply and the
    robot's eyes, which blink with the ports' traffic. The window owns it and drives it from its
    100 ms tick.
*/
class VandrelBotDeviceLink
{
public:
    /** The link of the window, whose requests it sends. */
    explicit VandrelBotDeviceLink (VandrelBotDialog& windowToServe);

    /** Forgets the identification, the replies and the requests on the way. */
    void reset();

    /** Asks the selected driver's device what is not known yet. */
    void askDevice (juce::uint32 now);

    /** Shows the eyes for 50 ms after the ports carried traffic, then hides them. */
    void blinkEyes (juce::uint32 now);

    /** The version reply: identified once the device of the selected model answered. */
    void handleVersionReply (const DeviceVersionInfo& version, bool success);

    /** The status reply. */
    void handleStatusReply (const DeviceSystemInfo& status, bool success);

    /** Whether the device of the selected model has told its firmware version. */
    bool isIdentified() const noexcept { return identified; }

    /** Whether a version reply came. */
    bool isVersionKnown() const noexcept { return versionKnown; }

    /** The device's version reply and its firmware text, once identified, and its status. */
    const DeviceVersionInfo& getVersionInfo() const noexcept { return versionInfo; }
    const juce::String& getFirmwareText() const noexcept { return firmwareText; }
    const DeviceSystemInfo& getStatusInfo() const noexcept { return statusInfo; }

private:
    VandrelBotDialog& window;

    bool versionKnown = false, statusKnown = false, identified = false, settingsRequestSent = false;
    DeviceVersionInfo versionInfo;
    DeviceSystemInfo statusInfo;
    juce::String firmwareText;
    TrackedValue versionSlot, statusSlot, firmwareSlot;
    juce::uint32 eyesChangedAt = 0;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotDeviceLink)
};
