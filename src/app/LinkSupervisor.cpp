/*
 * Turns the state of the MIDI ports into one link state and acts on each change of it. A tick
 * first dispatches the device manager's event, whose handler may close the ports, and then reads
 * them; an up link starts identification, whose end event leads to the firmware check and to
 * connecting the device. A suspended link is held with its port names, so that it can go on
 * without identification if the same pair returns. Pausing and the job queue use the state that
 * followLinkState() left, so it has to run first in a tick.
 */
#include "LinkSupervisor.h"

#include "device/Ded3DeviceManager.h"
#include "desktop/PromptService.h"
#include "platform/MillisecondClock.h"
#include "protocol/DeviceInfo.h"
#include "protocol/ExclusivePortLock.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
// A stored name with this text counts as no port, just as an empty one does.
constexpr auto noPort = "<< none >>";

/** The oldest firmware each model needs, ending with model -1. */
struct MinimumFirmware
{
    int model, major, minor;
};

// The search stops at the -1 row, so new models go before it; without that row it would run past
// the end of the table.
constexpr MinimumFirmware minimumFirmwareTable[] = { { DeviceModel::kr5, 3, 0 }, { -1, 0, 0 } };

bool isUsablePortName (const juce::String& name)
{
    return name.isNotEmpty() && name != noPort;
}

// Null means that the model has no row, which the firmware check treats as an incompatible device.
const MinimumFirmware* findMinimumFirmware (int model)
{
    for (auto* row = minimumFirmwareTable; row->model != -1; ++row)
        if (row->model == model)
            return row;

    return nullptr;
}
} // namespace

LinkSupervisor::LinkSupervisor (const Services& servicesToUse, Host& hostToServe)
    : services (servicesToUse), host (hostToServe)
{
}

//==============================================================================
void LinkSupervisor::followLinkState()
{
    // Cleared before the early returns, so a suspended link or a missing service reads as not
    // paused.
    commPaused = false;
    auto* midi = services.midi;

    if (midi == nullptr || services.devices == nullptr)
        return;

    // Dispatched before the ports are read: a handler that closes them, as after a failed port
    // lock, is then seen in this same tick.
    services.devices->getEvents().dispatchPendingEvent();

    if (commSuspended)
    {
        // Returning here leaves the ports to whoever suspended the link. For a held link this call
        // changes nothing.
        setConnected (false);
        return;
    }

    commPaused = midi->isCommPaused();

    if (arePortsRunning())
    {
        setConnected (midi->isConnected());
        keepIdentifying();
        return;
    }

    // The ports went away while paused: take the overlay down and resume, so that the next
    // ticks can reconnect.
    if (host.isPausedOverlayVisible())
    {
        host.showPaused (false);
        broadcastCommStateChange();

        if (commPaused)
            midi->setCommPaused (false);

        return;
    }

    // The search has given the ports back: the held link's ports open again at once, and when
    // they do not it drops.
    if (linkHeld)
    {
        tryOpenConfiguredPorts();

        if (! (midi->isInputOpen() && midi->isOutputOpen()))
            dropHeldLink();

        return;
    }

    setConnected (false);

    // An attempt stamps the time whether or not a port opened: at exactly 1000 ms this still
    // waits, at 1001 ms it tries again.
    if (MillisecondClock::elapsedSince (lastPortAttempt) <= portRetryMilliseconds)
        return;

    tryOpenConfiguredPorts();
}

bool LinkSupervisor::isLinkDue() const
{
    // The null tests come first because arePortsRunning() uses midi unchecked. The update window
    // has to count too: setConnected() leaves the change pending while it shows, so the link would
    // stay due and the main window would trigger tick after tick without a pause.
    return services.midi != nullptr && services.devices != nullptr && ! connected && ! commSuspended
           && arePortsRunning() && ! host.isUpdateWindowShowing();
}

bool LinkSupervisor::arePortsRunning() const
{
    auto* midi = services.midi;
    return midi->isInputOpen() && midi->isOutputOpen() && midi->isCommunicating();
}

void LinkSupervisor::runEngine()
{
    if (services.midi != nullptr && services.devices != nullptr)
        services.devices->runOperations (! connected);
}

