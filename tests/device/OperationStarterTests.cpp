/*
 * Checks the calls that start operations on a device manager: which operation begins to run, which
 * arguments it holds afterwards, and when a call is refused. The long table test drives many of
 * them through one pattern, with a new manager per case, a first call that must start exactly one
 * operation and a second that must be refused. The tests after it cover conditions particular to
 * single starters, such as refused block ids, an unknown firmware version, missing data or a
 * question to the user. Operations are examined right after the call, while they still run, so no
 * test here waits for one to finish.
 */
#include "DeviceTestFixture.h"

#include "files/presets/PresetTranslatorDed3.h"

#include <functional>

namespace
{
using StarterTest = SimulatedDeviceTest;

/** One starter: how it is called, the operation it starts and the arguments it must store. */
struct StarterCase
{
    const char* what;
    std::function<bool (Ded3DeviceManager&)> start;
    // Takes the catalogue as a parameter instead of naming one operation object, because each case
    // runs on a manager of its own.
    std::function<PresetStateMachine& (DeviceOperations&)> operation;
    std::function<void (const PresetStateMachine&)> checkArguments;
};

/** A starter that returns nothing counts as started when its operation runs afterwards and did
    not before. */
template <typename Call>
std::function<bool (Ded3DeviceManager&)> started (Call call, PresetStateMachine& (*operation) (DeviceOperations&))
{
    // Both values are captured by copy, since the returned function is called long after the
    // parameters of started are gone.
    return [call, operation] (Ded3DeviceManager& devices)
    {
        // Read before the call: if the operation already ran, finding it running afterwards would
        // prove nothing. This is what makes the second, refused call of a case report false.
        const auto wasRunning = operation (devices.getOperations()).isRunning();
        call (devices);
        return ! wasRunning && operation (devices.getOperations()).isRunning();
    };
}

// The lambda captures nothing, so it converts both to the plain function pointer that started
// takes and to the std::function stored in a StarterCase.
#define OPERATION(member) [] (DeviceOperations& catalogue) -> PresetStateMachine& { return catalogue.member; }

// Builds a status from raw bytes: the preset number in the first 32-bit integer, the edited flag
// in the second and the name from byte 16 on.
PresetStatus makeStatus (int preset, bool edited, const char* name)
{
    // Zero-filled, so the fields not written below read as 0 and a name that leaves room after it
    // is followed by a terminator.
    juce::MemoryBlock data (PresetStatus::size, true);
    auto* bytes = static_cast<juce::int32*> (data.getData());
    bytes[0] = preset;
    bytes[1] = edited ? 1 : 0;
    data.copyFrom (name, 16, std::strlen (name));
    PresetStatus status;
    EXPECT_TRUE (status.setFromData (data.getData(), data.getSize()));
    return status;
}

// A version with a model and a major number is enough for the tests below, which depend on the
// version being known and on the model.
DeviceVersionInfo versionOf (juce::uint8 model)
{
    DeviceVersionInfo version;
    version.model = model;
    version.major = 12;
    return version;
}

// Called once to start the batch and again to check it, so both sides work from the same values.
ParamEdit batchTarget()
{
    ParamEdit target;
    target.effectId = 46;
    target.parameterId = 3;
    target.kind = paramKindSetNormalizedValue;
    target.value = 0.5f;
    return target;
}
} // namespace

