#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class UpdateWebStream;

/**
    Downloads an installer of the program into memory and writes it to its file.

    The transfer goes through UpdateWebStream (https only, stalls end it), in chunks of at most
    4096 bytes so that the progress and the cancel flag are looked at after every chunk. Before
    anything reaches the disk, the data is checked against the SHA-256 sum the feed gave, if it
    gave one; an enciphered installer is then unpacked; and the file is written to a temporary
    sibling that replaces the target only when it is whole.

    The status is 0 while running, then 1 (written), 2 (cancelled, or the installer could not be
    unpacked) or 3 (no connection, a broken or stalled transfer, a wrong sum, a failed write).
    The owner reads it once the thread has ended.
*/
class QELAutoUpdateDownloadThread final : public juce::Thread
{
public:
    enum Status
    {
        running = 0,
        done = 1,
        cancelled = 2,
        failed = 3
    };

    /** The largest installer that is accepted; the whole installer is held in memory. */
    static constexpr juce::int64 maximumInstallerBytes = 512 * 1024 * 1024;

    /** The chunk size of the transfer. */
    static constexpr int chunkBytes = 4096;

    /** A thread that will fetch the URL into the target file. The progress value (0 to 1) is
        written as the data arrives; sha256 is the expected sum in hexadecimal, or empty. */
    QELAutoUpdateDownloadThread (const juce::URL& url, const juce::File& target, std::atomic<double>& progress,
                                 bool encrypted, const juce::String& keyText, const juce::String& sha256);

    /** Stops the transfer and waits for the thread. */
    ~QELAutoUpdateDownloadThread() override;

    void run() override;

    /** The user's cancel: the transfer stops at once and the status becomes 2. */
    void cancel();

    int getStatus() const noexcept { return status; }

    /** True when the written file matched the sum the feed gave. */
    bool isVerified() const noexcept { return verified; }

    const juce::File& getTargetFile() const noexcept { return target; }

    /** The file an installer at the URL is saved as in the folder: the last segment of the
        URL's path with only the characters A-Z, a-z, 0-9, '.', '_' and '-' kept (leading dots
        and dashes dropped), never empty, "." or "..", and the extension added when the name
        does not already end with it. The file always lies directly in the folder. */
    static juce::File makeInstallerFile (const juce::File& folder, const juce::String& url,
                                         const juce::String& extension);

    /** Writes the data block to the target file; false when it could not be written whole. */
    bool writeInstallerFile();

    /** Deciphers an enciphered installer with the key text (an RSA key as "exponent,modulus" in
        hexadecimal) in place. On any fault (no key, a bad container, a wrong check value) it
        posts "An error was encountered while processing the installer." and returns false,
        leaving the data as it was. */
    static bool unpackInstaller (const juce::String& keyText, juce::MemoryBlock& data);

private:
    int transfer (UpdateWebStream& stream);
    void setActiveStream (UpdateWebStream* stream);

    const juce::URL url;
    const juce::File target;
    std::atomic<double>& progress;
    const bool encrypted;
    const juce::String keyText, expectedSha256;

    juce::MemoryBlock data;
    std::atomic<juce::uint8> cancelFlag { 0 };
    std::atomic<int> status { running };
    std::atomic<bool> verified { false };

    juce::CriticalSection streamLock;
    UpdateWebStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (QELAutoUpdateDownloadThread)
};
