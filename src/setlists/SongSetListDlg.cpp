#include "setlists/SongSetListDlg.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceWorkers.h"

SongSetListDlg::SongSetListDlg()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}

void SongSetListDlg::showPanel (int model, const DeviceVersionInfo& version)
{
    setModel (model);
    deviceVersion = version;
    setVisible (true);
    toFront (false);

    if (auto* devices = getServices().devices)
        devices->getWorkers().setGridPollingEnabled (false);

    setWantsKeyboardFocus (true);

    if (isShowing())
        grabKeyboardFocus();
}

void SongSetListDlg::hidePanel()
{
    const auto wasVisible = isVisible();
    setWantsKeyboardFocus (false);
    setVisible (false);

    if (auto* devices = getServices().devices; devices != nullptr && wasVisible)
        devices->getWorkers().setGridPollingEnabled (true);
}
