#include "device/DeviceOperations.h"
#include "device/OperationSteps.h"

#include <gtest/gtest.h>

namespace
{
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
    const std::pair<int, int> events[] = {
        { 3, 4 }, { 7, 8 }, { 5, 6 }, { 9, 10 }, { 11, 12 }, { 13, 14 }, { 15, 16 }, { 17, 18 },
        { 19, 20 }, { 21, 22 }, { 31, 32 }, { 23, 24 }, { 25, 26 }, { 27, 28 }, { 29, 30 }, { 47, 48 },
        { 49, 50 }, { 51, 52 }, { 53, 54 }, { 33, 34 }, { 35, 36 }, { 37, 38 }, { 39, 40 }, { 43, 44 },
        { 45, 46 }, { 41, 42 }, { 79, 80 }, { 81, 82 }, { 57, 58 }, { 59, 60 }, { 61, 62 }, { 61, 62 },
        { 61, 62 }, { 63, 64 }, { 63, 64 }, { 65, 66 }, { 69, 70 }, { 69, 70 }, { 71, 72 }, { 73, 74 },
        { 55, 56 }, { 75, 76 }, { 77, 78 }, { 83, 84 }, { 85, 86 }, { 87, 88 }, { 89, 90 }, { 91, 92 },
        { 93, 94 }, { 95, 96 }, { 97, 98 }, { 99, 100 }, { 101, 102 }, { 103, 104 }, { 105, 106 }, { 107, 108 },
        { 109, 110 }, { 111, 112 }, { 113, 114 }, { 115, 116 }, { 0, 0 },    };

    const auto& all = operations.getAll();
    ASSERT_EQ (all.size(), std::size (events));

    std::set<const PresetStateMachine*> distinct (all.begin(), all.end());
    EXPECT_EQ (distinct.size(), 61u);

    for (size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_EQ (all[i]->getStartEvent(), events[i].first) << i;
        EXPECT_EQ (all[i]->getEndEvent(), events[i].second) << i;
        EXPECT_TRUE (all[i]->getName().isNotEmpty()) << i;
        EXPECT_GE (all[i]->getNumSteps(), 3) << i;
        EXPECT_EQ (all[i]->getStep (0), OperationStep::beginCommunications) << i;
        EXPECT_EQ (all[i]->getStep (all[i]->getNumSteps() - 1), OperationStep::completeCommunications) << i;
        EXPECT_TRUE (all[i]->suspendPolling) << i;
        EXPECT_TRUE (all[i]->reportFailure) << i;
        EXPECT_FALSE (all[i]->isRunning()) << i;
    }

    EXPECT_EQ (all[30]->getStartEvent(), all[32]->getStartEvent());
    EXPECT_EQ (all[33]->getEndEvent(), all[34]->getEndEvent());
    EXPECT_EQ (all[36]->getStartEvent(), all[37]->getStartEvent());
}

TEST (DeviceOperations, StepListsAndSettingsFollowTheCatalogue)
{
    namespace Step = OperationStep;
    DeviceOperations ops;

    EXPECT_EQ (stepsOf (ops.queryDeviceVersion),
               juce::Array<int> ({ 0, 4, Step::queryDeviceModel, Step::queryDeviceVersion, Step::querySysInfo,
                                   Step::queryDeviceName, Step::queryEditorRefresh, 1 }));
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
    version.start();

    for (int i = 0; i < version.getNumSteps(); ++i, version.advance())
        EXPECT_EQ (version.isCurrentStepRequired(), version.getCurrentStep() != Step::queryDeviceModel) << i;

    for (auto* quiet : { &ops.queryParamDefinition, &ops.bypassBlock, &ops.resetBlock })
    {
        EXPECT_FALSE (quiet->showBusy) << quiet->getName();
        EXPECT_FALSE (quiet->waitCursor) << quiet->getName();
    }

    EXPECT_EQ (ops.importUserCab.busyDelayMs, 0u);
    EXPECT_EQ (ops.exportUserCab.busyDelayMs, 0u);
    EXPECT_EQ (ops.changePreset.busyDelayMs, 125u);
    EXPECT_TRUE (ops.changePreset.showBusy);
}