void LinkSupervisor::servicePauseRequest()
{
    auto* midi = services.midi;
    auto* devices = services.devices;

    if (! pauseToggleRequested || midi == nullptr || devices == nullptr)
        return;

    // Asked before the wait for a running operation, so a refused request is dropped at once
    // instead of taking effect later.
    if (host.refusePause())
    {
        pauseToggleRequested = false;
        return;
    }

    if (devices->isOperationActive())
        return;

    // Cleared before the lock is tried: a resume that cannot get the lock is given up,
    // communication stays paused and the user has to ask again.
    pauseToggleRequested = false;
    const auto newPaused = ! commPaused;

    if (! applyPausePortLock (newPaused))
        return;

    midi->setCommPaused (newPaused);
    host.showPaused (newPaused);
    broadcastCommStateChange();
}

void LinkSupervisor::updatePollIntervals (bool utilityRunning)
{
    auto* settings = services.settings;

    if (settings == nullptr)
        return;

    if (commPaused || utilityRunning || settings->isPollingHeld())
        settings->clearPollIntervals();
    else
        settings->updatePollIntervals();
}

void LinkSupervisor::startNextPendingJob()
{
    if (currentCode != 0 || queuedCodes.isEmpty())
        return;

    // Set before the job starts, because the job may end inside startPendingJob(). If code 2 does,
    // finishPendingJob (2) finds it here and resets it to 0; set afterwards, it would stay 2 and
    // block the queue.
    currentCode = queuedCodes.removeAndReturn (0);
    auto* devices = services.devices;

    if (currentCode == queryAllParamDefinitions && devices != nullptr)
        devices->getNames().startQueryAllParamDefinitions();
    else if (! host.startPendingJob (currentCode))
        currentCode = 0; // a job with nothing to run ends at once, so it never holds up the queue
}

void LinkSupervisor::finishPendingJob (int code) noexcept
{
    // The end of a job that is no longer the current one must not free the place of the one now
    // running.
    if (currentCode == code)
        currentCode = 0;
}

void LinkSupervisor::setCommSuspended (bool isSuspended)
{
    // Names are taken on the change to suspended alone, so a repeated call cannot overwrite them
    // once the ports are closed.
    if (isSuspended && ! commSuspended && connected && services.midi != nullptr && services.devices != nullptr)
    {
        auto& ports = services.midi->getPortManager();
        ports.getCurrentInputName (true, heldInputName);
        ports.getCurrentOutputName (true, heldOutputName);
        services.devices->getWorkers().keepModelWithoutSync();
        linkHeld = true;
        // Set directly rather than through setConnected (false), which would switch model sync off
        // and show the host a dropped link.
        connected = false;
    }

    commSuspended = isSuspended;
}

// Needs midi and devices, which followLinkState() has checked. On false the link is still marked
// as held, and the caller has to drop it.
bool LinkSupervisor::resumeHeldLink()
{
    juce::String inName, outName;
    auto& ports = services.midi->getPortManager();
    ports.getCurrentInputName (true, inName);
    ports.getCurrentOutputName (true, outName);

    if (inName != heldInputName || outName != heldOutputName)
        return false;

    // Opening the ports again released the port lock, which identification would have taken.
    if (services.portLock != nullptr && ! applyPausePortLock (false))
        return false;

    if (! services.devices->getWorkers().resumeKeptModel())
        return false;

    linkHeld = false;
    connected = true;
    return true;
}

// The link has counted as down since it was suspended, so setConnected() would see no change; the
// drop is reported to the host here instead.
void LinkSupervisor::dropHeldLink()
{
    linkHeld = false;
    services.devices->getWorkers().setModelSyncEnabled (false);
    host.showLinkState (false, true);
}

//==============================================================================
void LinkSupervisor::setConnected (bool linkUp)
{
    // A held link waits for the search to give its ports back.
    if (linkHeld)
    {
        if (! linkUp)
            return;

        if (resumeHeldLink())
        {
            host.showLinkState (true, false);
            return;
        }

        // Goes on below with connected false and linkUp true, so the same call starts a new link
        // and identifies the device.
        dropHeldLink();
    }

    // Worked out before connected is overwritten below, or a drop would never show.
    const auto linkDropped = connected && ! linkUp;

    if (linkUp != connected)
    {
        if (services.devices != nullptr)
            services.devices->getWorkers().setModelSyncEnabled (linkUp);

        // Leaving connected as it was makes the next tick see the same change again, so neither
        // the identification nor the drop report is lost.
        if (host.isUpdateWindowShowing())
            return;

        if (linkUp && services.devices != nullptr)
            services.devices->startIdentifyDevice();

        connected = linkUp;
    }

    host.showLinkState (linkUp, linkDropped);
}

