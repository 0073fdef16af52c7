/*
 * Drives the KR5 effect editor panel against a simulated device and checks both sides: the
 * messages that reach the device and the state of the controls on the page. A test usually shows a
 * block with an empty page, adds factory-built controls for the parameters it needs, then feeds
 * values in or sends a control change. Values enter either as direct reports into the editor's
 * value cache or as real requests whose answers settle() waits for. The request log is shared
 * state, so it is cleared right before the step whose messages are counted. The cab picker tests
 * additionally need cab names read beforehand and a picker lent through the fake host.
 */
#include "controls/CabNameLabel.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/DeviceTestFixture.h"
#include "editor/EffectEditorDeviceEvents.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/EffectEditorPoll.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorDispatch.h"
#include "editor/EffectEditorPages.h"
#include "effects/EditorControl.h"
#include "effects/EffectPage.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/XmlReader.h"
#include "controls/factory/ControlManager.h"
#include "device/GridBlockRecord.h"
#include "device/PresetStatus.h"
#include "editor/EffectEditorValues.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "skin/KR5SkinManager.h"
#include "support/FakeEffectEditorHost.h"
#include "support/WidgetTesting.h"
#include "tools/PickerWindow.h"
#include "widgets/QELGraphDisplay.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELSliderComponent.h"
#include "widgets/ZibFxReadout.h"

#include <cmath>

namespace
{
// Block ids come first, down to irPlayer. cabState1 and cabState2 are parameters of the cab block,
// whose values the tests use as 0 normal, 1 mute and 2 solo. zeroAll is a pseudo-parameter that a
// button carries instead of a stored value.
constexpr juce::uint16 global = 1, controllers = 2, modifier1 = 3, graphicEq = 50, peq = 54, amp = 58, cab = 62;
constexpr juce::uint16 reverb = 66, multiDelay = 74, pitch = 110, input = 37, output = 42, looper = 166;
constexpr juce::uint16 sceneMidi = 190, irPlayer = 195;
constexpr juce::uint16 cabState1 = 24, cabState2 = 25, zeroAll = 0xFFF0;

/** A layout item of the control type bound to the parameter. */
Z3EditorControl itemOf (const juce::String& type, juce::uint16 param, const juce::String& name = "Item")
{
    Z3EditorControl item;
    // The type is looked up by its layout name, so an item takes the same route into the factory
    // as one from a layout document.
    item.controlType = KR5EffectLayoutManager::findControlType (type);
    item.parameterId = param;
    item.name = name;
    item.row = item.column = 0;
    return item;
}

/** The KR5 block editor panel against the simulated KR5 through the program's MIDI engine, with
    the shared picker in its window. The pages of each test are small layout fixtures: controls
    the factory builds for their layout types, bound to the block shown. */
class KR5EditorTest : public KR5DeviceTest
{
protected:
    KR5EditorTest()
    {
        // A constructor cannot use the ASSERT macros, which return from a void function, so a
        // failed identification is recorded and construction goes on.
        EXPECT_TRUE (identifyKr5());
        // The amp, cab and graphic EQ stand on the simulated grid from the start; a test that
        // needs another block on the device places it itself.
        device.changeParameters ([] (SimulatedParameters& p)
        {
            p.placeBlock (3, amp);
            p.placeBlock (4, cab);
            p.placeBlock (5, graphicEq);
        });
        editor.setModel (SimulatedKR5::model);
        host.picker = &picker;
        // Start-up requests have to be answered and dropped from the log here, or the first test
        // step that counts messages would count them too.
        settle();
        device.clearRequestLog();
    }

    // The body runs before the members are destroyed, so the pickers close and the block is left
    // while host, picker and editor still exist. The host gives up its picker pointer last,
    // because closing may still ask for it.
    ~KR5EditorTest() override
    {
        editor.closeDropDownPickers();
        editor.showBlock (0, false);
        host.picker = nullptr;
    }

    /** Shows the block with an empty page, its channel known as after a grid poll. */
    void show (juce::uint16 block)
    {
        // The block is put into the status and the grid records before showBlock, so the panel
        // finds a current channel when it opens. Channel 0 of 4 matches the channel that
        // deviceValue() reads.
        PresetStatus status;
        status.setRoutingEntry (0, { block, 0 });
        kr5.getRecords().setPresetStatus (status);
        GridBlockRecord record;
        record.setBlockId (block);
        record.setChannelCount (4);
        record.setChannel (0);
        kr5.getRecords().placeBlockRecord (record);
        editor.showBlock (block, false);
        // showBlock may build controls from a loaded layout. Clearing them leaves just those the
        // test adds, and pointers returned by add() for an earlier block must not be used after
        // this.
        editor.clearControls();
        // Opening a block can send requests of its own; they are answered and forgotten so that
        // the test starts with an empty log.
        settle();
        device.clearRequestLog();
    }

    /** A control of the layout item on the page, bound to the block shown and heard by the panel. */
    template <typename Control = QELEffectParam>
    Control* add (const Z3EditorControl& item)
    {
        // The control is created for the block shown at this moment, so show() has to come before
        // add(). A control meant for another block is redirected afterwards with setEffectId.
        auto control = KR5ControlManager::getInstanceWithoutCreating()->createControl (editor.getCurrentBlock(), item, nullptr, false, nullptr);
        EXPECT_NE (control, nullptr) << KR5EffectLayoutManager::getControlTypeName (item.controlType);

        // EXPECT does not stop the function, so a control the factory could not build has to end
        // it here, before the pointer is used.
        if (control == nullptr)
            return nullptr;

        // The router is the listener that turns a control's sendParamChange into editor actions;
        // without it a simulated click would reach nobody.
        control->addChangeListener (&editor.getRouter());
        // A wrong control class yields null for the caller but the control still goes onto the
        // page, so a test that dereferences the result should assert it first.
        auto* typed = dynamic_cast<Control*> (control.get());
        EXPECT_NE (typed, nullptr) << KR5EffectLayoutManager::getControlTypeName (item.controlType);

        if (auto* component = KR5ControlManager::asComponent (control.get()))
            editor.addAndMakeVisible (component);

        // The unique pointer gives up the control here and the page's list takes it over. The
        // returned pointer is borrowed and lasts as long as the page keeps the control.
        editor.getPageControls().add (control.release());
        return typed;
    }

    template <typename Control = QELEffectParam>
    Control* add (const juce::String& type, juce::uint16 param)
    {
        return add<Control> (itemOf (type, param));
    }

    /** Services the panel until every request of it is answered. */
    void settle()
    {
        // One pass lets the message loop run for a millisecond, hands out one pending event,
        // advances the running operations and lets the editor send what it has queued. An answer
        // can trigger a new request, so the passes repeat until requests, operations, replies and
        // events are all empty at once. The result of tickUntil is dropped: a timeout shows up
        // only in the checks that follow.
        tickUntil ([this]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            kr5.getEvents().dispatchPendingEvent();
            kr5.runOperations (false);
            editor.pollRequests();
            return editor.getOutstandingRequests().isEmpty() && kr5.getRunningOperations().isEmpty()
                   && kr5.getNumPendingReplies() == 0 && ! kr5.getEvents().isEventPending();
        });
    }

