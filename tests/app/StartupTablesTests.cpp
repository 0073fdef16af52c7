/*
 * Checks the records of the device tables by index, and that an entry with modelId -1 follows the
 * last one.
 */
#include "app/StartupTables.h"
#include "protocol/DeviceInfo.h"

#include <gtest/gtest.h>

TEST (StartupTables, ListTheSupportedDevices)
{
    EXPECT_EQ (supportedDeviceTable[0], (ModelRecord { DeviceModel::kr5, 3, 0, 0 }));
    EXPECT_EQ (supportedDeviceTable[1].modelId, -1);
    EXPECT_EQ (blockLibraryModelTable[2], (ModelRecord { DeviceModel::zibFx3, 1, 0, 1 }));
    EXPECT_EQ (blockLibraryModelTable[3].modelId, -1);
}
