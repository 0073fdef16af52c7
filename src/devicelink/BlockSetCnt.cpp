/*
 * Settles whether the device has object counters and keeps the answer in supported: negative means
 * not yet asked, 0 no and 1 yes, so a missing manager reads as no.
 */
#include "BlockSetCnt.h"

#include "device/KR5DeviceManager.h"

BlockSetCnt::BlockSetCnt()
    : BlockSetCnt ([]() -> Ded3DeviceManager* { return KR5DeviceManager::getInstanceWithoutCreating(); })
{
}

BlockSetCnt::BlockSetCnt (DeviceManagerSource source) : findDeviceManager (std::move (source))
{
}

bool BlockSetCnt::countersSupported()
{
    if (supported < 0 && findDeviceManager != nullptr)
        if (auto* devices = findDeviceManager())
            supported = devices->getCapabilities().hasObjectCounters() ? 1 : 0;

    return supported == 1;
}
