#include "device/DeviceTestFixture.h"
#include "tools/ParamBatchSetter.h"
#include "tools/PickerWindow.h"

namespace
{
/** A batch setter on the fixture's device manager (identified as a KR5: 512 presets) with the
    main content's picker. */
struct BatchSetterTest : public SimulatedDeviceTest
{
    BatchSetterTest()
    {
        identify();
        settings.setPresetNumberOffset (1);
    }

    /** Fills the device manager's preset-name cache with count names "Preset n". */
    void seedNames (int count)
    {
        devices.clearPresetNames();

        for (int i = 0; i < count; ++i)
            effects.addParamValueName (1, 0xFFFF, "Preset " + juce::String (i));
    }

    static ParamEdit target()
    {
        ParamEdit edit;
        edit.effectId = 58;
        edit.parameterId = 20;
        edit.kind = 9;
        edit.value = 4.0f;
        return edit;
    }

    PickerWindow picker { 1280, 932, "PickerWindow" };
    ParamBatchSetter setter { picker, &devices, &settings };
};
} // namespace

TEST_F (BatchSetterTest, ACompleteListOpensThePickerAtOnceNumberedFromTheOffset)
{
    seedNames (512);
    settings.getColourAssignments().assign (ParamBatchSetter::presetColourList, "Preset 7", 0xFFFEBCBC);
    setter.start (target(), 2);

    ASSERT_TRUE (picker.isVisible());
    EXPECT_TRUE (setter.isPickerShown());
    EXPECT_FALSE (setter.isWaitingForNames());
    EXPECT_FALSE (ops.refreshPresetNames.isRunning());
    EXPECT_TRUE (picker.isMultiSelection());

    const auto& items = picker.getItems();
    ASSERT_EQ (items.size(), 512);
    EXPECT_EQ (items[0].numberText, "001 ");
    EXPECT_EQ (items[0].nameText, "Preset 0");
    EXPECT_EQ (items[511].numberText, "512 ");
    EXPECT_EQ (items[511].value, 511);
    EXPECT_TRUE (items[7].colourMarkSet);
    EXPECT_EQ (items[7].colourMark, juce::Colour (0xFFFEBCBC));
    EXPECT_FALSE (items[8].colourMarkSet);

    picker.chooseItems ({ 3, 7, 500 });
    picker.accept();

    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (setter.isPickerShown());
    ASSERT_TRUE (ops.batchSetParameter.isRunning());
    EXPECT_EQ (ops.batchSetParameter.paramList, (juce::Array<juce::int32> { 3, 7, 500 }));
    EXPECT_EQ (ops.batchSetParameter.numberArg, 2);
    EXPECT_EQ (ops.batchSetParameter.extraWord.block, 58);
    EXPECT_EQ (ops.batchSetParameter.extraWord.parameter, 20);
    EXPECT_EQ (ops.batchSetParameter.extraWord.kind, 9);
    EXPECT_EQ ((juce::uint32) ops.batchSetParameter.extraInt, target().getValueBits());
}

TEST_F (BatchSetterTest, AnIncompleteListIsRefreshedAndThePickerOpensAtTheEndOfTheRefresh)
{
    device.changeMemory ([] (SimulatedMemory& memory) { memory.getPreset (9).setName ("Nine"); });
    seedNames (300);
    setter.start (target(), -1);

    EXPECT_FALSE (picker.isVisible());
    EXPECT_TRUE (setter.isWaitingForNames());
    ASSERT_TRUE (ops.refreshPresetNames.isRunning());

    ASSERT_TRUE (tickUntil ([this] { return ! ops.refreshPresetNames.isRunning(); }));
    ASSERT_EQ (ops.refreshPresetNames.getState(), QelStateMachine::complete);
    tick(); // hands the end event to the listeners

    ASSERT_TRUE (picker.isVisible());
    EXPECT_FALSE (setter.isWaitingForNames());
    ASSERT_EQ (picker.getItems().size(), 512) << "the names were read from the device";
    EXPECT_EQ (picker.getItems()[9].nameText, "Nine");
    EXPECT_EQ (picker.getItems()[9].numberText, "010 ");

    picker.hidePicker();
    devices.postEvent (DeviceEvent::refreshPresetNamesEnded, 1, 0);
    devices.dispatchPendingEvent();
    EXPECT_FALSE (picker.isVisible()) << "a later refresh does not show it again";
}

TEST_F (BatchSetterTest, WhenTheRefreshFailsThePickerStaysClosedAndNothingIsSent)
{
    seedNames (300);
    device.dropRepliesToParameter (paramKindPresetNameByIndex, 0);
    setter.start (target(), -1);
    ASSERT_TRUE (ops.refreshPresetNames.isRunning());

    // The first name never comes: its request times out, and the refresh fails.
    ASSERT_TRUE (waitForRequests (1));
    ASSERT_TRUE (device.waitUntilIdle());
    clock.advance (SysExTransaction::defaultTimeoutMs + 1);
    ASSERT_TRUE (tickUntil ([this] { return ! ops.refreshPresetNames.isRunning(); }));
    tick(); // hands the failure event to the listeners

    EXPECT_EQ (ops.refreshPresetNames.getState(), QelStateMachine::failed);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (setter.isPickerShown());
    EXPECT_TRUE (setter.isWaitingForNames()) << "the next start reads the names again";
    EXPECT_FALSE (ops.batchSetParameter.isRunning());

    for (auto& message : receivedParamMessages())
        EXPECT_EQ (message.kind, paramKindPresetNameByIndex) << "nothing but the names was asked";
}

