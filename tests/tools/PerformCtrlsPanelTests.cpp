/*
 * Checks a panel of performance control tiles, one group kept in the preset and one global,
 * against a simulated KR5. A tile edit turns into parameter writes, the simulated device stores
 * them, and polling reads the slot back, after which the tile builds the control that the slot
 * describes. Tests therefore settle all outstanding requests before they look at the device's own
 * memory or at a tile. A second sender changes slots behind the panel's back, while a fake host
 * and scripted prompts stand in for the window and the user. The later tests cover drag and drop,
 * group copying and clearing, the clipboard, the refresh wait and the block library.
 */
#include "controls/DropDownCtrl.h"
#include "controls/ParamValueBubble.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/DeviceTestFixture.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/ControlManager.h"
#include "controls/factory/PageLayoutReader.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/XmlReader.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "support/WidgetTesting.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PerformPanelHost.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/ZibFxReadout.h"

namespace
{
// Two kinds of number share this line: amp1, crossover1 and synth1 are effect numbers, while
// ampDrive and ampType are parameters of amp1.
constexpr int amp1 = 58, ampDrive = 1, ampType = 0, crossover1 = 142, synth1 = 130;

/** A control whose typed value the test sets. */
struct TypedControl final : public QELEffectParam_Impl
{
    explicit TypedControl (float typed) : typedValue (typed) {}
    float getFloatValue() const override { return typedValue; }
    void refreshDisplay() override {}
    float typedValue;
};

/** The window side of the panel: records what the panel asks of it. */
struct FakeHost final : public PerformPanelHost
{
    bool assignPerformControl (int slot, bool global, int effectId, int parameterId) override
    {
        // The flag becomes 1 or 0 so that a whole request fits one integer array and compares in a
        // single check.
        assigned.push_back ({ slot, global ? 1 : 0, effectId, parameterId });
        return true;
    }

    bool isOverlayShown() const override { return overlay; }
    // Mode and name are joined into one string, so a call with mode 1 and "Performance" is kept as
    // "1:Performance".
    void openLibraryNameDialog (int mode, const juce::String& name) override { opened.add (juce::String (mode) + ":" + name); }
    void closeLibraryNameDialog() override { ++closed; }
    void focusLibraryNameEditor() override { ++refocused; }

    // Set by a test to hold back the panel's polling.
    bool overlay = false;
    std::vector<std::array<int, 4>> assigned;
    juce::StringArray opened;
    int closed = 0, refocused = 0;
};

/** The panel on the KR5 device manager of the fixture, against the simulated KR5, with the
    built-in skin and layouts, shown in a window of its own. */
class PerformCtrlsPanelTest : public KR5DeviceTest
{
protected:
    PerformCtrlsPanelTest()
    {
        auto archive = BuiltInResources::openArchive();
        // Both loads are expected to return an empty string. They come first because the control
        // styles and page layouts below are read from the skin.
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        controlFactory.loadControlStyles (&skin);
        addLayoutVocabularies (layouts);
        readPageLayouts (skin, *skin.getSkinXml(), layouts);
        EXPECT_TRUE (identifyKr5());
        settings.set (Setting::globalRefreshRate, 1);
        // Set before the library takes the settings, so that saved entries land in the test's own
        // folder.
        settings.set (Setting::blocksFolder, folder["blocks"]);
        library.setConfiguration (&settings);

        panel = std::make_unique<PerformCtrlsPanel> (&host, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                     PerformCtrl::Tools { &controlFactory, &layouts, nullptr }, &skin,
                                                     &library, nullptr);
        window.setBounds (0, 0, 1280, 932);
        window.addAndMakeVisible (*panel);
        // JUCE counts a component as showing only when its top-level parent has a desktop window.
        window.addToDesktop (0);
        window.setVisible (true);
        EXPECT_TRUE (panel->showPanel());
        // The writer sends on its own, apart from the panel, and so needs its model set
        // separately.
        writer.setModel (SimulatedKR5::model);
        // Drops the traffic of identification and the first showing, so that each test counts from
        // an empty log.
        device.clearRequestLog();
    }

    // The panel goes while the window, host, library and managers it points to still exist.
    ~PerformCtrlsPanelTest() override { panel.reset(); }

    /** Polls the panel (the clock moving on once the device has answered) until the condition holds. */
    template <typename Condition>
    bool pollUntil (Condition&& condition)
    {
        return SimulatedDeviceTest::pollUntil (std::forward<Condition> (condition), [this] { panel->pollParameters(); });
    }

    /** Polls until every request of the panel and its tiles has been answered. */
    bool settle()
    {
        return pollUntil ([&]
        {
            // Covers the panel's own requests and those of the tiles in both groups, since each
            // keeps a separate list. One unanswered request anywhere keeps the polling going.
            auto idle = panel->getOutstandingRequests().isEmpty();

            for (auto global : { false, true })
                for (int slot = 0; slot < PerformCtrlsPanel::numSlots; ++slot)
                    idle = idle && panel->getTile (global, slot)->getOutstandingRequests().isEmpty();

            return idle;
        });
    }