TEST_F (StarterTest, EveryStarterStoresItsArgumentsAfterTheStartAndIsRefusedWhileItRuns)
{
    // The lambdas in the table capture these objects by reference, so they have to be declared
    // before it and live as long as it does.
    BlockLibraryEntry entry (7);
    entry.setEffectId (46);
    KwSwitchRecord switchRecord;
    switchRecord.perPresetOverride = 3;
    KwLayoutArray layouts;
    layouts.add (new KwLayout())->name = "Stage";
    const juce::MemoryBlock presetData ("\xF0\x00\x7E\x4B\x12\x77", 6);
    juce::Array<CellConnection> connections;
    // The second number is the one checked later as toCell.
    connections.add ({ 1, 7, 1 });

    // The arguments within a case mostly differ from each other, so that a mix-up shows. Which
    // value goes into the upper half of packedArg varies by starter: copying scene 1 to 6 packs
    // the second argument high, 0x00060001, while clearing switch 2, 11 packs the first one high,
    // 0x0002000B. The switch swap packs four bytes and keeps the low byte of 0x104, which gives
    // 0x01020304. The tempo 0x10078 is likewise cut to its low 16 bits, 0x78, and stored as 120.0.
    // The number given to startPresetDump selects the operation.
    const StarterCase cases[] {
        { "change preset", started ([] (Ded3DeviceManager& d) { d.getPresets().startChangePreset (17, false); }, OPERATION (changePreset)),
          OPERATION (changePreset), [] (auto& op) { EXPECT_EQ (op.numberArg, 17); } },
        { "clear preset", started ([] (Ded3DeviceManager& d) { d.getPresets().startClearPreset(); }, OPERATION (clearPreset)),
          OPERATION (clearPreset), [] (auto&) {} },
        { "preset name", started ([] (Ded3DeviceManager& d) { d.getPresets().startSetPresetName ("Lead"); }, OPERATION (setPresetName)),
          OPERATION (setPresetName), [] (auto& op) { EXPECT_EQ (op.textArg, "Lead"); } },
        { "change scene", started ([] (Ded3DeviceManager& d) { d.getPresets().startChangeScene (5); }, OPERATION (changeScene)),
          OPERATION (changeScene), [] (auto& op) { EXPECT_EQ (op.numberArg, 5); } },
        { "scene name", started ([] (Ded3DeviceManager& d) { d.getPresets().startSetSceneName (2, "Verse"); }, OPERATION (setSceneName)),
          OPERATION (setSceneName), [] (auto& op) { EXPECT_EQ (op.numberArg, 2); EXPECT_EQ (op.textArg, "Verse"); } },
        { "copy scene", [] (Ded3DeviceManager& d) { return d.getPresets().startCopyScene (1, 6); }, OPERATION (copyScene),
          [] (auto& op) { EXPECT_EQ (op.packedArg, (6 << 16) | 1); } },
        { "swap scenes", [] (Ded3DeviceManager& d) { return d.getPresets().startSwapScenes (3, 4); }, OPERATION (swapScenes),
          [] (auto& op) { EXPECT_EQ (op.packedArg, (4 << 16) | 3); } },
        { "snapshot", [] (Ded3DeviceManager& d) { return d.getPresets().startPresetDump (3); }, OPERATION (fileSnapshot),
          [] (auto& op) { EXPECT_EQ (op.location, (std::array<juce::uint16, 2> { 127, 127 })); } },
        { "export to SysEx", [] (Ded3DeviceManager& d) { return d.getPresets().startPresetDump (0); }, OPERATION (exportToSysEx),
          [] (auto& op) { EXPECT_EQ (op.location, (std::array<juce::uint16, 2> { 127, 127 })); } },
        { "preset data", [] (Ded3DeviceManager& d) { return d.getPresets().startPresetDump (2); }, OPERATION (getPresetData), [] (auto&) {} },
        { "template", [] (Ded3DeviceManager& d) { return d.getPresets().startPresetDump (4); }, OPERATION (exportToTemplates), [] (auto&) {} },
        { "bundle export", [] (Ded3DeviceManager& d) { return d.getPresets().startPresetDump (5); }, OPERATION (exportPresetBundle), [] (auto&) {} },
        { "paste preset", [&] (Ded3DeviceManager& d) { return d.getPresets().startImportPreset (0x1FF, 0x102, presetData); }, OPERATION (pastePreset),
          [&] (auto& op) {
              // Both location numbers are reduced to their low byte: 0x1FF becomes 0xFF and 0x102
              // becomes 0x02.
              EXPECT_EQ (op.location, (std::array<juce::uint16, 2> { 0xFF, 0x02 }));
              EXPECT_EQ (op.data, presetData);
              EXPECT_FALSE (op.fullProgress);
          } },
        { "bundle import", [] (Ded3DeviceManager& d) { return d.getPresets().startImportPresetBundle (nullptr); }, OPERATION (importPresetBundle), [] (auto&) {} },
        { "delete blocks", [] (Ded3DeviceManager& d) { return d.getBlocks().startDeleteBlocks ({ 8, 9, 30 }); }, OPERATION (deleteBlock),
          [] (auto& op) { EXPECT_EQ (op.idList, (juce::Array<juce::int32> { 8, 9, 30 })); EXPECT_EQ (op.loopLimit, 3u); EXPECT_EQ (op.cellArg, 8); } },
        { "insert a block", [] (Ded3DeviceManager& d) { return d.getBlocks().insertBlock (12, 58); }, OPERATION (insertBlock),
          [] (auto& op) {
              // An entry holds the block id in the upper 16 bits and the cell in the lower: block
              // 58 in cell 12 is 58 * 65536 + 12 = 3801100.
              EXPECT_EQ (op.insertList, (juce::Array<juce::int32> { (58 << 16) | 12 }));
              EXPECT_EQ (op.loopLimit, 1u);
              // The first entry of the list is also unpacked into the cell and block arguments.
              EXPECT_EQ ((std::array<int, 2> { op.cellArg, op.blockId }), (std::array<int, 2> { 12, 58 }));
          } },
        { "bypass", [] (Ded3DeviceManager& d) { return d.getBlocks().startSetBypass (46, 1, false); }, OPERATION (bypassBlock),
          [] (auto& op) { EXPECT_EQ (op.blockId, 46); EXPECT_EQ (op.numberArg, 1); } },
        { "bypass in all scenes", [] (Ded3DeviceManager& d) { return d.getBlocks().startSetBypass (46, 1, true); }, OPERATION (bypassInAllScenes),
          [] (auto& op) { EXPECT_EQ (op.packedArg, (1 << 16) | 46); } },
        { "bypass the scene", [] (Ded3DeviceManager& d) { return d.getBlocks().startSetBypass (0xFFFF, 1, true); }, OPERATION (bypassAllBlocks),
          [] (auto& op) { EXPECT_EQ (op.packedArg, 1); } },
        { "channel", [] (Ded3DeviceManager& d) { return d.getBlocks().startSetChannel (46, 2, false); }, OPERATION (setChannel),
          [] (auto& op) { ASSERT_EQ (op.channelList.size(), 1); EXPECT_EQ (op.channelList[0].blockId, 46); EXPECT_EQ (op.channelList[0].channel, 2); } },
        { "channel in all scenes", [] (Ded3DeviceManager& d) { return d.getBlocks().startSetChannel (46, 3, true); }, OPERATION (setChannelInAllScenes),
          [] (auto& op) { EXPECT_EQ (op.packedArg, (3 << 16) | 46); } },
        { "copy channel", [] (Ded3DeviceManager& d) { return d.getBlocks().startCopyChannel (46, 0, 2); }, OPERATION (copyChannel),
          [] (auto& op) { EXPECT_EQ (op.blockId, 46); EXPECT_EQ (op.copyChannel, (std::array<juce::int32, 3> { 46, 0, 2 })); } },
        { "move", [] (Ded3DeviceManager& d) { return d.getBlocks().startMoveBlock (14, 6, 2); }, OPERATION (moveBlock),
          [] (auto& op) { EXPECT_EQ ((std::array<int, 3> { op.cellArg, op.numberArg, (int) op.loopLimit }), (std::array<int, 3> { 14, 6, 2 })); } },
        { "swap", [] (Ded3DeviceManager& d) { return d.getBlocks().startSwapBlocks (46, 3, 9, 1); }, OPERATION (swapBlocks),
          [] (auto& op) { EXPECT_EQ (op.blockId, 46); EXPECT_EQ (op.idList, (juce::Array<juce::int32> { 3, 9 })); EXPECT_EQ (op.flagByte, 1); } },
        { "reset", [] (Ded3DeviceManager& d) { return d.getBlocks().startResetBlock (46); }, OPERATION (resetBlock), [] (auto& op) { EXPECT_EQ (op.blockId, 46); } },
        { "connect", [&] (Ded3DeviceManager& d) { return d.getBlocks().startBlockConnect (connections); }, OPERATION (blockConnect),
          [] (auto& op) { ASSERT_EQ (op.connectList.size(), 1); EXPECT_EQ (op.connectList[0].toCell, 7); } },
        { "tempo", [] (Ded3DeviceManager& d) { return d.getBlocks().startSetTempo (0x10078); }, OPERATION (setTempo),
          [] (auto& op) { EXPECT_EQ (op.tempoArg, 120.0f); } },
        { "block copy", [] (Ded3DeviceManager& d) { return d.getBlocks().startBlockCopy (46); }, OPERATION (blockCopy), [] (auto& op) { EXPECT_EQ (op.blockId, 46); } },
        { "block paste", [&] (Ded3DeviceManager& d) { return d.getBlocks().startBlockPaste (47, &entry); }, OPERATION (blockPaste),
          [] (auto& op) { EXPECT_EQ (op.blockId, 47); } },
        { "channel copy", [] (Ded3DeviceManager& d) { return d.getBlocks().startChannelCopy (46, 3); }, OPERATION (channelCopy),
          [] (auto& op) { EXPECT_EQ (op.blockId, 46); EXPECT_EQ (op.channelArg, 3); } },
        { "channel paste", [] (Ded3DeviceManager& d) { return d.getBlocks().startChannelPaste (46, 1, nullptr); }, OPERATION (channelPaste),
          [] (auto& op) { EXPECT_EQ (op.packedArg, (1 << 16) | 46); } },
        { "channel to all", [] (Ded3DeviceManager& d) { return d.getBlocks().startChannelCopyToAll (46, 2); }, OPERATION (channelCopyToAll),
          [] (auto& op) { EXPECT_EQ (op.packedArg, (2 << 16) | 46); } },
        { "clear layout", [] (Ded3DeviceManager& d) { return d.getSwitches().startClearLayout (-1); }, OPERATION (clearLayout), [] (auto& op) { EXPECT_EQ (op.packedArg, -1); } },
        { "copy layout", [] (Ded3DeviceManager& d) { return d.getSwitches().startCopyLayout (4); }, OPERATION (copyLayout), [] (auto& op) { EXPECT_EQ (op.packedArg, 4); } },
        { "paste layout", [&] (Ded3DeviceManager& d) { return d.getSwitches().startPasteLayout (2, layouts); }, OPERATION (pasteLayout),
          [] (auto& op) { EXPECT_EQ (op.packedArg, 2); } },
        { "clear switch", [] (Ded3DeviceManager& d) { return d.getSwitches().startClearKwSwitch (2, 11); }, OPERATION (clearSwitch),
          [] (auto& op) { EXPECT_EQ (op.packedArg, (2 << 16) | 11); } },
        { "copy switch", [] (Ded3DeviceManager& d) { return d.getSwitches().startCopyKwSwitch (8, 0); }, OPERATION (copySwitch),
          [] (auto& op) { EXPECT_EQ (op.packedArg, 8 << 16); } },
        { "paste switch", [&] (Ded3DeviceManager& d) { return d.getSwitches().startPasteKwSwitch (1, 2, &switchRecord); }, OPERATION (pasteSwitch),
          [] (auto& op) { EXPECT_EQ (op.packedArg, (1 << 16) | 2); } },
        { "swap switch", [] (Ded3DeviceManager& d) { return d.getSwitches().startSwapKwSwitch (1, 2, 3, 0x104); }, OPERATION (swapSwitch),
          [] (auto& op) { EXPECT_EQ (op.packedArg, 0x01020304); } },
        { "clear preset switch", [] (Ded3DeviceManager& d) { return d.getSwitches().startClearPresetSwitch (9); }, OPERATION (clearPresetSwitch),
          [] (auto& op) { EXPECT_EQ (op.packedArg, 9); } },
        { "copy preset switch", [] (Ded3DeviceManager& d) { return d.getSwitches().startCopyPresetSwitch (10); }, OPERATION (copyPresetSwitch),
          [] (auto& op) { EXPECT_EQ (op.packedArg, 10); } },
        { "paste preset switch", [] (Ded3DeviceManager& d) { return d.getSwitches().startPastePresetSwitch (11, nullptr); }, OPERATION (pastePresetSwitch),
          [] (auto& op) { EXPECT_EQ (op.packedArg, 11); } },
        { "unlink globals", [] (Ded3DeviceManager& d) { return d.getBlocks().startUnlinkAllGlobalBlocks(); }, OPERATION (unlinkAllGlobalBlocks), [] (auto&) {} },
        { "batch", [] (Ded3DeviceManager& d) { return d.getPresets().startBatchSetParameter ({ 4, 9 }, -1, batchTarget()); }, OPERATION (batchSetParameter),
          [] (auto& op) {
              EXPECT_EQ (op.paramList, (juce::Array<juce::int32> { 4, 9 }));
              EXPECT_EQ (op.numberArg, -1);
              // 82 is the number behind paramKindSetNormalizedValue, written out here so that a
              // change of the constant is noticed.
              EXPECT_EQ ((std::array<int, 3> { op.extraWord.block, op.extraWord.parameter, op.extraWord.kind }), (std::array<int, 3> { 46, 3, 82 }));
              // The float travels in an integer field with its bit pattern unchanged, not rounded
              // to a whole number: 0.5 is 0x3F000000. The cast makes the comparison unsigned on
              // both sides.
              EXPECT_EQ ((juce::uint32) op.extraInt, batchTarget().getValueBits()) << "the value's float bits";
          } },
        { "scene names", [] (Ded3DeviceManager& d) { return d.getPresets().startListPresetSceneNames(); }, OPERATION (listPresetSceneNames), [] (auto&) {} },
        { "library copy", [] (Ded3DeviceManager& d) { return d.getBlocks().startCopyBlockToLibrary (46); }, OPERATION (libraryCopyBlock),
          [] (auto& op) { EXPECT_EQ (op.blockId, 46); } },
        { "library copy of every block", [] (Ded3DeviceManager& d) { return d.getBlocks().startCopyBlockToLibrary (0); }, OPERATION (libraryCopyAllBlocks),
          [] (auto& op) { EXPECT_EQ (op.blockId, 0); } },
        { "all definitions", [] (Ded3DeviceManager& d) { return d.getNames().startQueryAllParamDefinitions(); }, OPERATION (queryAllParamDefinitions),
          [] (auto& op) { EXPECT_EQ (op.packedArg, -1); } },
        { "library load", [] (Ded3DeviceManager& d) { return d.getBlocks().startLibraryLoad(); }, OPERATION (libraryLoad), [] (auto&) {} },
        { "device name", [] (Ded3DeviceManager& d) { return d.getNames().startQueryDeviceName(); }, OPERATION (queryDeviceName), [] (auto&) {} },
    };

    for (const auto& c : cases)
    {
        // A new manager for each case, so that no operation left running by an earlier case can
        // cause a refusal or raise the count of running ones. The settings, engine and effects
        // still belong to the fixture and are shared.
        SimulatedDeviceManager fresh { settings, engine, effects };
        auto& operation = c.operation (fresh.getOperations());

        // Asserted rather than expected, because the argument checks mean nothing when the
        // operation has not started.
        ASSERT_TRUE (c.start (fresh)) << c.what;
        EXPECT_TRUE (operation.isRunning()) << c.what;
        EXPECT_EQ (fresh.getRunningOperations().size(), 1) << c.what << ": one operation, no other";
        c.checkArguments (operation);

        // While it runs the starter refuses and leaves the arguments alone.
        operation.numberArg = 4242;
        EXPECT_FALSE (c.start (fresh)) << c.what;
        // 4242 is a number that no case passes, so finding it unchanged shows that the refused
        // call did not write its own number over it.
        EXPECT_EQ (operation.numberArg, 4242) << c.what;
        EXPECT_EQ (fresh.getRunningOperations().size(), 1) << c.what;
    }
}

