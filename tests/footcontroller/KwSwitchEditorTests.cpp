/*
 * Checks the switch editor against the simulated KR5: how the skin places it, how arrangement,
 * view, layout and switch are chosen, and which requests and writes follow. A typical test writes
 * parameters to the device, opens the editor, polls until the replies are in and then looks at
 * widgets or at the device's stored values. A change on the device shows in the editor after a
 * poll has fetched it, so the polls between a write and a check can't be left out. Clicks made
 * with triggerClick() are posted as messages and take effect in pumpMessages(). Layouts, views and
 * switches count from zero in the editor, while some device parameters count from one.
 */
#include "footcontroller/KwSwitchEditorTestFixture.h"

using namespace KwSwitchEditorTesting;

//==============================================================================
TEST_F (KwSwitchEditorTest, TheSkinBuildsTheGroupsAndTheGridInTheirPlaces)
{
    openEditor();

    // The grid from the origin of the switches' background field (8, 116).
    for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
    {
        auto* control = editor->getSwitchControl (p);
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->getName(), "footswitch");
        // Positions 0 to 5 are the lower row and 6 to 11 the upper one, since y grows downwards:
        // position 0 lies at (208, 235) and position 7 at (358, 123).
        EXPECT_EQ (control->getBounds(), juce::Rectangle<int> (8 + 200 + 150 * (p % 6), 116 + (p < 6 ? 119 : 7), 129, 103)) << p;
    }

    // Layout buttons "1"-"8" in two rows of four, 29 pixels apart, and "9/Master".
    for (int i = 0; i < 8; ++i)
    {
        auto* layout = button ("Layout", "btnLayout" + juce::String (i + 1));
        ASSERT_NE (layout, nullptr);
        EXPECT_EQ (layout->getButtonText(), juce::String (i + 1));
        // Button 6 (i = 5), for instance, belongs at (16 + 29, 42 + 29) = (45, 71), in the second
        // column of the second row.
        EXPECT_EQ (layout->getPosition(), juce::Point<int> (16 + 29 * (i % 4), 42 + 29 * (i / 4))) << i;
    }

    EXPECT_EQ (button ("Layout", "btnLayoutMaster")->getButtonText(), "9/Master");

    for (auto [group, name] : { std::pair { "Layout", "btnEditMenu" }, { "Layout", "btnLayoutMenu" }, { "Layout", "btnLayoutUp" },
                                { "Layout", "btnLayoutDown" }, { "Layout", "editLayoutNumber" }, { "Layout", "editLayoutName" },
                                { "Layout", "btnShowEdits1" }, { "Layout", "btnShowEdits3" }, { "Layout", "btnEZMode" },
                                { "Layout", "btnDevices" }, { "Layout", "btnCsMidi" }, { "Layout", "btnFSConfig" },
                                { "Switches", "btnEditMenu" }, { "Switches", "ddShowAs" }, { "Switches", "btnView4" },
                                { "Switches", "btnFunctionLcd" }, { "Switches", "btnFunctionFuncs" } })
        EXPECT_NE (editor->findWidget (group, name), nullptr) << group << " " << name;

    // The built-in skin has no fourth follow button and no direct arrangement buttons.
    for (auto [group, name] : { std::pair { "Layout", "btnShowEdits4" }, { "Switches", "btnShow3" }, { "Switches", "btnShow12" } })
        EXPECT_EQ (editor->findWidget (group, name), nullptr) << name;

    // The layout and switch menus are offered.
    EXPECT_TRUE (button ("Layout", "btnEditMenu")->isEnabled());
    EXPECT_TRUE (button ("Switches", "btnEditMenu")->isEnabled());

    EXPECT_EQ (button ("Layout", "btnDevices")->getButtonText(), "Devices");
    EXPECT_EQ (button ("Layout", "btnFSConfig")->getButtonText(), "KW Config");
    EXPECT_EQ (button ("Layout", "btnLayout1")->getExplicitFocusOrder(), 1);
    EXPECT_EQ (button ("Layout", "btnLayoutMaster")->getExplicitFocusOrder(), 9);
    // The upper row comes before the lower one in keyboard order: position 6 has a focus number
    // six below that of position 0, which lies right under it.
    EXPECT_EQ (editor->getSwitchControl (6)->getExplicitFocusOrder() + 6, editor->getSwitchControl (0)->getExplicitFocusOrder());
}

