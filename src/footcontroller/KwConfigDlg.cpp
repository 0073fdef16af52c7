/*
 * Opens the foot controllers' "Config" page for the connected device, whose model is read again at
 * each show and passed to the base dialog, which does the rest.
 */
#include "footcontroller/KwConfigDlg.h"

#include "device/Ded3DeviceManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"
#include "skin/KR5SkinManager.h"

namespace
{
constexpr KwLayoutPageDlg::Design configDesign { "KwConfigDlg", "Config", { 790, 470 } };
} // namespace

// The skin and managers are only looked up, not created, so they may be null here.
KwConfigDlg::KwConfigDlg()
    : KwConfigDlg (getProgramServices(), { KR5SkinManager::getInstanceWithoutCreating(),
                                           KR5ControlManager::getInstanceWithoutCreating(),
                                           KR5EffectLayoutManager::getInstanceWithoutCreating() })
{
}

KwConfigDlg::KwConfigDlg (const Services& deviceServices, const Tools& toolsToUse)
    : KwLayoutPageDlg (deviceServices, toolsToUse, configDesign)
{
}

void KwConfigDlg::show()
{
    DeviceVersionInfo version;

    // Without a device manager the default model goes to openFor().
    if (auto* devices = getServices().devices)
        devices->getIdentity().getVersionInfo (version, true);

    openFor (version.model);
}