TEST_F (StarterTest, BlockStartersRefuseBlockZeroAndTheShunts)
{
    // The order matters at the end: the loop below treats the last starter differently for block
    // 0, so a new starter has to go in front of startCopyBlockToLibrary.
    const std::function<bool (Ded3DeviceManager&, int)> starters[] {
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startSetBypass (id, 1, false); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startSetBypass (id, 0, true); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startSetChannel (id, 1, false); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startSetChannel (id, 1, true); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startCopyChannel (id, 0, 1); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startResetBlock (id); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startBlockCopy (id); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startBlockPaste (id, nullptr); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startChannelCopy (id, 0); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startChannelPaste (id, 0, nullptr); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startChannelCopyToAll (id, 0); },
        [] (Ded3DeviceManager& d, int id) { return d.getBlocks().startCopyBlockToLibrary (id); },
    };

    for (size_t i = 0; i < std::size (starters); ++i)
    {
        // 1024 and 1087 are the two ends of the refused range and 1050 lies within it. The last
        // id, 66560, is far above the range but has 1024 in its low 16 bits and must be refused as
        // well, so a check of the full number alone would not do.
        for (const auto id : { 0, 1024, 1050, 1087, 0x10000 + 1024 })
        {
            SimulatedDeviceManager fresh { settings, engine, effects };

            // For this starter 0 is a valid request and starts an operation, so the refusal
            // expected below does not apply.
            if (id == 0 && i == std::size (starters) - 1)
                continue; // block 0 asks the library for every block

            EXPECT_FALSE (starters[i] (fresh, id)) << "starter " << i << ", block " << id;
            EXPECT_TRUE (fresh.getRunningOperations().isEmpty()) << "starter " << i << ", block " << id;
        }

        // 1088 is the first id after the shunts. It shows that the range ends there and that the
        // starters do work with an accepted id, which the refusals alone would not prove.
        SimulatedDeviceManager fresh { settings, engine, effects };
        EXPECT_TRUE (starters[i] (fresh, 1088)) << "starter " << i << ": 1088 is no shunt";
    }
}

