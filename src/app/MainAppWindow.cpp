#include "MainAppWindow.h"

#include "Ded3Application.h"
#include "FirmwareUtilityRunner.h"
#include "MainContentCommands.h"
#include "MainContentComponent.h"
#include "MainContentPanels.h"
#include "MainWindowUpdates.h"
#include "PausedCommContent.h"
#include "WindowPlacement.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "device/KR5DeviceManager.h"
#include "devicelink/Z3ComponentComm.h"
#include "editor/AmpInfoPopup.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorDeviceEvents.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/EffectEditorPoll.h"
#include "editor/GridUnitContent.h"
#include "exchange/ZibChangeWindow.h"
#include "footcontroller/KwConfigDlg.h"
#include "footcontroller/KwCsMidiDlg.h"
#include "footcontroller/KwDevicesDlg.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/PresetCabBundleImport.h"
#include "manager/ZibManageDialog.h"
#include "platform/MillisecondClock.h"
#include "desktop/DisplayUsableArea.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "setlists/SongSetListDlg.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "tools/ModifierDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PickerWindow.h"
#include "tools/PresetLevelingWindow.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"
#include "tools/SequencerDialog.h"
#include "tools/TunerContent.h"
#include "updates/VandrelBotDialog.h"
#include "widgets/QELProgressBar.h"
#include "widgets/QelLookAndFeel.h"

namespace
{
constexpr int designWidth = 1280;
constexpr int designHeight = 932;

constexpr int textPauseOnlyFromHome = 98;
constexpr int textCloseManagerFirst = 99;

juce::Array<juce::Rectangle<int>> getDisplayUserAreas()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    juce::Array<juce::Rectangle<int>> areas;

    if (const auto* primary = displays.getPrimaryDisplay())
        areas.add (getUsableArea (*primary));

    for (const auto& display : displays.displays)
        if (! display.isMain)
            areas.add (getUsableArea (display));

    return areas;
}
} // namespace

MainAppWindow::MainAppWindow (Ded3Application& application)
    : juce::DocumentWindow (application.getApplicationName(), juce::Colour (backgroundColour),
                            juce::DocumentWindow::allButtons),
      app (application)
{
    setUsingNativeTitleBar (false);

    if (const auto skinTitleBarHeight = app.getLookAndFeel().getTitlebarHeight(); skinTitleBarHeight > 0)
        setTitleBarHeight (skinTitleBarHeight);

    listenToTitleBarButtons (true);
    // What a window of another shape than the editor's shows around it.
    setColour (juce::ResizableWindow::backgroundColourId, app.getLookAndFeel().getPalette().panel);
    setResizable (true, true);
    setUpSizes();

    app.setCommandTarget (app.getCommandTarget());

    if (auto* target = app.getCommandTarget())
        target->setMainWindow (this);

    // The supervisor hears the device manager's events, so it is there before the content that
    // registers it.
    LinkSupervisor::Services services;
    services.midi = app.getMidiProcessing();
    services.devices = app.getDeviceManager();
    services.settings = app.getConfiguration();
    services.portLock = app.getPortLock();
    services.applicationName = app.getApplicationName();
    services.applicationVersion = app.getApplicationVersion();
    link = std::make_unique<LinkSupervisor> (services, static_cast<LinkSupervisor::Host&> (*this));
    // A check's reading wakes the tick, which answers it, as soon as its result has arrived.
    updates = std::make_unique<MainWindowUpdates> (app, *this, [this] { triggerAsyncUpdate(); });

    auto ownedContent = std::make_unique<MainContentComponent> (*this);
    content = ownedContent.get();
    setContentOwned (ownedContent.release(), false);
    handOverPanels();

    if (auto* keys = app.getCommandManager().getKeyMappings())
        addKeyListener (keys);

    app.getCommandManager().addListener (this);
    watchPresses (true);

    juce::String storedState;

    if (auto* settings = app.getConfiguration())
    {
        storedState = settings->get (Setting::mainWindowState);

        if (auto* devices = app.getDeviceManager())
        {
            devices->getNames().clearRecentPresets();
            devices->getNames().loadRecentPresets (settings->get (Setting::presetMru));
        }
    }

    placeOnScreen (storedState);

    confirmDeviceSearch();
    setVisible (true);
    startTimer (tickMilliseconds);
    frames = std::make_unique<juce::VBlankAttachment> (this, [this] { frameShown(); });

    // The engine wakes the tick when a reply or a job it waits for ends. The first tick runs as
    // soon as the window shows.
    if (auto* devices = app.getDeviceManager())
        devices->setWakeUpHandler ([this] { triggerAsyncUpdate(); });

    triggerAsyncUpdate();
}

