#pragma once

/**
    What the commands ask of the main window. The window implements it and hands itself to the
    command target when it is built.
*/
class MainWindowControls
{
public:
    virtual ~MainWindowControls() = default;

    /** "Full Screen": the whole user area of the window's display. */
    virtual void setFullScreen() = 0;

    /** "Normal Size": the default size at the current position. */
    virtual void setNormalSize() = 0;

    /** "Pause Communications": asks the window's tick to pause or resume. */
    virtual void requestPauseToggle() = 0;

    /** Queues a deferred job of the window (1 the parameter definitions, 2 the editor update
        check, 3 the firmware update check, 4 the factory-preset check, 5 the background update
        check), unless it is queued already. */
    virtual void addPendingCode (int code) = 0;

    /** "About...": shows the About box. */
    virtual void showAboutBox() = 0;

    /** Set while the device search holds the ports: the window then reports the link as down
        and does not retry the ports. */
    virtual void setCommSuspended (bool isSuspended) = 0;

    /** "Midi Open": closes and reopens the MIDI input or output named by the settings. */
    virtual void reopenMidiInput() = 0;
    virtual void reopenMidiOutput() = 0;

    /** "Tooltip Status": creates the application's tooltip window, or deletes it. */
    virtual void setTooltipsEnabled (bool shouldBeEnabled) = 0;
};
