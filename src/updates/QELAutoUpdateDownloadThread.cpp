/*
 * Turns bytes fetched into memory by the base class into an installer file on disk. run() works in
 * a fixed order: transfer, compare the SHA-256 sum, unpack in place, look at the cancel flag,
 * write. A step that fails sets the final status and returns, so the disk is touched only after
 * the earlier steps have passed. The two static helpers keep no state and work only on their
 * arguments.
 */
#include "QELAutoUpdateDownloadThread.h"

#include "platform/NoticeBoard.h"
#include "platform/SafeFileWriter.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
constexpr auto safeNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-";
constexpr auto fallbackInstallerName = "KR5-Edit-update";
constexpr int maximumNameLength = 200;
constexpr size_t containerHeaderBytes = 12;

juce::String keepSafeCharacters (const juce::String& text)
{
    return text.retainCharacters (safeNameCharacters);
}

juce::uint32 readBigEndian (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (block.getData()) + offset);
}

bool failUnpacking()
{
    NoticeBoard::get().post ({ Notice::Icon::warning, {}, "An error was encountered while processing the installer." });
    return false;
}
} // namespace

QELAutoUpdateDownloadThread::QELAutoUpdateDownloadThread (const juce::URL& installerUrl, const juce::File& targetFile,
                                                          std::atomic<double>& progressValue, bool isEncrypted,
                                                          const juce::String& key, const juce::String& sha256)
    : WebDownloadThread ("Download Thread", installerUrl, progressValue, maximumInstallerBytes),
      target (targetFile),
      encrypted (isEncrypted),
      keyText (key),
      expectedSha256 (sha256.trim().toLowerCase())
{
}

QELAutoUpdateDownloadThread::~QELAutoUpdateDownloadThread()
{
    // Must happen here: run() uses members of this class, which are already gone when the base
    // destructor runs.
    stopDownload();
}

void QELAutoUpdateDownloadThread::run()
{
    status = running;
    const auto outcome = transfer();

    // Here running means that the data is complete; another value is already the final status.
    if (outcome != running)
    {
        status = outcome;
        return;
    }

    if (expectedSha256.isNotEmpty())
    {
        // The sum covers the bytes as received, so for an encrypted installer it is the sum of the
        // container, not of the unpacked program. toHexString() gives lower case, which is why the
        // constructor lowers the expected text.
        if (juce::SHA256 (data.getData(), data.getSize()).toHexString() != expectedSha256)
        {
            status = failed;
            return;
        }

        verified = true;
    }

    if (encrypted && ! unpackInstaller (keyText, data))
    {
        status = cancelled;
        return;
    }

    // The last look at the flag; a cancel that comes during the write no longer changes the
    // outcome.
    if (cancelFlag != 0)
        status = cancelled;
    else
        status = writeInstallerFile() ? done : failed;
}

bool QELAutoUpdateDownloadThread::writeInstallerFile()
{
    return SafeFileWriter::replaceContents (target, data.getData(), data.getSize()).isEmpty();
}

juce::File QELAutoUpdateDownloadThread::makeInstallerFile (const juce::File& folder, const juce::String& installerUrl,
                                                           const juce::String& extension)
{
    auto path = installerUrl.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);

    if (path.contains ("://"))
    {
        const auto afterScheme = path.fromFirstOccurrenceOf ("://", false, false);
        // An address with no slash after the host has no path; the empty text leads to the
        // fallback name instead of a file named after the host.
        path = afterScheme.containsChar ('/') ? afterScheme.fromFirstOccurrenceOf ("/", true, false) : juce::String();
    }

    // Filtering comes before trimming, since dropping a character can expose a dot: "%.set up"
    // becomes ".setup", then "setup". The cut comes before the suffix is added, so the full name
    // can exceed 200 characters.
    auto name = keepSafeCharacters (path.fromLastOccurrenceOf ("/", false, false))
                    .trimCharactersAtStart (".-")
                    .substring (0, maximumNameLength);

    if (name.isEmpty())
        name = fallbackInstallerName;

    auto suffix = keepSafeCharacters (extension);

    if (suffix.isNotEmpty() && ! suffix.startsWithChar ('.'))
        suffix = "." + suffix;

    if (suffix.isNotEmpty() && ! name.endsWithIgnoreCase (suffix))
        name += suffix;

    return folder.getChildFile (name);
}

// The container is a 12-byte header of three big-endian words (the number 1, the section length,
// the check value), the enciphered section, then plain bytes. With a section of 128 bytes in a
// block of 1140, the plain rest starts at 140 and has 1000 bytes.
bool QELAutoUpdateDownloadThread::unpackInstaller (const juce::String& key, juce::MemoryBlock& block)
{
    if (! key.containsChar (','))
        return failUnpacking();

    const juce::RSAKey rsaKey (key);

    if (block.getSize() < containerHeaderBytes || readBigEndian (block, 0) != 1)
        return failUnpacking();

    const auto sectionLength = (size_t) readBigEndian (block, 4);
    const auto checkValue = readBigEndian (block, 8);

    // The size test above keeps this subtraction from wrapping.
    if (sectionLength > block.getSize() - containerHeaderBytes)
        return failUnpacking();

    juce::MemoryBlock section (static_cast<const char*> (block.getData()) + containerHeaderBytes, sectionLength);
    juce::uint32 check = 0;

    // XORs the section, still enciphered, as little-endian 16-bit words: bytes 01 02 03 04 give
    // 0x0201 ^ 0x0403 = 0x0602.
    for (size_t word = 0; word < sectionLength / 2; ++word)
        check ^= juce::ByteOrder::littleEndianShort (static_cast<const char*> (section.getData()) + 2 * word);

    if (check != checkValue)
        return failUnpacking();

    juce::BigInteger value;
    value.loadFromMemoryBlock (section);

    if (! rsaKey.applyToValue (value))
        return failUnpacking();

    // The deciphered number can take fewer bytes than the section did, so the rest is located by
    // the container's own lengths.
    auto unpacked = value.toMemoryBlock();
    const auto restStart = containerHeaderBytes + sectionLength;
    unpacked.append (static_cast<const char*> (block.getData()) + restStart, block.getSize() - restStart);
    block.swapWith (unpacked);
    return true;
}