    /** A value of the block shown as the device reports it with its text: cached, then pushed
        into the bound controls. */
    void report (juce::uint16 param, int intValue, const juce::String& text = {}, float value = 0.0f)
    {
        report (editor.getCurrentBlock(), param, intValue, text, value);
    }

    void report (juce::uint16 block, juce::uint16 param, int intValue, const juce::String& text, float value)
    {
        // The report goes straight into the editor's value cache and sends nothing, so the
        // simulated device keeps its old value. The integer, the float and the text are
        // independent here; a test fills in those its control reads and leaves the others at zero
        // or empty.
        ParamInfo info;
        info.effectId = block;
        info.parameterId = param;
        info.intValue = intValue;
        info.value = value;
        info.text = text;
        editor.getValues().onParamValueText (info);
    }

    /** Writes a value to the simulated KR5 and waits for its answer. */
    void write (juce::uint16 block, juce::uint16 param, float value)
    {
        // The write takes the editor's own path to the device, so it appears in the request log
        // and clearRequestLog() has to follow if later messages are to be counted.
        editor.setParameter ({ block, param, paramKindSetValue, value }, false, nullptr);
        settle();
    }

    float deviceValue (int block, int parameter) const
    {
        // The middle argument is the channel, fixed at 0 to agree with the record that show() sets
        // up.
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    std::vector<ParamMessage> writesOfKind (int kind) const
    {
        std::vector<ParamMessage> found;

        // The log's order is kept, so a test can check the sequence of writes as well as their
        // number. In a message, a is the block and b the parameter.
        for (auto& message : receivedParamMessages())
            if (message.kind == kind)
                found.push_back (message);

        return found;
    }

    void setFirmware (int major, int minor)
    {
        DeviceVersionInfo version;
        // The known version is read first so that just major and minor change and the other fields
        // stay as identified.
        kr5.getIdentity().getVersionInfo (version, false);
        version.major = (juce::uint8) major;
        version.minor = (juce::uint8) minor;
        kr5.getIdentity().setDeviceVersion (version);
    }

    /** Reads the definitions of the block's parameters from the simulated KR5, as the program does
        once per firmware: the integer values of the replies need them. */
    void learnDefinitions (juce::uint16 block, std::initializer_list<int> params)
    {
        // The definitions are all requested before the single wait, and the log is cleared because
        // these requests are no part of what a test measures.
        for (auto param : params)
            editor.requestParamDefinition (block, param);

        settle();
        device.clearRequestLog();
    }

    /** Reads the cab names from the simulated KR5: the User bank and the Scratchpad by their
        refresh, the factory and Legacy banks as the definitions bring them. */
    void readCabNames()
    {
        // Pairs of list id and number of names. The User bank and the Scratchpad are missing
        // because the refresh below reads them from the device.
        const std::pair<juce::uint16, int> lists[] { { 0xFFF0, 1024 }, { 0xFFF1, 1024 }, { 0xFFF2, 189 } };

        for (const auto& [listId, size] : lists)
        {
            // A list that is already full is left alone. The picker test calls this helper twice,
            // and adding the names again would double the bank.
            if (effects.getParamDefinition (cab, listId) != nullptr && effects.getParamDefinition (cab, listId)->getValueNames().size() >= size)
                continue;

            for (int slot = 0; slot < size; ++slot)
            {
                // Slots 4, 9, 14 and so on are empty, which gives the picker both kinds of entry.
                // The kinds cycle through 0, 1 and 2: slot 7 is "Factory 7" with kind 1.
                effects.addParamValueName (cab, listId, slot % 5 == 4 ? juce::String ("<EMPTY>") : "Factory " + juce::String (slot));
                effects.addCabinetParamValue (0, listId, slot % 3);
            }
        }

        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE (kr5.getCabinets().startRefreshCabNames (false));
        settle();
        device.clearRequestLog();
    }

    // The declaration order matters: the editor takes the address of the host on construction, so
    // it comes last and is destroyed first, before the picker and the host.
    FakeEffectEditorHost host;
    PickerWindow picker { 1280, 932, "PickerWindow", { KR5SkinManager::getInstanceWithoutCreating(), &settings, nullptr } };
    KR5EffectEditorContent editor { &host, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
};
} // namespace

//==============================================================================
TEST_F (KR5EditorTest, TheAmpsFirstPageIsCalledToneFromFirmware201)
{
    // Only the second page gets a page number; the first relies on the default, which makes it the
    // first page.
    EffectPage first, second;
    first.name = "Preamp";
    second.name = "EQ";
    second.pageNumber = 1;

    struct Case
    {
        juce::uint16 block;
        int major, minor;
        const EffectPage* page;
        const char* title;
    };

    // The rows vary one condition at a time. 2.0 lies just below the change and 2.1 on it, while
    // 6.0 shows that a higher major counts even with minor 0. The second page, another block type
    // and a null page show where the renaming must not apply.
    for (const auto& c : { Case { amp, 2, 0, &first, "Preamp" }, Case { amp, 2, 1, &first, "Tone" },
                           Case { amp, 0x42, 1, &first, "Tone" }, Case { amp, 6, 0, &first, "Tone" },
                           Case { amp, 2, 1, &second, "EQ" }, Case { reverb, 2, 1, &first, "Preamp" },
                           Case { amp, 2, 1, nullptr, "" } })
    {
        // The version is set before the title is asked for, since the same page yields different
        // titles under different firmware.
        setFirmware (c.major, c.minor);
        show (c.block);
        EXPECT_EQ (editor.getPageTitle (c.page), c.title) << c.block << " on " << c.major << "." << c.minor;
    }
}

//==============================================================================
TEST_F (KR5EditorTest, ZeroAllResetsTheAmpsAndTheGraphicEqsBandsInOneWriteEach)
{
    struct Case
    {
        juce::uint16 block;
        int first, last;
    };

    // The ranges include both ends: 61 to 68 are eight amp bands, 0 to 9 are ten graphic EQ bands.
    for (const auto& c : { Case { amp, 61, 68 }, Case { graphicEq, 0, 9 } })
    {
        show (c.block);

        // The bands are first moved away from 0, because a reset of bands already at their default
        // could not be told from no reset.
        for (int band = c.first; band <= c.last; ++band)
            write (c.block, (juce::uint16) band, 6.0f);

        // Without this check a write that never arrived would let the later comparison with 0 pass
        // by itself.
        ASSERT_EQ (deviceValue (c.block, c.last), 6.0f);
        device.clearRequestLog();

        auto* button = add ("btnRectangle", zeroAll);
        ASSERT_NE (button, nullptr);
        // This stands for a click on the button: the control notifies the router, which carries
        // out the pseudo-parameter.
        button->sendParamChange (ParamChangeKind::discreteChange, true, 0);
        settle();

        const auto resets = writesOfKind (paramKindResetValue);
        ASSERT_EQ ((int) resets.size(), c.last - c.first + 1) << c.block;
        // The total equals the number of resets, so any extra set, query or refresh would make the
        // counts differ.
        EXPECT_EQ ((int) receivedParamMessages().size(), c.last - c.first + 1) << "nothing but the resets";

        for (int band = c.first; band <= c.last; ++band)
        {
            // The log starts at index 0 while the bands start at c.first; amp band 63 is therefore
            // resets[2].
            const auto& message = resets[(size_t) (band - c.first)];
            float value = 0.0f;
            // The message carries the float as raw bytes in its value field. Copying the bytes
            // keeps the bit pattern, whereas an ordinary assignment would convert the number.
            std::memcpy (&value, &message.value, sizeof (value));
            EXPECT_EQ (message.a, c.block);
            EXPECT_EQ (message.b, band) << "in ascending order";
            // The reset message carries 1.0, which is not the value the band ends up with: the
            // device puts the band at its default of 0.
            EXPECT_EQ (value, 1.0f);
            EXPECT_EQ (deviceValue (c.block, band), 0.0f) << "band " << band << " is back at its default";
        }

        // The resets go past the undo history, although one click changes a whole row of bands.
        EXPECT_FALSE (editor.canUndo());
    }

    // Another pseudo-parameter of the Amp writes nothing.
    show (amp);
    // show() has emptied the page, so this is the one button on it. It differs from the zero
    // button just in its pseudo-parameter.
    add ("btnRectangle", 0xFFF1)->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    settle();
    EXPECT_TRUE (receivedParamMessages().empty());
}

//==============================================================================
TEST_F (KR5EditorTest, MuteAndSoloButtonsWriteTheirCabsStateAndShowTheAnswer)
{
    show (cab);

    // A button has its own pseudo-parameter as its id and names the cab's state as its second
    // parameter. Mute and Solo of one cab thus share one stored value.
    const auto button = [this] (juce::uint16 param, juce::uint16 state)
    {
        auto item = itemOf ("btnSquareReverse", param);
        item.secondaryParameterId = state;
        return add<QELPaintedButton> (item);
    };

    auto* mute1 = button (0xFF0C, cabState1);
    auto* solo1 = button (0xFF10, cabState1);
    auto* mute2 = button (0xFF0D, cabState2);
    auto* solo2 = button (0xFF11, cabState2);
    // The buttons name the states only as second parameters. These two controls bind the state
    // parameters themselves, so that a reported state has a control on the page to reach.
    add ("emptyControl", cabState1);
    add ("emptyControl", cabState2);
    ASSERT_NE (solo2, nullptr);
    learnDefinitions (cab, { cabState1, cabState2 });

    struct Case
    {
        QELPaintedButton* button;
        bool wasOn;
        juce::uint16 state;
        float stored;
    };

    // Turning a button on stores 1 for mute or 2 for solo; turning the lit one off stores 0. For
    // example, solo1 with wasOn true writes 0 to parameter 24, which is neither mute nor solo.
    for (const auto& c : { Case { mute1, false, cabState1, 1.0f }, Case { mute1, true, cabState1, 0.0f },
                           Case { solo1, false, cabState1, 2.0f }, Case { solo1, true, cabState1, 0.0f },
                           Case { mute2, false, cabState2, 1.0f }, Case { solo2, false, cabState2, 2.0f },
                           Case { solo2, true, cabState2, 0.0f } })
    {
        // The starting state is set without a notification, so it sends nothing and the single
        // write counted below comes from the click.
        c.button->setToggleState (c.wasOn, juce::dontSendNotification);
        c.button->clicked(); // asks for the other state
        // clicked() settles which state is wanted, and this call then tells the router. The order
        // matters, as the router acts on what the button asks for.
        c.button->sendParamChange (ParamChangeKind::discreteChange, true, 0);
        settle();
        const auto scope = juce::String (c.button->getParamId()) + (c.wasOn ? " on" : " off");
        EXPECT_EQ (deviceValue (cab, c.state), c.stored) << scope;
        // One click must produce exactly one set message, even though two buttons depend on the
        // value.
        EXPECT_EQ (writesOfKind (paramKindSetValue).size(), 1u) << scope;
        EXPECT_FALSE (editor.canUndo()) << scope;
        device.clearRequestLog();

        // The answer sets both buttons of the cab.
        editor.requestParamValueText (cab, c.state);
        settle();
        // Both buttons of the cab are compared with the stored number. After 2 the Solo button is
        // lit and Mute is not; after 0 neither is, so the two can never show on together.
        auto* mute = c.state == cabState1 ? mute1 : mute2;
        auto* solo = c.state == cabState1 ? solo1 : solo2;
        EXPECT_EQ (mute->getToggleState(), c.stored == 1.0f) << scope;
        EXPECT_EQ (solo->getToggleState(), c.stored == 2.0f) << scope;
        device.clearRequestLog();
    }

    // A picker button is no mute button: it writes nothing.
    add ("btnSquare", 0xFF04)->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    settle();
    EXPECT_TRUE (writesOfKind (paramKindSetValue).empty());
}

TEST_F (KR5EditorTest, ASoloedCabDimsTheOtherCabsControlsAndAMutedCabsTraceHides)
{
    show (cab);
    juce::Array<juce::Component*> cab1Controls, cab2Controls;

    // One row per cab, with matching parameters in the same column: 8 belongs to cab 1 as 9 does
    // to cab 2. Columns 15 and 16 are also used below as the two parameters of the Pelvox control.
    const juce::uint16 dimmed[2][18] { { 8, 12, 20, 48, 16, 0, 4, 0xFF04, 62, 66, 74, 78, 70, 85, 89, 93, 97, 101 },
                                       { 9, 13, 21, 49, 17, 1, 5, 0xFF05, 63, 67, 75, 79, 71, 86, 90, 94, 98, 102 } };

    for (int c = 0; c < 2; ++c)
    {
        for (auto param : dimmed[c])
        {
            // For cab 1 this skips 97 and for cab 2 it skips 98. That leaves 17 knobs per cab, and
            // the Pelvox control makes 18.
            if (param == dimmed[c][16])
                continue; // bound below as the second parameter of a Pelvox control

            auto* control = add ("knobMini", param);
            (c == 0 ? cab1Controls : cab2Controls).add (KR5ControlManager::asComponent (control));
        }

        // The control is bound to 93 first and 97 second (94 and 98 for cab 2), and has to dim
        // like the knobs of its cab.
        auto pelvox = itemOf ("pelvoxControl", dimmed[c][15]);
        pelvox.secondaryParameterId = dimmed[c][16];
        (c == 0 ? cab1Controls : cab2Controls).add (KR5ControlManager::asComponent (add (pelvox)));
    }

    auto graphItem = itemOf ("graph_cab", 0xFFFF);
    // The graph shows curves and has no parameter of its own, so the placeholder id that itemOf()
    // needs is removed again. Curve 0 is the trace of cab 1 and curve 1 that of cab 2.
    graphItem.parameterId.reset();
    graphItem.graphIndexes = { 0, 1 };
    auto* graph = add<Z3GraphCtrl> (graphItem);
    ASSERT_NE (graph, nullptr);
    add ("emptyControl", cabState1);
    add ("emptyControl", cabState2);

    // Collecting the values in a set checks many controls in one comparison: a set with one entry
    // means that they all share that alpha, and a single stray control adds a second entry.
    const auto alphas = [] (const juce::Array<juce::Component*>& components)
    {
        std::set<float> found; // in hundredths: the component keeps its alpha in 8 bits

        // An alpha of 0.5 comes back from 8 bits as about 0.502 or 0.498. Rounded to hundredths,
        // both are 0.5 again.
        for (auto* component : components)
            found.insert (std::round (component->getAlpha() * 100.0f) / 100.0f);

        return found;
    };

    // Cab 1 soloed, cab 2 normal.
    report (cabState1, 2, "Solo");
    report (cabState2, 0, "Normal");
    EXPECT_EQ (alphas (cab2Controls), std::set<float> { 0.5f }) << "all 18, the second parameter of the Pelvox control too";
    EXPECT_EQ (alphas (cab1Controls), std::set<float> { 1.0f });

    report (cabState1, 2, "Solo");
    EXPECT_EQ (alphas (cab1Controls), std::set<float> { 1.0f }) << "the soloed cab itself";

    // Cab 1 muted, cab 2 normal: only cab 1 dims, and its trace hides.
    report (cabState1, 1, "Mute");
    report (cabState2, 0, "Normal");
    EXPECT_EQ (alphas (cab1Controls), std::set<float> { 0.5f });
    EXPECT_EQ (alphas (cab2Controls), std::set<float> { 1.0f });
    ASSERT_NE (graph->getDisplay(), nullptr);
    // The curve index is the cab's number less one. The hidden trace belongs to the muted cab and
    // the other stays visible.
    EXPECT_FALSE (graph->getDisplay()->getCurve (0)->visible);
    EXPECT_TRUE (graph->getDisplay()->getCurve (1)->visible);

    // Back at 0 both effects are undone, so the dimming and the hidden curve must not outlast the
    // mute.
    report (cabState1, 0, "Normal");
    EXPECT_EQ (alphas (cab1Controls), std::set<float> { 1.0f });
    EXPECT_TRUE (graph->getDisplay()->getCurve (0)->visible);
}

//==============================================================================
TEST_F (KR5EditorTest, ControlsReactToTheValuesOfTheirBlockType)
{
    /** A control's state read right after the values before it. */
    struct Check
    {
        // The values are kept as strings so that flags, texts, indexes and colours fit one list
        // and one comparison loop. They are copies, so later reports in the same case do not alter
        // an earlier check.
        juce::String what, actual, expected;
    };

    struct Case
    {
        juce::uint16 block;
        std::function<std::vector<Check>()> run;
    };

    // The controls are held by their parameter interface; visibility belongs to the component
    // side, which asComponent() gives.
    const auto visible = [] (QELEffectParam* c) { return juce::String (KR5ControlManager::asComponent (c)->isVisible() ? "shown" : "hidden"); };
    const auto enabled = [] (QELEffectParam* c) { return juce::String (KR5ControlManager::asComponent (c)->isEnabled() ? "enabled" : "disabled"); };

    // The functions are stored here and called in the loop at the end, after show() has opened an
    // empty page for their block. The controls they add therefore meet no leftovers from the case
    // before.
    const Case cases[] {
        // Parametric EQ: a shelf with slope shows its slope instead of gain and Q.
        { peq, [&]
          {
              auto* low = add ("knob", 30);
              auto* gain = add ("knob", 10);
              auto* q = add ("knob", 5);
              auto* high = add ("knob", 31);
              add ("dropdown1", 15);
              add ("dropdown1", 19);
              // Type 2 of the band governed by parameter 15 shows knob 30 in the place of knobs 10
              // and 5.
              report (15, 2, "Shelving Slope");
              std::vector<Check> checks { { "slope at 2", visible (low), "shown" },
                                          { "gain at 2", visible (gain), "hidden" },
                                          { "Q at 2", visible (q), "hidden" } };
              // Parameter 19 governs the other slope knob, 31. Type 1 is a shelf without slope, so
              // the knob hides.
              report (19, 1, "Shelving");
              checks.push_back ({ "high slope at 1", visible (high), "hidden" });
              return checks;
          } },
        // Amp: presence or its high cut by the beta switch, the speaker model by automatic impedance.
        { amp, [&]
          {
              auto* presence = add ("knob", 30);
              auto* highCut = add ("knob", 139);
              auto* model = add<Z3DropDownCtrl> ("dropdown1", 134);
              add ("toggle", 145);
              // The beta switch is reported before the presence value, so it is already cached
              // when the presence control is updated.
              report (31, 1, "On", 1.0f);
              report (30, 0, "5.00", 0.5f); // no page shown: nothing moves
              std::vector<Check> checks { { "presence without a page", visible (presence), "shown" } };
              // Automatic impedance takes the speaker model out of the user's hands, so the
              // drop-down is disabled. Its text still follows the next report.
              report (145, 1, "On", 1.0f);
              checks.push_back ({ "speaker model with automatic impedance", enabled (model), "disabled" });
              report (134, 2, "2x12 Open", 0.5f);
              checks.push_back ({ "speaker model text", model->getValueLabel()->getText(), "2x12 Open" });
              report (145, 0, "Off");
              checks.push_back ({ "speaker model by hand", enabled (model), "enabled" });
              juce::ignoreUnused (highCut);
              return checks;
          } },
        // Cabinet: the captions follow the input selection.
        { cab, [&]
          {
              auto* caption1 = add<QELLabelComponent> ("labelBold", 0xFF08);
              auto* caption2 = add<QELLabelComponent> ("labelBold", 0xFF09);
              add ("emptyControl", 42);
              // Selection 0 gives each cab one side of the input, hence the L and R in the
              // captions. Selection 3 sums both sides and the letters go.
              report (42, 0, "Left/Right");
              std::vector<Check> checks { { "caption 1 at 0", caption1->getText(), "CAB 1L" },
                                          { "caption 2 at 0", caption2->getText(), "CAB 2R" } };
              // The width is noted before the next report because the label is fitted again to the
              // shorter text; without that, both widths would be equal.
              const auto width = caption1->getWidth();
              report (42, 3, "Sum L+R");
              checks.push_back ({ "caption 1 at 3", caption1->getText(), "CAB 1" });
              checks.push_back ({ "caption 2 at 3", caption2->getText(), "CAB 2" });
              checks.push_back ({ "caption fitted", juce::String (caption1->getWidth() < width ? "narrower" : "same"), "narrower" });
              return checks;
          } },
        // Multi Delay and Pitch: the drop-downs select by name and are disabled without one.
        { pitch, [&]
          {
              auto* note = add<Z3DropDownCtrl> ("dropdown1", 66);
              note->addItem ("C", "C", 0);
              // The item value and its index differ on purpose: "E" has value 4 and index 1.
              note->addItem ("E", "E", 4);
              // The integer reported is 0, which would be "C". Index 1 can thus come only from the
              // name, and the same report again must leave it standing.
              report (66, 0, "E");
              report (66, 0, "E");
              std::vector<Check> checks { { "note by name", juce::String (note->getSelectedIndex()), "1" },
                                          { "note with a name", enabled (note), "enabled" } };
              report (66, 0, "");
              checks.push_back ({ "note without a name", enabled (note), "disabled" });
              return checks;
          } },
        { multiDelay, [&]
          {
              auto* send = add<Z3DropDownCtrl> ("dropdown1", 60);
              send->addItem ("Tap 1", "Tap 1", 0);
              send->addItem ("Tap 3", "Tap 3", 2);
              // "Tap 3" has value 2 and index 1 while the integer reported is 0, so index 1 shows
              // that the text decides.
              report (60, 0, "Tap 3");
              return std::vector<Check> { { "tap by name", juce::String (send->getSelectedIndex()), "1" } };
          } },
        // Input: the impedance text, or a request for it.
        { input, [&]
          {
              auto* impedance = add<Z3DropDownCtrl> ("dropdown1", 4);
              report (4, 0, "1M Ohm");
              std::vector<Check> checks { { "impedance text", impedance->getValueLabel()->getText(), "1M Ohm" } };
              device.clearRequestLog();
              // A report without text leaves the drop-down nothing to display, so the editor has
              // to ask the device for the value with its text.
              report (4, 0, "");
              settle();
              const auto asked = writesOfKind (paramKindValueWithText);
              // The expected "1 4" reads as one request, for parameter 4. With no request the
              // string becomes "0 -", so the first element is not read from an empty list.
              checks.push_back ({ "impedance asked with text",
                                  juce::String ((int) asked.size()) + " " + (asked.empty() ? "-" : juce::String (asked[0].b)), "1 4" });
              return checks;
          } },
        // Outputs: the current scene's level in blue, the others grey.
        { output, [&]
          {
              auto* current = add<QELSliderComponent> ("sliderMiniA", 18);
              auto* other = add<QELSliderComponent> ("sliderMiniA", 20);
              report (18, 0, "0.0 dB");
              report (20, 0, "0.0 dB");
              // The colours are compared as hex text with alpha first; both are opaque. With no
              // other scene reported, the first scene is the current one.
              return std::vector<Check> { { "scene 1's level", current->getReadout()->getTextColour().toDisplayString (true), "FF00CCFF" },
                                          { "scene 3's level", other->getReadout()->getTextColour().toDisplayString (true), "FF888888" } };
          } },
        // Looper: the play dot, the Erase/Undo caption, the threshold marker and the trim shades.
        { looper, [&]
          {
              auto graphItem = itemOf ("graph_looper", 0xFFFF);
              graphItem.parameterId.reset();
              graphItem.graphIndexes = { 0 };
              auto* graph = add<Z3GraphCtrl> (graphItem);
              auto* undo = add<Z3ToggleCtrl> ("toggle-looper-undo", 10);
              add ("toggle-looper-play", 9);

              // The trim and threshold values need controls of their own on the page, while their
              // effect is checked on the graph and the meter.
              for (juce::uint16 trim : { 15, 16, 17 })
                  add ("knob", trim);

              auto meterItem = itemOf ("meterGainVert", 22);
              meterItem.minDb = -60.0f;
              meterItem.maxDb = 12.0f;
              auto* level = add<Z3MeterCtrl> (meterItem);
              // Play state is reported before parameter 10, because the caption of that button
              // depends on whether the looper is playing.
              report (9, 1, "On", 1.0f);
              std::vector<Check> checks { { "dot while playing", juce::String ((int) graph->getDisplay()->getCurve (0)->dotShown), "1" } };
              report (10, 0, "Off");
              checks.push_back ({ "caption while playing", undo->getParamName(), "Undo" });
              report (9, 0, "Off", 0.0f);
              checks.push_back ({ "dot when stopped", juce::String ((int) graph->getDisplay()->getCurve (0)->dotShown), "0" });
              // Parameter 10 is reported again after the stop so that its control takes up the
              // caption for the new play state.
              report (10, 0, "Off");
              checks.push_back ({ "caption when stopped", undo->getParamName(), "Erase" });
              report (15, 0, "", 0.25f);
              checks.push_back ({ "threshold marker", juce::String (level->getMarkerPosition()), "0.25" });
              report (16, 0, "25 %", 0.25f);
              report (17, 0, "75 %", 0.75f);
              // The offset is rounded first and the sum with the left edge is floored. With a
              // width of 401 and a left edge of 10.5, the start shade ends at floor (10.5 + 100) =
              // 110 and the end shade begins at floor (10.5 + 301) = 311.
              const auto width = graph->getProperties().bgBounds.getWidth();
              const auto left = graph->getProperties().bgBounds.getX();
              checks.push_back ({ "start shade", juce::String (graph->getStartShade()->getRight()),
                                  juce::String ((int) std::floor (left + (float) juce::roundToInt (width * 0.25f))) });
              checks.push_back ({ "end shade", juce::String (graph->getEndShade()->getX()),
                                  juce::String ((int) std::floor (left + (float) juce::roundToInt (width * 0.75f))) });
              return checks;
          } },
        // IR Player: its cab's bank and slot reach the name label.
        { irPlayer, [&]
          {
              auto* name = add<CabNameLabel> ("labelCabName", 23);
              add ("dropdown1", 0);
              add ("readoutValueInt", 1);
              // Bank and slot belong to parameters 0 and 1, yet the label is bound to 23. It has
              // to pick up both integers, not the texts "User 1" and "7".
              report (0, 2, "User 1");
              report (1, 7, "7");
              return std::vector<Check> { { "label's bank", juce::String (name->getBank()), "2" },
                                          { "label's slot", juce::String (name->getSlot()), "7" } };
          } },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh page, and EXPECT lets the remaining checks run after a failure.
        show (c.block);

        for (const auto& check : c.run())
            EXPECT_EQ (check.actual, check.expected) << "block " << c.block << ": " << check.what;
    }
}

TEST_F (KR5EditorTest, TheAmpsMeterShowsTheInverseRoot)
{
    show (amp);
    auto meterItem = itemOf ("meterGainVert", 126);
    // The range of the item sets the limits of the readout, and its lower end is the value
    // expected for the endless level below.
    meterItem.minDb = -60.0f;
    meterItem.maxDb = 12.0f;
    auto* meter = add<Z3MeterCtrl> (meterItem);
    ASSERT_NE (meter, nullptr);

    // The reported value is inverted: 1 / sqrt (0.25) = 2, and 20 x log10 (2) is about 6.02, shown
    // as 6.0 dB.
    report (126, 0, "", 0.25f);
    EXPECT_EQ (meter->getReadout()->getValueText(), "6.0 dB") << "1 / sqrt (0.25) is a gain of 2";
    // Dividing by the root of 0 gives no finite level. The readout falls to the lower end of the
    // range, not up to the 12 dB at the top.
    report (126, 0, "", 0.0f);
    EXPECT_EQ (meter->getReadout()->getValueText(), "-60.0 dB") << "an endless level shows the floor";

}

TEST_F (KR5EditorTest, OnALaterAmpPageThePresenceOrItsHighCutShowsByTheBetaSwitch)
{
    auto& layouts = *KR5EffectLayoutManager::getInstanceWithoutCreating();

    // The layout manager is shared by the tests in the process, so the vocabularies are added just
    // when no earlier test has done so. They must be there before the document is loaded, as it
    // names blocks and parameters by text.
    if (layouts.getBlockTypeNames().empty())
        addLayoutVocabularies (layouts);

    layouts.clearEditorControls();
    const auto knob = [] (const char* name, const char* parameter)
    {
        return juce::String ("<EditorControl type=\"knob\" name=\"") + name + "\" parameterName=\"" + parameter + "\"/>";
    };
    // Both pages hold the same two knobs, so a difference in what they show can come only from the
    // page number.
    auto document = XmlReader::parse ("<CONFIG name=\"KR5-Edit\" version=\"1\"><EffectLayouts><EditorControls name=\"Amp\">"
                                      "<EffectVariants><EffectVariant>"
                                      "<Page name=\"First\" pageNum=\"0\" layout=\"LAYOUT_MIXER1\"><Parameters><Row>"
                                      + knob ("Presence", "DISTORT_PRESENCE") + knob ("High Cut", "DISTORT_PAHICUT")
                                      + "</Row></Parameters></Page>"
                                      "<Page name=\"Power\" pageNum=\"1\" layout=\"LAYOUT_MIXER1\"><Parameters><Row>"
                                      + knob ("Presence", "DISTORT_PRESENCE") + knob ("High Cut", "DISTORT_PAHICUT")
                                      + "</Row></Parameters></Page>"
                                      "</EffectVariant></EffectVariants></EditorControls></EffectLayouts></CONFIG>");
    ASSERT_NE (document, nullptr);
    layouts.loadLayouts (*document);

    // The block is opened directly and not through show(), which would clear the very controls
    // this layout creates.
    editor.showBlock (amp, false);
    settle();

    const auto shown = [this] (juce::uint16 param)
    {
        // The control is looked up afresh on each call because changing the page may replace the
        // controls; one that is absent counts as not shown.
        auto* control = editor.getDispatch().findControl (amp, param);
        return control != nullptr && KR5ControlManager::asComponent (control)->isVisible();
    };

    // The first page leaves both as the layout has them.
    report (31, 1, "On", 1.0f);
    report (30, 0, "5.00", 0.5f);
    EXPECT_TRUE (shown (30));
    EXPECT_TRUE (shown (139));

    ASSERT_TRUE (editor.getPages().selectPage (1));
    ASSERT_EQ (editor.getPages().getCurrentPage()->pageNumber, 1);

    struct Case
    {
        float beta;
        bool presence, highCut;
    };

    for (const auto& c : { Case { 1.0f, true, false }, Case { 0.0f, false, true } })
    {
        // The switch is reported first and the presence value after it, so the update of the
        // presence control finds the new switch state. At 1 parameter 30 shows, at 0 parameter
        // 139.
        report (31, (int) c.beta, c.beta != 0.0f ? "On" : "Off", c.beta);
        report (30, 0, "5.00", 0.5f);
        EXPECT_EQ (shown (30), c.presence) << c.beta;
        EXPECT_EQ (shown (139), c.highCut) << c.beta;
    }

    // The shared manager outlives this test, so the fixture layout is taken out again. The block
    // is closed first because its page was built from that layout.
    editor.showBlock (0, false);
    layouts.clearEditorControls();
}

TEST_F (KR5EditorTest, TheModifierLabelDescribesItsModifierAndAsksForItsTarget)
{
    show (controllers);
    // Controls are created for the block shown, here the controllers, and are then pointed at the
    // modifier. A report has to match that id to reach them.
    auto* label = add<QELLabelComponent> (itemOf ("labelBold", 0));
    label->setEffectId (modifier1);
    add ("emptyControl", 8)->setEffectId (modifier1);

    // The modifier is not the block shown, so the long form of report() is needed to name it.
    report (modifier1, 0, 3, "LFO 2", 0.0f);
    settle();
    // The source alone does not say what the modifier acts on, so its report makes the editor ask
    // for the raw values of parameters 8 and 9, in that order.
    const auto asked = writesOfKind (paramKindRawValue);
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[0].b, 8);
    EXPECT_EQ (asked[1].b, 9);

