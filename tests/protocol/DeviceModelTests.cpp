/*
 * Checks what is derived from a device model, namely names, preset counts, translation and
 * descriptions, and then how a SysEx file is classified. The file tests assemble their input from
 * single frames: presetMessages and cabMessages give complete sets, append and repeat join them,
 * and toBlock turns the bytes into the block that classifySysExData and describeSysExFileType
 * take. Much of it is laid out as tables, so a new rule usually means a new row.
 */
#include "ProtocolTestHelpers.h"
#include "protocol/DeviceInfo.h"
#include "protocol/SysExFileKind.h"

#include <gtest/gtest.h>

TEST (DeviceModels, TableHoldsEveryModelInOrder)
{
    int rows = 0;

    // The table has no stored length; a row with id -1 closes it and is not counted.
    while (deviceModelTable[rows].id != -1)
        ++rows;

    EXPECT_EQ (rows, 15);

    juce::String name;
    EXPECT_TRUE (findDeviceModelName (Model::kr5, name));
    EXPECT_EQ (name, "KR5");
    EXPECT_FALSE (findDeviceModelName (9, name));
    // No model is selected here first, so a test that ran earlier in the same process must have
    // put back the model it changed.
    EXPECT_EQ (currentSysExModel.load(), DeviceModel::kr5);
}

TEST (DeviceModels, PresetCountsPerModelAndFirmware)
{
    // The system info is optional, and null stands for a device that has not reported any.
    auto count = [] (int model, int major, int minor, const DeviceSystemInfo* system = nullptr)
    {
        DeviceVersionInfo version;
        version.model = (juce::uint8) model;
        version.major = major;
        version.minor = minor;
        return getPresetCountForModel (version, system);
    };

    DeviceSystemInfo big;
    big.presetCount = 1024;
    // Its count is left at the default, which the last check below expects to be 0.
    DeviceSystemInfo empty;

    EXPECT_EQ (count (Model::zibFx2, 1, 0), 384);
    EXPECT_EQ (count (Model::wq3, 1, 0), 128);
    // The count changes between firmware 15.03 and 15.04, so both sides of the step are checked.
    EXPECT_EQ (count (Model::zibFx2XlPlus, 15, 3), 512);
    EXPECT_EQ (count (Model::zibFx2XlPlus, 15, 4), 768);
    EXPECT_EQ (count (Model::zibFx2Xl, 16, 0), 768);
    // For this model a reported count wins only if it is not zero: 1024 is taken over, while a
    // count of 0 falls back to 512 just as missing info does.
    EXPECT_EQ (count (Model::zibFx3, 1, 0), 512);
    EXPECT_EQ (count (Model::zibFx3, 1, 0, &big), 1024);
    EXPECT_EQ (count (Model::zibFx3, 1, 0, &empty), 512);
    EXPECT_EQ (count (Model::kr5, 7, 5), 512);
    // This model has no built-in count: without system info the result is -1 for unknown, and with
    // it the reported number stands, even when that is 0.
    EXPECT_EQ (count (Model::pl6, 1, 0), -1);
    EXPECT_EQ (count (Model::pl6, 1, 0, &big), 1024);
    EXPECT_EQ (count (Model::pl6, 1, 0, &empty), 0);
}

TEST (DeviceModels, TranslatablePresets)
{
    struct Case
    {
        juce::uint8 from, to;
        bool possible, needsTranslation;
    };

    const Case cases[] = { { Model::kr5, Model::kr2, true, true },    { Model::kr5, Model::wq3, false, false },
                           { Model::wq3, Model::wq3, true, false },   { Model::zibFx2, Model::pl6, true, true },
                           { Model::kr5, Model::kr5, true, false } };

    for (const auto& c : cases)
    {
        // Starts as the opposite of the expected answer, so a call that leaves it unset fails the
        // check below. The out value is expected even where no translation is possible.
        bool needs = ! c.needsTranslation;
        EXPECT_EQ (canTranslatePreset (c.from, c.to, needs), c.possible);
        EXPECT_EQ (needs, c.needsTranslation);
    }
}

