/*
 * Builds the MIDI/remote panel on a simulated KR5 and checks, tab by tab, which controls appear,
 * which Global parameter each one is bound to and where it sits. The fixture loads the skin and
 * identifies the device; a test then stores the parameter definitions and, where they matter, the
 * preset names, the offered blocks and the firmware, and builds the panel last. A test that
 * changes any of these afterwards builds a new panel. Edits run the other way: a control sends a
 * change message, the message loop is pumped, and the recorder notes the parameter and the kind of
 * change.
 */
#include "controls/DropDownCtrl.h"
#include "device/DeviceTestFixture.h"
#include "controls/factory/ControlManager.h"
#include "simulator/SimulatedDefinitions.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/WidgetTesting.h"
#include "tools/MidiRemotePanel.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELSliderBar.h"

namespace
{
/** Hears the controls' change messages, as the block editor does. */
struct ChangeRecorder final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        // A source that is not a parameter control is passed over, so the list holds nothing but
        // control edits. Id and kind are read here, during the callback, and not when the edit was
        // made.
        if (auto* control = dynamic_cast<QELEffectParam*> (source))
            kinds.push_back ({ control->getParamId(), control->getChangeKind() });
    }

    // One pair per callback in order of arrival, first the parameter id, then the change kind.
    // Nothing empties it by itself, so a test with several edits clears it between them.
    std::vector<std::pair<int, int>> kinds;
};

/** The MIDI/remote panel on the fixture's KR5 device manager, identified by the simulated KR5,
    with the built-in skin's control styles. */
class RemotePanelTest : public KR5DeviceTest
{
protected:
    RemotePanelTest()
    {
        auto archive = BuiltInResources::openArchive();
        // EXPECT and not ASSERT, because ASSERT returns from the function with a value, which a
        // constructor does not allow.
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        // The styles are taken from the skin, so its XML and resources have to be loaded before
        // this.
        controlFactory.loadControlStyles (&skin);
        EXPECT_TRUE (identifyKr5());
        // Every test starts with no block on offer, and so lists just the blocks it names itself.
        offerBlocks ({});
    }

    /** The simulated KR5's definitions of the Global parameters the panel binds. */
    void defineRemoteParameters()
    {
        // The ASSERTs below return from this lambda alone. A failure ends the range being defined,
        // while the later ranges and the test itself go on.
        const auto defineRange = [this] (int first, int last)
        {
            for (int parameter = first; parameter <= last; ++parameter)
            {
                SimulatedDefinitions::Definition definition;
                ASSERT_TRUE (SimulatedDefinitions::find (MidiRemotePanel::globalBlockId, parameter, definition)) << parameter;

                // The definition takes the way of a device reply: the simulator encodes it into
                // the reply's bytes, and the store decodes them. The memory block copies just the
                // length in use.
                ParamMessage request, reply;
                request.kind = paramKindDefinition;
                request.a = MidiRemotePanel::globalBlockId;
                request.b = parameter;
                SimulatedDefinitions::answerWith (definition, request, reply);
                ASSERT_TRUE (effects.storeParamDefinition (MidiRemotePanel::globalBlockId, parameter,
                                                           juce::MemoryBlock (reply.data, (size_t) reply.length)));

                // Names are appended one by one, so their order here becomes the order of the
                // drop-down's items. The counts checked later, such as 148 sources, need the whole
                // list.
                for (auto& name : definition.valueNames)
                    effects.addParamValueName (MidiRemotePanel::globalBlockId, parameter, name);
            }
        };

        // The range 148 to 915 holds four runs back to back: bypass from 148, channel from 404, To
        // Preset from 660 and To Scene from 788, which ends at 788 + 127 = 915. Of 1300 to 1347,
        // the looper functions take 1300 to 1306, the external controls 1316 to 1331 and their
        // initial values 1332 to 1347.
        for (auto [first, last] : { std::pair { 94, 106 }, { 108, 111 }, { 129, 132 }, { 148, 915 }, { 1300, 1347 },
                                    { 7127, 7128 }, { 8306, 8306 }, { 14908, 14908 } })
            defineRange (first, last);
    }

