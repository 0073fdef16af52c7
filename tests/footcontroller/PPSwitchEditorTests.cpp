/*
 * Drives the per-preset switch editor with user gestures and device-side changes, then checks both
 * the widgets and what the simulated KR5 received and stored. A test usually writes values on the
 * device, advances the manual clock, polls, lets the replies come in and looks at the widgets, or
 * it triggers a widget and waits for the writes. The helpers that count or list messages read one
 * shared request log, so a test clears that log just before the step it measures. Values are
 * addressed by block and parameter number, and the expected numbers are worked out from the
 * parameter layout in boundParameter().
 */
#include "device/DeviceTestFixture.h"
#include "effects/factory/ControlManager.h"
#include "footcontroller/FootControllerHost.h"
#include "footcontroller/PPSwitchEditor.h"
#include "footcontroller/TestFootControllerHost.h"
#include "simulator/SimulatedDefinitions.h"
#include "simulator/SimulatedParameters.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"
#include "widgets/QELPaintedButton.h"

#include <set>

namespace
{
// The block that holds the switch definitions. stored() and requested() default to it, so calls
// that pass 1 or 199 look at the global object or at the layouts instead.
constexpr int object = PPSwitchEditor::presetSwitchObject;

using TestHost = TestFootControllerHost;

/** The per-preset switch editor on the KR5 device manager of the fixture, talking to the
    simulated KR5 through the real engine on the manual clock, built from the built-in skin. */
class PPSwitchEditorTest : public KR5DeviceTest
{
protected:
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed set-up step is
    // reported here and the construction goes on. When a test fails oddly, look for an earlier
    // failure from this constructor first.
    PPSwitchEditorTest()
    {
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        EXPECT_TRUE (identifyKr5());

        // The category definitions, as the definition query would have stored them.
        for (auto parameter : { 0, 216 })
            storeDefinition (parameter);

        // Every watched object has reported a change once: counters other than 0.
        device.changeParameters ([] (SimulatedParameters& p)
        {
            p.loadPreset (0);
            p.setGlobalSetting (SimulatedParameters::bankSizeParameter, 4.0f);
        });
        // 5000 is none of the block 199 parameters that the tests write or name, so this write
        // moves the object's change counter without disturbing a value checked later.
        write (199, 5000, 0.0f);

        // The preset names are known: opening the editor reads none.
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        DeviceSystemInfo system;
        const auto hasSystem = kr5.getIdentity().getSystemInfo (system);

        // The number of names depends on the identified model, so identifyKr5() has to come first.
        // If no system information is known, the count is worked out from the version alone.
        for (int i = 0; i < getPresetCountForModel (version, hasSystem ? &system : nullptr); ++i)
            EXPECT_TRUE (effects.addParamValueName (1, 0xFFFF, "Preset " + juce::String (i)));

        // Built only after the skin, the definitions and the preset names are in place. The editor
        // gets pointers and references to members of the fixture, so these must outlive it.
        editor = std::make_unique<PPSwitchEditor> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                   &skin, &controls, nullptr);
        editor->setHost (&host);
        parent.setBounds (0, 0, 1280, 932);
        parent.addAndMakeVisible (*editor);
        editor->showEditor();
        // Drops what identification and opening the editor have sent, so that a test starts with
        // an empty log.
        device.clearRequestLog();
    }

    void storeDefinition (int parameter)
    {
        // The definition is taken straight from the simulator's answer function and stored,
        // without a trip through the engine. No request is logged and no tick is needed.
        ParamMessage request, reply;
        request.kind = paramKindDefinition;
        request.a = object;
        request.b = parameter;
        SimulatedDefinitions::answer (request, reply);
        EXPECT_TRUE (effects.storeParamDefinition (object, parameter, juce::MemoryBlock (reply.data, (size_t) reply.length)));

        // The position in this list is the category number that the tests write: None is 0, Looper
        // 8, Per-Preset 9 and Song Section 13. Reordering the names would change the meaning of
        // those numbers.
        for (auto* name : { "None", "Bank", "Preset", "Scene", "Effect", "Utility", "Layout", "Control Switch", "Looper",
                            "Per-Preset", "External MIDI", "Setlist", "Song", "Song Section" })
            EXPECT_TRUE (effects.addParamValueName (object, parameter, name));
    }

    /** One engine tick of the KR5 manager, as the main window runs it. */
    void tickKr5()
    {
        kr5.getEvents().dispatchPendingEvent();
        kr5.runOperations (false);
    }

    /** Ticks the KR5 manager until its operations have ended and their end events are handled. */
    bool finishOperations()
    {
        const auto ended = tickUntil ([this] { tickKr5(); return kr5.getRunningOperations().isEmpty(); });

        // The wait above ends as soon as no operation is running, when an end event may still be
        // queued. The extra ticks dispatch such events before a test looks at their effect.
        for (int i = 0; i < 3; ++i)
            tickKr5();

        return ended;
    }

    /** Lets the poll interval pass, polls once and handles every reply. */
    bool pollOnce()
    {
        // The extra unit puts the clock past the interval rather than exactly on it, so the poll
        // is due.
        clock.advance (settings.getSwitchPollInterval() + 1);
        editor->poll();
        return settle();
    }

    /** Handles replies until none is outstanding. */
    bool settle()
    {
        // This watches only the requests of the editor itself. Work that runs as an operation of
        // the KR5 manager, such as copying a whole switch, needs finishOperations().
        return tickUntil ([this] { tickKr5(); editor->pollRequests(); return editor->getOutstandingRequests().isEmpty(); });
    }

