#include "updates/KR5Device.h"

KR5Device::KR5Device()
{
    needsInput = true;
    needsOutput = true;
    queriesVersion = true;
    queriesDeviceStatus = true;
    checksFeed = true;

    DeviceModelEntry entry;
    entry.modelId = servedModel;
    entry.displayName = "KR5";
    entry.inputPortName = "KR5";
    entry.outputPortName = "KR5";
    modelList.add (entry);
}
