/*
 * Runs the firmware check against feeds served by a local HTTP server and pins down what it reads,
 * compares and reports. Helpers assemble the feed XML and put it on the route the check fetches; a
 * QELFirmwareUpdate built with a model and a firmware version then downloads it, fills a
 * FirmwareReleaseInfo and grades the release against the device. The route and settings must be in
 * place before the fetch. Prompts and requests recorded by the fixture show what the user was told
 * and whether the network was touched.
 */
#include "UpdateTestFixture.h"
#include "protocol/DeviceModels.h"
#include "updates/QELFirmwareUpdate.h"

namespace
{
// The attribute strings are pasted in unescaped, so callers pass complete name="value" pairs;
// versionChildren lands inside the VERSION element.
juce::String product (const juce::String& productAttributes, const juce::String& versionAttributes,
                      const juce::String& versionChildren = {})
{
    return "<PRODUCT " + productAttributes + "><VERSION " + versionAttributes + ">" + versionChildren
           + "</VERSION></PRODUCT>";
}

juce::String firmwareFeed (const juce::String& products)
{
    return "<?xml version=\"1.0\"?>\n<FIRMWAREFEED>" + products + "</FIRMWAREFEED>";
}

struct FirmwareTest : public UpdateTest
{
    void serveFirmware (const juce::String& products)
    {
        server.setRoute (firmwareFeedPath(), LocalHttpServer::text (firmwareFeed (products), 200, "text/xml"));
    }

    /** A check for a KR5 with the given firmware. */
    std::unique_ptr<QELFirmwareUpdate> check (juce::uint32 major, juce::uint32 minor, juce::uint8 model = DeviceModel::kr5)
    {
        // The text "KR5 5.01" stays the same whatever version is passed, so the comparisons below
        // rest on the numeric major and minor.
        return std::make_unique<QELFirmwareUpdate> (nullptr, model, major, minor, "KR5 5.01", &settings, juce::String());
    }
};
} // namespace

TEST_F (FirmwareTest, ReadsTheProductsOfTheModel)
{
    server.setRoute ("/notes.txt", LocalHttpServer::text ("5.02: new amps."));
    // The first product has the highest version but another model, so picking by version alone
    // would fail. 65554 is 65536 + 18, which leaves 18 in the low 16 bits. The last product
    // matches model 18 but has its VERSION element renamed, and neither its name nor its major 7
    // may reach the record.
    serveFirmware (product ("modelID=\"17\" name=\"KR2\"", "major=\"9\" revision=\"9\"")
                   + product ("modelID=\"65554\" name=\"KR5\"", "major=\"5\" revision=\"1\" compatibility=\"true\"",
                              "<FIRMWARE url=\"https://x.com/kr5-501.zip\" isZip=\"true\">"
                              "<zipAsset filename=\"a.syx\" name=\"A\" description=\"first\" releaseNotes=\"n1\"/></FIRMWARE>")
                   + product ("modelID=\"18\" name=\"KR5 II\"", "major=\"5\" revision=\"2\" encrypted=\"\" eol=\"1\"",
                              "<FIRMWARE url=\"https://x.com/kr5-502.zip\"><zipAsset filename=\"b.syx\"/></FIRMWARE>"
                              "<RELEASENOTES url=\"" + server.url ("/notes.txt") + "\"/>"
                              "<FACTORYPRESETS url=\"https://x.com/presets\"/>")
                   + product ("modelID=\"18\" name=\"no version\"", "major=\"7\"").replace ("VERSION", "RELEASE"));

    auto firmware = check (5, 0);
    FirmwareReleaseInfo release;
    ASSERT_TRUE (firmware->fetchFirmwareFeed (18, release));

    EXPECT_EQ (release.modelId, 18) << "modelID 65554 matches model 18 on its low 16 bits";
    EXPECT_EQ (release.productName, "KR5 II") << "a later matching product overwrites";
    EXPECT_EQ (release.major, 5u);
    EXPECT_EQ (release.revision, 2u);
    // The earlier match said true; the later one lacks the attribute, which reads as false instead
    // of keeping the old value.
    EXPECT_FALSE (release.compatibility);
    // Here eol is "1", while the final firmware test below writes "true"; both count as set. The
    // empty encrypted attribute counts as false.
    EXPECT_TRUE (release.eol);
    EXPECT_FALSE (release.encrypted);
    EXPECT_EQ (release.firmware.url, "https://x.com/kr5-502.zip");
    // Single values are overwritten by a later match, but assets accumulate in feed order. The
    // assertion also guards the two indexed reads below.
    ASSERT_EQ (release.firmware.zipAssets.size(), 2) << "the assets of both products";
    EXPECT_EQ (release.firmware.zipAssets[0].description, "first");
    EXPECT_EQ (release.firmware.zipAssets[1].filename, "b.syx");
    EXPECT_EQ (release.releaseNotes, "5.02: new amps.");
    EXPECT_TRUE (release.hasFactoryPresets);
    EXPECT_EQ (release.factoryPresetUrl, "https://x.com/presets");
    // The FACTORYPRESETS element has just a url, so its version is expected to equal the product's
    // 5 and 2.
    EXPECT_EQ (release.factoryPresetMajor, 5u);
    EXPECT_EQ (release.factoryPresetRevision, 2u);

    FirmwareReleaseInfo other;
    EXPECT_FALSE (firmware->fetchFirmwareFeed (20, other));
}

