#include "ZibManageDialog.h"

#include "device/Ded3DeviceManager.h"
#include "manager/browser/BrowserChooserDlg.h"

ZibManageDialog::ZibManageDialog()
{
    setBounds (0, 0, 1280, 932);
}

void ZibManageDialog::setTab (Listener* newListener, int newTab)
{
    listener = newListener;
    tab = newTab;
    setVisible (true);
    toFront (false);
}

bool ZibManageDialog::tryClose()
{
    setVisible (false);

    if (listener != nullptr)
        listener->managerClosed();

    return true;
}

void ZibManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* devices = dynamic_cast<Ded3DeviceManager*> (source))
    {
        if (! isVisible())
            return;

        const auto code = devices->getEvents().getEventCode();

        if (code == DeviceEvent::refreshCabinetNamesStarted || code == DeviceEvent::changePresetStarted)
            controlsEnabled = false;
        else if (code == DeviceEvent::refreshCabinetNamesEnded || code == DeviceEvent::changePresetEnded)
            controlsEnabled = true;
    }
    else if (auto* chooser = dynamic_cast<BrowserChooserDlg*> (source))
    {
        const auto result = chooser->getResult();

        if (result == BrowserChooserDlg::done || result == BrowserChooserDlg::cancelled)
            controlsEnabled = true;
    }
}