    float valueOnDevice (int block, int parameter) const
    {
        // Reads the simulated device's memory directly, so a check cannot be met by a value that
        // only the panel remembers.
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** The slot as the simulated KR5 keeps it. */
    PerformControlRecord slotOnDevice (bool global, int slot) const
    {
        // Picks the first parameter of a field for the chosen group. Preset slots live in block
        // 201 and global ones in block 1: the type of preset slot 3 is parameter 3 and its effect
        // 13, while the type of global slot 4 is 8309 + 4 = 8313.
        const auto first = [&] (int preset, int globalFirst) { return (global ? globalFirst : preset); };
        const auto block = global ? 1 : 201;
        PerformControlRecord record;
        record.index = slot;
        record.global = global;
        record.controlType = (int) valueOnDevice (block, first (0, 8309) + slot);
        record.effectId = (int) valueOnDevice (block, first (10, 8319) + slot);
        record.parameterId = (int) valueOnDevice (block, first (20, 8329) + slot);

        // A label takes 16 consecutive parameters, one character code each, so the labels of slot
        // n start 16 * n further on. For preset slot 3 they begin at 30 + 48 = 78 and 190 + 48 =
        // 238.
        for (auto [base, text] : { std::pair { first (30, 8339), &record.blockLabel }, std::pair { first (190, 8499), &record.parameterLabel } })
            for (int c = 0; c < 16; ++c)
            {
                const auto code = (int) valueOnDevice (block, base + 16 * slot + c);

                // A zero ends a shorter label. One of full length has no zero after it and is
                // ended by the loop's limit of 16.
                if (code == 0)
                    break;

                *text += juce::String::charToString ((juce::juce_wchar) code);
            }

        return record;
    }

    /** Writes a slot as the block editor would, then lets the panel read it. */
    void assign (bool global, int slot, int type, int effectId, int parameterId, const juce::String& label1, const juce::String& label2)
    {
        PerformControlRecord record;
        record.index = slot;
        record.global = global;
        record.controlType = type;
        record.effectId = effectId;
        record.parameterId = parameterId;
        record.blockLabel = label1;
        record.parameterLabel = label2;
        writer.writeIndexedRecord (record);
        // All writes have to be answered before the tile reads, or it could pick up a half-written
        // slot. A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE (tickUntil ([&]
        {
            device.waitUntilIdle();
            writer.pollRequests();
            return writer.getOutstandingRequests().isEmpty();
        }));
        auto* tile = panel->getTile (global, slot);
        // The change did not pass through the tile, so it is told to read its slot again.
        tile->refreshDefinition();
        ASSERT_TRUE (settle());
    }

    // Keeps only plain value writes, so the reads that polling adds to the log do not disturb the
    // counts.
    std::vector<ParamMessage> writes() const { return received (paramKindSetValue); }

    // The order of these members matters: the control factory takes the addresses of the skin and
    // layouts, so both stand before it, and destruction runs in reverse.
    SkinManager skin;
    KR5EffectLayoutManager layouts;
    KR5ControlManager controlFactory { Ded3ControlManager::Services { &skin, &effects, &layouts, &settings, &kr5, nullptr } };
    TestFolder folder;
    KR5BlockLibraryManager library;
    ScriptedPromptService prompts;
    FakeHost host;
    Z3ComponentComm writer { Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
    juce::Component window;
    // Declared last, as it refers to most of the members above.
    std::unique_ptr<PerformCtrlsPanel> panel;
};
} // namespace

TEST_F (PerformCtrlsPanelTest, TilesStandTwoRowsOfFivePerGroupAtTheSkinsPlaces)
{
    for (auto global : { false, true })
        for (int slot = 0; slot < PerformCtrlsPanel::numSlots; ++slot)
        {
            auto* tile = panel->getTile (global, slot);
            ASSERT_NE (tile, nullptr);
            EXPECT_EQ (tile->getName(), "Perform Ctrl");
            // Slots fill a row of five before the next one. Global slot 7 is column 2 of row 1, so
            // it stands at x = 713 + 184 = 897 and y = 112 + 124 = 236.
            EXPECT_EQ (tile->getBounds(), juce::Rectangle<int> ((global ? 713 : 113) + 92 * (slot % 5), 112 + 124 * (slot / 5), 85, 112))
                << global << " " << slot;
            // Both groups carry the same radio group id; the paste test relies on this when it
            // moves the selection from a preset tile to a global one.
            EXPECT_EQ (tile->getRadioGroupId(), PerformCtrl::radioGroup);
        }

    for (auto* name : { "btnReset", "btnResetAll", "btnCopy", "btnPaste", "btnCopyToGlobal", "btnCopyToPP", "btnClearPPs", "btnClearGlobals" })
        EXPECT_NE (panel->getButton (name), nullptr) << name;

    EXPECT_NE (panel->getLibraryArrow(), nullptr);
}