MainAppWindow::~MainAppWindow()
{
    if (auto* devices = app.getDeviceManager())
        devices->setWakeUpHandler ({});

    app.getCommandManager().removeListener (this);
    watchPresses (false);
    frames.reset();
    cancelPendingUpdate();
    stopTimer();
    updates.reset();
    listenToTitleBarButtons (false);

    if (auto* keys = app.getCommandManager().getKeyMappings())
        removeKeyListener (keys);

    if (auto* target = app.getCommandTarget())
        target->setMainWindow (nullptr);

    content = nullptr;
    handOverPanels();
    clearContentComponent();
    link.reset();
    app.setCommandTarget (nullptr);
}

void MainAppWindow::handOverPanels()
{
    if (auto* target = app.getCommandTarget())
        target->setContent (content != nullptr ? &content->getCommands() : nullptr);
}

void MainAppWindow::panelMade (juce::Component& panel)
{
    if (content == nullptr)
        return;

    auto& panels = content->getPanels();

    // The tool windows are watched for presses from when they are made.
    if (&panel == panels.find<ZibChangeWindow>() || &panel == panels.find<PresetLevelingWindow>())
        panel.addMouseListener (&pressWatcher, true);

    // The exchange window follows the link from now on; until now it was not there to hear it.
    if (auto* exchange = dynamic_cast<ZibChangeWindow*> (&panel))
        exchange->setOpenForDevice (link->isConnected());
}

//==============================================================================
void MainAppWindow::setUpSizes()
{
    const auto border = getBorderThickness().getLeft();
    defaultWidth = designWidth + 2 * border;
    defaultHeight = getTitleBarHeight() + designHeight + 2 * border;

    const auto placement = getPlacement();
    constrainer.setFixedAspectRatio ((double) defaultWidth / (double) defaultHeight);
    constrainer.setMinimumOnscreenAmounts (0x10000, 16, 24, 16);
    constrainer.setMinimumSize (placement.getMinimumWidth(), placement.getMinimumHeight());
    setConstrainer (&constrainer);
}

WindowPlacement MainAppWindow::getPlacement() const
{
    // The title bar and the border do not scale with the window: its smallest scale is raised
    // so that the content's (MainContentComponent::getScaleFactor) is still minimumScale.
    const auto widthScale = minimumScale + (double) (defaultWidth - designWidth) / defaultWidth;
    const auto heightScale = minimumScale + (1.0 - minimumScale) * (defaultHeight - designHeight) / defaultHeight;
    return { defaultWidth, defaultHeight, juce::jmax (widthScale, heightScale) };
}

void MainAppWindow::PlacementConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                                       const juce::Rectangle<int>&, bool isStretchingTop,
                                                       bool isStretchingLeft, bool, bool)
{
    bounds = window.getPlacement().resize (previous, bounds, window.getUserArea(), isStretchingTop, isStretchingLeft);
}

void MainAppWindow::placeOnScreen (const juce::String& storedState)
{
    setBounds (getPlacement().restore (storedState, getDisplayUserAreas()));
    updateMaximumSize();
}

juce::Rectangle<int> MainAppWindow::getUserArea() const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    return display != nullptr ? getUsableArea (*display) : juce::Rectangle<int> (defaultWidth, defaultHeight);
}