    /** The device's preset names, as the name cache holds them. */
    void namePresets (int count)
    {
        // The position in the list serves as the preset's number: after 512 names the last is 511,
        // so a typed 600 finds nothing. The names are filed under 0xFFFF and not under the
        // parameter of a drop-down.
        for (int i = 0; i < count; ++i)
            effects.addParamValueName (1, 0xFFFF, "Preset " + juce::String (i));
    }

    /** Only these blocks are offered by the device. */
    void offerBlocks (std::initializer_list<int> ids)
    {
        // Withdrawing every block up to and including the highest id first makes each call replace
        // the offer of the one before instead of adding to it.
        for (int id = 0; id <= Ded3DeviceManager::highestBlockId; ++id)
            kr5.getRecords().setBlockAvailable (id, false);

        for (auto id : ids)
            kr5.getRecords().setBlockAvailable (id, true);
    }

    void setFirmware (int major, int minor)
    {
        // The current version is read first so that the fields other than major and minor keep
        // their values when it is written back.
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        version.major = major;
        version.minor = minor;
        kr5.getIdentity().setDeviceVersion (version);
    }

    std::unique_ptr<MidiRemotePanel> build()
    {
        // The recorder takes the owner's place as listener. It is a member of the fixture, so it
        // outlives the panels, which the tests keep in locals.
        return std::make_unique<MidiRemotePanel> (nullptr, &recorder, MidiRemotePanel::Services { &controlFactory, &kr5 });
    }

    // The result is dereferenced unchecked, so the control passed in must not be null and must
    // also be a component.
    static juce::Component& componentOf (QELEffectParam* control) { return *KR5ControlManager::asComponent (control); }

    /** Each control of the tab: its name, parameter (-1 unbound) and place. */
    struct Row
    {
        juce::String name;
        int parameterId;
        juce::Point<int> position;

        // Lets whole vectors of rows be compared, so that a missing, extra or reordered row fails
        // the test as surely as a wrong field does.
        bool operator== (const Row& other) const
        {
            return name == other.name && parameterId == other.parameterId && position == other.position;
        }
    };

    static std::vector<Row> rowsOf (const MidiRemotePanel& panel, int tab)
    {
        std::vector<Row> rows;

        // Rows keep the order of the panel's control list, which the tests index into. The unbound
        // id becomes -1 so that expected rows can be written as plain ints, and the position is
        // relative to the control's parent.
        for (auto* control : panel.getTabControls (tab))
            rows.push_back ({ control->getParamName(),
                              control->getParamId() == QELEffectParam::noParam ? -1 : (int) control->getParamId(),
                              componentOf (control).getPosition() });

        return rows;
    }

    static juce::StringArray namesOf (const MidiRemotePanel& panel, int tab)
    {
        juce::StringArray names;

        // Built on rowsOf so that names and rows cannot disagree about the order.
        for (auto& row : rowsOf (panel, tab))
            names.add (row.name);

        return names;
    }

    // Declared before the factory, which is given its address, so that it is constructed earlier
    // and destroyed later.
    SkinManager skin;
    KR5ControlManager controlFactory { Ded3ControlManager::Services { &skin, &effects, nullptr, &settings, &kr5, nullptr } };
    ChangeRecorder recorder;
};
} // namespace