TEST_F (PerformCtrlsPanelTest, ASlotIsWrittenTypeFirstAndLastWithItsLabelsCutToSixteen)
{
    // The counts are the characters plus one closing zero, with 16 as the limit. "Amp 1" takes 5 +
    // 1 = 6 writes, an empty label 1, and a label of exactly sixteen characters takes 16 with no
    // room for the zero.
    const struct
    {
        juce::String label1, label2;
        int label1Writes, label2Writes;
    } cases[] { { "Amp 1", "Drive", 6, 6 }, { "A label longer than sixteen", "Exactly sixteen!", 16, 16 }, { "", "x", 1, 2 } };

    for (const auto& c : cases)
    {
        device.clearRequestLog();
        PerformControlRecord record;
        record.controlType = PerformControlRecord::knobOrSlider;
        record.effectId = amp1;
        record.parameterId = ampDrive;
        record.blockLabel = c.label1;
        record.parameterLabel = c.label2;
        panel->getTile (false, 3)->assignFrom (record);
        ASSERT_TRUE (settle());

        const auto sent = writes();
        // Three writes come before the labels (type, effect, parameter) and one type write after
        // them, so the first case makes 3 + 6 + 6 + 1 = 16.
        ASSERT_EQ ((int) sent.size(), 3 + c.label1Writes + c.label2Writes + 1) << c.label1;
        EXPECT_EQ (sent.front().b, 3);
        // With the type zeroed first and set last, the slot has no control type while its target
        // and labels are only partly written.
        EXPECT_EQ (sent.front().value, 0u) << "type 0 first";
        EXPECT_EQ (sent.back().b, 3);
        EXPECT_EQ (slotOnDevice (false, 3).controlType, PerformControlRecord::knobOrSlider) << "the type last";
        EXPECT_EQ (sent[1].b, 13);
        EXPECT_EQ (sent[2].b, 23);
        EXPECT_EQ (sent[3].b, 30 + 16 * 3);
        // The second label starts right after the first one's writes. In the first case that is
        // index 3 + 6 = 9, addressed to parameter 190 + 48 = 238.
        EXPECT_EQ (sent[(size_t) (3 + c.label1Writes)].b, 190 + 16 * 3);

        const auto onDevice = slotOnDevice (false, 3);
        EXPECT_EQ (onDevice.effectId, amp1);
        EXPECT_EQ (onDevice.parameterId, ampDrive);
        EXPECT_EQ (onDevice.blockLabel, c.label1.substring (0, 16));
        EXPECT_EQ (onDevice.parameterLabel, c.label2.substring (0, 16));
    }
}

TEST_F (PerformCtrlsPanelTest, EditingALabelAlwaysWritesSixteenCharacters)
{
    assign (true, 4, PerformControlRecord::knobOrSlider, amp1, ampDrive, "Amp 1", "Drive");
    auto* tile = panel->getTile (true, 4);
    // A bound control shows that the slot's definition has been read, so the labels below come
    // from the device.
    ASSERT_NE (tile->getBoundControl(), nullptr);
    EXPECT_EQ (tile->getLabel (1)->getText(), "Amp 1") << "the label read whole from the device";
    EXPECT_EQ (tile->getLabel (2)->getText(), "Drive");

    device.clearRequestLog();
    // The synchronous notification runs the label's listeners within this call. With a later one,
    // settle could find nothing outstanding and return before any write was made.
    tile->getLabel (2)->setText ("Gain", juce::sendNotificationSync);
    ASSERT_TRUE (settle());

    const auto sent = writes();
    // Four characters would not be enough: written over "Drive", "Gain" would keep the old last
    // letter and read back as "Gaine".
    ASSERT_EQ (sent.size(), 16u);

    // The writes must run in order through the slot's second label, from 8499 + 64 = 8563 up to
    // 8578.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ (sent[(size_t) c].b, 8499 + 16 * 4 + c);

    EXPECT_EQ (slotOnDevice (true, 4).parameterLabel, "Gain");
}

TEST_F (PerformCtrlsPanelTest, DefinitionRepliesBuildTheControlOfTheTypeAtTheStylesPlace)
{
    // Positions are relative to the tile. Type 5 stands for a type without a control, so its
    // position is not looked at.
    const struct
    {
        int type;
        juce::Point<int> position;
    } cases[] { { PerformControlRecord::knobOrSlider, { 13, 8 } },
                { PerformControlRecord::dropDown, { 3, 19 } },
                { PerformControlRecord::toggle, { 8, 0 } },
                { 5, {} } };

    for (const auto& c : cases)
    {
        assign (false, 1, c.type, amp1, c.type == PerformControlRecord::dropDown ? ampType : ampDrive, "Amp 1", "x");
        auto* control = panel->getTile (false, 1)->getBoundControl();

        // All cases reuse slot 1, so this one also shows that the toggle built just before is
        // taken away and the label emptied.
        if (c.type == 5)
        {
            EXPECT_EQ (control, nullptr) << "no control for another type";
            EXPECT_TRUE (panel->getTile (false, 1)->getLabel (1)->getText().isEmpty());
            continue;
        }

        ASSERT_NE (control, nullptr) << c.type;
        EXPECT_EQ (KR5ControlManager::asComponent (control)->getPosition(), c.position) << c.type;
        EXPECT_EQ (control->getEffectId(), amp1);
        // Comparing the two truths checks both directions: the knob case must give a knob, and the
        // toggle case must give neither a knob nor a drop-down.
        EXPECT_EQ (c.type == PerformControlRecord::knobOrSlider, dynamic_cast<QELRotaryKnob*> (control) != nullptr);
        EXPECT_EQ (c.type == PerformControlRecord::dropDown, dynamic_cast<Z3DropDownCtrl*> (control) != nullptr);
        EXPECT_EQ (panel->getTile (false, 1)->getTargetEffectId(), amp1);
    }
}

