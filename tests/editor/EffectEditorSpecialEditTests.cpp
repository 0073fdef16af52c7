/*
 * Checks the editor actions that turn one user gesture into several parameter writes or a
 * converted value: typed names, harmony intervals, "Set All" for scene controllers and the learn
 * button of the Ten-Tap Delay. A test shows a block, drives a control through the fixture, lets
 * the messages settle and compares the request log with the values the simulated device then
 * holds. The log is cleared at chosen points, so the order of clearing, acting and reading
 * matters. Time comes from a clock the tests set by hand, which decides the tap intervals and
 * keeps undo steps apart.
 */
#include "EffectEditorEditFixture.h"

#include "controls/Z3ReadoutCtrl.h"
#include "device/DeviceNameCaches.h"
#include "simulator/SimulatedDefinitions.h"
#include "widgets/QELPaintedButton.h"

using namespace EditorEditTesting;

namespace
{
constexpr juce::uint16 footController = 199, pitch = 110, tenTap = 158;
// The tap times are an inclusive range: 17 to 26 makes ten parameters.
constexpr int firstTapTime = 17, lastTapTime = 26, tapButton = 46;

/** The edit tests with the actions of the name readouts, the harmony intervals, the scene
    controllers' "Set All" buttons and the Ten-Tap Delay's learn button. */
class SpecialEditTest : public EditorEditTest
{
protected:
    /** Shows the block in the panel, as a click on its grid cell does; a block of the preset is
        first placed on the grid's first free cell. */
    void show (juce::uint16 block)
    {
        device.changeParameters ([block] (SimulatedParameters& p)
        {
            // hasBlock is asked again before each cell, so the loop ends as soon as one placement
            // takes, and a block that is already there is not placed twice.
            for (int cell = 0; cell < SimulatedParameters::gridCells && ! p.hasBlock (block); ++cell)
                p.placeBlock (cell, block);
        });
        editor.showBlock (block, false);
        settle();
        // Showing a block can cause requests of its own; dropping them leaves the log to the
        // action under test.
        device.clearRequestLog();
    }

    /** Types the text into the readout's box and presses Return, as the user does. */
    void type (Z3ReadoutCtrl& control, const juce::String& text)
    {
        auto* readout = control.getReadout();
        readout->showTextEditor();
        auto* box = readout->getEditorLabel().getCurrentTextEditor();
        // A failed assertion leaves this helper but not the calling test, which then goes on and
        // fails at its own checks.
        ASSERT_NE (box, nullptr);
        box->setText (text);
        box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        WidgetTesting::pumpMessages(); // the readout and then the control report asynchronously
        settle();
    }

    /** The values the simulated KR5 holds in a run of parameters of a block. */
    std::vector<float> deviceValues (int block, int first, int last) const
    {
        // Both ends are included, so first 17 and last 26 give ten values.
        std::vector<float> values;

        for (int p = first; p <= last; ++p)
            values.push_back (deviceValue (block, p));

        return values;
    }

    /** The text the device reports for a parameter (kind 26), as the panel receives it. */
    juce::String reportedText (juce::uint16 block, juce::uint16 param)
    {
        // The text arrives by way of the editor's cache: the request goes out, settle lets the
        // answer come in, and the cached entry is read. "(none)" keeps a missing entry apart from
        // an empty text, which one of the name cases expects.
        editor.requestParamValueText (block, param);
        settle();
        ParamInfo info;
        return effects.getParamInfo (block, param, 0, info) ? info.text : juce::String ("(none)");
    }

    /** Gives the panel the simulated KR5's definition of a parameter, with its value names. */
    void learnDefinition (int block, int param)
    {
        // Asks the simulator's definition table directly instead of sending messages, so the
        // request log stays as it was. The answers go into the same effect data the panel reads.
        ParamMessage request;
        request.kind = paramKindDefinition;
        request.a = (juce::uint16) block;
        request.b = (juce::uint16) param;
        ParamMessage reply = request;
        SimulatedDefinitions::answer (request, reply);
        ASSERT_EQ (reply.status, 0);
        ASSERT_TRUE (effects.storeParamDefinition (block, param, juce::MemoryBlock (reply.data, (size_t) reply.length)));

        // The number of names is not known beforehand: the index rises until the table answers
        // with an error status. With 49 names, indexes 0 to 48 are stored and 49 ends the loop.
        for (int index = 0;; ++index)
        {
            request.kind = paramKindValueName;
            request.value = (juce::uint32) index;
            ParamMessage name = request;
            SimulatedDefinitions::answer (request, name);

            if (name.status != 0)
                break;

            effects.addParamValueName (block, param, juce::String::fromUTF8 ((const char*) name.data, name.length));
        }
    }
};

void expectTimes (const std::vector<float>& found, const std::vector<float>& expected, const char* what)
{
    // The sizes must agree before the loop indexes both vectors; a mismatch ends the comparison
    // here.
    ASSERT_EQ (found.size(), expected.size()) << what;

    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR (found[i], expected[i], 1.0e-4f) << what << ", tap time " << i + 1;
}

// The 32 parameter values a name turns into, one character code each, cut off after 32 and filled
// up with zeros. "Rig" gives 82, 105, 103 and then 29 zeros.
std::vector<float> codesOf (const juce::String& text)
{
    std::vector<float> codes;

    for (int i = 0; i < 32; ++i)
        codes.push_back (i < text.length() ? (float) text[i] : 0.0f);

    return codes;
}
} // namespace

