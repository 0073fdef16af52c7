#include "MainAppWindow.h"

#include "Ded3Application.h"
#include "MainContentComponent.h"
#include "PausedCommContent.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "device/Ded3DeviceManager.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "exchange/ZibChangeWindow.h"
#include "manager/ZibManageDialog.h"
#include "platform/MillisecondClock.h"
#include "platform/PromptService.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ExclusivePortLock.h"
#include "protocol/MidiProcessing.h"
#include "shell/KR5GlobalConfiguration.h"
#include "shell/LanguageTextFile.h"
#include "tools/QuickBuildPanel.h"
#include "widgets/QelLookAndFeel.h"

namespace
{
constexpr int designWidth = 1280;
constexpr int designHeight = 932;
constexpr juce::uint32 portRetryMilliseconds = 1000;
constexpr int midiStopTimeoutMilliseconds = 5000;
constexpr auto noPort = "<< none >>";

constexpr int eventPortLockFailed = 2;
constexpr int eventQueryDeviceVersionEnded = 4;
constexpr int eventQueryAllParamDefinitionsEnded = 16;

constexpr int textPauseOnlyFromHome = 98;
constexpr int textCloseManagerFirst = 99;

constexpr int commandPreferences = 1400;
constexpr int commandFullScreen = 1401;
constexpr int commandNormalSize = 1402;
constexpr int commandPause = 1404;

/** The oldest firmware each model needs, ending with model -1. */
struct MinimumFirmware
{
    int model, major, minor;
};

constexpr MinimumFirmware minimumFirmwareTable[] = { { 18, 3, 0 }, { -1, 0, 0 } };

bool isUsablePortName (const juce::String& name)
{
    return name.isNotEmpty() && name != noPort;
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
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::black);
    setResizable (true, true);
    setUpSizes();

    app.setCommandTarget (app.getCommandTarget());

    if (auto* target = app.getCommandTarget())
        target->setMainWindow (this);

    auto ownedContent = std::make_unique<MainContentComponent> (*this);
    content = ownedContent.get();
    setContentOwned (ownedContent.release(), false);

    if (auto* keys = app.getCommandManager().getKeyMappings())
        addKeyListener (keys);

    if (auto* settings = app.getConfiguration())
    {
        if (settings->getMainWindowState().isNotEmpty())
            restoreWindowStateFromString (settings->getMainWindowState());

        if (auto* devices = app.getDeviceManager())
            devices->getRecentPresets().fromString (settings->getPresetMru());
    }

    if (auto* devices = app.getDeviceManager())
        devices->addChangeListener (this);

    setVisible (true);
    startTimer (tickMilliseconds);
}

MainAppWindow::~MainAppWindow()
{
    stopTimer();

    if (auto* devices = app.getDeviceManager())
        devices->removeChangeListener (this);

    listenToTitleBarButtons (false);

    if (auto* keys = app.getCommandManager().getKeyMappings())
        removeKeyListener (keys);

    if (auto* target = app.getCommandTarget())
        target->setMainWindow (nullptr);

    clearContentComponent();
    app.setCommandTarget (nullptr);
}

//==============================================================================
void MainAppWindow::setUpSizes()
{
    const auto border = getBorderThickness().getLeft();
    defaultWidth = designWidth + 2 * border;
    defaultHeight = getTitleBarHeight() + designHeight + 2 * border;

    constrainer.setFixedAspectRatio ((double) defaultWidth / (double) defaultHeight);
    constrainer.setMinimumOnscreenAmounts (0x10000, 16, 24, 16);
    constrainer.setMinimumSize (defaultWidth / 4, defaultHeight / 4);
    updateMaximumSize();
    setConstrainer (&constrainer);
    centreWithSize (defaultWidth, defaultHeight);
}

void MainAppWindow::updateMaximumSize()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (defaultWidth, defaultHeight);
    constrainer.setMaximumSize (juce::jmax (constrainer.getMinimumWidth(), area.getWidth()),
                                juce::jmax (constrainer.getMinimumHeight(), area.getHeight()));
}

void MainAppWindow::setNormalSize()
{
    updateMaximumSize();
    setBoundsConstrained (getBounds().withSize (defaultWidth, defaultHeight));
}

void MainAppWindow::setFullScreen()
{
    updateMaximumSize();

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        setBoundsConstrained (display->userArea);
}

double MainAppWindow::getZoomFactor() const
{
    return content != nullptr && defaultWidth > 0 ? (double) content->getWidth() / (double) defaultWidth : 1.0;
}