void MainAppWindow::updateMaximumSize()
{
    const auto area = getUserArea();
    constrainer.setMaximumSize (juce::jmax (constrainer.getMinimumWidth(), area.getWidth()),
                                juce::jmax (constrainer.getMinimumHeight(), area.getHeight()));
}

void MainAppWindow::setNormalSize()
{
    const auto from = getBounds();

    if (isFullScreen())
        juce::ResizableWindow::setFullScreen (false);

    updateMaximumSize();
    setBounds (getPlacement().fitInside (from.withSize (defaultWidth, defaultHeight), getUserArea()));
}

void MainAppWindow::setFullScreen()
{
    // The whole user area of the display, whatever its shape; resized() centres the editor in it.
    updateMaximumSize();
    const auto area = getUserArea();
    juce::ResizableWindow::setFullScreen (true);

    // On Linux the framework fills the whole display, over the panels a window manager keeps
    // free. The peer takes the user area instead and stays full screen, which setBounds() would end.
    if (auto* peer = getPeer(); peer != nullptr && isFullScreen() && getBounds() != area)
    {
        const auto scale = getDesktopScaleFactor();
        peer->setBounds (scale != 1.0f ? (area.toFloat() * scale).toNearestInt() : area, true);
    }
}

double MainAppWindow::getZoomFactor() const
{
    return content != nullptr && defaultWidth > 0 ? (double) content->getWidth() / (double) defaultWidth : 1.0;
}

juce::Component* MainAppWindow::getVisiblePanel() const
{
    return content != nullptr ? content->getPanels().getVisiblePanel() : nullptr;
}

//==============================================================================
void MainAppWindow::timerCallback()
{
    // While frames drive the tick the timer only watches that they still come.
    if (framesDriveTicks())
    {
        if (getTimerInterval() != frameWatchMilliseconds)
            startTimer (frameWatchMilliseconds);

        return;
    }

    // The tick runs from a message of its own, never inside the timer's callback: a message box
    // or dialog it shows runs a nested loop, in which the framework would hold up every timer
    // (the windows' repaints among them) for a third of a second.
    triggerAsyncUpdate();
}

void MainAppWindow::frameShown()
{
    lastFrameTime = MillisecondClock::getMilliseconds();
    framesSeen = true;

    // From a message of its own, as from the timer.
    if (schedule.isDue (lastFrameTime))
        triggerAsyncUpdate();
}

bool MainAppWindow::framesDriveTicks() const
{
    return framesSeen && MillisecondClock::elapsedSince (lastFrameTime) < framesLostMilliseconds;
}

void MainAppWindow::showAboutBox()
{
    updates->showAboutBox();
}

bool MainAppWindow::isUpdateWindowShowing() const
{
    return updates != nullptr && updates->isUpdateWindowShowing();
}

bool MainAppWindow::startPendingJob (int code)
{
    return updates != nullptr && updates->startPendingJob (code);
}

void MainAppWindow::handleAsyncUpdate()
{
    tick();
}

void MainAppWindow::tick()
{
    const auto now = MillisecondClock::getMilliseconds();
    const auto regular = schedule.isDue (now);
    const auto tickTime = schedule.takeTick (now);

    updates->serviceUpdateCheck();
    const auto utilityHoldsDevice = content != nullptr && content->getUtilityRunner().isHoldingDeviceWork();

    link->followLinkState();
    link->runEngine();
    showBusyOverlay();
    servicePanels();
    link->servicePauseRequest();
    link->updatePollIntervals (utilityHoldsDevice);
    updates->finishFirmwareJob();
    link->startNextPendingJob();

    // Ports that have just opened, and an engine that can go on, need no interval to wait for.
    if (auto* devices = app.getDeviceManager(); link->isLinkDue() || (devices != nullptr && devices->canAdvanceAtOnce()))
        triggerAsyncUpdate();

    scheduleNextTick (tickTime, regular);

    if (linkSettledHandler != nullptr && ! isLinkComingUp())
        linkSettledHandler();
}

