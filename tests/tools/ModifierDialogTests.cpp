/*
 * Drives the modifier dialog against a simulated KR5 and checks the page it builds, the messages
 * it sends and what the replies do to its state. Picking a source sends an attach request; the
 * dialog holds the source back until a reply names the modifier's id, then writes it to that id,
 * while source 0 is written first and then detaches. The tests move time and traffic by hand:
 * pickSource pumps the message loop, pollUntil sends new polls, and settle merely collects
 * answers. Which of these a test uses matters wherever it counts requests.
 */
#include "controls/DropDownCtrl.h"
#include "controls/Z3GraphCtrl.h"
#include "device/DeviceTestFixture.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/ControlManager.h"
#include "controls/factory/PageLayoutReader.h"
#include "platform/XmlReader.h"
#include "simulator/SimulatedDefinitions.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/WidgetTesting.h"
#include "tools/ModifierDialog.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/ZibFxReadout.h"

namespace
{
// Two parameters of the same block, so that a modifier on bass can serve as one that does not
// belong to drive.
constexpr juce::uint16 amp1 = 58, drive = 1, bass = 2;

// A message carries its value as 32 raw bits: 0x40000000 reads as 2.0. The bytes are copied
// because reading them through a cast pointer would be undefined behaviour.
float floatFromBits (juce::uint32 bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

/** The modifier dialog on the KR5 device manager of the fixture, with the built-in skin and
    layouts, the modifiers' definitions as the simulated KR5 gives them, and Amp 1 on the grid. */
class ModifierDialogTest : public KR5DeviceTest
{
protected:
    ModifierDialogTest()
    {
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        controlFactory.loadControlStyles (&skin);
        addLayoutVocabularies (layouts);
        readPageLayouts (skin, *skin.getSkinXml(), layouts);
        layouts.loadLayouts (*XmlReader::parse (BuiltInResources::readEntry (*archive, "__block_layout.xml").toString()));

        EXPECT_TRUE (identifyKr5());
        loadModifierDefinitions();

        // The simulated device and the manager's own records are filled separately, here and
        // below, and both must know Amp 1: the device to accept modifiers on it, the records to
        // describe it to the dialog.
        device.changeMemory ([] (SimulatedMemory& memory)
        {
            auto& cells = memory.getEditBuffer().grid;
            cells[12] = { amp1, 0 };
        });

        // The device model's grid, as the polling job leaves it: Amp 1 with its four channels.
        PresetStatus status;
        kr5.getRecords().setPresetStatus (status);
        GridBlockRecord record;
        record.setBlockId (amp1);
        // The opening test finds this number again as the maximum of the modifier's channel
        // parameter.
        record.setChannelCount (4);
        record.setParameterCount (64);
        kr5.getRecords().placeBlockRecord (record);

        dialog.layoutFromSkin();
        parent.setBounds (0, 0, 1280, 932);
        parent.addAndMakeVisible (dialog);
        // Comes last, so that the traffic of the identification above is not counted by the tests.
        device.clearRequestLog();
    }

    // Removes the controls while every member of the fixture still exists. After this the members
    // are destroyed in reverse order, the parent component first.
    ~ModifierDialogTest() override { dialog.clearControls(); }

    /** The definitions of the modifier parameters, as the simulated KR5 answers kind 28 and 31. */
    void loadModifierDefinitions()
    {
        // The definitions are stored under the first modifier's id alone, even though the controls
        // take on the id of whichever modifier is attached. The typed value test therefore changes
        // the definition under this id too.
        for (int parameter = 0; parameter < 25; ++parameter)
        {
            SimulatedDefinitions::Definition definition;

            // An id without a definition is a gap in the numbering and not an error.
            if (! SimulatedDefinitions::find (ModifierDialog::firstModifierId, parameter, definition))
                continue;

            ParamMessage request, reply;
            request.kind = paramKindDefinition;
            request.a = ModifierDialog::firstModifierId;
            request.b = parameter;
            SimulatedDefinitions::answerWith (definition, request, reply);
            EXPECT_TRUE (effects.storeParamDefinition (ModifierDialog::firstModifierId, parameter,
                                                       juce::MemoryBlock (reply.data, (size_t) reply.length)));

            for (auto& name : definition.valueNames)
                effects.addParamValueName (ModifierDialog::firstModifierId, parameter, name);
        }
    }

    void open (juce::uint16 block = amp1, juce::uint16 parameter = drive)
    {
        dialog.openForParameter (SimulatedKR5::model, block, parameter, "Edit Modifier: Amp 1 - Drive");
    }

    /** Polls the dialog (the clock moving on) until the condition holds. */
    template <typename Condition>
    bool pollUntil (Condition&& condition)
    {
        // This template hides the base version of the same name, so the call has to be qualified
        // to reach it.
        return SimulatedDeviceTest::pollUntil (std::forward<Condition> (condition), [this] { dialog.pollParameters(); });
    }

    /** Lets the requests in flight be answered and handled, without polling anew, until none is
        outstanding. (A poll sends the dialog's next requests at once, so a wait that polls finds
        nothing outstanding only by chance.) */
    bool settle()
    {
        return tickUntil ([this] { dialog.pollRequests(); return dialog.getOutstandingRequests().isEmpty(); });
    }

    /** Picks a source in the source drop-down as the user does: the choice reports itself. */
    void pickSource (int source)
    {
        // The dialog must be open, since closing it removes the controls. The ASSERT leaves this
        // helper alone, and the calling test goes on.
        auto* control = dynamic_cast<Z3DropDownCtrl*> (dialog.findControl (ModifierDialog::sourceParam));
        ASSERT_NE (control, nullptr);
        control->selectItemById (source, true);
        WidgetTesting::pumpMessages();
    }

    // Reads the simulator's state and not the dialog's, so it proves that a change arrived. The
    // result is 0 when the parameter has no modifier.
    int modifierOnDevice (int block = amp1, int parameter = drive) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getModifier (block, parameter); });
    }

    // A modifier is addressed like a block, so its id can be passed as the block; parameter 0 is
    // then its source.
    float valueOnDevice (int block, int parameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** Opens, picks a source and waits until the modifier is attached and the source written. */
    int attachWithSource (int source)
    {
        // The waits below are not asserted, so an attach that fails comes back as id 0, which
        // callers can check. Settling before the id is read lets the replies under way be handled
        // first.
        open();
        pickSource (source);
        pollUntil ([&] { return dialog.getAttachedId() != 0; });
        settle();
        const auto id = dialog.getAttachedId();
        pollUntil ([&] { return valueOnDevice (id, 0) == (float) source; });
        return id;
    }

    bool nonSourceControlsEnabled() const
    {
        // With all starting true and any false, the two agree just when at least one control was
        // looked at and they are all alike. A mixed state, or no control at all, records a
        // failure, even in the middle of a pollUntil.
        auto all = true, any = false;

        for (auto* control : dialog.getControls())
        {
            // The source is left out because it has to stay usable while nothing is attached:
            // picking one is what attaches a modifier.
            if (control->getParamId() == ModifierDialog::sourceParam)
                continue;

            const auto enabled = KR5ControlManager::asComponent (control)->isEnabled();
            all = all && enabled;
            any = any || enabled;
        }

        EXPECT_EQ (all, any) << "all alike";
        return all;
    }

    // The order matters: the factory takes the addresses of the skin and the layouts, and the
    // dialog those of all three, so each is declared after what it uses and destroyed before it.
    SkinManager skin;
    KR5EffectLayoutManager layouts;
    KR5ControlManager controlFactory { Ded3ControlManager::Services { &skin, &effects, &layouts, &settings, &kr5, nullptr } };
    ModifierDialog dialog { Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                            ModifierDialog::Tools { &skin, &layouts, &controlFactory } };
    juce::Component parent;
};
} // namespace