TEST (DeviceModels, DescriptionTexts)
{
    struct Case
    {
        int model, major, minor;
        juce::uint16 presetCount;
        bool known;
        const char* name;
        const char* firmware;
    };

    // In the first row 0x47 is 0x40 + 7: the extra bit shows as "beta" and the 7 as the major
    // number. For the two XL rows the tens of the major number choose a name and the units remain,
    // so 22 with minor 3 ends in 2.03 and 31 with 50 in 1.50. A preset count of 1024 instead of
    // 512 is what makes the third row a mk II. Minor numbers are padded to two digits.
    const Case cases[] = {
        { Model::kr5, 0x47, 5, 0, true, "KR5", "7.05 - beta" },
        { Model::kr5, 7, 12, 0, true, "KR5", "7.12" },
        { Model::zibFx3, 2, 0, 1024, true, "Zib-Fx III mk II", "2.00" },
        { Model::zibFx3, 2, 0, 512, true, "Zib-Fx III", "2.00" },
        { Model::zibFx2XlPlus, 22, 3, 0, true, "Zib-Fx II XL+", "Corvane 2.03" },
        { Model::zibFx2Xl, 31, 50, 0, true, "Zib-Fx II XL", "Velkin 1.50" },
        { Model::wq3, 4, 1, 0, true, "WQ3", "4.01" },
        { 9, 1, 2, 0, false, "Device Id 9", "1.02" },
    };

    for (const auto& c : cases)
    {
        DeviceVersionInfo version;
        version.model = (juce::uint8) c.model;
        version.major = c.major;
        version.minor = c.minor;
        // Filled in to agree with the two parts: 7 and 12 give 7.12.
        version.version = (float) c.major + (float) c.minor / 100.0f;
        DeviceSystemInfo system;
        system.presetCount = c.presetCount;

        juce::String name, firmware;
        // An unknown model returns false but still fills in both texts, so name and firmware are
        // compared in that case too.
        EXPECT_EQ (version.getDescription (name, firmware, &system), c.known);
        EXPECT_EQ (name, c.name);
        EXPECT_EQ (firmware, c.firmware);
    }
}

namespace
{
// A complete preset is a header, one data message and an end. The bank is the first payload byte
// of the header, which lets a test ask for a system bank.
Bytes presetMessages (juce::uint8 model, juce::uint8 bank = 0)
{
    Bytes file = makeFrame (model, Fn::presetHeader, { bank, 1, 0, 0, 0 });
    append (file, makeFrame (model, Fn::presetData, { 1, 0, 5, 0, 0 }));
    append (file, makeFrame (model, Fn::presetEnd, { 5, 0, 0 }));
    return file;
}

Bytes cabMessages (juce::uint8 model, juce::uint8 header = Fn::cabHeader, juce::uint8 end = Fn::cabEnd)
{
    Bytes file = makeFrame (model, header, { 1, 0, 0, 0 });
    // The data message takes the function number after the header's, so passing another header and
    // end is enough to get the high-resolution form.
    append (file, makeFrame (model, (juce::uint8) (header + 1), { 0, 0 }));
    append (file, makeFrame (model, end, { 0, 0, 0, 0, 0 }));
    return file;
}

Bytes repeat (const Bytes& part, int times)
{
    Bytes all;
    for (int i = 0; i < times; ++i)
        append (all, part);
    return all;
}
} // namespace