TEST_F (BatchSetterTest, CancellingSendsNothingAndHidesThePicker)
{
    seedNames (512);
    setter.start (target(), 0);
    picker.chooseItems ({ 1, 2 });
    picker.cancel();

    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (setter.isPickerShown());
    EXPECT_EQ (picker.getAnswer().result, PickerWindow::cancelled);
    EXPECT_TRUE (picker.getAnswer().chosenIds.isEmpty());
    EXPECT_TRUE (devices.getRunningOperations().isEmpty());
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (BatchSetterTest, AnAcceptanceWhileTheBatchRunsIsDropped)
{
    seedNames (512);
    ParamEdit running = target();
    running.value = 1.0f;
    ASSERT_TRUE (devices.startBatchSetParameter ({ 100 }, 1, running));

    setter.start (target(), 2);
    picker.chooseItems ({ 5 });
    picker.accept();

    EXPECT_FALSE (picker.isVisible());
    EXPECT_EQ (ops.batchSetParameter.paramList, (juce::Array<juce::int32> { 100 }));
    EXPECT_EQ (ops.batchSetParameter.numberArg, 1);
    EXPECT_EQ ((juce::uint32) ops.batchSetParameter.extraInt, running.getValueBits());
}

TEST_F (BatchSetterTest, ChoicesOutsideTheListAreDropped)
{
    seedNames (512);
    setter.start (target(), -1);

    // Another owner fills the shared picker with a longer list while the setter still listens.
    juce::Array<PickerItem> others;

    for (int i = 0; i < 600; ++i)
    {
        PickerItem item;
        item.nameText = "Other";
        item.value = i;
        others.add (item);
    }

    picker.showPicker (nullptr, others, nullptr, 0, PickerWindow::multiSelection, "Others");
    picker.chooseItems ({ 5, 550 });
    picker.accept();

    ASSERT_TRUE (ops.batchSetParameter.isRunning());
    EXPECT_EQ (ops.batchSetParameter.paramList, (juce::Array<juce::int32> { 5 }));
}

TEST_F (BatchSetterTest, WithoutADeviceNothingHappensAndTheSetterLetsThePickerGo)
{
    ParamBatchSetter alone { picker, nullptr, nullptr };
    alone.start (target(), 0);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (alone.isWaitingForNames());

    seedNames (512);
    {
        ParamBatchSetter shown { picker, &devices, &settings };
        shown.start (target(), 0);
        ASSERT_TRUE (picker.isVisible());
    }

    EXPECT_FALSE (picker.isVisible()) << "a setter hides the picker it opened when it goes";
}

//==============================================================================
TEST (PickerWindowTest, ShowsCopiesOfItsItemsAndForgetsThemWhenHidden)
{
    PickerWindow picker { 1280, 932, "PickerWindow" };
    juce::ChangeListener* noListener = nullptr;
    const juce::StringArray banks { "User", "Factory" };
    juce::Array<PickerItem> items;

    for (const auto& [number, name, value] : { std::tuple { "01 ", "Clean", 10 }, std::tuple { "02 ", "Lead", 11 }, std::tuple { "03 ", "Solo", 12 } })
    {
        PickerItem item;
        item.numberText = number;
        item.nameText = name;
        item.value = value;
        items.add (item);
    }

    picker.showPicker (noListener, items, &banks, 11, 0, "Presets");
    items.clear();

    ASSERT_TRUE (picker.isVisible());
    EXPECT_EQ (picker.getItems().size(), 3);
    EXPECT_EQ (picker.getBankList(), banks);
    EXPECT_EQ (picker.getTitle(), "Presets");
    EXPECT_FALSE (picker.isMultiSelection());
    EXPECT_EQ (picker.getChosenIds(), (juce::Array<int> { 11 })) << "the selected value is chosen";

    picker.chooseItems ({ 10, 12 });
    EXPECT_EQ (picker.getChosenIds(), (juce::Array<int> { 10 })) << "one item without multi-selection";

    picker.accept();
    EXPECT_EQ (picker.getAnswer().result, PickerWindow::accepted);
    EXPECT_EQ (picker.getAnswer().chosenIds, (juce::Array<int> { 10 }));

    picker.hidePicker();
    EXPECT_FALSE (picker.isVisible());
    EXPECT_TRUE (picker.getItems().isEmpty());
    EXPECT_TRUE (picker.getTitle().isEmpty());
    EXPECT_FALSE (picker.isMultiSelection());
}