TEST_F (ModifierDialogTest, OpeningBuildsThePageInThePanelAndShowsTheTitle)
{
    settings.set (Setting::globalRefreshRate, 1);
    open();

    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Edit Modifier: Amp 1 - Drive");
    // The panel is centred in the 1280 by 932 parent: (1280 - 760) / 2 = 260 and (932 - 525) / 2 =
    // 203.5, which becomes 204.
    EXPECT_EQ (dialog.getPanelBounds(), juce::Rectangle<int> (260, 204, 760, 525));
    // The content lies one pixel inside the frame at the sides and the bottom: 760 - 2 = 758, and
    // 231 + 497 = 728 against the frame's 729.
    EXPECT_EQ (dialog.getContentBounds(), juce::Rectangle<int> (261, 231, 758, 497));
    EXPECT_EQ (dialog.getTitleLabel()->getBounds(), juce::Rectangle<int> (260, 204, 760, 28));
    EXPECT_EQ (dialog.getCloseButton()->getBounds(), juce::Rectangle<int> (260 + 732, 204 + 4, 20, 20));
    EXPECT_FALSE (dialog.getCloseButton()->getWantsKeyboardFocus());

    ASSERT_GE (dialog.getControls().size(), 12);
    // The graph is the first control of the page, and the graph tests rely on finding it at index
    // 0. The last term of its y, 28, is the height of the title.
    auto* graph = dynamic_cast<Z3GraphCtrl*> (dialog.getControls()[0]);
    ASSERT_NE (graph, nullptr);
    EXPECT_EQ (graph->getPosition(), juce::Point<int> (260 + 16, 204 + 48 + 28));

    // Counting starts at 1 because JUCE takes 0 to mean that no explicit focus order is set.
    int order = 1;

    for (auto* control : dialog.getControls())
    {
        auto* component = KR5ControlManager::asComponent (control);
        // Until a modifier is attached, the controls carry the first modifier's id.
        EXPECT_EQ (control->getEffectId(), ModifierDialog::firstModifierId);
        EXPECT_EQ (component->getExplicitFocusOrder(), order++);
        EXPECT_TRUE (dialog.getPanelBounds().contains (component->getBounds())) << control->getParamName();
    }

    // The channel's range follows the target block; the source reads as unset.
    auto channel = effects.getParamDefinition (ModifierDialog::firstModifierId, ModifierDialog::channelParam);
    ASSERT_NE (channel, nullptr);
    EXPECT_EQ (channel->getProperties().maximum, 4.0f);
    auto* source = dialog.findControl (ModifierDialog::sourceParam);
    ASSERT_NE (source, nullptr);
    // Value 0 is shown as empty text here.
    EXPECT_EQ (source->getValue(), 0);
    juce::String text;
    source->getDisplayText (text);
    EXPECT_EQ (text, "");

    // The first poll asks which modifier drives the parameter.
    clock.advance (40);
    dialog.pollParameters();
    ASSERT_TRUE (tickUntil ([&] { return ! received (paramKindModifierId).empty(); }));
    EXPECT_EQ (received (paramKindModifierId)[0].a, amp1);
    EXPECT_EQ (received (paramKindModifierId)[0].b, drive);
}