    /** A front-panel write of the simulated KR5. */
    void write (int block, int parameter, float value)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { p.editValue (block, parameter, 0, value); });
    }

    // Reads the simulator's own state and not what the editor has cached, so it proves that a
    // write has arrived.
    float stored (int parameter, int block = object) const
    {
        // getValue() takes the 0 before the parameter, while editValue() in write() takes it
        // after. Swapping the last two arguments would still compile and would read another value.
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** The parameters of the requests of a kind to an object, in order. */
    std::vector<int> requested (int kind, int block = object) const
    {
        std::vector<int> ids;

        // Field a of a message is the block and field b the parameter. Repeated requests stay in
        // the list, so its size counts messages and not distinct parameters.
        for (auto& message : received (kind))
            if (message.a == block)
                ids.push_back (message.b);

        return ids;
    }

    // Unlike requested(), this does not filter by block: a write to another object shows up too
    // and makes an exact comparison fail.
    std::vector<std::pair<int, float>> writes (int kind = paramKindSetValue) const
    {
        std::vector<std::pair<int, float>> found;

        for (auto& message : received (kind))
        {
            float value = 0.0f;
            // The message field carries the bits of a float, so they are copied over. A plain
            // conversion would turn the bit pattern into a number.
            std::memcpy (&value, &message.value, sizeof (value));
            found.push_back ({ message.b, value });
        }

        return found;
    }

    /** Waits until the writes have reached the simulated KR5. */
    bool waitForWrites (size_t count, int kind = paramKindSetValue)
    {
        // The count includes everything of that kind since the log was last cleared, so writes
        // left from an earlier step would end the wait at once. It also ends on more than the
        // count, which is why tests compare the exact list afterwards.
        return tickUntil ([&] { tickKr5(); editor->pollRequests(); return received (kind).size() >= count; });
    }

    // Puts the status directly into the records of the KR5 manager. The simulated device is not
    // involved and keeps its own preset.
    void setPreset (int number)
    {
        // The number fills the first bytes of the status and the rest stays zero.
        std::array<juce::uint8, PresetStatus::size> bytes {};
        std::memcpy (bytes.data(), &number, sizeof (number));
        PresetStatus status;
        // A failure here returns from this helper only. The calling test carries on with the old
        // preset status.
        ASSERT_TRUE (status.setFromData (bytes.data(), bytes.size()));
        kr5.getRecords().setPresetStatus (status);
    }

    SkinManager skin;
    KR5ControlManager controls { { &skin, &effects, nullptr, &settings, &kr5, nullptr } };
    TestHost host;
    juce::Component parent;
    // Declared last so that it is destroyed first, while the skin, the controls, the host and the
    // parent component it uses still exist.
    std::unique_ptr<PPSwitchEditor> editor;
};

/** The parameter of a slot of the half for definition n. */
int boundParameter (bool tap, int slot, int n)
{
    // Each half is laid out in groups with one entry per definition: 24 categories, 24 functions,
    // 24 displays and then 24 times six values. That makes 72 + 144 = 216 parameters, which is why
    // the hold half starts at 216 and the tap labels at 432.
    const auto base = tap ? 0 : 216;

    switch (slot)
    {
        case PPSwitchEditor::categorySlot: return base + n;
        case PPSwitchEditor::functionSlot: return base + 24 + n;
        case PPSwitchEditor::displaySlot:  return base + 48 + n;
        // A label takes eleven parameters, one per character, and this is the first of them. The
        // 24 tap labels fill 432 to 695, the hold labels 696 to 959, and the layout overrides
        // follow at 960.
        case PPSwitchEditor::customSlot:   return (tap ? 432 : 696) + 11 * n;
        // For example, the first value of the hold half for n = 5 is 216 + 72 + 30 = 318, and its
        // six values run to 323.
        default:                           return base + 72 + 6 * n + slot - PPSwitchEditor::firstValueSlot;
    }
}

