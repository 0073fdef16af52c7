#include "editor/AmpInfoPopup.h"

#include "device/Ded3DeviceManager.h"

AmpInfoPopup::AmpInfoPopup()
{
    setVisible (false);
}

void AmpInfoPopup::updateDeviceInfo()
{
    DeviceVersionInfo version;

    if (auto* devices = getServices().devices; devices != nullptr && devices->getIdentity().getVersionInfo (version, false))
        setModel (version.model);
}