//==============================================================================
TEST_F (SpecialEditTest, ATypedLayoutNameIsWrittenOneCharacterPerParameter)
{
    show (footController);

    // expected may be shorter than 32 entries; the loops below take the rest as 0. A null readBack
    // skips the comparison with the text the device reports.
    struct Case
    {
        const char* what;
        const char* type;
        juce::String typed;
        std::vector<float> expected;
        const char* readBack;
    };

    // Forty characters are eight more than a name holds, so the last eight must not show up in the
    // writes.
    const auto forty = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    const Case cases[] {
        { "a name with blanks around it", "readoutNameLong", "  Layout A ", codesOf ("Layout A"), "Layout A" },
        { "forty characters", "readoutCtrl", forty, codesOf (forty.substring (0, 32)), nullptr },
        { "an empty text", "readoutCtrl", "", codesOf (""), "" },
        { "a character beyond ASCII", "readoutCtrl", juce::String::fromUTF8 ("caf\xc3\xa9"), { 99, 97, 102, 233 }, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* readout = addControl<Z3ReadoutCtrl> (c.type, 0, 1976);
        ASSERT_NE (readout, nullptr);
        readout->showDeviceValue (0, 0, "Old name"); // so that an empty text is a change
        device.clearRequestLog();
        type (*readout, c.typed);

        // The full 32 writes are expected even for a short name, because the zeros after it are
        // what removes the tail of a longer earlier name.
        std::vector<Expected> expected;

        for (int i = 0; i < 32; ++i)
            expected.push_back ({ 9, footController, 1976 + i, i < (int) c.expected.size() ? c.expected[(size_t) i] : 0.0f });

        expectWrites (writes(), expected, c.what);

        for (int i = 0; i < 32; ++i)
            EXPECT_EQ (deviceValue (footController, 1976 + i), i < (int) c.expected.size() ? c.expected[(size_t) i] : 0.0f)
                << "parameter " << 1976 + i;

        // The fourth case has no text to compare: its é is expected as the single code 233, not as
        // the two UTF-8 bytes of the literal.
        if (c.readBack != nullptr)
        {
            EXPECT_EQ (reportedText (footController, 1976), c.readBack) << "the layout name the device reads back";
        }

        EXPECT_FALSE (editor.canUndo()) << "a name is not undoable";
    }
}

// The readout starts at 2220, twelve parameters before the end of the names. The typed text is
// longer than 32 characters, so a full run would reach 2251 and overwrite what follows.
TEST_F (SpecialEditTest, ANameNeverWritesPastTheLastLayoutName)
{
    show (footController);
    // A value other than 0 makes a stray write visible, whether it carries a character or a
    // filling zero.
    ASSERT_TRUE (device.frontPanelEditValue (footController, 2232, 0, 7.0f));
    auto* readout = addControl<Z3ReadoutCtrl> ("readoutCtrl", 0, 2220);
    type (*readout, "A long name past the end of the layout names");

    const auto found = writes();
    ASSERT_EQ (found.size(), 12u) << "2220 to 2231";
    EXPECT_EQ (found.back().b, 2231);
    EXPECT_EQ (deviceValue (footController, 2232), 7.0f) << "the parameter after the names is left alone";
}

// Follows a rename through its whole course: the characters, the zero writes, the rename message,
// and the query that brings the new name back to the device manager.
TEST_F (SpecialEditTest, ANewDeviceNameIsWrittenTakenByTheDeviceAndReadBack)
{
    show (global);
    kr5.getIdentity().setDeviceName ("KR5");
    auto* readout = addControl<Z3ReadoutCtrl> ("readoutNameLong", 0, 1348);
    ASSERT_NE (readout, nullptr);
    readout->showDeviceValue (0, 0, "KR5");
    type (*readout, " Stage Rig ");

    // 32 characters, then 32 kind-0 writes, then function 0x12 with code 27.
    std::vector<ParamMessage> names;

    // Picks out the messages for the 32 name parameters, of whatever kind, and keeps their order
    // of arrival, which the index arithmetic below relies on.
    for (auto& message : receivedParamMessages())
        if (message.a == global && message.b >= 1348 && message.b <= 1379)
            names.push_back (message);

    ASSERT_EQ (names.size(), 64u);
    const auto codes = codesOf ("Stage Rig");

    // i % 32 walks the parameters twice: message 1 and message 33 both address 1349, the first
    // with the code of 't' and the second with 0.
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (names[(size_t) i].kind, i < 32 ? 9 : 0) << i;
        EXPECT_EQ (names[(size_t) i].b, 1348 + i % 32) << i;
        EXPECT_FLOAT_EQ (valueOf (names[(size_t) i]), i < 32 ? codes[(size_t) i] : 0.0f) << i;
    }

    // The rename counts as done once sent; it reaches the device a moment later.
    ASSERT_TRUE (waitForRequests (65));
    // The full log is needed here, since the rename is not a parameter message and would not be
    // among the names collected above. It is the one request beyond the 64.
    const auto log = device.getRequestLog();
    // Positions in the log; -1 stands for not found, so a missing rename also fails the order
    // check below.
    int renames = 0, lastName = -1, renameAt = -1;

    for (int i = 0; i < log.size(); ++i)
    {
        const auto message = log[i]; // a copy: the bytes read below are its own
        const auto* bytes = message.getRawData();

        // The rename travels under the tuner's function number and is told apart by its single
        // payload byte. That is why the test ends by asking whether the tuner was switched on.
        if (bytes[SysExFrame::functionPosition] == SysExFunction::tuner)
        {
            ++renames;
            renameAt = i;
            EXPECT_EQ (message.getRawDataSize() - SysExFrame::overhead, 1);
            EXPECT_EQ (bytes[SysExFrame::payloadPosition], 27);
        }
        else if (ParamMessage m; parseParamMessage (message, m) && m.a == global && m.b >= 1348 && m.b <= 1379)
        {
            lastName = i;
        }
    }

    EXPECT_EQ (renames, 1);
    EXPECT_GT (renameAt, lastName) << "the device takes the name after its characters";
    EXPECT_FALSE (editor.canUndo());

    // "Query device name" runs; the device manager then holds the name the device took.
    ASSERT_TRUE (tickUntil ([this]
    {
        // Nothing runs the device manager in the background here, so each tick hands on an event
        // and advances the operations. The wait ends when no operation is running and no reply is
        // outstanding; checking the name earlier could still find "KR5".
        kr5.getEvents().dispatchPendingEvent();
        kr5.runOperations (false);
        return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0;
    }));
    EXPECT_EQ (kr5.getOperations().queryDeviceName.getState(), QelStateMachine::complete);
    // The two sides are compared separately: the name the manager learned from the query, and the
    // name the simulator holds.
    EXPECT_EQ (kr5.getIdentity().getDeviceName(), "Stage Rig");
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getDeviceName(); }), "Stage Rig");
    EXPECT_FALSE (device.readParameters ([] (const SimulatedParameters& p) { return p.isTunerActive(); }))
        << "the tuner stays off";
}

