/*
 * Tests the parameter behaviour that a control inherits beside juce::Component: defaults, setters
 * and their hooks, the accessible title, units, range, wheel steps, key combos, visibility and
 * change messages. RecordingControl logs the hooks, which run inside the setter, so its tests
 * compare right after the call. ChangeRecorder listens for change messages, which may wait for the
 * message loop, so those tests run the loop before they judge the final count. Tests of the
 * modifier keys set them through ScopedModifierKeys, which restores the earlier state at the end
 * of its scope.
 */
#include "ParamTestControls.h"
#include "params/ParamUnits.h"

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace
{
/** A control that records every hook the setters call, and nothing else. */
class RecordingControl : public juce::Component, public QELEffectParam_Impl
{
public:
    // Each override replaces the default body, so a hook that would by default go on to rebuild
    // the title leaves just its own name in the list.
    void refreshDisplay() override { hooks.add ("refreshDisplay"); }
    void updateAccessibleTitle() override { hooks.add ("updateAccessibleTitle"); }
    void modifierActiveChanged() override { hooks.add ("modifierActiveChanged"); }
    void unitsChanged() override { hooks.add ("unitsChanged"); }
    void rangeChanged() override { hooks.add ("rangeChanged"); }
    void modifierAssignableChanged() override { hooks.add ("modifierAssignableChanged"); }
    void editEnabledChanged() override { hooks.add ("editEnabledChanged"); }
    // The setting is logged with the name, because two setters share this hook: 0 comes from
    // setWheelEnabled and 1 from setWheelReversed.
    void wheelSettingsChanged (int setting) override { hooks.add ("wheelSettingsChanged " + juce::String (setting)); }
    void selectionChanged() override { hooks.add ("selectionChanged"); }

    juce::StringArray hooks;
};

/** Counts the change messages of a control and reads its kind and data back in each. */
class ChangeRecorder final : public juce::ChangeListener
{
public:
    // The control is held by reference and must outlive the recorder, whose destructor unregisters
    // from it.
    explicit ChangeRecorder (QELEffectParam& controlToWatch) : control (controlToWatch)
    {
        control.addChangeListener (this);
    }

    ~ChangeRecorder() override { control.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++calls;
        // The callback carries no kind or data, so both are read from the control. After several
        // merged changes they are those of the last one.
        lastKind = control.getChangeKind();
        lastData = control.getChangeData();
    }

    QELEffectParam& control;
    int calls = 0, lastKind = 0, lastData = 0;
};
} // namespace

TEST (QELEffectParam, StartsWithTheDefaultsOfAnUnboundControl)
{
    PlainControl control;

    EXPECT_EQ (control.getEffectId(), 0);
    EXPECT_EQ (control.getParamId(), QELEffectParam::noParam);
    EXPECT_EQ (control.getSecondaryParamId(), QELEffectParam::noParam);
    EXPECT_EQ (control.getModifierParamId(), QELEffectParam::noParam);
    EXPECT_EQ (control.getMessageKind(), -1);
    EXPECT_EQ (control.getWheelStepMode(), 1);
    EXPECT_TRUE (control.isWheelEnabled() && control.isEditEnabled() && control.isRightClickModifier());
    EXPECT_FALSE (control.isWheelReversed() || control.isModifierActive() || control.isModifierAssignable());
    EXPECT_EQ (control.enabledAlpha, 1.0f);
    EXPECT_EQ (control.disabledAlpha, 0.6f);

    for (auto* request : { &control.valueRequest, &control.stateRequest, &control.definitionRequest })
        EXPECT_EQ (request->timeout, 3000u);

    // 77 is a value that neither getter would produce here, so finding it afterwards proves that
    // out was not written.
    juce::uint16 out = 77;
    EXPECT_FALSE (control.getCommand (out));
    EXPECT_FALSE (control.getDynamicId (out));
    EXPECT_EQ (out, 77) << "an absent command or dynamic id leaves the out value alone";

    control.setCommand (12);
    control.setDynamicId (300);
    EXPECT_TRUE (control.getCommand (out));
    EXPECT_EQ (out, 12);
    EXPECT_TRUE (control.getDynamicId (out));
    EXPECT_EQ (out, 300);
}

