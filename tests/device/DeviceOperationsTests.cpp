/*
 * Checks the catalogue of device operations as data, without a device or a manager. The first test
 * walks the whole list by position and compares events, framing steps and default flags. The
 * second compares chosen step lists exactly and looks at the settings in which single operations
 * differ. One operation is started there, because whether a step is required can be asked only of
 * the current step.
 */
#include "device/DeviceEvents.h"
#include "device/DeviceOperations.h"
#include "device/OperationSteps.h"

#include <gtest/gtest.h>

namespace
{
namespace Event = DeviceEvent;

// Reads the steps by index, which needs no started operation and leaves its state alone, so a
// whole list can be compared in one expectation.
juce::Array<int> stepsOf (const PresetStateMachine& operation)
{
    juce::Array<int> steps;

    for (int i = 0; i < operation.getNumSteps(); ++i)
        steps.add (operation.getStep (i));

    return steps;
}
} // namespace

TEST (DeviceOperations, HasTheSixtyOneOperationsWithTheirEvents)
{
    const DeviceOperations operations;
    // Row i belongs to the operation at index i of getAll(), so an operation added or moved in the
    // catalogue needs the same change at the same place here. Repeated rows are intended: several
    // operations share one pair of events. The last row is an operation that announces neither its
    // start nor its end.
    const std::pair<int, int> events[] = {
        { Event::queryDeviceVersionStarted, Event::queryDeviceVersionEnded },
        { Event::initializationStarted, Event::initializationEnded },
        { Event::queryDeviceNameStarted, Event::queryDeviceNameEnded },
        { Event::libraryLoadStarted, Event::libraryLoadEnded },
        { Event::libraryCopyBlockStarted, Event::libraryCopyBlockEnded },
        { Event::libraryCopyAllBlocksStarted, Event::libraryCopyAllBlocksEnded },
        { Event::queryAllParamDefinitionsStarted, Event::queryAllParamDefinitionsEnded },
        { Event::queryParamDefinitionStarted, Event::queryParamDefinitionEnded },
        { Event::refreshPresetNamesStarted, Event::refreshPresetNamesEnded },
        { Event::refreshCabinetNamesStarted, Event::refreshCabinetNamesEnded },
        { Event::savePresetStarted, Event::savePresetEnded },
        { Event::changePresetStarted, Event::changePresetEnded },
        { Event::revertPresetStarted, Event::revertPresetEnded },
        { Event::clearPresetStarted, Event::clearPresetEnded },
        { Event::setPresetNameStarted, Event::setPresetNameEnded },
        { Event::changeSceneStarted, Event::changeSceneEnded },
        { Event::setSceneNameStarted, Event::setSceneNameEnded },
        { Event::copySceneStarted, Event::copySceneEnded },
        { Event::swapScenesStarted, Event::swapScenesEnded },
        { Event::fileSnapshotStarted, Event::fileSnapshotEnded },
        { Event::exportToSysExStarted, Event::exportToSysExEnded },
        { Event::getPresetDataStarted, Event::getPresetDataEnded },
        { Event::exportToTemplatesStarted, Event::exportToTemplatesEnded },
        { Event::importPresetBundleStarted, Event::importPresetBundleEnded },
        { Event::exportPresetBundleStarted, Event::exportPresetBundleEnded },
        { Event::pastePresetStarted, Event::pastePresetEnded },
        { Event::importUserCabStarted, Event::importUserCabEnded },
        { Event::exportUserCabStarted, Event::exportUserCabEnded },
        { Event::deleteBlockStarted, Event::deleteBlockEnded },
        { Event::insertBlockStarted, Event::insertBlockEnded },
        { Event::bypassStarted, Event::bypassEnded },
        { Event::bypassStarted, Event::bypassEnded },
        { Event::bypassStarted, Event::bypassEnded },
        { Event::setChannelStarted, Event::setChannelEnded },
        { Event::setChannelStarted, Event::setChannelEnded },
        { Event::copyChannelStarted, Event::copyChannelEnded },
        { Event::moveBlockStarted, Event::moveBlockEnded },
        { Event::moveBlockStarted, Event::moveBlockEnded },
        { Event::resetBlockStarted, Event::resetBlockEnded },
        { Event::blockConnectStarted, Event::blockConnectEnded },
        { Event::setTempoStarted, Event::setTempoEnded },
        { Event::blockCopyStarted, Event::blockCopyEnded },
        { Event::blockPasteStarted, Event::blockPasteEnded },
        { Event::channelCopyStarted, Event::channelCopyEnded },
        { Event::channelPasteStarted, Event::channelPasteEnded },
        { Event::channelCopyToAllStarted, Event::channelCopyToAllEnded },
        { Event::clearLayoutStarted, Event::clearLayoutEnded },
        { Event::copyLayoutStarted, Event::copyLayoutEnded },
        { Event::pasteLayoutStarted, Event::pasteLayoutEnded },
        { Event::clearSwitchStarted, Event::clearSwitchEnded },
        { Event::copySwitchStarted, Event::copySwitchEnded },
        { Event::pasteSwitchStarted, Event::pasteSwitchEnded },
        { Event::swapSwitchStarted, Event::swapSwitchEnded },
        { Event::clearPresetSwitchStarted, Event::clearPresetSwitchEnded },
        { Event::copyPresetSwitchStarted, Event::copyPresetSwitchEnded },
        { Event::pastePresetSwitchStarted, Event::pastePresetSwitchEnded },
        { Event::downloadStarted, Event::downloadEnded },
        { Event::unlinkAllGlobalBlocksStarted, Event::unlinkAllGlobalBlocksEnded },
        { Event::batchSetParameterStarted, Event::batchSetParameterEnded },
        { Event::listPresetSceneNamesStarted, Event::listPresetSceneNamesEnded },
        { Event::none, Event::none },
    };

    const auto& all = operations.getAll();
    // This has to stop the test on a mismatch, because the loop below indexes the table with
    // positions from the list, and a longer list would read past the table's end.
    ASSERT_EQ (all.size(), std::size (events));

    // Compares addresses, not contents. An operation listed twice would shrink the set below 61,
    // which the event table could miss where neighbouring rows are equal.
    std::set<const PresetStateMachine*> distinct (all.begin(), all.end());
    EXPECT_EQ (distinct.size(), 61u);

    for (size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_EQ (all[i]->getStartEvent(), events[i].first) << i;
        EXPECT_EQ (all[i]->getEndEvent(), events[i].second) << i;
        EXPECT_TRUE (all[i]->getName().isNotEmpty()) << i;
        // Three is the least that leaves a working step between the opening and the closing one,
        // as in Swap Scenes with 0, 24, 1.
        EXPECT_GE (all[i]->getNumSteps(), 3) << i;
        EXPECT_EQ (all[i]->getStep (0), OperationStep::beginCommunications) << i;
        EXPECT_EQ (all[i]->getStep (all[i]->getNumSteps() - 1), OperationStep::completeCommunications) << i;
        EXPECT_TRUE (all[i]->suspendPolling) << i;
        EXPECT_TRUE (all[i]->reportFailure) << i;
        EXPECT_FALSE (all[i]->isRunning()) << i;
    }

    // Indices 30 to 32 share the bypass events, 33 and 34 the channel events, 36 and 37 the move
    // events. A listener that gets only the event code therefore cannot tell which operation of
    // such a group ran.
    EXPECT_EQ (all[30]->getStartEvent(), all[32]->getStartEvent());
    EXPECT_EQ (all[33]->getEndEvent(), all[34]->getEndEvent());
    EXPECT_EQ (all[36]->getStartEvent(), all[37]->getStartEvent());
}

