/*
 * Checks how the block library judges entries saved on another model or firmware and how it
 * converts their data for the connected KR5. The compatibility tests compare checkCompatible's
 * status and conversion flag with tables, using a ConnectedLibrary that sets the version rows and
 * the device in its constructor. The conversion tests build SysEx streams with blockStream and run
 * them through convertBlockData or, with a configured blocks folder, a whole file import. They
 * take the result apart with messagesOf and parseBlockDataMessages and compare its values with
 * translatedChannel, which calls the parameter translation directly.
 */
#include "files/blocklib/BlockLibraryManager.h"
#include "files/presets/ParamTranslationTables.h"
#include "files/presets/BlockParamConversion.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceInfo.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace BlockType;

/** The rows the program starts its model version table with. */
const ModelRecord startRows[] {
    { 18, 3, 0, 0 },
    { 18, 1, 0, 0 },
    { 17, 1, 0, 1 },
    { 16, 1, 0, 1 },
    { -1, 0, 0, 0 },
};

// Block ids as the SysEx streams carry them, unlike amplifier, which is the effect type that the
// compatibility check and the library entry take.
constexpr juce::uint16 ampId = 58, modifierId = 3;

DeviceVersionInfo versionOf (int model, int major, int minor)
{
    DeviceVersionInfo version;
    version.model = (juce::uint8) model;
    version.major = major;
    version.minor = minor;
    return version;
}

/** The third generation's test, which the program only builds as the KR5's. */
struct Ded3Library : Ded3BlockLibraryManager
{
};

/** A KR5 library with the program's model version table, connected as the test says. */
struct ConnectedLibrary
{
    ConnectedLibrary (int major, int minor, int model = 18)
    {
        // The rows hold a model, the major and minor version it needs and whether to convert. Two
        // rows name model 18, and without a device the one for 3.00 decides: 2.05 is refused
        // below, though the other row asks for only 1.00.
        library.addModelVersionRows (startRows);
        library.setConnectedDevice ((juce::uint16) model, (juce::uint8) major, (juce::uint8) minor);
    }

    /** The result of the test and whether it asks for a conversion. */
    std::pair<int, bool> check (int model, int major, int minor, int type = amplifier) const
    {
        const auto version = versionOf (model, major, minor);
        // Status and flag are independent, so both are returned: model 16 at 0.90 is refused with
        // status 8 and still has the flag set.
        bool needsConversion = false;
        const auto status = library.checkCompatible (&version, type, needsConversion);
        return { status, needsConversion };
    }

    KR5BlockLibraryManager library;
};

/** One case of a compatibility table. */
struct CompatibilityCase
{
    int model, major, minor, type, status;
    bool converted;
};

void expectTable (const ConnectedLibrary& connected, std::initializer_list<CompatibilityCase> cases, const char* state)
{
    for (const auto& c : cases)
    {
        const auto [status, converted] = connected.check (c.model, c.major, c.minor, c.type);
        EXPECT_EQ (status, c.status) << state << ": model " << c.model << " at " << c.major << "." << c.minor << ", type " << c.type;
        EXPECT_EQ (converted, c.converted) << state << ": model " << c.model << " at " << c.major << "." << c.minor << ", type " << c.type;
    }
}

// Consecutive numbers give each position its own value, so a parameter or channel that lands in
// the wrong place shows up.
juce::Array<juce::int32> countingValues (int count, juce::int32 first)
{
    juce::Array<juce::int32> values;

    for (int i = 0; i < count; ++i)
        values.add (first + i);

    return values;
}

juce::MemoryBlock blockStream (juce::uint8 model, juce::uint16 id, const juce::Array<juce::int32>& values)
{
    juce::MemoryBlock stream;
    buildBlockDataStream (model, id, values, stream);
    return stream;
}

/** The messages of a stream: model byte, function and, for a values message, its count. */
struct StreamMessage
{
    int model, function, count;
};

std::vector<StreamMessage> messagesOf (const juce::MemoryBlock& stream)
{
    const SysExMessageScanner scanner (stream.getData(), stream.getSize(), SysExHeaderPattern (SysExHeaderPattern::anyModelOfOurs));
    auto* bytes = static_cast<const juce::uint8*> (stream.getData());
    std::vector<StreamMessage> messages;
    int start = 0, end = 0;

    // end is the index of the message's last byte, so the length is end - start + 1 and the next
    // search starts at end + 1.
    for (int from = 0; scanner.findNext (from, start, end); from = end + 1)
    {
        const SysExReader message (bytes + start, end - start + 1);
        int count = -1;
        std::vector<juce::uint16> values;
        parseBlockDataValues (message, count, values);
        messages.push_back ({ message.getModel(), message.getFunction(), count });
    }

    return messages;
}