TEST_F (PerformCtrlsPanelTest, ASlotReadBackBuildsOnlyTheControlOfTheParameterReadBack)
{
    assign (false, 3, PerformControlRecord::knobOrSlider, amp1, ampDrive, "Amp 1", "Drive");
    auto* tile = panel->getTile (false, 3);
    // The slot must start with a finished knob, so that there is an old parameter which a hasty
    // rebuild could use.
    ASSERT_NE (dynamic_cast<QELRotaryKnob*> (tile->getBoundControl()), nullptr);

    // The slot changes on the device: another kind of control for another parameter.
    device.clearRequestLog();
    assign (false, 3, PerformControlRecord::dropDown, amp1, ampType, "Amp 1", "Type");

    // Each control the tile builds announces its parameter to the device (kind 0).
    std::vector<std::pair<int, int>> announced;

    // The log was cleared after the knob was built, so the list holds only announcements made
    // since the slot changed, as effect and parameter.
    for (const auto& message : received (0))
        announced.push_back ({ message.a, message.b });

    // Exactly one pair is allowed. A drop-down built as soon as the new type arrived, before the
    // new parameter, would have added amp1 with ampDrive.
    EXPECT_EQ (announced, (std::vector<std::pair<int, int>> { { amp1, ampType } }))
        << "no drop-down was built for the old parameter while the new one was on its way";
    ASSERT_NE (dynamic_cast<Z3DropDownCtrl*> (tile->getBoundControl()), nullptr);
    EXPECT_EQ (tile->getBoundControl()->getParamId(), ampType);
}

TEST_F (PerformCtrlsPanelTest, ABoundControlInMidiCcModeSendsItsControllerAndNoWrite)
{
    assign (false, 4, PerformControlRecord::knobOrSlider, amp1, ampDrive, "Amp 1", "Drive");
    auto* control = panel->getTile (false, 4)->getBoundControl();
    ASSERT_NE (control, nullptr);
    // From here on the control's moves go out as MIDI controller 74.
    control->setCommand (74);

    for (auto kind : { ParamChangeKind::continuousChange, ParamChangeKind::discreteChange })
    {
        device.clearRequestLog();
        control->sendParamChange (kind, true, 0);
        ASSERT_TRUE (settle());

        juce::Array<juce::MidiMessage> controllers;

        // The request log holds everything sent to the device, so the controller messages have to
        // be picked out.
        for (const auto& message : device.getRequestLog())
            if (message.isController())
                controllers.add (message);

        ASSERT_EQ (controllers.size(), 1) << "kind " << kind;
        EXPECT_EQ (controllers[0].getControllerNumber(), 74);
        EXPECT_EQ (controllers[0].getControllerValue(), 0);

        // A value can be written plainly or normalised, so both kinds are searched. Only writes to
        // the knob's own target count as failures.
        for (auto writeKind : { paramKindSetValue, paramKindSetNormalizedValue })
            for (const auto& message : received (writeKind))
                EXPECT_FALSE (message.a == amp1 && message.b == ampDrive) << "no write of the target, kind " << kind;
    }

    // Steps are written as they are for any control.
    device.clearRequestLog();
    control->sendParamChange (ParamChangeKind::stepUpCoarse, true, 0);
    ASSERT_TRUE (settle());
    // Kind 10 is also what the conversion table further down expects for a step up of this
    // parameter.
    const auto steps = received (10);
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_EQ (steps[0].a, amp1);
    EXPECT_EQ (steps[0].b, ampDrive);
}

TEST_F (PerformCtrlsPanelTest, ATargetOfEffectZeroOrNoParameterLeavesTheTileEmpty)
{
    // Both records keep a valid control type, so only the target can be the reason that no control
    // is built. First the effect is 0, then the parameter is 0xffff.
    assign (false, 2, PerformControlRecord::knobOrSlider, 0, ampDrive, "a", "b");
    EXPECT_EQ (panel->getTile (false, 2)->getBoundControl(), nullptr);

    assign (false, 2, PerformControlRecord::knobOrSlider, amp1, 0xffff, "a", "b");
    EXPECT_EQ (panel->getTile (false, 2)->getBoundControl(), nullptr);
}