//==============================================================================
TEST (QELEffectParam, EachSetterCallsItsHooksOncePerChangeAndNeverForTheSameValue)
{
    struct Case
    {
        const char* setter;
        std::function<void (QELEffectParam&)> apply;
        juce::StringArray hooks;
    };

    // Each value differs from the control's default, since setting the default would call no hook.
    // The expected names stand in call order: setParamName updates the title before it refreshes
    // the display. An empty list means the setter calls no hook.
    const Case cases[] = {
        { "setParamName", [] (QELEffectParam& c) { c.setParamName ("Drive"); }, { "updateAccessibleTitle", "refreshDisplay" } },
        { "setAccessibilityLabel", [] (QELEffectParam& c) { c.setAccessibilityLabel ("Drive level"); }, { "updateAccessibleTitle" } },
        { "setValueText", [] (QELEffectParam& c) { c.setValueText ("3.5 dB"); }, { "updateAccessibleTitle" } },
        { "setModifierActive", [] (QELEffectParam& c) { c.setModifierActive (true); }, { "modifierActiveChanged" } },
        { "setModifierAssignable", [] (QELEffectParam& c) { c.setModifierAssignable (true); }, { "modifierAssignableChanged" } },
        { "setUnitsText", [] (QELEffectParam& c) { c.setUnitsText ("ms"); }, { "unitsChanged" } },
        { "setUnits", [] (QELEffectParam& c) { c.setUnits (2); }, { "unitsChanged" } },
        { "setRange", [] (QELEffectParam& c) { c.setRange (-12.0f, 12.0f); }, { "rangeChanged" } },
        { "setEditEnabled", [] (QELEffectParam& c) { c.setEditEnabled (false); }, { "editEnabledChanged" } },
        { "setWheelEnabled", [] (QELEffectParam& c) { c.setWheelEnabled (false); }, { "wheelSettingsChanged 0" } },
        { "setWheelReversed", [] (QELEffectParam& c) { c.setWheelReversed (true); }, { "wheelSettingsChanged 1" } },
        { "setDisabledText", [] (QELEffectParam& c) { c.setDisabledText ("(off)"); }, {} },
        { "disableRightClickModifier", [] (QELEffectParam& c) { c.disableRightClickModifier(); }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setter);
        // A fresh control for each case keeps one setter's change from hiding that of the next.
        RecordingControl control;

        c.apply (control);
        EXPECT_EQ (control.hooks, c.hooks) << "on the change";

        control.hooks.clear();
        // Applying the same value again must add nothing to the cleared list.
        c.apply (control);
        EXPECT_TRUE (control.hooks.isEmpty()) << "the same value again: " << control.hooks.joinIntoString (", ");
    }
}

TEST (QELEffectParam, TheDefaultHooksOfModifierAndSelectionRebuildTheTitle)
{
    PlainControl control;
    control.setParamName ("Level");
    control.setModifierAssignable (true);
    EXPECT_EQ (control.getTitle(), "Level, Modifier Disabled");

    control.setModifierActive (true);
    EXPECT_EQ (control.getTitle(), "Level, Modifier Enabled");

    // The title is emptied first, so that the text found below must have been rebuilt by
    // selectionChanged and not left over.
    control.setTitle ({});
    control.selectionChanged();
    EXPECT_EQ (control.getTitle(), "Level, Modifier Enabled");
}

