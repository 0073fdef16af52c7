#pragma once

#include "platform/UpdateWebStream.h"
#include "updates/FirmwareReleaseInfo.h"
#include "updates/UpdateReleaseInfo.h"

/**
    The readers of the two update feeds, apart from their fetching: the application feed of a
    product (the program's own releases) and the firmware feed (the releases of every device
    model). They read the text of a feed; the notes a feed points to are fetched through the
    caller's fetch.
*/
namespace UpdateFeedReader
{
    /** What reading a feed gave. */
    enum class Result
    {
        read,             ///< the feed was read into the release
        notAFeed,         ///< the text is no XML document
        numberOutOfRange, ///< a number of the feed is negative or too large for an int
        noRelease         ///< the firmware feed has no PRODUCT with a VERSION for the model
    };

    /** Reads an application feed into the release: VERSION (major, minor, revision,
        compatibility, eol, encrypted and its URL element: the installer address of the named
        platform attribute, or of this platform's own when the name is empty, the extension of
        this platform and the SHA-256 sum), FIRMWARE (major, minor, revision), RELEASENOTES and,
        for a final version, EOLNOTES. Fields whose elements are missing keep their values; a
        feed that is not read leaves the release as it was. */
    Result readApplicationFeed (const juce::String& text, const juce::String& platformAttribute,
                                UpdateReleaseInfo& release, const UpdateWebStream::TextFetch& fetchNotes);

    /** Reads the PRODUCT elements of the model (matched on the low 16 bits of modelID) of a
        firmware feed into the release, each one with a VERSION replacing what an earlier one
        gave; fields whose elements are missing keep their values. A feed that is not read, or
        that has no release for the model, leaves the release as it was. */
    Result readFirmwareFeed (const juce::String& text, juce::uint16 model, FirmwareReleaseInfo& release,
                             const UpdateWebStream::TextFetch& fetchNotes);

    /** The platform attribute of this program's platform: "linux", "win" or "mac". */
    juce::String getPlatformAttribute();
}