TEST_F (StarterTest, ASetChannelThatRunsIsNotExtended)
{
    // The operation keeps its targets in a list, but a second call for another block is refused
    // instead of being added to that list.
    ASSERT_TRUE (devices.getBlocks().startSetChannel (46, 1, false));
    EXPECT_FALSE (devices.getBlocks().startSetChannel (47, 2, false));
    ASSERT_EQ (ops.setChannel.channelList.size(), 1);
    EXPECT_EQ (ops.setChannel.channelList[0].blockId, 46);
}

TEST_F (StarterTest, AnEmptyInsertListStartsNothingAndSucceeds)
{
    // Success with nothing running: a caller cannot take true to mean that an insert operation is
    // under way.
    EXPECT_TRUE (devices.getBlocks().startInsertBlocks ({}));
    EXPECT_TRUE (devices.getRunningOperations().isEmpty());

    // A status other than 0 is planted first, as the clearing could not be seen otherwise.
    devices.setLastKind50Status (7);
    ASSERT_TRUE (devices.getBlocks().startInsertBlocks ({ BlockStarters::makeInsertEntry (3, 70), BlockStarters::makeInsertEntry (4, 71) }));
    EXPECT_EQ (devices.getLastKind50Status(), 0) << "the insert starter clears the last insert status";
    // The loop limit is the number of entries, here two.
    EXPECT_EQ (ops.insertBlock.loopLimit, 2u);
}