TEST_F (ModifierDialogTest, PickingASourceAttachesAModifierAndSendsTheSourceToIt)
{
    open();
    pickSource (3);
    // Waits without polling the dialog, because a poll would send queries of its own and spoil the
    // count of one message below.
    ASSERT_TRUE (tickUntil ([&] { return received (paramKindCreateModifier).size() == 1; }));

    // Only the attach request went out; the source waits for the modifier's id.
    auto messages = receivedParamMessages();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].kind, paramKindCreateModifier);
    EXPECT_EQ (messages[0].a, amp1);
    EXPECT_EQ (messages[0].b, drive);
    EXPECT_EQ (messages[0].value, 0u);
    // The chosen source is kept in the pending write until the reply supplies an id to send it to.
    EXPECT_EQ (dialog.getPendingSourceWrite().parameterId, ModifierDialog::sourceParam);

    ASSERT_TRUE (pollUntil ([&] { return dialog.getAttachedId() != 0; }));
    const auto id = dialog.getAttachedId();
    EXPECT_EQ (modifierOnDevice(), id);
    ASSERT_TRUE (pollUntil ([&] { return valueOnDevice (id, 0) == 3.0f; }));
    // 0xFFFF marks the pending write as empty, so the source cannot be sent a second time.
    EXPECT_EQ (dialog.getPendingSourceWrite().parameterId, 0xFFFF);

    // The controls are bound to the attached modifier from here on, so later edits go to it.
    for (auto* control : dialog.getControls())
        EXPECT_EQ (control->getEffectId(), id);

    ASSERT_TRUE (pollUntil ([&] { return nonSourceControlsEnabled(); }));
}

