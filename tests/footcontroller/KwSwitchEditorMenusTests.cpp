/*
 * Drives the layout and switch menus of the editor with scripted choices and prompt answers, then
 * checks what reaches the simulated KR5. A test fills layouts with seeded values, opens the
 * editor, picks an item and lets the started operation run out before it compares snapshots or
 * single parameters. Write counts come from the device's request log, so a step that is to be
 * counted alone needs that log cleared first. Menu and prompt answers have to be set before the
 * click, because the choice takes effect within it.
 */
#include "footcontroller/KwLayoutSnapshot.h"
#include "footcontroller/KwSwitchEditorMenus.h"
#include "footcontroller/KwSwitchEditorTestFixture.h"

using namespace KwSwitchEditorTesting;

namespace
{
using Item = KwSwitchEditorMenus::LayoutMenuItem;
using SwitchItem = KwSwitchEditorMenus::SwitchMenuItem;

// These are positions in the prompt's button list { "OK", "Cancel" }, so 0 answers OK and 1
// answers Cancel.
constexpr int ok = 0, cancel = 1;

/** The layout and switch menus against the simulated KR5. */
class KwSwitchEditorMenusTest : public KwSwitchEditorTest
{
protected:
    // Two layouts with the same content give equal vectors wherever they are stored, which is what
    // lets a test compare the target of a paste with its source.
    std::vector<float> layoutSnapshot (int layout) const
    {
        return device.readParameters ([layout] (const SimulatedParameters& p) { return KwLayoutSnapshot::read (p, layout); });
    }

    // A switch's tap function becomes the seed plus the switch index: seed 30 gives 40 at index 10
    // and 39 at index 9. Different seeds therefore make layouts that can be told apart.
    void fillLayout (int layout, const juce::String& name, int seed)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { KwLayoutSnapshot::fill (p, layout, name, seed); });
    }

    /** Chooses an item of a group's menu with its button; the operation it starts runs to its end. */
    void chooseFromMenu (const char* group, int item)
    {
        // The scripted runner hands back this value as the chosen item; 0 stands for a menu closed
        // without a choice.
        menus.answer = item;
        editor->buttonClicked (button (group, "btnEditMenu"));
        EXPECT_TRUE (finishLongOperations());
        EXPECT_TRUE (device.waitUntilIdle());
    }

    /** Ticks until no operation runs: those over all nine layouts send thousands of requests,
        which take a while on a loaded machine. */
    bool finishLongOperations()
    {
        // The result is kept rather than returned at once, since finishOperations() has to run as
        // well, even after a timeout. Both have to succeed.
        const auto ended = TestTicks::tickUntil ([this] { return kr5.getRunningOperations().isEmpty(); },
                                                 [this] { tickKr5(); juce::Thread::sleep (1); }, 60000);
        return finishOperations() && ended;
    }

    // Set and reset requests are added up, so a write of either kind counts. The sum covers the
    // log since the last clearRequestLog(), which openEditor() calls at its end.
    size_t writesOfKinds() const { return received (paramKindSetValue).size() + received (paramKindResetValue).size(); }

    ScriptedMenuRunner menus;
    ScriptedPromptService prompts;
};
} // namespace

//==============================================================================
TEST_F (KwSwitchEditorMenusTest, TheLayoutMenuListsItsItemsAtItsButton)
{
    openEditor();
    chooseFromMenu ("Layout", 0);

    ASSERT_EQ (menus.calls(), 1);
    EXPECT_EQ (menus.targets.back(), editor->findWidget ("Layout", "btnEditMenu"));
    // Id 0 marks a separator in this table, so the three pairs with an empty text are the lines
    // between the groups and the menu has eleven entries.
    const std::vector<std::pair<int, juce::String>> expected {
        { Item::copyLayoutItem, "Copy Layout" },         { Item::pasteLayoutItem, "Paste Layout" },         { 0, "" },
        { Item::clearLayoutItem, "Clear Layout" },       { Item::clearAllLayoutsItem, "Clear All Layouts" }, { 0, "" },
        { Item::importLayoutItem, "Import Layout..." },  { Item::exportLayoutItem, "Export Layout..." },    { 0, "" },
        { Item::importAllLayoutsItem, "Import All Layouts..." }, { Item::exportAllLayoutsItem, "Export All Layouts..." }
    };

    ASSERT_EQ (menus.lastMenu().size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& entry = menus.lastMenu()[i];
        EXPECT_EQ (entry.separator, expected[i].first == 0) << i;
        EXPECT_EQ (entry.id, expected[i].first) << i;
        EXPECT_EQ (entry.text, expected[i].second) << i;
        // A separator's enabled flag doesn't matter. The real items have to be enabled, Paste
        // Layout included, although nothing has been copied yet.
        EXPECT_TRUE (entry.separator || entry.enabled) << i;
    }

    EXPECT_TRUE (button ("Layout", "btnEditMenu")->isEnabled());
    EXPECT_TRUE (button ("Switches", "btnEditMenu")->isEnabled());
    EXPECT_EQ (writesOfKinds(), 0u) << "a dismissed menu does nothing";
}

