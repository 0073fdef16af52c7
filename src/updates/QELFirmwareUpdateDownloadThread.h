#pragma once

#include "WebDownloadThread.h"

/**
    Downloads a firmware file (a .syx file or a zipped release) into memory on its own thread,
    "Download Thread", through the shared transfer: https only, chunks of at most 4096 bytes, the
    progress value written after each.

    The status is 1 (done) only when the server answered 200 and every byte it announced arrived;
    a cancel gives 2, anything else 3. The bytes stay in the thread until copyData() takes them.
    The encrypted flag and the key text of the release are kept with it; the thread does not use
    them.
*/
class QELFirmwareUpdateDownloadThread final : public WebDownloadThread
{
public:
    /** The largest firmware file that is accepted. */
    static constexpr juce::int64 maximumFirmwareBytes = 64 * 1024 * 1024;

    QELFirmwareUpdateDownloadThread (const juce::URL& url, std::atomic<double>& progress, bool encrypted,
                                     const juce::String& keyText);

    /** Stops the transfer and waits for the thread. */
    ~QELFirmwareUpdateDownloadThread() override;

    void run() override;

    /** Copies the downloaded bytes to the start of the block, which grows (zero-filled) to hold
        them; false when nothing was downloaded. */
    bool copyData (juce::MemoryBlock& block) const;

    bool isEncrypted() const noexcept { return encrypted; }

private:
    const bool encrypted;
    const juce::String keyText;

    JUCE_DECLARE_NON_COPYABLE (QELFirmwareUpdateDownloadThread)
};