TEST (QELEffectParam, TheAccessibleTitleJoinsLabelValueAndModifierState)
{
    PlainControl control;
    // A line break becomes a space so that the title stays on one line.
    control.setParamName ("Low\nCut");
    EXPECT_EQ (control.getTitle(), "Low Cut");

    control.setParamName ("Low\r\nCut");
    control.setValueText ("80 Hz");
    // Carriage return and line feed are each replaced by a space, which gives two spaces between
    // the words.
    EXPECT_EQ (control.getTitle(), "Low  Cut: 80 Hz");

    // The modifier state is added just for an assignable control. "Modifier Disabled" means that
    // it is assignable but not active.
    control.setModifierAssignable (true);
    EXPECT_EQ (control.getTitle(), "Low  Cut: 80 Hz, Modifier Disabled");

    control.setModifierActive (true);
    EXPECT_EQ (control.getTitle(), "Low  Cut: 80 Hz, Modifier Enabled");

    control.setAccessibilityLabel ("Input low cut");
    EXPECT_EQ (control.getTitle(), "Input low cut: 80 Hz, Modifier Enabled") << "the label stands before the name";

    control.setValueText ({});
    // The modifier is still active here, yet its state leaves the title, because assignability
    // decides whether it is mentioned.
    control.setModifierAssignable (false);
    EXPECT_EQ (control.getTitle(), "Input low cut");
}

//==============================================================================
TEST (QELEffectParam, UnitsComeFromTheirTableRowOrAreEmpty)
{
    RecordingControl control;

    control.setUnits (9);
    EXPECT_EQ (control.getUnitsId(), 9);
    EXPECT_EQ (control.getUnitsText(), "");
    EXPECT_TRUE (control.hooks.isEmpty()) << "id 9 has no row, and the text was empty already";

    // unitsChanged follows the text, not the id. From 9 to 14 the text goes from empty to
    // "SAMPLES", and from 14 to 13 back to empty, so the hook runs twice.
    control.setUnits (14);
    EXPECT_EQ (control.getUnitsText(), "SAMPLES");
    control.setUnits (13);
    EXPECT_EQ (control.getUnitsId(), 13);
    EXPECT_EQ (control.getUnitsText(), "");
    EXPECT_EQ (control.hooks, juce::StringArray ({ "unitsChanged", "unitsChanged" }));

    control.setUnitsText ("dB");
    EXPECT_EQ (control.getUnitsId(), 13) << "a units text alone leaves the id";
}

TEST (ParamUnits, TheFirstUnitFoundInAValueTextGivesItsId)
{
    // The expected result is 0 when no unit is found, as for "2.5" and the empty text. "SAMPLES"
    // gives 14 but "samples" gives 0, so the search is case-sensitive.
    const std::pair<const char*, int> cases[] = {
        { "150 ms", 4 }, { "2.5", 0 }, { "-3.0 dB", 1 }, { "440 Hz", 2 }, { "1.2 sec", 3 }, { "50 %", 5 },
        { "90 deg", 6 }, { "-7 ct", 7 }, { "200 pF", 8 }, { "12 cm", 10 }, { "512 SAMPLES", 14 },
        { "512 samples", 0 }, { "", 0 },
    };

    for (const auto& [text, id] : cases)
        EXPECT_EQ (findUnitInText (text), id) << text;
}

TEST (QELEffectParam, SetRangeStoresChangedSidesAndAlwaysClearsTheDirtyMark)
{
    RecordingControl control;
    // Sets a known range and forgets the hook it caused, so the counts below start from zero.
    control.setRange (0.0f, 10.0f);
    control.hooks.clear();

    // The bounds do not change, so no hook runs, but the mark must still be cleared.
    control.markRangeDirty();
    control.setRange (0.0f, 10.0f);
    EXPECT_TRUE (control.hooks.isEmpty()) << "the stored bounds again";
    EXPECT_FALSE (control.isRangeDirty());

    // One side changes and the hook runs once.
    control.setRange (0.0f, 20.0f);
    EXPECT_EQ (control.getMinimum(), 0.0f);
    EXPECT_EQ (control.getMaximum(), 20.0f);
    EXPECT_EQ (control.hooks.size(), 1);

    // NaN is unequal to itself, so comparing it with the stored bound reports a change even for
    // the same call. The hook count goes from 1 to 3 over the two calls.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    control.setRange (nan, 20.0f);
    control.setRange (nan, 20.0f);
    EXPECT_TRUE (std::isnan (control.getMinimum()));
    EXPECT_EQ (control.hooks.size(), 3) << "a NaN counts as a change every time";

    control.setRange (0.0f, 0.0f);
    EXPECT_EQ (control.getMinimum(), 0.0f);
    EXPECT_EQ (control.getMaximum(), 0.0f);
    EXPECT_EQ (control.hooks.size(), 4) << "an empty range is stored like any other";
}

