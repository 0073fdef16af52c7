/*
 * Drives the block editor's edit path end to end: a control is put on the page, a change of some
 * kind is reported for it, and the messages that reach the simulated device are compared with rows
 * of message kind, effect id, parameter id and value. The control's class, the kind of change and
 * the parameter decide between them which message is sent, or whether one is sent at all. The
 * request log is shared by the steps of a test, so it is cleared before a step whose writes are to
 * be counted alone. Later tests cover undo, coalesced drags and page buttons.
 */
#include "EffectEditorEditFixture.h"

using namespace EditorEditTesting;

//==============================================================================
TEST_F (EditorEditTest, EachControlClassWritesItsValueWithItsKind)
{
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    knob->setValue (0.25f, {});
    change (knob, ParamChangeKind::continuousChange);
    expectWrites (writes(), { { 82, amp, ampGain, 0.25f } }, "a knob at a quarter of its sweep");
    EXPECT_FLOAT_EQ (deviceNormalisedValue (amp, ampGain), 0.25f);

    device.clearRequestLog();
    // With a sweep angle of 0 there is no sweep to take a fraction of, so the expected write is a
    // plain 0.0 instead of the result of a division by zero.
    auto* still = addControl<QELRotaryKnob> ("knob", amp, ampBass);
    still->setSweepAngle (0.0f);
    change (still, ParamChangeKind::continuousChange);
    expectWrites (writes(), { { 82, amp, ampBass, 0.0f } }, "a knob without a sweep");

    device.clearRequestLog();
    auto* dropDown = addControl<Z3DropDownCtrl> ("dropdown1", reverb, reverbType);
    ASSERT_NE (dropDown, nullptr);

    // The items must exist before the selection below; the ids run from 0 to 9, so id 7 is among
    // them.
    for (int id = 0; id < 10; ++id)
        dropDown->addItem ("Item " + juce::String (id), "Item " + juce::String (id), id);

    dropDown->setSynchronousNotification (true);
    // The drop-down reports this selection itself, which is why no change() follows, just the wait
    // for the write to arrive.
    dropDown->selectItemById (7, true); // as a choice in its menu
    settle();
    expectWrites (writes(), { { 9, reverb, reverbType, 7.0f } }, "a drop-down writes its item id");
    EXPECT_EQ (deviceValue (reverb, reverbType), 7.0f);

    device.clearRequestLog();
    auto* toggle = addControl<Z3ToggleCtrl> ("toggle", amp, 14);
    ASSERT_NE (toggle, nullptr);
    toggle->setToggleState (true);
    change (toggle, ParamChangeKind::discreteChange);
    expectWrites (writes(), { { 82, amp, 14, 1.0f } }, "a toggle that is on");

    device.clearRequestLog();
    auto* other = addTypedControl (amp, 15, 0.0f);
    // The number goes out unscaled: 3 is written as 3.0 with kind 9, whereas the knob and the
    // toggle above use kind 82.
    other->setValue (3);
    change (other, ParamChangeKind::discreteChange);
    expectWrites (writes(), { { 9, amp, 15, 3.0f } }, "any other control writes its 16-bit value");

    device.clearRequestLog();
    // The knob still holds 0.25 from the first step. Kind 27 is not among the messages that
    // writes() returns, so the check reads the unfiltered list of parameter messages.
    knob->setMessageKind (27);
    change (knob, ParamChangeKind::continuousChange);
    EXPECT_TRUE (writes().empty());
    const auto messages = receivedParamMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].kind, 27) << "the kind override replaces the class's kind";
    EXPECT_FLOAT_EQ (valueOf (messages[0]), 0.25f);
}