TEST (DeviceOperations, StepListsAndSettingsFollowTheCatalogue)
{
    namespace Step = OperationStep;
    DeviceOperations ops;

    // The lists must match in length and order. The 0 and 1 at their ends are beginCommunications
    // and completeCommunications, the values the first test demands at both ends of each listed
    // operation.
    EXPECT_EQ (stepsOf (ops.queryDeviceVersion),
               juce::Array<int> ({ 0, 4, Step::queryDeviceModel, Step::queryDeviceVersion, Step::querySysInfo,
                                   Step::queryDeviceName, Step::queryEditorRefresh, 1 }));
    // The position step stands inside the loop markers here but before them in moveBlock below.
    // Moving it across loopStart would change which steps belong to the repeated part.
    EXPECT_EQ (stepsOf (ops.deleteBlock),
               juce::Array<int> ({ 0, Step::loopStart, Step::gridSetPosition, Step::effectDelete,
                                   Step::effectDeleteRepeat, Step::loopEnd, 1 }));
    EXPECT_EQ (stepsOf (ops.moveBlock),
               juce::Array<int> ({ 0, Step::gridSetPosition, Step::loopStart, Step::effectMove, Step::loopEnd, 1 }));
    EXPECT_EQ (stepsOf (ops.swapScenes), juce::Array<int> ({ 0, 24, 1 }));
    EXPECT_EQ (stepsOf (ops.exportEffectXml), juce::Array<int> ({ 0, Step::effectXmlExporter, 1 }));
    EXPECT_EQ (ops.swapScenes.getName(), "Swap Scenes");
    EXPECT_EQ (ops.copyLayout.getName(), "Clear Layout");

    auto& version = ops.queryDeviceVersion;
    // Starting makes step 0 the current one. The loop then advances once per pass, so i and the
    // current step stay together and i can name the failing step.
    version.start();

    // Only the model query may be optional. In the list above it is the third entry, so the answer
    // is false at i = 2 and true at the other positions.
    for (int i = 0; i < version.getNumSteps(); ++i, version.advance())
        EXPECT_EQ (version.isCurrentStepRequired(), version.getCurrentStep() != Step::queryDeviceModel) << i;

    // These three run without the busy display and the wait cursor. The flags are separate
    // settings, so both are checked, and the name in the message tells which operation failed.
    for (auto* quiet : { &ops.queryParamDefinition, &ops.bypassBlock, &ops.resetBlock })
    {
        EXPECT_FALSE (quiet->showBusy) << quiet->getName();
        EXPECT_FALSE (quiet->waitCursor) << quiet->getName();
    }

    EXPECT_EQ (ops.importUserCab.busyDelayMs, 0u);
    EXPECT_EQ (ops.exportUserCab.busyDelayMs, 0u);
    // changePreset is the counterpart to the operations above: its busy display stays on and its
    // delay is 125 ms instead of 0.
    EXPECT_EQ (ops.changePreset.busyDelayMs, 125u);
    EXPECT_TRUE (ops.changePreset.showBusy);
}