TEST_F (PerformCtrlsPanelTest, EditsOfTheBoundControlBecomeWritesByTheirChangeKind)
{
    // The typed field is what the control reports as its float value. An expected kind of -1 means
    // that the edit leads to no write, and an expected value below zero means that the value is
    // not compared.
    struct Case
    {
        const char* what;
        const char* controlType;
        int effectId, parameterId, changeKind;
        float typed;
        int kind;
        float value;
        bool coalesce;
    };

    // A fine step depends on its target: amp1's drive gets kind 12 upwards, while the Synth
    // parameters fall back to the whole step, 10 or 11. The typed crossover frequency of 10.0 is
    // turned into a normalised 0.6 sent as kind 82, whereas 4.5 without a definition goes out
    // unchanged as kind 9. Only the reset and the two typed rows expect coalesce to be false.
    const Case cases[] {
        { "step up", "knobPerform", amp1, ampDrive, 5, 0.0f, 10, 0.0f, true },
        { "fine step up", "knobPerform", amp1, ampDrive, 6, 0.0f, 12, 0.0f, true },
        { "step down", "knobPerform", amp1, ampDrive, 7, 0.0f, 11, 0.0f, true },
        { "fine step down", "knobPerform", amp1, ampDrive, 8, 0.0f, 13, 0.0f, true },
        { "Synth fine step up by whole values", "knobPerform", synth1, 3, 6, 0.0f, 10, 0.0f, true },
        { "Synth fine step down by whole values", "knobPerform", synth1, 32, 8, 0.0f, 11, 0.0f, true },
        { "reset", "knobPerform", amp1, ampDrive, 9, 0.0f, 15, 0.0f, false },
        { "Crossover frequency typed", "typed", crossover1, 7, 10, 10.0f, 82, 0.6f, false },
        { "typed without a definition", "typed", amp1, ampDrive, 10, 4.5f, 9, 4.5f, false },
        { "knob moved", "knobPerform", amp1, ampDrive, 4, 0.0f, 82, -1.0f, true },
        { "toggle on another parameter", "togglePerform", amp1, ampDrive, 2, 0.0f, 82, -1.0f, true },
        { "unknown kind", "knobPerform", amp1, ampDrive, 1, 0.0f, -1, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<QELEffectParam> control;

        // Typed rows bypass the factory, because only the stub can report a chosen value.
        if (juce::String (c.controlType) == "typed")
        {
            control = std::make_unique<TypedControl> (c.typed);
            control->setEffectId ((juce::uint16) c.effectId);
            control->setParamId ((juce::uint16) c.parameterId);
        }
        else
        {
            Z3EditorControl item;
            item.controlType = KR5EffectLayoutManager::findControlType (c.controlType);
            item.effectId = (juce::uint16) c.effectId;
            item.parameterId = (juce::uint16) c.parameterId;
            control = controlFactory.createControl (c.effectId, item, nullptr, false, nullptr);
        }

        ASSERT_NE (control, nullptr) << c.what;

        // The control is passed in, so the tile can convert its edit without being bound to it.
        const auto write = panel->getTile (false, 0)->convertEdit (*control, c.changeKind);

        EXPECT_EQ (write.kind, c.kind) << c.what;
        EXPECT_EQ (write.coalesce, c.coalesce) << c.what;

        if (c.value >= 0.0f)
        {
            EXPECT_NEAR (write.value, c.value, 1.0e-5f) << c.what;
        }
    }
}

TEST_F (PerformCtrlsPanelTest, MovingWithCtrlEmptiesTheSourceAndSwappingTradesTheSlots)
{
    assign (false, 0, PerformControlRecord::knobOrSlider, amp1, ampDrive, "Amp 1", "Drive");
    assign (false, 1, PerformControlRecord::dropDown, amp1, ampType, "Amp 1", "Type");
    auto* first = panel->getTile (false, 0);
    auto* second = panel->getTile (false, 1);

    // Swap: the source's mode without Ctrl.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // The drag mode is taken from the modifier keys at the time of this call, so they have to be
    // set beforehand.
    first->updateDragMode();
    EXPECT_EQ (first->getDragMode(), PerformCtrl::swapDrag);
    // The drop is made on the target tile, and the source travels in the drag details as the
    // component.
    second->itemDropped ({ PerformCtrl::performDragDescription, first, {} });
    ASSERT_TRUE (settle());
    EXPECT_EQ (slotOnDevice (false, 0).parameterId, ampType);
    EXPECT_EQ (slotOnDevice (false, 0).parameterLabel, "Type");
    EXPECT_EQ (slotOnDevice (false, 1).parameterId, ampDrive);
    EXPECT_EQ (slotOnDevice (false, 1).parameterLabel, "Drive");
    EXPECT_TRUE (second->getToggleState()) << "the target is selected";

    // Move: Ctrl held.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    first->updateDragMode();
    // The modifier state is shared by the whole process, so it is put back at once. The tile keeps
    // the mode it has taken, as the next check shows.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ (first->getDragMode(), PerformCtrl::moveDrag);
    panel->getTile (true, 9)->itemDropped ({ PerformCtrl::performDragDescription, first, {} });
    ASSERT_TRUE (settle());
    // After the swap the first tile holds the drop-down for ampType, so that is what the move
    // carries to global slot 9.
    EXPECT_EQ (slotOnDevice (true, 9).parameterId, ampType);
    EXPECT_EQ (slotOnDevice (true, 9).controlType, PerformControlRecord::dropDown);
    // A move also empties the source on the device, with both its type and its effect set to 0 or
    // none.
    EXPECT_EQ (slotOnDevice (false, 0).controlType, PerformControlRecord::none);
    EXPECT_EQ (slotOnDevice (false, 0).effectId, 0);
    EXPECT_EQ (first->getBoundControl(), nullptr) << "read back empty";
}

TEST_F (PerformCtrlsPanelTest, OnlyOtherTilesAndBlockEditorControlsAreAcceptedAsDrops)
{
    auto* tile = panel->getTile (false, 0);
    auto* other = panel->getTile (false, 1);
    juce::Label stranger;

    EXPECT_FALSE (tile->isInterestedInDragSource ({ PerformCtrl::performDragDescription, tile, {} })) << "itself";
    EXPECT_TRUE (tile->isInterestedInDragSource ({ PerformCtrl::performDragDescription, other, {} }));
    // For this description the kind of source component does not matter; even a plain label is
    // accepted.
    EXPECT_TRUE (tile->isInterestedInDragSource ({ PerformCtrl::effectDragDescription, &stranger, {} }));
    // The description decides here: the same tile that was welcome above is refused under another
    // one.
    EXPECT_FALSE (tile->isInterestedInDragSource ({ "Grid Block", other, {} }));

    // With no source component the tile still asks the host, passing -1 for both effect and
    // parameter.
    tile->itemDropped ({ PerformCtrl::effectDragDescription, nullptr, {} });
    ASSERT_EQ (host.assigned.size(), 1u);
    EXPECT_EQ (host.assigned[0], (std::array<int, 4> { 0, 0, -1, -1 })) << "no control: the last touched one";
}

TEST_F (PerformCtrlsPanelTest, CopyingToGlobalLeavesTheGlobalSlotsOfEmptyPresetSlotsAlone)
{
    for (int slot = 0; slot < 5; ++slot)
        assign (true, slot, PerformControlRecord::knobOrSlider, amp1, 10 + slot, "G", juce::String (slot));

    // Preset slot 2 is left out on purpose, so the copy meets one empty slot between filled ones.
    for (int slot : { 0, 1, 3, 4 })
        assign (false, slot, PerformControlRecord::dropDown, amp1, ampType, "P", juce::String (slot));

    panel->buttonClicked ("btnCopyToGlobal");
    // Copying starts the wait before the panel reads the slots again; settling afterwards moves
    // the clock through it.
    EXPECT_TRUE (panel->isWaitingForRefresh());
    ASSERT_TRUE (settle());

    for (int slot = 0; slot < 5; ++slot)
    {
        const auto onDevice = slotOnDevice (true, slot);
        // Both groups use the slot number as second label, so that check holds either way. The
        // type and the first label tell a copied slot from one left alone: slot 2 must keep "G".
        const auto copied = slot != 2;
        EXPECT_EQ (onDevice.controlType, copied ? PerformControlRecord::dropDown : PerformControlRecord::knobOrSlider) << slot;
        EXPECT_EQ (onDevice.parameterLabel, juce::String (slot)) << slot;
        EXPECT_EQ (onDevice.blockLabel, copied ? "P" : "G") << slot;
    }
}

TEST_F (PerformCtrlsPanelTest, AGroupIsClearedOnlyOnYes)
{
    assign (false, 6, PerformControlRecord::knobOrSlider, amp1, ampDrive, "Amp 1", "Drive");

    // The queued answer is the index of the button pressed, in the order "Yes", "Cancel".
    prompts.queueAnswer (1);
    panel->buttonClicked ("btnClearPPs");
    ASSERT_TRUE (settle());
    EXPECT_EQ (prompts.texts(), juce::StringArray ("Clear Per-Preset Performance Controls?"));
    EXPECT_EQ (slotOnDevice (false, 6).controlType, PerformControlRecord::knobOrSlider) << "cancelled";
    // The wait starts only once something has been written, so a cancelled prompt must not leave
    // the panel waiting.
    EXPECT_FALSE (panel->isWaitingForRefresh());

    prompts.queueAnswer (0);
    panel->buttonClicked ("btnClearPPs");
    EXPECT_TRUE (panel->isWaitingForRefresh());
    ASSERT_TRUE (settle());
    EXPECT_EQ (prompts.shown.back().prompt.buttons, (juce::StringArray { "Yes", "Cancel" }));

    // Every slot of the group is checked, not just slot 6, which held a control.
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ (slotOnDevice (false, slot).controlType, PerformControlRecord::none) << slot;
}

TEST_F (PerformCtrlsPanelTest, PasteNeedsASelectionAndAClipboardAndCopyOfAnEmptyTileClearsIt)
{
    assign (false, 0, PerformControlRecord::knobOrSlider, amp1, ampDrive, "Amp 1", "Drive");
    // Polling also updates whether the buttons are enabled, so each check of a button follows a
    // poll.
    panel->pollParameters();
    EXPECT_FALSE (panel->getButton ("btnPaste")->isEnabled()) << "no selection, no clipboard";

    // The synchronous notification makes the selection known to the panel before the next line
    // runs.
    panel->getTile (false, 0)->setToggleState (true, juce::sendNotificationSync);
    panel->pollParameters();
    EXPECT_FALSE (panel->getButton ("btnPaste")->isEnabled()) << "no clipboard";
    EXPECT_TRUE (panel->getButton ("btnCopy")->isEnabled());

    panel->buttonClicked ("btnCopy");
    EXPECT_TRUE (panel->hasClipboard());
    EXPECT_EQ (panel->getClipboard().parameterLabel, "Drive");

    // The selection moves to another group, so the paste goes to global slot 7 while the clipboard
    // still holds the drive knob.
    panel->getTile (true, 7)->setToggleState (true, juce::sendNotificationSync);
    panel->pollParameters();
    EXPECT_TRUE (panel->getButton ("btnPaste")->isEnabled());
    panel->buttonClicked ("btnPaste");
    ASSERT_TRUE (settle());
    EXPECT_EQ (slotOnDevice (true, 7).effectId, amp1);
    EXPECT_EQ (slotOnDevice (true, 7).parameterLabel, "Drive");

    // Copying takes what the tile has read from the device. Until the pasted slot is read back the
    // tile counts as empty, and copying it would clear the clipboard.
    ASSERT_TRUE (pollUntil ([&] { return panel->getTile (true, 7)->getBoundControl() != nullptr; })) << "read back";
    panel->buttonClicked ("btnCopy");
    EXPECT_TRUE (panel->hasClipboard()) << "slot 7 holds the pasted control now";

    panel->getTile (false, 8)->setToggleState (true, juce::sendNotificationSync);
    panel->buttonClicked ("btnCopy");
    EXPECT_FALSE (panel->hasClipboard()) << "an empty tile";
    panel->pollParameters();
    EXPECT_FALSE (panel->getButton ("btnPaste")->isEnabled());
}

TEST_F (PerformCtrlsPanelTest, NoPollingUnderAnOverlayNorDuringTheRefreshWait)
{
    // Reads still on their way from the first showing would otherwise be counted below.
    ASSERT_TRUE (settle());
    device.clearRequestLog();

    host.overlay = true;

    // Twenty polls of 200 ms cover 4000 ms on the test clock, so the silence is not just a short
    // interval between refreshes.
    for (int i = 0; i < 20; ++i)
    {
        clock.advance (200);
        panel->pollParameters();
    }

    device.waitUntilIdle();
    EXPECT_EQ (numReceived(), 0) << "an overlay is shown";

    host.overlay = false;
    // Copying a group starts the wait. Its own writes are let through and cleared from the log, so
    // whatever is counted next is a read by the panel.
    panel->copyGroup (true);
    device.waitUntilIdle();
    device.clearRequestLog();

    // Stops 10 ms short of the 2000 ms wait; the later 20 ms bring the total to 2010 and end it.
    clock.advance (1990);
    panel->pollParameters();
    device.waitUntilIdle();
    EXPECT_EQ (numReceived(), 0) << "within the 2000 ms wait";
    EXPECT_TRUE (panel->isWaitingForRefresh());

    clock.advance (20);
    panel->pollParameters();
    EXPECT_FALSE (panel->isWaitingForRefresh());
    ASSERT_TRUE (pollUntil ([&] { return numReceived() > 0; }));
}

TEST_F (PerformCtrlsPanelTest, SavingThePresetSetMakesANamedEntryOfTypeFiftyEight)
{
    assign (false, 0, PerformControlRecord::knobOrSlider, amp1, ampDrive, "Amp 1", "Drive");
    panel->runLibraryMenuItem (PerformCtrlsPanel::saveToLibraryItem);
    // The entry is not ready at once: it appears only after further polls, and the name dialog has
    // been asked for by then.
    ASSERT_TRUE (pollUntil ([&] { return panel->getPendingEntry() != nullptr; }));
    EXPECT_EQ (host.opened, juce::StringArray ("1:Performance"));

    // A name of blanks only is refused: the host gets the focus request and the entry stays
    // pending for the next attempt.
    panel->libraryNameAccepted ("   ");
    EXPECT_EQ (host.refocused, 1) << "no entry without a name";
    EXPECT_EQ (library.getNumEntries(), 0);

    panel->libraryNameAccepted ("  Live Set ");
    EXPECT_EQ (host.closed, 1);
    EXPECT_EQ (panel->getPendingEntry(), nullptr);
    // The name is found without its outer blanks, so it was trimmed before it was stored.
    auto* saved = library.findEntryByName (PerformCtrlsPanel::libraryType, "Live Set");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getEffectType(), 58);
    // The saved entry is linked to block 201, the block of the preset slots.
    EXPECT_EQ (library.findLinkedEntry (201, -1), saved->getIndex());
    juce::MemoryBlock firstData, data;
    // Kept for comparison: first with the file, then after the cancelled replacement and after the
    // confirmed one.
    ASSERT_TRUE (saved->getFirstDataBlock (firstData));
    EXPECT_FALSE (saved->isModified()) << "written to its file";

    // The file in the library folder reads back as the entry.
    const juce::File file (saved->getFile());
    ASSERT_TRUE (file.isAChildOf (folder["blocks"])) << saved->getFile();
    // A fresh entry is filled from the file alone, so nothing held in memory can hide a fault in
    // what was written.
    BlockLibraryEntry fromFile;
    EXPECT_EQ (fromFile.readFile (file.getFullPathName()), 0);
    EXPECT_EQ (fromFile.getName(), "Live Set");
    EXPECT_EQ (fromFile.getEffectType(), 58);
    ASSERT_TRUE (fromFile.getFirstDataBlock (data));
    EXPECT_EQ (data, firstData);

    // The same name again, after the set changed: Cancel keeps the dialog, OK replaces the data.
    assign (false, 0, PerformControlRecord::dropDown, amp1, ampType, "Amp 1", "Type");
    panel->runLibraryMenuItem (PerformCtrlsPanel::saveToLibraryItem);
    ASSERT_TRUE (pollUntil ([&] { return panel->getPendingEntry() != nullptr; }));
    // Here 1 is Cancel and 0 is OK. After Cancel the pending entry stays, so the name can be
    // accepted again without another reading of the slots.
    prompts.queueAnswer (1);
    panel->libraryNameAccepted ("Live Set");
    EXPECT_EQ (host.refocused, 2);
    EXPECT_EQ (host.closed, 1) << "the dialog stays";
    ASSERT_TRUE (saved->getFirstDataBlock (data));
    EXPECT_EQ (data, firstData);

    prompts.queueAnswer (0);
    panel->libraryNameAccepted ("Live Set");
    EXPECT_EQ (host.closed, 2);
    // The name still belongs to a single entry: its data was replaced and no second entry was
    // added.
    EXPECT_EQ (library.getNumEntries(), 1);
    ASSERT_TRUE (saved->getFirstDataBlock (data));
    EXPECT_NE (data, firstData) << "the stored entry took the new data";
    EXPECT_EQ (saved->getFile(), file.getFullPathName()) << "and kept its file";
    BlockLibraryEntry rewritten;
    EXPECT_EQ (rewritten.readFile (file.getFullPathName()), 0);
    juce::MemoryBlock rewrittenData;
    ASSERT_TRUE (rewritten.getFirstDataBlock (rewrittenData));
    EXPECT_EQ (rewrittenData, data) << "which was written again";

    panel->libraryDialogCancelled();
    EXPECT_EQ (panel->getPendingEntry(), nullptr);
}