/** What the block parameter translation makes of one channel of model-17 values for the KR5 at
    12.00. */
std::vector<juce::uint16> translatedChannel (juce::uint16 id, const juce::Array<juce::int32>& values, int first,
                                             int perChannel, int kr2Major, int kr2Minor)
{
    // The target has the KR5's parameter count, which can differ from perChannel: in the amp test
    // below, 300 source values per channel give 147. Zeros remain where the translation writes
    // nothing.
    std::vector<juce::uint16> source, target ((size_t) getParamCountForModel (18, id), 0);

    for (int i = 0; i < perChannel; ++i)
        source.push_back ((juce::uint16) values[first + i]);

    BlockParamConversion::translate (18, 17, firmwareToParamSetVersion (18, { 12, 0 }),
                                     firmwareToParamSetVersion (17, { kr2Major, kr2Minor }), id, perChannel,
                                     source.data(), target.data(), (int) target.size());
    return target;
}

std::vector<juce::uint16> slice (const juce::Array<juce::int32>& values, int first, int count)
{
    std::vector<juce::uint16> part;

    for (int i = 0; i < count; ++i)
        part.push_back ((juce::uint16) values[first + i]);

    return part;
}
} // namespace

//==============================================================================
TEST (BlockLibraryCompatibility, WithoutADeviceTheModelVersionTableJudgesEveryEntry)
{
    // Model 0 stands for no connected device, so the rows of startRows decide. Models 8 and 0 have
    // no row there and get status 7.
    const ConnectedLibrary none (0, 0, 0);
    expectTable (none,
                 {
                     { 18, 2, 5, amplifier, 8, false },
                     { 18, 3, 0, amplifier, 0, false },
                     { 17, 1, 0, amplifier, 0, true },
                     { 16, 0, 90, amplifier, 8, true },
                     { 8, 5, 0, amplifier, 7, false },
                     { 0, 0, 0, amplifier, 7, false },
                     // A garbled version compares as numbers, the beta bit counting here.
                     { 17, 0x7F, 255, amplifier, 0, true },
                 },
                 "no device");
}

TEST (BlockLibraryCompatibility, TheConnectedModelIsJudgedByItsFirmwareOtherModelsByTheTable)
{
    // For model 18 the connected firmware, 3.04, is now the limit and the table's 3.00 no longer
    // counts, so 2.05 is accepted. The beta bit 0x40 is dropped first: 0x43 with minor 4 is 3.04
    // and passes, with minor 5 it is 3.05 and fails. 0x7F becomes 63, still newer than 3. Model 17
    // goes by its row as before.
    const ConnectedLibrary kr5 (3, 4);
    expectTable (kr5,
                 {
                     { 18, 3, 5, amplifier, 8, false },
                     { 18, 0x43, 4, amplifier, 0, false },
                     { 18, 0x43, 5, amplifier, 8, false },
                     { 18, 2, 5, amplifier, 0, false },
                     { 18, 0x7F, 255, amplifier, 8, false },
                     { 17, 1, 0, amplifier, 0, true },
                     { 17, 0, 50, amplifier, 8, true },
                     { 8, 5, 0, amplifier, 7, false },
                 },
                 "KR5 at 3.04");

    const auto version = versionOf (18, 1, 0);
    bool needsConversion = false;
    EXPECT_EQ (kr5.library.checkCompatible (nullptr, amplifier, needsConversion), 7);

    // The third generation's test takes older firmware without conversion.
    Ded3Library ded3;
    // This library gets no version rows here; the answers follow from the connected firmware:
    // 11.05 and 1.00 pass at 12.00, 12.01 does not.
    ded3.setConnectedDevice (18, 12, 0);
    const auto amp = versionOf (18, 11, 5);
    EXPECT_EQ (ded3.checkCompatible (&amp, amplifier, needsConversion), 0);
    EXPECT_FALSE (needsConversion);
    const auto newer = versionOf (18, 12, 1);
    EXPECT_EQ (ded3.checkCompatible (&newer, amplifier, needsConversion), 8);
    EXPECT_EQ (ded3.checkCompatible (&version, amplifier, needsConversion), 0);
    EXPECT_EQ (ded3.checkCompatible (nullptr, amplifier, needsConversion), 7);
}

