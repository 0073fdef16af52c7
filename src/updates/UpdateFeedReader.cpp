/*
 * Turns the XML text of an application feed or a firmware feed into a release record. Both readers
 * parse the text, check its numbers and report the outcome as a Result, while notes are obtained
 * through the caller's fetch function. A failed read leaves the caller's record untouched, which
 * the two achieve differently: the application reader checks its numbers before the first write,
 * and the firmware reader fills a copy that it assigns at the end.
 */
#include "updates/UpdateFeedReader.h"

#include "platform/IntegerText.h"
#include "platform/XmlReader.h"

namespace
{
constexpr auto noReleaseNotes = "No release notes available.";
constexpr auto noNotes = "No notes available.";

/** Reads the major, minor and revision attributes of an element; false when one of them is
    negative or too large for an int. */
bool readVersion (const juce::XmlElement& element, ReleaseVersion& version)
{
    int parts[3] = {};
    const char* names[] = { "major", "minor", "revision" };

    for (size_t i = 0; i < std::size (parts); ++i)
        if (! IntegerText::read (element.getStringAttribute (names[i]), parts[i]) || parts[i] < 0)
            return false;

    // Assigned only after all three parts have passed, so a failure never leaves a half-filled
    // version. The casts cannot wrap, as negative parts were turned down above.
    version = { (juce::uint32) parts[0], (juce::uint32) parts[1], (juce::uint32) parts[2] };
    return true;
}

/** Reads a version number of the firmware feed: false when it is negative or too large for an
    int. */
bool readVersionNumber (const juce::XmlElement& version, const char* name, juce::uint32& number)
{
    int value = 0;

    if (! IntegerText::read (version.getStringAttribute (name), value) || value < 0)
        return false;

    number = (juce::uint32) value;
    return true;
}

void readAssets (const juce::XmlElement& firmware, FirmwareFileInfo& file)
{
    for (auto* asset : firmware.getChildWithTagNameIterator ("zipAsset"))
        file.zipAssets.add ({ asset->getStringAttribute ("filename"), asset->getStringAttribute ("name"),
                              asset->getStringAttribute ("description"), asset->getStringAttribute ("releaseNotes") });
}

juce::String readNotes (const juce::XmlElement& element, const char* fallback, const UpdateWebStream::TextFetch& fetch)
{
    return UpdateWebStream::readNotes (element.getStringAttribute ("url"), fallback, fetch);
}
} // namespace

