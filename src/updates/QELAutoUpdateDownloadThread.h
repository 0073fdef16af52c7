#pragma once

#include "WebDownloadThread.h"

/**
    Downloads an installer of the program into memory and writes it to its file.

    The transfer is the shared WebDownloadThread's (https only, stalls end it, chunks of at most
    4096 bytes so that the progress and the cancel flag are looked at after every chunk). Before
    anything reaches the disk, the data is checked against the SHA-256 sum the feed gave, if it
    gave one; an enciphered installer is then unpacked; and the file is written to a temporary
    sibling that replaces the target only when it is whole.

    The status is 0 while running, then 1 (written), 2 (cancelled, or the installer could not be
    unpacked) or 3 (no connection, a broken or stalled transfer, a wrong sum, a failed write).
    The owner reads it once the thread has ended.
*/
class QELAutoUpdateDownloadThread final : public WebDownloadThread
{
public:
    /** The largest installer that is accepted; the whole installer is held in memory. */
    static constexpr juce::int64 maximumInstallerBytes = 512 * 1024 * 1024;

    /** A thread that will fetch the URL into the target file. The progress value (0 to 1) is
        written as the data arrives; sha256 is the expected sum in hexadecimal, or empty. */
    QELAutoUpdateDownloadThread (const juce::URL& url, const juce::File& target, std::atomic<double>& progress,
                                 bool encrypted, const juce::String& keyText, const juce::String& sha256);

    /** Stops the transfer and waits for the thread. */
    ~QELAutoUpdateDownloadThread() override;

    void run() override;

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
    const juce::File target;
    const bool encrypted;
    const juce::String keyText, expectedSha256;
    std::atomic<bool> verified { false };

    JUCE_DECLARE_NON_COPYABLE (QELAutoUpdateDownloadThread)
};