TEST_F (PerformCtrlsPanelTest, TheLibraryMenuListsThePerformanceEntriesByName)
{
    // Inserted against the alphabet, so the menu's order by name differs from the order of
    // insertion.
    for (auto* name : { "Zeta", "Alpha" })
    {
        auto entry = std::make_unique<BlockLibraryEntry> (PerformCtrlsPanel::libraryType);
        entry->setName (name);
        library.insertEntry (std::move (entry), false, false);
    }

    juce::StringArray texts;
    juce::Array<int> ids;

    // Kept in a variable because the iterator below walks this very menu.
    const auto menu = panel->buildLibraryMenu();

    // The iterator also enters submenus, so separators and submenu headings are skipped and only
    // items that can be chosen are gathered.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (! it.getItem().isSeparator && it.getItem().subMenu == nullptr)
        {
            texts.add (it.getItem().text);
            ids.add (it.getItem().itemID);
        }

    EXPECT_EQ (texts, (juce::StringArray { "Save to library...", "Alpha", "Zeta", "Refresh library", "Show Folder" }));
    // An entry's id holds its index in the upper 16 bits and 2002 in the lower ones. Alpha was
    // inserted second and gets (2 << 16) + 2002 = 133074, although it is listed first.
    EXPECT_EQ (ids, (juce::Array<int> { 1700, (2 << 16) + 2002, (1 << 16) + 2002, 1705, 1704 }));
}

