/*
 * Checks the behaviour that drivers inherit from vbDevice: counting functions in a file, the texts
 * for transfers, notices and status codes, the model names, the timestamp and the capability
 * answers. PlainDriver adds nothing to the base, so a result obtained through it is the base's
 * own; KR5Device appears only as a contrast for the capabilities. The text tests first give the
 * driver a connected model and a file kind, because both decide which sentence is made and which
 * name goes into it.
 */
#include "protocol/SysExFrame.h"
#include "updates/KR5Device.h"
#include "updates/vbDeviceTexts.h"

#include <gtest/gtest.h>

namespace
{
/** The base driver, with nothing of a model's own. */
class PlainDriver final : public vbDevice
{
};

/** A frame of the function with the payload, for the model. */
juce::MemoryBlock frameOf (juce::uint8 function, int payloadSize, juce::uint8 model = 18)
{
    // The payload is filled with zeros, so none of its bytes can be mistaken for one of the
    // function numbers being counted.
    juce::MemoryBlock payload ((size_t) payloadSize, true);
    juce::MidiMessage message;
    buildSysEx (message, function, payload, model);
    return juce::MemoryBlock (message.getRawData(), (size_t) message.getRawDataSize());
}

juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock all;

    for (auto& part : parts)
        all.append (part.getData(), part.getSize());

    return all;
}

juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    // The values are ints so that callers can mix literals such as 0xF0 with the maker's id bytes;
    // each is cut to one byte here and must fit 0 to 255.
    for (auto v : values)
    {
        const auto b = (juce::uint8) v;
        block.append (&b, 1);
    }

    return block;
}

/** The driver with the file kind set and the connected model given. */
template <typename Driver>
void connect (Driver& driver, int fileKind, juce::uint8 model)
{
    // Version and status stay at their defaults, as the texts under test are chosen by the kind
    // and filled with the model's name.
    driver.setConnectedDevice (model, DeviceVersionInfo(), DeviceSystemInfo());
    driver.setFileKind (fileKind);
}
} // namespace

TEST (vbDevice, CountsTheRegisteredFunctionsOfAFile)
{
    // The maker's header without a model byte.
    const auto header = bytes ({ 0xF0, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2] });

    struct Case
    {
        const char* what;
        juce::MemoryBlock file;
        int count77, count7A, count10;
    };

    // A message counts by its function and the maker's header, whatever its model: the frame for
    // model 16 counts like the one for 18. In the message of 5 bytes, 0x77 follows the 4 header
    // bytes directly and so stands in the model's place, which leaves no function to count.
    const Case cases[] = {
        { "one 0x77 and one 0x7A message", join ({ frameOf (0x77, 4), frameOf (0x7A, 10) }), 1, 1, 0 },
        { "two of one kind, another model of the maker", join ({ frameOf (0x77, 4), frameOf (0x77, 0, 16) }), 2, 0, 0 },
        { "junk before the first header is skipped", join ({ bytes ({ 0x12, 0x34, 0xF7, 0x00 }), frameOf (0x7A, 2) }), 0, 1, 0 },
        { "a message of 5 bytes counts nothing", join ({ header, bytes ({ 0x77 }) }), 0, 0, 0 },
        { "without the maker's header nothing counts", bytes ({ 0xF0, 0x43, 0x10, 0x4C, 0x77, 0x00, 0xF7 }), 0, 0, 0 },
        { "an empty file", {}, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        PlainDriver driver;
        driver.registerFunction (0x77);
        driver.registerFunction (0x7A);
        driver.registerFunction (0x10);
        driver.registerFunction (0x77); // once only
        // This leaves a count of 1 for 0x10, so the 0 expected in each case below also proves that
        // the next call cleared it.
        driver.countFunctions (join ({ frameOf (0x10, 1) })); // counts start again with each file

        driver.countFunctions (c.file);
        EXPECT_EQ (driver.getFunctionCount (0x77), c.count77) << c.what;
        EXPECT_EQ (driver.getFunctionCount (0x7A), c.count7A) << c.what;
        EXPECT_EQ (driver.getFunctionCount (0x10), c.count10) << c.what << ": registered, absent";
        // A function that was never registered gives -1, which keeps it apart from a registered
        // one that the file lacks, with 0.
        EXPECT_EQ (driver.getFunctionCount (0x55), -1) << c.what << ": not registered";
    }
}