bool contains (const std::vector<int>& ids, int id)
{
    return std::find (ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

//==============================================================================
TEST_F (PPSwitchEditorTest, TheSkinBuildsBothPagesInTheirPlaces)
{
    for (int i = 0; i < PPSwitchEditor::numSwitches; ++i)
    {
        auto* button = editor->getSwitchButton (i);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getName(), "footswitch");
        EXPECT_EQ (button->getNameLabel()->getText(), "PP#" + juce::String (i + 1));
        // Six buttons make a row. Index 7 is the second button of the second row, so it is
        // expected at x = 16 + 209 = 225 and y = 8 + 79 = 87.
        EXPECT_EQ (button->getPosition(), juce::Point<int> (8 + 8 + 209 * (i % 6), 8 + 79 * (i / 6))) << i;
        // Buttons with the same parent and the same radio group switch each other off in JUCE,
        // which keeps a single definition lit.
        EXPECT_EQ (button->getRadioGroupId(), 6);
    }

    EXPECT_EQ (editor->getSwitchButton (6)->getX(), editor->getSwitchButton (0)->getX()) << "definition 7 starts a row";
    EXPECT_EQ (editor->getSwitchButton (12)->getX(), editor->getSwitchButton (0)->getX()) << "definition 13 starts a row";

    for (auto tap : { true, false })
    {
        for (int slot = 0; slot < PPSwitchEditor::slotsPerHalf; ++slot)
        {
            auto* dropDown = editor->getFunctionDropDown (tap, slot);
            ASSERT_NE (dropDown, nullptr);
            // This puts the tap column at x = 158 and the hold column at x = 480, the same for
            // every slot of a half.
            EXPECT_EQ (dropDown->getX(), (tap ? 270 : 592) - 120 + 8) << slot;
            // Nothing has been polled yet, so no function is known that would need the slots from
            // firstValueSlot on.
            EXPECT_EQ (dropDown->isVisible(), slot < PPSwitchEditor::firstValueSlot) << slot;
        }
    }

    // Eleven colours by order, Off 12 and Default 0, with the colour names as tooltips.
    const juce::StringArray colours { "Red", "Orange", "Yellow", "Green", "Blue", "Cyan", "Purple", "White", "Pink", "Teal", "Yellow-Green" };

    for (int value = 0; value < PPSwitchEditor::numColourValues; ++value)
    {
        auto* button = editor->getColourButton (value);
        ASSERT_NE (button, nullptr) << value;

        if (value >= 1 && value <= 11)
        {
            EXPECT_EQ (button->getTooltip(), colours[value - 1]);
        }
    }

    // Starting b at a + 1 compares each pair once and never a button with itself, which would
    // always overlap.
    for (int a = 0; a < PPSwitchEditor::numColourValues; ++a)
        for (int b = a + 1; b < PPSwitchEditor::numColourValues; ++b)
            EXPECT_FALSE (editor->getColourButton (a)->getBounds().intersects (editor->getColourButton (b)->getBounds()))
                << a << " and " << b << " overlap";

    EXPECT_EQ (editor->getPageButton (0)->getText(), "Overrides");
    EXPECT_EQ (editor->getPageButton (1)->getText(), "Definitions");
    EXPECT_EQ (editor->getOverridesPage().getLayoutHeader (8)->getText(), "LAYOUT 9");
    EXPECT_EQ (editor->getOverridesPage().getOverrideLink (0)->getTooltip(), "Click here to jump to the Per-Preset definition.");

    // Row 107 is the last of the 108 override rows, so this also proves that the rows are built to
    // the end.
    auto* dropDown = editor->getOverridesPage().getOverrideDropDown (107);
    ASSERT_NE (dropDown, nullptr);
    // None comes first with id -1, followed by the 24 definitions with ids from 0. An item's index
    // is therefore its id plus one, and the item at index 24 has id 23.
    ASSERT_EQ (dropDown->getItemCount(), 25);
    EXPECT_EQ (dropDown->getItem (0)->name, "None");
    EXPECT_EQ (dropDown->getItem (0)->id, -1);
    EXPECT_EQ (dropDown->getItem (24)->name, "PP# 24");
    EXPECT_EQ (dropDown->getItem (24)->id, 23);
    EXPECT_EQ (dropDown->getParamId(), 960 + 107);
    // With no value read from the device, nothing is selected, not even None.
    EXPECT_EQ (dropDown->getSelectedIndex(), -1);

    // Focus order: the switches, the colours, then the tap half.
    EXPECT_EQ (editor->getSwitchButton (0)->getExplicitFocusOrder(), 1);
    // Colours 1 to 12 take places 25 to 36 and value 0 comes after them at 37, so the focus order
    // is not the numeric order of the values.
    EXPECT_EQ (editor->getColourButton (1)->getExplicitFocusOrder(), 25);
    EXPECT_EQ (editor->getColourButton (12)->getExplicitFocusOrder(), 36);
    EXPECT_EQ (editor->getColourButton (0)->getExplicitFocusOrder(), 37);
    EXPECT_EQ (editor->getActionButton (PPSwitchEditor::tapCopyButton)->getExplicitFocusOrder(), 38);
    EXPECT_EQ (editor->getFunctionDropDown (true, PPSwitchEditor::categorySlot)->getExplicitFocusOrder(), 41);
    EXPECT_EQ (editor->getFunctionDropDown (true, PPSwitchEditor::customSlot)->getExplicitFocusOrder(), 50);
    // The tap half takes the thirteen places 38 to 50. Another thirteen for the hold half end at
    // 63, which leaves 64 for this button.
    EXPECT_EQ (editor->getActionButton (PPSwitchEditor::layoutLinksButton)->getExplicitFocusOrder(), 64);
}

TEST_F (PPSwitchEditorTest, ASkinWithoutHeadersOrWithTwelveColoursStillBuildsTheDefinitionsPage)
{
    // The section is changed in the loaded skin after the fixture has built its own editor, so
    // only the second editor below is built from the altered skin.
    auto* section = skin.getSection ("PPSwitchEditor");
    ASSERT_NE (section, nullptr);

    // getChildByName() returns the first match only, so the search is repeated until no header is
    // left.
    while (auto* header = section->getChildByName ("Widget-Overrides-Header"))
        section->removeChildElement (header, true);

    // Appended behind the existing colours, it comes twelfth in order. As colour value 12 is Off,
    // a button for it would clash with that value.
    auto* extra = new juce::XmlElement ("Widget-color");
    extra->setAttribute ("name", "Grey");
    extra->setAttribute ("bounds", "300,300");
    extra->setAttribute ("fillColor", "ff808080");
    section->addChildElement (extra);

    // This editor has no host and is never shown, so the calls at the end of the test also have to
    // work in that state.
    PPSwitchEditor bare (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 }, &skin, &controls, nullptr);

    EXPECT_EQ (bare.getOverridesPage().getOverrideDropDown (0), nullptr);
    EXPECT_EQ (bare.getOverridesPage().getLayoutHeader (0), nullptr);
    EXPECT_NE (bare.getSwitchButton (23), nullptr);
    EXPECT_NE (bare.getColourButton (11), nullptr);
    EXPECT_EQ (bare.getColourButton (11)->getTooltip(), "Yellow-Green") << "the twelfth colour makes no button";

    int colourButtons = 0;

    // Counts by appearance and not by index: a painted button without text whose tooltip is
    // neither empty nor Off or Default. An extra button that getColourButton() does not return
    // would still be found this way.
    for (auto* child : bare.getDefinitionsPage().getChildren())
        if (auto* button = dynamic_cast<QELPaintedButton*> (child); button != nullptr && button->getButtonText().isEmpty()
                                                                    && button->getTooltip().isNotEmpty()
                                                                    && button->getTooltip() != "Off" && button->getTooltip() != "Default")
            ++colourButtons;

    EXPECT_EQ (colourButtons, 11);
    // Shows the overrides page once although its drop-downs and headers do not exist, which fails
    // if the page relies on them.
    bare.selectView (PPSwitchEditor::overridesView);
    bare.selectView (PPSwitchEditor::definitionsView);
    bare.selectSwitch (3);
    EXPECT_EQ (bare.getFunctionDropDown (true, PPSwitchEditor::categorySlot)->getParamId(), 3);
}