TEST_F (EditorEditTest, AMidiCcControlSendsAControlChangeAndNoWrite)
{
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    // A command number turns the knob into a sender of that MIDI controller. The whole request log
    // is examined below, because a controller message does not show up among the parameter
    // messages; a size of 1 also rules out an extra write beside it.
    knob->setCommand (74);
    knob->setValue (0.5f, {});
    change (knob, ParamChangeKind::continuousChange);

    EXPECT_TRUE (receivedParamMessages().empty());
    const auto log = device.getRequestLog();
    ASSERT_EQ (log.size(), 1);
    EXPECT_TRUE (log[0].isController());
    EXPECT_EQ (log[0].getControllerNumber(), 74);
    EXPECT_EQ (log[0].getControllerValue(), 0);
}

TEST_F (EditorEditTest, EffectIdZeroWritesToTheCurrentBlock)
{
    // A control with effect id 0 belongs to whichever block is shown, here the amp. The id has to
    // be filled in on each route: a drag, a step, a reset and a typed value.
    auto* knob = addControl<QELRotaryKnob> ("knob", 0, ampGain);
    knob->setValue (0.5f, {});
    change (knob, ParamChangeKind::continuousChange);
    change (knob, ParamChangeKind::stepUpCoarse);
    change (knob, ParamChangeKind::doubleClick);

    auto* typed = addTypedControl (0, ampBass, 7.0f);
    change (typed, ParamChangeKind::typedValue);

    for (auto& message : writes())
        EXPECT_EQ (message.a, amp) << "kind " << message.kind;

    // The loop above would also pass on an empty list, so the count is checked too: three writes
    // from the knob and one from the typed control.
    EXPECT_EQ (writes().size(), 4u);
}

TEST_F (EditorEditTest, PseudoParametersWriteTheirRunsOrNothing)
{
    auto* switches = addTypedControl (presetKw, 0xFFF2, 0.0f);
    change (switches, ParamChangeKind::discreteChange);

    std::vector<Expected> expected;

    // The bounds are inclusive: 1285 to 1332 makes 48 writes of 1.0, all caused by one change of
    // the pseudo-parameter.
    for (int p = 1285; p <= 1332; ++p)
        expected.push_back ({ 9, presetKw, p, 1.0f });

    expectWrites (writes(), expected, "Preset KW 0xFFF2");
    EXPECT_FALSE (editor.canUndo()) << "the run is not undoable";

    device.clearRequestLog();
    // Effect id 0 in the controls below must resolve to Scene MIDI, so that block is shown first.
    // The log is cleared again after the switch has settled, to keep requests made by the switch
    // out of the comparison.
    editor.showBlock (sceneMidi, false);
    settle();
    device.clearRequestLog();
    // The number 260 is not written as a parameter of its own: the change comes out as kind 16 on
    // parameter 256 with the value 2.
    change (addTypedControl (0, 260, 0.0f), ParamChangeKind::discreteChange);
    expectWrites (writes(), { { 16, sceneMidi, 256, 2.0f } }, "Scene MIDI 260");

    device.clearRequestLog();
    change (addTypedControl (0, 300, 0.0f), ParamChangeKind::discreteChange);
    EXPECT_TRUE (receivedParamMessages().empty()) << "Scene MIDI 300 writes nothing";
}

TEST_F (EditorEditTest, TheBypassOfAModifierDrivenBlockWarnsAndSendsNothing)
{
    const auto bypass = (juce::uint16) getQuickParamId (amp);
    auto* button = addControl<Z3ToggleCtrl> ("toggle", amp, bypass);
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    // Both controls are marked as driven by a modifier, so the knob serves as the counter-check:
    // the refusal depends on the parameter being the block's bypass, not on the modifier mark
    // alone.
    button->setModifierActive (true);
    knob->setModifierActive (true);
    button->setToggleState (true);
    knob->setValue (0.5f, {});

    change (button, ParamChangeKind::discreteChange);
    EXPECT_TRUE (receivedParamMessages().empty());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("This block's Bypass parameter is currently controlled by a modifier."));

    change (knob, ParamChangeKind::continuousChange);
    expectWrites (writes(), { { 82, amp, ampGain, 0.5f } }, "another parameter of the block");
    // Still the one prompt from the bypass button: the knob's edit went through without a second
    // warning.
    EXPECT_EQ (prompts.shown.size(), 1u);
}