    juce::String expected;
    // The expected text is taken after the report, from the same cached values that the label
    // uses.
    ASSERT_TRUE (effects.getModifierLabel (modifier1, KR5EffectLayoutManager::getInstanceWithoutCreating(), expected));
    EXPECT_EQ (label->getText(), expected);
    // A separate label with the same font and text gives the width to expect, whatever the font
    // measures on the platform.
    QELLabelComponent fitted;
    fitted.setFont (label->getFont());
    fitted.setText (expected, juce::dontSendNotification);
    fitted.fitWidthToText();
    EXPECT_EQ (label->getWidth(), fitted.getWidth());

    // The text is emptied so that the comparison below proves a new labelling and cannot pass on
    // the old text.
    label->setText ({}, juce::dontSendNotification);
    // Here the integer is a block id, the amp, and the text is its display name. The label hangs
    // on parameter 0 but must follow parameter 8 too.
    report (modifier1, 8, amp, "Amp 1", 0.0f);
    ASSERT_TRUE (effects.getModifierLabel (modifier1, KR5EffectLayoutManager::getInstanceWithoutCreating(), expected));
    EXPECT_TRUE (expected.contains ("Amp 1")) << expected;
    EXPECT_EQ (label->getText(), expected) << "the block's value relabels the source's label";
}