TEST_F (ModifierDialogTest, ASecondSourceBeforeTheReplySendsASecondAttachAndOnlyTheLastSource)
{
    open();
    // The first attach request still reaches the device, but its answer is lost. The dialog
    // therefore has no id yet when the second source is picked.
    device.dropNextReplies (1);
    pickSource (2);
    ASSERT_TRUE (tickUntil ([&] { return received (paramKindCreateModifier).size() == 1; }));
    pickSource (4);

    // The engine sends the second request once the first has timed out.
    ASSERT_TRUE (tickUntil ([&] { clock.advance (100); return received (paramKindCreateModifier).size() == 2; }));

    ASSERT_TRUE (pollUntil ([&] { return dialog.getAttachedId() != 0; }));
    ASSERT_TRUE (settle());
    const auto id = dialog.getAttachedId();
    ASSERT_TRUE (pollUntil ([&] { return valueOnDevice (id, 0) == 4.0f; }));

    // Gathers the source writes that reached the modifier. There is a single pending write, so
    // source 4 replaces source 2, and 2 must not show up even briefly.
    std::vector<float> sources;

    for (auto& message : receivedParamMessages())
        if (message.a == id && message.b == ModifierDialog::sourceParam && message.kind == paramKindSetValue)
            sources.push_back (floatFromBits (message.value));

    EXPECT_EQ (sources, std::vector<float> { 4.0f });
}

TEST_F (ModifierDialogTest, SourceNoneDetachesAfterWritingItAndNothingWhileUnattached)
{
    open();
    pickSource (0);
    // Time moves on and the device is left to finish its work, so that an unwanted message would
    // have arrived before the log is found empty.
    clock.advance (1);
    dialog.pollRequests();
    ASSERT_TRUE (device.waitUntilIdle());
    EXPECT_TRUE (received (paramKindCreateModifier).empty());
    EXPECT_TRUE (received (paramKindDeleteModifier).empty());
    EXPECT_TRUE (received (paramKindSetValue).empty());

    const auto id = attachWithSource (1);
    ASSERT_NE (id, 0);
    // Drops the attach traffic, which contains a write of the source as well.
    device.clearRequestLog();

    pickSource (0);
    ASSERT_TRUE (tickUntil ([&] { return received (paramKindDeleteModifier).size() == 1; }));
    // Keeps the source writes and the detach and leaves out the other traffic, so that the order
    // of the two can be checked: the modifier gets source 0 while it is still attached, then it is
    // deleted.
    std::vector<ParamMessage> messages;

    for (auto& message : receivedParamMessages())
        if ((message.kind == paramKindSetValue && message.b == ModifierDialog::sourceParam) || message.kind == paramKindDeleteModifier)
            messages.push_back (message);

    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[0].kind, paramKindSetValue);
    EXPECT_EQ (messages[0].a, id);
    EXPECT_EQ (messages[0].b, ModifierDialog::sourceParam);
    EXPECT_EQ (messages[1].kind, paramKindDeleteModifier);
    EXPECT_EQ (messages[1].a, id);
    EXPECT_EQ (messages[1].b, 0);
    EXPECT_EQ (messages[1].value, 0u);

    ASSERT_TRUE (pollUntil ([&] { return modifierOnDevice() == 0; }));
    ASSERT_TRUE (settle());
    // Enablement is brought up to date by polling, so it is waited for and not read at once.
    ASSERT_TRUE (pollUntil ([&] { return ! nonSourceControlsEnabled(); }));
    EXPECT_EQ (device.readParameters ([id] (const SimulatedParameters& p) { return p.isModifierAttached (id); }), false);
}