TEST_F (KwSwitchEditorTest, TheSettingChoosesTheArrangementAndItsViews)
{
    struct Case
    {
        int kwDevice, arrangement, enabledViews;
    };

    // The number of enabled view buttons follows from how many views it takes to reach twelve
    // switches: four with three switches, two with six or nine, and none to choose from when all
    // twelve are shown at once. A setting of 0 is treated like 12.
    for (auto c : { Case { 3, 0, 4 }, Case { 6, 1, 2 }, Case { 9, 2, 2 }, Case { 12, 3, 0 }, Case { 0, 3, 0 } })
    {
        settings.set (Setting::kwDevice, c.kwDevice);
        // The editor is built but not opened: its constructor already takes the arrangement from
        // the setting, so each case needs a new one.
        editor = std::make_unique<KR5KwSwitchEditor> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                      &skin, nullptr, &controls);
        EXPECT_EQ (editor->getShowAs(), c.arrangement) << c.kwDevice;
        EXPECT_EQ (editor->getView(), 0);

        for (int v = 0; v < 4; ++v)
            EXPECT_EQ (button ("Switches", "btnView" + juce::String (v + 1))->isEnabled(), v < c.enabledViews) << c.kwDevice << " " << v;
    }

    // VA-6, view 2, then VO-12: stored as 12, no view buttons, back to view 1.
    settings.set (Setting::kwDevice, 6);
    editor = std::make_unique<KR5KwSwitchEditor> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 }, &skin, nullptr);
    editor->chooseView (1);
    EXPECT_EQ (editor->getView(), 1);
    EXPECT_TRUE (button ("Switches", "btnView2")->getToggleState());

    editor->setShowAs (KwSwitchEditor::vo12);
    EXPECT_EQ (settings.get (Setting::kwDevice), 12);
    EXPECT_EQ (editor->getView(), 0);
    EXPECT_TRUE (button ("Switches", "btnView1")->getToggleState());

    for (int v = 1; v <= 4; ++v)
        EXPECT_FALSE (button ("Switches", "btnView" + juce::String (v))->isEnabled());
}

