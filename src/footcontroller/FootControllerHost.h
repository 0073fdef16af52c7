#pragma once

namespace juce
{
class Component;
}

/**
    What the foot-controller editors ask of the window that holds them: whether a tool panel or
    dialog covers them, and the dialogs the window owns (layout links, devices, control-switch
    MIDI and configuration).
*/
class FootControllerHost
{
public:
    /** The dialogs the switch editor's buttons open. */
    enum class Dialog
    {
        devices,
        csMidi,
        config
    };

    virtual ~FootControllerHost() = default;

    /** The tool panel or dialog shown over the content; null when none shows. */
    virtual juce::Component* getVisiblePanel() const = 0;

    /** Opens the layout links dialog for switch (0-11) of layout (0-8), or for per-preset switch
        (0-23) with a negative layout, with messages for the model. */
    virtual void openLayoutLinks (int model, int layout, int switchIndex) = 0;

    /** Shows one of the dialogs, with messages for the model. */
    virtual void showDialog (Dialog dialog, int model) = 0;
};