void MainAppWindow::scheduleNextTick (juce::uint32 tickTime, bool regular)
{
    const auto live = needsLiveTicks();
    awaitingReplies = ! live && isAwaitingReplies();

    // While the panels only wait for replies, the next regular tick hands them over. It falls
    // due as it did when a tick at the short interval looked for them first: one idle interval
    // after that tick, so that the panels' polls keep their rate.
    if (awaitingReplies && regular)
        schedule.restart ((juce::uint32) idleTickMilliseconds, tickTime + (juce::uint32) tickMilliseconds);
    else
        schedule.setInterval ((juce::uint32) (live ? tickMilliseconds : idleTickMilliseconds), tickTime);

    // Without frames the timer keeps the short interval while replies are awaited.
    const auto timerInterval = framesDriveTicks() ? frameWatchMilliseconds
                               : live || awaitingReplies ? tickMilliseconds
                                                         : idleTickMilliseconds;

    if (getTimerInterval() != timerInterval)
        startTimer (timerInterval);
}

bool MainAppWindow::isAwaitingReplies() const
{
    if (content == nullptr)
        return false;

    for (auto* panel : content->getPanels().getRequestPanels())
        if (! panel->getOutstandingRequests().isEmpty())
            return true;

    return false;
}

bool MainAppWindow::isLinkComingUp() const
{
    auto* devices = app.getDeviceManager();
    return link->isLinkDue()
           || (devices != nullptr && link->isConnected() && (devices->isIdentifying() || devices->getEvents().isEventPending()));
}

bool MainAppWindow::needsLiveTicks() const
{
    auto* devices = app.getDeviceManager();

    if (content == nullptr || devices == nullptr || ! link->isConnected() || devices->isIdentifying()
        || devices->hasOperationToRun() || devices->getEvents().isEventPending()
        || devices->getEvents().isBusyOverlayVisible() || link->getCurrentCode() != 0 || ! link->getQueuedCodes().isEmpty())
        return true;

    // The editor's polls fall due while it shows a block; the other panels' while they show.
    auto& panels = content->getPanels();

    const auto shows = [] (const juce::Component* panel) { return panel != nullptr && panel->isVisible(); };

    if (content->getEditorPanel()->getCurrentBlock() != 0 || shows (panels.find<PresetLevelingWindow>())
        || shows (panels.find<PresetCabBundleImport>()) || shows (panels.find<QuickBuildPanel>()))
        return true;

    for (auto* panel : content->getPanels().getRequestPanels())
        if (panel != content->getControlBar() && panel != content->getEditorPanel()
            && dynamic_cast<juce::Component*> (panel) != nullptr && dynamic_cast<juce::Component*> (panel)->isShowing())
            return true;

    constexpr juce::uint32 inputSettleMilliseconds = 1000;
    return MillisecondClock::elapsedSince (lastInputTime) < inputSettleMilliseconds;
}

void MainAppWindow::applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&)
{
    noteInput();
}

void MainAppWindow::watchPresses (bool shouldWatch)
{
    // Each of the program's windows is watched on its own: the framework's desktop-wide listener
    // would read the pointer's position from the display ten times a second.
    if (shouldWatch)
        addMouseListener (&pressWatcher, true);
    else
        removeMouseListener (&pressWatcher);

    // The tool windows are watched from when they are made.
    if (content != nullptr)
        watchPressesInToolWindows (shouldWatch);
}

void MainAppWindow::watchPressesInToolWindows (bool shouldWatch)
{
    for (auto* window : { static_cast<juce::Component*> (content->getPanels().find<ZibChangeWindow>()),
                          static_cast<juce::Component*> (content->getPanels().find<PresetLevelingWindow>()) })
    {
        if (window == nullptr)
            continue;

        if (shouldWatch)
            window->addMouseListener (&pressWatcher, true);
        else
            window->removeMouseListener (&pressWatcher);
    }
}