TEST_F (PPSwitchEditorTest, SelectingADefinitionRebindsTheDropDownsAndPollsItsPage)
{
    editor->selectSwitch (6);
    EXPECT_TRUE (editor->getSwitchButton (6)->getToggleState());
    EXPECT_FALSE (editor->getSwitchButton (0)->getToggleState());

    for (auto tap : { true, false })
        for (int slot = 0; slot < PPSwitchEditor::slotsPerHalf; ++slot)
            EXPECT_EQ (editor->getFunctionDropDown (tap, slot)->getParamId(), boundParameter (tap, slot, 6)) << tap << slot;

    ASSERT_TRUE (pollOnce());

    // Forced: every definition's colour and texts, the current one's values and labels.
    const auto values = requested (paramKindRawValue), texts = requested (paramKindValueWithText);

    for (int n = 0; n < 24; ++n)
    {
        // The colours of the 24 definitions lie at 1069 to 1092, outside the tap and hold halves.
        EXPECT_TRUE (contains (values, 1069 + n)) << n;

        for (auto id : { n, 24 + n, 216 + n, 240 + n })
            EXPECT_TRUE (contains (texts, id)) << id;
    }

    // These are the category, function and display of index 6: 6, 30 and 54 for tap, and the same
    // plus 216 for hold.
    for (auto id : { 6, 30, 54, 222, 246, 270 })
        EXPECT_TRUE (contains (values, id)) << id;

    // 66 is 6 times 11, the offset of the label of index 6. Its text is asked for once, at the
    // first character.
    EXPECT_TRUE (contains (texts, 432 + 66));
    EXPECT_TRUE (contains (texts, 696 + 66));
    EXPECT_EQ (requested (paramKindRawValue, 1).size(), 12u) << "the bank size and the eleven ring defaults";

    // The counters move from "never seen" to the device's: one more full pass, then only the
    // counters while nothing changes.
    ASSERT_TRUE (pollOnce());
    device.clearRequestLog();
    ASSERT_TRUE (pollOnce());
    // Comparing the whole list proves that no value or text request is sent along with the three
    // counter requests.
    EXPECT_EQ (receivedKinds(), (std::vector<int> { paramKindObjectValue, paramKindObjectValue, paramKindObjectValue }));

    // A write on the device moves the counter: the object is read again.
    write (object, 1069 + 2, 3.0f);
    // This poll brings in the moved counter. The reads that follow from it are looked for in the
    // next poll, so the log is cleared between the two.
    ASSERT_TRUE (pollOnce());
    device.clearRequestLog();
    ASSERT_TRUE (pollOnce());
    EXPECT_TRUE (contains (requested (paramKindRawValue), 1069 + 2));
    EXPECT_FALSE (contains (requested (paramKindRawValue, 1), 78)) << "the global object did not change";
}

TEST_F (PPSwitchEditorTest, ChangingPagesAsksEverythingOfTheNewPage)
{
    // Two polls bring the counters up to date. Without them, a full pass caused by a moved counter
    // could be mistaken for the effect of changing the page.
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (pollOnce());
    device.clearRequestLog();
    editor->selectView (PPSwitchEditor::overridesView);
    ASSERT_TRUE (pollOnce());

    const auto texts = requested (paramKindValueWithText, 199);
    // Nine layout headers and two texts for each of the 108 rows make 225 requests, with the
    // headers asked first.
    EXPECT_EQ (texts.size(), 9u + 2u * 108u);
    EXPECT_EQ (texts.front(), 1944);
    // One raw value per row: the number of the definition that the row is overridden with.
    EXPECT_EQ (requested (paramKindRawValue).size(), 108u);
    EXPECT_TRUE (requested (paramKindValueWithText).empty()) << "nothing of the Definitions page";
}

TEST_F (PPSwitchEditorTest, APresetChangeSendsOneNoticeUnlessAPanelCoversTheEditor)
{
    struct Case
    {
        const char* what;
        bool covered;
        int presetBefore, presetAfter;
    };

    // The numbers run 3, 4, 5, 6 over both cases, so each setPreset() is a real change from the
    // one before.
    const Case cases[] { { "visible", false, 3, 4 }, { "under a tool panel", true, 5, 6 } };

    // The notice is queued at once, as a request of the KR5 manager.
    const auto noticesArrived = [this] (size_t count)
    {
        return tickUntil ([&] { tickKr5(); editor->pollRequests(); return received (paramKindBlockQuery).size() >= count; });
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editor->hideEditor();
        editor->showEditor();
        setPreset (c.presetBefore);
        // Work started by reopening the editor must be over before the log is cleared, or its
        // requests would be counted with the notice.
        ASSERT_TRUE (finishOperations());
        device.clearRequestLog();
        // The host only holds a pointer to this panel, which lives for one round of the loop. The
        // pointer is set back to null below, before the panel goes away.
        juce::Component panel;
        host.covering = c.covered ? &panel : nullptr;

        // Polling twice shows that the second poll does not repeat the notice for the same preset.
        editor->poll();
        editor->poll();

        if (c.covered)
        {
            EXPECT_EQ (kr5.getNumPendingReplies(), 0) << "nothing queued while covered";
            host.covering = nullptr;
            // The change made while covered is held back and not lost: the first poll after
            // uncovering sends its notice.
            editor->poll();
        }

        ASSERT_TRUE (noticesArrived (1));
        ASSERT_EQ (received (paramKindBlockQuery).size(), 1u) << "one notice";
        EXPECT_EQ (received (paramKindBlockQuery).front().a, object);

        device.clearRequestLog();
        setPreset (c.presetAfter);
        editor->poll();
        editor->poll();
        ASSERT_TRUE (noticesArrived (1));
        EXPECT_EQ (received (paramKindBlockQuery).size(), 1u);
        ASSERT_TRUE (settle());
    }
}