TEST_F (EditorEditTest, DisplayValuesAreConvertedByTheirValueClass)
{
    struct Case
    {
        const char* what;
        // The value class selects the conversion; the divisor and the firmware version can change
        // its result, as the two decibel rows show.
        int valueClass, divisor, firmware;
        float typed;
        int kind;
        float value;
    };

    // Worked values: 7.5 becomes 0.75, while 12 and -1 would give 1.2 and -0.1 and are held at 1
    // and 0. For -6 dB the factor is 10^(-6/20) = 0.50119; with firmware 11 the decibels are just
    // divided, -6 / 4 = -1.5. A divisor of 10 turns 5 into 0.5, and a divisor of 0 means that no
    // division takes place.
    const Case cases[] {
        { "tenths", 5, 1, 10, 7.5f, 82, 0.75f },
        { "tenths above the range", 5, 1, 10, 12.0f, 82, 1.0f },
        { "tenths below the range", 5, 1, 10, -1.0f, 82, 0.0f },
        { "decibels to a factor", 6, 1, 10, -6.0f, 9, 0.50119f },
        { "decibels taken directly above firmware 10", 6, 4, 11, -6.0f, 9, -1.5f },
        { "a divisor", 0, 10, 10, 5.0f, 9, 0.5f },
        { "no divisor", 0, 0, 10, 5.0f, 9, 5.0f },
    };

    juce::uint16 param = 20;

    for (const auto& c : cases)
    {
        // Each case gets a parameter id of its own, 21 to 27, so a definition made for one case
        // cannot affect the next.
        ++param;
        setFirmware (c.firmware);
        define (amp, param, c.valueClass, 0.0f, 10.0f, c.divisor);
        device.clearRequestLog();
        editor.getEdits().sendDisplayValue (amp, param, c.typed);
        settle();
        expectWrites (writes(), { { c.kind, amp, param, c.value } }, c.what);
    }

    device.clearRequestLog();
    // Parameter 60 lies outside the 21 to 27 defined above, so there is no value class to convert
    // by.
    editor.getEdits().sendDisplayValue (amp, 60, 3.0f);
    settle();
    expectWrites (writes(), { { 9, amp, 60, 3.0f } }, "without a definition the value as it is");
}

TEST_F (EditorEditTest, TypedValuesOfTheEditorsOwnParametersAreKeptAndOthersWritten)
{
    editor.showBlock (crossover, false);
    settle();
    device.clearRequestLog();
    // The typed 0 does not arrive as 0 but as 0.5, the middle of the normalised range.
    change (addTypedControl (crossover, 7, 0.0f), ParamChangeKind::typedValue);
    expectWrites (writes(), { { 82, crossover, 7, 0.5f } }, "Crossover 7 typed 0");

    device.clearRequestLog();
    change (addTypedControl (global, 0xFFF1, 4.0f), ParamChangeKind::typedValue);
    change (addTypedControl (controllers, 0xFFF5, 250.0f), ParamChangeKind::typedValue);
    EXPECT_TRUE (receivedParamMessages().empty());

    // Since nothing was sent, the values must be found in the editor's own parameter store. For
    // 0xFFF5 the typed 250 is kept as 250 / 100 = 2.5.
    ParamInfo kept;
    ASSERT_TRUE (effects.getParamInfo (global, 0xFFF1, 0, kept));
    EXPECT_EQ (kept.value, 4.0f);
    ASSERT_TRUE (effects.getParamInfo (controllers, 0xFFF5, 0, kept));
    EXPECT_EQ (kept.value, 2.5f) << "a hundredth of the typed value";
}