void MainAppWindow::noteInput()
{
    // A click or a command may start what the next ticks carry on: they come at the short
    // interval.
    lastInputTime = MillisecondClock::getMilliseconds();
    schedule.setInterval ((juce::uint32) tickMilliseconds, lastInputTime);

    if (! framesDriveTicks() && getTimerInterval() != tickMilliseconds)
        startTimer (tickMilliseconds);
}

void MainAppWindow::showBusyOverlay()
{
    auto* devices = app.getDeviceManager();
    auto* bar = content != nullptr ? content->getProgressBar() : nullptr;

    if (devices == nullptr || bar == nullptr)
        return;

    if (devices->getEvents().isBusyOverlayVisible())
    {
        if (bar->getStatusText() != devices->getEvents().getBusyOverlayText())
            bar->setStatusText (devices->getEvents().getBusyOverlayText());

        bar->getProgress() = devices->getEvents().getBusyOverlayProgress();
        bar->setVisible (true);
    }
    else
    {
        bar->setVisible (false);
    }

    const auto waitCursor = devices->getEvents().isWaitCursorWanted();
    app.getLookAndFeel().setBusyCursor (waitCursor);

    // The pointer takes the new cursor at once rather than at the next mouse move.
    if (waitCursor != waitCursorShown)
    {
        waitCursorShown = waitCursor;
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
    }
}

void MainAppWindow::servicePanels()
{
    if (content == nullptr)
        return;

    // While the link is down the panels only finish the requests they sent before, so that each
    // reply, time-out or cancellation is handled and nothing waits on a dead link.
    if (! link->isConnected())
    {
        for (auto* panel : content->getPanels().getRequestPanels())
            panel->pollRequests();

        return;
    }

    auto& panels = content->getPanels();
    content->getControlBar()->refresh();
    content->getGridPanel()->refreshFromDevice();
    content->getEditorPanel()->getPoll().pollDevice();

    // Panels not made yet have nothing to poll.
    if (auto* tuner = panels.find<TunerContent>())
        tuner->poll();

    if (auto* modifier = panels.find<ModifierDialog>())
        modifier->pollParameters();

    if (auto* sequencer = panels.find<SequencerDialog>())
        sequencer->poll();

    refreshQuickBuildPanel();

    if (auto* ampInfo = panels.find<AmpInfoPopup>())
        ampInfo->pollDevice();

    if (auto* switchEditor = panels.find<KR5KwSwitchEditor>())
        switchEditor->pollParameters();

    if (auto* footDevices = panels.find<KwDevicesDlg>())
        footDevices->pollParameters();

    if (auto* footConfig = panels.find<KwConfigDlg>())
        footConfig->pollParameters();

    const auto interval = app.getConfiguration() != nullptr ? app.getConfiguration()->getParamPollInterval() : 0u;
    const auto pollOnInterval = [interval] (auto& dialog)
    {
        if (! dialog.isVisible() || interval == 0 || MillisecondClock::elapsedSince (dialog.getLastPollTime()) <= interval)
            return;

        dialog.pollParameters();
        dialog.setLastPollTime (MillisecondClock::getMilliseconds());
    };

    if (auto* csMidi = panels.find<KwCsMidiDlg>())
    {
        pollOnInterval (*csMidi);
        csMidi->pollRequests();
    }

    if (auto* layoutLinks = panels.find<KwLayoutLinksDlg>())
    {
        pollOnInterval (*layoutLinks);
        layoutLinks->pollRequests();
    }

    if (auto* perPreset = panels.find<PPSwitchEditor>())
        perPreset->poll();

    if (auto* perform = panels.find<PerformCtrlsPanel>())
        perform->pollParameters();

    if (auto* sceneManager = panels.find<SceneManagerPanel>())
        sceneManager->poll();

    if (auto* leveling = panels.find<PresetLevelingWindow>())
        leveling->getPanel().pollParameters();

    if (auto* manager = panels.find<KR5ZibManageDialog>())
        manager->updateFromMainTimer();

    if (auto* bundleImport = panels.find<PresetCabBundleImport>())
        bundleImport->updateSelectionInfo();

    if (auto* setLists = panels.find<SongSetListDlg>())
        setLists->poll();
}

