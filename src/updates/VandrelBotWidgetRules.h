#pragma once

/**
    The rules by which the firmware utility's window enables and shows its widgets on every
    tick, as a plain function of the window's state: the window fills a Situation, asks for the
    States and applies them to the widgets it has.
*/
struct VandrelBotWidgetRules
{
    /** What the rules look at. */
    struct Situation
    {
        bool sendMode = true;
        bool busy = false;       ///< a transfer runs
        bool pleaseWait = false; ///< a firmware transfer ended and the device is given time
        int fileKind = 0;        ///< the kind of the file to send
        bool fileLoaded = false; ///< a file to send with at least one byte
        bool fileInMemory = false; ///< the file to send is a downloaded firmware
        bool firmwareOffered = false;
        bool firmwarePanelShown = false;
        bool multiFirmwarePanelShown = false;
        bool driverSelected = false;
        bool modelSelected = false;
        bool needsInput = false;  ///< of the selected driver
        bool needsOutput = false; ///< of the selected driver
        bool inputUsable = false;
        bool outputUsable = false;
        bool identified = false;
        bool usesSendDelay = false; ///< the selected model's stream delay applies
        bool hasBeginButton = true;
    };

    /** Enabled and visible flags of the widgets the rules govern. */
    struct States
    {
        bool tabSendOn = true, tabSendEnabled = true;
        bool tabReceiveOn = false, tabReceiveEnabled = true;
        bool deviceEnabled = true;
        bool connectedTickVisible = false, connectedLabelVisible = false;
        bool inputTickVisible = false, outputTickVisible = false;
        bool browseEnabled = false;
        bool firmwareAvailableVisible = false, firmwareReadyVisible = false;
        bool beginEnabled = false;
        bool progressEnabled = false;
        bool cancelEnabled = false;
        bool transmitTickVisible = false;
        bool progressLabelVisible = false;
        bool sendDelayVisible = false, sendDelayEnabled = false;
        bool receiveHelpVisible = false;
    };

    /** The states for the situation. */
    static States apply (const Situation& situation);
};
