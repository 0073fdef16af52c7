#include "MainContentEventRouter.h"

#include "Ded3Application.h"
#include "MainAppWindow.h"
#include "MainContentComponent.h"
#include "MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "device/KR5DeviceManager.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/EffectEditorMenus.h"
#include "editor/GridUnitContent.h"
#include "manager/ZibManageDialog.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "tools/ModifierDialog.h"
#include "tools/PickerWindow.h"

namespace
{
juce::ChangeListener* findCommandTarget()
{
    auto* app = Ded3Application::getApp();
    return app != nullptr ? app->getCommandTarget() : nullptr;
}
} // namespace

MainContentEventRouter::MainContentEventRouter (MainContentComponent& contentToServe, MainAppWindow& window)
    : content (contentToServe), mainWindow (window)
{
}

MainContentEventRouter::~MainContentEventRouter() = default;

void MainContentEventRouter::connectPanels()
{
    auto* controlBar = content.getControlBar();
    auto* gridPanel = content.getGridPanel();
    auto* editorRouter = &content.getEditorPanel()->getRouter();

    const auto commStateFlag = [&window = mainWindow] { return window.getLinkSupervisor().getCommStateFlag(); };
    mainWindow.addChangeListener (controlBar);
    mainWindow.addChangeListener (gridPanel);
    gridPanel->setCommStateSource (&mainWindow, commStateFlag);
    controlBar->setCommStateSource (&mainWindow, commStateFlag);
    mainWindow.addChangeListener (editorRouter);

    auto* devices = KR5DeviceManager::getInstanceWithoutCreating();

    if (devices == nullptr)
        return;

    deviceListeners = { editorRouter, controlBar, gridPanel, &panelEvents };

    if (auto* commandTarget = findCommandTarget())
        deviceListeners.add (commandTarget);

    deviceListeners.add (&mainWindow.getDeviceEventListener());

    for (auto* listener : deviceListeners)
        devices->addChangeListener (listener);
}

void MainContentEventRouter::connectHiddenPanels()
{
    auto& made = content.getPanels();
    auto* editorRouter = &content.getEditorPanel()->getRouter();
    made.getModifierDialog()->addChangeListener (editorRouter);
    made.getModifierDialog()->setPicker (made.getPickerWindow());
    made.getBrowserChooser()->addChangeListener (made.getManageDialog());
    made.getPreferencesDialog()->addChangeListener (editorRouter);

    // The command target hears how the device search ends.
    if (auto* commandTarget = findCommandTarget())
        made.getDeviceSearchDialog()->addChangeListener (commandTarget);

    panelEvents.listeners = { made.getPreferencesDialog(), made.getManageDialog() };
    mainWindow.hiddenPanelsMade();
}

void MainContentEventRouter::disconnectPanels()
{
    if (auto* devices = KR5DeviceManager::getInstanceWithoutCreating())
        for (auto* listener : deviceListeners)
            devices->removeChangeListener (listener);

    deviceListeners.clear();
    panelEvents.listeners.clear();

    auto* editorPanel = content.getEditorPanel();
    editorPanel->getMenus().releaseBatchSetter(); // before the picker it may hold goes

    if (auto& panels = content.getPanels(); panels.areHiddenPanelsMade())
    {
        if (auto* commandTarget = findCommandTarget())
            panels.getDeviceSearchDialog()->removeChangeListener (commandTarget);

        panels.getPreferencesDialog()->removeChangeListener (&editorPanel->getRouter());
        panels.getBrowserChooser()->removeChangeListener (panels.getManageDialog());
        panels.getModifierDialog()->removeChangeListener (&editorPanel->getRouter());
    }

    mainWindow.removeChangeListener (&editorPanel->getRouter());
    mainWindow.removeChangeListener (content.getGridPanel());
    mainWindow.removeChangeListener (content.getControlBar());
}

void MainContentEventRouter::PanelEvents::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // As the framework calls the device manager's listeners: the one added last first.
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->changeListenerCallback (source);
}
