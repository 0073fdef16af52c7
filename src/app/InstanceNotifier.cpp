/*
 * Claims a lock file with flock and passes command lines between instances over a Unix domain
 * socket; on Windows the lock is reported as unavailable and nothing listens or sends. Lock and
 * socket do not depend on each other here, so the caller keeps the order: claim first, then listen
 * if the claim succeeded or notify if it was refused. While listening, a thread serves one peer at
 * a time and posts its text to the message thread. Descriptors are marked close-on-exec, so
 * programs started from here do not keep the lock or the socket alive.
 */
#include "InstanceNotifier.h"

#include "settings/SettingsStorage.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <poll.h>
 #include <sys/file.h>
 #include <sys/socket.h>
 #include <sys/stat.h>
 #include <sys/un.h>
 #include <unistd.h>
#endif

namespace
{
constexpr size_t maximumMessageBytes = 4096;
constexpr int pollIntervalMilliseconds = 100;
constexpr int peerTimeoutMilliseconds = 1000;
constexpr auto lockFileName = "KR5-Edit.lock";
constexpr auto socketFileName = "KR5-Edit.instance";

#if ! JUCE_WINDOWS
bool makeAddress (const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    address = {};
    address.sun_family = AF_UNIX;

    // The path must leave room for the terminating zero, which comes from clearing the structure
    // above. Where sun_path has 108 bytes, as on Linux, the longest path accepted is 107 bytes.
    if (path.empty() || path.size() >= sizeof (address.sun_path))
        return false;

    std::copy (path.begin(), path.end(), address.sun_path);
    return true;
}

// Returns a connected descriptor that the caller must close, or -1. A socket file left behind by
// an ended process refuses the connection, so success means that something is listening.
int connectTo (const juce::File& file)
{
    sockaddr_un address;

    if (! makeAddress (file, address))
        return -1;

    const auto fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return -1;

    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

// The system itself reports who is at the other end, so nothing the peer sends plays a part. A
// failed query counts as another user.
bool peerIsSameUser (int fd)
{
   #if JUCE_LINUX || JUCE_BSD
    ucred credentials {};
    socklen_t length = sizeof (credentials);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::getuid();
   #else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid (fd, &uid, &gid) == 0 && uid == ::getuid();
   #endif
}

// A message has no length or end mark: it ends when the peer closes its side. A read error, the
// deadline or a full 4096 bytes end it too, and whatever has arrived by then is returned, possibly
// nothing.
juce::String readMessage (int fd)
{
    juce::MemoryBlock received;
    char buffer[512];
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) peerTimeoutMilliseconds;

    while (received.getSize() < maximumMessageBytes && juce::Time::getMillisecondCounter() < deadline)
    {
        pollfd request { fd, POLLIN, 0 };

        if (::poll (&request, 1, pollIntervalMilliseconds) <= 0)
            continue;

        const auto count = ::read (fd, buffer, sizeof (buffer));

        if (count <= 0)
            break;

        // Keeps the total within the limit: with 4000 bytes received and 512 just read, only 96
        // are added.
        received.append (buffer, juce::jmin ((size_t) count, maximumMessageBytes - received.getSize()));
    }

    return juce::String::fromUTF8 (static_cast<const char*> (received.getData()), (int) received.getSize());
}
#endif
} // namespace

//==============================================================================
class InstanceNotifier::ListenerThread final : public juce::Thread
{
public:
    ListenerThread (int socketFd, Callback onMessage)
        : juce::Thread ("InstanceNotifier"), fd (socketFd),
          callback (std::make_shared<Callback> (std::move (onMessage)))
    {
       #if ! JUCE_WINDOWS
        // The thread sleeps until a second instance connects or the stop writes to this pipe.
        if (::pipe (wakePipe) == 0)
        {
            for (auto end : wakePipe)
                ::fcntl (end, F_SETFD, FD_CLOEXEC);
        }
        else
        {
            wakePipe[0] = wakePipe[1] = -1;
        }
       #endif
    }

    ~ListenerThread() override
    {
        // The flag must be set before the wake byte is written, so that the woken loop finds it.
        signalThreadShouldExit();
       #if ! JUCE_WINDOWS
        if (wakePipe[1] >= 0)
        {
            const char wake = 0;
            [[maybe_unused]] const auto written = ::write (wakePipe[1], &wake, 1);
        }
       #endif
        // The wait leaves room for a readMessage() under way, which gives up after about 1100 ms:
        // its deadline plus one last poll. The descriptors are closed only afterwards, so the loop
        // does not poll a number that has been closed or reused.
        stopThread (2000);
       #if ! JUCE_WINDOWS
        for (auto end : wakePipe)
            if (end >= 0)
                ::close (end);

        ::close (fd);
       #endif
    }