juce::Component* MainAppWindow::getVisiblePanel() const
{
    return content != nullptr ? content->getVisiblePanel() : nullptr;
}

//==============================================================================
void MainAppWindow::timerCallback()
{
    tick();
}

void MainAppWindow::tick()
{
    bool paused = false;

    if (auto* midi = app.getMidiProcessing())
    {
        juce::ignoreUnused (midi);

        if (auto* devices = app.getDeviceManager())
        {
            devices->dispatchPendingEvent();
            followLinkState (paused);
            servicePanels();
            servicePauseRequest (paused);
        }
    }

    updatePollIntervals (paused);
    startNextPendingJob();
}

void MainAppWindow::followLinkState (bool& paused)
{
    auto* midi = app.getMidiProcessing();

    if (commSuspended)
    {
        setConnected (false);
        return;
    }

    paused = midi->isCommPaused();

    if (midi->isInputOpen() && midi->isOutputOpen() && midi->isCommunicating())
    {
        setConnected (midi->isConnected());
        return;
    }

    auto* overlay = content != nullptr ? content->getPausedOverlay() : nullptr;

    if (overlay != nullptr && overlay->isVisible())
    {
        setPausedOverlayVisible (false);
        broadcastCommStateChange();

        if (paused)
            midi->setCommPaused (false);

        return;
    }

    setConnected (false);

    if (MillisecondClock::elapsedSince (lastPortAttempt) > portRetryMilliseconds)
        tryOpenConfiguredPorts();
}

void MainAppWindow::servicePanels()
{
    if (auto* devices = app.getDeviceManager())
        devices->runOperations (! connected);

    if (! connected || content == nullptr)
        return;

    if (auto* bar = content->getControlBar())
        bar->refresh();

    if (auto* grid = content->getGridPanel())
        grid->refreshFromDevice();

    if (auto* editor = content->getEditorPanel())
        editor->pollDevice();

    refreshQuickBuildPanel();
}

