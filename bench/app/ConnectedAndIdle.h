#pragma once

#include "app/LinkSupervisor.h"
#include "app/MainAppWindow.h"
#include "app/ZibEditApplication.h"
#include "commands/Ded3CommandTarget.h"
#include "device/KR5DeviceManager.h"

/** True when the program is connected, "Initialization" and the jobs queued after it have
    ended, and no operation runs: what the measurement programs wait for before they measure. */
inline bool isConnectedAndIdle (ZibEditApplication& app)
{
    auto* devices = app.getDeviceManager();
    auto* window = app.getMainWindow();

    if (devices == nullptr || window == nullptr || app.getCommandTarget() == nullptr)
        return false;

    auto& link = window->getLinkSupervisor();
    return devices->isDeviceReady() && devices->getRecords().isStatusValid() && devices->getRunningOperations().isEmpty()
           && link.getCurrentCode() == 0 && link.getQueuedCodes().isEmpty() && app.getCommandTarget()->isReady();
}