TEST_F (EditorEditTest, StepsResetsAndGlobalMixWriteTheirKinds)
{
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);

    // Direction and size of a step are carried by the message kind alone, so the value is 0 in all
    // four messages.
    const std::pair<int, int> steps[] { { ParamChangeKind::stepUpCoarse, 10 }, { ParamChangeKind::stepDownCoarse, 11 },
                                        { ParamChangeKind::stepUpFine, 12 }, { ParamChangeKind::stepDownFine, 13 } };

    for (auto [changeKind, kind] : steps)
    {
        device.clearRequestLog();
        change (knob, changeKind);
        expectWrites (writes(), { { kind, amp, ampGain, 0.0f } }, "a step");
    }

    editor.showBlock (synth, false);
    settle();
    device.clearRequestLog();
    // A fine step up would be kind 12, as in the table above; for this parameter the coarse kind
    // 10 is expected in its place.
    change (addTypedControl (synth, 14, 0.0f), ParamChangeKind::stepUpFine);
    expectWrites (writes(), { { 10, synth, 14, 0.0f } }, "the Synth's 14 takes no alternate step");

    editor.showBlock (amp, false); // the page's controls went with the switch
    settle();
    // The earlier pointer must not be used after the block switch, so the knob is added anew
    // before the reset.
    knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    device.clearRequestLog();
    change (knob, ParamChangeKind::doubleClick);
    expectWrites (writes(), { { 15, amp, ampGain, 0.0f } }, "a reset");
    EXPECT_TRUE (editor.canUndo()) << "a reset is undoable";

    device.clearRequestLog();
    // The companion button must write to parameter 40, the secondary one, and leave ampGain alone.
    // The expected value is read back from the knob, so the check follows whatever the button made
    // of it.
    knob->setSecondaryParamId (40);
    knob->setSecondValue (1);
    change (knob, ParamChangeKind::companionButton);
    expectWrites (writes(), { { 9, amp, 40, (float) knob->getSecondValue() } }, "Global Mix writes the second parameter");
}

TEST_F (EditorEditTest, APelvoxDragWritesBothAxesAndADoubleClickResetsThem)
{
    using WidgetTesting::mouseEventAt;

    PelvoxControlProperties props;
    props.bounds = { 0, 0, 120, 120 };
    // The travel area spans x from 10 to 110 and y from 20 to 100. The drag to (60, 40) therefore
    // gives (60 - 10) / 100 = 0.5 across and (40 - 20) / 80 = 0.25 down, with zero at the top.
    props.travel = { 10, 20, 100, 80 };
    props.ringDiameter = 16;
    props.centreDiameter = 6;
    props.topIsZero = true;
    auto* pelvox = list<PelvoxControl> (PelvoxControl::create (props), 0);
    ASSERT_NE (pelvox, nullptr);
    pelvox->setParamId (ampGain);
    pelvox->setSecondaryParamId (ampBass);

    auto& handle = *pelvox->getHandle();
    // Mouse positions are relative to the handle, and the handle moves during the drag. Its
    // position is therefore read anew at each call instead of being captured once.
    const auto onHandle = [&] (juce::Point<int> inControl, int clicks)
    { return mouseEventAt (handle, (inControl - handle.getPosition()).toFloat(), {}, clicks); };

    device.clearRequestLog();
    pelvox->mouseDown (onHandle (pelvox->getHandleCentre(), 1));
    pelvox->mouseDrag (onHandle ({ 60, 40 }, 1));
    pelvox->mouseUp (onHandle ({ 60, 40 }, 1));
    pelvox->dispatchPendingMessages(); // the control reports its drag asynchronously
    settle();
    expectWrites (writes(), { { 82, amp, ampGain, 0.5f }, { 82, amp, ampBass, 0.25f } }, "a drag, effect id 0 on Amp");
    EXPECT_NEAR (deviceNormalisedValue (amp, ampGain), 0.5f, 1.0e-4f);
    EXPECT_NEAR (deviceNormalisedValue (amp, ampBass), 0.25f, 1.0e-4f);
    EXPECT_FALSE (editor.canUndo()) << "position writes are not undoable";

    device.clearRequestLog();
    // The click count of 2 is what makes this a double click; no drag lies between press and
    // release, so the two resets are the sole writes.
    pelvox->mouseDown (onHandle (pelvox->getHandleCentre(), 2));
    pelvox->mouseUp (onHandle (pelvox->getHandleCentre(), 2));
    pelvox->dispatchPendingMessages();
    settle();
    expectWrites (writes(), { { 15, amp, ampGain, 0.0f }, { 15, amp, ampBass, 0.0f } }, "a double click resets both");
}

