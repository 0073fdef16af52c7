/*
 * Tests the value path of the block editor panel: which request a control sends, how a reply is
 * corrected and cached, and how it then reaches controls, graphs, channel names and pages. A
 * fixture wires the panel to a simulated device through the MIDI engine. Tests either hand a reply
 * straight to the panel's handlers or start a poll, let the outstanding requests finish, and read
 * the device's request log. The cache, settings, clock and log are shared by the parts of a test,
 * so most steps depend on the state left by those before them.
 */
#include "commands/PreferencesDialog.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "controls/factory/ControlManager.h"
#include "device/DeviceTestFixture.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorGraphs.h"
#include "editor/EffectEditorHeader.h"
#include "editor/EffectEditorPages.h"
#include "editor/EffectEditorPoll.h"
#include "editor/EffectEditorValues.h"
#include "effects/EffectCatalogue.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/XmlReader.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedAmpTypes.h"
#include "widgets/QELLabelComponent.h"

#include <cmath>

namespace
{
// Block ids, as replies and requests carry them. They are not block types: the amp block 58 has
// type 10, which is the number the layouts and the request kind table use.
constexpr juce::uint16 amp = 58, cabinet = 62, multiDelay = 74, pitch = 110, looper = 166, analyzer = 174;
// Values of ParamMessage::kind, used to pick requests out of the device's log. For the two graph
// kinds the third number of a logged request is the trace, not a parameter.
constexpr int textKind = 26, integerKind = 27, normalisedKind = 25, definitionKind = 28, graphValueKind = 34,
              graphDataKind = 35, counterKind = 123;

/** A block editor panel whose block switch is the plain one and whose option lists come from
    the test's services. */
struct ValuesEditor final : public EffectEditorContent
{
    using EffectEditorContent::EffectEditorContent;

    void showBlock (juce::uint16 blockId, bool) override
    {
        // As the program's editor does: the page it forgets belongs to the layouts, which a test
        // may clear before the next block is shown.
        clearControls();
        getPages().forgetPage();
        currentBlockId = blockId;
        currentBlockType = getEffectType (blockId);
        // A negative selector, for block 0 or a block with no type parameter, must not be cast: it
        // becomes noParam, so that no real parameter is taken for the type selector.
        const auto selector = blockId != 0 ? getTypeParamId (blockId) : -1;
        typeSelectorParamId = typeVariantParamId = selector >= 0 ? (juce::uint16) selector : noParam;
        getHeader().setCurrentBlock (blockId);
    }

    void showCabPicker (juce::uint16) override {}
    void buildCabBankList (bool, bool, bool, bool, int) override {}
    // Stores the pointer only. The manager stays the caller's and has to outlive the editor.
    void useControlManager (KR5ControlManager* manager) { controlManager = manager; }
    // Sets the edited flag as a user's change to a control would; the next value reply then forces
    // a poll of the graphs and clears the flag.
    void markEdited() { getValues().noteControlEdited(); }
};

/** The block editor panel against the simulated KR5, which keeps change counters, through the
    program's MIDI engine; the replies are handed in by the panel's poll of its requests. */
class ValuesTest : public KR5DeviceTest
{
protected:
    // Identifies the device before the editor learns its model, then places the amp in the
    // simulated preset. The log is cleared last, so the start-up traffic doesn't count in the
    // exact request lists the tests compare.
    ValuesTest()
    {
        EXPECT_TRUE (identifyKr5());
        editor.setModel (SimulatedKR5::model);
        editor.useControlManager (&lists);
        device.changeParameters ([] (SimulatedParameters& p) { p.placeBlock (60, amp); });
        device.clearRequestLog();
    }

    // Runs before any member is destroyed, so the page's controls are cleared while the editor,
    // the lists manager and the fixture's services still exist.
    ~ValuesTest() override { editor.showBlock (0, false); }

    /** A control of the page bound to the block's parameter. */
    template <typename Control>
    Control* addControl (std::unique_ptr<Control> control, juce::uint16 blockId, juce::uint16 paramId)
    {
        // Block and parameter are set before the control joins the page, so the page never holds
        // an unbound one.
        control->setEffectId (blockId);
        control->setParamId (paramId);
        // The page takes the control over from the unique_ptr. The returned pointer is for looking
        // only and ends with the next showBlock(), which clears the controls.
        return static_cast<Control*> (editor.getPageControls().add (control.release()));
    }

    QELEffectParam* addLabel (juce::uint16 blockId, juce::uint16 paramId)
    {
        return addControl (std::make_unique<QELLabelComponent>(), blockId, paramId);
    }

    // Builds a graph for the shown block. The graph itself has no parameter, since its requests
    // are made per trace; showBlock() must therefore come first, or the graph is bound to the
    // wrong block.
    Z3GraphCtrl* addGraph (std::initializer_list<int> enabledTraces, bool sharedKey)
    {
        auto* graph = addControl (Z3GraphCtrl::create (Z3GraphCtrlProperties()), editor.getCurrentBlock(), QELEffectParam::noParam);

        for (auto trace : enabledTraces)
            graph->getTrace (trace).enabled = true;

        graph->setSharedKey (sharedKey);
        return graph;
    }

