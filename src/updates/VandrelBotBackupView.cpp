/*
 * Puts the selected driver's backup panel on the window, takes it off again and passes the
 * receiver's progress to the widgets. The panel is the driver's, so closing detaches it without
 * deleting it. startBackup() has to come between showPanel() and closePanel(), as it does nothing
 * without a panel.
 */
#include "updates/VandrelBotBackupView.h"

#include "updates/VandrelBotDeviceLink.h"
#include "updates/VandrelBotDialog.h"
#include "updates/vbBackupPanel.h"
#include "updates/vbBackupReceiver.h"
#include "updates/vbDevice.h"

void VandrelBotBackupView::showPanel()
{
    auto* driver = window.ports->getSelectedDriver();

    if (driver == nullptr)
        return;

    // Also brings the wizard controls back, so a driver without a panel leaves them on screen;
    // they are hidden last, once a panel is up.
    window.closePanels();
    const auto& link = *window.deviceLink;
    driver->setConnectedDevice (window.ports->getSelectedDevice().modelId, link.getVersionInfo(), link.getStatusInfo());
    auto* panel = driver->getBackupPanel();

    if (panel == nullptr)
        return;

    panel->versionInfo = link.getVersionInfo();
    panel->statusInfo = link.getStatusInfo();
    panel->deviceInfoChanged();
    panel->setListener (&window);
    window.addAndMakeVisible (panel);
    backupPanel = panel;
    window.setControlsVisible (false);
}

void VandrelBotBackupView::closePanel()
{
    if (backupPanel == nullptr)
        return;

    backupPanel->setListener (nullptr);
    window.removeChildComponent (backupPanel);
    backupPanel = nullptr;
}

void VandrelBotBackupView::startBackup()
{
    auto* driver = window.ports->getSelectedDriver();

    if (backupPanel != nullptr && driver != nullptr && ! window.backupReceiver->isBusy())
        window.backupReceiver->start (*driver);
}

void VandrelBotBackupView::updateProgress()
{
    if (auto* label = window.widgets.labelProgress.get())
        label->setText (window.backupReceiver->getProgressText(), juce::dontSendNotification);

    // getProgress() hands out the bar's own value here, so the assignment changes it.
    if (auto* bar = window.widgets.progressBar.get())
        bar->getProgress() = window.backupReceiver->getProgress();
}