TEST_F (EditorEditTest, UndoSendsTheRestoringWriteAndABlockSwitchClearsTheHistory)
{
    // Undo can restore just what the editor knew before the edit, so a known value of 0.6 is put
    // into the store first.
    ParamInfo before;
    before.effectId = amp;
    before.parameterId = ampGain;
    before.value = 0.6f;
    ASSERT_TRUE (effects.storeParamInfo (0, before));

    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    knob->setValue (0.25f, {});
    change (knob, ParamChangeKind::continuousChange);
    EXPECT_FLOAT_EQ (deviceNormalisedValue (amp, ampGain), 0.25f);

    device.clearRequestLog();
    ASSERT_TRUE (editor.undo());
    settle();
    expectWrites (writes(), { { 82, amp, ampGain, 0.6f } }, "the restoring write");
    EXPECT_FLOAT_EQ (deviceNormalisedValue (amp, ampGain), 0.6f);

    ASSERT_TRUE (editor.redo());
    settle();
    EXPECT_FLOAT_EQ (deviceNormalisedValue (amp, ampGain), 0.25f);

    // After the redo there is an edit that could be undone, so canUndo() turning false shows that
    // the switch dropped the history.
    editor.showBlock (reverb, false);
    EXPECT_FALSE (editor.canUndo());
    EXPECT_FALSE (editor.canRedo());
}

TEST_F (EditorEditTest, ABurstOfDragsKeepsOneWriteInFlightAndEndsOnTheLastValue)
{
    using WidgetTesting::mouseEventAt;
    device.setReplyLatencyMs (5);
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    ASSERT_NE (knob, nullptr);
    knob->setValue (0.0f, {});
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto grip = knob->getPointerRect().getCentre();
    // The press on the pointer's centre sets the point from which the drags below are measured.
    knob->mouseDown (mouseEventAt (*knob, grip, left));

    const auto writesSent = [this]
    {
        auto count = 0;

        for (auto& message : receivedParamMessages())
            count += message.kind == paramKindSetNormalizedValue ? 1 : 0;

        return count;
    };

    const auto inFlightSettled = [this]
    {
        // False just while a request is pending and the device owes no reply, that is, while the
        // write is still on its way. Waiting for this keeps the counts below independent of thread
        // timing.
        const auto& outstanding = editor.getOutstandingRequests();
        return outstanding.isEmpty() || outstanding.getFirst()->getState() != SysExTransaction::pending
               || device.getNumPendingReplies() > 0;
    };

    // The panel's requests are serviced on the window's 33 ms tick; the reply comes 5 ms after
    // the device took the write.
    const auto tick = [&]
    {
        // Time moves on in steps of 1 ms until the device owes no reply and the request has left
        // the pending state; then the poll can finish it and send the waiting value. ASSERT_TRUE
        // returns from the enclosing function, so this lambda must return void.
        ASSERT_TRUE (tickUntil ([&]
        {
            clock.advance (1);
            return device.getNumPendingReplies() == 0 && inFlightSettled();
        }));
        editor.pollRequests();
    };

    auto mostOutstanding = 0, mostUnanswered = 0, sinceTick = 0;
    std::vector<float> values;

    // 200 values in one second, one every 5 ms.
    for (int i = 1; i <= 200; ++i)
    {
        knob->mouseDrag (mouseEventAt (*knob, grip + juce::Point<float> ((float) i * 2.0f, 0.0f), left));
        WidgetTesting::pumpMessages (1);
        values.push_back (knob->getNormalisedValue());
        ASSERT_TRUE (tickUntil (inFlightSettled));

        // A write the device took and has not answered is in flight: the writes sent are at most
        // the replies received and one more.
        mostOutstanding = juce::jmax (mostOutstanding, editor.getOutstandingRequests().size());
        mostUnanswered = juce::jmax (mostUnanswered, device.getNumPendingReplies());

        clock.advance (5);

        // The remainder is carried over: the first tick comes after 7 values, at 35 ms, and leaves
        // 2 ms. The 1000 ms thus hold 30 ticks, well below the limit of 60 writes checked at the
        // end.
        if ((sinceTick += 5) >= 33)
        {
            sinceTick -= 33;
            tick();
        }
    }

    // The release is at 400 pixels, the same place as the 200th drag (200 * 2), so it adds no new
    // value.
    knob->mouseUp (mouseEventAt (*knob, grip + juce::Point<float> (400.0f, 0.0f), left));

    // An effect id of 0 marks the slot as empty. Both conditions are needed, because the last
    // value may still be waiting in the slot when no request is outstanding.
    while (! editor.getOutstandingRequests().isEmpty() || editor.getSlot (0).pending.effectId != 0)
        tick();

    EXPECT_LE (mostOutstanding, 1) << "one write in flight, the newest value waiting in the slot";
    EXPECT_LE (mostUnanswered, 1);
    EXPECT_LT (writesSent(), 60) << "the drag was coalesced: about one write a tick";
    // Without this check a knob that never moved would satisfy the final comparison.
    EXPECT_NE (values.front(), values.back());
    EXPECT_FLOAT_EQ (deviceNormalisedValue (amp, ampGain), values.back()) << "the device ends on the 200th value";
}

