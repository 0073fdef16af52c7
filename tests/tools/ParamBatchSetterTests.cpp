/*
 * Runs a batch setter and the picker window it borrows through whole flows against a simulated
 * device: start with an edit, choose presets, press a button, then inspect the operation that the
 * device manager runs. The preset-name cache decides the path, as a cache of all 512 names opens
 * the picker at once and a shorter one starts a name refresh first. The fixture's helpers fill
 * that cache, build the edit and press buttons on a test clock, which has to pass the picker's
 * choice guard before a press.
 */
#include "PickerTesting.h"
#include "device/DeviceTestFixture.h"
#include "tools/ParamBatchSetter.h"

namespace
{
/** A batch setter on the fixture's device manager (identified as a KR5: 512 presets) with the
    main content's picker. */
struct BatchSetterTest : public SimulatedDeviceTest
{
    static void SetUpTestSuite() { PickerTesting::PickerSkin::load(); }
    static void TearDownTestSuite() { PickerTesting::PickerSkin::unload(); }

    BatchSetterTest()
    {
        identify();
        // With offset 1 the preset of value 0 is shown as "001 " and that of value 511 as "512 ".
        settings.setPresetNumberOffset (1);
    }

    /** Fills the device manager's preset-name cache with count names "Preset n". */
    void seedNames (int count)
    {
        // Cleared first so that the cache ends with exactly count names, and so that name n stands
        // at index n.
        devices.getNames().clearPresetNames();

        for (int i = 0; i < count; ++i)
            effects.addParamValueName (1, 0xFFFF, "Preset " + juce::String (i));
    }

    // The value is later compared by its bits, because the batch operation carries it in an
    // integer field.
    static ParamEdit target()
    {
        ParamEdit edit;
        edit.effectId = 58;
        edit.parameterId = 20;
        edit.kind = paramKindSetValue;
        edit.value = 4.0f;
        return edit;
    }

    /** Selects exactly the cells of the values (the list shows every preset in order) and
        presses Save once the choice guard has passed. */
    void choose (std::initializer_list<int> values)
    {
        auto& list = *picker.getList();
        // Comes before the loop, or cells left from an earlier selection would be saved with the
        // new ones.
        list.getSelection().setCellSelected (-1, false, false, false);

        // Each call adds a cell to those already selected, so the list has to be in
        // multi-selection mode by now.
        for (auto value : values)
            list.getSelection().setCellSelected (value, true, false, false);

        press ("btnSave");
    }

    void press (const char* buttonName)
    {
        clock.advance (PickerWindow::choiceGuardMs + 1);
        picker.buttonClicked (dynamic_cast<juce::Button*> (picker.findWidget (buttonName)));
        // Lets messages posted by the click arrive before the caller checks the outcome.
        WidgetTesting::pumpMessages();
    }

    // Declared before the setter and so destroyed after it: the setter hides its picker when it
    // goes and needs it alive.
    PickerWindow picker { 1280, 932, "PickerWindow", { PickerTesting::PickerSkin::skin.get(), &settings, nullptr } };
    ParamBatchSetter setter { picker, &devices, &settings };
};
} // namespace

TEST_F (BatchSetterTest, ACompleteListOpensThePickerAtOnceNumberedFromTheOffset)
{
    seedNames (512);
    // Colours are assigned by name, so the mark must show up on row 7 and not on its neighbour.
    settings.getColourAssignments().assign (ParamBatchSetter::presetColourList, "Preset 7", 0xFFFEBCBC);
    setter.start (target(), 2);

    ASSERT_TRUE (picker.isVisible());
    EXPECT_TRUE (setter.isPickerShown());
    EXPECT_FALSE (setter.isWaitingForNames());
    EXPECT_FALSE (ops.refreshPresetNames.isRunning());
    EXPECT_TRUE (picker.getList()->getSelection().isMultiSelect());
    EXPECT_TRUE (picker.findWidget ("btnSave")->isVisible());
    EXPECT_FALSE (picker.findWidget ("btnManage")->isVisible());
    EXPECT_FALSE (picker.findWidget ("btnRefresh")->isVisible());
    EXPECT_TRUE (picker.isPresetNumbering());

    const auto& items = picker.getItemCopies();
    ASSERT_EQ (items.size(), 512);
    EXPECT_EQ (items[0]->numberText, "001 ");
    EXPECT_EQ (items[0]->nameText, "Preset 0");
    EXPECT_EQ (items[511]->numberText, "512 ");
    EXPECT_EQ (items[511]->value, 511);
    EXPECT_TRUE (items[7]->colourMarkSet);
    EXPECT_EQ (items[7]->colourMark, juce::Colour (0xFFFEBCBC));
    EXPECT_FALSE (items[8]->colourMarkSet);

    choose ({ 3, 7, 500 });

    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (setter.isPickerShown());
    ASSERT_TRUE (ops.batchSetParameter.isRunning());
    // The batch gets the zero-based values, not the numbers shown: value 3 is the row numbered
    // "004 ".
    EXPECT_EQ (ops.batchSetParameter.paramList, (juce::Array<juce::int32> { 3, 7, 500 }));
    EXPECT_EQ (ops.batchSetParameter.numberArg, 2);
    EXPECT_EQ (ops.batchSetParameter.extraWord.block, 58);
    EXPECT_EQ (ops.batchSetParameter.extraWord.parameter, 20);
    EXPECT_EQ (ops.batchSetParameter.extraWord.kind, 9);
    EXPECT_EQ ((juce::uint32) ops.batchSetParameter.extraInt, target().getValueBits());
}