//==============================================================================
TEST_F (KR5EditorTest, AGlobalCustomScaleRebindsTheTwelveStepsOnlyForScales0To31)
{
    show (global);
    auto* scale = add ("dropdown1", 110);
    juce::Array<QELEffectParam*> steps;

    // The knobs start on the steps of scale 0, parameters 916 to 927.
    for (int k = 0; k < 12; ++k)
        steps.add (add ("knob", (juce::uint16) (916 + k)));

    // This knob lies outside the range of the scale steps and must keep its id through the
    // rebinding.
    auto* other = add ("knob", 83);

    const auto ids = [&steps]
    {
        juce::Array<int> found;

        for (auto* step : steps)
            found.add (step->getParamId());

        return found;
    };

    const auto expectedIds = [] (int d)
    {
        juce::Array<int> found;

        // Each scale takes twelve consecutive parameters. Scale 3 starts at 916 + 36 = 952, and
        // scale 31 at 916 + 372 = 1288.
        for (int k = 0; k < 12; ++k)
            found.add (916 + 12 * d + k);

        return found;
    };

    // A request pending for the old id must not be waited for after the step has moved to a new
    // one, so the rebinding has to drop the flag.
    steps[4]->valueRequest.pending = true;
    report (110, 3, "4");
    EXPECT_EQ (ids(), expectedIds (3)) << "scale 3: 952 to 963";
    EXPECT_FALSE (steps[4]->valueRequest.pending);
    EXPECT_EQ (other->getParamId(), 83);

    report (110, 3, "4");
    EXPECT_EQ (ids(), expectedIds (3)) << "an unchanged value rebinds nothing";

    // 32 is the first index past the range, -1 lies below it and 40 well above. The steps stay on
    // the last scale that was valid.
    for (const auto d : { 40, -1, 32 })
    {
        report (110, d, "?");
        EXPECT_EQ (ids(), expectedIds (3)) << "scale " << d << " is no custom scale";
    }

    report (110, 31, "32");
    EXPECT_EQ (ids(), expectedIds (31)) << "the last scale ends at 1299";
    juce::ignoreUnused (scale);
}