TEST_F (StarterTest, TheBypassOfTheWholeSceneIgnoresAllScenes)
{
    // The id 0xFFFF stands for the whole scene and is looked at before the all-scenes flag, so the
    // call reaches bypassAllBlocks although the flag is true. The bypass value itself ends up in
    // packedArg.
    ASSERT_TRUE (devices.getBlocks().startSetBypass (0xFFFF, 0, true));
    EXPECT_TRUE (ops.bypassAllBlocks.isRunning());
    EXPECT_FALSE (ops.bypassInAllScenes.isRunning());
    EXPECT_EQ (ops.bypassAllBlocks.packedArg, 0);
}

TEST_F (StarterTest, TheLibraryCopyOfEveryBlockStartsOnlyWhenIdle)
{
    ASSERT_TRUE (devices.getBlocks().startCopyBlockToLibrary (0));
    EXPECT_FALSE (devices.getBlocks().startCopyBlockToLibrary (0));
    // The refusal depends on the operation asked for, not on the manager as a whole: block 46 uses
    // libraryCopyBlock, which is idle while libraryCopyAllBlocks runs. Both then run side by side.
    EXPECT_TRUE (devices.getBlocks().startCopyBlockToLibrary (46)) << "the single-block query is another operation";
    EXPECT_EQ (devices.getRunningOperations().size(), 2);
}