TEST_F (KwSwitchEditorMenusTest, ACopiedLayoutPastesIntoAnotherWhileBothKeepTheirOwnPlaces)
{
    fillLayout (1, "Lead Rig", 40);
    fillLayout (4, "Clean", 70);
    std::vector<std::vector<float>> before;

    for (int layout = 0; layout < numKwLayouts; ++layout)
        before.push_back (layoutSnapshot (layout));

    const auto& layout2 = before[1];
    // If the two layouts were equal beforehand, a paste that wrote nothing would still pass the
    // comparison further down.
    ASSERT_NE (layout2, before[4]);

    openEditor();
    editor->selectLayout (1, false);
    chooseFromMenu ("Layout", Item::copyLayoutItem);
    EXPECT_EQ (writesOfKinds(), 0u) << "a copy only reads";

    editor->selectLayout (4, false);
    chooseFromMenu ("Layout", Item::pasteLayoutItem);

    EXPECT_EQ (layoutSnapshot (4), layout2);
    EXPECT_TRUE (prompts.shown.empty());

    // Every other layout stays as it was.
    for (int layout = 0; layout < numKwLayouts; ++layout)
    {
        if (layout == 4)
            continue;

        EXPECT_EQ (layoutSnapshot (layout), before[(size_t) layout]) << layout;
    }
}

TEST_F (KwSwitchEditorMenusTest, PastesWithoutACopyTellSoAndWriteNothing)
{
    openEditor();
    const struct
    {
        const char* group;
        int item;
        const char* text;
    } cases[] { { "Layout", Item::pasteLayoutItem, "Layout clipboard has no data." },
                { "Switches", SwitchItem::pasteSwitchItem, "Switch clipboard has no data." } };

    for (auto& c : cases)
    {
        prompts.shown.clear();
        chooseFromMenu (c.group, c.item);
        ASSERT_EQ (prompts.shown.size(), 1u) << c.text;
        EXPECT_EQ (prompts.shown[0].prompt.text, c.text);
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
        EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray { "OK" });
    }

    EXPECT_EQ (writesOfKinds(), 0u);
    EXPECT_TRUE (kr5.getRunningOperations().isEmpty());
}