TEST_F (PPSwitchEditorTest, OverrideRowsShowTheirDefinitionAndJumpToIt)
{
    device.changeParameters ([] (SimulatedParameters& p)
    {
        // Raw 0xFFFF is the stored form of None. Rows 1 and 2 get 0 and 5, which are shown
        // counting from one as "PP# 1" and "PP# 6".
        p.setRawValue (object, 960, 0xFFFF);   // -1 in 16 bits
        p.setRawValue (object, 961, 0);
        p.setRawValue (object, 962, 5);
    });
    device.changeParameters ([] (SimulatedParameters& p) { p.setDisplayText (199, 1, juce::MemoryBlock ("Looper", 6)); });
    // 109 is 108 + 1, the second text of row 1. Together with the text set on parameter 1 it gives
    // the "Looper, 3" expected below.
    write (199, 109, 3.0f);
    write (199, 1945, 65.0f);

    editor->selectView (PPSwitchEditor::overridesView);
    ASSERT_TRUE (pollOnce());

    struct Case
    {
        int row;
        const char* shown;
        bool linked, selectedLook;
    };

    const Case cases[] { { 0, "None", false, false }, { 1, "PP# 1", true, true }, { 2, "PP# 6", true, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        auto* dropDown = editor->getOverridesPage().getOverrideDropDown (c.row);
        // Stops the test if nothing is selected, as the next line dereferences the item.
        ASSERT_NE (dropDown->getItem (dropDown->getSelectedIndex()), nullptr);
        EXPECT_EQ (dropDown->getItem (dropDown->getSelectedIndex())->name, c.shown);
        EXPECT_EQ (editor->getOverridesPage().getOverrideLink (c.row)->isVisible(), c.linked);
        EXPECT_EQ (dropDown->getValueLabel()->isSelected(), c.selectedLook);
    }

    EXPECT_EQ (editor->getOverridesPage().getOverrideTypeLabel (1)->getText(), "Looper, 3");
    EXPECT_TRUE (editor->getOverridesPage().getLayoutHeader (0)->getText().startsWith ("LAYOUT 1: "));

    // "..." of row 1 jumps to definition 1.
    editor->selectSwitch (9);
    // Row 1 holds definition index 0. Index 9 was selected before, so a jump that does nothing
    // cannot pass unnoticed.
    editor->getOverridesPage().getOverrideLink (1)->sendParamChange (ParamChangeKind::click, true, 0);
    EXPECT_EQ (editor->getView(), PPSwitchEditor::definitionsView);
    // The page changes at once, but the selection is waited for on the message loop, so it may
    // arrive later.
    EXPECT_TRUE (WidgetTesting::pumpUntil ([this] { return editor->getCurrentSwitch() == 0; }));
    EXPECT_TRUE (editor->getSwitchButton (0)->getToggleState());
}

TEST_F (PPSwitchEditorTest, ClearAllOverridesWritesNoneToEveryLayoutSwitchInOrder)
{
    // Gives rows 0, 13, 26 and so on up to 104 a definition first, for example 26 % 24 = 2 for row
    // 26, so that clearing has something to overwrite.
    for (int row = 0; row < 108; row += 13)
        write (object, 960 + row, (float) (row % 24));

    editor->getOverridesPage().clearAll();
    ASSERT_TRUE (waitForWrites (108));

    const auto sent = writes();
    // One write per row is expected, for the rows changed above and for those left alone.
    ASSERT_EQ (sent.size(), 108u);

    for (int row = 0; row < 108; ++row)
    {
        EXPECT_EQ (sent[(size_t) row], std::make_pair (960 + row, -1.0f)) << row;
        EXPECT_EQ (stored (960 + row), -1.0f) << row;
    }
}

TEST_F (PPSwitchEditorTest, TheRingFollowsTheColourOrTheCategoryDefault)
{
    struct Case
    {
        const char* what;
        int colour, category, function;
        juce::String ring;
    };

    // The global defaults of tap categories 1-7 and 10-13, each a colour of its own here.
    const int defaults[] { 6119, 6120, 6121, 6122, 6123, 6124, 6125, 7440, 14896, 14897, 14898 };

    // Default i gets colour i + 1. Category 7 is entry 6 and so gets 7, Purple. Categories 8 and 9
    // are not in the list, so category 10 is entry 7 and gets 8, White, and category 13 gets 11,
    // Yellow-Green.
    for (int i = 0; i < 11; ++i)
        device.changeParameters ([&] (SimulatedParameters& p) { p.setGlobalSetting (defaults[i], (float) (i + 1)); });

    const auto ring = [] (const char* name) { return juce::String ("svg/footswitch/led-ring") + name + ".svg"; };
    // A colour other than 0 wins over the category: looper function 3 alone gives blue, but with
    // colour 1 the ring is red, and with 12 it is plain. With colour 0 the looper goes by its
    // function, and the global defaults apply to the other categories that have one. An empty
    // suffix means the plain ring.
    const Case cases[] {
        { "Red set", 1, 8, 3, ring ("-red") },
        { "Off set", 12, 8, 3, ring ("") },
        { "looper Once", 0, 8, 3, ring ("-blue") },
        { "looper Record", 0, 8, 0, ring ("-red") },
        { "looper beyond the list", 0, 8, 7, ring ("") },
        { "per-preset", 0, 9, 1, ring ("") },
        { "no function", 0, 0, 0, ring ("") },
        { "category 1", 0, 1, 0, ring ("-red") },
        { "category 7", 0, 7, 0, ring ("-purple") },
        { "category 10", 0, 10, 0, ring ("-white") },
        { "category 13", 0, 13, 0, ring ("-yellow-green") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        write (object, 1069 + 4, (float) c.colour);
        write (object, 4, (float) c.category);
        write (object, 24 + 4, (float) c.function);
        // The first poll learns that the counter has moved and the second reads the new values, as
        // in the polling test above.
        ASSERT_TRUE (pollOnce());
        ASSERT_TRUE (pollOnce());
        EXPECT_EQ (editor->getSwitchButton (4)->getRingImageName(), c.ring);
    }
}

TEST_F (PPSwitchEditorTest, TheColourButtonsShowAndWriteTheCurrentDefinitionsColour)
{
    editor->selectSwitch (2);
    write (object, 1069 + 2, 5.0f);
    ASSERT_TRUE (pollOnce());

    for (int value = 0; value < 13; ++value)
        EXPECT_EQ (editor->getColourButton (value)->getToggleState(), value == 5) << value;

    struct Case
    {
        int value;
    };

    // An ordinary colour, then the two special values: 12 for Off and 0 for Default. A check that
    // took 0 for "no colour" would lose the last write.
    for (const auto c : { Case { 7 }, Case { 12 }, Case { 0 } })
    {
        SCOPED_TRACE (c.value);
        device.clearRequestLog();
        editor->getColourButton (c.value)->triggerClick();
        // triggerClick() only posts a message in JUCE, so the message loop has to run together
        // with the engine ticks until the write arrives.
        ASSERT_TRUE (WidgetTesting::pumpUntil ([&] { tickKr5(); editor->pollRequests(); return ! received (paramKindSetValue).empty(); }));
        ASSERT_TRUE (settle());
        EXPECT_EQ (writes(), (std::vector<std::pair<int, float>> { { 1069 + 2, (float) c.value } }));
        EXPECT_EQ (stored (1069 + 2), (float) c.value);
    }
}

TEST_F (PPSwitchEditorTest, DropDownChoicesStepsResetsAndLabelsReachTheDevice)
{
    editor->selectSwitch (3);
    ASSERT_TRUE (pollOnce());
    auto* category = editor->getFunctionDropDown (true, PPSwitchEditor::categorySlot);
    ASSERT_GT (category->getItemCount(), 8);

    // A choice: kind 9 with the item's id.
    for (int i = 0; i < category->getItemCount(); ++i)
        if (category->getItem (i)->id == 8)
            category->setSelectedIndex (i, true);

    WidgetTesting::pumpMessages();
    ASSERT_TRUE (waitForWrites (1));
    EXPECT_EQ (writes(), (std::vector<std::pair<int, float>> { { 3, 8.0f } }));
    EXPECT_EQ (stored (3), 8.0f);

    // The steps and the reset of the function drop-down.
    write (object, 27, 4.0f);

    struct Step
    {
        int changeKind, messageKind;
        float expected;
    };

    // The steps build on each other, starting from the 4 written above: 5, 6, 5, 4 and finally 0
    // for the reset. Changing the order would change the expected values.
    const Step steps[] { { ParamChangeKind::stepUpCoarse, 10, 5.0f },
                         { ParamChangeKind::stepUpFine, 12, 6.0f },
                         { ParamChangeKind::stepDownCoarse, 11, 5.0f },
                         { ParamChangeKind::stepDownFine, 13, 4.0f },
                         { ParamChangeKind::doubleClick, 15, 0.0f } };

    auto* function = editor->getFunctionDropDown (true, PPSwitchEditor::functionSlot);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.messageKind);
        device.clearRequestLog();
        function->sendParamChange (step.changeKind, true, 0);
        ASSERT_TRUE (waitForWrites (1, step.messageKind));
        // The reply to one step is handled before the next step starts, so that the requests of
        // two steps do not mix.
        ASSERT_TRUE (settle());
        EXPECT_EQ (requested (step.messageKind), (std::vector<int> { 27 }));
        EXPECT_EQ (stored (27), step.expected);
    }

    // A custom label is written as eleven characters, trimmed, zeros after it.
    device.clearRequestLog();
    auto* label = editor->getFunctionDropDown (true, PPSwitchEditor::customSlot);
    label->setFreeText ("  ab  ", true);
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (waitForWrites (11));
    const auto sent = writes();
    ASSERT_EQ (sent.size(), 11u);

    for (int c = 0; c < 11; ++c)
    {
        // 97 and 98 are the character codes of "a" and "b". The label of index 3 starts at 432 +
        // 33 = 465, and the zeros erase what an earlier, longer label may have left.
        const auto expected = c == 0 ? 97.0f : (c == 1 ? 98.0f : 0.0f);
        EXPECT_EQ (sent[(size_t) c], std::make_pair (432 + 33 + c, expected)) << c;
        EXPECT_EQ (stored (432 + 33 + c), expected) << c;
    }
}