TEST_F (KR5EditorTest, ASceneMidiCommandFollowsTheSceneAndAsksForTheBlockOnce)
{
    // The fixture does not place this block, and the simulated device needs it on its grid to
    // answer for it.
    device.changeParameters ([] (SimulatedParameters& p) { p.placeBlock (6, sceneMidi); });
    show (sceneMidi);

    auto typeItem = itemOf ("dropdown1", 2);
    // The dynamic id marks the control as one that moves with the scene. Its current parameter
    // starts out the same and changes below.
    typeItem.dynamicParameterId = 2;
    auto* type = add (typeItem);
    auto* channel = add ("readoutMidiBlock", 66);
    auto* number = add<ZibFxReadout> ("readoutMidiBlock", 130);
    auto* value = add ("readoutMidiBlock", 194);
    auto* test = add ("btnSquare", 260);

    // The command's type enables its fields.
    struct Case
    {
        int type;
        bool channel, number;
    };

    // Type 0 switches every field off and type 1 switches them on. Type 2 keeps channel, value and
    // test but has no use for the number field. The value and the test button go with the channel.
    for (const auto& c : { Case { 0, false, false }, Case { 1, true, true }, Case { 2, true, false } })
    {
        report (2, c.type, "");
        EXPECT_EQ (KR5ControlManager::asComponent (channel)->isEnabled(), c.channel) << c.type;
        EXPECT_EQ (KR5ControlManager::asComponent (value)->isEnabled(), c.channel) << c.type;
        EXPECT_EQ (KR5ControlManager::asComponent (test)->isEnabled(), c.channel) << c.type;
        EXPECT_EQ (KR5ControlManager::asComponent (number)->isEnabled(), c.number) << c.type;
    }

    // The report carries no text, so the readout has to format the integer itself.
    report (130, 74, "");
    EXPECT_EQ (number->getValueText(), "74");
    EXPECT_EQ (type->getParamId(), 2) << "scene 1 shows the first eight commands";

    // The device reports scene 3: the next value of the command moves it to 2 + 8 x 2 (that value
    // may come with the poll that brings the scene, or later).
    editor.getPoll().pollDevice();
    settle();
    PresetStatus status;
    // The status block is zero but for byte 8, which holds the scene counted from 0; 2 is
    // therefore scene 3.
    std::array<juce::uint8, (size_t) SimulatedParameters::presetStatusSize> data {};
    data[8] = 2;
    ASSERT_TRUE (status.setFromData (data.data(), data.size()));
    kr5.getRecords().setPresetStatus (status);
    // The log is cleared before the poll that brings the scene, because the block query it leads
    // to may come at once or only later.
    device.clearRequestLog();
    editor.getPoll().pollDevice();
    settle();
    // The report still names parameter 2, where the control is bound until now; handling it moves
    // the control to 18.
    report (2, 1, "");
    EXPECT_EQ (type->getParamId(), 18);

    const auto queries = [this]
    {
        int found = 0;

        for (auto& message : receivedParamMessages())
            found += message.kind == paramKindBlockQuery && message.a == sceneMidi ? 1 : 0;

        return found;
    };

    // The query may be sent some ticks later, so this waits for the first one. The settle() after
    // it gives a second query time to appear before the count is compared with 1.
    EXPECT_TRUE (tickUntil ([&]
    {
        kr5.runOperations (false);
        kr5.getEvents().dispatchPendingEvent();
        return queries() > 0;
    }));
    settle();
    EXPECT_EQ (queries(), 1);

    // The value of the moved command rebinds nothing more.
    report (18, 1, "");
    EXPECT_EQ (type->getParamId(), 18);
}

