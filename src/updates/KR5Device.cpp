#include "updates/KR5Device.h"

KR5Device::KR5Device()
{
    DeviceModelEntry entry;
    entry.modelId = servedModel;
    entry.displayName = "KR5";
    entry.inputPortName = "KR5";
    entry.outputPortName = "KR5";
    modelList.add (entry);
}
