#pragma once

namespace juce
{
class Component;
}

/**
    What the foot-controller editors ask of the window that holds them: whether a tool panel or
    dialog covers them, and the layout links dialog, which the window owns.
*/
class FootControllerHost
{
public:
    virtual ~FootControllerHost() = default;

    /** The tool panel or dialog shown over the content; null when none shows. */
    virtual juce::Component* getVisiblePanel() const = 0;

    /** Opens the layout links dialog for switch (0-11) of layout (0-8), or for per-preset switch
        (0-23) with a negative layout, with messages for the model. */
    virtual void openLayoutLinks (int model, int layout, int switchIndex) = 0;
};