TEST (vbDevice, TransferCompleteAndCancelledTextsByFileKind)
{
    struct Case
    {
        int kind;
        const char* complete; ///< with @ for the model's name; null for none
        const char* cancelled;
    };

    // The kinds run from 0 to 17, plus -1, so both ends beyond the kinds with texts are covered.
    // Kinds 11 and 14 have a text for cancelling but none for completion, so the two methods must
    // be judged separately.
    const Case cases[] = {
        { 0, nullptr, nullptr },
        { 1, nullptr, nullptr },
        { 2, nullptr, nullptr },
        { 3, "Transfer complete!\nYour preset has been sent to the edit buffer of the @.\n\nIf you wish to store the preset, please do so before continuing.",
          "Transfer cancelled!" },
        { 4, "Transfer complete!\nThe bank has been sent to the @.",
          "Transfer cancelled!\nNote that some of the presets have been overwritten." },
        { 5, "Transfer complete!\nAll banks have been sent to the @.",
          "Transfer cancelled!\nNote that some of the presets have been overwritten." },
        { 6, "Transfer complete!\nAll factory banks have been sent to the @.",
          "Transfer cancelled!\nNote that some of the presets have been overwritten." },
        { 7, "Transfer complete!\nThe cab IR has been sent to the @.", "Transfer cancelled!" },
        { 8, "Transfer complete!\nThe cab bank has been sent to the @.",
          "Transfer cancelled!\nNote that some of the cab IRs have been overwritten" },
        { 9, "Transfer complete!\nThe cab bank has been sent to the @.",
          "Transfer cancelled!\nNote that some of the cab IRs have been overwritten" },
        { 10, "Transfer complete!\nPlease reboot the @.",
          "Transfer cancelled!\nReboot the @ before attempting another system restore." },
        { 11, nullptr, "Transfer cancelled!\nReboot the @ before attempting another update." },
        { 12, "Transfer complete!\nPlease reboot the @.", "Transfer cancelled!\nReboot the @ before attempting another update." },
        { 13, "Transfer complete!\nPlease reboot the connected foot-controller.",
          "Transfer cancelled!\nPlease reboot the connected foot-controller before attempting another update." },
        { 14, nullptr, "Transfer cancelled!\nReboot the @ before attempting another update." },
        { 15, "Transfer complete!\nPlease reboot the @.", "Transfer cancelled!\nReboot the @ before attempting another update." },
        { 16, "Transfer complete!\nPlease reboot the @.", "Transfer cancelled!\nReboot the @ before attempting another update." },
        { 17, nullptr, nullptr },
        { -1, nullptr, nullptr },
    };

    // Model 99 has no name, so the @ is replaced by nothing and a text ends in "sent to the ."
    // instead of "sent to the KR5."
    for (const auto& [model, name] : { std::pair<int, juce::String> { 18, "KR5" }, { 99, {} } })
    {
        for (const auto& c : cases)
        {
            PlainDriver driver;
            connect (driver, c.kind, (juce::uint8) model);
            // The marker shows whether a method wrote to its argument: when it returns false, the
            // caller's text must be left as it was.
            juce::String complete ("untouched"), cancelled ("untouched");

            EXPECT_EQ (driver.transferCompleteText (complete), c.complete != nullptr) << c.kind;
            EXPECT_EQ (complete, c.complete != nullptr ? juce::String (c.complete).replace ("@", name) : "untouched")
                << c.kind << " " << model;
            EXPECT_EQ (driver.transferCancelledText (cancelled), c.cancelled != nullptr) << c.kind;
            EXPECT_EQ (cancelled, c.cancelled != nullptr ? juce::String (c.cancelled).replace ("@", name) : "untouched")
                << c.kind << " " << model;
        }
    }
}

TEST (vbDevice, FirmwareNoticeByFileKind)
{
    const juce::String start ("IMPORTANT!\n\nThe transfer is complete but the KR5 needs time to process and program the new "
                              "firmware.\n\nPlease watch the screen of your KR5");
    const auto updateComplete = start + " for the \"UPDATE COMPLETE\" message with further instructions.";
    const auto programming = start + " and wait until the \"Programming...\" message disappears before rebooting.";

    // Both notices share their beginning. Kinds 11, 15 and 16 get the "UPDATE COMPLETE" ending;
    // the others, including -1 and 17, which have no transfer texts, fall back to the
    // "Programming..." one.
    for (int kind = -1; kind <= 17; ++kind)
    {
        PlainDriver driver;
        connect (driver, kind, 18);
        juce::String text;
        driver.firmwareNoticeText (text);
        EXPECT_EQ (text, kind == 11 || kind == 15 || kind == 16 ? updateComplete : programming) << kind;
    }
}