TEST_F (BatchSetterTest, AnIncompleteListIsRefreshedAndThePickerOpensAtTheEndOfTheRefresh)
{
    // The device's name differs from the cached "Preset 9", so reading "Nine" later proves that
    // the refresh replaced the cache.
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
    ASSERT_EQ (picker.getItemCopies().size(), 512) << "the names were read from the device";
    EXPECT_EQ (picker.getItemCopies()[9]->nameText, "Nine");
    EXPECT_EQ (picker.getItemCopies()[9]->numberText, "010 ");

    picker.hidePicker();
    // The end event is posted by hand with no setter waiting, so it must not reopen the picker.
    devices.getEvents().postEvent (DeviceEvent::refreshPresetNamesEnded, 1, 0);
    devices.getEvents().dispatchPendingEvent();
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
    // The request must have reached the device before the clock moves on, or the timeout would not
    // be counted from it.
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
    // Gives Cancel a selection to throw away; otherwise the empty result below would prove
    // nothing.
    picker.getList()->getSelection().setCellSelected (1, true, false, false);
    press ("btnCancel");

    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (setter.isPickerShown());
    juce::Array<int> chosen;
    EXPECT_EQ (picker.getChosenValues (chosen), pickerClosed);
    EXPECT_TRUE (chosen.isEmpty());
    EXPECT_TRUE (devices.getRunningOperations().isEmpty());
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (BatchSetterTest, AnAcceptanceWhileTheBatchRunsIsDropped)
{
    seedNames (512);
    // Preset, number argument and value all differ from those of the second choice (100, 1 and 1.0
    // against 5, 2 and 4.0), so each check below can tell which batch is running.
    ParamEdit running = target();
    running.value = 1.0f;
    ASSERT_TRUE (devices.getPresets().startBatchSetParameter ({ 100 }, 1, running));

    setter.start (target(), 2);
    choose ({ 5 });

    EXPECT_FALSE (picker.isVisible());
    EXPECT_EQ (ops.batchSetParameter.paramList, (juce::Array<juce::int32> { 100 }));
    EXPECT_EQ (ops.batchSetParameter.numberArg, 1);
    EXPECT_EQ ((juce::uint32) ops.batchSetParameter.extraInt, running.getValueBits());
}

TEST_F (BatchSetterTest, AnotherOwnerTakingThePickerLeavesTheSetterOut)
{
    seedNames (512);
    setter.start (target(), -1);

    // Another owner fills the shared picker with its own list; the setter hears no more of it.
    juce::OwnedArray<PickerItem> others;
    // The owned array keeps the items alive for the whole test; this one is the plain list of
    // pointers that showPicker takes.
    juce::Array<PickerItem*> pointers;

    // 600 rows are more than the 512 presets, so the choice of 550 below can only come from this
    // list.
    for (int i = 0; i < 600; ++i)
    {
        auto* item = others.add (new PickerItem());
        item->nameText = "Other";
        item->value = i;
        pointers.add (item);
    }

    picker.showPicker (nullptr, pointers, nullptr, 0, false, {});
    picker.setSaveCancelVisible (true);
    picker.enableListMultiSelection();
    choose ({ 5, 550 });

    EXPECT_FALSE (ops.batchSetParameter.isRunning());
    // The setter no longer answers for the picker, so its Save handling neither starts a batch nor
    // hides the window.
    EXPECT_TRUE (picker.isVisible());
}

TEST_F (BatchSetterTest, WithoutADeviceNothingHappensAndTheSetterLetsThePickerGo)
{
    ParamBatchSetter alone { picker, nullptr, nullptr };
    alone.start (target(), 0);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (alone.isWaitingForNames());

    seedNames (512);
    {
        // The inner scope ends this setter's life while its picker is still open.
        ParamBatchSetter shown { picker, &devices, &settings };
        shown.start (target(), 0);
        ASSERT_TRUE (picker.isVisible());
    }

    EXPECT_FALSE (picker.isVisible()) << "a setter hides the picker it opened when it goes";
}