TEST_F (KwSwitchEditorTest, EachArrangementNumbersItsPositionsAndDimsTheInactiveOnes)
{
    // The entry numbers[p] is the switch index shown at grid position p, while active holds the
    // positions, not the switch indices, that stay opaque.
    struct Case
    {
        int arrangement, view, va6Mode;
        std::vector<int> numbers;
        std::set<int> active;
    };

    const std::vector<int> straight { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    // In arrangement 1, view 0 has its active positions 0, 1, 2, 6, 7, 8 carry switches 0 to 5,
    // and view 1 has positions 3, 4, 5, 9, 10, 11 carry 6 to 11. With va6Mode 1 the numbering
    // stays straight, so the positions of view 1 carry 3, 4, 5, 9, 10, 11 instead. In arrangement
    // 2, view 0 shows switches 0 to 8 and view 1 brings 9 to 11 to the first three positions.
    const Case cases[] {
        { 0, 0, 0, straight, { 0, 1, 2 } },
        { 0, 3, 0, straight, { 9, 10, 11 } },
        { 1, 0, 0, { 0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 10, 11 }, { 0, 1, 2, 6, 7, 8 } },
        { 1, 1, 0, { 0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 10, 11 }, { 3, 4, 5, 9, 10, 11 } },
        { 1, 1, 1, straight, { 3, 4, 5, 9, 10, 11 } },
        { 2, 0, 0, { 0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8 }, { 0, 1, 2, 3, 4, 5, 9, 10, 11 } },
        { 2, 1, 0, { 9, 10, 11, 3, 4, 5, 0, 1, 2, 6, 7, 8 }, { 0, 1, 2 } },
        { 3, 0, 0, straight, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    };

    openEditor();

    for (const auto& c : cases)
    {
        // The VA-6 numbering follows the device's global setting 7439.
        write (1, 7439, (float) c.va6Mode);
        // The numbering uses the mode the editor has read, so this poll has to come before the
        // arrangement and view are set and checked.
        pollOnce();
        // The arrangement is set before the view, because a change of arrangement can put the view
        // back to the first, as with VO-12 in the test above.
        editor->setShowAs (c.arrangement);
        editor->setView (c.view);
        EXPECT_EQ (numbering(), c.numbers) << c.arrangement << " view " << c.view << " T " << c.va6Mode;
        EXPECT_EQ (activePositions(), c.active) << c.arrangement << " view " << c.view << " T " << c.va6Mode;

        for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
        {
            if (c.active.count (p) == 0)
            {
                // JUCE keeps a component's alpha in 8 bits, so 0.33 reads back as 84/255, about
                // 0.3294; the tolerance allows for that.
                EXPECT_NEAR (editor->getSwitchControl (p)->getAlpha(), 0.33f, 0.005f);
            }
        }
    }
}

TEST_F (KwSwitchEditorTest, TheFirstOpeningShowsTheKr5AndLaterOnesKeepTheChoice)
{
    openEditor();

    auto* showAs = dynamic_cast<Z3DropDownCtrl*> (editor->findWidget ("Switches", "ddShowAs"));
    ASSERT_NE (showAs, nullptr);
    ASSERT_EQ (showAs->getItemCount(), 3);
    EXPECT_EQ (showAs->getItem (0)->name, "KR5");
    // The ids are arrangement numbers and don't follow the order of the list, which is why the
    // first item has id 2.
    EXPECT_EQ (showAs->getItem (0)->id, 2);
    EXPECT_EQ (showAs->getItem (1)->id, 1);
    EXPECT_EQ (showAs->getItem (2)->name, "VO-12");
    EXPECT_EQ (showAs->getCurrentItemId(), 2);
    EXPECT_EQ (editor->getShowAs(), KwSwitchEditor::kr5);
    EXPECT_EQ (activePositions().size(), 9u);
    EXPECT_TRUE (button ("Layout", "btnShowEdits1")->getToggleState());

    // Following the KR5 wrote its layout and view: layout 1, view 1.
    ASSERT_TRUE (waitForStored (2237, 1.0f));
    ASSERT_TRUE (waitForStored (5640, 1.0f));

    editor->setShowAs (KwSwitchEditor::vo12);
    editor->closeEditor();
    editor->openEditor();
    // Opening the same editor a second time must not repeat the first opening's switch to the KR5,
    // and the list keeps its three items rather than being filled twice.
    EXPECT_EQ (editor->getShowAs(), KwSwitchEditor::vo12);
    EXPECT_EQ (showAs->getItemCount(), 3);
    EXPECT_EQ (activePositions().size(), 12u);
}

TEST_F (KwSwitchEditorTest, DroppingASwitchOnAnotherMovesCopiesOrSwapsItOnTheDevice)
{
    struct Case
    {
        FootswitchCtrl::DragMode mode;
        int expectedAtTarget, expectedAtSource;
    };

    // Switch 3 of layout 2 has tap function 33, switch 7 has 77; a moved switch leaves its place
    // cleared (function 0).
    for (auto c : { Case { FootswitchCtrl::moveDrag, 33, 0 }, Case { FootswitchCtrl::copyDrag, 33, 33 },
                    Case { FootswitchCtrl::swapDrag, 33, 77 } })
    {
        // Written again in each round, since the case before has changed them. The ids are 108 +
        // 12 + 2 = 122 and 108 + 12 + 6 = 126.
        write (kw, tapFunctionOf (1, 2), 33.0f);
        write (kw, tapFunctionOf (1, 6), 77.0f);

        openEditor();
        editor->setShowAs (KwSwitchEditor::vo12);
        editor->selectLayout (1, false);
        editor->switchDropped (controlShowing (2), controlShowing (6), c.mode);

        auto& swap = kr5.getOperations().swapSwitch;
        EXPECT_TRUE (swap.isRunning());
        // The argument has one byte each, from the top, for layout 1, source 2, target 6 and the
        // drag mode.
        EXPECT_EQ ((juce::uint32) swap.packedArg, 0x01020600u | (juce::uint32) c.mode);
        ASSERT_TRUE (finishOperations());

        EXPECT_EQ (stored (tapFunctionOf (1, 6)), (float) c.expectedAtTarget) << (int) c.mode;
        EXPECT_EQ (stored (tapFunctionOf (1, 2)), (float) c.expectedAtSource) << (int) c.mode;
        editor->closeEditor();
    }

    // A drop on itself, of something else, or while a swap runs starts nothing.
    openEditor();
    editor->switchDropped (controlShowing (2), controlShowing (2), FootswitchCtrl::swapDrag);
    editor->switchDropped (nullptr, controlShowing (2), FootswitchCtrl::swapDrag);
    EXPECT_FALSE (kr5.getOperations().swapSwitch.isRunning());

    editor->switchDropped (controlShowing (2), controlShowing (3), FootswitchCtrl::swapDrag);
    editor->switchDropped (controlShowing (4), controlShowing (5), FootswitchCtrl::moveDrag);
    // The lower half holds the target and the mode, 3 and 3 for the swap begun first. A target
    // byte of 5 would mean that the second drop had replaced it.
    EXPECT_EQ ((juce::uint32) kr5.getOperations().swapSwitch.packedArg & 0xFFFFu, 0x0303u);
    ASSERT_TRUE (finishOperations());
}

TEST_F (KwSwitchEditorTest, AnotherLayoutAsksEverythingAgainAndTheTextsFollowTheLayoutWrite)
{
    write (kw, tapFunctionOf (2, 4), 12.0f);
    write (kw, holdFunctionOf (2, 4), 34.0f);

    // A label takes eleven parameters, one character code in each, and a layout's twelve labels
    // take 132. The label of switch index 5 in layout index 2 therefore starts at 2241 + 264 + 55
    // = 2560.
    for (int c = 0; c < 4; ++c)
        write (kw, 2241 + 132 * 2 + 11 * 5 + c, (float) juce::String ("Lead")[c]);

    openEditor();
    editor->setShowAs (KwSwitchEditor::vo12);
    settle();

    // The first poll asks everything, the second again once the counters it asked for arrived.
    pollOnce();
    pollOnce();
    device.clearRequestLog();

    // A poll without a change asks nothing forced again.
    pollOnce();
    EXPECT_TRUE (received (paramKindValueWithText).empty());

    device.clearRequestLog();
    editor->selectLayout (2, false);
    ASSERT_TRUE (pollOnce());

    // The layout write comes before the twelve texts.
    const auto all = receivedParamMessages();
    // This write tells the device which layout the texts are for; a text requested before it would
    // still belong to the layout shown earlier.
    const auto layoutWrite = std::find_if (all.begin(), all.end(), [] (const ParamMessage& m)
                                           { return m.kind == paramKindSetValue && m.a == kw && m.b == 5602; });
    ASSERT_NE (layoutWrite, all.end());
    float written = 0.0f;
    std::memcpy (&written, &layoutWrite->value, sizeof (written));
    EXPECT_EQ (written, 2.0f);

    const auto texts = requested (paramKindValueWithText);

    for (int s = 0; s < 12; ++s)
    {
        const auto found = std::find_if (all.begin(), all.end(), [s] (const ParamMessage& m)
                                         { return m.kind == paramKindValueWithText && m.a == kw && m.b == 5603 + s; });
        // Has to end the test if the request is missing, since the next check takes the distance
        // to it. Both iterators point into the same list, so a larger distance means a later
        // request.
        ASSERT_NE (found, all.end()) << s;
        EXPECT_GT (found - all.begin(), layoutWrite - all.begin()) << s;
    }

    // Every switch's category and function of the new layout, the names and the current switch.
    const std::set<std::pair<int, int>> asked (texts.begin(), texts.end());

    // A set holds a pair at most once, so a count of 1 means that the parameter was requested,
    // whether once or more often.
    for (int s = 0; s < 12; ++s)
    {
        EXPECT_EQ (asked.count ({ kw, tapCategoryOf (2, s) }), 1u) << s;
        EXPECT_EQ (asked.count ({ kw, holdFunctionOf (2, s) }), 1u) << s;
    }

    // The names fill 32 parameters for each of the nine layouts, 1944 to 2231, and the text is
    // requested through the first parameter of each.
    for (int layout = 0; layout < 9; ++layout)
        EXPECT_EQ (asked.count ({ kw, 1944 + 32 * layout }), 1u) << layout;

    const auto integers = requested (paramKindRawValue);
    const std::set<std::pair<int, int>> askedIntegers (integers.begin(), integers.end());
    // Raw values are sampled as well: 4642 is the entry for the first switch of the new layout,
    // 995 the override of its last switch in the per-preset object, and 2232 the EZ mode.
    EXPECT_EQ (askedIntegers.count ({ kw, 4618 + 24 }), 1u);
    EXPECT_EQ (askedIntegers.count ({ perPreset, 960 + 24 + 11 }), 1u);
    EXPECT_EQ (askedIntegers.count ({ kw, 2232 }), 1u);

    // The texts of the new layout: a function number, or the custom label, padded.
    EXPECT_EQ (controlShowing (4)->getLabel (FootswitchCtrl::Label::tap)->getText(), "12         ");
    EXPECT_EQ (controlShowing (4)->getLabel (FootswitchCtrl::Label::hold)->getText(), "34         ");
    EXPECT_EQ (controlShowing (5)->getLabel (FootswitchCtrl::Label::tap)->getText(), "Lead       ");
    EXPECT_EQ (editor->getSwitchValues (5).texts.text, "Lead       ");
}

TEST_F (KwSwitchEditorTest, TheLcdViewShowsTheMiniDisplayTextsTheDeviceReports)
{
    // Layout 1: switch 1 has no function, switch 2 records the looper on tap and plays it on
    // hold, switch 3 has a custom tap label.
    for (auto [base, function] : { std::pair { 0, 0.0f }, { 972, 1.0f } })
    {
        // Adding 972 to a tap category or function id gives that of the hold half, so this loop
        // sets category 8 on both halves, with function 0 for tap and 1 for hold.
        write (kw, base + tapCategoryOf (0, 1), 8.0f);
        write (kw, base + tapFunctionOf (0, 1), function);
    }

    for (int c = 0; c < 4; ++c)
        write (kw, 2241 + 11 * 2 + c, (float) juce::String ("Lead")[c]);

    openEditor();
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (button ("Switches", "btnFunctionLcd")->getToggleState()) << "the LCD view";

    struct Case
    {
        int s;
        const char *tap, *hold;
    };

    for (auto c : { Case { 0, "--", "--" }, Case { 1, "Record", "Play/Stop" }, Case { 2, "Lead", "--" } })
    {
        EXPECT_EQ (controlShowing (c.s)->getLabel (FootswitchCtrl::Label::tap)->getText().trimEnd(), c.tap) << c.s;
        EXPECT_EQ (controlShowing (c.s)->getLabel (FootswitchCtrl::Label::hold)->getText().trimEnd(), c.hold) << c.s;
    }
}

TEST_F (KwSwitchEditorTest, OpeningAndReadingTheLayoutsLeavesThePresetUnedited)
{
    const auto edited = [this] { return device.readParameters ([] (const SimulatedParameters& p) { return p.isEdited(); }); };
    device.changeParameters ([] (SimulatedParameters& p) { p.loadPreset (0); });
    ASSERT_FALSE (edited());

    // The first opening follows the KR5 (its layout and view written), and every poll that asks
    // the switch texts writes the layout they are for.
    openEditor();
    ASSERT_TRUE (button ("Layout", "btnShowEdits1")->getToggleState());
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (pollOnce());
    editor->chooseLayout (3);
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (pollOnce());

    const auto written = writes();
    // One choice of layout index 3 is written in two ways: 2237 counts from one and gets 4, while
    // 5602 counts from zero and gets 3.
    EXPECT_NE (std::find (written.begin(), written.end(), std::pair { 2237, 4.0f }), written.end());
    EXPECT_NE (std::find (written.begin(), written.end(), std::pair { 5602, 3.0f }), written.end());
    ASSERT_EQ (editor->getCurrentLayout(), 3);
    EXPECT_FALSE (edited());

    // A change of a layout's switch is the device's, an override of one the preset's.
    write (kw, tapCategoryOf (3, 0), 8.0f);
    EXPECT_FALSE (edited());
    // The override is set for the current layout and switch, indices 3 and 0, so it is stored at
    // 960 + 36 = 996 in the per-preset object.
    editor->setOverride (2);
    ASSERT_TRUE (tickUntil ([&] { tickKr5(); editor->pollRequests(); return stored (960 + 12 * 3, perPreset) == 2.0f; }));
    EXPECT_TRUE (edited());
}

TEST_F (KwSwitchEditorTest, ALooperCategoryReadsItsFunctionDefinitionOnce)
{
    write (kw, tapCategoryOf (0, 3), 8.0f);
    openEditor();
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (pollOnce());

    const auto definitions = requested (paramKindDefinition);
    ASSERT_EQ (definitions.size(), 1u);
    // The definition asked for is that of the function, 108 + 3 = 111, though it was the category
    // that was written.
    EXPECT_EQ (definitions[0], std::make_pair (kw, tapFunctionOf (0, 3)));
}

TEST_F (KwSwitchEditorTest, ChoosingALayoutWarnsOfTheMasterLayoutAndClampsTypedNumbers)
{
    ScriptedPromptService prompts;
    openEditor();
    editor->selectLayout (2, false);

    // Layout 9 with the warning on: Cancel stays, OK goes.
    settings.set (Setting::promptKwMlm, true);
    // The answer is the button's position in the prompt: 1 is Cancel here, and 0 further down is
    // OK.
    prompts.queueAnswer (1);
    button ("Layout", "btnLayoutMaster")->triggerClick();
    WidgetTesting::pumpMessages();
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Layout 9 is the \"Master Layout Menu\""));
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (editor->getCurrentLayout(), 2);
    // The click landed on the master button, so after Cancel the toggle has to be back on the
    // button of the layout that stays.
    EXPECT_TRUE (button ("Layout", "btnLayout3")->getToggleState());

    prompts.queueAnswer (0);
    editor->chooseLayout (8);
    EXPECT_EQ (editor->getCurrentLayout(), 8);

    // With the warning off there is no question; a typed "12" clamps to layout 9.
    settings.set (Setting::promptKwMlm, false);
    // Leaves layout 9 first, otherwise the clamped number would lead to the layout already shown.
    editor->chooseLayout (0);
    auto* number = dynamic_cast<ZibFxReadout*> (editor->findWidget ("Layout", "editLayoutNumber"));
    ASSERT_NE (number, nullptr);
    number->setEnteredText ("12");
    // Sends the change as if the number had been typed. A typed number counts from one, so 12
    // means index 11 and is limited to 8.
    number->sendParamChange (ParamChangeKind::typedValue, true, 0);
    EXPECT_EQ (editor->getCurrentLayout(), 8);
    EXPECT_EQ (prompts.shown.size(), 2u);
    EXPECT_TRUE (button ("Layout", "btnLayoutMaster")->getToggleState());

    // In EZ mode the choice goes to the device: "12" writes 8 to 4617.
    write (kw, 2232, 1.0f);
    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (editor->isEzModeOn());
    device.clearRequestLog();
    // This call takes an index, so 11 is out of range here too and is limited to 8 before the
    // write. The layout in 4617 counts from zero, unlike the one in 2237.
    editor->chooseLayout (11);
    ASSERT_TRUE (waitForWrites (1));
    EXPECT_EQ (writes().back(), std::make_pair (4617, 8.0f));
}