TEST_F (StarterTest, TheRefreshStartersWaitForTheFirmwareVersion)
{
    // No version has been set yet, so both calls are refused and leave nothing running.
    EXPECT_FALSE (devices.getNames().startRefreshPresetNames());
    EXPECT_FALSE (devices.getCabinets().startRefreshCabNames (false));
    EXPECT_TRUE (devices.getRunningOperations().isEmpty());

    devices.getIdentity().setDeviceVersion (versionOf (SimulatedKR5::model));
    EXPECT_TRUE (devices.getNames().startRefreshPresetNames());
    // Refused for a different reason than before: the version is known now, but the first refresh
    // still runs.
    EXPECT_FALSE (devices.getNames().startRefreshPresetNames());

    for (const auto scratchpadOnly : { true, false })
    {
        // A new manager for each flag, so that both calls begin with the operation idle. The flag
        // ends up as a negative number in packedArg, -2 for the scratchpad only and -1 otherwise.
        SimulatedDeviceManager fresh { settings, engine, effects };
        fresh.getIdentity().setDeviceVersion (versionOf (SimulatedKR5::model));
        ASSERT_TRUE (fresh.getCabinets().startRefreshCabNames (scratchpadOnly));
        EXPECT_EQ (fresh.getOperations().refreshCabinetNames.packedArg, scratchpadOnly ? -2 : -1);
    }
}

TEST_F (StarterTest, SavingAPresetNamesItInTheNameCache)
{
    // Fills the cache of preset names with entries 0 to 2, which makes 2 the last number that can
    // be renamed and 9 one that lies outside.
    for (const auto* name : { "One", "Two", "Three" })
        ASSERT_TRUE (effects.addParamValueName (1, 0xFFFF, name));

    // The status says preset 0 while the save goes to 2. The name is thus taken from the status
    // and the place from the argument, and "Crunch" replaces "Three".
    devices.getRecords().setPresetStatus (makeStatus (0, true, "Crunch"));
    devices.getPresets().startSavePreset (2);
    EXPECT_EQ (ops.savePreset.numberArg, 2);

    juce::String name;
    ASSERT_TRUE (devices.getNames().getPresetNameAt (2, name));
    EXPECT_EQ (name, "Crunch");

    // The new manager shares the effects object, so its cache has the same three names. Saving to
    // 9 still starts the operation with that number; just the renaming is left out.
    SimulatedDeviceManager fresh { settings, engine, effects };
    fresh.getRecords().setPresetStatus (makeStatus (0, true, "Outside"));
    fresh.getPresets().startSavePreset (9);
    EXPECT_EQ (fresh.getOperations().savePreset.numberArg, 9);
    EXPECT_FALSE (fresh.getNames().getPresetNameAt (9, name)) << "a number past the cache is not added";
}

TEST_F (StarterTest, RevertNeedsAValidStatus)
{
    // The preset to go back to is taken from the status, so without one there is no number to use
    // and nothing starts.
    devices.getPresets().startRevertPreset();
    EXPECT_FALSE (ops.revertPreset.isRunning());

    devices.getRecords().setPresetStatus (makeStatus (37, true, "Edited"));
    devices.getPresets().startRevertPreset();
    EXPECT_TRUE (ops.revertPreset.isRunning());
    // 37 comes from the status set above, as the call itself takes no number.
    EXPECT_EQ (ops.revertPreset.numberArg, 37);
}