//==============================================================================
TEST (QELEffectParam, TheWheelStepSwapsCoarseAndFineWhileCtrlAloneIsHeld)
{
    using Keys = juce::ModifierKeys;

    struct Case
    {
        int mode, keys;
        bool up;
        int command;
    };

    // Mode 1 steps with 5 up and 7 down, mode 2 with 6 up and 8 down. Ctrl alone swaps the two
    // pairs, while Ctrl together with Shift or Alt leaves the pair of the mode in place.
    const Case cases[] = {
        { 1, 0, true, 5 },
        { 1, 0, false, 7 },
        { 1, Keys::ctrlModifier, true, 6 },
        { 1, Keys::ctrlModifier, false, 8 },
        { 1, Keys::ctrlModifier | Keys::shiftModifier, true, 5 },
        { 1, Keys::ctrlModifier | Keys::shiftModifier, false, 7 },
        { 2, 0, true, 6 },
        { 2, 0, false, 8 },
        { 2, Keys::ctrlModifier, true, 5 },
        { 2, Keys::ctrlModifier, false, 7 },
        { 2, Keys::ctrlModifier | Keys::shiftModifier, true, 6 },
        { 2, Keys::ctrlModifier | Keys::shiftModifier, false, 8 },
        { 2, Keys::ctrlModifier | Keys::altModifier, true, 6 },
    };

    PlainControl control;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode) + ", keys " + juce::String (c.keys) + (c.up ? ", up" : ", down"));
        // The keys are held for one pass of the loop and restored at its end, so no case sees
        // those of another.
        ScopedModifierKeys held (c.keys);
        control.setWheelStepMode (c.mode);
        EXPECT_EQ (control.getWheelStepCommand (c.up), c.command);
    }
}

TEST (QELEffectParam, AComboIsHeldOnlyWhenExactlyItsKeysAreDown)
{
    using Keys = juce::ModifierKeys;
    PlainControl control;

    {
        // Each block holds its own keys and restores them on leaving. With no key down, the plain
        // combo matches and the Alt one does not.
        ScopedModifierKeys held (0);
        EXPECT_TRUE (QELEffectParam::isComboHeld (control.comboPlain));
        EXPECT_FALSE (QELEffectParam::isComboHeld (control.comboAlt));
    }
    {
        ScopedModifierKeys held (Keys::altModifier);
        EXPECT_TRUE (QELEffectParam::isComboHeld (control.comboAlt));
        EXPECT_FALSE (QELEffectParam::isComboHeld (control.comboPlain));
    }
    {
        ScopedModifierKeys held (Keys::altModifier | Keys::shiftModifier);
        // One key more than the combo names is enough to break the match.
        EXPECT_FALSE (QELEffectParam::isComboHeld (control.comboAlt));
    }
    {
        // A pressed mouse button sets a flag in the same modifier value, so it has to be left out
        // of the comparison for a combo to hold during a drag.
        ScopedModifierKeys held (Keys::ctrlModifier | Keys::leftButtonModifier);
        EXPECT_TRUE (QELEffectParam::isComboHeld (control.comboFine)) << "mouse buttons are not keys";
    }
}