TEST_F (ModifierDialogTest, ALateAnswerForAnotherParameterChangesNothing)
{
    // Attaches the modifier directly on the device, so the dialog learns nothing of it. The lambda
    // is called on the spot to let the id be const.
    const auto otherId = [this]
    {
        int id = 0;
        device.changeParameters ([&id] (SimulatedParameters& p) { id = p.attachModifier (amp1, bass); });
        return id;
    }();
    ASSERT_NE (otherId, 0);

    open();
    // Keeps the attach for Drive unanswered, so that source 2 is still pending when the reply
    // about Bass comes in.
    device.dropNextReplies (1);
    pickSource (2);
    ASSERT_TRUE (tickUntil ([&] { return received (paramKindCreateModifier).size() == 1; }));

    // A reply that names the modifier of Amp 1's Bass: not this parameter's.
    dialog.requestParamState (amp1, bass);
    ASSERT_TRUE (tickUntil ([&] { clock.advance (100); dialog.pollRequests(); return dialog.getOutstandingRequests().isEmpty(); }));
    ASSERT_EQ (received (paramKindModifierId).size(), 1u);
    EXPECT_EQ (dialog.getAttachedId(), 0);
    EXPECT_EQ (dialog.getPendingSourceWrite().value, 2.0f) << "still held for this parameter's modifier";
    // Had the dialog accepted the id from any reply, source 2 would have been written to Bass's
    // modifier.
    EXPECT_EQ (valueOnDevice (otherId, 0), 0.0f);
}

TEST_F (ModifierDialogTest, ARefusedAttachDropsTheSourceAndShowsItUnset)
{
    // Every modifier in use.
    device.changeParameters ([] (SimulatedParameters& p)
    {
        // Parameters 100 to 139 do not include Drive, parameter 1, so Drive itself is still
        // without a modifier and its attach finds none left.
        for (int parameter = 100; parameter < 140; ++parameter)
            p.attachModifier (amp1, parameter);
    });

    open();
    pickSource (3);
    // Waiting for the request alone would be too early. The refusal has to be collected as well,
    // since it is what clears the pending source.
    ASSERT_TRUE (tickUntil ([&] { dialog.pollRequests(); return received (paramKindCreateModifier).size() == 1 && dialog.getOutstandingRequests().isEmpty(); }));
    EXPECT_EQ (dialog.getPendingSourceWrite().parameterId, 0xFFFF);
    EXPECT_EQ (dialog.findControl (ModifierDialog::sourceParam)->getValue(), 0);
    EXPECT_EQ (dialog.getAttachedId(), 0);
}

TEST_F (ModifierDialogTest, EnablementFollowsAttachmentAndTheSourceShown)
{
    struct Case
    {
        bool attached;
        int source;
        bool enabled;
    };

    const auto id = attachWithSource (2);
    ASSERT_NE (id, 0);

    // The controls are enabled in one case of the four: a modifier is attached and the source
    // shown is not 0.
    for (const auto& c : { Case { true, 2, true }, Case { true, 0, false }, Case { false, 2, false }, Case { false, 0, false } })
    {
        // The change is made behind the dialog's back, and the wait below lets its polling
        // discover it.
        device.changeParameters ([&] (SimulatedParameters& p)
        {
            if (c.attached)
                p.attachModifier (amp1, drive);
            else
                p.detachModifier (p.getModifier (amp1, drive));
        });
        ASSERT_TRUE (pollUntil ([&] { return (dialog.getAttachedId() != 0) == c.attached; }));
        // Placed on the control after the wait, because replies handled during the wait may show
        // the device's own source. The polls that follow make the dialog judge enablement by the
        // value now shown.
        dialog.findControl (ModifierDialog::sourceParam)->showDeviceValue ((juce::uint16) c.source, 0, {});
        dialog.pollRequests();
        dialog.pollParameters();
        EXPECT_EQ (nonSourceControlsEnabled(), c.enabled) << (int) c.attached << " " << c.source;
    }
}