void LinkSupervisor::keepIdentifying()
{
    auto* devices = services.devices;

    // The ports may run while connected is still false, when the update window holds the change
    // back.
    if (! connected)
        return;

    const auto ready = devices->isDeviceReady();
    host.showDeviceIdentified (ready);

    if (ready || commPaused)
        return;

    // The retry waits a while after the last attempt has ended, whatever ended it.
    if (devices->isIdentifying())
    {
        // Stamped on every tick of a running attempt, so one that takes 4 seconds is followed by a
        // retry about 1 second after its end, not at once.
        lastIdentifyAttempt = MillisecondClock::getMilliseconds();
        return;
    }

    if (MillisecondClock::elapsedSince (lastIdentifyAttempt) > portRetryMilliseconds)
    {
        lastIdentifyAttempt = MillisecondClock::getMilliseconds();
        devices->startIdentifyDevice (true);
    }
}

void LinkSupervisor::tryOpenConfiguredPorts()
{
    auto* settings = services.settings;
    auto* midi = services.midi;

    if (settings == nullptr || midi == nullptr)
        return;

    const auto inName = settings->get (Setting::midiIn);
    const auto outName = settings->get (Setting::midiOut);

    if (services.portLock != nullptr)
        services.portLock->release();

    auto& ports = midi->getPortManager();
    // Chosen indexes hold until a port opens; after that the flag is cleared and later attempts go
    // by name. A usable name is needed in both cases.
    const auto byIndex = settings->getUseChosenPortIndexes();
    bool opened = false;

    // A port that is already open is left alone, so a retry after half a success tries just the
    // other one. One newly opened port is enough to start communication, but the link needs both.
    if (isUsablePortName (inName) && ! ports.isInputOpen())
        opened |= byIndex ? ports.openInputByIndex (settings->getChosenInputIndex())
                          : ports.openInputByName (inName, false);

    if (isUsablePortName (outName) && ! ports.isOutputOpen())
        opened |= byIndex ? ports.openOutputByIndex (settings->getChosenOutputIndex())
                          : ports.openOutputByName (outName, false);

    if (opened)
    {
        midi->startCommunication (true, true);
        settings->setUseChosenPortIndexes (false);
    }

    lastPortAttempt = MillisecondClock::getMilliseconds();
}

void LinkSupervisor::forgetMidiPorts()
{
    if (auto* settings = services.settings)
    {
        // Cleared before the reopen calls, which read these names: an empty one makes them close
        // the port and stop there. It also keeps the retry from opening the same pair again.
        settings->set (Setting::midiIn, {});
        settings->set (Setting::midiOut, {});
    }

    reopenMidiInput();
    reopenMidiOutput();
}

bool LinkSupervisor::reopenMidiInput()
{
    return reopenMidiPort (true);
}

bool LinkSupervisor::reopenMidiOutput()
{
    return reopenMidiPort (false);
}

// Stops communication, closes the port, releases the lock and then opens the port by its stored
// name. When the name is unusable or the port does not open, it returns false with communication
// still stopped, even if the other port is open.
bool LinkSupervisor::reopenMidiPort (bool isInput)
{
    auto* midi = services.midi;
    auto* settings = services.settings;

    if (midi == nullptr || settings == nullptr)
        return false;

    const auto name = isInput ? settings->get (Setting::midiIn) : settings->get (Setting::midiOut);
    auto& ports = midi->getPortManager();

    if (midi->isCommunicating())
        midi->stopCommunication (midiStopTimeoutMilliseconds);

    if (isInput)
        ports.closeInput();
    else
        ports.closeOutput();

    // The lock is taken for a pair of names, so it no longer fits once either port changes.
    if (services.portLock != nullptr)
        services.portLock->release();

    if (! isUsablePortName (name))
        return false;

    if (! (isInput ? ports.openInputByName (name, false) : ports.openOutputByName (name, false)))
        return false;

    midi->startCommunication (true, true);
    return true;
}

//==============================================================================
void LinkSupervisor::requestPauseToggle()
{
    // A flag, not a count: two requests before the next tick give one toggle.
    if (services.midi != nullptr)
        pauseToggleRequested = true;
}

bool LinkSupervisor::getCommStateFlag() const
{
    const juce::ScopedLock sl (stateLock);
    return commStateChanged;
}