TEST (BlockLibraryCompatibility, OnTheConnectedKR5TheBlocksWhoseParameterSetChangedSinceTheEntryAreConverted)
{
    // The flag depends on the block type as well as the version. The cabinet rows put its change
    // at 7.01: an entry of 7.00 is converted, one of 7.01 is not. Drive needs no conversion from
    // 11.00. 0x4B is 11 with the beta bit, so that row behaves like the one for 11.05.
    const ConnectedLibrary at12 (12, 0);
    expectTable (at12,
                 {
                     { 18, 11, 5, amplifier, 0, true },
                     { 18, 0x4B, 5, amplifier, 0, true },
                     { 18, 12, 0, amplifier, 0, false },
                     { 18, 7, 0, cabinet, 0, true },
                     { 18, 7, 1, cabinet, 0, false },
                     { 18, 2, 2, delay, 0, true },
                     { 18, 3, 0, reverb, 0, false },
                     { 18, 11, 0, pitchShifter, 0, true },
                     { 18, 11, 0, gateExpander, 0, true },
                     { 18, 11, 0, input1, 0, true },
                     { 18, 11, 0, inputUsb, 0, true },
                     { 18, 11, 0, drive, 0, false },
                     { 18, 3, 0, amplifier, 0, true },
                 },
                 "KR5 at 12.00");

    expectTable (ConnectedLibrary (2, 3), { { 18, 2, 2, reverb, 0, true }, { 18, 2, 3, reverb, 0, false } }, "KR5 at 2.03");
    expectTable (ConnectedLibrary (2, 2), { { 18, 2, 2, reverb, 0, false }, { 18, 1, 5, amplifier, 0, false } }, "KR5 at 2.02");
    expectTable (ConnectedLibrary (4, 0), { { 18, 3, 99, amplifier, 0, true }, { 18, 3, 99, reverb, 0, false } }, "KR5 at 4.00");
    expectTable (ConnectedLibrary (0x4C, 0), { { 18, 11, 5, amplifier, 0, true } }, "KR5 at 12.00 beta");
}

//==============================================================================
TEST (BlockLibraryConversion, EveryChannelIsTranslatedAndFramedForTheKR5InMessagesOf256Values)
{
    ConnectedLibrary kr5 (12, 0);
    auto& library = kr5.library;
    // The 1200 source values are split by the channel count, 4, into 300 each; the KR5's own count
    // of 147 applies to the result only.
    constexpr int channels = 4, perChannel = 300, targetCount = 147;
    ASSERT_EQ (getChannelCountForModel (17, ampId), channels);
    ASSERT_EQ (getParamCountForModel (18, ampId), targetCount);

    const auto source = countingValues (channels * perChannel, 100);
    auto data = blockStream (DeviceModel::kr2, ampId, source);
    ASSERT_EQ (library.convertBlockData (versionOf (17, 11, 1), data), 0);

    const auto messages = messagesOf (data);
    // 4 channels of 147 values are 588, sent as 256, 256 and 76 between a header and an end
    // message, which have no count.
    const std::vector<int> counts { -1, 256, 256, channels * targetCount - 512, -1 };
    ASSERT_EQ (messages.size(), counts.size());

    for (size_t i = 0; i < messages.size(); ++i)
    {
        EXPECT_EQ (messages[i].model, DeviceModel::kr5) << i;
        EXPECT_EQ (messages[i].count, counts[i]) << i;
    }

    EXPECT_EQ (messages.front().function, SysExFunction::blockDataHeader);
    EXPECT_EQ (messages.back().function, SysExFunction::blockDataEnd);

    BlockData converted;
    ASSERT_TRUE (parseBlockDataMessages (data, converted));
    EXPECT_EQ (converted.id, ampId);
    ASSERT_EQ (converted.values.size(), channels * targetCount);

    // Source channels lie 300 values apart and converted ones 147, so channel 2 is taken from 600
    // in the source and from 294 in the result.
    for (int channel = 0; channel < channels; ++channel)
        EXPECT_EQ (slice (converted.values, channel * targetCount, targetCount),
                   translatedChannel (ampId, source, channel * perChannel, perChannel, 11, 1))
            << "channel " << channel;

    // The KR2's amp parameter 0 sits where the KR5 of 12.00 keeps its parameter 10.
    EXPECT_EQ (converted.values[10], 100 + 6);
}