// Starts the name query by hand before a name is typed, so the rename finds it already running.
TEST_F (SpecialEditTest, ANameQueryThatRunsIsNotStartedAgain)
{
    show (global);
    auto& query = kr5.getOperations().queryDeviceName;
    ASSERT_EQ (kr5.startOperation (&query), Ded3DeviceManager::StartResult::started);
    const auto runningBefore = kr5.getRunningOperations().size();
    auto* readout = addControl<Z3ReadoutCtrl> ("readoutNameLong", 0, 1348);
    type (*readout, "Rig");

    EXPECT_EQ (kr5.getRunningOperations().size(), runningBefore);
    // The query was the last operation started, so its place is the end of the list. The size
    // check alone would miss one that was removed and added again.
    EXPECT_EQ (kr5.getRunningOperations().indexOf (&query), runningBefore - 1) << "listed once, where it was";
}

namespace
{
/** A block editor panel that records every write handed to it, for a panel without the MIDI
    link, whose writes reach no device. */
class RecordingEditor final : public EffectEditorContent
{
public:
    using EffectEditorContent::EffectEditorContent;

    // Keeps just the block's id and type and builds no page, so the test has to add its control
    // itself.
    void showBlock (juce::uint16 blockId, bool) override
    {
        currentBlockId = blockId;
        currentBlockType = getEffectType (blockId);
    }