void MainAppWindow::refreshQuickBuildPanel()
{
    auto* panel = content->getPanels().find<QuickBuildPanel>();
    auto* settings = app.getConfiguration();

    if (settings == nullptr || panel == nullptr || ! panel->isVisible())
        return;

    const auto interval = settings->getPanelPollInterval();

    if (interval == 0 || MillisecondClock::elapsedSince (panel->getLastRefreshTime()) <= interval)
        return;

    panel->setLastRefreshTime (MillisecondClock::getMilliseconds());
    panel->refreshAvailability();
}

juce::uint16 MainAppWindow::getSelectedBlockId() const
{
    auto* grid = content != nullptr ? content->getGridPanel() : nullptr;
    return grid != nullptr ? grid->getSelectedBlockId() : (juce::uint16) 0;
}

//==============================================================================
void MainAppWindow::requestPauseToggle()
{
    link->requestPauseToggle();
}

void MainAppWindow::addPendingCode (int code)
{
    link->addPendingCode (code);
}

void MainAppWindow::setTooltipsEnabled (bool shouldBeEnabled)
{
    app.setTooltipsEnabled (shouldBeEnabled);
}

void MainAppWindow::reopenMidiInput()
{
    link->reopenMidiInput();
}

void MainAppWindow::reopenMidiOutput()
{
    link->reopenMidiOutput();
}

void MainAppWindow::setCommSuspended (bool isSuspended)
{
    link->setCommSuspended (isSuspended);
}

bool MainAppWindow::confirmDeviceSearch()
{
    auto* midi = app.getMidiProcessing();

    if (midi == nullptr || content == nullptr)
        return false;

    int productInputs = 0;

    for (const auto& input : midi->getPortManager().copyInputPorts())
        if (input.name.contains (productPortName))
            ++productInputs;

    if (productInputs <= 1)
        return false;

    // The search is how the user connects, so it is performed even though the link is down (the
    // panels are made for it now, before the window shows).
    auto& panels = content->getPanels();
    const auto* search = panels.find<Ded3DeviceEnumerator>();
    const auto searchShows = search != nullptr && search->isVisible();

    if (auto* target = app.getCommandTarget(); target != nullptr && ! searchShows)
        target->invokeCommand (Ded3CommandTarget::showAvailableDevices);

    return true;
}

void MainAppWindow::showLinkState (bool linkUp, bool linkDropped)
{
    if (content == nullptr)
        return;

    if (linkDropped)
    {
        content->getPanels().closePanels (false, false);
        content->getPanels().hidePopups (true);
    }

    if (auto* grid = content->getGridPanel())
        grid->setConnected (linkUp);

    if (auto* editor = content->getEditorPanel())
        editor->getRouter().getDeviceEvents().setConnected (linkUp);

    if (auto* bar = content->getControlBar())
        bar->setConnected (linkUp);

    // The panels not made yet show nothing to close; the preferences read the ports when they
    // show and the exchange window the link when it is made.
    auto& panels = content->getPanels();

    if (! linkUp)
    {
        if (auto* picker = panels.find<PickerWindow>())
            picker->hidePicker();

        if (auto* target = app.getCommandTarget())
            target->linkDropped();
    }

    // Every tick while the link is down, and once when it comes up, so that the port ticks and
    // the Refresh page follow it without undoing an operation's disabling on every tick.
    if (auto* preferences = panels.find<PreferencesDialog>(); preferences != nullptr && (! linkUp || ! linkShownUp))
        preferences->updateConnectionState();

    linkShownUp = linkUp;

    if (! linkUp)
    {
        if (auto* overlay = panels.find<PausedCommContent>())
            overlay->connectionChanged (false);

        if (auto* manager = panels.find<KR5ZibManageDialog>(); manager != nullptr && manager->isVisible())
            manager->tryClose();

        if (auto* ampInfo = panels.find<AmpInfoPopup>())
            ampInfo->setVisible (false);
    }

    if (auto* exchange = panels.find<ZibChangeWindow>())
    {
        if (exchange->isOpenForDevice() && ! linkUp)
        {
            exchange->resetDialog();
            exchange->closeButtonPressed();
        }

        exchange->setOpenForDevice (linkUp);
    }

    // A transfer in progress is never cut short; otherwise the utility ends with the link.
    if (auto* utility = content->getUtilityRunner().getFirmwareUtility(); utility != nullptr && ! linkUp && ! utility->isTransferring())
        content->getUtilityRunner().endFirmwareUtility();
}