TEST (QELEffectParam, AControlIsShownOnlyForItsControllingValues)
{
    PlainControl control;
    control.controllingValues = { 2, 5 };

    // 5 is in the list, but without a controlling parameter the list does not count and the answer
    // is simply the invert flag: false here, true below.
    EXPECT_FALSE (control.isShownFor (5)) << "no controlling parameter";
    control.invertControlling = true;
    EXPECT_TRUE (control.isShownFor (5)) << "no controlling parameter, inverted";

    control.hasControllingParam = true;
    control.invertControlling = false;
    // With a controlling parameter, membership in { 2, 5 } decides: 5 shows the control and 3
    // hides it. Inverting swaps the two answers.
    EXPECT_TRUE (control.isShownFor (5));
    EXPECT_FALSE (control.isShownFor (3));

    control.invertControlling = true;
    EXPECT_FALSE (control.isShownFor (5));
    EXPECT_TRUE (control.isShownFor (3));
}

TEST (QELEffectParam, LockParameterIdsAreListedOnce)
{
    PlainControl control;
    control.addLockParamId (7);
    control.addLockParamId (9);
    // The second 7 is dropped and the first keeps its place, so the order stays 7, 9.
    control.addLockParamId (7);

    EXPECT_EQ (control.getLockParamIds(), juce::Array<juce::uint16> ({ 7, 9 }));
    EXPECT_TRUE (control.hasLockParamId (9));
    EXPECT_FALSE (control.hasLockParamId (8));
}

TEST (QELEffectParam, ADragStartsOnTheCaptionWhenThereIsOneElseOnTheControl)
{
    class CaptionedControl : public PlainControl
    {
    public:
        // A null caption makes the control itself the drag handle.
        juce::Component* getCaptionComponent() override { return caption; }
        juce::Component* caption = nullptr;
    };

    CaptionedControl control;
    // Declared after the control, so the caption is destroyed first; a JUCE component then
    // detaches itself from its parent.
    juce::Component caption, elsewhere;
    control.addAndMakeVisible (caption);

    const auto eventFrom = [] (juce::Component& origin)
    {
        // The positions are zero and the origin is passed as both the event and the original
        // component, so the component alone distinguishes one event from another.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &origin, &origin,
                                 juce::Time(), {}, juce::Time(), 1, false);
    };

    EXPECT_TRUE (control.isOnDragHandle (eventFrom (control)));
    // Being a child of the control is not enough; the caption must be the one that
    // getCaptionComponent returns.
    EXPECT_FALSE (control.isOnDragHandle (eventFrom (caption)));

    control.caption = &caption;
    EXPECT_TRUE (control.isOnDragHandle (eventFrom (caption)));
    // Once there is a caption, the control's own area no longer starts a drag.
    EXPECT_FALSE (control.isOnDragHandle (eventFrom (control)));
    EXPECT_FALSE (control.isOnDragHandle (eventFrom (elsewhere)));
}

TEST (QELEffectParam, TheDefaultValueOperationsKeepTwoSixteenBitValues)
{
    PlainControl control;
    // 65535 is the largest 16-bit value and must come back unchanged, not as a negative number.
    control.setValue (65535);
    control.setSecondValue (1);
    // The default body stores nothing, so the value checked below is still 65535 and not 12.
    control.showDeviceValue (12, 0, "12 ms");

    EXPECT_EQ (control.getValue(), 65535);
    EXPECT_EQ (control.getSecondValue(), 1);
    EXPECT_EQ (control.getFloatValue(), 0.0f);

    // The text starts as "old" to show that both getters clear it, unlike getCommand, which leaves
    // its out value alone.
    juce::String text = "old";
    control.getDisplayText (text);
    EXPECT_TRUE (text.isEmpty());
    text = "old";
    control.getSelectedItemText (text);
    EXPECT_TRUE (text.isEmpty());

    EXPECT_FALSE (control.isTextEntryActive());
    EXPECT_EQ (control.getCompanionParam(), nullptr);
}

