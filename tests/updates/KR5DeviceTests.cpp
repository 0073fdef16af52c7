/*
 * Checks the KR5 driver's decisions that need no dialog: what kind of file it was given, whether
 * the connected firmware takes Pelvox data, which notice follows a transfer, and how the first
 * preset number is requested. Files are built in memory from counts of SysEx functions, because
 * the classification depends on which functions occur, how often, and for which model. The driver
 * stores the kind it finds, and the notice text is chosen from that stored kind.
 */
#include "SendFileFixtures.h"
#include "protocol/ParamMessage.h"
#include "protocol/SysExFrame.h"
#include "updates/KR5Device.h"

#include <gtest/gtest.h>

namespace
{
/** A file of count messages of each function, for the model, each with a few payload bytes. */
juce::MemoryBlock fileOf (std::initializer_list<std::pair<juce::uint8, int>> messages, juce::uint8 model = 18)
{
    return SendFiles::messages (messages, model);
}

// The major number may carry the flag 0x40, which marks a beta: 4 | 0x40 is 68 and still fits the
// byte.
DeviceVersionInfo kr5Firmware (int major, int minor)
{
    DeviceVersionInfo version;
    version.model = 18;
    version.major = (juce::uint8) major;
    version.minor = (juce::uint8) minor;
    return version;
}
} // namespace

