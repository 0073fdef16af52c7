#pragma once

#include <juce_core/juce_core.h>

/**
    What the commands ask of the device search dialog: the "Show Available Devices..." command
    shows it, and the command target, one of its change listeners, reads how it ended. The dialog
    implements it.
*/
class DeviceSearchControls
{
public:
    /** How the dialog ended, as getResult() tells it. */
    enum Result
    {
        none = 0,
        shown = 1,     ///< shown, with the program's connection dropped
        chosen = 2,    ///< the user connected to a device
        cancelled = 3
    };

    virtual ~DeviceSearchControls() = default;

    /** Drops the program's connection, shows the dialog and starts a search over the ports
        whose names (or identifiers) contain the filters (empty filters try every port). */
    virtual void showAndDisconnect (const juce::String& inputFilter, const juce::String& outputFilter) = 0;

    /** The last result, read under the dialog's lock. */
    virtual int getResult() const = 0;

    /** The port pair the user connected to: names and list indexes (-1 when none). */
    virtual void getChosenPorts (juce::String& inputName, int& inputIndex, juce::String& outputName,
                                 int& outputIndex) const = 0;
};