TEST_F (KwSwitchEditorTest, FollowedControllersGetTheLayoutAndViewButNotInEzMode)
{
    // A skin with a fourth follow button.
    auto* section = skin.getSection ("KwSwitchEditor");
    ASSERT_NE (section, nullptr);

    for (auto* element : section->getChildWithTagNameIterator ("Widget-Layout"))
    {
        if (element->getStringAttribute ("name") == "btnShowEdits3")
        {
            // The section owns the copy once addChildElement() has taken it. The copy goes into
            // the very list being iterated, and the break right after it ends the loop before the
            // new element can be visited.
            auto* fourth = new juce::XmlElement (*element);
            fourth->setAttribute ("name", "btnShowEdits4");
            fourth->setAttribute ("bounds", "1010,12,56,24");
            section->addChildElement (fourth);
            break;
        }
    }

    // The editor is built from the skin here, so the added button has to be in the skin before
    // this call.
    openEditor();
    button ("Layout", "btnShowEdits4")->triggerClick();
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (settle());
    device.clearRequestLog();

    editor->chooseLayout (2);
    ASSERT_TRUE (waitForWrites (4));
    const auto followWrites = writes();
    const std::set<std::pair<int, float>> written (followWrites.begin(), followWrites.end());
    // Controllers 1 and 4 are followed, the first one since the editor was opened. The fourth
    // one's ids lie 3 above those of the first, for the layout as well as the view. Layout index 2
    // is written as 3 and view index 0 as 1. A set is compared because the order of the writes
    // doesn't matter.
    EXPECT_EQ (written, (std::set<std::pair<int, float>> { { 2237, 3.0f }, { 2240, 3.0f }, { 5640, 1.0f }, { 5643, 1.0f } }));

    // The echo and the next reply of a written target move nothing; a later change does.
    write (kw, 2237, 6.0f);
    ASSERT_TRUE (pollOnce());
    // The first reply after the editor's own write is passed over, otherwise an old value could
    // pull it back from the layout just chosen. The 6 counts from one, hence index 5 after the
    // next poll.
    EXPECT_EQ (editor->getCurrentLayout(), 2);
    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (editor->getCurrentLayout(), 5);

    write (kw, 5640, 2.0f);
    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (editor->getView(), 1);

    // EZ mode on: nothing written.
    write (kw, 2232, 1.0f);
    ASSERT_TRUE (pollOnce());
    device.clearRequestLog();
    editor->chooseView (0);
    editor->sendFollowTargets();
    ASSERT_TRUE (waitForWrites (1));
    // In EZ mode the view goes to 5644, counted from zero, and sendFollowTargets() adds nothing,
    // so this single write remains.
    EXPECT_EQ (writes(), (std::vector<std::pair<int, float>> { { 5644, 0.0f } }));
}