TEST (BlockLibraryConversion, AKR2EntryLoadsConvertedWithItsRecordsAndItsFileStaysAsItWas)
{
    TestFolder folder;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    settings.set (Setting::blocksFolder, folder["blocks"]);
    ConnectedLibrary kr5 (12, 0);
    auto& library = kr5.library;
    library.setConfiguration (&settings);

    const auto ampValues = countingValues (4 * 147, 1000);
    auto modifierValues = countingValues (25, 0);
    modifierValues.set (0, 1);
    // Values 8 and 9 name what the modifier acts on, the amp's block id and its parameter 68. That
    // number belongs to the KR2's amp, so the conversion has to renumber it for the KR5.
    modifierValues.set (8, ampId);
    modifierValues.set (9, 68);

    BlockLibraryEntry entry (amplifier);
    entry.setName ("Kr2 Lead");
    entry.setDeviceVersion (17, 11, 1);
    entry.addDataBlock (blockStream (DeviceModel::kr2, ampId, ampValues), false);
    entry.addRecord (40, blockStream (DeviceModel::kr2, modifierId, modifierValues));
    const auto file = folder["blocks/Amplifier/Kr2 Lead.blk"];
    ASSERT_TRUE (entry.writeFile (file.getFullPathName()));
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    int status = -1;
    juce::String text;
    const auto index = library.importBlockFile (file.getFullPathName(), status, text);
    ASSERT_NE (index, 0) << text;
    EXPECT_EQ (status, 0);

    const auto* loaded = library.findEntryByIndex (index);
    ASSERT_NE (loaded, nullptr);
    // The conversion leaves the entry unmodified, which is what keeps saveModifiedEntries below
    // from writing the converted data over the KR2 file.
    EXPECT_FALSE (loaded->isModified());
    EXPECT_EQ (loaded->getNumDataBlocks(), 1);

    juce::uint16 model = 0;
    juce::uint8 major = 0, minor = 0;
    loaded->getDeviceVersion (model, major, minor);
    EXPECT_EQ (model, 17) << "a converted entry keeps its version";
    EXPECT_EQ (major, 11);

    juce::MemoryBlock data;
    ASSERT_TRUE (loaded->getFirstDataBlock (data));
    BlockData amp;
    ASSERT_TRUE (parseBlockDataMessages (data, amp));
    EXPECT_EQ (messagesOf (data).front().model, DeviceModel::kr5);
    // The second channel is compared, values 147 to 293, so a result with only the first channel
    // converted would fail.
    EXPECT_EQ (slice (amp.values, 147, 147), translatedChannel (ampId, ampValues, 147, 147, 11, 1));

    ASSERT_EQ (loaded->getNumRecords(), 1);
    EXPECT_EQ (loaded->getRecord (0)->key, 40);
    BlockData modifier;
    ASSERT_TRUE (parseBlockDataMessages (loaded->getRecord (0)->data, modifier));
    EXPECT_EQ (messagesOf (loaded->getRecord (0)->data).front().model, DeviceModel::kr5);
    EXPECT_EQ (slice (modifier.values, 0, 25), translatedChannel (modifierId, modifierValues, 0, 25, 11, 1));
    EXPECT_NE (modifier.values[9], 68) << "the modified amp parameter is renumbered for the KR5";

    EXPECT_TRUE (library.saveModifiedEntries());
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before) << "nothing is written back";
}