TEST_F (KwSwitchEditorMenusTest, ClearingALayoutOrAllAsksFirstAndCancelWritesNothing)
{
    // The cleared list holds the indices of the layouts expected to change. It is empty for the
    // Cancel rows, which then also expect no writes at all.
    const struct
    {
        int item, answer;
        const char* question;
        std::vector<int> cleared;
    } cases[] {
        { Item::clearLayoutItem, cancel, "Are you sure you want to reset ALL tap and hold switches in the current layout?", {} },
        { Item::clearLayoutItem, ok, "Are you sure you want to reset ALL tap and hold switches in the current layout?", { 2 } },
        { Item::clearAllLayoutsItem, cancel, "Are you sure you want to reset ALL tap and hold switches in ALL layouts?", {} },
        { Item::clearAllLayoutsItem, ok, "Are you sure you want to reset ALL tap and hold switches in ALL layouts?",
          { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
    };

    openEditor();
    editor->selectLayout (2, false);

    for (auto& c : cases)
    {
        // Filled anew in each round, because the OK rows clear layouts. The seeds run from 5 for
        // the first layout to 85 for the ninth, so no layout starts out looking cleared.
        for (int layout = 0; layout < numKwLayouts; ++layout)
            fillLayout (layout, "Layout " + juce::String (layout + 1), 10 * layout + 5);

        std::vector<std::vector<float>> before;

        for (int layout = 0; layout < numKwLayouts; ++layout)
            before.push_back (layoutSnapshot (layout));

        device.clearRequestLog();
        prompts.shown.clear();
        prompts.queueAnswer (c.answer);
        chooseFromMenu ("Layout", c.item);

        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.text, c.question);
        EXPECT_EQ (prompts.shown[0].prompt.buttons, (juce::StringArray { "OK", "Cancel" }));
        EXPECT_EQ (writesOfKinds() == 0, c.cleared.empty()) << c.question;

        for (int layout = 0; layout < numKwLayouts; ++layout)
        {
            const auto isCleared = std::find (c.cleared.begin(), c.cleared.end(), layout) != c.cleared.end();
            const auto now = layoutSnapshot (layout);
            // Checks both directions: a listed layout must have changed, and one not listed must
            // equal its earlier snapshot.
            EXPECT_EQ (now != before[(size_t) layout], isCleared) << c.question << " layout " << layout;

            // A cleared layout has no name and its switches none of the categories given.
            if (! isCleared)
                continue;

            for (auto half : { KwSwitchHalf::tap, KwSwitchHalf::hold })
                for (int s = 0; s < numKwSwitches; ++s)
                    EXPECT_EQ (stored (getKwCategoryParamId (half, layout, s)), 0.0f);
        }
    }
}

TEST_F (KwSwitchEditorMenusTest, ASwitchCopiedPastesElsewhereAndResetAsksFirst)
{
    // With these seeds the tap function is 30 + 10 = 40 at the source and 90 + 2 = 92 at the
    // target, so the paste has to change a value to pass.
    fillLayout (1, "Two", 30);
    fillLayout (0, "One", 90);
    openEditor();

    // Layout 2, switch 11.
    editor->selectLayout (1, false);
    editor->selectSwitch (10);

    // Paste Switch stays disabled while the copy runs: the clipboard fills when it ends.
    menus.answer = SwitchItem::copySwitchItem;
    // Clicked directly, because chooseFromMenu() would let the copy finish and the menu during the
    // copy could not be seen.
    editor->buttonClicked (button ("Switches", "btnEditMenu"));
    // The layout is in the upper 16 bits and the switch in the lower ones: layout index 1 and
    // switch index 10 (0x0A) give 0x0001000A.
    EXPECT_EQ (kr5.getOperations().copySwitch.packedArg, 0x0001000A);
    EXPECT_FALSE (menus.lastMenu()[1].enabled);
    menus.answer = 0;
    editor->buttonClicked (button ("Switches", "btnEditMenu"));
    EXPECT_EQ (menus.lastMenu()[1].text, "Paste Switch");
    EXPECT_FALSE (menus.lastMenu()[1].enabled);

    ASSERT_TRUE (finishOperations());
    editor->buttonClicked (button ("Switches", "btnEditMenu"));
    EXPECT_TRUE (menus.lastMenu()[1].enabled) << "both halves arrived";

    // Pasted into layout 1, switch 3: its tap, hold and override are those of layout 2, switch 11.
    editor->selectLayout (0, false);
    editor->selectSwitch (2);
    chooseFromMenu ("Switches", SwitchItem::pasteSwitchItem);

    // A sample of the copied data. Value indices 0 and 5 are the first and last of a half's six
    // values, and the ring colour belongs to the switch as a whole, with no half in its id.
    for (auto [from, to] : { std::pair { getKwFunctionParamId (KwSwitchHalf::tap, 1, 10), getKwFunctionParamId (KwSwitchHalf::tap, 0, 2) },
                             { getKwSwitchValueParamId (KwSwitchHalf::tap, 1, 10, 0), getKwSwitchValueParamId (KwSwitchHalf::tap, 0, 2, 0) },
                             { getKwSwitchValueParamId (KwSwitchHalf::hold, 1, 10, 5), getKwSwitchValueParamId (KwSwitchHalf::hold, 0, 2, 5) },
                             { getKwCustomLabelParamId (KwSwitchHalf::tap, 1, 10), getKwCustomLabelParamId (KwSwitchHalf::tap, 0, 2) },
                             { getKwRingColourParamId (1, 10), getKwRingColourParamId (0, 2) } })
        EXPECT_EQ (stored (to), stored (from)) << to;

    EXPECT_EQ (stored (getKwFunctionParamId (KwSwitchHalf::tap, 0, 2)), 40.0f);
    EXPECT_EQ (stored (getPresetKwOverrideParamId (0, 2), perPreset), -1.0f);
    EXPECT_EQ (stored (getKwFunctionParamId (KwSwitchHalf::tap, 0, 3)), 93.0f) << "the next switch is untouched";

    // Reset Switch of layout 2, switch 11: Cancel writes nothing, OK clears it.
    editor->selectLayout (1, false);
    editor->selectSwitch (10);

    // Cancel goes first, while the switch still has something to reset; this order also leaves the
    // result of OK for the checks below.
    for (auto answer : { cancel, ok })
    {
        device.clearRequestLog();
        prompts.shown.clear();
        prompts.queueAnswer (answer);
        chooseFromMenu ("Switches", SwitchItem::resetSwitchItem);
        ASSERT_EQ (prompts.texts(), juce::StringArray { "Are you sure you want to reset the tap and hold in the current switch?" });
        EXPECT_EQ (writesOfKinds() == 0, answer == cancel);
    }

    EXPECT_EQ (kr5.getOperations().clearSwitch.packedArg, 0x0001000A);
    EXPECT_EQ (stored (getKwFunctionParamId (KwSwitchHalf::tap, 1, 10)), 0.0f);
    EXPECT_EQ (stored (getKwSwitchValueParamId (KwSwitchHalf::hold, 1, 10, 5)), 0.0f);
    EXPECT_EQ (stored (getKwFunctionParamId (KwSwitchHalf::tap, 1, 9)), 39.0f) << "the switch before is untouched";
}

TEST_F (KwSwitchEditorMenusTest, ACopyAlreadyRunningIsNotStartedAgainButEmptiesTheClipboard)
{
    fillLayout (1, "Two", 30);
    openEditor();
    editor->selectLayout (1, false);
    chooseFromMenu ("Switches", SwitchItem::copySwitchItem);
    menus.answer = 0;
    editor->buttonClicked (button ("Switches", "btnEditMenu"));
    ASSERT_TRUE (menus.lastMenu()[1].enabled);

    // A copy is running: choosing Copy Switch again starts nothing and Paste has no data.
    ASSERT_TRUE (kr5.getSwitches().startCopyKwSwitch (0, 0));
    menus.answer = SwitchItem::copySwitchItem;
    editor->buttonClicked (button ("Switches", "btnEditMenu"));
    // Copying the selected switch would have put layout index 1 into the upper half, at least
    // 0x00010000, so 0 shows that the copy started above for layout 0, switch 0 is still the one
    // running.
    EXPECT_EQ (kr5.getOperations().copySwitch.packedArg, 0) << "the running copy keeps its argument";
    menus.answer = 0;
    editor->buttonClicked (button ("Switches", "btnEditMenu"));
    // Choosing Copy Switch dropped the earlier data although no new copy began, so Paste Switch
    // can't offer stale content.
    EXPECT_FALSE (menus.lastMenu()[1].enabled);
    ASSERT_TRUE (finishOperations());
}

TEST_F (KwSwitchEditorMenusTest, OverridesCopyPasteAndClearThroughTheSwitchMenu)
{
    // Layout 1: switch 1 without override, switch 2 overridden by PP# 3.
    device.changeParameters ([] (SimulatedParameters& p)
    {
        // Stored numbers start at zero, so 2 is PP# 3 and 5 is PP# 6; -1 stands for no override.
        p.editValue (perPreset, getPresetKwOverrideParamId (0, 0), 0, -1.0f);
        p.editValue (perPreset, getPresetKwOverrideParamId (0, 1), 0, 2.0f);
        p.editValue (perPreset, getPresetKwOverrideParamId (0, 2), 0, 5.0f);
    });

    openEditor();
    ASSERT_TRUE (pollOnce());

    const auto entries = [this] { return menus.lastMenu(); };
    const auto showMenu = [this] (int item)
    {
        menus.answer = item;
        editor->buttonClicked (button ("Switches", "btnEditMenu"));
        EXPECT_TRUE (waitForWrites (0));
    };

    editor->selectSwitch (0);
    showMenu (0);
    ASSERT_EQ (entries().size(), 7u);
    EXPECT_EQ (entries()[4].text, "Copy Override");
    EXPECT_FALSE (entries()[5].enabled) << "Paste Override waits for a copy";
    EXPECT_FALSE (entries()[6].enabled) << "no override to clear";

    // The missing override copied and pasted over switch 2 clears it there.
    showMenu (SwitchItem::copyOverrideItem);
    editor->selectSwitch (1);
    showMenu (0);
    EXPECT_TRUE (entries()[5].enabled);
    EXPECT_TRUE (entries()[6].enabled);
    showMenu (SwitchItem::pasteOverrideItem);
    // The paste reaches the device some time after the choice, so the condition keeps calling
    // pollRequests() until -1 has replaced the 2.
    EXPECT_TRUE (tickUntil ([this] { editor->pollRequests(); return stored (getPresetKwOverrideParamId (0, 1), perPreset) == -1.0f; }));

    // Clear Override of switch 3.
    editor->selectSwitch (2);
    showMenu (SwitchItem::clearOverrideItem);
    EXPECT_TRUE (tickUntil ([this] { editor->pollRequests(); return stored (getPresetKwOverrideParamId (0, 2), perPreset) == -1.0f; }));
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (KwSwitchEditorMenusTest, ARightPressOnASwitchSelectsItAndShowsTheSwitchMenuAtTheMouse)
{
    openEditor();
    auto* control = controlShowing (5);
    ASSERT_NE (control, nullptr);

    editor->mouseDown (WidgetTesting::mouseEventIn (*control, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (menus.calls(), 0) << "a left press shows no menu";

    editor->mouseDown (WidgetTesting::mouseEventIn (*control, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ASSERT_EQ (menus.calls(), 1);
    // A null target stands for the mouse position; a menu opened by a button has that button as
    // its target.
    EXPECT_EQ (menus.targets.back(), nullptr);
    EXPECT_EQ (menus.lastMenu()[0].text, "Copy Switch");
    EXPECT_EQ (editor->getCurrentSwitch(), 5);
    EXPECT_TRUE (control->getToggleState());
}
