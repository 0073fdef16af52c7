#pragma once

#include "device/KwLayout.h"
#include "devicelink/Z3ComponentComm.h"
#include "protocol/DeviceInfo.h"

/**
    The switch editor's layout export and import: the layouts copied from the device saved to a
    .kwlayout file the user chooses, and a chosen file's layouts pasted into the device after
    the questions a file from another model or a newer firmware asks.
*/
class KwLayoutTransfer
{
public:
    /** Works with the device manager and settings of the services, which outlive it. */
    explicit KwLayoutTransfer (const Z3ComponentComm::Services& servicesToUse) noexcept : services (servicesToUse) {}

    /** Asks for a file (named after the one layout, or a new "all-layouts" file) and writes the
        layouts into it as the device's; a failed write is shown. */
    void exportLayouts (const KwLayoutArray& layouts, const DeviceVersionInfo& device);

    /** Asks for a file and pastes its layouts into the device: all nine, or the one into the
        current layout. A file of the other kind, an unreadable one or a refused question pastes
        nothing. */
    void importLayouts (bool all, int currentLayout, const DeviceVersionInfo& device);

private:
    const Z3ComponentComm::Services& services;

    JUCE_DECLARE_NON_COPYABLE (KwLayoutTransfer)
};