TEST_F (RemotePanelTest, BlocksAreListedByNaturalNameOnTheBypassAndChannelTabsTheyBelongTo)
{
    defineRemoteParameters();

    // Amp 1, Amp 2, Chorus 1 and Input 1 have channels and a bypass; Mixer 1 only channels,
    // the Looper only a bypass, Feedback Send 1 neither.
    offerBlocks ({ 37, 58, 59, 78, 126, 166, 182 });
    auto panel = build();

    juce::StringArray listed;

    // The block list keeps Feedback Send 1, although that block gets a row on neither tab: the
    // list shows what is offered, and the tabs choose from it.
    for (auto& entry : panel->getBlockList())
        listed.add (entry.name);

    EXPECT_EQ (listed, juce::StringArray ({ "Amp 1", "Amp 2", "Chorus 1", "Feedback Send 1", "Input 1", "Looper", "Mixer 1" }))
        << "by name, whatever the ids";

    // A parameter id is the block id plus the tab's base, so Amp 1 with id 58 gives 58 + 148 = 206
    // for bypass and 58 + 404 = 462 for channel. Rows are 26 pixels apart and close up over blocks
    // left out: the fifth row, at 10 + 4 * 26 = 114, is the Looper on one tab and Mixer 1 on the
    // other.
    const std::vector<Row> bypass { { "Amp 1", 58 + 148, { 10, 10 } },  { "Amp 2", 59 + 148, { 10, 36 } },
                                    { "Chorus 1", 78 + 148, { 10, 62 } }, { "Input 1", 37 + 148, { 10, 88 } },
                                    { "Looper", 166 + 148, { 10, 114 } } };
    const std::vector<Row> channel { { "Amp 1", 58 + 404, { 10, 10 } },  { "Amp 2", 59 + 404, { 10, 36 } },
                                     { "Chorus 1", 78 + 404, { 10, 62 } }, { "Input 1", 37 + 404, { 10, 88 } },
                                     { "Mixer 1", 126 + 404, { 10, 114 } } };
    EXPECT_TRUE (rowsOf (*panel, MidiRemotePanel::bypassTab) == bypass);
    EXPECT_TRUE (rowsOf (*panel, MidiRemotePanel::channelTab) == channel);

    for (auto tab : { MidiRemotePanel::bypassTab, MidiRemotePanel::channelTab })
    {
        for (auto* control : panel->getTabControls (tab))
        {
            EXPECT_EQ (control->getEffectId(), 1) << "every assignment is a Global parameter";
            auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control);
            ASSERT_NE (dropDown, nullptr);
            EXPECT_EQ (dropDown->getItemCount(), 148) << "the controller sources";
            EXPECT_TRUE (componentOf (control).hasFocusOutline());
            EXPECT_EQ (componentOf (control).getParentComponent(), panel->getTabContent (tab));
        }
    }

    // The owner hears the controls' edits.
    auto* amp1Bypass = dynamic_cast<Z3DropDownCtrl*> (panel->getTabControls (MidiRemotePanel::bypassTab)[0]);
    // Index 0 is Amp 1, as the row check above has established. The change message travels through
    // the message loop, so the recorder hears of it once that has been pumped; a single entry
    // shows that one selection reports itself once.
    amp1Bypass->selectItemById (130, true);
    WidgetTesting::pumpMessages();
    ASSERT_EQ (recorder.kinds.size(), 1u);
    EXPECT_EQ (recorder.kinds[0], std::make_pair (58 + 148, (int) ParamChangeKind::continuousChange));
}

TEST_F (RemotePanelTest, NaturalOrderComparesDigitRunsByValueAndKeepsEqualNamesInArrivalOrder)
{
    std::vector<MidiRemotePanel::RemoteBlockEntry> list;

    // The ids number the order of arrival, and each entry goes into a list that is already sorted.
    // The result reads Amp 1, amp 2, Amp 2, Amp 10, Chorus. A plain text comparison would put Amp
    // 10 ahead of Amp 2 and the lower-case amp 2 behind Chorus.
    for (auto [name, id] : { std::pair { "Amp 10", 1 }, { "amp 2", 2 }, { "Chorus", 3 }, { "Amp 2", 4 }, { "Amp 1", 5 } })
        MidiRemotePanel::addSorted (list, { name, id, true, 1 });

    std::vector<int> ids;

    for (auto& entry : list)
        ids.push_back (entry.blockId);

    EXPECT_EQ (ids, (std::vector<int> { 5, 2, 4, 1, 3 })) << "case aside, 2 before 10; the later Amp 2 after the first";
}

