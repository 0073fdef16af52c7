#pragma once

#include "protocol/DeviceModels.h"
#include "updates/vbDevice.h"

/** The firmware utility's driver for the KR5 (model 18): it needs both ports and asks the
    device for its version and status, and the firmware feed for newer firmware. It cannot send
    or back up yet. */
class KR5Device final : public vbDevice
{
public:
    /** The model id the driver serves. */
    static constexpr juce::uint8 servedModel = DeviceModel::kr5;

    /** A driver with the KR5's model record and capabilities. */
    KR5Device();
};