TEST (SysExFileKinds, ClassifiesTheUsualFiles)
{
    // The message naming the cabs comes before the preset, and the two cabs follow it; this order
    // makes one set, which is repeated below for the bank.
    Bytes presetWithCabs = makeFrame (Model::kr5, Fn::presetCab, { 3, 0 });
    append (presetWithCabs, presetMessages (Model::kr5));
    append (presetWithCabs, cabMessages (Model::kr5));
    append (presetWithCabs, cabMessages (Model::kr5));

    // The lone header is followed by a full preset, so the file holds two headers but only one end
    // and cannot be matched up.
    Bytes twoHeadersOneEnd = makeFrame (Model::kr5, Fn::presetHeader, { 0, 1, 0, 0, 0 });
    append (twoHeadersOneEnd, presetMessages (Model::kr5));

    Bytes cabWithoutEnd = makeFrame (Model::kr5, Fn::cabHeader, { 1, 0, 0, 0 });
    append (cabWithoutEnd, makeFrame (Model::kr5, Fn::cabData, { 0, 0 }));

    // The byte lies in front of the first message, and a single one is enough to make the file
    // unknown.
    Bytes withStray { 0x00 };
    append (withStray, presetMessages (Model::kr5));

    // Two complete presets for different models: the table expects a single preset here, not a
    // bank.
    Bytes mixed = presetMessages (Model::kr5);
    append (mixed, presetMessages (Model::kr2));

    Bytes firmware = makeFrame (Model::kr5, Fn::firmwareStart, { 1 });
    append (firmware, makeFrame (Model::kr5, 0x7E, { 1 }));
    append (firmware, makeFrame (Model::kr5, Fn::firmwareEnd, { 1 }));

    // Header and data without an end are enough for this kind, unlike for a preset or a cab.
    Bytes systemData = makeFrame (Model::wq3, Fn::earlierSystemDataHeader, { 1, 0, 0 });
    append (systemData, makeFrame (Model::wq3, Fn::earlierSystemData, { 1 }));

    struct Case
    {
        const char* what;
        Bytes file;
        SysExFileKind expected;
    };

    // Which bank number means system data depends on the model: bank 3 does for Model::zibFx2,
    // whereas Model::zibFx2XlPlus uses 6 there and treats 3 as an ordinary preset. Empty input and
    // a message from another maker give unknown.
    const Case cases[] = {
        { "one preset", presetMessages (Model::kr5), SysExFileKind::preset },
        { "128 presets", repeat (presetMessages (Model::kr5), 128), SysExFileKind::presetBank },
        { "preset with two cabs", presetWithCabs, SysExFileKind::presetWithCabs },
        { "two preset-cab sets", repeat (presetWithCabs, 2), SysExFileKind::presetWithCabsBank },
        { "one cab", cabMessages (Model::kr5), SysExFileKind::cab },
        { "twenty cabs", repeat (cabMessages (Model::kr5), 20), SysExFileKind::cabBank },
        { "high-resolution cab", cabMessages (Model::kr5, Fn::highResCabHeader, Fn::highResCabEnd),
          SysExFileKind::cab },
        { "cab without end", cabWithoutEnd, SysExFileKind::unknown },
        { "model-7 system bank", presetMessages (Model::zibFx2XlPlus, 6), SysExFileKind::system },
        { "model-3 system bank", presetMessages (Model::zibFx2, 3), SysExFileKind::system },
        { "model-7 bank 3", presetMessages (Model::zibFx2XlPlus, 3), SysExFileKind::preset },
        { "0x61 data", systemData, SysExFileKind::system },
        { "two headers, one end", twoHeadersOneEnd, SysExFileKind::unknown },
        { "leading stray byte", withStray, SysExFileKind::unknown },
        { "two models", mixed, SysExFileKind::preset },
        { "firmware", firmware, SysExFileKind::firmware },
        { "nothing", {}, SysExFileKind::unknown },
        { "foreign maker", { 0xF0, 0x43, 0x10, 0x4C, 0x00, 0x77, 0xF7 }, SysExFileKind::unknown },
    };

    for (const auto& c : cases)
        EXPECT_EQ (classifySysExData (toBlock (c.file)), c.expected) << c.what;
}

TEST (SysExFileKinds, KindTextsAndTheTwoLineDescription)
{
    // The texts are indexed by the value of the enum, from unknown at 0 to firmware at 8, so
    // reordering SysExFileKind or adding a kind in the middle breaks the pairing.
    const char* texts[] = { "<unknown file type>", "Cab File", "Cab-Bank File", "Preset File", "Preset-Bank File",
                            "System File", "Preset-Cab File", "Preset-Cab-Bank File", "Firmware File" };

    for (int kind = 0; kind <= 8; ++kind)
        EXPECT_EQ (getSysExFileKindText ((SysExFileKind) kind), texts[kind]);

    juce::String text;
    describeSysExFileType (toBlock (presetMessages (Model::kr5)), text);
    EXPECT_EQ (text, "Device:        KR5\nFile Type:    Preset File");

    // Without a single message there is neither a model nor a kind, so both lines show their
    // placeholder.
    describeSysExFileType (toBlock ({ 1, 2, 3 }), text);
    EXPECT_EQ (text, "Device:        <unknown device>\nFile Type:    <unknown file type>");

    // Model 9 is not in the device table. The name stays empty, in contrast to the placeholder
    // above, and the file type is still recognised from the functions.
    describeSysExFileType (toBlock (presetMessages (9)), text);
    EXPECT_EQ (text, "Device:        \nFile Type:    Preset File");
}