    void showCabPicker (juce::uint16) override {}
    void buildCabBankList (bool, bool, bool, bool, int) override {}

    void setParameter (const ParamEdit& edit, bool coalesce, juce::UndoManager* undo) override
    {
        // Recorded before the base class handles the edit, so a write counts even when no message
        // comes of it.
        handed.push_back (edit);
        EffectEditorContent::setParameter (edit, coalesce, undo);
    }

    std::vector<ParamEdit> handed;
};
} // namespace

// The same rename as above, on a panel whose services start with a null link. The 64 writes still
// reach setParameter and the query still starts, but the device receives nothing.
TEST_F (SpecialEditTest, WithoutTheMidiLinkTheNameIsHandedOnAndQueriedButNotTaken)
{
    RecordingEditor unlinked { nullptr, Z3ComponentComm::Services { nullptr, &effects, &settings, &kr5 } };
    unlinked.setModel (SimulatedKR5::model);
    unlinked.showBlock (global, false);
    // Describes the control by hand, as this panel has no layout that would supply it.
    Z3EditorControl item;
    item.controlType = KR5EffectLayoutManager::findControlType ("readoutNameLong");
    item.parameterId = 1348;
    item.name = "Name";
    item.row = item.column = 0;
    auto control = KR5ControlManager::getInstanceWithoutCreating()->createControl (0, item, nullptr, false, nullptr);
    auto* readout = dynamic_cast<Z3ReadoutCtrl*> (control.get());
    ASSERT_NE (readout, nullptr);
    // The router has to listen to the readout; otherwise the typed text would lead to no edits.
    readout->addChangeListener (&unlinked.getRouter());
    // The unique pointer lets go of the control here, while readout still points to it for the
    // typing below.
    unlinked.getPageControls().add (control.release());
    device.clearRequestLog();

    type (*readout, "Rig");

    ASSERT_EQ (unlinked.handed.size(), 64u);
    // Entry 0 is the first character and entry 32 the first of the zero writes, the same order as
    // with a link.
    EXPECT_EQ (unlinked.handed[0].kind, 9);
    EXPECT_EQ (unlinked.handed[32].kind, 0);
    EXPECT_TRUE (unlinked.getOutstandingRequests().isEmpty()) << "no message was built";
    EXPECT_TRUE (device.getRequestLog().isEmpty());
    // An index of 0 or more means the query is in the list of running operations.
    EXPECT_GE (kr5.getRunningOperations().indexOf (&kr5.getOperations().queryDeviceName), 0);
}

//==============================================================================
TEST_F (SpecialEditTest, ATypedHarmonyIntervalIsWrittenAsTheIndexOfItsName)
{
    show (pitch);
    learnDefinition (pitch, 4);
    // The 49 names stand for -24 to +24 with 0 in the middle, so an interval becomes index 24 +
    // interval. The expected numbers below rest on this count.
    ASSERT_EQ (effects.getParamDefinition (pitch, 4)->getNumValueNames(), 49);

    // The typed number loses its fraction towards zero and is then limited to the names: 7.9
    // becomes 7 and index 31, -7.9 becomes -7 and index 17 (rounding down would give 16), and 30
    // stops at 48. The huge values check that the limit also holds for numbers no int can take.
    // Parameter 5 had no definition learned, so its result is 0.
    const struct
    {
        juce::uint16 param;
        float typed;
        int index;
    } cases[] { { 4, 7.0f, 31 }, { 4, 7.9f, 31 }, { 4, -7.9f, 17 }, { 4, 0.0f, 24 },
                { 4, 30.0f, 48 }, { 4, -30.0f, 0 }, { 4, 24.0f, 48 }, { 4, 1.0e20f, 48 },
                { 4, -1.0e20f, 0 }, { 5, 7.0f, 0 } };

    for (const auto& c : cases)
    {
        // Several cases in a row end at the same index, so the log has to show that this one
        // caused a write.
        device.clearRequestLog();
        change (addTypedControl (0, c.param, c.typed), ParamChangeKind::typedValue);
        expectWrites (writes(), { { 9, pitch, c.param, (float) c.index } }, juce::String (c.typed).toRawUTF8());
        EXPECT_EQ (deviceValue (pitch, c.param), (float) c.index);
        clock.advance (500); // each its own undo step
    }
}