TEST_F (PPSwitchEditorTest, TheCustomLabelIsEditableOnlyForTheCustomDisplay)
{
    // The display lists come from the device's function tables; a Custom entry enables the field.
    auto* display = editor->getFunctionDropDown (false, PPSwitchEditor::displaySlot);
    auto* label = editor->getFunctionDropDown (false, PPSwitchEditor::customSlot);
    display->setItemList ({ "1  ", "2  " }, { "Default", "Custom" }, { 0, 1 }, {}, -1);

    struct Case
    {
        int display;
        bool enabled;
    };

    for (const auto c : { Case { 1, true }, Case { 0, false } })
    {
        SCOPED_TRACE (c.display);
        // 264 is 216 + 48, the display of the hold half for index 0.
        write (object, 264, (float) c.display);
        ASSERT_TRUE (pollOnce());
        ASSERT_TRUE (pollOnce());
        // The polls may have filled the list from the device again, so the two known entries are
        // put back before one is chosen.
        display->setItemList ({ "1  ", "2  " }, { "Default", "Custom" }, { 0, 1 }, {}, -1);
        // False selects without a notification, so this is not treated as a choice by the user
        // that would be written to the device.
        display->selectItemById (c.display, false);
        editor->selectSwitch (0);
        ASSERT_TRUE (pollOnce());
        EXPECT_EQ (label->isEnabled(), c.enabled);
        EXPECT_EQ (label->getTooltip(),
                   c.enabled ? juce::String() : juce::String ("To use custom display text, set Mini-Display Label to \"Custom\"."));
    }
}