void MainAppWindow::refreshQuickBuildPanel()
{
    auto* panel = content->getQuickBuildPanel();
    auto* settings = app.getConfiguration();

    if (panel == nullptr || settings == nullptr || ! panel->isVisible())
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

void MainAppWindow::servicePauseRequest (bool paused)
{
    if (! pauseToggleRequested)
        return;

    if (getVisiblePanel() != nullptr)
    {
        pauseToggleRequested = false;
        juce::String text;

        if (auto* texts = app.getLanguageTextFile())
            texts->getText (textPauseOnlyFromHome, text);

        if (content != nullptr)
            content->showBubbleMessage (text, -1);

        return;
    }

    if (auto* devices = app.getDeviceManager(); devices != nullptr && devices->isOperationActive())
        return;

    pauseToggleRequested = false;
    const auto newPaused = ! paused;

    if (! applyPausePortLock (newPaused))
        return;

    app.getMidiProcessing()->setCommPaused (newPaused);
    setPausedOverlayVisible (newPaused);
    broadcastCommStateChange();
}

void MainAppWindow::updatePollIntervals (bool paused)
{
    auto* settings = app.getConfiguration();

    if (settings == nullptr)
        return;

    const auto utilityRunning = content != nullptr && content->isFirmwareUtilityRunning();

    if (paused || utilityRunning || settings->isPollingHeld())
        settings->clearPollIntervals();
    else
        settings->updatePollIntervals();
}

//==============================================================================
void MainAppWindow::addPendingCode (int code)
{
    queuedCodes.addIfNotAlreadyThere (code);
}

void MainAppWindow::startNextPendingJob()
{
    const auto utilityRunning = content != nullptr && content->isFirmwareUtilityRunning();

    if (currentCode == firmwareUpdateCheck && firmwareUtilityRequested && ! utilityRunning)
        currentCode = 0;

    if (currentCode != 0 || queuedCodes.isEmpty())
        return;

    currentCode = queuedCodes.removeAndReturn (0);
    auto* devices = app.getDeviceManager();

    if (currentCode == queryAllParamDefinitions && devices != nullptr)
        devices->startOperation (&devices->getOperations().queryAllParamDefinitions);
    else
        currentCode = 0; // a job with nothing to run ends at once, so it never holds up the queue
}

//==============================================================================
bool MainAppWindow::getCommStateFlag() const
{
    const juce::ScopedLock sl (stateLock);
    return commStateChanged;
}

void MainAppWindow::requestPauseToggle()
{
    if (app.getMidiProcessing() != nullptr)
        pauseToggleRequested = true;
}

void MainAppWindow::showPreferences()
{
    if (content == nullptr)
        return;

    if (auto* dialog = content->getPreferencesDialog())
    {
        dialog->setVisible (true);
        dialog->toFront (true);
    }
}

void MainAppWindow::broadcastCommStateChange()
{
    {
        const juce::ScopedLock sl (stateLock);
        commStateChanged = true;
    }

    sendChangeMessage();
}

void MainAppWindow::setPausedOverlayVisible (bool shouldShow)
{
    if (content != nullptr)
        if (auto* overlay = content->getPausedOverlay())
            overlay->setOverlayVisible (shouldShow);

    if (auto* pauseButton = app.getLookAndFeel().getPauseButton())
        pauseButton->setToggleState (shouldShow, juce::dontSendNotification);
}

bool MainAppWindow::applyPausePortLock (bool pausing)
{
    auto* portLock = app.getPortLock();

    if (portLock == nullptr)
        return false;

    if (pausing)
    {
        portLock->release();
        return true;
    }

    auto* midi = app.getMidiProcessing();
    juce::String inName, outName;
    midi->getInputPortName (true, inName);
    midi->getOutputPortName (true, outName);

    DeviceVersionInfo version;
    const auto model = app.getDeviceManager() != nullptr && app.getDeviceManager()->getVersionInfo (version, false)
                           ? (juce::uint16) version.model
                           : (juce::uint16) kr5ModelId;
    return portLock->acquire (model, inName, outName, true);
}

//==============================================================================
void MainAppWindow::tryOpenConfiguredPorts()
{
    auto* settings = app.getConfiguration();
    auto* midi = app.getMidiProcessing();

    if (settings == nullptr || midi == nullptr)
        return;

    const auto inName = settings->getMidiIn();
    const auto outName = settings->getMidiOut();

    if (auto* portLock = app.getPortLock())
        portLock->release();

    auto& ports = midi->getPortManager();
    bool opened = false;

    if (isUsablePortName (inName) && ! ports.isInputOpen())
        opened |= settings->getUseChosenPortIndexes() ? ports.openInputByIndex (settings->getChosenInputIndex())
                                                      : ports.openInputByName (inName, false);

    if (isUsablePortName (outName) && ! ports.isOutputOpen())
        opened |= settings->getUseChosenPortIndexes() ? ports.openOutputByIndex (settings->getChosenOutputIndex())
                                                      : ports.openOutputByName (outName, false);

    if (opened)
    {
        midi->startCommunication (true, true);
        settings->setUseChosenPortIndexes (false);
    }

    lastPortAttempt = MillisecondClock::getMilliseconds();
}

void MainAppWindow::forgetMidiPorts()
{
    if (auto* settings = app.getConfiguration())
    {
        settings->setMidiIn ({});
        settings->setMidiOut ({});
    }

    reopenMidiInput();
    reopenMidiOutput();
}

bool MainAppWindow::reopenMidiInput()
{
    return reopenMidiPort (true);
}

bool MainAppWindow::reopenMidiOutput()
{
    return reopenMidiPort (false);
}

bool MainAppWindow::reopenMidiPort (bool isInput)
{
    auto* midi = app.getMidiProcessing();
    auto* settings = app.getConfiguration();

    if (midi == nullptr || settings == nullptr)
        return false;

    const auto name = isInput ? settings->getMidiIn() : settings->getMidiOut();
    auto& ports = midi->getPortManager();

    if (midi->isCommunicating())
        midi->stopCommunication (midiStopTimeoutMilliseconds);

    if (isInput)
        ports.closeInput();
    else
        ports.closeOutput();

    if (auto* portLock = app.getPortLock())
        portLock->release();

    if (! isUsablePortName (name))
        return false;

    if (! (isInput ? ports.openInputByName (name, false) : ports.openOutputByName (name, false)))
        return false;

    midi->startCommunication (true, true);
    return true;
}

//==============================================================================
void MainAppWindow::setConnected (bool linkUp)
{
    if (linkUp != connected)
    {
        auto* devices = app.getDeviceManager();

        if (devices != nullptr)
            devices->setModelSyncEnabled (linkUp);

        if (! connected && devices != nullptr)
            devices->startIdentifyDevice();

        connected = linkUp;

        if (! linkUp && content != nullptr)
        {
            content->closePanels (false, false);
            content->hidePopups (true);
        }
    }

    if (content == nullptr)
        return;

    if (auto* grid = content->getGridPanel())
        grid->setConnected (linkUp);

    if (auto* editor = content->getEditorPanel())
        editor->setConnected (linkUp);

    if (auto* bar = content->getControlBar())
        bar->setConnected (linkUp);

    if (! linkUp)
    {
        if (auto* overlay = content->getPausedOverlay())
            overlay->connectionChanged (false);

        if (auto* manager = content->getManageDialog(); manager != nullptr && manager->isVisible())
            manager->tryClose();
    }

    if (auto* exchange = content->getExchangeWindow())
    {
        if (exchange->isOpenForDevice() && ! linkUp)
        {
            exchange->resetDialog();
            exchange->closeButtonPressed();
        }

        exchange->setOpenForDevice (linkUp);
    }
}

void MainAppWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* devices = app.getDeviceManager();

    if (devices == nullptr || source != devices)
        return;

    handleDeviceEvent (devices->getEventCode());
}

