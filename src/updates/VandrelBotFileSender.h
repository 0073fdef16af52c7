#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class UtilitySendEngine;
class VandrelBotDialog;

/**
    The firmware and backup utility's send mode at work: Begin has the selected driver prepare the
    file's send and starts the stream; each tick then services the stream and shows how it ended,
    and the progress row follows it. Without the editor's MIDI engine nothing is ever sent. The
    window owns it.
*/
class VandrelBotFileSender
{
public:
    /** The sender of the window; the stream goes out through the window's MIDI engine. */
    explicit VandrelBotFileSender (VandrelBotDialog& windowToServe);

    ~VandrelBotFileSender();

    /** Starts sending the loaded file through the selected driver, unless one is being sent. */
    void begin();

    /** One tick of a running send: its state and, once it ended, its text as a message. */
    void service (juce::uint32 now);

    /** Stops a running send. */
    void cancel();

    /** Forgets the stream, after the connection changed. */
    void reset();

    /** The progress row of send mode. */
    void updateProgress();

private:
    VandrelBotDialog& window;
    std::unique_ptr<UtilitySendEngine> sendEngine; ///< with an engine only

    JUCE_DECLARE_NON_COPYABLE (VandrelBotFileSender)
};
