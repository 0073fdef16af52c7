#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/**
    Keeps the program to one running instance per user, and lets a refused second instance tell
    the running one that it tried to start.

    Both halves live in one folder, which is the scope of "one instance": the user's runtime
    folder ($XDG_RUNTIME_DIR, normally /run/user/<uid>). The system gives each user one such
    folder for all of their sessions on the machine, reachable only by them and emptied when
    their last session ends. So a second instance of the same user is refused whatever its HOME,
    while other users run their own instances (the device itself is guarded by the machine-wide
    port lock). When the system names no runtime folder, the program's settings folder is used.

    The running instance holds an advisory lock on "KR5-Edit.lock", which the system releases
    when the process ends, however it ends; and it listens on "KR5-Edit.instance", a local socket
    that only its own user can reach (mode 0600, and every peer's user id is checked). A second
    instance that finds the lock taken connects and sends its command line. The callback runs on
    the message thread.
*/
class InstanceNotifier
{
public:
    using Callback = std::function<void (const juce::String& commandLine)>;

    /** What claimInstanceLock() found. */
    enum class Claim
    {
        claimed,               ///< this object now holds the lock: this is the running instance
        heldByAnotherInstance, ///< another instance holds the lock
        unavailable            ///< the lock file could not be made; nothing is held
    };

    /** Uses the default folder of the current user. */
    InstanceNotifier();

    /** Uses the given folder for the lock file and the socket. */
    explicit InstanceNotifier (const juce::File& folder);

    /** Stops listening and releases the lock. */
    ~InstanceNotifier();

    /** Takes the instance lock without waiting, creating the folder when needed. */
    Claim claimInstanceLock();

    /** Releases the instance lock, if this object holds it. */
    void releaseInstanceLock();

    /** True while this object holds the instance lock. */
    bool holdsInstanceLock() const noexcept { return lockDescriptor >= 0; }

    /** Starts listening for other instances. Returns false if the socket could not be made or
        another instance already listens on it. */
    bool startListening (Callback onAnotherInstance);

    /** Stops listening and removes the socket file. */
    void stopListening();

    /** True while listening. */
    bool isListening() const noexcept { return listener != nullptr; }

    /** Sends the command line to a running instance. Returns true if one received it. */
    bool notifyRunningInstance (const juce::String& commandLine) const;

    /** The lock file: "KR5-Edit.lock" in the folder. */
    juce::File getLockFile() const;

    /** The socket file: "KR5-Edit.instance" in the folder. */
    juce::File getSocketFile() const;

    /** The user's runtime folder, or the program's settings folder when the system names no
        runtime folder. */
    static juce::File getDefaultFolder();

private:
    class ListenerThread;

    juce::File folder;
    int lockDescriptor = -1;
    std::unique_ptr<ListenerThread> listener;

    JUCE_DECLARE_NON_COPYABLE (InstanceNotifier)
};