namespace UpdateFeedReader
{
juce::String getPlatformAttribute()
{
#if JUCE_WINDOWS
    return "win";
#elif JUCE_MAC
    return "mac";
#else
    return "linux";
#endif
}

Result readApplicationFeed (const juce::String& text, const juce::String& platformAttribute, UpdateReleaseInfo& info,
                            const UpdateWebStream::TextFetch& fetchNotes)
{
    const auto root = XmlReader::parse (text);

    if (root == nullptr)
        return Result::notAFeed;

    auto* version = root->getChildByName ("VERSION");
    auto* firmware = root->getChildByName ("FIRMWARE");
    ReleaseVersion offered, offeredFirmware;

    // Both elements are checked before anything is written to info. A feed with a good VERSION but
    // a FIRMWARE major of -1 is therefore refused as a whole.
    if ((version != nullptr && ! readVersion (*version, offered))
        || (firmware != nullptr && ! readVersion (*firmware, offeredFirmware)))
        return Result::numberOutOfRange;

    if (version != nullptr)
    {
        info.version = offered;
        info.compatibility = version->getBoolAttribute ("compatibility");
        info.eol = version->getBoolAttribute ("eol");

        // A missing boolean attribute reads as false. Testing the text first keeps the earlier
        // value of encrypted when the feed says nothing, whereas compatibility and eol become
        // false.
        if (version->getStringAttribute ("encrypted").isNotEmpty())
            info.encrypted = version->getBoolAttribute ("encrypted");

        if (auto* url = version->getChildByName ("URL"))
        {
            const auto platform = getPlatformAttribute();
            // The caller's attribute selects only the installer address; the extension follows the
            // running platform. On Windows with an empty name the attributes are "win" and
            // "winExtension".
            info.installerUrl = url->getStringAttribute (platformAttribute.isNotEmpty() ? platformAttribute : platform).trim();
            info.installerExtension = url->getStringAttribute (platform + "Extension").trim();
            info.installerSha256 = url->getStringAttribute ("sha256").trim();
        }
    }

    if (auto* notes = root->getChildByName ("RELEASENOTES"))
        info.releaseNotes = readNotes (*notes, noReleaseNotes, fetchNotes);

    // Without a VERSION element, eol still has the value the caller passed in.
    if (info.eol)
        if (auto* notes = root->getChildByName ("EOLNOTES"))
            info.eolNotes = readNotes (*notes, noNotes, fetchNotes);

    if (firmware != nullptr)
        info.firmware = offeredFirmware;

    return Result::read;
}

Result readFirmwareFeed (const juce::String& text, juce::uint16 model, FirmwareReleaseInfo& info,
                         const UpdateWebStream::TextFetch& fetchNotes)
{
    const auto root = XmlReader::parse (text);

    if (root == nullptr)
        return Result::notAFeed;

    // Work goes into a copy, because a later PRODUCT can still fail after an earlier one was read.
    // Starting from info also preserves fields the feed does not mention.
    auto offered = info;
    bool found = false;

    for (auto* product : root->getChildWithTagNameIterator ("PRODUCT"))
    {
        int productModel = 0;

        // The number is read before the model is compared, so an unreadable one refuses the feed
        // even if it belongs to another model. In the comparison below, 65541 (0x10005) matches
        // model 5.
        if (! IntegerText::read (product->getStringAttribute ("modelID"), productModel))
            return Result::numberOutOfRange;

        // Models are matched on the low 16 bits of the number.
        if ((juce::uint16) (productModel & 0xffff) != model)
            continue;

        auto* version = product->getChildByName ("VERSION");

        if (version == nullptr)
            continue;

        if (! readVersionNumber (*version, "major", offered.major) || ! readVersionNumber (*version, "revision", offered.revision))
            return Result::numberOutOfRange;

        // The loop goes on after a match, so the last matching PRODUCT with a VERSION decides.
        found = true;
        offered.modelId = model;
        offered.productName = product->getStringAttribute ("name");
        offered.compatibility = version->getBoolAttribute ("compatibility");
        offered.eol = version->getBoolAttribute ("eol");

        if (version->getStringAttribute ("encrypted").isNotEmpty())
            offered.encrypted = version->getBoolAttribute ("encrypted");

        if (auto* firmware = version->getChildByName ("FIRMWARE"))
        {
            offered.firmware.url = firmware->getStringAttribute ("url");
            offered.firmware.isZip = firmware->getBoolAttribute ("isZip");
            readAssets (*firmware, offered.firmware);
        }

        if (auto* notes = version->getChildByName ("RELEASENOTES"))
            offered.releaseNotes = readNotes (*notes, noReleaseNotes, fetchNotes);

        if (offered.eol)
            if (auto* notes = version->getChildByName ("EOLNOTES"))
                offered.eolNotes = readNotes (*notes, noNotes, fetchNotes);

        if (auto* presets = version->getChildByName ("FACTORYPRESETS"))
        {
            offered.factoryPresetUrl = presets->getStringAttribute ("url");
            // The presets have no version of their own here; they take the major and revision of
            // the firmware release they came with.
            offered.factoryPresetMajor = offered.major;
            offered.factoryPresetRevision = offered.revision;

            if (offered.factoryPresetUrl.isNotEmpty())
                offered.hasFactoryPresets = true;
        }
    }

    if (! found)
        return Result::noRelease;

    // The only write to the caller's record, reached once the whole feed has been read and a
    // release was found.
    info = offered;
    return Result::read;
}
} // namespace UpdateFeedReader