TEST_F (EditorEditTest, APageButtonsClickOpensItsPageAndSendsNothing)
{
    // The built-in layouts give Amp 1 its pages, for this test only.
    auto& layouts = *KR5EffectLayoutManager::getInstanceWithoutCreating();

    // The layout manager is a shared instance that may have its vocabularies already, so they are
    // added just when its list of block types is empty.
    if (layouts.getBlockTypeNames().empty())
        addLayoutVocabularies (layouts);

    layouts.clearEditorControls();
    auto archive = BuiltInResources::openArchive();

    for (auto* name : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
        if (auto document = XmlReader::parse (BuiltInResources::readEntry (*archive, name).toString()))
            layouts.loadLayouts (*document);

    // A destructor does the clean-up so that the shared layouts are also cleared when an ASSERT
    // leaves the test early.
    const struct ClearLayouts
    {
        ~ClearLayouts() { KR5EffectLayoutManager::getInstanceWithoutCreating()->clearEditorControls(); }
    } clearLayouts;

    ParamInfo type; // the amplifier's type, which chooses the pages: a Plexi
    type.effectId = amp;
    type.parameterId = 10;
    type.intValue = 20;
    ASSERT_TRUE (effects.storeParamInfo (0, type));
    // Going to block 0 and back makes the second call a real switch, so the amp's pages are built
    // from the layouts and the type stored above.
    editor.showBlock (0, false);
    editor.showBlock (amp, false);
    settle();
    device.clearRequestLog();
    int second = -1;

    // Slot 0 is left out, and the first later slot that has both a button and a page is taken;
    // second stays -1 if there is none.
    for (int i = 1; i < EffectEditorPages::numPageButtons && second < 0; ++i)
        if (auto* button = editor.getPages().getPageButton (i); button != nullptr && editor.getPages().getPageOfSlot (i) != nullptr)
            second = i;

    ASSERT_GE (second, 0) << "Amp 1 has a second page";
    auto* button = editor.getPages().getPageButton (second);
    // The target page must not be open already, or the check after the click would prove nothing.
    ASSERT_NE (editor.getPages().getCurrentPage(), editor.getPages().getPageOfSlot (second));

    change (button, ParamChangeKind::click);
    EXPECT_EQ (editor.getPages().getCurrentPage(), editor.getPages().getPageOfSlot (second));
    EXPECT_TRUE (writes().empty());

    for (auto kind : { ParamChangeKind::doubleClick, ParamChangeKind::continuousChange })
    {
        change (button, kind);
        EXPECT_TRUE (writes().empty()) << "kind " << kind;
    }
}