TEST_F (FirmwareTest, ComparesWithTheDevicesFirmware)
{
    serveFirmware (product ("modelID=\"18\"", "major=\"5\" revision=\"1\" compatibility=\"true\""));

    struct Case
    {
        const char* name;
        juce::uint32 major, minor;
        juce::uint8 model;
        int result;
    };

    // The feed offers 5.1. The beta row passes 5 | 0x40 = 69: compared raw, 69 would beat 5 and
    // hide the release, so the bit has to come off first. What remains is 5.1 again, and the
    // finished release still counts as newer than its beta.
    const Case cases[] = {
        { "older major", 4, 9, 18, QELFirmwareUpdate::newerForUtility },
        { "older revision", 5, 0, 18, QELFirmwareUpdate::newerForUtility },
        { "the same", 5, 1, 18, QELFirmwareUpdate::nothingNewer },
        { "a beta of the same", 5 | 0x40, 1, 18, QELFirmwareUpdate::newerForUtility },
        { "newer", 5, 2, 18, QELFirmwareUpdate::nothingNewer },
    };

    for (const auto& c : cases)
    {
        auto firmware = check (c.major, c.minor, c.model);
        FirmwareReleaseInfo release;
        EXPECT_EQ (firmware->isNewerVersion (&release), c.result) << c.name;
        EXPECT_EQ (release.major, 5u) << c.name << ": the release is handed out";

        juce::String text;
        juce::uint32 major = 0, revision = 0;
        firmware->getVersionText (text, major, revision);
        // Revision 1 is padded to two digits, giving "5.01" and not "5.1".
        EXPECT_EQ (text, "5.01") << c.name;
        EXPECT_EQ (revision, 1u) << c.name;
    }

    EXPECT_TRUE (check (5 | 0x40, 1, 18)->isBeta());
    EXPECT_FALSE (check (5 | 0x40, 1, 21)->isBeta()) << "model 21 keeps the bit in its major";

    // Same release, but without compatibility: a newer version is now reported as newerByHand
    // instead of newerForUtility. Passing no record is allowed.
    serveFirmware (product ("modelID=\"18\"", "major=\"5\" revision=\"1\" compatibility=\"false\""));
    EXPECT_EQ (check (5, 0)->isNewerVersion (nullptr), QELFirmwareUpdate::newerByHand);
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (FirmwareTest, TheFinalFirmwareIsToldWithItsNotes)
{
    server.setRoute ("/notes.txt", LocalHttpServer::text ("Last one."));
    serveFirmware (product ("modelID=\"18\"", "major=\"5\" revision=\"1\" eol=\"true\"",
                            "<RELEASENOTES url=\"" + server.url ("/notes.txt") + "\"/>"));

    // The device's 5.2 is already ahead of the feed's 5.1, yet the end-of-life flag decides the
    // result. The downloaded notes follow the message after a blank line.
    EXPECT_EQ (check (5, 2)->isNewerVersion (nullptr), QELFirmwareUpdate::finalVersion);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Firmware Update");
    EXPECT_EQ (prompts.shown[0].prompt.text,
               "5.01 is the final firmware version. No future updates are planned.\n\nLast one.");
}

TEST_F (FirmwareTest, NothingIsFetchedWhileTheCheckIsSwitchedOff)
{
    // Version 6 would beat the device's 5.0 if the feed were read, so nothingNewer can come only
    // from the switch.
    serveFirmware (product ("modelID=\"18\"", "major=\"6\" compatibility=\"true\""));
    settings.setValue (QELFirmwareUpdate::skipCheckKey, true);

    FirmwareReleaseInfo release;
    // 99 is a marker that no feed here contains; finding it afterwards shows that nothing wrote to
    // the record.
    release.major = 99;
    EXPECT_EQ (check (5, 0)->isNewerVersion (&release), QELFirmwareUpdate::nothingNewer);
    EXPECT_EQ (release.major, 99u) << "the record is untouched";
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (FirmwareTest, BadFeedsGiveNothingNewer)
{
    // These are an empty answer, plain text, markup with a different root, and a proper feed whose
    // empty modelID must not match model 18.
    const juce::String bodies[] = { "", "not a feed", "<html><body>busy</body></html>",
                                    firmwareFeed (product ("modelID=\"\" name=\"\"", "major=\"\" revision=\"\"")) };

    for (const auto& body : bodies)
    {
        server.setRoute (firmwareFeedPath(), LocalHttpServer::text (body, 200, "text/xml"));
        FirmwareReleaseInfo release;
        release.major = 99;
        EXPECT_EQ (check (4, 0)->isNewerVersion (&release), QELFirmwareUpdate::nothingNewer) << body;
        EXPECT_EQ (release.major, 99u) << body;
    }

    server.setRoute (firmwareFeedPath(), LocalHttpServer::text ("<html>down</html>", 404, "text/html"));
    EXPECT_EQ (check (4, 0)->isNewerVersion (nullptr), QELFirmwareUpdate::nothingNewer);
}

TEST_F (FirmwareTest, AFeedWithANumberOutOfRangeIsRefused)
{
    // 4294967301 is 2^32 + 5, so cutting it to 32 bits would give a believable major 5, newer than
    // the device's 4. In the last feed the bad number belongs to another product ahead of a good
    // match, and still the whole feed is refused.
    const juce::String feeds[] = {
        product ("modelID=\"18\" name=\"KR5\"", "major=\"4294967301\" revision=\"0\""),
        product ("modelID=\"18\" name=\"KR5\"", "major=\"5\" revision=\"-1\""),
        product ("modelID=\"18\" name=\"KR5\"", "major=\"-2147483648\" revision=\"0\""),
        product ("modelID=\"99999999999999999999\" name=\"other\"", "major=\"9\" revision=\"0\"")
            + product ("modelID=\"18\" name=\"KR5\"", "major=\"5\" revision=\"9\""),
    };

    for (const auto& products : feeds)
    {
        serveFirmware (products);
        auto firmware = check (4, 0);
        FirmwareReleaseInfo release;
        release.major = 99;

        EXPECT_FALSE (firmware->fetchFirmwareFeed (18, release)) << products;
        EXPECT_EQ (firmware->getCheckFailure(),
                   "Could not reach 127.0.0.1: its answer holds a number out of range. Check the address in "
                   "Preferences.")
            << products;
        EXPECT_EQ (release.major, 99u) << products << ": the record is left as it was";
        // The name is valid in these feeds, so an empty one shows that values are not copied to
        // the caller before the whole feed has passed.
        EXPECT_EQ (release.productName, "") << products;
        // Repeating the check on the same object gives no update either, and the failure stays out
        // of the prompts, as checked after the loop.
        EXPECT_EQ (firmware->isNewerVersion (nullptr), QELFirmwareUpdate::nothingNewer) << products;
    }

    EXPECT_TRUE (prompts.shown.empty());
}