TEST_F (StarterTest, APresetImportNeedsData)
{
    // The third argument is an empty block of data, and the call is refused before an operation
    // starts.
    EXPECT_FALSE (devices.getPresets().startImportPreset (1, 0, {}));
    EXPECT_TRUE (devices.getRunningOperations().isEmpty());
    // 1 and 6 select no dump operation. The kinds 0 and 2 to 5 are the ones started in the table
    // test.
    EXPECT_FALSE (devices.getPresets().startPresetDump (1));
    EXPECT_FALSE (devices.getPresets().startPresetDump (6));
    EXPECT_TRUE (devices.getRunningOperations().isEmpty());
}

TEST_F (StarterTest, AChangeOfAnEditedPresetAsksFirstWhenTheSettingSaysSo)
{
    struct Case
    {
        const char* what;
        bool prompt, edited, promptSetting;
        int answer; // -1: no question handler
        // Whether the question handler is expected to be called, and whether the preset change is
        // expected to run afterwards.
        bool asked, starts;
    };

    // The question comes up when the prompt flag, the edited state and the setting are all true;
    // the first three cases switch off one of them each and start without asking. With all three
    // true, a missing handler counts as a refusal, so an edited preset is not left without
    // consent.
    const Case cases[] {
        { "no prompt flag", false, true, true, 1, false, true },
        { "not edited", true, false, true, 1, false, true },
        { "setting off", true, true, false, 1, false, true },
        { "confirmed", true, true, true, 1, true, true },
        { "cancelled", true, true, true, 0, true, false },
        { "nobody to ask", true, true, true, -1, false, false },
    };

    for (const auto& c : cases)
    {
        SimulatedDeviceManager fresh { settings, engine, effects };
        std::vector<Notice> questions;

        // With answer -1 no handler is installed at all, which differs from a handler that says
        // no. The answer is copied into the lambda, while the questions are collected by
        // reference.
        if (c.answer >= 0)
            fresh.getPresets().setQuestionHandler ([&questions, answer = c.answer] (const Notice& q)
                                      {
                                          questions.push_back (q);
                                          return answer == 1;
                                      });

        // The settings object belongs to the fixture and outlives the case, so the value is
        // written on each pass instead of relying on a default.
        settings.set (Setting::promptEdited, c.promptSetting);
        fresh.getRecords().setPresetStatus (makeStatus (4, c.edited, "Edited"));
        fresh.getPresets().startChangePreset (9, c.prompt);

        // The result can be read at once because the handler answers within the call.
        EXPECT_EQ (fresh.getOperations().changePreset.isRunning(), c.starts) << c.what;
        ASSERT_EQ (questions.size(), c.asked ? 1u : 0u) << c.what;

        if (c.asked)
        {
            EXPECT_EQ (questions[0], (Notice { Notice::Icon::warning, "KR5-Edit",
                                               "The current preset is edited.\nDo you want to change preset?" }));
        }

        if (c.starts)
        {
            // While it runs nothing is asked again and the target stays.
            questions.clear();
            // In the confirmed case the conditions for asking are still met, so the empty list
            // shows that a running change is noticed before the question is put.
            fresh.getPresets().startChangePreset (20, c.prompt);
            EXPECT_TRUE (questions.empty()) << c.what;
            EXPECT_EQ (fresh.getOperations().changePreset.numberArg, 9) << c.what;
        }
    }
}

TEST_F (StarterTest, TheUnitCountFollowsTheModelOnceTheVersionIsKnown)
{
    // Without a version the count is 0, the same value that models with no count of their own get.
    EXPECT_EQ (devices.getIdentity().getModelUnitCount(), 0);

    // Pairs of model number and expected count. 21 and 3 stand for models that yield 0. One
    // manager serves for the whole list, as setting a version replaces the one before.
    const std::pair<int, int> cases[] { { 8, 2 }, { 16, 4 }, { 17, 2 }, { 18, 2 }, { 20, 2 }, { 21, 0 }, { 3, 0 } };

    for (const auto& [model, count] : cases)
    {
        devices.getIdentity().setDeviceVersion (versionOf ((juce::uint8) model));
        EXPECT_EQ (devices.getIdentity().getModelUnitCount(), count) << "model " << model;
    }
}