//==============================================================================
TEST_F (KR5EditorTest, TheCabPickerListsTheFiveBanksWithNumberedIconedNames)
{
    readCabNames();
    show (cab);
    // Bank 2 and slot 2 make the picker value 2 x 1024 + 2 = 2050, which the selection is compared
    // with below.
    write (cab, 0, 2.0f);
    write (cab, 4, 2.0f);
    // The picker reads the cached integers. The text "3" is the slot counted from 1, while its
    // integer is 2.
    report (0, 2, "User 1");
    report (4, 2, "3");

    editor.showCabPicker (0xFF00);
    ASSERT_TRUE (picker.isVisible());
    EXPECT_EQ (editor.getPickerParamId(), 0xFF00);

    const auto& banks = editor.getPickerBanks();
    ASSERT_EQ (banks.size(), 5);
    // The sizes add up to 3 x 1024 + 189 + 16 = 3277 items.
    const std::pair<const char*, int> expectedBanks[] { { "Factory 1", 1024 }, { "Factory 2", 1024 }, { "User 1", 1024 }, { "Legacy", 189 }, { "Scratchpad", 16 } };

    for (int b = 0; b < 5; ++b)
    {
        EXPECT_EQ (banks[b].name, expectedBanks[b].first);
        EXPECT_EQ (banks[b].count, expectedBanks[b].second);
    }

    // Items are packed one after another, but an item's value is bank x 1024 + slot. Both agree up
    // to the Legacy bank; since that has just 189 entries, the Scratchpad begins at index 3072 +
    // 189 = 3261 with the value 4 x 1024 = 4096.
    const auto& items = editor.getPickerItems();
    ASSERT_EQ (items.size(), 3277);
    EXPECT_EQ (items[0]->numberText, "F1.0001  ");
    EXPECT_EQ (items[0]->value, 0);
    EXPECT_EQ (items[0]->numberJustification, juce::Justification::centred);
    EXPECT_EQ (items[2048]->numberText, "U.0001  ");
    EXPECT_EQ (items[2048]->value, 2048);
    EXPECT_EQ (items[3261]->numberText, "S.01  ");
    EXPECT_EQ (items[3261]->value, 4096);
    EXPECT_EQ (picker.getSelectedValue(), 2050) << "the picker opens at the cab's place";

    // Names and kinds as the cab list gives them; empty slots stand back but for the current one.
    juce::StringArray names;
    juce::Array<int> kinds, values;

    // The lists of the five banks are gathered in one run, so entry i lines up with item i of the
    // picker.
    for (int bank = 0; bank < 5; ++bank)
        kr5.getCabinets().getCabList (bank, names, kinds, values);

    int emptyMarked = 0, iconed = 0;

    for (int i = 0; i < items.size(); ++i)
    {
        const auto* item = items[i];
        EXPECT_EQ (item->nameText, names[i].trim());

        if (names[i].trim() == "<EMPTY>" || names[i].trim() == "EMPTY")
        {
            EXPECT_FALSE (item->hasIcon) << i;
            // An empty slot is darkened unless it is the cab's current one, 2050, which must stay
            // readable as the selection.
            EXPECT_EQ (item->highlightSet, item->value != 2050) << i;
            emptyMarked += item->highlightSet ? 1 : 0;

            if (item->highlightSet)
            {
                EXPECT_EQ (item->highlightColour.getARGB(), 0x99000000u);
            }
        }
        else
        {
            PickerItem reference;
            // A blank reference item is given its icon by the same function, so the check holds
            // for kinds with and without an icon.
            KR5ControlManager::getInstanceWithoutCreating()->setCabTypeIcon (reference, kinds[i]);
            EXPECT_EQ (item->hasIcon, reference.hasIcon) << i;
            EXPECT_EQ (item->icon != nullptr, reference.icon != nullptr) << i;
            iconed += item->hasIcon ? 1 : 0;
            EXPECT_FALSE (item->highlightSet) << i;
        }
    }

    // These make sure the loop met both sorts of entry; otherwise its checks could pass without
    // having been reached.
    EXPECT_GT (emptyMarked, 0);
    EXPECT_GT (iconed, 0);
    ASSERT_NE (picker.findWidget ("btnManage"), nullptr);
    EXPECT_TRUE (picker.findWidget ("btnManage")->isVisible()) << "the Cabinet manages its cabs";
    EXPECT_EQ (picker.getMarkMode(), 1);
    EXPECT_EQ (picker.getNameGroup(), 11);

    // The IR Player offers the same banks without the manage button.
    editor.closeDropDownPickers();
    // The picker is closed before the block changes, and nothing has been reported for this block,
    // so there is no position to open at.
    show (irPlayer);
    editor.showCabPicker (21);
    ASSERT_TRUE (picker.isVisible());
    EXPECT_EQ (editor.getPickerItems().size(), 3277);
    EXPECT_FALSE (picker.findWidget ("btnManage")->isVisible());
    EXPECT_EQ (picker.getSelectedValue(), 0) << "no cached position: the picker opens at 0";

    // Another block type offers no bank.
    editor.closeDropDownPickers();
    show (reverb);
    editor.showCabPicker (0xFF00);
    EXPECT_TRUE (editor.getPickerBanks().isEmpty());
    EXPECT_TRUE (editor.getPickerItems().isEmpty());
}