TEST_F (RemotePanelTest, TheMappingTabHoldsAProgramChangeMapOfPresetsAndScenes)
{
    defineRemoteParameters();
    namePresets (512);
    auto panel = build();
    const auto rows = rowsOf (*panel, MidiRemotePanel::mappingTab);

    // 2 + 3 * 128 = 386.
    ASSERT_EQ (rows.size(), 386u) << "PC Mapping, the separator and three per program change";
    EXPECT_TRUE (rows[0] == (Row { "PC Mapping", 111, { 10, 10 } }));
    EXPECT_TRUE (rows[1] == (Row { "", -1, { 10, 38 } }));
    EXPECT_EQ (componentOf (panel->getTabControls (MidiRemotePanel::mappingTab)[1]).getWidth(), 405);

    // The first, an inner and the last program change. Row n takes the indices 2 + 3n to 4 + 3n,
    // which ends at 4 + 381 = 385. The drop-downs sit at 69 + 28n with the label 3 pixels higher,
    // so n = 127 puts them at 3625 and the label at 3622.
    for (int n : { 0, 5, 127 })
    {
        const auto y = 69 + 28 * n;
        EXPECT_TRUE (rows[(size_t) (2 + 3 * n)] == (Row { "PC " + juce::String (n), -1, { 10, y - 3 } })) << n;
        EXPECT_TRUE (rows[(size_t) (3 + 3 * n)] == (Row { "To Preset", 660 + n, { 70, y } })) << n;
        EXPECT_TRUE (rows[(size_t) (4 + 3 * n)] == (Row { "To Scene", 788 + n, { 234, y } })) << n;
    }

    EXPECT_EQ (rows[2].position.y, 66);
    EXPECT_EQ (rows[3 + 3 * 127].position.y, 3625);

    auto& content = *panel->getTabContent (MidiRemotePanel::mappingTab);
    // 3622 is the y of the last label, which makes the content 3652 high.
    EXPECT_EQ (content.getHeight(), 3622 + 20 + 10) << "grown by the last row's label, which the drop-downs beside it fit in";
    EXPECT_EQ (content.getWidth(), 425) << "every row fits the panel's width";

    // Program change 5: index 18 is its To Preset with parameter 665, and index 19 its To Scene
    // with parameter 793.
    auto* toPreset = dynamic_cast<Z3DropDownCtrl*> (panel->getTabControls (MidiRemotePanel::mappingTab)[3 + 3 * 5]);
    auto* toScene = dynamic_cast<Z3DropDownCtrl*> (panel->getTabControls (MidiRemotePanel::mappingTab)[4 + 3 * 5]);
    ASSERT_NE (toPreset, nullptr);
    ASSERT_NE (toScene, nullptr);
    EXPECT_EQ (toPreset->getItemCount(), 512) << "the device's presets";
    EXPECT_EQ (toPreset->getItem (12)->name, "Preset 12");
    EXPECT_EQ (toPreset->getItem (12)->id, 12);
    EXPECT_EQ (toScene->getItemCount(), 9) << "As Saved and the eight scenes";
    EXPECT_EQ (toScene->getItem (0)->name, "As Saved");
    EXPECT_TRUE (toPreset->acceptsDirectEntry());
    EXPECT_FALSE (toScene->acceptsDirectEntry());
}