TEST_F (KwSwitchEditorTest, EzModeFromTheDeviceMovesAndLocksTheGridAndHidingLeavesIt)
{
    openEditor();

    // A VA-6 set up as unit 1 of 2, on layout 5, view 2, switch 4 selected.
    for (auto [parameter, value] : { std::pair { 2236, 2 }, { 2233, 0 }, { 4726, 6 }, { 4617, 4 }, { 5644, 1 }, { 2235, 4 },
                                     { 2232, 1 } })
        write (kw, parameter, (float) value);

    ASSERT_TRUE (pollOnce());
    ASSERT_TRUE (pollOnce());

    // The selected switch arrives after the layout; the next change on the device shows it.
    write (kw, 4617, 4.0f);
    ASSERT_TRUE (pollOnce());

    EXPECT_TRUE (editor->isEzModeOn());
    // The 6 in 4726 picks the VA-6 arrangement. Layout, view and switch in 4617, 5644 and 2235
    // count from zero, so they match the editor's indices unchanged.
    EXPECT_EQ (editor->getShowAs(), KwSwitchEditor::va6);
    EXPECT_EQ (editor->getCurrentLayout(), 4);
    EXPECT_EQ (editor->getView(), 1);
    EXPECT_EQ (editor->getCurrentSwitch(), 4);
    EXPECT_TRUE (button ("Layout", "btnEZMode")->getToggleState());
    EXPECT_FALSE (button ("Layout", "btnShowEdits1")->isEnabled());
    EXPECT_TRUE (editor->findWidget ("Layout", "labelEzModeHelp")->isVisible());
    // The unit in 2233 counts from zero and 2236 holds the number of units, so 0 and 2 read "1 of
    // 2".
    EXPECT_EQ (dynamic_cast<QELLabelComponent*> (editor->findWidget ("Layout", "labelEzMode"))->getText(), "(KW# 1 of 2)");

    for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
    {
        EXPECT_FALSE (editor->getSwitchControl (p)->isEnabled()) << p;
        EXPECT_TRUE (editor->getSwitchControl (p)->isBlinking()) << p;
    }

    // Hiding the editor takes the device out of EZ mode.
    device.clearRequestLog();
    editor->closeEditor();
    EXPECT_TRUE (waitForStored (2232, 0.0f));

    // Off again: the grid is free.
    editor->openEditor();
    ASSERT_TRUE (pollOnce());
    EXPECT_FALSE (editor->isEzModeOn());
    EXPECT_TRUE (editor->getSwitchControl (0)->isEnabled());
    EXPECT_FALSE (editor->getSwitchControl (0)->isBlinking());
    EXPECT_FALSE (editor->findWidget ("Layout", "labelEzModeHelp")->isVisible());
}