void MainAppWindow::showDeviceIdentified (bool identified)
{
    if (content != nullptr)
        if (auto* bar = content->getControlBar())
            bar->setDeviceIdentified (identified);
}

bool MainAppWindow::isPausedOverlayVisible() const
{
    if (content == nullptr)
        return false;

    auto* overlay = content->getPanels().find<PausedCommContent>();
    return overlay != nullptr && overlay->isVisible();
}

void MainAppWindow::showPaused (bool paused)
{
    // Only a pause needs the overlay made; before it is made it shows nothing to take down.
    if (content != nullptr && (paused || content->getPanels().find<PausedCommContent>() != nullptr))
        content->getPanels().getPausedOverlay()->setOverlayVisible (paused);

    if (auto* pauseButton = app.getLookAndFeel().getPauseButton())
        pauseButton->setToggleState (paused, juce::dontSendNotification);
}

bool MainAppWindow::refusePause()
{
    if (getVisiblePanel() == nullptr)
        return false;

    juce::String text;

    if (auto* texts = app.getLanguageTextFile())
        texts->getText (textPauseOnlyFromHome, text);

    if (content != nullptr)
        content->showBubbleMessage (text, -1);

    return true;
}

void MainAppWindow::commStateChanged()
{
    sendChangeMessage();
}

void MainAppWindow::showPortSettings()
{
    // Straight to the target: the command manager would refuse the command while "Query device
    // version", where the lock failure arises, holds the commands back.
    if (auto* target = app.getCommandTarget())
        target->invokeCommand (Ded3CommandTarget::preferences);
}

//==============================================================================
bool MainAppWindow::canQuit()
{
    if (content != nullptr)
    {
        if (auto* switchEditor = content->getPanels().find<KR5KwSwitchEditor>(); switchEditor != nullptr && switchEditor->isVisible())
            switchEditor->closeEditor();

        if (auto* manager = content->getPanels().find<KR5ZibManageDialog>(); manager != nullptr && manager->isVisible())
        {
            juce::String text;

            if (auto* texts = app.getLanguageTextFile())
                texts->getText (textCloseManagerFirst, text);

            PromptService::showMessage (PromptService::Icon::warning, app.getApplicationName(), text);
            return false;
        }
    }

    auto* settings = app.getConfiguration();

    if (settings != nullptr)
        settings->clearPollIntervals();

    if (auto* midi = app.getMidiProcessing())
    {
        midi->setCommPaused (true);
        midi->requestPurge();
    }

    if (content != nullptr)
    {
        content->getPanels().closePanels (true, true);

        if (auto* exchange = content->getPanels().find<ZibChangeWindow>(); exchange != nullptr && exchange->isVisible())
            exchange->closeButtonPressed();

        if (auto* leveling = content->getPanels().find<PresetLevelingWindow>(); leveling != nullptr && leveling->isVisible())
            leveling->closeButtonPressed();

        content->getEditorPanel()->closeDropDownPickers();
        content->getEditorPanel()->clearControls();
    }

    tick();
    listenToTitleBarButtons (false);

    if (settings != nullptr)
    {
        settings->set (Setting::mainWindowState, getWindowStateAsString());

        if (auto* devices = app.getDeviceManager())
        {
            juce::String recentPresets;
            devices->getNames().getRecentPresetsText (recentPresets);
            settings->set (Setting::presetMru, recentPresets);
        }
    }

    return true;
}