TEST (BlockLibraryConversion, DataThatCannotBeConvertedRefusesTheWholeEntryWithItsReasonLogged)
{
    const auto amp = blockStream (DeviceModel::kr2, ampId, countingValues (4 * 147, 0));
    auto otherMaker = amp;
    // Byte 2 lies in the maker's id and byte 9 in the header's value count, so one flipped bit in
    // each gives a stream that is otherwise complete.
    static_cast<juce::uint8*> (otherMaker.getData())[2] ^= 0x01;
    auto countMismatch = amp;
    static_cast<juce::uint8*> (countMismatch.getData())[9] ^= 0x01;

    // An entry with an empty data block is not the same as one without a block, so the parts to
    // add are chosen apart from the bytes.
    enum class Parts
    {
        dataBlock,
        nothing,
        dataBlockAndRecord
    };

    // The last two rows have a data block that converts, so they show that one bad record is
    // enough to refuse the entry.
    const struct
    {
        const char* what;
        Parts parts;
        juce::MemoryBlock data, record;
    } cases[] {
        { "data shorter than 6 bytes", Parts::dataBlock, juce::MemoryBlock ("\xF0\x00\x7E\x4B\x11", 5), {} },
        { "data not starting with F0", Parts::dataBlock, juce::MemoryBlock ("\x00\x00\x7E\x4B\x11\x74\xF7", 7), {} },
        { "another maker's id", Parts::dataBlock, otherMaker, {} },
        { "a header that does not count the values", Parts::dataBlock, countMismatch, {} },
        { "values not divisible by the channels", Parts::dataBlock, blockStream (DeviceModel::kr2, ampId, countingValues (4 * 147 + 1, 0)), {} },
        { "no values", Parts::dataBlock, blockStream (DeviceModel::kr2, ampId, {}), {} },
        { "an unknown effect id", Parts::dataBlock, blockStream (DeviceModel::kr2, 1000, countingValues (8, 0)), {} },
        { "a block the source model lacks", Parts::dataBlock, blockStream (DeviceModel::kr2, 1024, countingValues (8, 0)), {} },
        { "no data block", Parts::nothing, {}, {} },
        { "a record without data", Parts::dataBlockAndRecord, amp, {} },
        { "a record that does not parse", Parts::dataBlockAndRecord, amp, juce::MemoryBlock ("\xF0\x00\x7E\x4B\x11\x75\x00\xF7", 8) },
    };

    for (const auto& c : cases)
    {
        // Folder, settings and library are new for each case, so neither a logged line nor an
        // entry of an earlier case can satisfy the checks.
        TestFolder folder;
        Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
        settings.set (Setting::blocksFolder, folder["blocks"]);
        ConnectedLibrary kr5 (12, 0);
        auto& library = kr5.library;
        library.setConfiguration (&settings);

        BlockLibraryEntry entry (amplifier);
        // Model 17 at 11.01 passes the version check with the conversion flag set, so the status 9
        // expected below comes from the conversion itself.
        entry.setDeviceVersion (17, 11, 1);

        if (c.parts != Parts::nothing)
            entry.addDataBlock (c.data, false);

        if (c.parts == Parts::dataBlockAndRecord)
            entry.addRecord (40, c.record);

        const auto file = folder["blocks/entry.blk"];
        ASSERT_TRUE (entry.writeFile (file.getFullPathName())) << c.what;
        library.getLog().clearLoggedErrors();

        int status = -1;
        juce::String text;
        EXPECT_EQ (library.importBlockFile (file.getFullPathName(), status, text), 0) << c.what;
        EXPECT_EQ (status, 9) << c.what;
        EXPECT_EQ (library.getNumEntries(), 0) << c.what;
        const auto line = file.getFullPathName() + ": Effect type is incompatible with the connected device.";
        EXPECT_EQ (text, line) << c.what;
        EXPECT_TRUE (library.getLog().hasLoggedErrors()) << c.what;
        EXPECT_TRUE (folder["blocks/block_library.log"].loadFileAsString().contains (line)) << c.what;
    }
}

TEST (BlockLibraryConversion, ConvertedDataIsFramedForTheKR5WhateverModelOtherThreadsBuildFor)
{
    ConnectedLibrary kr5 (12, 0);
    auto& library = kr5.library;
    const auto source = blockStream (DeviceModel::kr2, ampId, countingValues (4 * 147, 0));
    // The model byte is shared by the whole program; its value is kept and put back at the end for
    // the tests that run after this one.
    const auto previousModel = currentSysExModel.load();
    std::atomic<bool> converting { true };
    std::atomic<int> foreignMessages { 0 };

    // Another thread builds for a Zib-Fx III and sets the shared model byte as the device paths
    // do when such a unit is identified.
    std::thread other ([&]
    {
        while (converting)
        {
            currentSysExModel = DeviceModel::zibFx3;
            // Only this thread writes the model during the loop, so its own load gives zibFx3 here
            // and its messages must carry that model.
            for (const auto& message : messagesOf (blockStream (currentSysExModel.load(), ampId, countingValues (300, 0))))
                if (message.model != DeviceModel::zibFx3)
                    ++foreignMessages;

            currentSysExModel = DeviceModel::kr5;
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        // convertBlockData works in place, so each round starts from a new copy of the KR2 data.
        auto data = source;
        // An ASSERT here could leave the test while the thread is still joinable, and destroying
        // such a thread ends the process.
        EXPECT_EQ (library.convertBlockData (versionOf (17, 11, 1), data), 0);

        for (const auto& message : messagesOf (data))
            if (message.model != DeviceModel::kr5)
                ++foreignMessages;
    }

    // The thread is joined before the model is restored, since it would otherwise go on
    // overwriting it.
    converting = false;
    other.join();
    currentSysExModel = previousModel;
    EXPECT_EQ (foreignMessages.load(), 0);
}
