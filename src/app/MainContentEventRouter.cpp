/*
 * Wires change messages from the main window and the device manager to the content's components
 * and tool panels. The control bar, grid and block editor must exist before connectPanels() runs,
 * while a tool panel is wired when it is handed to connectPanel(). Device events reach the tool
 * panels through panelEvents, a single listener whose place among the manager's listeners is fixed
 * at the start, however late a panel is made. disconnectPanels() uses the recorded listener list
 * to undo the device connections, then looks up the tool panels that exist.
 */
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
// Null without an application or before it has a command target; callers then skip that
// connection.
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

    // The capture binds to the window itself, not to this router, so the copies held by the grid
    // and the control bar depend only on the window's lifetime.
    const auto commStateFlag = [&window = mainWindow] { return window.getLinkSupervisor().getCommStateFlag(); };
    mainWindow.addChangeListener (controlBar);
    mainWindow.addChangeListener (gridPanel);
    gridPanel->setCommStateSource (&mainWindow, commStateFlag);
    controlBar->setCommStateSource (&mainWindow, commStateFlag);
    mainWindow.addChangeListener (editorRouter);

    auto* devices = KR5DeviceManager::getInstanceWithoutCreating();

    // The window's connections are already made here; without a device manager deviceListeners
    // stays empty and teardown has nothing to remove.
    if (devices == nullptr)
        return;

    // Registration order decides calling order, which runs backwards: the window's listener, the
    // command target if there is one, panelEvents, the grid, the control bar and last the editor's
    // router.
    deviceListeners = { editorRouter, controlBar, gridPanel, &panelEvents };

    if (auto* commandTarget = findCommandTarget())
        deviceListeners.add (commandTarget);

    deviceListeners.add (&mainWindow.getDeviceEventListener());

    for (auto* listener : deviceListeners)
        devices->addChangeListener (listener);
}

void MainContentEventRouter::connectPanel (juce::Component& panel)
{
    // The getters used below may make another panel, which then comes through this method too. The
    // manager and the chooser ask for each other, so a panel must already be findable when it
    // arrives here.
    auto& panels = content.getPanels();
    auto* editorRouter = &content.getEditorPanel()->getRouter();

    if (auto* modifier = dynamic_cast<ModifierDialog*> (&panel))
    {
        modifier->addChangeListener (editorRouter);
        modifier->setPicker (panels.getPickerWindow());
    }
    else if (auto* chooser = dynamic_cast<BrowserChooserDlg*> (&panel))
    {
        chooser->addChangeListener (panels.getManageDialog());
    }
    else if (auto* preferences = dynamic_cast<PreferencesDialog*> (&panel))
    {
        preferences->addChangeListener (editorRouter);
        panelEvents.listeners.insert (0, preferences); // below the manager, heard after it
    }
    else if (auto* manager = dynamic_cast<KR5ZibManageDialog*> (&panel))
    {
        panelEvents.listeners.add (manager);
        panels.getBrowserChooser(); // the manager's browser finds its scan dialog among its siblings
    }
    else if (auto* search = dynamic_cast<Ded3DeviceEnumerator*> (&panel))
    {
        // The command target hears how the device search ends.
        if (auto* commandTarget = findCommandTarget())
            search->addChangeListener (commandTarget);
    }

    // Told last, and for panels that match no branch too, so the window hears of a panel whose
    // connections are complete.
    mainWindow.panelMade (panel);
}

void MainContentEventRouter::disconnectPanels()
{
    // The manager may already be gone, and asking for it must not create a new one.
    if (auto* devices = KR5DeviceManager::getInstanceWithoutCreating())
        for (auto* listener : deviceListeners)
            devices->removeChangeListener (listener);

    deviceListeners.clear();
    panelEvents.listeners.clear();

    auto* editorPanel = content.getEditorPanel();
    editorPanel->getMenus().releaseBatchSetter(); // before the picker it may hold goes

    auto& panels = content.getPanels();

    // From here on find() is used rather than the getters, which would make a missing panel during
    // teardown.
    if (auto* search = panels.find<Ded3DeviceEnumerator>())
        if (auto* commandTarget = findCommandTarget())
            search->removeChangeListener (commandTarget);

    if (auto* preferences = panels.find<PreferencesDialog>())
        preferences->removeChangeListener (&editorPanel->getRouter());

    if (auto* chooser = panels.find<BrowserChooserDlg>())
        chooser->removeChangeListener (panels.find<KR5ZibManageDialog>());

    if (auto* modifier = panels.find<ModifierDialog>())
        modifier->removeChangeListener (&editorPanel->getRouter());

    mainWindow.removeChangeListener (&editorPanel->getRouter());
    mainWindow.removeChangeListener (content.getGridPanel());
    mainWindow.removeChangeListener (content.getControlBar());
}

// With the preferences at index 0 and the manager at index 1, the manager is called first,
// whichever of the two was made first.
void MainContentEventRouter::PanelEvents::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // As the framework calls the device manager's listeners: the one added last first.
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->changeListenerCallback (source);
}