TEST_F (RemotePanelTest, AToPresetFieldTakesATypedPresetNumberOfAtMostFourDigits)
{
    defineRemoteParameters();
    namePresets (512);
    auto panel = build();
    auto* toPreset = dynamic_cast<Z3DropDownCtrl*> (panel->getTabControls (MidiRemotePanel::mappingTab)[3 + 3 * 5]);
    ASSERT_NE (toPreset, nullptr);
    auto& label = *toPreset->getValueLabel();

    // The first character arrives as a key press that opens the editor, the rest as inserted text.
    // From 12345 the limit of four digits leaves 1234, which is no preset; from 9a0 the letter is
    // dropped and 90 remains; 600 fits the field but lies beyond the last preset, 511.
    struct Case
    {
        const char* typed;
        const char* kept;
        int chosen; // -1: nothing chosen
    };

    for (auto c : { Case { "12", "12", 12 }, Case { "12345", "1234", -1 }, Case { "1a", "1", 1 }, Case { "9a0", "90", 90 },
                    Case { "600", "600", -1 } })
    {
        // Without this an edit recorded in an earlier round would count for this one.
        recorder.kinds.clear();
        const juce::String typed (c.typed);
        ASSERT_TRUE (toPreset->keyPressed (juce::KeyPress (typed[0], {}, typed[0]))) << c.typed;
        // Fetched anew in each round, because hiding the editor deletes it.
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << c.typed;
        editor->insertTextAtCaret (typed.substring (1));
        EXPECT_EQ (editor->getText(), c.kept) << "what the field refuses stays out";

        // False keeps the typed text, so hiding the editor commits it. The change message then
        // still has to be pumped through.
        label.hideEditor (false);
        WidgetTesting::pumpMessages();

        if (c.chosen < 0)
        {
            EXPECT_TRUE (recorder.kinds.empty()) << c.typed << ": no preset of that number, nothing written";
        }
        else
        {
            ASSERT_EQ (recorder.kinds.size(), 1u) << c.typed;
            EXPECT_EQ (recorder.kinds[0], std::make_pair (665, (int) ParamChangeKind::continuousChange));
            EXPECT_EQ (toPreset->getSelectedId(), c.chosen);
        }
    }

    // Letters open nothing.
    EXPECT_FALSE (toPreset->keyPressed (juce::KeyPress ('x', {}, 'x')));
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
}

TEST_F (RemotePanelTest, TheExternalTabHasTheControllersThenTheirInitialValues)
{
    defineRemoteParameters();
    auto panel = build();
    const auto rows = rowsOf (*panel, MidiRemotePanel::externalTab);
    // Two groups, each a heading and sixteen rows.
    ASSERT_EQ (rows.size(), 34u);
    EXPECT_TRUE (rows[0] == (Row { "EXTERNAL CONTROL", -1, { 10, 10 } }));
    EXPECT_TRUE (rows[17] == (Row { "INITIAL VALUE", -1, { 10, 452 } }));

    // Both groups use the same sixteen names, so parameter and control type tell them apart. The
    // first group ends at 36 + 26 * 15 = 426, the second heading follows at 452 and its first
    // slider at 478.
    for (int n = 1; n <= 16; ++n)
    {
        const auto name = "External Control " + juce::String (n);
        EXPECT_TRUE (rows[(size_t) n] == (Row { name, 1315 + n, { 10, 36 + 26 * (n - 1) } })) << n;
        EXPECT_TRUE (rows[(size_t) (17 + n)] == (Row { name, 1331 + n, { 10, 478 + 26 * (n - 1) } })) << n;
        EXPECT_NE (dynamic_cast<Z3DropDownCtrl*> (panel->getTabControls (MidiRemotePanel::externalTab)[n]), nullptr);
        EXPECT_NE (dynamic_cast<QELSliderBar*> (panel->getTabControls (MidiRemotePanel::externalTab)[17 + n]), nullptr);
    }
}

TEST_F (RemotePanelTest, TheLooperTabListsItsSevenFunctions)
{
    defineRemoteParameters();
    auto panel = build();
    // Function n is bound to 1300 + n and sits at 10 + 26n.
    const std::vector<Row> looper { { "Record", 1300, { 10, 10 } },  { "Play", 1301, { 10, 36 } },
                                    { "Undo", 1302, { 10, 62 } },    { "Once", 1303, { 10, 88 } },
                                    { "Reverse", 1304, { 10, 114 } }, { "Stop", 1305, { 10, 140 } },
                                    { "Full/Half Speed", 1306, { 10, 166 } } };
    EXPECT_TRUE (rowsOf (*panel, MidiRemotePanel::looperTab) == looper);
}

