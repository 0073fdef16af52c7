/*
 * Turns a snapshot of the window's state into the enabled and visible flags of its widgets. It
 * keeps nothing between calls and touches no widget, so equal situations give equal results. The
 * order of the lines matters in one place: the receive help reads the begin flag set above it.
 */
#include "updates/VandrelBotWidgetRules.h"

#include "updates/vbDevice.h"

VandrelBotWidgetRules::States VandrelBotWidgetRules::apply (const Situation& s)
{
    States states;
    const auto receiveMode = ! s.sendMode;

    states.tabSendOn = s.sendMode;
    states.tabSendEnabled = ! s.busy;
    states.tabReceiveOn = receiveMode;
    states.tabReceiveEnabled = ! s.busy && ! s.firmwarePanelShown;
    states.deviceEnabled = ! s.busy;

    states.connectedTickVisible = s.modelSelected;
    states.connectedLabelVisible = s.inputUsable && s.outputUsable && s.identified;
    states.inputTickVisible = s.driverSelected && s.needsInput && s.inputUsable;
    states.outputTickVisible = s.driverSelected && s.needsOutput && s.outputUsable;

    states.browseEnabled = s.outputUsable && ! s.busy;
    // Once the firmware is in memory this gives way to the ready button, so the two are never
    // visible together.
    states.firmwareAvailableVisible = s.sendMode && s.firmwareOffered && ! s.fileInMemory && ! s.firmwarePanelShown
                                      && ! s.multiFirmwarePanelShown;
    states.firmwareReadyVisible = s.sendMode && s.firmwareOffered && s.fileInMemory;

    states.beginEnabled = s.sendMode ? s.fileLoaded && ! s.busy : s.inputUsable && ! s.busy;
    states.progressEnabled = s.busy;

    // A preset or a cab is one short stream, which is not cancelled halfway.
    const auto uncancellable = s.fileKind == presetFile || s.fileKind == cabFile;
    // fileKind describes the file to send and is ignored when receiving: busy with presetFile
    // gives true in receive mode, false in send mode.
    states.cancelEnabled = s.busy && (receiveMode || ! uncancellable);

    states.transmitTickVisible = s.sendMode && s.busy;
    states.progressLabelVisible = s.busy || s.pleaseWait;

    states.sendDelayVisible = s.driverSelected && s.sendMode && s.outputUsable && s.usesSendDelay;
    states.sendDelayEnabled = s.outputUsable && ! s.busy;
    states.receiveHelpVisible = receiveMode && ! s.busy && s.hasBeginButton && states.beginEnabled;
    return states;
}