TEST_F (KwSwitchEditorTest, ARenamedLayoutReadsBackFromTheDevice)
{
    openEditor();
    editor->selectLayout (3, false);
    auto* name = dynamic_cast<ZibFxReadout*> (editor->findWidget ("Layout", "editLayoutName"));
    ASSERT_NE (name, nullptr);
    name->setEnteredText ("Solo Rig  ");
    name->sendParamChange (ParamChangeKind::typedValue, true, 0);
    ASSERT_TRUE (waitForStored (1944 + 32 * 3 + 31, 0.0f));
    // The last parameter of the name, 1944 + 96 + 31 = 2071, may hold zero already, so the count
    // of 32 makes sure that the whole field was sent.
    ASSERT_TRUE (waitForWrites (32));

    const juce::String expected ("Solo Rig");

    // Without the two spaces typed at its end the name fills indices 0 to 7. Zeros in 8 to 31 keep
    // the rest of a longer earlier name from showing.
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ (stored (1944 + 32 * 3 + c), c < expected.length() ? (float) expected[c] : 0.0f) << c;

    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (editor->getLayoutName (3), "Solo Rig");
}

TEST_F (KwSwitchEditorTest, ALateReplyForAnotherSwitchGoesToThatSwitch)
{
    openEditor();
    editor->setShowAs (KwSwitchEditor::vo12);
    editor->selectLayout (1, false);
    controlShowing (5)->triggerClick();
    WidgetTesting::pumpMessages();
    ASSERT_EQ (editor->getCurrentSwitch(), 5);

    // The reply is made by hand and passed straight to the editor, so it arrives while another
    // switch is selected. Its id is 12 + 2 = 14, for layout index 1 and switch index 2.
    ParamInfo late;
    late.effectId = kw;
    late.parameterId = (juce::uint16) tapCategoryOf (1, 2);
    late.intValue = 7;
    editor->onParamIntegerValue (late);
    EXPECT_EQ (editor->getSwitchValues (2).tapCategory.value, 7);
    EXPECT_EQ (editor->getSwitchValues (5).tapCategory.value, 0);

    // Another layout's reply for the current switch's number is not the current switch's.
    late.parameterId = (juce::uint16) tapCategoryOf (0, 5);
    editor->onParamIntegerValue (late);
    // Id 5 has the right switch index but lies in layout index 0, so matching by switch alone
    // would put the 7 here.
    EXPECT_EQ (editor->getSwitchValues (5).tapCategory.value, 0);

    // An override read as a signed 16-bit number.
    ParamInfo override;
    override.effectId = perPreset;
    override.parameterId = 960 + 12 + 5;
    // In 16 bits 0xFFFF is -1; taken as 65535 it would look like an override instead of none.
    override.intValue = 0xFFFF;
    editor->onParamIntegerValue (override);
    EXPECT_EQ (editor->getSwitchValues (5).perPresetOverride.value, -1);
    override.intValue = 2;
    editor->onParamIntegerValue (override);
    EXPECT_EQ (controlShowing (5)->getLabel (FootswitchCtrl::Label::switchOverride)->getText(), "Override: PP# 3");
}

