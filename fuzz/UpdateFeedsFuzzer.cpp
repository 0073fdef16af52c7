// The two update feeds, apart from their fetching: the input is read as the application feed
// (UpdateFeedReader::readApplicationFeed, for this platform and for "win", as
// QELAutoUpdate::parseUpdateFeed reads it) and as the firmware feed (readFirmwareFeed for the KR5
// and the Zib-Fx III, as QELFirmwareUpdate::fetchFirmwareFeed reads it). The notes a feed points
// to are answered from memory: an address holding "html" gets a web page, one holding "fail"
// cannot be fetched. Beyond the sanitizers it checks that a feed that is not read leaves the
// release as it was; that a feed that is read gives version numbers that fit an int, installer
// texts without surrounding space and notes that are never a web page; and that a firmware release
// that is read belongs to the model it was read for.

#include "FuzzSupport.h"

#include "protocol/DeviceModels.h"
#include "updates/UpdateFeedReader.h"

#include <limits>

namespace
{
using FuzzSupport::require;
using UpdateFeedReader::Result;

constexpr auto intMax = (juce::uint32) std::numeric_limits<int>::max();

/** The notes of an address, from memory. */
bool fetchNotes (const juce::URL& url, juce::String& text)
{
    const auto address = url.toString (true);

    if (address.contains ("fail"))
        return false;

    text = address.contains ("html") ? "<HTML><body>Not found</body></html>" : "Notes of " + address;
    return true;
}

bool fits (const ReleaseVersion& version)
{
    return version.major <= intMax && version.minor <= intMax && version.revision <= intMax;
}

bool trimmed (const juce::String& text)
{
    return text == text.trim();
}

bool same (const ReleaseVersion& a, const ReleaseVersion& b)
{
    return a.major == b.major && a.minor == b.minor && a.revision == b.revision;
}

bool same (const UpdateReleaseInfo& a, const UpdateReleaseInfo& b)
{
    return same (a.version, b.version) && same (a.firmware, b.firmware) && a.eol == b.eol && a.encrypted == b.encrypted
           && a.compatibility == b.compatibility && a.installerUrl == b.installerUrl
           && a.installerExtension == b.installerExtension && a.installerSha256 == b.installerSha256
           && a.releaseNotes == b.releaseNotes && a.eolNotes == b.eolNotes;
}

bool same (const FirmwareReleaseInfo& a, const FirmwareReleaseInfo& b)
{
    if (a.firmware.zipAssets.size() != b.firmware.zipAssets.size())
        return false;

    for (int i = 0; i < a.firmware.zipAssets.size(); ++i)
    {
        const auto& x = a.firmware.zipAssets.getReference (i);
        const auto& y = b.firmware.zipAssets.getReference (i);

        if (x.filename != y.filename || x.name != y.name || x.description != y.description || x.releaseNotes != y.releaseNotes)
            return false;
    }

    return a.modelId == b.modelId && a.productName == b.productName && a.major == b.major && a.revision == b.revision
           && a.eol == b.eol && a.compatibility == b.compatibility && a.encrypted == b.encrypted
           && a.firmware.url == b.firmware.url && a.firmware.isZip == b.firmware.isZip
           && a.hasFactoryPresets == b.hasFactoryPresets && a.factoryPresetUrl == b.factoryPresetUrl
           && a.factoryPresetMajor == b.factoryPresetMajor && a.factoryPresetRevision == b.factoryPresetRevision
           && a.releaseNotes == b.releaseNotes && a.eolNotes == b.eolNotes;
}

bool isWebPage (const juce::String& notes)
{
    return notes.containsIgnoreCase ("<html");
}

void readApplicationFeed (const juce::String& text, const juce::String& platform)
{
    UpdateReleaseInfo release;
    release.version = { 1, 2, 3 };
    release.installerUrl = "https://example.invalid/earlier";
    release.releaseNotes = "Earlier notes";
    const auto before = release;

    const auto result = UpdateFeedReader::readApplicationFeed (text, platform, release, fetchNotes);
    require (result != Result::noRelease, "an application feed always has a release");

    if (result != Result::read)
    {
        require (same (release, before), "a feed that is not read leaves the release as it was");
        return;
    }

    require (fits (release.version) && fits (release.firmware), "the versions read fit an int");
    require (trimmed (release.installerUrl) && trimmed (release.installerExtension) && trimmed (release.installerSha256),
             "the installer texts are trimmed");
    require (! isWebPage (release.releaseNotes) && ! isWebPage (release.eolNotes), "notes are never a web page");
}

void readFirmwareFeed (const juce::String& text, juce::uint16 model)
{
    FirmwareReleaseInfo release;
    release.modelId = 7;
    release.productName = "Earlier";
    release.major = 3;
    release.firmware.zipAssets.add ({ "earlier.syx", "Earlier", {}, {} });
    const auto before = release;

    if (UpdateFeedReader::readFirmwareFeed (text, model, release, fetchNotes) != Result::read)
    {
        require (same (release, before), "a feed that is not read leaves the release as it was");
        return;
    }

    require (release.modelId == model, "a release read belongs to the model it was read for");
    require (release.major <= intMax && release.revision <= intMax, "the versions read fit an int");
    require (! isWebPage (release.releaseNotes) && ! isWebPage (release.eolNotes), "notes are never a web page");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    readApplicationFeed (text, {});
    readApplicationFeed (text, "win");
    readFirmwareFeed (text, DeviceModel::kr5);
    readFirmwareFeed (text, DeviceModel::zibFx3);
    return 0;
}