TEST_F (SpecialEditTest, OneUndoPutsTheEarlierHarmonyIntervalBack)
{
    show (pitch);
    learnDefinition (pitch, 6);
    // The editor's cached value and the device's own are both set to index 24, interval 0. The
    // undo takes its value from the editor's side, and the device check then shows that it
    // arrived.
    ParamInfo before;
    before.effectId = pitch;
    before.parameterId = 6;
    before.value = 24.0f;
    before.intValue = 24;
    ASSERT_TRUE (effects.storeParamInfo (0, before));
    ASSERT_TRUE (device.frontPanelEditValue (pitch, 6, 0, 24.0f));

    change (addTypedControl (0, 6, 12.0f), ParamChangeKind::typedValue);
    // Index 24 + 12.
    EXPECT_EQ (deviceValue (pitch, 6), 36.0f) << "+12";

    ASSERT_TRUE (editor.undo());
    settle();
    EXPECT_EQ (deviceValue (pitch, 6), 24.0f);
}

//==============================================================================
TEST_F (SpecialEditTest, SetAllWritesTheTypedValueToTheEightScenesOfItsController)
{
    show (controllers);
    // 72 to 103 are four controllers with eight scenes each. Filling the whole run with 0.25 makes
    // a write to a neighbouring controller show up.
    for (int param = 72; param <= 103; ++param)
        ASSERT_TRUE (device.frontPanelEditValue (controllers, param, 0, 0.25f));

    // The typed 50 is a percentage, which the button below writes as 0.5. Typing alone sends
    // nothing.
    change (addTypedControl (0, 0xFFF6, 50.0f), ParamChangeKind::typedValue);
    EXPECT_TRUE (receivedParamMessages().empty()) << "the value is kept in the editor";

    // The button as the layout builds it, pressed: it reports the click that focuses it and the
    // value change, and only the value change acts.
    auto* button = addControl<QELPaintedButton> ("btnRectangle", 0, 0xFFF2);
    ASSERT_NE (button, nullptr);
    change (button, ParamChangeKind::click);
    change (button, ParamChangeKind::discreteChange);

    std::vector<Expected> expected;

    // The third controller starts at 72 + 2 * 8 = 88.
    for (int p = 88; p <= 95; ++p)
        expected.push_back ({ 9, controllers, p, 0.5f });

    expectWrites (writes(), expected, "Set All of scene controller 3");
    EXPECT_EQ (deviceValues (controllers, 88, 95), std::vector<float> (8, 0.5f));
    EXPECT_EQ (deviceValues (controllers, 80, 87), std::vector<float> (8, 0.25f)) << "the other controllers stay";
    EXPECT_EQ (deviceValues (controllers, 96, 103), std::vector<float> (8, 0.25f));
    EXPECT_FALSE (editor.canUndo());

    device.clearRequestLog();
    // The next button belongs to the fourth controller, 96 to 103. Nothing was typed for that one,
    // and the 50 of the third is not carried over, so its scenes go from 0.25 to 0.
    change (addTypedControl (0, 0xFFF3, 0.0f), ParamChangeKind::discreteChange);
    EXPECT_EQ (writes().size(), 8u);
    EXPECT_EQ (deviceValues (controllers, 96, 103), std::vector<float> (8, 0.0f)) << "without a typed value 0";
}