TEST_F (KwSwitchEditorTest, TheDialogButtonsOpenTheirDialogsForTheModel)
{
    openEditor();

    // The clicks are queued, and the single pumpMessages() below delivers them in this order,
    // which the expected list relies on.
    for (auto* name : { "btnDevices", "btnCsMidi", "btnFSConfig" })
        button ("Layout", name)->triggerClick();

    WidgetTesting::pumpMessages();
    using Dialog = FootControllerHost::Dialog;
    EXPECT_EQ (host.openedDialogs, (std::vector<std::pair<Dialog, int>> { { Dialog::devices, SimulatedKR5::model },
                                                                            { Dialog::csMidi, SimulatedKR5::model },
                                                                            { Dialog::config, SimulatedKR5::model } }));

    // The help buttons show the texts of the store.
    ScriptedPromptService prompts;
    button ("Layout", "btnShowEditsHelp")->triggerClick();
    button ("Switches", "btnShowAsHelp")->triggerClick();
    WidgetTesting::pumpMessages();
    ASSERT_EQ (prompts.shown.size(), 2u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("These options can be turned on"));
    EXPECT_TRUE (prompts.shown[1].prompt.text.startsWith ("Any layout can be used on the KR5"));
}

TEST_F (KwSwitchEditorTest, TheLayoutPickerListsTheNamesAndTicksTheCurrentLayout)
{
    write (kw, 1944 + 32, (float) 'A');
    openEditor();
    ASSERT_TRUE (pollOnce());

    ScriptedMenuRunner menus;
    // Menu ids count from one, so 2 picks the layout with index 1 and 0 is left for a dismissed
    // menu.
    menus.answer = 2;
    settings.set (Setting::promptKwMlm, false);
    button ("Layout", "btnLayoutMenu")->triggerClick();
    WidgetTesting::pumpMessages();
    ASSERT_EQ (menus.calls(), 1);
    ASSERT_EQ (menus.lastMenu().size(), 9u);
    EXPECT_EQ (menus.lastMenu()[1].text, "Layout 2: A");
    // The menu was built before the choice was made, so the tick is still on the first layout.
    EXPECT_TRUE (menus.lastMenu()[0].ticked);
    EXPECT_EQ (editor->getCurrentLayout(), 1);
}

//==============================================================================
TEST_F (KwSwitchEditorTest, TheFunctionDropDownsFollowTheCurrentLayoutAndSwitch)
{
    openEditor();

    // Category, function, display, custom label and values 1-6 of each half, where they live.
    const auto boundParameter = [] (bool tap, int slot, int layout, int s)
    {
        // Hold parameters lie 972 above the tap ones, except the custom labels, which start at
        // 3429 instead of 2241.
        const auto base = tap ? 0 : 972;

        // For layout index 2 and switch index 11 the tap function is at 108 + 24 + 11 = 143, the
        // hold label at 3429 + 264 + 121 = 3814 and the first tap value, slot 4, at 324 + 144 + 66
        // = 534. A layout's values take 72 parameters, six for each of twelve switches.
        switch (slot)
        {
            case SwitchEditorSupport::categorySlot: return base + 12 * layout + s;
            case SwitchEditorSupport::functionSlot: return base + 108 + 12 * layout + s;
            case SwitchEditorSupport::displaySlot:  return base + 216 + 12 * layout + s;
            case SwitchEditorSupport::customSlot:   return (tap ? 2241 : 3429) + 132 * layout + 11 * s;
            default:                                return base + 324 + 72 * layout + 6 * s + slot - 4;
        }
    };

    // The pairs take in the first layout and switch, the last switch and the last layout, where a
    // wrong step between ids would show.
    for (auto [layout, s] : { std::pair { 0, 0 }, { 2, 11 }, { 8, 5 } })
    {
        editor->selectLayout (layout, false);
        editor->selectSwitch (s);

        for (auto tap : { true, false })
            for (int slot = 0; slot < SwitchEditorSupport::slotsPerHalf; ++slot)
            {
                auto* dropDown = functionDropDown (tap, slot);
                ASSERT_NE (dropDown, nullptr) << tap << slot;
                EXPECT_EQ (dropDown->getEffectId(), kw);
                EXPECT_EQ (dropDown->getParamId(), boundParameter (tap, slot, layout, s)) << layout << " " << s << " " << tap << slot;
            }
    }

    // Placed in the FUNCTIONS group from its background (8, 360); the value drop-downs hidden
    // until a function gives them a caption; the category lists read from the device.
    EXPECT_EQ (functionDropDown (true, SwitchEditorSupport::categorySlot)->getPosition(), juce::Point<int> (8 + 16, 360 + 72));
    EXPECT_EQ (functionDropDown (false, SwitchEditorSupport::customSlot)->getPosition(), juce::Point<int> (8 + 376, 360 + 72 + 9 * 32));
    EXPECT_FALSE (functionDropDown (true, SwitchEditorSupport::firstValueSlot)->isVisible());
    EXPECT_FALSE (functionDropDown (false, SwitchEditorSupport::customSlot)->isEnabled());
    EXPECT_GT (functionDropDown (true, SwitchEditorSupport::categorySlot)->getItemCount(), 8);
    EXPECT_GT (functionDropDown (false, SwitchEditorSupport::categorySlot)->getItemCount(), 8);
}