TEST (vbDevice, StatusTexts)
{
    struct Case
    {
        int code;
        const char* text;
    };

    // Code 30 still has a text of its own; 31, 200 and -1 get the general text with the number
    // appended.
    const Case cases[] = {
        { 0, "Success" },
        { 1, "Bad checksum" },
        { 19, "Bad image checksum" },
        { 25, "Firmware already current" },
        { 30, "This firmware is not compatible with your unit. It was not installed." },
        { 31, "Unkown error 31" },
        { -1, "Unkown error -1" },
        { 200, "Unkown error 200" },
    };

    PlainDriver driver;

    for (const auto& c : cases)
    {
        juce::String text;
        // The text is both returned and written to the argument, and the two must agree.
        EXPECT_EQ (driver.statusText (text, c.code), c.text) << c.code;
        EXPECT_EQ (text, c.text);
    }
}

TEST (vbDevice, ModelNamesInTheUtilitysOwnTable)
{
    // The rows are not sorted by id: 10 stands between 5 and 6, and 9 and 19 are absent. The last
    // row, -1, marks the end of the table.
    const int storedOrder[] = { 0, 1, 2, 3, 4, 5, 10, 6, 7, 8, 16, 17, 18, 20, 21, -1 };

    for (size_t i = 0; i < std::size (storedOrder); ++i)
        EXPECT_EQ (vbDeviceTexts::utilityModelNames[i].modelId, storedOrder[i]) << i;

    EXPECT_EQ (vbDevice::getModelName (18), "KR5");
    // The name is looked up by id and not by position: id 10 is in row 6, while row 10 holds id
    // 16.
    EXPECT_EQ (vbDevice::getModelName (10), "WQ3 MK II");
    EXPECT_EQ (vbDevice::getModelName (2), "Dask-202 Original/MK II");
    EXPECT_EQ (vbDevice::getModelName (9), "") << "not listed";
    EXPECT_EQ (vbDevice::getModelName (-1), "") << "the end row is no model";
}

TEST (vbDevice, TimestampOfTheLocalTime)
{
    PlainDriver driver;
    // A fixed time source makes the result repeatable. The month counts from 0 in juce::Time, so
    // the 0 here comes out as 01.
    driver.setTimeSource ([] { return juce::Time (2026, 0, 7, 9, 5, 3); }); // 7 January 2026, 09:05:03 local
    juce::String text;
    driver.makeTimestamp (text);
    // Two digits each for year, month and day, a dash, then hour, minute and second: 2026 gives
    // 26, and 9, 5, 3 give 090503.
    EXPECT_EQ (text, "260107-090503");
}

TEST (vbDevice, CapabilitiesAndTheConnectedDevice)
{
    PlainDriver plain;
    KR5Device kr5;

    // The terms are joined by ||, so a single yes from the base driver would fail the test; a
    // model's driver has to switch on what it needs.
    EXPECT_FALSE (plain.needsMidiInput() || plain.needsMidiOutput() || plain.queriesFirmwareVersion()
                  || plain.queriesStatus() || plain.checksFirmwareFeed() || plain.getTransportOptionFlag());
    EXPECT_EQ (plain.getFirmwareNoticeDelay(), 0);

    EXPECT_TRUE (kr5.needsMidiInput() && kr5.needsMidiOutput() && kr5.queriesFirmwareVersion() && kr5.queriesStatus()
                 && kr5.checksFirmwareFeed());
    EXPECT_FALSE (kr5.getTransportOptionFlag());
    EXPECT_EQ (kr5.getFirmwareNoticeDelay(), 0);
    EXPECT_TRUE (kr5.hasModel (18));

    juce::MidiMessage message;
    // The base has no message of its own to send, so it builds an empty SysEx: the start byte 0xF0
    // followed directly by the end byte 0xF7.
    plain.buildTransferEndMessage (0, message);
    EXPECT_EQ (message.getRawDataSize(), 2);
    EXPECT_EQ (message.getRawData()[0], 0xF0);
    EXPECT_EQ (message.getRawData()[1], 0xF7);
    plain.buildSettingsRequest (DeviceVersionInfo(), message);
    EXPECT_EQ (message.getRawDataSize(), 2);

    DeviceVersionInfo version;
    version.major = 12;
    version.minor = 3;
    DeviceSystemInfo status;
    status.first = 7;
    // Model, version and status are handed over in one call, and each getter must give back its
    // own part unchanged.
    plain.setConnectedDevice (18, version, status);
    EXPECT_EQ (plain.getConnectedModel(), 18);
    EXPECT_EQ (plain.getConnectedVersion().minor, 3);
    EXPECT_EQ (plain.getConnectedStatus().first, 7);
}