TEST_F (ModifierDialogTest, MinAndMaxReadoutsTakeNoTypedValues)
{
    open();

    for (auto parameter : { ModifierDialog::minParam, ModifierDialog::maxParam })
    {
        auto* knob = dynamic_cast<QELRotaryKnob*> (dialog.findControl (parameter));
        ASSERT_NE (knob, nullptr);
        ASSERT_NE (knob->getReadout(), nullptr);
        // Checked on the knob and on the readout, since the request to type goes through one and
        // the entry field belongs to the other.
        EXPECT_FALSE (knob->showValueEditor());
        EXPECT_FALSE (knob->getReadout()->isTextEntryActive());
        EXPECT_EQ (knob->getReadout()->getTooltip(),
                   "Min and Max can not be edited through direct entry.\nTheir range of values are determined by the "
                   "parameter being modified.\n\nPlease use the knob below to change the value.");
        // Nothing has been attached since opening, so the knob is disabled and its readout dimmed.
        EXPECT_FALSE (knob->isEnabled());
        EXPECT_FLOAT_EQ (static_cast<juce::Component&> (*knob->getReadout()).getAlpha(), 0.6f);
    }
}

TEST_F (ModifierDialogTest, TheGraphReadsItsCurveOnlyWhenItsChangeNumberMoves)
{
    const auto id = attachWithSource (1);
    auto* graph = dynamic_cast<Z3GraphCtrl*> (dialog.getControls()[0]);
    ASSERT_NE (graph, nullptr);
    // Attaching leads to a first read of the curve. It has to be finished before the log is
    // cleared, or its data would pass for an unwanted second read.
    ASSERT_TRUE (pollUntil ([&] { return ! received (paramKindGraphData).empty(); }));
    ASSERT_TRUE (settle());

    // The same change number again: no data asked.
    device.clearRequestLog();
    dialog.pollGraphTraces (true);
    ASSERT_TRUE (settle());
    // The poll still asks for the change number, once; an equal number ends the matter there.
    EXPECT_EQ (received (paramKindGraphChange).size(), 1u);
    EXPECT_TRUE (received (paramKindGraphData).empty());

    // A linked graph stores the change number in all four traces.
    graph->setSharedKey (true);
    // Writes to the modifier without going through the knob. The curve changes on the device, so
    // the next change number differs from the stored one.
    dialog.setParameter ({ (juce::uint16) id, ModifierDialog::maxParam, paramKindSetNormalizedValue, 0.5f }, false, nullptr);
    ASSERT_TRUE (settle());
    device.clearRequestLog();
    dialog.pollGraphTraces (true);
    // Both conditions are needed: the data request has gone out, and its answer has been handled,
    // by which time the keys are stored.
    ASSERT_TRUE (tickUntil ([&] { dialog.pollRequests(); return ! received (paramKindGraphData).empty() && dialog.getOutstandingRequests().isEmpty(); }));
    const auto key = graph->getTrace (0).key;

    // If trace 0 alone were updated, the other three would still hold the old number.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (graph->getTrace (i).key, key) << i;
}

TEST_F (ModifierDialogTest, AfterAnEditTheNextValueReplyReadsTheCurveAgain)
{
    const auto id = attachWithSource (1);
    ASSERT_TRUE (settle());

    // An edit of Max through its knob: the next value reply (its echo) asks for the curve again.
    auto* knob = dynamic_cast<QELRotaryKnob*> (dialog.findControl (ModifierDialog::maxParam));
    ASSERT_NE (knob, nullptr);
    device.clearRequestLog();
    // The value is set before the change is reported, because the message sent for the report
    // carries the knob's current value.
    knob->setValue (0.25f, {});
    knob->sendParamChange (ParamChangeKind::continuousChange, true, 0);
    // This loop collects replies and starts no poll, so the question about the curve must come
    // from the handling of the value reply.
    ASSERT_TRUE (tickUntil ([&] { dialog.pollRequests(); return ! received (paramKindGraphChange).empty(); }));
    ASSERT_TRUE (settle());

    // Without an edit a value reply asks nothing more.
    device.clearRequestLog();
    // Brings about a value reply with no edit before it.
    dialog.requestParamValueText (id, ModifierDialog::maxParam);
    ASSERT_TRUE (settle());
    EXPECT_TRUE (received (paramKindGraphChange).empty());

}