    /** Lets every outstanding request of the panel finish and reach its callback. */
    bool settle()
    {
        // Replies can start further requests, as a new graph number asks for its curve. The queue
        // is looked at after each poll, so such chains are followed to their end. The result is
        // false if the queue never empties, hence the ASSERT_TRUE around the calls.
        return tickUntil ([this]
                          {
                              editor.pollRequests();
                              return editor.getOutstandingRequests().isEmpty();
                          });
    }

    /** (kind, block, parameter) of the parameter requests the simulated KR5 received, and 0x1F
        block data requests as (-1, block, 0). */
    std::vector<std::array<int, 3>> requests()
    {
        std::vector<std::array<int, 3>> found;

        for (auto& message : device.getRequestLog())
        {
            const auto* bytes = message.getRawData();
            ParamMessage parsed;

            // Block data requests are told by their function byte, since they are no parameter
            // messages. They are logged as { -1, 0, 0 } whichever block they name, so a test can
            // check their place in the order but not their block. Other messages that don't parse
            // are left out.
            if (bytes[SysExFrame::functionPosition] == SysExFunction::blockDataRequest)
                found.push_back ({ -1, 0, 0 });
            else if (parseParamMessage (message, parsed))
                found.push_back ({ parsed.kind, (int) parsed.a, (int) parsed.b });
        }

        return found;
    }

    // Keeps the order of sending, so comparing the result with a list checks sequence and number
    // as well as content.
    std::vector<std::array<int, 3>> requestsOfKind (int kind)
    {
        std::vector<std::array<int, 3>> found;

        for (auto& request : requests())
            if (request[0] == kind)
                found.push_back (request);

        return found;
    }

    // A missing entry fails the test here but still returns a default ParamInfo, so the caller's
    // own comparison runs too.
    ParamInfo cached (juce::uint16 blockId, juce::uint16 paramId)
    {
        ParamInfo info;
        EXPECT_TRUE (effects.getParamInfo (blockId, paramId, 0, info)) << blockId << "/" << paramId;
        return info;
    }

    // Builds a reply to hand to a handler directly, without the device. Text, value and intValue
    // are independent here, which lets a test see which of them a correction is derived from.
    static ParamInfo reply (juce::uint16 blockId, juce::uint16 paramId, const juce::String& text, float value = 0.0f,
                            int intValue = 0)
    {
        ParamInfo info;
        info.effectId = blockId;
        info.parameterId = paramId;
        info.text = text;
        info.value = value;
        info.intValue = intValue;
        return info;
    }