TEST_F (RemotePanelTest, TheOtherTabFollowsTheFirmwareAndTheInputsAndOutputsOnOffer)
{
    defineRemoteParameters();
    namePresets (512);

    struct Case
    {
        int major, minor;
        std::initializer_list<int> blocks;
        juce::StringArray expected;
    };

    const juce::StringArray presetScene { "PRESET/SCENE", "Preset Increment", "Preset Decrement", "Preset Inc/Dec Start",
                                          "Preset Inc/Dec End", "Scene Select", "Scene Increment", "Scene Decrement", "I/O",
                                          "Input 1 Volume", "Input 2 Volume" };
    // The lists are taken by value because the first one is extended and returned. The volumes of
    // inputs 1 and 2 and outputs 1 and 2 are expected in every case; further ones appear when
    // their block is offered, and the output steps come last.
    const auto rows = [&] (juce::StringArray first, juce::StringArray inputs, juce::StringArray outputs)
    {
        first.addArray (presetScene);
        first.addArray (inputs);
        first.addArray ({ "Output 1 Volume", "Output 2 Volume" });
        first.addArray (outputs);
        first.addArray ({ "Output 1 Volume Incr", "Output 1 Volume Decr", "Output 2 Volume Incr", "Output 2 Volume Decr" });
        return first;
    };

    const juce::StringArray start10 { "Tempo Tap", "Tuner", "Tuner on Heel Down" };
    const juce::StringArray start11 { "Tempo Tap", "Metronome", "Tuner", "Tuner on Heel Down" };

    // Metronome is missing at 10.8 and present from 11.0. The third case offers block 40 alone and
    // expects Input 4 alone, so 39 accounts for Input 3; 44 and 45 together yield the single
    // Output 3 row. The last case offers nothing and keeps the fixed rows.
    for (auto& c : { Case { 10, 8, { 39, 40, 44, 45 }, rows (start10, { "Input 3 Volume", "Input 4 Volume" }, { "Output 3 Volume" }) },
                     Case { 11, 0, { 39, 40, 44, 45 }, rows (start11, { "Input 3 Volume", "Input 4 Volume" }, { "Output 3 Volume" }) },
                     Case { 0x40 | 11, 2, { 40 }, rows (start11, { "Input 4 Volume" }, {}) },
                     Case { 12, 0, {}, rows (start11, {}, {}) } })
    {
        setFirmware (c.major, c.minor);
        offerBlocks (c.blocks);
        auto panel = build();
        EXPECT_EQ (namesOf (*panel, MidiRemotePanel::otherTab), c.expected) << c.major << "." << c.minor;

        // Rows count only the rows present; headings are bound to nothing.
        int row = 0;

        for (auto& r : rowsOf (*panel, MidiRemotePanel::otherTab))
        {
            // An absent row leaves no gap: Tuner is at y 36 on 10.8 and at y 62 on 11.0, where
            // Metronome comes before it.
            EXPECT_EQ (r.position, juce::Point<int> (10, 10 + 26 * row++)) << r.name;
            EXPECT_EQ (r.parameterId < 0, r.name == "PRESET/SCENE" || r.name == "I/O") << r.name;
        }

        for (auto* control : panel->getTabControls (MidiRemotePanel::otherTab))
        {
            auto* dropDown = dynamic_cast<QELPaintedDropDown*> (control);
            // Parameters 131 and 132 are the two that accept typing. A control that is no
            // drop-down counts as not accepting it, so the loop can run over the headings too.
            const auto typed = control->getParamId() == 131 || control->getParamId() == 132;
            EXPECT_EQ (dropDown != nullptr && dropDown->acceptsDirectEntry(), typed) << control->getParamName();
        }
    }
}