TEST_F (ModifierDialogTest, EveryChangeKindWritesItsMessage)
{
    const auto id = attachWithSource (1);
    ASSERT_TRUE (settle());

    auto* knob = dynamic_cast<QELRotaryKnob*> (dialog.findControl (ModifierDialog::maxParam));
    auto* autoEngage = dynamic_cast<Z3DropDownCtrl*> (dialog.findControl (10));
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (autoEngage, nullptr);

    // changeKind is what the control reports, kind the message expected on the device, and value
    // its payload read as a float.
    struct Case
    {
        QELEffectParam* control;
        int changeKind;
        int kind;
        float value;
    };

    // Gives both controls known values, 0.25 and item 2, for the payloads below. The drop-down
    // reports its choice by itself, so that message is pumped out and settled before the cases
    // begin.
    knob->setValue (0.25f, {});
    autoEngage->selectItemById (2, true);
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (settle());

    // The same discrete change is sent in normalized form by the knob and as the plain item id,
    // 2.0, by the drop-down. Steps and the reset carry 0, as the device works out the new value.
    const Case cases[] {
        { knob, ParamChangeKind::continuousChange, paramKindSetNormalizedValue, 0.25f },
        { knob, ParamChangeKind::discreteChange, paramKindSetNormalizedValue, 0.25f },
        { autoEngage, ParamChangeKind::discreteChange, paramKindSetValue, 2.0f },
        { knob, ParamChangeKind::stepUpCoarse, paramKindStepUpCoarse, 0.0f },
        { knob, ParamChangeKind::stepUpFine, paramKindStepUpFine, 0.0f },
        { knob, ParamChangeKind::stepDownCoarse, paramKindStepDownCoarse, 0.0f },
        { knob, ParamChangeKind::stepDownFine, paramKindStepDownFine, 0.0f },
        { knob, ParamChangeKind::doubleClick, paramKindResetValue, 0.0f },
    };

    for (const auto& c : cases)
    {
        // The first two cases expect the same message kind, so without this the second would be
        // satisfied by the message of the first.
        device.clearRequestLog();
        c.control->sendParamChange (c.changeKind, true, 0);
        ASSERT_TRUE (tickUntil ([&] { dialog.pollRequests(); return ! received (c.kind).empty(); })) << c.changeKind;
        const auto message = received (c.kind)[0];
        EXPECT_EQ (message.a, id);
        EXPECT_EQ (message.b, c.control->getParamId());
        EXPECT_FLOAT_EQ (floatFromBits (message.value), c.value) << c.changeKind;
        ASSERT_TRUE (settle());
    }

    // A typed value is divided by the definition's display scale, when it has one.
    for (const auto scale : { 0, 10 })
    {
        // The properties are fetched as a copy and have to be set back on the definition, which
        // the dialog reads when it sends the typed value.
        auto definition = effects.getParamDefinition (ModifierDialog::firstModifierId, ModifierDialog::maxParam);
        auto properties = definition->getProperties();
        properties.further1 = scale;
        definition->setProperties (properties);

        device.clearRequestLog();
        knob->getReadout()->setEnteredText ("40");
        knob->sendParamChange (ParamChangeKind::typedValue, true, 0);
        ASSERT_TRUE (tickUntil ([&] { dialog.pollRequests(); return ! received (paramKindSetValue).empty(); }));
        // Compared with the knob's value and not with 40, since the knob decides what it makes of
        // the text. If it holds 40, a scale of 10 sends 4.0, while 0 means no scale and sends 40.
        EXPECT_FLOAT_EQ (floatFromBits (received (paramKindSetValue)[0].value), knob->getFloatValue() / (scale != 0 ? (float) scale : 1.0f))
            << scale;
        ASSERT_TRUE (settle());
    }
}