    // Declared before the editor, which keeps a pointer to it: members are destroyed in reverse
    // order, so the editor goes first.
    KR5ControlManager lists { Ded3ControlManager::Services { nullptr, &effects, nullptr, &settings, &kr5, nullptr } };
    ValuesEditor editor { nullptr, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
};
} // namespace

//==============================================================================
TEST (EffectEditorValues, TheRequestKindOfAControlFollowsItsBlockTypeAndParameter)
{
    // blockType is a type number, not a block id. The request kind depends on type and parameter
    // first, then on whether the control is a drop-down, its parameter kind and its modifier
    // state.
    struct Case
    {
        const char* what;
        int blockType, paramId;
        bool dropDown;
        int paramKind;
        bool modifier;
        int expected;
    };

    // 0 means that the control sends no value request at all.
    constexpr int none = 0, text = 26, integer = 27;

    // Neighbouring rows mark the borders of the rules: Foot Controller 6508 is asked as text while
    // 6509 is not asked, and Amp 134 is text although it is a kind-1 drop-down. For block type 12
    // an integer needs all three conditions, a drop-down, kind 1 and no modifier; changing any one
    // gives text.
    const Case cases[] {
        { "Global 500", 1, 500, false, 0, false, integer },
        { "Global 110", 1, 110, false, 0, false, integer },
        { "Global 1300", 1, 1300, false, 0, false, integer },
        { "Global 5", 1, 5, false, 0, false, text },
        { "Global 916", 1, 916, false, 0, false, text },
        { "Modifier 0", 3, 0, false, 0, false, integer },
        { "Modifier 1", 3, 1, false, 0, false, text },
        { "Amp 134", 10, 134, true, 1, false, text },
        { "Amp list", 10, 12, true, 1, false, integer },
        { "Controllers 129", 2, 129, false, 0, false, text },
        { "Controllers 130", 2, 130, false, 0, false, none },
        { "Cabinet 106", 11, 106, false, 0, false, none },
        { "Sonofit 21", 51, 21, false, 0, false, none },
        { "IR Player 20", 55, 20, false, 0, false, none },
        { "Foot Controller 6509", 56, 6509, false, 0, false, none },
        { "Foot Controller 6508", 56, 6508, false, 0, false, text },
        { "Scene MIDI 256", 53, 256, false, 0, false, integer },
        { "Scene MIDI 300", 53, 300, false, 0, false, none },
        { "kind-1 drop-down", 12, 3, true, 1, false, integer },
        { "kind-1 drop-down with a modifier", 12, 3, true, 1, true, text },
        { "kind-0 drop-down", 12, 3, true, 0, false, text },
        { "kind-1 meter", 12, 3, false, 1, false, text },
        { "no parameter", 12, 0xFFFF, false, 0, false, none },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<QELEffectParam> control;

        // A meter stands for every control that isn't a drop-down. The choice is made by the
        // control's class, so two classes are enough.
        if (c.dropDown)
            control = Z3DropDownCtrl::create (DropDownProperties());
        else
            control = Z3MeterCtrl::create (Z3MeterCtrlProperties());

        control->setParamId ((juce::uint16) c.paramId);
        control->setParamKind (c.paramKind);
        control->setModifierActive (c.modifier);
        EXPECT_EQ (EffectEditorPoll::getValueRequestKind (*control, c.blockType), c.expected) << c.what;
    }
}

// The level is (10 * log10 (power) + 110) / 120, held between 0 and 1. Power 1 is 0 dB and gives
// 110 / 120; 0.1 is -10 dB and gives 100 / 120; 1e-11 is -110 dB, the bottom; 100 is 20 dB and is
// cut to 1. Zero, negative and NaN powers have no logarithm to use and give 0.
TEST (EffectEditorValues, AnalyzerPowerBecomesALevelFromMinus110To10Decibels)
{
    struct Case
    {
        float power, level;
    };

    for (const auto& c : { Case { 1.0f, 110.0f / 120.0f }, Case { 1.0e-12f, 0.0f }, Case { 1.0e-11f, 0.0f },
                           Case { 100.0f, 1.0f }, Case { 1.0e6f, 1.0f }, Case { 0.0f, 0.0f }, Case { -3.0f, 0.0f },
                           Case { std::nanf (""), 0.0f }, Case { 0.1f, 100.0f / 120.0f } })
        EXPECT_NEAR (EffectEditorGraphs::getAnalyzerLevel (c.power), c.level, 1.0e-6f) << c.power;

    // The name must match exactly: case counts and a trailing space is not trimmed. Anything else
    // gives -1, which the pitch correction below stores as it is.
    EXPECT_EQ (EffectEditorValues::getNoteNumber ("F#"), 6);
    EXPECT_EQ (EffectEditorValues::getNoteNumber ("C"), 0);
    EXPECT_EQ (EffectEditorValues::getNoteNumber ("f#"), -1);
    EXPECT_EQ (EffectEditorValues::getNoteNumber ("F# "), -1);
}

//==============================================================================
TEST_F (ValuesTest, RepliesAreCorrectedByTheShownBlocksTypeAndCached)
{
    struct Case
    {
        const char* what;
        juce::uint16 shown, block, paramId;
        const char* text;
        float value;
        int intValue, expected;
    };

    // Each reply starts with intValue 99, so a 99 in the cache means that no correction was made.
    // Pitch 107 takes the note number of the text, F# being 6. Cabinet 5 turns the text "3" into
    // 2, counting from zero. The looper's floats are cut towards zero: 2.7 gives 2 and -2.7 gives
    // -2, where rounding down would give -3.
    const Case cases[] {
        { "Pitch 107 F#", pitch, pitch, 107, "F#", 0.5f, 99, 6 },
        { "Pitch 107 another text", pitch, pitch, 107, "Gb", 0.5f, 99, -1 },
        { "Pitch 108 untouched", pitch, pitch, 108, "F#", 0.5f, 99, 99 },
        { "Cabinet 5 text 3", cabinet, cabinet, 5, "3", 0.1f, 99, 2 },
        { "Cabinet 8 untouched", cabinet, cabinet, 8, "3", 0.1f, 99, 99 },
        { "Looper 8 2.7", looper, looper, 8, "x", 2.7f, 99, 2 },
        { "Looper 12 -2.7", looper, looper, 12, "x", -2.7f, 99, -2 },
        { "by the shown type, not the reply's block", pitch, amp, 107, "F#", 0.5f, 99, 6 },
        { "an Amp shown leaves 107 alone", amp, pitch, 107, "F#", 0.5f, 99, 99 },
    };

    for (const auto& c : cases)
    {
        // The shown block is set for each case because its type picks the correction; the last two
        // cases use a reply from another block to prove it.
        editor.showBlock (c.shown, false);
        editor.getValues().onParamValueText (reply (c.block, c.paramId, c.text, c.value, c.intValue));
        EXPECT_EQ (cached (c.block, c.paramId).intValue, c.expected) << c.what;
        EXPECT_EQ (cached (c.block, c.paramId).text, juce::String (c.text)) << c.what;
    }
}

// The value goes to the cache in either case. A control gets it only if it is bound to the same
// block and parameter.
TEST_F (ValuesTest, AValueReachesItsControlsAndAnUnknownOneOnlyTheCache)
{
    editor.showBlock (amp, false);
    auto* label = addLabel (amp, 20);
    editor.getValues().onParamIntegerValue (reply (amp, 20, "5.5", 0.55f, 5));
    EXPECT_EQ (label->valueRequest.value, 5);
    EXPECT_EQ (label->valueRequest.text, "5.5");

    // No control is bound to parameter 21, so the reply must be found in the cache while the label
    // for 20 keeps its 5.
    editor.getValues().onParamValueText (reply (amp, 21, "7", 0.7f, 7));
    EXPECT_EQ (cached (amp, 21).text, "7");
    EXPECT_EQ (label->valueRequest.value, 5);
}

// Some texts decide what other lists offer: a new text of pitch 64 refills the lists of 64 to 70,
// one of delay 59 those of 59 and 60. Comparing with the last text keeps repeated polls from
// rebuilding the lists each time.
TEST_F (ValuesTest, ListTextsRefillTheirDependantsOnlyWhenTheyChange)
{
    struct Case
    {
        juce::uint16 block, changed;
        std::vector<juce::uint16> refilled;
    };

    for (const auto& c : { Case { pitch, 64, { 64, 65, 66, 67, 68, 69, 70 } }, Case { multiDelay, 59, { 59, 60 } } })
    {
        editor.showBlock (c.block, false);
        std::vector<Z3DropDownCtrl*> dropDowns;

        for (auto p : c.refilled)
        {
            editor.requestParamDefinition (c.block, p); // the lists are built from the definitions
            dropDowns.push_back (addControl (Z3DropDownCtrl::create (DropDownProperties()), c.block, p));
        }

        // The definitions have to be in the cache before the first refill, since a list built
        // without them would be indistinguishable from one that wasn't refilled.
        ASSERT_TRUE (settle());

        // Gives each drop-down a single made-up item. A refill replaces it by the parameter's real
        // list, which has more than one, so the item count tells whether a refill took place.
        const auto markAll = [&]
        {
            for (auto* dropDown : dropDowns)
                dropDown->attachPickerWithLists (nullptr, { "x" }, { "x" }, { 999 }, {}, 0);
        };

        const auto refilled = [&]
        {
            std::vector<bool> result;

            for (auto* dropDown : dropDowns)
                result.push_back (dropDown->getItemCount() > 1);

            return result;
        };

        markAll();
        editor.getValues().onParamValueText (reply (c.block, c.changed, "A"));
        EXPECT_EQ (refilled(), std::vector<bool> (dropDowns.size(), true)) << "a first text refills";

        // The first text has just refilled the lists, so they are marked again; otherwise the old
        // refill would pass for a new one. No marking is needed before "B", because the repeated
        // "A" left the single items in place.
        markAll();
        editor.getValues().onParamValueText (reply (c.block, c.changed, "A"));
        EXPECT_EQ (refilled(), std::vector<bool> (dropDowns.size(), false)) << "the same text refills nothing";

        editor.getValues().onParamValueText (reply (c.block, c.changed, "B"));
        EXPECT_EQ (refilled(), std::vector<bool> (dropDowns.size(), true)) << "a new text refills";
    }
}

// A layout's "parameters" attribute names the triggers whose values make the editor choose and
// build its pages anew. The parameter id alone decides, not the block that replied.
TEST_F (ValuesTest, ATriggerValueRebuildsThePagesWhicheverBlockItComesFrom)
{
    auto& layouts = *KR5EffectLayoutManager::getInstance();

    // The layout manager is one shared instance, so another test may have added the vocabularies
    // already. They must be there before loading, which looks up names such as DISTORT_BOOST.
    if (layouts.getBlockTypeNames().empty())
        addLayoutVocabularies (layouts);

    // Starts from no layouts, so the pages found later can come only from the document below.
    layouts.clearEditorControls();
    auto document = XmlReader::parse ("<CONFIG name=\"KR5-Edit\" version=\"1\"><EffectLayouts><EditorControls name=\"Amp\" "
                                      "parameters=\"DISTORT_BOOST\"><EffectVariants><EffectVariant><Page name=\"P\" "
                                      "layout=\"LAYOUT_MIXER1\"/></EffectVariant></EffectVariants></EditorControls>"
                                      "</EffectLayouts></CONFIG>");
    ASSERT_NE (document, nullptr);
    layouts.loadLayouts (*document);
    ASSERT_NE (layouts.getEditorControls (10), nullptr);

    editor.showBlock (amp, false);
    // showBlock() of the test editor forgets the page and builds none, so a variant that appears
    // later is the trigger's work.
    ASSERT_EQ (editor.getPages().getCurrentVariant(), nullptr) << "no pages built yet";

    editor.getValues().onParamValueText (reply (amp, 47, "x")); // no trigger
    EXPECT_EQ (editor.getPages().getCurrentVariant(), nullptr);

    constexpr juce::uint16 boost = 46;
    editor.getValues().onParamValueText (reply (3, boost, "On")); // the listed trigger, from a modifier block
    EXPECT_NE (editor.getPages().getCurrentVariant(), nullptr) << "the pages were rebuilt";

    // The instance outlives the test; without this its layout would be found by the tests that run
    // afterwards.
    layouts.clearEditorControls();
}

TEST_F (ValuesTest, StateDefinitionAndNormalisedRepliesReachTheirControl)
{
    editor.showBlock (amp, false);
    auto* label = addLabel (amp, 21);
    auto* graph = addGraph ({ 1 }, false);
    graph->getTrace (1).markerParamId = 30;
    // Marked as pending by hand, so that the reply can be seen to finish the request.
    graph->getTrace (1).markerRequest.beginRequest();

    label->stateRequest.beginRequest();
    // A state other than 0 means that a modifier drives the parameter, and 0 that none does. The
    // reply also ends the pending state request.
    editor.getValues().onParamState (amp, 21, 4);
    EXPECT_TRUE (label->isModifierActive());
    EXPECT_FALSE (label->stateRequest.pending);
    editor.getValues().onParamState (amp, 21, 0);
    EXPECT_FALSE (label->isModifierActive());

    // The device describes Amp 21 from -12 to 12 with display scale 10.
    label->definitionRequest.beginRequest();
    editor.requestParamDefinition (amp, 21);
    ASSERT_TRUE (settle());
    EXPECT_FALSE (label->definitionRequest.pending);
    // The control's range is in display units: -12 and 12 times the scale 10 give -120 and 120.
    EXPECT_EQ (label->getMinimum(), -120.0f);
    EXPECT_EQ (label->getMaximum(), 120.0f);

    // A marker's value moves the dot of its trace and shows it.
    std::vector<float> curve (100, 0.5f);
    // The curve comes first, since the dot is an index into its samples: 0.25 of 100 samples is
    // index 25.
    graph->setTraceData (1, curve.data(), (int) curve.size());
    editor.getValues().onParamNormalizedValue (reply (amp, 30, {}, 0.25f));
    EXPECT_FALSE (graph->getTrace (1).markerRequest.pending);
    ASSERT_NE (graph->getDisplay()->getCurve (1), nullptr);
    EXPECT_EQ (graph->getDisplay()->getCurve (1)->dotIndex, 25);
    EXPECT_TRUE (graph->getDisplay()->getCurve (1)->dotShown);
}

// Each channel's type value indexes the type names. Names are gathered one after another, so a
// channel without a valid index leaves no gap and those behind it move up.
TEST_F (ValuesTest, ChannelNamesComeFromTheTypeSelectorOfEachChannel)
{
    // Amp 1 reports four channels of 148 values; its type selector is parameter 10.
    editor.showBlock (amp, false);
    PresetStatus status;
    status.setRoutingEntry (0, { amp, 0 });
    // The preset status and the block record tell how the reply's flat list of values divides into
    // channels, so both must be in place before block data is asked for.
    kr5.getRecords().setPresetStatus (status);
    GridBlockRecord record;
    record.setBlockId (amp);
    record.setChannelCount (4);
    record.setParameterCount (148);
    ASSERT_TRUE (kr5.getRecords().placeBlockRecord (record));
    // The value names of the type, as the definitions job reads them.
    for (const auto* typeName : SimulatedAmpTypes::names)
        ASSERT_TRUE (effects.addParamValueName (amp, 10, typeName));

    // The channels get the indices 4, 5, 99 and 7. 99 lies past the end of the name list, so three
    // names result, and the one for index 7 is found at position 2.
    for (int channel = 0; channel < 4; ++channel)
        device.changeParameters ([channel] (SimulatedParameters& p) { p.editValue (amp, 10, channel, (float) (channel == 2 ? 99 : channel + 4)); });

    editor.requestBlockData (amp);
    ASSERT_TRUE (settle());

    juce::String name;
    ASSERT_TRUE (editor.getValues().getChannelName (amp, 0, name));
    EXPECT_EQ (name, "Tweed Low");
    ASSERT_TRUE (editor.getValues().getChannelName (amp, 1, name));
    EXPECT_EQ (name, "Tweed High");
    ASSERT_TRUE (editor.getValues().getChannelName (amp, 2, name)) << "channel C's invalid index is skipped: D moves up";
    EXPECT_EQ (name, "Class-A 30 Normal");
    EXPECT_FALSE (editor.getValues().getChannelName (amp, 3, name));

    // A reply shorter than its record says, and the ids without channels.
    BlockData data;
    data.id = amp;
    // Eleven values, just enough to reach parameter 10 of the first channel. Its 1 selects the
    // second type name; the other channels have no value left to read, although the record still
    // says four.
    data.values.add (0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    editor.getValues().onBlockData (amp, data);
    ASSERT_TRUE (editor.getValues().getChannelName (amp, 0, name));
    EXPECT_EQ (name, "Jazz Clean");
    EXPECT_FALSE (editor.getValues().getChannelName (amp, 1, name));

    editor.getValues().onBlockData (1024, data);
    EXPECT_FALSE (editor.getValues().getChannelName (amp, 0, name)) << "a shunt empties the names";
}

//==============================================================================
TEST_F (ValuesTest, ANewChangeNumberAsksForTheCurveOnce)
{
    // A graph is polled in two steps: a cheap request returns a change number per trace, and the
    // curve itself is asked for only when that number differs from the one kept.
    editor.showBlock (amp, false);
    auto* graph = addGraph ({ 0, 2 }, false);

    // The second poll finds the first one's requests still pending and adds none, so each enabled
    // trace is asked once. Trace 1 is not enabled and is left out.
    editor.getGraphs().pollGraphValues (false);
    editor.getGraphs().pollGraphValues (false);
    ASSERT_TRUE (settle());
    EXPECT_EQ (requestsOfKind (graphValueKind), (std::vector<std::array<int, 3>> { { 34, amp, 0 }, { 34, amp, 2 } }));

    // The answers were new numbers: each trace's curve came, once.
    EXPECT_EQ (requestsOfKind (graphDataKind), (std::vector<std::array<int, 3>> { { 35, amp, 0 }, { 35, amp, 2 } }));
    ASSERT_NE (graph->getDisplay()->getCurve (2), nullptr);
    EXPECT_EQ (graph->getDisplay()->getCurve (2)->sampleCount, SimulatedParameters::graphPoints);

    device.clearRequestLog();
    editor.getGraphs().pollGraphValues (false);
    ASSERT_TRUE (settle());
    EXPECT_EQ (requestsOfKind (graphValueKind).size(), 2u);
    EXPECT_TRUE (requestsOfKind (graphDataKind).empty()) << "the same number asks nothing";

    // After an edit the next value reply asks every graph again.
    device.clearRequestLog();
    // Leaves trace 0 with a pending curve request, to show that the forced poll after an edit
    // doesn't wait for it.
    graph->getTrace (0).dataRequest.beginRequest();
    device.changeParameters ([] (SimulatedParameters& p) { p.editValue (amp, 3, 0, 1.0f); });
    // The device's value has changed, but the panel's edited flag isn't set, so this reply alone
    // must not cause a poll of the graphs.
    editor.getValues().onParamValueText (reply (amp, 3, "1"));
    ASSERT_TRUE (settle());
    EXPECT_TRUE (requestsOfKind (graphValueKind).empty()) << "no edit, no forced poll";

    editor.markEdited();
    editor.getValues().onParamValueText (reply (amp, 3, "1"));
    ASSERT_TRUE (settle());
    EXPECT_EQ (requestsOfKind (graphValueKind), (std::vector<std::array<int, 3>> { { 34, amp, 0 }, { 34, amp, 2 } }))
        << "after an edit, pending or not";
    // The reply used up the flag; if it stayed set, each later value reply would poll all graphs
    // again.
    EXPECT_FALSE (editor.getValues().isControlEdited());
}

// With a shared key one change number stands for the whole graph. Only the first enabled trace,
// here 1, is asked for it, and its answer is copied to all four traces, even the disabled trace 0.
TEST_F (ValuesTest, ASharedKeyAsksTheFirstTraceAndSetsAllFourKeys)
{
    editor.showBlock (amp, false);
    auto* graph = addGraph ({ 1, 2, 3 }, true);
    graph->getTrace (3).markerParamId = 40;

    editor.getGraphs().pollGraphValues (false);
    const auto sent = requests();
    // Traces run from 0 to 3, so a key for trace 4 belongs to no graph.
    editor.getGraphs().updateGraphKey (4, 9);
    ASSERT_TRUE (settle());

    EXPECT_EQ (requestsOfKind (graphValueKind), (std::vector<std::array<int, 3>> { { 34, amp, 1 } }));
    // The marker of trace 3 is a parameter of its own and is asked for its normalised value, apart
    // from the shared key.
    EXPECT_EQ (requestsOfKind (normalisedKind), (std::vector<std::array<int, 3>> { { 25, amp, 40 } }));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (graph->getTrace (i).key, graph->getTrace (1).key) << i;

    // Sharing saves only the number requests. Each enabled trace has its own curve, so one new
    // number asks for three.
    EXPECT_EQ (requestsOfKind (graphDataKind),
               (std::vector<std::array<int, 3>> { { 35, amp, 1 }, { 35, amp, 2 }, { 35, amp, 3 } }));
    juce::ignoreUnused (sent);

    juce::Array<Z3GraphCtrl*> graphs;
    editor.getGraphs().collectGraphsWithTrace (4, graphs);
    EXPECT_TRUE (graphs.isEmpty()) << "trace 4 matches no graph";
    editor.getGraphs().collectGraphsWithTrace (2, graphs);
    EXPECT_EQ (graphs.size(), 1);
    // A graph counts as active here by its trace 0 alone; enabled traces 1 to 3 don't make it so.
    EXPECT_EQ (editor.getGraphs().findFirstActiveGraph(), nullptr) << "trace 0 is not enabled";
}

// The number of points follows the cached integer of analyzer parameter 1, held between 0 and 2: 0
// gives 32 points and 2 gives 128, so -3 and 40 act like 0 and 2. The received count is a second
// limit, as with resolution 1, where only 50 points arrived.
TEST_F (ValuesTest, TheAnalyzerDrawsItsResolutionBoundedAndAtMostTheReceivedPoints)
{
    editor.showBlock (analyzer, false);
    auto* graph = addGraph ({ 0 }, false);
    std::vector<float> powers (128, 1.0f);

    struct Case
    {
        int resolution, count, points;
    };

    for (const auto& c : { Case { 2, 128, 128 }, Case { 0, 128, 32 }, Case { 1, 50, 50 }, Case { 40, 128, 128 },
                           Case { -3, 128, 32 } })
    {
        // The resolution is read from the cache when the data arrives, so it has to be stored
        // before onGraphData().
        effects.storeParamInfo (0, reply (analyzer, 1, {}, 0.0f, c.resolution));
        editor.getValues().onGraphData (analyzer, 0, powers.data(), c.count);
        ASSERT_NE (graph->getDisplay()->getCurve (0), nullptr);
        EXPECT_EQ (graph->getDisplay()->getCurve (0)->sampleCount, c.points) << c.resolution;
        // The samples are drawn as levels, not powers: power 1 is 0 dB, or 110 / 120 of the
        // height.
        EXPECT_NEAR (graph->getDisplay()->getCurve (0)->samples[0], 110.0f / 120.0f, 1.0e-6f);
    }
}

//==============================================================================
TEST_F (ValuesTest, APollAsksInOrderAndOnlyBlocksWhoseCounterMoved)
{
    // A pass asks for the type selector first, then the block data, the page's controls in the
    // order they were added, and the change counters last. Afterwards a control is asked again
    // only if its block's counter has moved.
    editor.showBlock (amp, false);
    auto* knobLike = addLabel (amp, 20);
    auto* list = addControl (Z3DropDownCtrl::create (DropDownProperties()), amp, 22);
    // Kind 1 makes this drop-down ask for an integer, so both value kinds occur in the expected
    // order.
    list->setParamKind (1);
    auto* dynamic = addLabel (amp, 21);
    // Its range can change with other settings, so its definition is asked for along with its
    // value.
    dynamic->setDynamicParamInfo (true);
    auto* foreign = addLabel (3, 5);
    // The list is made from the controls on the page, so it must be rebuilt after the last one is
    // added.
    editor.getPoll().resetWatchList();

    // Both blocks have been changed: their counters are not 0, which would count as moved.
    ASSERT_TRUE (device.frontPanelEditValue (amp, 30, 0, 1.0f));
    ASSERT_TRUE (device.frontPanelEditValue (3, 30, 0, 1.0f));
    editor.getPoll().pollPageControls();
    ASSERT_TRUE (settle());
    const auto first = requests();

    const std::vector<std::array<int, 3>> expected {
        { textKind, amp, 10 },   // the type drop-down
        { -1, 0, 0 },            // the block's data, for its channel names
        { textKind, amp, 20 },   { integerKind, amp, 22 }, { textKind, amp, 21 }, { definitionKind, amp, 21 },
        { textKind, 3, 5 },      { counterKind, amp, 0 },  { counterKind, 3, 0 },
    };
    EXPECT_EQ (first, expected);

    // The first counters arrived after the pass: one more reads the values they stand for.
    editor.getPoll().pollPageControls();
    ASSERT_TRUE (settle());

    // Nothing moved: only the counters are asked again (the definition once it has arrived).
    device.clearRequestLog();
    editor.getPoll().pollPageControls();
    ASSERT_TRUE (settle());
    EXPECT_EQ (requests(), (std::vector<std::array<int, 3>> { { definitionKind, amp, 21 }, { counterKind, amp, 0 }, { counterKind, 3, 0 } }));

    // A front-panel edit moves block 3's counter: its control alone is asked.
    ASSERT_TRUE (device.frontPanelEditValue (3, 5, 0, 2.0f));
    // Counters are asked for at the end of a pass, so this pass only learns that block 3 has
    // moved. The control is asked in the next one, which is why the log is cleared again in
    // between.
    device.clearRequestLog();
    editor.getPoll().pollPageControls();
    ASSERT_TRUE (settle());
    device.clearRequestLog();
    editor.getPoll().pollPageControls();
    ASSERT_TRUE (settle());
    EXPECT_EQ (requestsOfKind (textKind), (std::vector<std::array<int, 3>> { { textKind, 3, 5 } }));
    EXPECT_TRUE (requestsOfKind (integerKind).empty());
    EXPECT_EQ (foreign->valueRequest.text, "2.00 %");
    juce::ignoreUnused (knobLike);

    // A control driven by a modifier is asked in every poll.
    list->setModifierActive (true);
    device.clearRequestLog();
    editor.getPoll().pollPageControls();
    ASSERT_TRUE (settle());
    // No counter has moved, yet the list is asked, as a modifier changes the value without an
    // edit. It is asked as text now, although its kind is still 1, because an active modifier
    // rules out the integer request.
    EXPECT_EQ (requestsOfKind (textKind), (std::vector<std::array<int, 3>> { { textKind, amp, 22 } }));
}

// Watching is per block, not per control: the two amp labels give one entry, and the label bound
// to block 0 gives none.
TEST_F (ValuesTest, ResettingTheWatchListWatchesEachBoundBlockOnceAndATabChangeForgetsTheCounters)
{
    editor.showBlock (amp, false);
    addLabel (amp, 20);
    addLabel (amp, 21);
    addLabel (3, 5);
    addLabel (0, 7);

    clock.set (5000);
    editor.getPoll().pollDevice();
    editor.getPoll().resetWatchList();
    auto& watched = editor.getWatchedObjects();
    ASSERT_EQ (watched.getNumObjects(), 2);
    EXPECT_EQ (watched.getObject (0)->objectId, amp) << "the type drop-down's block comes first with the page's";
    EXPECT_EQ (watched.getObject (1)->objectId, 3);

    watched.setCounter (amp, 7);
    // Makes the counter 7 the one already seen, so that a change reported after the tab switch can
    // come only from the switch.
    watched.setAllSeen();
    EXPECT_FALSE (watched.hasChanged (amp));
    // Resets the counters to 0, which counts as changed, so the next poll reads the controls of
    // the new page without waiting for an edit.
    editor.getPoll().remoteTabChanged();
    EXPECT_EQ (watched.getObject (0)->counter, 0);
    EXPECT_TRUE (watched.hasChanged (amp));
    EXPECT_FALSE (editor.getValues().isControlEdited());
}

TEST_F (ValuesTest, WithoutCountersAnUnansweredRequestIsAskedAgainAfterItsTimeOut)
{
    // Services with the plain device object instead of the KR5 one, so change counters aren't
    // supported and a poll must rely on each request's own time-out.
    KR5EffectEditorContent plain { nullptr, Z3ComponentComm::Services { &engine, &effects, &settings, &devices } };
    plain.setModel (SimulatedKR5::model);
    plain.showBlock (amp, false);
    auto* control = plain.getPageControls().add (new QELLabelComponent());
    control->setEffectId (amp);
    control->setParamId (20);
    plain.getPoll().resetWatchList();
    ASSERT_FALSE (plain.getWatchedObjects().countersSupported());

    // The first request has to stay unanswered; a reply would end it and the time-out would never
    // be reached.
    device.dropRepliesToParameter (textKind, amp, 20, 0);
    const auto asked = [&]
    {
        const auto log = device.getRequestLog();
        return std::count_if (log.begin(), log.end(), [] (const juce::MidiMessage& m)
                              {
                                  ParamMessage parsed;
                                  return parseParamMessage (m, parsed) && parsed.kind == textKind && parsed.b == 20;
                              });
    };

    clock.set (1000);
    plain.getPoll().pollPageControls();
    ASSERT_TRUE (tickUntil ([&] { return asked() == 1; }));

    // The poll queues nothing: the request is still waited for.
    const auto queued = plain.getOutstandingRequests().size();
    // Exactly 3000 ms after the request, at 4000, it still counts as pending. The limit must be
    // passed, so the single millisecond added below, giving 4001, is what sends it again.
    clock.advance (3000);
    plain.getPoll().pollPageControls();
    EXPECT_EQ (plain.getOutstandingRequests().size(), queued) << "not before 3000 ms";
    EXPECT_EQ (asked(), 1);

    clock.advance (1);
    plain.getPoll().pollPageControls();
    ASSERT_TRUE (tickUntil ([&] { return asked() == 2; }));
    // The second request may still be waiting, and this editor is a local that ends with the test,
    // so its requests are withdrawn before it goes.
    plain.cancelOutstandingRequests();
}

// Scroll setting 1 turns the wheel on, 2 turns it on reversed and 3 turns it off. Going back to 1
// at the end shows that both the off state and the reversal are undone.
TEST_F (ValuesTest, TheWheelAndContrastPreferencesReachEveryPageControl)
{
    editor.setConfiguration (&settings);
    editor.showBlock (amp, false);
    auto* label = addLabel (amp, 20);
    auto* meter = addControl (Z3MeterCtrl::create (Z3MeterCtrlProperties()), amp, 21);

    settings.set (Setting::mouseScrolling, 2);
    editor.getPages().applyMouseScrolling();
    EXPECT_TRUE (label->isWheelEnabled());
    EXPECT_TRUE (label->isWheelReversed());

    settings.set (Setting::mouseScrolling, 3);
    editor.getPages().applyMouseScrolling();
    EXPECT_FALSE (label->isWheelEnabled());
    EXPECT_FALSE (meter->isWheelEnabled());

    settings.set (Setting::mouseScrolling, 1);
    editor.getPages().applyMouseScrolling();
    EXPECT_TRUE (label->isWheelEnabled());
    EXPECT_FALSE (label->isWheelReversed());

    auto* knob = addControl (std::make_unique<Z3RotaryKnob>(), amp, 22);

    // The controls are changed only when the preference is applied; setting it alone does nothing
    // to those already on the page.
    for (const auto& [contrast, opacity] : { std::pair { 1, 0.5f }, std::pair { 2, 0.75f }, std::pair { 3, 1.0f } })
    {
        settings.set (Setting::knobContrast, contrast);
        editor.getPages().applyKnobContrast();
        EXPECT_FLOAT_EQ (knob->getArcOpacity(), opacity) << contrast;
    }

    editor.setConfiguration (nullptr);
    // Contrast 1 would give an opacity of 0.5. Without a configuration the setting isn't consulted
    // and the arc stays fully opaque.
    settings.set (Setting::knobContrast, 1);
    editor.getPages().applyKnobContrast();
    EXPECT_FLOAT_EQ (knob->getArcOpacity(), 1.0f) << "no configuration";
}

// Each change code applies its own preference only, read from the configuration at that moment, so
// the setting must be stored before the code is passed on.
TEST_F (ValuesTest, ThePreferencesDialogsChangeCodesApplyTheirSettingToThePageControls)
{
    editor.setConfiguration (&settings);
    editor.showBlock (amp, false);
    auto* knob = addControl (std::make_unique<Z3RotaryKnob>(), amp, 22);
    auto* label = addLabel (amp, 20);

    // Tracking 2 is knob mode 1 and tracking 1 is mode 0. The circular mode is tried first, so
    // that the return to 0 is a visible change as well.
    settings.set (Setting::knobTracking, 2);
    editor.getRouter().applyPreferenceChange (PreferencesDialog::knobModeChanged);
    EXPECT_EQ (knob->getKnobMode(), 1) << "circular";
    settings.set (Setting::knobTracking, 1);
    editor.getRouter().applyPreferenceChange (PreferencesDialog::knobModeChanged);
    EXPECT_EQ (knob->getKnobMode(), 0) << "linear";

    settings.set (Setting::knobContrast, 2);
    editor.getRouter().applyPreferenceChange (PreferencesDialog::ringBrightnessChanged);
    EXPECT_FLOAT_EQ (knob->getArcOpacity(), 0.75f);

    settings.set (Setting::mouseScrolling, 3);
    editor.getRouter().applyPreferenceChange (PreferencesDialog::mouseWheelChanged);
    EXPECT_FALSE (label->isWheelEnabled());

    // The wheel was turned off above. The setting now says on, so a wheel that stays off shows
    // that code 0 read nothing.
    settings.set (Setting::mouseScrolling, 1);
    editor.getRouter().applyPreferenceChange (0);
    EXPECT_FALSE (label->isWheelEnabled()) << "no change code, nothing applied";
}
