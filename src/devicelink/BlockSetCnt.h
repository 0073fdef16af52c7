#pragma once

#include "params/ObjectSetCnt.h"

#include <functional>

class Ded3DeviceManager;

/**
    The blocks a request mix-in watches. Whether the device keeps change counters is asked of the
    device manager the first time it is needed and remembered; while there is no device manager
    yet the answer is no, and the next call asks again.
*/
class BlockSetCnt final : public ObjectSetCnt
{
public:
    /** Finds the device manager to ask; null while there is none. */
    using DeviceManagerSource = std::function<Ded3DeviceManager*()>;

    /** Asks the program's device manager, the one the service container builds. */
    BlockSetCnt();

    /** Asks the device manager that the source gives. */
    explicit BlockSetCnt (DeviceManagerSource source);

    bool countersSupported() override;

private:
    DeviceManagerSource findDeviceManager;
};
