#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/**
    Lets a refused second instance of the program tell the running one that it tried to start.

    The running instance listens on a local socket that only its own user can reach (mode 0600
    in the user's runtime folder, and every peer's user id is checked); the second instance
    connects and sends its command line. The callback runs on the message thread.
*/
class InstanceNotifier
{
public:
    using Callback = std::function<void (const juce::String& commandLine)>;

    /** Uses the default socket file of the current user. */
    InstanceNotifier();

    /** Uses the given socket file. */
    explicit InstanceNotifier (const juce::File& socketFile);

    ~InstanceNotifier();

    /** Starts listening for other instances. Returns false if the socket could not be made or
        another instance already listens on it. */
    bool startListening (Callback onAnotherInstance);

    /** Stops listening and removes the socket file. */
    void stopListening();

    /** True while listening. */
    bool isListening() const noexcept { return listener != nullptr; }

    /** Sends the command line to a running instance. Returns true if one received it. */
    bool notifyRunningInstance (const juce::String& commandLine) const;

    /** The socket file: "KR5-Edit.instance" in the user's runtime folder, or in the program's
        settings folder when the system names no runtime folder. */
    static juce::File getDefaultSocketFile();

private:
    class ListenerThread;

    juce::File socketFile;
    std::unique_ptr<ListenerThread> listener;

    JUCE_DECLARE_NON_COPYABLE (InstanceNotifier)
};
