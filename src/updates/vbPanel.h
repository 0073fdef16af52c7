#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The base of the firmware utility's panels, which the window lays over its wizard: the backup
    options, a firmware offer and a multi-file firmware release. A panel reports what the user
    did to its listener, the window, and asks itself first whether it may be accepted or
    cancelled.

    It sits at (250, 50) in the window, 550 by 465 pixels, opaque, filled light grey.
*/
class vbPanel : public juce::Component
{
public:
    /** What a panel tells the window. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The panel's accept action (OK, Download, Close) was taken. */
        virtual void panelAccepted() = 0;

        /** The panel's cancel action (Cancel, Skip) was taken. */
        virtual void panelCancelled() = 0;

        /** The panel hands over the bytes of a file to send; nothing by default. */
        virtual void sendFileData (const juce::MemoryBlock& data);

        /** The panel asks to cancel the running transfer; nothing by default. */
        virtual void cancelTransfer();
    };

    static constexpr juce::uint32 fillColour = 0xffd2d2d2;

    vbPanel();

    /** Asked before the accept action; false leaves the panel as it is. */
    virtual bool canAccept() = 0;

    /** Asked before the cancel action; false leaves the panel as it is. */
    virtual bool canCancel() = 0;

    /** The window, or null. */
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    Listener* getListener() const noexcept { return listener; }

    void paint (juce::Graphics& g) override;

protected:
    /** Tells the listener of the accept action when there is one and canAccept() agrees. */
    void reportAccepted();

    /** Tells the listener of the cancel action when there is one and canCancel() agrees. */
    void reportCancelled();

private:
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (vbPanel)
};