// The lock is let go before the host is called, so a thread reading the flag does not wait for the
// host's handlers.
void LinkSupervisor::broadcastCommStateChange()
{
    {
        const juce::ScopedLock sl (stateLock);
        commStateChanged = true;
    }

    host.commStateChanged();
}

// Pausing gives the lock up, resuming takes it for the ports now current. Without a lock service
// it returns false, so a pause request has no effect; resumeHeldLink() tests for the service
// itself for that reason.
bool LinkSupervisor::applyPausePortLock (bool pausing)
{
    auto* portLock = services.portLock;

    if (portLock == nullptr)
        return false;

    if (pausing)
    {
        portLock->release();
        return true;
    }

    juce::String inName, outName;
    services.midi->getPortManager().getCurrentInputName (true, inName);
    services.midi->getPortManager().getCurrentOutputName (true, outName);

    DeviceVersionInfo version;
    // A device whose version is not known yet is locked as a kr5.
    const auto model = services.devices->getIdentity().getVersionInfo (version, false) ? (juce::uint16) version.model
                                                                         : (juce::uint16) DeviceModel::kr5;
    return portLock->acquire (model, inName, outName, true);
}

//==============================================================================
void LinkSupervisor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == services.devices)
        handleDeviceEvent (services.devices->getEvents().getEventCode());
}

void LinkSupervisor::handleDeviceEvent (int code)
{
    if (code == DeviceEvent::portLockFailed)
    {
        // Forgotten before the dialogs show, so a tick that runs meanwhile cannot open the pair in
        // use again.
        forgetMidiPorts();
        host.showPortSettings();
        const auto notice = ExclusivePortLock::inUseNotice();
        PromptService::get().tell ({ notice.icon, notice.title, notice.text, { "OK" } });
        return;
    }

    if (code == DeviceEvent::queryDeviceVersionEnded)
    {
        if (! firmwareCompatibilityCheck())
        {
            forgetMidiPorts();
            return;
        }

        // Jobs left from an earlier identification are discarded. The background check is queued
        // after the clearing, which would otherwise remove it.
        currentCode = 0;
        queuedCodes.clear();

        if (services.settings != nullptr && services.settings->get (Setting::checkForUpdate))
            addPendingCode (backgroundUpdateCheck);

        services.devices->connectDevice();
        return;
    }

    // A failed "Query All Param Definitions" posts the failure event in place of its end event.
    const auto definitionsEnded = code == DeviceEvent::queryAllParamDefinitionsEnded
                                  || (code == DeviceEvent::operationFailed
                                      && ! services.devices->getOperations().queryAllParamDefinitions.isRunning());

    // Frees the queue for the next job. A failure of some other operation leaves the code in place
    // while the definition query still runs.
    if (definitionsEnded && currentCode == queryAllParamDefinitions)
        currentCode = 0;
}

// Returns false also when the check cannot be made, and the caller then forgets the ports, so an
// unknown device is not connected.
bool LinkSupervisor::firmwareCompatibilityCheck()
{
    const auto appText = services.applicationName + " version " + services.applicationVersion;
    auto* devices = services.devices;

    if (devices == nullptr)
        return false;

    DeviceVersionInfo version;

    if (! devices->getIdentity().getVersionInfo (version, false))
    {
        PromptService::showMessage (PromptService::Icon::warning, "Unknown device",
                                    "The version information could not be queried.");
        return false;
    }

    // Only the low byte of the model is looked up, so a table row above 255 would never match.
    const auto* row = findMinimumFirmware (version.model & 0xff);

    if (row == nullptr)
    {
        PromptService::showMessage (PromptService::Icon::warning, "Incompatible Firmware Version",
                                    "The connected device is not compatible with " + appText);
        return false;
    }

    // The beta flag is masked out so that it does not inflate the number. Against a minimum of
    // 3.0, 2.9 fails, while 3.0 and 4.0 pass, the latter whatever its minor number.
    const auto major = version.major & ~firmwareBetaFlag;

    if (major > row->major || (major == row->major && version.minor >= row->minor))
        return true;

    // Copied from the device's own version so that the description names its model, with the
    // minimum numbers put in place of its own.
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
void LinkSupervisor::addPendingCode (int code)
{
    // The running job has left the queue, so its code can be queued once more while it runs.
    queuedCodes.addIfNotAlreadyThere (code);
}