TEST_F (PPSwitchEditorTest, FunctionCopyPasteAndResetWriteTheHalf)
{
    // Definition 1's tap half, as the device reports it.
    const std::vector<std::pair<int, float>> source { { 0, 4.0f }, { 24, 2.0f }, { 48, 1.0f }, { 72, 11.0f }, { 73, 1.0f },
                                                      { 74, 2.0f }, { 75, 0.0f }, { 76, 0.0f }, { 77, 0.0f } };

    for (auto [parameter, value] : source)
        write (object, parameter, value);

    device.changeParameters ([] (SimulatedParameters& p)
    {
        const char text[] { 'L', 'e', 'a', 'd' };

        for (int c = 0; c < 4; ++c)
            p.editValue (object, 432 + c, 0, (float) text[c]);
    });

    ScriptedPromptService prompts;
    // Pasting with an empty clipboard must only show a message. The scripted service records the
    // prompt and answers it, so the test does not wait for a user.
    editor->getClipboards().pasteFunction (true);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Function clipboard has no data.");
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_TRUE (received (paramKindSetValue).empty());

    // After the first two full passes only the counters are asked for, so the copy below takes
    // settled values.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (pollOnce());

    // What the device reported is copied: the values whose drop-downs show for the function.
    std::array<int, 6> copiedValues {};

    // Remembered from the editor and not taken from the source list, because the copy holds what
    // the editor shows, which can differ from what was written to the device.
    for (size_t i = 0; i < copiedValues.size(); ++i)
        copiedValues[i] = editor->getHalfValues (true).values[i].value;

    EXPECT_EQ (copiedValues[0], 11);
    editor->getClipboards().copyFunction (true);
    editor->selectSwitch (5);
    ASSERT_TRUE (pollOnce());
    device.clearRequestLog();

    // Paste into the hold half of definition 6: category, function, display, the label, values.
    editor->getClipboards().pasteFunction (false);
    // Three settings, eleven label characters and six values make 20 writes.
    ASSERT_TRUE (waitForWrites (20));
    std::vector<std::pair<int, float>> expected { { 216 + 5, 4.0f }, { 240 + 5, 2.0f }, { 264 + 5, 1.0f } };

    for (int c = 0; c < 11; ++c)
        expected.push_back ({ 696 + 55 + c, c < 4 ? (float) juce::String ("Lead")[c] : 0.0f });

    // The six hold values of index 5 start at 216 + 72 + 30 = 318.
    for (int i = 0; i < 6; ++i)
        expected.push_back ({ 288 + 30 + i, (float) copiedValues[(size_t) i] });

    // Comparing the whole list also fixes the order: category and function go out before the
    // values that belong to them.
    EXPECT_EQ (writes(), expected);

    for (auto [parameter, value] : expected)
        EXPECT_EQ (stored (parameter), value) << parameter;

    // The echo of the last write makes the next poll a full one.
    ASSERT_TRUE (settle());
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (pollOnce());
    device.clearRequestLog();
    ASSERT_TRUE (pollOnce());
    EXPECT_TRUE (requested (paramKindValueWithText).empty()) << "settled";

    // Reset asks first; Cancel writes nothing, OK resets the nine drop-downs but not the label.
    prompts.queueAnswer (1);
    // The answer has to be queued before the call, since the prompt asks for it at once. Answer 1
    // is Cancel and 0 is OK.
    editor->getClipboards().resetFunction (false);
    EXPECT_EQ (prompts.shown.back().prompt.text, "Reset hold function for switch 6?");
    ASSERT_TRUE (settle());
    EXPECT_TRUE (received (paramKindResetValue).empty());

    prompts.queueAnswer (0);
    editor->getClipboards().resetFunction (false);
    ASSERT_TRUE (waitForWrites (9, paramKindResetValue));
    // Category, function and display of index 5 in the hold half, then its six values. None of the
    // label parameters from 751 on is among them.
    EXPECT_EQ (requested (paramKindResetValue),
               (std::vector<int> { 221, 245, 269, 318, 319, 320, 321, 322, 323 }));
    EXPECT_EQ (stored (221), 0.0f);
    EXPECT_EQ (stored (696 + 55), (float) 'L') << "the label stays";
}

TEST_F (PPSwitchEditorTest, TheSwitchMenuCopiesPastesAndResetsDefinitionsOnTheDevice)
{
    ScriptedPromptService prompts;
    ScriptedMenuRunner menus;

    const auto half = [this] (int n, bool tap)
    {
        const auto base = tap ? 0 : 216;
        // Category, function and the first of the six values stand for a whole half here.
        return std::array<float, 3> { stored (base + n), stored (base + 24 + n), stored (base + 72 + 6 * n) };
    };

    write (object, 2, 8.0f);
    write (object, 26, 3.0f);
    write (object, 72 + 12, 1.0f);
    write (object, 218, 3.0f);
    write (object, 242, 5.0f);

    // Paste before any copy: nothing started.
    editor->selectSwitch (2);
    // The scripted runner picks this item when the menu opens, so it must be set before
    // showSwitchMenu().
    menus.answer = PPSwitchClipboards::pasteSwitchItem;
    editor->getClipboards().showSwitchMenu();
    ASSERT_EQ (menus.calls(), 1);
    EXPECT_EQ (menus.lastMenu().size(), 4u);
    EXPECT_EQ (menus.lastMenu()[0].text, "Copy Switch");
    EXPECT_EQ (menus.lastMenu()[1].text, "Paste Switch");
    EXPECT_TRUE (menus.lastMenu()[2].separator);
    EXPECT_EQ (menus.lastMenu()[3].text, "Reset Switch");
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Switch clipboard has no data.");

    // Copy: the clipboard fills at the end of the copy; a paste before that has no data.
    menus.answer = PPSwitchClipboards::copySwitchItem;
    editor->getClipboards().showSwitchMenu();
    menus.answer = PPSwitchClipboards::pasteSwitchItem;
    editor->getClipboards().showSwitchMenu();
    EXPECT_EQ (prompts.shown.back().prompt.text, "Switch clipboard has no data.");
    ASSERT_TRUE (finishOperations());

    editor->selectSwitch (9);
    editor->getClipboards().showSwitchMenu();
    // Pasting a switch runs as operations on the device. settle() would not wait for these, as it
    // sees only the editor's requests.
    ASSERT_TRUE (finishOperations());
    EXPECT_EQ (half (9, true), half (2, true));
    EXPECT_EQ (half (9, false), half (2, false));
    // The comparison of the halves would also hold if both were zero, so one known value is
    // checked as well.
    EXPECT_EQ (stored (9), 8.0f);

    // Reset: Cancel keeps it, OK clears both halves.
    prompts.queueAnswer (1);
    menus.answer = PPSwitchClipboards::resetSwitchItem;
    editor->getClipboards().showSwitchMenu();
    EXPECT_EQ (prompts.shown.back().prompt.text, "Are you sure you want to reset the tap and hold in the current switch?");
    ASSERT_TRUE (finishOperations());
    EXPECT_EQ (stored (9), 8.0f);

    prompts.queueAnswer (0);
    editor->getClipboards().showSwitchMenu();
    ASSERT_TRUE (finishOperations());
    EXPECT_EQ (stored (9), 0.0f);
    EXPECT_EQ (stored (216 + 9), 0.0f);
    EXPECT_EQ (stored (2), 8.0f) << "the source stays";
}