TEST_F (StarterTest, PresetsOfOtherModelsAreTranslatedOrRefused)
{
    // A preset of model 17, as the translator writes it.
    PresetTranslatorDed3 writer ({});
    // The writer has to go through these steps in order: set up an image, translate it, then build
    // the message from the result.
    ASSERT_TRUE (writer.initImage (DeviceModel::kr2));
    ASSERT_TRUE (writer.translate (DeviceModel::kr2));
    juce::MemoryBlock model17;
    ASSERT_TRUE (writer.buildPresetSysEx (model17));

    // Takes the message by value, so model17 itself stays unchanged. Just the model byte is
    // replaced; the rest of the message, its checks included, is left as the writer built it.
    auto ofModel = [] (juce::MemoryBlock message, juce::uint8 model)
    {
        static_cast<juce::uint8*> (message.getData())[SysExFrame::modelPosition] = model;
        return message;
    };

    PresetTranslatorDed3 translator ({});
    devices.getIdentity().setDeviceVersion (versionOf (SimulatedKR5::model));

    struct Case
    {
        const char* what;
        juce::MemoryBlock message;
        bool withTranslator, accepted;
        int translatorInput; // the model the translator read, 0 when it was not asked
    };

    // One case gets as far as the translator: model 17 with a translator at hand, which is then
    // rejected. Without a translator the same message is accepted as it is, and so is one from the
    // connected model. The last three carry 0x11, which is 17, as their fifth byte, so their
    // refusal rests on the length, the maker bytes or the first byte.
    const Case cases[] {
        { "the connected model", ofModel (model17, SimulatedKR5::model), true, true, 0 },
        { "a blank model-17 image, whose CRC is not right", model17, true, false, DeviceModel::kr2 },
        { "model 17 without a translator", model17, false, true, 0 },
        { "model 3", ofModel (model17, DeviceModel::zibFx2), true, false, 0 },
        { "model 20", ofModel (model17, DeviceModel::jd7), true, false, 0 },
        { "five bytes", juce::MemoryBlock ("\xF0\x00\x7E\x4B\x11", 5), true, false, 0 },
        { "another maker", juce::MemoryBlock ("\xF0\x00\x20\x33\x11\x77\xF7", 7), true, false, 0 },
        { "not SysEx", juce::MemoryBlock ("\x90\x3C\x7F\x00\x11\x77", 6), true, false, 0 },
    };

    for (const auto& c : cases)
    {
        // Clears the input model left by the case before, so that a 0 afterwards really means that
        // the translator was not asked.
        translator.reset();
        devices.getIdentity().setPresetTranslator (c.withTranslator ? &translator : nullptr);
        // The conversion takes the message by reference and could change it, so it works on a copy
        // that is then compared with the original.
        auto message = c.message;

        EXPECT_EQ (devices.getIdentity().convertPresetForDevice (message), c.accepted) << c.what;
        EXPECT_EQ (message, c.message) << c.what << ": the message is left as it was";
        EXPECT_EQ (translator.getInputModel(), c.translatorInput) << c.what;
    }

    EXPECT_EQ (translator.getStatus(), 0) << "the last case never reached the translator";
}

TEST_F (StarterTest, TheRecentPresetsTextRoundTrips)
{
    // The text form has a comma after each number, including the last, and has to come back in the
    // same form when it is written out.
    devices.getNames().loadRecentPresets ("5,7,");
    EXPECT_EQ (devices.getNames().getRecentPresets().getPresets(), (juce::Array<int> { 5, 7 }));

    juce::String text;
    devices.getNames().getRecentPresetsText (text);
    EXPECT_EQ (text, "5,7,");

    devices.getNames().clearRecentPresets();
    // The text still holds "5,7," at this point, so the empty result shows that an empty list
    // overwrites the string instead of leaving it alone.
    devices.getNames().getRecentPresetsText (text);
    EXPECT_EQ (text, "");
}

TEST_F (StarterTest, IdentifyingForgetsWhatWasKnownOfTheDevice)
{
    // Version and status are set first, so that the checks below see them being cleared and not
    // merely never filled.
    devices.getIdentity().setDeviceVersion (versionOf (SimulatedKR5::model));
    devices.getRecords().setPresetStatus (makeStatus (3, false, "Known"));
    ASSERT_EQ (devices.startIdentifyDevice(), Ded3DeviceManager::StartResult::started);

    // The known data goes as soon as the identification starts, not when the device answers. Until
    // then the manager behaves as if no device had been seen, down to a unit count of 0.
    EXPECT_FALSE (devices.getIdentity().isFirmwareValid());
    EXPECT_FALSE (devices.getRecords().isStatusValid());
    EXPECT_FALSE (devices.getIdentity().isModelDetected());
    EXPECT_EQ (devices.getIdentity().getDeviceName(), "");
    EXPECT_EQ (devices.getIdentity().getModelUnitCount(), 0);
    // The second call gets its own result value, so a caller can tell a running identification
    // from a new one.
    EXPECT_EQ (devices.startIdentifyDevice(), Ded3DeviceManager::StartResult::alreadyRunning);
}
