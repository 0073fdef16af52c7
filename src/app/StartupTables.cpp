#include "StartupTables.h"

#include "protocol/DeviceInfo.h"

// The device lists the editor starts with and the check of the layout documents. Every table ends
// with a row whose model is -1.

const ModelRecord supportedDeviceTable[] = {
    { DeviceModel::kr5, 3, 0, 0 },
    { -1, 0, 0, 0 }
};

const ModelRecord blockLibraryModelTable[] = {
    { DeviceModel::kr5, 1, 0, 0 },
    { DeviceModel::kr2, 1, 0, 1 },
    { DeviceModel::zibFx3, 1, 0, 1 },
    { -1, 0, 0, 0 }
};

const LayoutFileCheck layoutFileCheckTable[] = {
    { DeviceModel::kr5, 3 },
    { -1, 0 }
};