TEST_F (RemotePanelTest, WithoutDefinitionsOrBlocksOnlyHeadingsAndLabelsAreBuilt)
{
    // No block offered, no definition: the Bypass, Channel and Looper tabs stay empty.
    auto panel = build();

    for (auto tab : { MidiRemotePanel::bypassTab, MidiRemotePanel::channelTab, MidiRemotePanel::looperTab })
    {
        EXPECT_TRUE (panel->getTabControls (tab).isEmpty()) << tab;
        // An empty tab keeps the default content height.
        EXPECT_EQ (panel->getTabContent (tab)->getHeight(), MidiRemotePanel::contentHeight) << tab;
    }

    EXPECT_EQ (namesOf (*panel, MidiRemotePanel::externalTab), juce::StringArray ({ "EXTERNAL CONTROL", "INITIAL VALUE" }));
    EXPECT_EQ (namesOf (*panel, MidiRemotePanel::otherTab), juce::StringArray ({ "PRESET/SCENE", "I/O" }));
    // Of the full 386 controls, PC Mapping and the 2 * 128 drop-downs are missing, which leaves
    // 129.
    EXPECT_EQ (panel->getTabControls (MidiRemotePanel::mappingTab).size(), 1 + 128) << "the separator and the PC labels";

    // A parameter with a definition gets its control, the rest of the tab stays as it was.
    SimulatedDefinitions::Definition definition;
    ASSERT_TRUE (SimulatedDefinitions::find (1, 1302, definition));
    ParamMessage request, reply;
    request.kind = paramKindDefinition;
    SimulatedDefinitions::answerWith (definition, request, reply);
    ASSERT_TRUE (effects.storeParamDefinition (1, 1302, juce::MemoryBlock (reply.data, (size_t) reply.length)));
    // Amp 1 is now offered, yet its bypass parameter, 206, has no definition. A row needs both.
    offerBlocks ({ 58 });

    panel = build();
    // The looper rows have fixed places: Undo stays at 10 + 2 * 26 = 62 although nothing stands
    // above it, unlike the Other tab, where rows close up.
    EXPECT_TRUE (rowsOf (*panel, MidiRemotePanel::looperTab) == (std::vector<Row> { { "Undo", 1302, { 10, 62 } } }))
        << "in its own row";
    EXPECT_TRUE (panel->getTabControls (MidiRemotePanel::bypassTab).isEmpty()) << "Amp 1's bypass is not defined";
}

TEST_F (RemotePanelTest, TheTabInFrontOffersItsControlsAndClearingATabDeletesThem)
{
    defineRemoteParameters();
    auto panel = build();
    panel->setCurrentTabIndex (MidiRemotePanel::looperTab);

    juce::Array<QELEffectParam*> controls;
    panel->getCurrentTabControls (controls);
    EXPECT_EQ (controls.size(), 7);
    // 1305 is Stop, the sixth function, hence index 5.
    EXPECT_EQ (panel->findControlInCurrentTab (1, 1305), panel->getTabControls (MidiRemotePanel::looperTab)[5]);
    // 1316 is defined and has its control on the External tab, so null here shows that the search
    // stays within the tab in front.
    EXPECT_EQ (panel->findControlInCurrentTab (1, 1316), nullptr) << "an External control is on another tab";

    // The pointers gathered in controls must not be used after this; the checks below ask the
    // panel instead.
    panel->clearControls (MidiRemotePanel::looperTab);
    EXPECT_TRUE (panel->getTabControls (MidiRemotePanel::looperTab).isEmpty());
    EXPECT_EQ (panel->getTabContent (MidiRemotePanel::looperTab)->getNumChildComponents(), 0);
    EXPECT_EQ (panel->findControlInCurrentTab (1, 1305), nullptr);
}