TEST_F (KR5EditorTest, AChoiceInTheCabPickerWritesTheCabAndTheSavedPinAndSearchComeBack)
{
    readCabNames();
    settings.set (Setting::defaultAllBanks, true);
    show (cab);

    add ("btnSquare", 0xFF01)->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    ASSERT_TRUE (picker.isVisible()) << "cab 2's picker button";
    EXPECT_EQ (editor.getPickerParamId(), 0xFF01);

    // "Refresh Cabinet Names" reopens it with its pushpin and search text.
    picker.showPicker (&editor.getRouter(), editor.getPickerItems(), &editor.getPickerBanks(), 0, false, "EMPTY");
    picker.setPinned (true);
    // The factory and Legacy names are already there, so this call just runs the refresh of the
    // device's banks, which closes and reopens the picker.
    readCabNames();
    ASSERT_TRUE (picker.isVisible());
    EXPECT_EQ (editor.getPickerParamId(), 0xFF01);
    EXPECT_TRUE (picker.isPinned());
    EXPECT_EQ (picker.getSearchText(), "EMPTY");
    // The saved pin and text are used up once, so a later opening does not inherit them.
    EXPECT_FALSE (editor.isPickerPinned()) << "consumed by the opening";
    EXPECT_TRUE (editor.getPickerText().isEmpty());

    // A choice writes cab 2's bank and slot; the pinned picker stays open.
    picker.clearSearch (true);
    // The test clock moves one millisecond past the guard time, so the choice is not dropped as
    // one made too soon after opening.
    clock.advance (PickerWindow::choiceGuardMs + 1);
    // The value 2053 splits into bank 2053 / 1024 = 2 and slot 2053 - 2048 = 5. Cab 2 keeps these
    // in parameters 1 and 5, cab 1 in 0 and 4.
    picker.selectValue (2 * 1024 + 5);
    picker.commitSelection (1);
    settle();
    EXPECT_EQ (deviceValue (cab, 1), 2.0f);
    EXPECT_EQ (deviceValue (cab, 5), 5.0f);
    EXPECT_EQ (deviceValue (cab, 0), 0.0f) << "cab 1 is left alone";
    EXPECT_TRUE (picker.isVisible());
}