//==============================================================================
void MainAppWindow::listenToTitleBarButtons (bool shouldListen)
{
    auto& skinLook = app.getLookAndFeel();

    for (auto* button : { static_cast<juce::Button*> (skinLook.getSettingsButton()),
                          static_cast<juce::Button*> (skinLook.getNetbookButton()),
                          static_cast<juce::Button*> (skinLook.getPauseButton()) })
    {
        if (button == nullptr)
            continue;

        if (shouldListen)
        {
            Component::addAndMakeVisible (button);
            button->addListener (this);
        }
        else
        {
            button->removeListener (this);
        }
    }
}

void MainAppWindow::invokeCommand (int commandId)
{
    app.getCommandManager().invokeDirectly (commandId, true);
}

void MainAppWindow::buttonClicked (juce::Button* button)
{
    auto& skinLook = app.getLookAndFeel();

    if (button == skinLook.getSettingsButton())
        invokeCommand (Ded3CommandTarget::preferences);
    else if (button == skinLook.getNetbookButton())
        invokeCommand (Ded3CommandTarget::normalSize);
    else if (button == skinLook.getPauseButton())
        invokeCommand (Ded3CommandTarget::pauseCommunications);
}

void MainAppWindow::resized()
{
    if (auto* netbook = app.getLookAndFeel().getNetbookButton())
    {
        const auto border = getBorderThickness();
        const auto titleBarWidth = getWidth() - border.getLeftAndRight();
        netbook->setTopLeftPosition (titleBarWidth + app.getLookAndFeel().getNetbookButtonPosition(), netbook->getY());
    }

    juce::DocumentWindow::resized();

    // The editor keeps its shape at the largest scale the window allows, centred in it. A window
    // of the editor's shape, to the rounding of its size, leaves the editor all of its area.
    if (content != nullptr && defaultWidth > 0)
    {
        const auto area = getContentComponentBorder().subtractedFrom (getLocalBounds());
        const auto scale = WindowPlacement::scaleToFit (area.getWidth(), area.getHeight(), defaultWidth, designHeight);
        const auto fitted = area.withSizeKeepingCentre (juce::roundToInt (defaultWidth * scale),
                                                        juce::roundToInt (designHeight * scale));
        constexpr int roundingSlack = 2;

        if (area.getWidth() - fitted.getWidth() > roundingSlack || area.getHeight() - fitted.getHeight() > roundingSlack)
            content->setBounds (fitted);
    }
}

void MainAppWindow::closeButtonPressed()
{
    app.systemRequestedQuit();
}

void MainAppWindow::focusOfChildComponentChanged (FocusChangeType cause)
{
    juce::DocumentWindow::focusOfChildComponentChanged (cause); // follows which window is active

    // Called as the focus comes into the window or leaves it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    focusedInside = focused != this && isParentOf (focused) ? focused : nullptr;
}

void MainAppWindow::focusGained (FocusChangeType cause)
{
    // When the display gives the window its focus back, the framework hands it to what held it
    // when the window lost it. A window of our own may have held it meanwhile (a menu), and the
    // command that closed it may have opened a panel that took the focus (the list of Save a
    // Copy...): that panel keeps it, or its keys would go to the window.
    const auto takenMeanwhile = std::exchange (focusedInside, nullptr);

    if (cause == focusChangedDirectly && takenMeanwhile != nullptr && takenMeanwhile->isShowing()
        && takenMeanwhile->getWantsKeyboardFocus())
        takenMeanwhile->grabKeyboardFocus();
}

void MainAppWindow::maximiseButtonPressed()
{
    // The button of a maximised window restores the size it had before.
    if (isFullScreen())
        juce::ResizableWindow::setFullScreen (false);
    else
        invokeCommand (Ded3CommandTarget::fullScreen);
}