TEST_F (KwSwitchEditorTest, FunctionChoicesStepsResetsAndLabelsReachTheDevice)
{
    openEditor();
    editor->setShowAs (KwSwitchEditor::vo12);
    editor->selectLayout (2, false);
    controlShowing (4)->triggerClick();
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (pollOnce());
    ASSERT_EQ (editor->getCurrentSwitch(), 4);
    device.clearRequestLog();

    // A choice writes the chosen item's id.
    auto* category = functionDropDown (true, SwitchEditorSupport::categorySlot);

    // Searched by id, because an item's index in the list needn't equal the id that is written.
    for (int i = 0; i < category->getItemCount(); ++i)
        if (category->getItem (i)->id == 8)
            category->setSelectedIndex (i, true);

    WidgetTesting::pumpMessages();
    ASSERT_TRUE (waitForWrites (1));
    EXPECT_EQ (writes(), (std::vector<std::pair<int, float>> { { tapCategoryOf (2, 4), 8.0f } }));
    EXPECT_EQ (stored (tapCategoryOf (2, 4)), 8.0f);

    // The steps and the reset of the hold function.
    checkStepsAndReset (*functionDropDown (false, SwitchEditorSupport::functionSlot), holdFunctionOf (2, 4));

    // A custom label: eleven writes, trimmed, zeros after it.
    device.clearRequestLog();
    functionDropDown (true, SwitchEditorSupport::customSlot)->setFreeText ("  Lead Boost  ", true);
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (waitForWrites (11));
    const auto sent = writes();
    ASSERT_EQ (sent.size(), 11u);
    const juce::String expected ("Lead Boost");
    const auto first = 2241 + 132 * 2 + 11 * 4;

    // The label starts at 2241 + 264 + 44 = 2549. "Lead Boost" has ten characters without its
    // outer spaces, so the last of the eleven writes is a zero.
    for (int c = 0; c < 11; ++c)
    {
        const auto code = c < expected.length() ? (float) expected[c] : 0.0f;
        EXPECT_EQ (sent[(size_t) c], std::make_pair (first + c, code)) << c;
        EXPECT_EQ (stored (first + c), code) << c;
    }
}

TEST_F (KwSwitchEditorTest, TheCustomLabelIsEditableOnlyForTheCustomDisplay)
{
    openEditor();
    auto* display = functionDropDown (true, SwitchEditorSupport::displaySlot);
    auto* label = functionDropDown (true, SwitchEditorSupport::customSlot);

    struct Case
    {
        int display;
        bool enabled;
    };

    for (const auto c : { Case { 1, true }, Case { 0, false } })
    {
        SCOPED_TRACE (c.display);
        // The display choice of the fourth switch in the first layout is at 216 + 3, and the first
        // character of its label at 2241 + 33; 65 is the code of 'A'.
        write (kw, 216 + 3, (float) c.display);
        write (kw, 2241 + 33, 65.0f);
        editor->setShowAs (KwSwitchEditor::vo12);
        controlShowing (3)->triggerClick();
        WidgetTesting::pumpMessages();
        ASSERT_TRUE (pollOnce());
        ASSERT_EQ (editor->getCurrentSwitch(), 3);

        // The display list as the device's function tables would give it; the next poll shows
        // the display choice in it.
        display->setItemList ({ "1  ", "2  " }, { "Default", "Custom" }, { 0, 1 }, {}, -1);
        ASSERT_TRUE (pollOnce());
        EXPECT_EQ (display->getSelectedIndex(), c.display);
        EXPECT_EQ (label->isEnabled(), c.enabled);
        EXPECT_EQ (label->getTooltip(),
                   c.enabled ? juce::String() : juce::String ("To use custom display text, set Mini-Display Label to \"Custom\"."));
        // A disabled label keeps showing the stored text; choosing another display than Custom
        // doesn't empty it.
        EXPECT_EQ (label->getFreeText(), "A");
    }
}