TEST_F (KR5EditorTest, WithoutASharedPickerOrALinkThePickerWritesNothing)
{
    show (cab);

    // Cab names not read yet: empty banks, nothing breaks.
    editor.showCabPicker (0xFF00);
    ASSERT_TRUE (picker.isVisible());
    EXPECT_EQ (editor.getPickerBanks().size(), 5);
    // The five banks are listed even without names, but one factory bank alone would bring 1024
    // items.
    EXPECT_LT (editor.getPickerItems().size(), 1024) << "the factory banks are empty";
    // This is a copy, because a reference to the editor's own list would change along with it and
    // make the comparison below meaningless.
    const auto itemsBefore = editor.getPickerItems();
    editor.closeDropDownPickers();

    host.picker = nullptr;
    editor.showCabPicker (0xFF01);
    EXPECT_EQ (editor.getPickerParamId(), 0xFFFF) << "no shared picker: nothing opens";
    EXPECT_EQ (editor.getPickerItems(), itemsBefore) << "and nothing changes";
    host.picker = &picker;

    // The link is reported as up first, so that the loss below is a real change.
    editor.getRouter().getDeviceEvents().setConnected (true);
    editor.showCabPicker (0xFF00);
    ASSERT_TRUE (picker.isVisible());
    // Only messages caused by losing the link may count, so the log is emptied between opening the
    // picker and the disconnection.
    device.clearRequestLog();
    editor.getRouter().getDeviceEvents().setConnected (false);
    EXPECT_FALSE (picker.isVisible()) << "the picker closes with the link";
    EXPECT_EQ (editor.getPickerParamId(), 0xFFFF);
    settle();
    EXPECT_TRUE (writesOfKind (paramKindSetValue).empty());
}
