// The window's receive mode: the driver's backup panel and the progress of a backup.

#include "updates/VandrelBotDialog.h"

#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbBackupPanel.h"
#include "updates/vbBackupReceiver.h"
#include "updates/vbDevice.h"

// Shows the selected driver's backup panel in place of the wizard's controls, routes the panel's
// answer and copies the backup receiver's progress to the widgets. showBackupPanel() sets
// backupPanel, and panelAccepted() and panelCancelled() test that pointer first, to tell whether
// the answer belongs to the backup or to one of the firmware offer's panels.
void VandrelBotDialog::showBackupPanel()
{
    auto* driver = ports->getSelectedDriver();

    if (driver == nullptr)
        return;

    // Must come before setControlsVisible (false) below, since closing the panels shows the
    // wizard's controls again.
    closePanels();
    driver->setConnectedDevice (ports->getSelectedDevice().modelId, versionInfo, statusInfo);
    auto* panel = driver->getBackupPanel();

    if (panel == nullptr)
        return;

    panel->versionInfo = versionInfo;
    panel->statusInfo = statusInfo;
    panel->deviceInfoChanged();
    panel->setListener (this);
    addAndMakeVisible (panel);
    backupPanel = panel;
    setControlsVisible (false);
}

void VandrelBotDialog::panelAccepted()
{
    if (backupPanel == nullptr && firmwareOffer->isPanelShown())
        return firmwareOffer->panelAccepted();

    if (backupPanel == nullptr && firmwareOffer->isMultiFirmwarePanelShown())
        return firmwareOffer->closeMultiFirmwarePanel();

    // The backup starts only with a driver selected and the receiver idle; otherwise OK merely
    // closes the panel.
    if (backupPanel != nullptr && ports->getSelectedDriver() != nullptr && ! backupReceiver->isBusy())
        backupReceiver->start (*ports->getSelectedDriver());

    closePanels();
}

void VandrelBotDialog::panelCancelled()
{
    if (backupPanel == nullptr && firmwareOffer->isPanelShown())
        return firmwareOffer->panelCancelled();

    if (backupPanel == nullptr && firmwareOffer->isMultiFirmwarePanelShown())
        return firmwareOffer->closeMultiFirmwarePanel();

    closePanels();
}

void VandrelBotDialog::updateReceiveProgress()
{
    if (auto* label = widgets.labelProgress.get())
        label->setText (backupReceiver->getProgressText(), juce::dontSendNotification);

    if (auto* bar = widgets.progressBar.get())
        bar->getProgress() = backupReceiver->getProgress();
}