void MainAppWindow::handleDeviceEvent (int code)
{
    if (code == eventPortLockFailed)
    {
        forgetMidiPorts();
        invokeCommand (commandPreferences);
        PromptService::get().tell ({ PromptService::Icon::info, app.getApplicationName(),
                                     "The device you selected is in use by another Vandrel Audio application.\n\n"
                                     "Please quit that application before continuing with "
                                         + app.getApplicationName() + ".",
                                     { "OK" } });
        return;
    }

    if (code == eventQueryDeviceVersionEnded)
    {
        if (! firmwareCompatibilityCheck())
        {
            forgetMidiPorts();
            return;
        }

        currentCode = 0;
        queuedCodes.clear();

        if (auto* settings = app.getConfiguration(); settings != nullptr && settings->getCheckForUpdate())
            addPendingCode (backgroundUpdateCheck);

        if (auto* devices = app.getDeviceManager())
            devices->connectDevice();

        return;
    }

    if (code == eventQueryAllParamDefinitionsEnded && currentCode == queryAllParamDefinitions)
        currentCode = 0;
}

bool MainAppWindow::firmwareCompatibilityCheck()
{
    const auto appText = app.getApplicationName() + " version " + app.getApplicationVersion();
    auto* devices = app.getDeviceManager();

    if (devices == nullptr)
        return false;

    DeviceVersionInfo version;

    if (! devices->getVersionInfo (version, false))
    {
        PromptService::showMessage (PromptService::Icon::warning, "Unknown device",
                                    "The version information could not be queried.");
        return false;
    }

    const MinimumFirmware* row = nullptr;

    for (auto* candidate = minimumFirmwareTable; candidate->model != -1; ++candidate)
    {
        if (candidate->model == (version.model & 0xff))
        {
            row = candidate;
            break;
        }
    }

    if (row == nullptr)
    {
        PromptService::showMessage (PromptService::Icon::warning, "Incompatible Firmware Version",
                                    "The connected device is not compatible with " + appText);
        return false;
    }

    const auto major = version.major & ~0x40;

    if (major > row->major || (major == row->major && version.minor >= row->minor))
        return true;

    auto required = version;
    required.major = row->major;
    required.minor = row->minor;
    juce::String modelName, versionText;
    required.getDescription (modelName, versionText, nullptr);

    PromptService::showMessage (PromptService::Icon::warning, "Incompatible Firmware Version",
                                appText + " requires " + modelName + " firmware version " + versionText
                                    + " or later.\nPlease update the connected device.");
    return false;
}

//==============================================================================
bool MainAppWindow::canQuit()
{
    if (content != nullptr)
    {
        if (auto* manager = content->getManageDialog(); manager != nullptr && manager->isVisible())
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
        content->closePanels (true, true);

        if (auto* exchange = content->getExchangeWindow(); exchange != nullptr && exchange->isVisible())
            exchange->closeButtonPressed();
    }

    tick();
    listenToTitleBarButtons (false);

    if (settings != nullptr)
    {
        settings->setMainWindowState (getWindowStateAsString());

        if (auto* devices = app.getDeviceManager())
            settings->setPresetMru (devices->getRecentPresets().toString());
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
        invokeCommand (commandPreferences);
    else if (button == skinLook.getNetbookButton())
        invokeCommand (commandNormalSize);
    else if (button == skinLook.getPauseButton())
        invokeCommand (commandPause);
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
}

void MainAppWindow::closeButtonPressed()
{
    app.systemRequestedQuit();
}

void MainAppWindow::maximiseButtonPressed()
{
    invokeCommand (commandFullScreen);
}