//==============================================================================
TEST_F (SpecialEditTest, TapsWriteTheIntervalsOfTheirSeries)
{
    show (tenTap);
    // The same control is used for the whole test, as the taps of a series come from one button.
    auto* learn = addTypedControl (0, tapButton, 0.0f);

    // Sets the clock in milliseconds, presses the button and returns the ten times the device then
    // holds. The log is cleared before the press, so writes() afterwards shows the latest tap
    // alone.
    const auto tap = [&] (juce::uint32 at)
    {
        clock.set (at);
        device.clearRequestLog();
        change (learn, ParamChangeKind::discreteChange);
        return deviceValues (tenTap, firstTapTime, lastTapTime);
    };

    // Fills the list up to ten, since a tap is expected to leave the unused times at 0.
    const auto times = [] (std::vector<float> leading)
    {
        leading.resize (10, 0.0f);
        return leading;
    };

    // Without a time already set, the clearing by the first tap could not be seen.
    ASSERT_TRUE (device.frontPanelEditValue (tenTap, firstTapTime, 0, 3.0f));
    expectTimes (tap (100000), times ({}), "the first tap clears the ten times");
    EXPECT_EQ (writes().size(), 10u);

    for (auto& message : writes())
        EXPECT_GE (message.b, firstTapTime) << "never the parameter before the tap times";

    expectTimes (tap (100500), times ({ 0.5f }), "the second tap");
    // A time is the gap to the tap before, not to the first: 101250 - 100500 = 750 ms, written as
    // 0.75.
    expectTimes (tap (101250), times ({ 0.5f, 0.75f }), "the third tap");
    EXPECT_EQ (writes().size(), 10u);

    // 8.7 seconds after the third tap and 9950 ms after the first, just inside the limit. The next
    // tap comes 20201 ms after the first and so starts over.
    expectTimes (tap (109950), times ({ 0.5f, 0.75f, 8.7f }), "within ten seconds of the first tap");
    expectTimes (tap (120201), times ({}), "more than ten seconds after the first tap: a new series");
    expectTimes (tap (120301), times ({ 0.1f }), "the second tap of the new series");

    // Eleven taps make ten intervals; the twelfth starts again.
    for (juce::uint32 t = 120401; t <= 121101; t += 100)
        tap (t);

    // The series began at 120201; the tap at 120301 and the eight of the loop make ten, so this
    // one completes the tenth interval.
    expectTimes (tap (121201), std::vector<float> (10, 0.1f), "the eleventh tap");
    // The ten times are full, so a further tap counts as the first of a new series, although it
    // comes just 1100 ms after the start of the old one.
    expectTimes (tap (121301), times ({}), "the twelfth tap");

    // The clock wraps between two taps.
    tap (0xFFFFFF00u);
    // Unsigned subtraction carries the gap across the wrap: 0x1F4 - 0xFFFFFF00 is 256 + 500 = 756
    // ms. A signed or widened difference would come out negative.
    expectTimes (tap (0x000001F4u), times ({ 0.756f }), "256 ms before the wrap and 500 after it");
}

// Zeroed times alone would not prove that the series ended too, so the test taps once more after
// the reset.
TEST_F (SpecialEditTest, TheResetClearsTheTimesAndStartsANewSeries)
{
    show (tenTap);
    auto* learn = addTypedControl (0, tapButton, 0.0f);
    clock.set (5000);
    change (learn, ParamChangeKind::discreteChange);
    clock.set (5400);
    change (learn, ParamChangeKind::discreteChange);
    // Confirms that a series is running, with 5400 - 5000 = 400 ms as its first time, before the
    // reset is pressed.
    ASSERT_FLOAT_EQ (deviceValue (tenTap, firstTapTime), 0.4f);

    device.clearRequestLog();
    change (addTypedControl (0, 0xFFF0, 0.0f), ParamChangeKind::discreteChange);
    EXPECT_EQ (writes().size(), 10u);
    EXPECT_EQ (deviceValues (tenTap, firstTapTime, lastTapTime), std::vector<float> (10, 0.0f));

    // Just 600 ms after the first tap, so the ten-second limit cannot be what ends the series. If
    // the old one went on, the first time would be written as 0.4 again.
    clock.set (5600);
    change (learn, ParamChangeKind::discreteChange);
    EXPECT_EQ (deviceValue (tenTap, firstTapTime), 0.0f) << "the tap after a reset is the first of a series";
    EXPECT_FALSE (editor.canUndo());
}

// Goes through the painted button itself, which reports two changes per press, where the tests
// above send the value change alone.
TEST_F (SpecialEditTest, ThreePressesOfTheLearnButtonAreThreeTaps)
{
    show (tenTap);
    auto* button = addControl<QELPaintedButton> ("btnRectangle", 0, tapButton);
    ASSERT_NE (button, nullptr);

    for (juce::uint32 at : { 7000u, 7250u, 7750u })
    {
        clock.set (at);
        // A press reports the click that focuses the button and the value change.
        change (button, ParamChangeKind::click);
        change (button, ParamChangeKind::discreteChange);
    }

    // The presses are 250 and 500 ms apart. If the click counted as a tap as well, each press
    // would add an interval of 0 and the first time would be 0 instead of 0.25.
    EXPECT_FLOAT_EQ (deviceValue (tenTap, 17), 0.25f);
    EXPECT_FLOAT_EQ (deviceValue (tenTap, 18), 0.5f);
    EXPECT_EQ (deviceValue (tenTap, 19), 0.0f) << "three taps, not six";
}
