/*
 * Works out, tick by tick, what the selected device still has to be asked. askDevice() marks a
 * request as pending, and the reply handlers end that and keep the answer. A version reply from
 * the selected model sets identified, which opens the way to the firmware check and the settings
 * request. reset() starts all of this afresh.
 */
#include "updates/VandrelBotDeviceLink.h"

#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbDevice.h"

namespace
{
constexpr juce::uint32 eyeBlinkMs = 50;
} // namespace

VandrelBotDeviceLink::VandrelBotDeviceLink (VandrelBotDialog& windowToServe) : window (windowToServe)
{
    versionSlot.timeout = 3000;
    statusSlot.timeout = 3000;
    firmwareSlot.timeout = 10000;
}

void VandrelBotDeviceLink::reset()
{
    versionKnown = statusKnown = identified = settingsRequestSent = false;
    versionInfo = {};
    statusInfo = {};
    firmwareText.clear();

    for (auto* slot : { &versionSlot, &statusSlot, &firmwareSlot })
        slot->pending = false;
}

// The selected driver is used without a null test, so the caller must make sure there is one.
void VandrelBotDeviceLink::askDevice (juce::uint32 now)
{
    auto* selectedDriver = window.ports->getSelectedDriver();

    // The slot starts only when the window returned a request; after a null the next call tries
    // again.
    if (selectedDriver->queriesFirmwareVersion() && ! versionKnown && ! versionSlot.isPending())
        if (window.requestFirmwareVersion() != nullptr)
            versionSlot.beginRequest (now);

    if (selectedDriver->queriesStatus() && ! statusKnown && ! statusSlot.isPending())
        if (window.requestStatus() != nullptr)
            statusSlot.beginRequest (now);

    if (selectedDriver->checksFirmwareFeed() && identified && ! window.firmwareOffer->isCheckDone() && ! firmwareSlot.isPending())
    {
        if (window.firmwareOffer->isMultiFirmwarePanelShown())
        {
            window.firmwareOffer->setCheckDone();
        }
        else
        {
            window.firmwareOffer->checkFirmwareUpdate();
            firmwareSlot.beginRequest (now);
        }
    }

    if (identified && ! settingsRequestSent)
    {
        juce::MidiMessage request;
        selectedDriver->buildSettingsRequest (versionInfo, request);
        const auto* bytes = request.getRawData();

        // The default two-byte SysEx means the driver has nothing to ask. It is not sent, yet the
        // request counts as made until reset().
        if (request.getRawDataSize() > 2 && bytes[0] == 0xf0)
            window.sendRequest (request);

        settingsRequestSent = true;
    }
}

void VandrelBotDeviceLink::handleVersionReply (const DeviceVersionInfo& version, bool success)
{
    versionInfo = version;
    // Without success this stays false and the version is asked for again. A reply from another
    // model counts as known but does not identify: the label is emptied, and no firmware check or
    // settings request follows from it.
    versionKnown = success;
    versionSlot.pending = false;

    juce::String text;

    if (success && version.model == window.ports->getSelectedDevice().modelId)
    {
        identified = true;
        juce::String name;
        version.getDescription (name, firmwareText, nullptr);
        text = "Connected (FW: " + firmwareText + ")";
    }

    if (auto* label = window.widgets.labelConnected.get())
        label->setText (text, juce::dontSendNotification);

    window.firmwareOffer->deviceInfoChanged();
}

void VandrelBotDeviceLink::handleStatusReply (const DeviceSystemInfo& status, bool success)
{
    statusInfo = status;
    statusKnown = success;
    statusSlot.pending = false;
}

void VandrelBotDeviceLink::blinkEyes (juce::uint32 now)
{
    auto* eyes = window.widgets.svgBotEyes.get();

    if (eyes == nullptr || MillisecondClock::distance (eyesChangedAt, now) < eyeBlinkMs)
        return;

    // Shown eyes are hidden before the traffic is looked at, so steady traffic makes them blink
    // instead of staying lit.
    if (eyes->isVisible())
    {
        eyes->setVisible (false);
        eyesChangedAt = now;
        return;
    }

    // Both flags are taken, so that neither carries over into the next look.
    const auto sent = window.midi->getPortManager().takeSentActivity();
    const auto received = window.midi->getPortManager().takeReceivedActivity();

    if (sent || received)
    {
        eyes->setVisible (true);
        eyesChangedAt = now;
    }
}