    void run() override
    {
       #if ! JUCE_WINDOWS
        // Without the wake pipe the thread looks at its exit flag now and then instead.
        const auto timeout = wakePipe[0] >= 0 ? -1 : pollIntervalMilliseconds;

        while (! threadShouldExit())
        {
            // poll() skips an entry with a negative descriptor, so a missing pipe needs no
            // separate case.
            pollfd requests[] { { fd, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

            if (::poll (requests, 2, timeout) <= 0)
                continue;

            // A socket that can no longer be listened on would wake the loop at once, for ever.
            if ((requests[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                break;

            // A wake through the pipe alone comes here, and the loop condition then ends the
            // thread. The byte is left unread, as the pipe is used just once.
            if ((requests[0].revents & POLLIN) == 0)
                continue;

            const auto peer = ::accept4 (fd, nullptr, nullptr, SOCK_CLOEXEC);

            if (peer < 0)
                continue;

            if (peerIsSameUser (peer))
                deliver (readMessage (peer));

            ::close (peer);
        }
       #endif
    }

private:
    void deliver (const juce::String& commandLine)
    {
        // The posted call may run after the listener has been destroyed. The weak pointer has
        // expired by then, and the message is dropped.
        std::weak_ptr<Callback> target = callback;
        juce::MessageManager::callAsync ([target, commandLine]
                                         {
                                             if (auto live = target.lock())
                                                 (*live) (commandLine);
                                         });
    }

    int fd;
    int wakePipe[2] { -1, -1 };
    std::shared_ptr<Callback> callback;
};

//==============================================================================
InstanceNotifier::InstanceNotifier() : InstanceNotifier (getDefaultFolder()) {}

InstanceNotifier::InstanceNotifier (const juce::File& folderToUse) : folder (folderToUse) {}

InstanceNotifier::~InstanceNotifier()
{
    stopListening();
    releaseInstanceLock();
}

juce::File InstanceNotifier::getDefaultFolder()
{
    const auto runtimeFolder = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    // The variable counts only when it names an existing folder by an absolute path.
    if (runtimeFolder.isNotEmpty() && juce::File::isAbsolutePath (runtimeFolder)
        && juce::File (runtimeFolder).isDirectory())
        return juce::File (runtimeFolder);

    return SettingsStorage::standard().applicationDataFolder;
}

juce::File InstanceNotifier::getLockFile() const
{
    return folder.getChildFile (lockFileName);
}

juce::File InstanceNotifier::getSocketFile() const
{
    return folder.getChildFile (socketFileName);
}

InstanceNotifier::Claim InstanceNotifier::claimInstanceLock()
{
   #if JUCE_WINDOWS
    return Claim::unavailable;
   #else
    // Opening the file again would make flock refuse the new descriptor, and this object would
    // take itself for another instance.
    if (holdsInstanceLock())
        return Claim::claimed;

    if (folder == juce::File() || folder.createDirectory().failed())
        return Claim::unavailable;

    const auto fd = ::open (getLockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    if (fd < 0)
        return Claim::unavailable;

    // flock, unlike fcntl's record locks, belongs to this open file: a second object in the same
    // process is refused as a second process is.
    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first because close() may change errno. EWOULDBLOCK is the one error that means
        // the lock is taken.
        const auto error = errno;
        ::close (fd);
        return error == EWOULDBLOCK ? Claim::heldByAnotherInstance : Claim::unavailable;
    }

    lockDescriptor = fd;
    return Claim::claimed;
   #endif
}

// Closing the descriptor is what gives up the lock. The file stays: if it were removed, two
// instances could each lock a different file of the same name.
void InstanceNotifier::releaseInstanceLock()
{
   #if ! JUCE_WINDOWS
    if (lockDescriptor >= 0)
        ::close (lockDescriptor);
   #endif

    lockDescriptor = -1;
}

bool InstanceNotifier::startListening (Callback onAnotherInstance)
{
   #if JUCE_WINDOWS
    juce::ignoreUnused (onAnotherInstance);
    return false;
   #else
    // A listener of this object's own would answer the connection attempt below.
    stopListening();
    const auto socketFile = getSocketFile();

    if (const auto existing = connectTo (socketFile); existing >= 0)
    {
        ::close (existing);
        return false;
    }

    sockaddr_un address;

    // Nothing answered at this path, so a file still there is a leftover. It is unlinked below
    // because bind() fails on an existing name.
    if (! makeAddress (socketFile, address) || folder.createDirectory().failed())
        return false;

    ::unlink (address.sun_path);

    const auto fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return false;

    // The mask leaves 0777 & ~0177 = 0600, so the socket file has its narrow rights from the
    // moment bind() makes it. The mask belongs to the whole process and is put back at once.
    const auto previousMask = ::umask (0177);
    const auto bound = ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    ::umask (previousMask);

    if (! bound || ::chmod (address.sun_path, 0600) != 0 || ::listen (fd, 4) != 0)
    {
        ::close (fd);
        return false;
    }

    // From here the thread object owns the descriptor and closes it.
    listener = std::make_unique<ListenerThread> (fd, std::move (onAnotherInstance));
    listener->startThread();
    return true;
   #endif
}

void InstanceNotifier::stopListening()
{
    // An object that does not listen must leave the file alone: it may be the socket of the
    // running instance, as when a refused second instance is destroyed.
    if (listener == nullptr)
        return;

    listener.reset();
   #if ! JUCE_WINDOWS
    ::unlink (getSocketFile().getFullPathName().toRawUTF8());
   #endif
}

bool InstanceNotifier::notifyRunningInstance (const juce::String& commandLine) const
{
   #if JUCE_WINDOWS
    juce::ignoreUnused (commandLine);
    return false;
   #else
    const auto fd = connectTo (getSocketFile());

    if (fd < 0)
        return false;

    // Cut to the limit at which the reader stops. MSG_NOSIGNAL turns a broken connection into an
    // error instead of a signal that would end the program.
    const auto utf8 = commandLine.toStdString().substr (0, maximumMessageBytes);
    const auto written = ::send (fd, utf8.data(), utf8.size(), MSG_NOSIGNAL);
    ::close (fd);
    // True means that the system took the whole message, not that the other side has handled it.
    return written == (ssize_t) utf8.size();
   #endif
}