TEST_F (PerformCtrlsPanelTest, TheValueBubbleStaysAwayJustAfterAKnobIsReleased)
{
    assign (false, 0, PerformControlRecord::knobOrSlider, amp1, ampDrive, "Amp 1", "Drive");
    auto* knob = KR5ControlManager::asComponent (panel->getTile (false, 0)->getBoundControl());
    ASSERT_NE (knob, nullptr);
    auto* bubble = panel->getValueBubble();
    ASSERT_NE (bubble, nullptr);
    auto* readout = dynamic_cast<QELRotaryKnob*> (knob)->getReadout();
    ASSERT_NE (readout, nullptr);
    readout->setVisible (true);

    // The release starts a period of 10 ms in which entering the knob does not bring up the
    // bubble.
    panel->mouseUp (WidgetTesting::mouseEventIn (*knob));
    clock.advance (5);
    panel->mouseEnter (WidgetTesting::mouseEventIn (*knob));
    EXPECT_FALSE (bubble->isChangePending()) << "within 10 ms";

    // Together with the 5 ms above this makes 25 ms since the release, so the same movement now
    // counts.
    clock.advance (20);
    panel->mouseEnter (WidgetTesting::mouseEventIn (*knob));
    EXPECT_TRUE (bubble->isShowPending());
}

TEST_F (PerformCtrlsPanelTest, AnUnsupportedPerformViewShowsTheReasonAndStaysHidden)
{
    panel->hidePanel();
    // All other services are those of the fixture, so only this device manager can be the reason
    // for the refusal.
    SimulatedDeviceManager generic { settings, engine, effects };
    PerformCtrlsPanel other (&host, Z3ComponentComm::Services { &engine, &effects, &settings, &generic },
                             PerformCtrl::Tools { &controlFactory, &layouts, nullptr }, &skin, &library, nullptr);
    // The refusal is reported in two ways: the return value for the caller and a single prompt for
    // the user.
    EXPECT_FALSE (other.showPanel());
    EXPECT_FALSE (other.isVisible());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Perform View");
    EXPECT_EQ (prompts.shown[0].prompt.text, "Performance View is not supported by this firmware.");
}