TEST_F (PPSwitchEditorTest, ALateReplyForTheSwitchShownBeforeStaysWithThatSwitch)
{
    write (object, 1, 8.0f);
    write (object, 7, 3.0f);
    editor->selectSwitch (1);
    clock.advance (settings.getSwitchPollInterval() + 1);
    // The requests for index 1 are on their way now, and the test deliberately does not wait for
    // the replies.
    editor->poll();

    // The user picks definition 8 before the replies for definition 2 are handled.
    editor->selectSwitch (7);
    // Here the replies for index 1 are handled while index 7 is shown. Filed under the current
    // switch, they would put category 8 into the wrong definition.
    ASSERT_TRUE (settle());
    EXPECT_NE (editor->getHalfValues (true).category.value, 8) << "definition 2's category is not definition 8's";

    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (editor->getHalfValues (true).category.value, 3);

    // The copy takes the values held in the editor, so a misplaced reply would not only be shown
    // wrongly but also be written to another switch.
    editor->getClipboards().copyFunction (true);
    device.clearRequestLog();
    editor->selectSwitch (11);
    editor->getClipboards().pasteFunction (true);
    ASSERT_TRUE (waitForWrites (20));
    EXPECT_EQ (stored (11), 3.0f) << "the copied category is definition 8's";
}

TEST_F (PPSwitchEditorTest, TheEditorsButtonsOpenTheLinksAndShowPages)
{
    editor->selectSwitch (4);
    editor->getActionButton (PPSwitchEditor::layoutLinksButton)->triggerClick();
    WidgetTesting::pumpMessages();
    ASSERT_EQ (host.openedLinks.size(), 1u);
    // The last number is the index of the selected definition, 4 after the selection above.
    EXPECT_EQ (host.openedLinks[0], (std::array<int, 3> { 18, -1, 4 }));

    editor->getPageButton (0)->sendParamChange (ParamChangeKind::click, true, 0);
    EXPECT_EQ (editor->getView(), PPSwitchEditor::overridesView);
    EXPECT_TRUE (editor->getOverridesPage().isVisible());
    EXPECT_FALSE (editor->getDefinitionsPage().isVisible());
    EXPECT_TRUE (editor->getPageButton (0)->isSelected());
    EXPECT_FALSE (editor->getPageButton (1)->isSelected());

    editor->hideEditor();
    EXPECT_FALSE (editor->isVisible());
    EXPECT_EQ (editor->getView(), PPSwitchEditor::overridesView) << "the page survives hiding";
}

TEST_F (PPSwitchEditorTest, ClickingADefinitionLeavesOnlyItsButtonOn)
{
    // The order goes forwards and backwards and includes index 0, so both neighbours and distant
    // buttons have to be switched off.
    for (auto n : { 2, 4, 0, 1 })
    {
        editor->getSwitchButton (n)->triggerClick();
        // The click is delivered through the message loop, so the states are valid only after
        // pumping it.
        WidgetTesting::pumpMessages();

        for (int other = 0; other < PPSwitchEditor::numSwitches; ++other)
            EXPECT_EQ (editor->getSwitchButton (other)->getToggleState(), other == n) << "after " << n << ": " << other;

        EXPECT_EQ (editor->getCurrentSwitch(), n);
    }
}

TEST_F (PPSwitchEditorTest, NoColourButtonCoversAFunctionDropDownOrItsCaption)
{
    for (int value = 0; value < PPSwitchEditor::numColourValues; ++value)
    {
        auto* button = editor->getColourButton (value);
        ASSERT_NE (button, nullptr);
        // Bounds are relative to a component's parent. Both areas are converted to the editor's
        // coordinates, since those of different parents could not be compared.
        const auto buttonArea = editor->getLocalArea (button->getParentComponent(), button->getBounds());

        for (auto tap : { true, false })
        {
            for (int slot = 0; slot < PPSwitchEditor::slotsPerHalf; ++slot)
            {
                auto* dropDown = editor->getFunctionDropDown (tap, slot);
                ASSERT_NE (dropDown, nullptr);
                const auto area = editor->getLocalArea (dropDown->getParentComponent(), dropDown->getBounds());
                // Slots that are hidden at the moment are checked as well, because they appear as
                // soon as a function needs them.
                EXPECT_FALSE (area.intersects (buttonArea)) << "colour " << value << ", slot " << slot;
            }
        }
    }
}