//==============================================================================
TEST (QELEffectParamChanges, TwoAsynchronousChangesGiveOneCallbackWithTheSecondKind)
{
    PlainControl control;
    ChangeRecorder recorder (control);

    // Both changes are sent before the loop runs, so the broadcaster merges them into one message.
    // Kind and data are stored at once and the second pair overwrites the first.
    control.sendParamChange (ParamChangeKind::stepUpCoarse, false, 1);
    control.sendParamChange (ParamChangeKind::typedValue, false, 2);
    EXPECT_EQ (recorder.calls, 0) << "nothing runs before the message loop";
    EXPECT_EQ (control.getChangeKind(), ParamChangeKind::typedValue);

    ASSERT_TRUE (deliverPostedMessages());
    EXPECT_EQ (recorder.calls, 1);
    EXPECT_EQ (recorder.lastKind, ParamChangeKind::typedValue);
    EXPECT_EQ (recorder.lastData, 2);
}

TEST (QELEffectParamChanges, ASynchronousChangeRunsTheListenersInsideTheCallAndCancelsAWaitingOne)
{
    PlainControl control;
    ChangeRecorder recorder (control);

    control.sendParamChange (ParamChangeKind::continuousChange, false, 40);
    // The synchronous call stores its kind and data over the waiting ones and notifies before it
    // returns, so the recorder sees 41 and not 40.
    control.sendParamChange (ParamChangeKind::discreteChange, true, 41);
    EXPECT_EQ (recorder.calls, 1);
    EXPECT_EQ (recorder.lastKind, ParamChangeKind::discreteChange);
    EXPECT_EQ (recorder.lastData, 41);

    // The loop still has to run, since a message that was not cancelled would show up as a second
    // call.
    ASSERT_TRUE (deliverPostedMessages());
    EXPECT_EQ (recorder.calls, 1) << "the asynchronous message that waited was cancelled";
}

TEST (QELEffectParamChanges, ChangesSentFromAnotherThreadReachTheListenerOnTheMessageThread)
{
    /** Counts the callbacks that run on any thread but the one that created it. */
    struct ThreadCheck final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            if (std::this_thread::get_id() != messageThread)
                ++callsElsewhere;
        }

        // Set when the object is built, which happens on the test's thread, the one that runs the
        // message loop below.
        const std::thread::id messageThread = std::this_thread::get_id();
        int callsElsewhere = 0;
    };

    PlainControl control;
    ChangeRecorder recorder (control);
    ThreadCheck threadCheck;
    // Unlike the recorder, this listener does not unregister itself, so it is removed by hand
    // while both objects exist.
    control.addChangeListener (&threadCheck);

    constexpr int numChanges = 2000;
    std::atomic<bool> sent { false };
    std::thread sender ([&]
                        {
                            // Counting from 1 makes every data value differ from the recorder's
                            // initial 0. The kinds run from 1 to 13.
                            for (int i = 1; i <= numChanges; ++i)
                                control.sendParamChange (1 + i % 13, false, i);

                            sent = true;
                        });

    // Ends once the sender has finished and the last data has arrived. The bound of 20000 turns
    // keeps a lost message from hanging the test.
    for (int i = 0; i < 20000 && ! (sent && recorder.lastData == numChanges); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    // Joined before the ASSERT, which could return early: destroying a thread that is still
    // joinable terminates the program.
    sender.join();
    // Delivers a notification that may still be waiting, so the counts below are final.
    ASSERT_TRUE (deliverPostedMessages());
    control.removeChangeListener (&threadCheck);

    EXPECT_EQ (recorder.lastData, numChanges);
    // 2000 % 13 is 11, so the last kind is 12.
    EXPECT_EQ (recorder.lastKind, 1 + numChanges % 13);
    // Merging makes the number of calls depend on timing, so just the upper limit of one call per
    // change is checked.
    EXPECT_LE (recorder.calls, numChanges);
    EXPECT_EQ (threadCheck.callsElsewhere, 0);
}