TEST (KR5Device, ClassifiesEveryKindOfFileAndSaysWhyItRefusesOne)
{
    // An empty message means that the driver gives no reason, which is also the case for files it
    // does not recognise.
    struct Case
    {
        const char* name;
        juce::MemoryBlock file;
        DeviceVersionInfo firmware;
        int kind;
        juce::String message;
    };

    const auto fw500 = kr5Firmware (5, 0), fw410 = kr5Firmware (4, 10), fw410beta = kr5Firmware (4 | 0x40, 10);
    juce::MemoryBlock junkFirst ("junk", 4);
    // The block is built twice, once for its data and once for its size; both have the same
    // content, and append copies the bytes before they are gone.
    junkFirst.append (fileOf ({ { 0x77, 1 } }).getData(), fileOf ({ { 0x77, 1 } }).getSize());

    // The counts sit on the limits: 1 preset is a single, 2 to 128 are a bank and 129 are all
    // banks, while 1024 cabs pass and 1025 are refused. One foreign message among presets refuses
    // the whole file. Another model's presets are rejected, but its cabs and foot controller
    // updates are accepted. Model 99 has no name, which leaves two spaces in the message.
    const Case cases[] = {
        { "one preset", fileOf ({ { 0x77, 1 } }), fw500, presetFile, {} },
        { "two presets", fileOf ({ { 0x77, 2 } }), fw500, presetBankFile, {} },
        { "a bank", fileOf ({ { 0x77, 128 } }), fw500, presetBankFile, {} },
        { "all banks", fileOf ({ { 0x77, 129 } }), fw500, allPresetBanksFile, {} },
        { "one cab", fileOf ({ { 0x7A, 1 } }), fw500, cabFile, {} },
        { "a cab bank", fileOf ({ { 0x7A, 1024 } }), fw500, cabBankFile, {} },
        { "too many cabs", fileOf ({ { 0x7A, 1025 } }), fw500, refusedFile,
          "The KR5 does not support Cab bank files with more than 1024 cabs." },
        { "the other program's data among presets", fileOf ({ { 0x77, 3 }, { 0x46, 1 } }), fw500, refusedFile,
          "The selected file is not supported by Vandrel-Bot. Please use Zib-Edit to transfer this file." },
        { "Pelvox data on 4.10", fileOf ({ { 0x5D, 3 } }), fw410, refusedFile,
          "The connected KR5 version does not support Pelvox(tm) files. Please install firmware 5.00 or greater." },
        { "Pelvox data on 4.10 beta", fileOf ({ { 0x5D, 3 } }), fw410beta, refusedFile,
          "The connected KR5 version does not support Pelvox(tm) files. Please install firmware 5.00 or greater." },
        { "Pelvox data on 5.00", fileOf ({ { 0x5D, 3 } }), fw500, pelvoxFile, {} },
        { "a system backup", fileOf ({ { 0x51, 1 }, { 0x52, 4 } }), fw500, systemBackupFile, {} },
        { "firmware", fileOf ({ { 0x7D, 1 }, { 0x7E, 4 }, { 0x7F, 1 } }), fw500, firmwareFile, {} },
        { "firmware-type data", fileOf ({ { 0x6D, 1 } }), fw500, firmwareTypeFile, {} },
        { "a foot-controller update", fileOf ({ { 0x04, 5 } }), fw500, footControllerFile, {} },
        { "a KR2 preset", fileOf ({ { 0x77, 1 } }, 17), fw500, otherModelFile,
          "The selected file is for the KR2 and is not valid for the KR5." },
        { "a preset of an unlisted model", fileOf ({ { 0x77, 1 } }, 99), fw500, otherModelFile,
          "The selected file is for the  and is not valid for the KR5." },
        { "a KR2 cab", fileOf ({ { 0x7A, 1 } }, 17), fw500, cabFile, {} },
        { "a KR2 foot-controller update", fileOf ({ { 0x04, 2 } }, 17), fw500, footControllerFile, {} },
        { "a KR2 file of nothing counted", fileOf ({ { 0x10, 2 } }, 17), fw500, otherModelFile,
          "The selected file is for the KR2 and is not valid for the KR5." },
        { "nothing counted", fileOf ({ { 0x10, 2 } }), fw500, notRecognisedFile, {} },
        { "not our header", juce::MemoryBlock ("\xf0\x00\x01\x74\x12\x77\xf7", 7), fw500, notRecognisedFile, {} },
        { "junk before the first header", junkFirst, fw500, notRecognisedFile, {} },
        { "empty", juce::MemoryBlock(), fw500, notRecognisedFile, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new driver for each case, so the stored kind cannot come from the case before.
        KR5Device driver;
        driver.setConnectedDevice (18, c.firmware, {});
        // Starts with text in it, so a case without a reason also proves that the driver clears
        // the message.
        juce::String message ("left over");
        EXPECT_EQ (driver.classifySysexFile (c.file, message), c.kind);
        EXPECT_EQ (driver.getFileKind(), c.kind);
        EXPECT_EQ (message, c.message);
    }
}

TEST (KR5Device, TakesPelvoxDataFromFirmware5OfTheKR5Only)
{
    // The beta flag must be removed before comparing: 4 | 0x40 is 68, which would otherwise pass
    // as 5 or more. Model 17 is refused even with major version 12, so the model counts as well as
    // the number.
    const std::tuple<int, int, bool> cases[] = { { 18, 5, true }, { 18, 6, true }, { 18, 4, false },
                                                 { 18, 5 | 0x40, true }, { 18, 4 | 0x40, false }, { 17, 12, false } };

    for (const auto& [model, major, supported] : cases)
    {
        KR5Device driver;
        auto version = kr5Firmware (major, 0);
        // The helper always fills in model 18, so the row's model has to replace it.
        version.model = (juce::uint8) model;
        driver.setConnectedDevice ((juce::uint8) model, version, {});
        EXPECT_EQ (driver.supportsPelvox(), supported) << model << " " << major;
    }
}

TEST (KR5Device, NoticesAfterFirmwareAndPelvoxData)
{
    KR5Device driver;
    driver.setConnectedDevice (18, kr5Firmware (5, 0), {});
    juce::String text;

    // Setting the kind directly stands in for a classified file, as the text depends on the kind
    // alone in these checks.
    driver.setFileKind (firmwareFile);
    driver.firmwareNoticeText (text);
    EXPECT_TRUE (text.startsWith ("IMPORTANT!\n\nThe transfer is complete but the KR5 may need time to process and "
                                  "program the new firmware.\n\nPlease watch the screen of your KR5 for the \"UPDATE "
                                  "COMPLETE\" message"));
    EXPECT_TRUE (text.endsWith ("try \"Refresh After New Firmware\" in the editor's Settings menu as a first step."));

    driver.setFileKind (pelvoxFile);
    driver.firmwareNoticeText (text);
    EXPECT_TRUE (text.contains ("may need time to process and program the new Pelvox data.\n\n"));

    driver.setFileKind (firmwareTypeFile);
    driver.firmwareNoticeText (text);
    EXPECT_TRUE (text.endsWith ("wait until the \"Programming...\" message disappears before rebooting."));
}

TEST (KR5Device, AsksForTheFirstPresetNumberAsAGlobalParameterRead)
{
    KR5Device driver;
    juce::MidiMessage request;
    driver.buildSettingsRequest (kr5Firmware (5, 0), request);

    ParamMessage parsed;
    // Stops the test if the request does not parse, since the fields below would then mean
    // nothing.
    ASSERT_TRUE (parseParamMessage (request, parsed));
    EXPECT_EQ (request.getRawData()[SysExFrame::functionPosition], 0x01);
    // Kind 27, block 1 and parameter 83 have to match what the driver accepts in the reply, or the
    // answer to its own request would be ignored.
    EXPECT_EQ (parsed.kind, 27);
    EXPECT_EQ (parsed.a, 1);
    EXPECT_EQ (parsed.b, 83);
    // A read carries no value of its own, so both the value and the length are 0.
    EXPECT_EQ (parsed.value, 0u);
    EXPECT_EQ (parsed.length, 0);
}