TEST_F (ModifierDialogTest, ClosingIsRefusedWhileAValueIsTyped)
{
    // Three ways to close: the escape key, the close button and a press outside the panel. The
    // point 10, 10 lies outside because the panel begins at 260, 204.
    for (int way = 0; way < 3; ++way)
    {
        open();
        // Looked up again in each round, because closing removes the controls and opening builds
        // new ones.
        auto* knob = dynamic_cast<QELRotaryKnob*> (dialog.findControl (4));
        ASSERT_NE (knob, nullptr);
        // With no modifier attached the knob is disabled, so it is enabled by hand to let its
        // editor open.
        knob->setEnabled (true);
        ASSERT_TRUE (knob->showValueEditor());

        const auto tryClose = [&]
        {
            if (way == 0)
                dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else if (way == 1)
                dialog.buttonClicked (dialog.getCloseButton());
            else
                dialog.mouseDown (WidgetTesting::mouseEventAt (dialog, { 10.0f, 10.0f }));
        };

        tryClose();
        EXPECT_TRUE (dialog.isVisible()) << way;
        // Ending the entry is the one thing that changes between the two attempts, so it must be
        // what held the dialog open.
        knob->endTextEntry();
        tryClose();
        EXPECT_FALSE (dialog.isVisible()) << way;
        EXPECT_TRUE (dialog.getControls().isEmpty());
        EXPECT_EQ (dialog.getUpdateReason(), ModifierDialog::closed);
    }

    // A press inside the panel leaves it open.
    open();
    dialog.mouseDown (WidgetTesting::mouseEventAt (dialog, dialog.getPanelBounds().getCentre().toFloat()));
    EXPECT_TRUE (dialog.isVisible());
    // False means the key was not used, which leaves it to others.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
}

TEST_F (ModifierDialogTest, ThePageIsChosenByTheFirmwareAndMissingPagesLeaveTheFrame)
{
    // Both pages have the same layout and page number, so the version conditions alone decide:
    // below 2.1 the first applies, from 2.1 on the second.
    const auto layoutWithTwoPages = R"(<Layouts><EffectLayouts>
        <EditorControls name="Modifier"><EffectVariants><EffectVariant>
          <Page name="Old" layout="MODIFIER_DIALOG" pageNum="0" version_lt="2,1">
            <Parameters><Row><EditorControl type="knobSmall" name="Min" parameterName="MOD_MIN"/></Row></Parameters>
          </Page>
          <Page name="New" layout="MODIFIER_DIALOG" pageNum="0" version_gtet="2,1">
            <Parameters><Row><EditorControl type="knobSmall" name="Max" parameterName="MOD_MAX"/>
                             <EditorControl type="knobSmall" name="Start" parameterName="MOD_STARTPT"/></Row></Parameters>
          </Page>
        </EffectVariant></EffectVariants></EditorControls>
      </EffectLayouts></Layouts>)";

    // The built-in pages are removed first, or they could be chosen in place of these two.
    layouts.clearEditorControls();
    layouts.loadLayouts (*XmlReader::parse (layoutWithTwoPages));

    struct Case
    {
        int major, minor;
        std::vector<int> parameters;
    };

    // Parameter 1 is MOD_MIN on the old page, 2 and 3 are MOD_MAX and MOD_STARTPT on the new one.
    // In 0x40 | 1 the flag must be left out of the comparison: 1.5 selects the old page, where
    // 65.5 would select the new. 12.0 checks that 12 is compared with 2 as a number and not as
    // text.
    for (const auto& c : { Case { 2, 0, { 1 } }, Case { 2, 1, { 2, 3 } }, Case { 0x40 | 1, 5, { 1 } }, Case { 12, 0, { 2, 3 } } })
    {
        // The device takes the flag apart from the major number. It is then identified again so
        // that the manager knows the new version before the dialog chooses its page.
        device.setFirmwareVersion (c.major & ~0x40, c.minor, (c.major & 0x40) != 0);
        ASSERT_TRUE (identifyKr5());
        open();
        std::vector<int> shown;

        for (auto* control : dialog.getControls())
            shown.push_back (control->getParamId());

        EXPECT_EQ (shown, c.parameters) << c.major << "." << c.minor;
        dialog.close();
    }

    // With no page to build, the dialog still opens with its frame and title and simply has no
    // controls.
    layouts.clearEditorControls();
    open();
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.getControls().isEmpty());
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Edit Modifier: Amp 1 - Drive");
}
