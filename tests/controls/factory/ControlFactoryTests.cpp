/*
 * Checks the controls made from layout items: their type, the effect and parameter they are bound
 * to, their place and size, and the settings they take over. A test describes an item with item(),
 * changes its fields and passes it to create(), which returns the control or null; as<> then gives
 * access to the concrete class. Parameter definitions, user settings and the state of the devices
 * are read while a control is being made, so a test has to set them before it calls create(). The
 * last test leaves services out to show which steps then fall away.
 */
#include "FactoryTestFixture.h"

#include "controls/CabNameLabel.h"
#include "skin/SkinValues.h"
#include "support/TextContrast.h"

namespace
{
using ControlFactoryTest = FactoryTest;

TEST_F (ControlFactoryTest, OnlyTheFullKnobsOfAMixParameterCarryTheGlobalMixCompanion)
{
    // States the ids the rest of the test relies on: parameter 0 is the mix of this effect and 4
    // its global mix.
    ASSERT_EQ (getMixParamId (reverb), 0);
    ASSERT_EQ (getGlobalMixParamId (reverb), 4);

    auto knob = create (reverb, item ("knob", 0, "Mix"));
    ASSERT_NE (knob, nullptr);
    auto* companion = knob->getCompanionParam();
    ASSERT_NE (companion, nullptr);
    EXPECT_EQ (companion->getEffectId(), reverb);
    EXPECT_EQ (companion->getParamId(), 4);
    EXPECT_EQ (knob->getSecondaryParamId(), 4);

    // The same parameter on a mini knob gets no companion, and neither does a full knob on another
    // parameter. Both the type and the parameter have to fit.
    auto mini = create (reverb, item ("knobMini", 0, "Mix"));
    ASSERT_NE (mini, nullptr);
    EXPECT_EQ (mini->getCompanionParam(), nullptr);

    auto other = create (reverb, item ("knob", 1));
    EXPECT_EQ (other->getCompanionParam(), nullptr);
}

TEST_F (ControlFactoryTest, ParameterClassesOverrideTheLayoutsKnobDirection)
{
    const auto pan = firstParamOf (panParamTable, reverb);
    const auto highCut = firstParamOf (highCutParamTable, reverb);
    ASSERT_GE (pan, 0);
    ASSERT_GE (highCut, 0);

    // The item asks for a reversed knob, but the pan class wins and puts the arc's origin in the
    // middle, at 0.
    auto reversed = item ("knob", pan);
    reversed.knobDirection = Z3EditorControl::knobReverse;
    auto panKnob = create (reverb, reversed);
    EXPECT_EQ (as<Z3RotaryKnob> (panKnob)->getArcOrigin(), 0.0f);

    // The item keeps its default direction here, and the high cut class still starts the arc at
    // its upper end.
    auto highCutKnob = create (reverb, item ("knob", highCut));
    auto* knob = as<Z3RotaryKnob> (highCutKnob);
    EXPECT_EQ (knob->getArcOrigin(), knob->getArcMax());

    // Without a class the item's direction holds; shunts take no class.
    struct Case { int direction; int effectId; };

    for (auto c : { Case { Z3EditorControl::knobForward, reverb }, Case { Z3EditorControl::knobReverse, reverb },
                    Case { Z3EditorControl::knobBipolar, reverb }, Case { Z3EditorControl::knobForward, 1024 } })
    {
        // The last case gives effect 1024 the id that is a pan parameter in the reverb. If classes
        // applied there, the origin would be 0 and not the lower end of the arc.
        auto plain = item ("knob", c.effectId == 1024 ? pan : 1);
        plain.knobDirection = c.direction;
        auto control = create (c.effectId, plain);
        auto* k = as<Z3RotaryKnob> (control);
        const auto expected = c.direction == Z3EditorControl::knobReverse ? k->getArcMax()
                            : (c.direction == Z3EditorControl::knobBipolar ? 0.0f : k->getArcMin());
        EXPECT_EQ (k->getArcOrigin(), expected) << c.direction << " " << c.effectId;
    }
}

TEST_F (ControlFactoryTest, KnobsTurnOverThreeHundredDegreesAndDisableOnAParenthesis)
{
    auto control = create (reverb, item ("knob", 1));
    auto* knob = as<Z3RotaryKnob> (control);
    // 150 degrees to each side of the middle make the 300 degrees of travel. The arc ends 6
    // degrees further out, at 156.
    EXPECT_NEAR (knob->getMaximumAngle(), juce::degreesToRadians (150.0f), 1e-5);
    EXPECT_NEAR (knob->getArcMax(), juce::degreesToRadians (156.0f), 1e-5);

    // The displayed text decides here: a value in parentheses disables the knob, with no separate
    // call.
    knob->setDisplayText ("(off)");
    EXPECT_FALSE (knob->isEnabled());
}

TEST_F (ControlFactoryTest, SceneMidiItemsTakeTheirSlotInTheCurrentScene)
{
    const auto sceneMidi = getFirstEffectIdOfType (53);
    ASSERT_GT (sceneMidi, 0);

    // No valid status yet: scene 0.
    EXPECT_EQ (create (sceneMidi, item ("readoutMidiBlock", 64, "3"))->getParamId(), 66);

    // The id is the item's parameter + 8 * scene + slot - 1, with the slot taken from the item's
    // name. In scene 2, parameter 64 with the name "3" gives 64 + 16 + 2 = 82, and parameter 0
    // with the name "8" gives 0 + 16 + 7 = 23. The scene is read when the control is made, so
    // setting it changes the next control.
    devices.setScene (2);
    EXPECT_EQ (create (sceneMidi, item ("readoutMidiBlock", 64, "3"))->getParamId(), 82);
    EXPECT_EQ (create (sceneMidi, item ("readoutMidiBlock", 0, "8"))->getParamId(), 23);
    EXPECT_EQ (create (sceneMidi, item ("readoutMidiBlock", 192, "1"))->getParamId(), 208);

    // Other parameters keep their ids whatever the name.
    EXPECT_EQ (create (sceneMidi, item ("btnSquare", 258, "1"))->getParamId(), 258);

    // A name that is no slot 1-8 would bind no parameter or another scene's: nothing is made.
    for (auto* name : { "", "0", "9", "x", "3a", "-1" })
        EXPECT_EQ (create (sceneMidi, item ("readoutMidiBlock", 64, name)), nullptr) << name;
}

TEST_F (ControlFactoryTest, AParameterOffsetIsAddedOutsideSceneMidi)
{
    auto offset = item ("knob", 5);
    // The offset is added to the item's own id: 5 + 20 = 25.
    offset.parameterOffset = 20;
    EXPECT_EQ (create (reverb, offset)->getParamId(), 25);
}

TEST_F (ControlFactoryTest, TheItemsOwnEffectAndModifierParameterWin)
{
    auto own = item ("knob", 3);
    // The item's effect replaces the one passed to create(), so the control is bound to 67 and not
    // to the reverb.
    own.effectId = (juce::uint16) 67;
    own.modifierParameterId = (juce::uint16) 9;
    auto control = create (reverb, own);
    EXPECT_EQ (control->getEffectId(), 67);
    EXPECT_EQ (control->getModifierParamId(), 9);
    // Without a modifier parameter of its own an item uses its parameter id, here 3.
    EXPECT_EQ (create (reverb, item ("knob", 3))->getModifierParamId(), 3);
}

TEST_F (ControlFactoryTest, WheelSettingsFollowMouseScrollingAtEveryCreation)
{
    // Setting 1 scrolls normally, 2 scrolls reversed and 3 switches the wheel off.
    struct Case { int setting; bool enabled; bool reversed; };

    for (auto c : { Case { 1, true, false }, Case { 2, true, true }, Case { 3, false, false } })
    {
        // The setting changes between rounds and new controls have to follow it, so the factory
        // may not keep a value from an earlier creation.
        settings.set (Setting::mouseScrolling, c.setting);

        for (auto* type : { "knob", "dropdown1", "toggle", "readoutCtrl", "meterGainVert" })
        {
            auto control = create (reverb, item (type, 1));
            ASSERT_NE (control, nullptr) << type;
            EXPECT_EQ (control->isWheelEnabled(), c.enabled) << type << " " << c.setting;
            EXPECT_EQ (control->isWheelReversed(), c.reversed) << type << " " << c.setting;
        }
    }
}

TEST_F (ControlFactoryTest, KnobTrackingAndContrastAreReadAtEveryCreation)
{
    settings.set (Setting::knobTracking, 2);
    // The control is a temporary that lives until the end of the statement, so its mode has to be
    // read within it. The mode is the setting minus one.
    EXPECT_EQ (as<Z3RotaryKnob> (create (reverb, item ("knob", 1)))->getKnobMode(), 1);
    settings.set (Setting::knobTracking, 1);
    EXPECT_EQ (as<Z3RotaryKnob> (create (reverb, item ("knob", 1)))->getKnobMode(), 0);

    struct Case { int contrast; float opacity; };

    for (auto c : { Case { 1, 0.5f }, Case { 2, 0.75f }, Case { 3, 1.0f } })
    {
        settings.set (Setting::knobContrast, c.contrast);
        EXPECT_FLOAT_EQ (as<Z3RotaryKnob> (create (reverb, item ("knob", 1)))->getArcOpacity(), c.opacity);

        auto meter = create (reverb, item ("meterGainVert", 1));
        const auto& props = as<Z3MeterCtrl> (meter)->getMeterProperties();
        // The opacity goes into the alpha of the lit colour: 0.75 * 255 = 191.25 becomes 191. The
        // contrast setting leaves unlit segments as they are.
        EXPECT_EQ (props.onColour.getAlpha(), juce::roundToInt (c.opacity * 255.0f)) << c.contrast;
        EXPECT_EQ (props.offColour.getAlpha(), 255) << "unlit colours keep their alpha";
    }
}

TEST_F (ControlFactoryTest, TypesWithoutAControlGiveNothing)
{
    // Both types are known to the layout but have no control, so null is a regular result that
    // callers have to expect.
    for (auto* type : { "spacer", "labelNamLoader" })
        EXPECT_EQ (create (reverb, item (type, 1)), nullptr) << type;

    auto unknown = item ("knob", 1);
    // A type of 0 and a number outside the table must also end in null and not in a lookup past
    // the known types.
    unknown.controlType = 0;
    EXPECT_EQ (create (reverb, unknown), nullptr);
    unknown.controlType = 999;
    EXPECT_EQ (create (reverb, unknown), nullptr);
}

TEST_F (ControlFactoryTest, TheDefinitionGivesKindScaledRangeAndModifierFlag)
{
    // The limits are multiplied by the scale of 10, so -1.0 and 4.5 become -10 and 45.
    define (reverb, 7, 2, -1.0f, 4.5f, 10, ParamDefinition::modifierAssignableFlag);
    auto control = create (reverb, item ("knob", 7));
    EXPECT_EQ (control->getParamKind(), 2);
    EXPECT_FLOAT_EQ (control->getMinimum(), -10.0f);
    EXPECT_FLOAT_EQ (control->getMaximum(), 45.0f);
    EXPECT_TRUE (control->isModifierAssignable());

    // Parameter 8 has no definition. The control is made all the same, with kind 0, an empty range
    // and no modifier.
    auto bare = create (reverb, item ("knob", 8));
    EXPECT_EQ (bare->getParamKind(), 0);
    EXPECT_EQ (bare->getMinimum(), 0.0f);
    EXPECT_EQ (bare->getMaximum(), 0.0f);
    EXPECT_FALSE (bare->isModifierAssignable());

    // A device that reports no scale shows the range as it is.
    define (reverb, 9, 1, 0.0f, 3.0f, 0);
    // With a scale of 0 the multiplication is left out; otherwise the maximum would be 0 and not
    // 3.
    EXPECT_FLOAT_EQ (create (reverb, item ("knob", 9))->getMaximum(), 3.0f);
}

TEST_F (ControlFactoryTest, TheWheelStepsCoarselyForSteppedKindsAndTheCabNumber)
{
    // Mode 1 is the coarse step. Kinds 1, 10, 11 and 12 get it, while 0, 2, 9 and 13 get mode 2.
    struct Case { int kind; int mode; };

    int paramId = 20;

    for (auto c : { Case { 0, 2 }, Case { 1, 1 }, Case { 2, 2 }, Case { 9, 2 }, Case { 10, 1 }, Case { 11, 1 },
                    Case { 12, 1 }, Case { 13, 2 } })
    {
        // Each kind goes to a parameter of its own, 21 to 28, so no definition replaces an earlier
        // one.
        define (reverb, ++paramId, c.kind, 0.0f, 10.0f);
        EXPECT_EQ (create (reverb, item ("knob", paramId))->getWheelStepMode(), c.mode) << c.kind;
    }

    // No definition is made here for parameter 30: the coarse step comes from the control type.
    EXPECT_EQ (create (reverb, item ("readoutCabNumber", 30))->getWheelStepMode(), 1);
}

TEST_F (ControlFactoryTest, ControlsArePlacedExactlyOrOnThePagesGrids)
{
    Z3PageLayout page;
    page.parametersX = 16;
    page.parametersY = 40;
    page.parametersSpacingX = 92;
    page.parametersSpacingY = 140;
    page.mixerX = 700;
    page.mixerY = 30;
    page.mixerSpacingX = 90;
    page.mixerSpacingY = 100;

    auto cell = item ("knob", 1);
    cell.row = 1;
    cell.column = 2;
    // Makes a control for the given item and page and returns its position. The control is gone
    // afterwards, but the point is a copy.
    auto position = [&] (const EditorControl& c, const PageLayout* p, bool alternate)
    {
        auto control = create (reverb, c, p, alternate);
        return Ded3ControlManager::asComponent (control.get())->getPosition();
    };

    // Column 2 and row 1 give 16 + 2 * 92 = 200 and 40 + 1 * 140 = 180. The alternate flag picks
    // the mixer grid, with 700 + 180 = 880 and 30 + 100 = 130. Without a page there is no grid and
    // the origin is used.
    EXPECT_EQ (position (cell, &page, false), juce::Point<int> (16 + 2 * 92, 40 + 140));
    EXPECT_EQ (position (cell, &page, true), juce::Point<int> (700 + 2 * 90, 30 + 100));
    EXPECT_EQ (position (cell, nullptr, false), juce::Point<int> (0, 0));

    // Offsets are added to the grid position and also apply without a page, where they are the
    // whole position.
    cell.offsetX = 5;
    cell.offsetY = -3;
    EXPECT_EQ (position (cell, &page, false), juce::Point<int> (16 + 2 * 92 + 5, 40 + 140 - 3));
    EXPECT_EQ (position (cell, nullptr, false), juce::Point<int> (5, -3));

    // An exact position wins over everything else: the offsets are still 5 and -3 and the mixer
    // grid is asked for, yet neither changes the result.
    cell.exactPosition = LayoutPoint { 11, 22 };
    EXPECT_EQ (position (cell, &page, true), juce::Point<int> (11, 22));
}

TEST_F (ControlFactoryTest, HeaderButtonsTakeThePagesFixedPositions)
{
    Z3PageLayout page;
    page.parametersX = 16;
    page.bypassButtonPosition = { 8, 6 };
    page.ignoreSceneButtonPosition = { 104, 6 };
    page.killDryButtonPosition = { 1004, 7 };

    struct Case { const char* type; juce::Point<int> expected; };

    // These types ignore the parameter grid and take the position the page stores for them.
    // "btnSquareReverse" shares the place of the bypass button.
    for (auto c : { Case { "btnBypass", { 8, 6 } }, Case { "btnSquareReverse", { 8, 6 } },
                    Case { "btnIgnoreScene", { 104, 6 } }, Case { "btnKillDry", { 1004, 7 } } })
    {
        auto control = create (reverb, item (c.type, 1), &page);
        ASSERT_NE (control, nullptr) << c.type;
        EXPECT_EQ (Ded3ControlManager::asComponent (control.get())->getPosition(), c.expected) << c.type;

        auto exact = item (c.type, 1);
        // The item's exact position still comes before the page's fixed one.
        exact.exactPosition = LayoutPoint { 3, 4 };
        EXPECT_EQ (Ded3ControlManager::asComponent (create (reverb, exact, &page).get())->getPosition(),
                   juce::Point<int> (3, 4)) << c.type;
    }

    // The kill-dry button has the bypass button's look.
    auto killDry = create (reverb, item ("btnKillDry", 1), &page);
    EXPECT_EQ (Ded3ControlManager::asComponent (killDry.get())->getWidth(),
               factory.findDeviceButtonStyle ("btnBypass")->style.bounds.getWidth());
}

TEST_F (ControlFactoryTest, NameReadoutsTakeThePrintableAsciiSet)
{
    const auto& characters = Ded3ControlManager::getNameCharacters();
    // 32 to 126 is 95 characters. Together with the loop below, a length of 95 means that each of
    // them occurs exactly once.
    EXPECT_EQ (characters.length(), 95);

    for (juce::juce_wchar c = 32; c <= 126; ++c)
        EXPECT_TRUE (characters.containsChar (c)) << (int) c;

    EXPECT_EQ (characters.indexOfChar ('\\'), characters.lastIndexOfChar ('\\'));
    EXPECT_EQ (characters.indexOfChar ('"'), characters.lastIndexOfChar ('"'));
    EXPECT_EQ (characters.indexOfChar ('|'), characters.lastIndexOfChar ('|'));
}

TEST_F (ControlFactoryTest, ReadoutsRestrictTheirTypedText)
{
    // Characters that are not allowed are dropped first and the length is cut afterwards: "1a234"
    // becomes "1234" and then "123", while cutting first would leave "12". An integer readout
    // drops the point and keeps the digits after it, so "-1.59" turns into "-159".
    struct Case { const char* type; const char* typed; const char* kept; };

    for (auto c : { Case { "readoutNameLong", "Ab 1~\xc3\xa9", "Ab 1~" }, Case { "readoutLeftLabel", "-12a3", "-12" },
                    Case { "readoutValueFloat", "-1.5x9", "-1.5" }, Case { "readoutValueInt", "-1.59", "-159" },
                    Case { "readoutMidiBlock", "1a234", "123" } })
    {
        auto control = create (reverb, item (c.type, 1, "1"));
        ASSERT_NE (control, nullptr) << c.type;
        // Some of these types are readouts themselves, others are a control that contains one. The
        // cast tells them apart and the inner readout is fetched for the second group.
        auto* readout = dynamic_cast<ZibFxReadout*> (control.get());

        if (readout == nullptr)
            readout = as<Z3ReadoutCtrl> (control)->getReadout();

        readout->showTextEditor();
        auto* editor = readout->getEditorLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << c.type;
        // The field is emptied first so that text already in it does not use up part of the
        // allowed length.
        editor->setText ({});
        // insertTextAtCaret passes through the editor's input filter as typed keys do, which is
        // what is being tested.
        editor->insertTextAtCaret (juce::String::fromUTF8 (c.typed));
        EXPECT_EQ (editor->getText(), c.kept) << c.type;
        readout->hideTextEditor();
    }
}

TEST_F (ControlFactoryTest, LabelsTakeTheirSizesFromTheItem)
{
    Z3PageLayout page;
    page.parametersSpacingX = 92;

    auto section = item ("sectionLabel", 0, "Cab 1");
    // The width is the column count times the page's column spacing, 3 * 92 = 276. With a count of
    // 0 the pixel count is used as it is.
    section.sectionLabelColumnCount = 3;
    EXPECT_EQ (Ded3ControlManager::asComponent (create (reverb, section, &page).get())->getWidth(), 3 * 92);

    section.sectionLabelColumnCount = 0;
    section.sectionLabelPixelCount = 123;
    EXPECT_EQ (Ded3ControlManager::asComponent (create (reverb, section, &page).get())->getWidth(), 123);

    auto separator = item ("labelSeperator", 0);
    separator.separatorHeight = 2;
    EXPECT_EQ (Ded3ControlManager::asComponent (create (reverb, separator, &page).get())->getHeight(), 2);

    auto empty = create (reverb, item ("emptyControl", 0));
    // Unlike "spacer", this type does give a control, but a hidden one. Code that walks the
    // controls will meet it.
    EXPECT_FALSE (Ded3ControlManager::asComponent (empty.get())->isVisible());

    auto bold = create (reverb, item ("labelBold", 0, "Bold text"));
    auto* label = as<QELLabelComponent> (bold);
    EXPECT_EQ (label->getText(), "Bold text");
    EXPECT_EQ (label->getName(), "Bold text");

    // Modifier labels report clicks.
    auto modifier = create (reverb, item ("labelModifier", 0, "Mod"));
    WidgetTesting::ChangeRecorder<QELEffectParam> clicks (*modifier);
    auto* component = Ded3ControlManager::asComponent (modifier.get());
    component->mouseDown (WidgetTesting::mouseEventIn (*component));
    // The click reaches the recorder through the message loop, so the test waits for the first
    // call and not for a fixed time.
    WidgetTesting::pumpUntil ([&] { return clicks.calls > 0; });
    // Has to come before back(), which may not be called on an empty list.
    ASSERT_FALSE (clicks.kinds.empty());
    EXPECT_EQ (clicks.kinds.back(), ParamChangeKind::click);
}

TEST_F (ControlFactoryTest, ExpertSlidersFillByTheKnobDirection)
{
    struct Case { int direction; int mode; };

    for (auto c : { Case { Z3EditorControl::knobForward, 0 }, Case { Z3EditorControl::knobReverse, 1 },
                    Case { Z3EditorControl::knobBipolar, 2 } })
    {
        // The item's knob direction is used again for the fill of the bar: forward gives mode 0,
        // reverse 1 and bipolar 2.
        auto expert = item ("sliderExpert", 1, "Depth");
        expert.knobDirection = c.direction;
        auto control = create (reverb, expert);
        EXPECT_EQ (as<QELSliderBar> (control)->getProps().slider.fillMode, c.mode);
        EXPECT_EQ (control->getParamName(), "Depth");
    }
}

TEST_F (ControlFactoryTest, GraphsShowTheTracesBelowFourAndTheirMarkers)
{
    auto graphItem = item ("graph_eq", 0);
    // There are four traces, 0 to 3, so the entries 4 and -1 name none and are passed over without
    // disturbing the others.
    graphItem.graphIndexes = { 0, 2, 4, -1 };
    graphItem.graphMarkerX = (juce::uint16) 12;
    graphItem.graphMarkerY = (juce::uint16) 13;
    graphItem.graphOscilloscope = true;
    auto control = create (reverb, graphItem);
    auto* graph = as<Z3GraphCtrl> (control);

    for (int i = 0; i < 4; ++i)
    {
        // Traces 0 and 2 are switched on and share the item's marker parameters. The others stay
        // off and hold 0xFFFF as their marker ids.
        const auto shown = i == 0 || i == 2;
        EXPECT_EQ (graph->getTrace (i).enabled, shown) << i;
        EXPECT_EQ (graph->getTrace (i).markerParamId, shown ? 12 : 0xFFFF) << i;
        EXPECT_EQ (graph->getTrace (i).markerParam2Id, shown ? 13 : 0xFFFF) << i;
    }

    EXPECT_TRUE (graph->isOscilloscope());
    EXPECT_FALSE (graph->isSharedKey());
    // The shared key depends on the graph type: these two have it, "graph_eq" above does not.
    EXPECT_TRUE (as<Z3GraphCtrl> (create (reverb, item ("graph_filter", 0)))->isSharedKey());
    EXPECT_TRUE (as<Z3GraphCtrl> (create (reverb, item ("graph_megatap", 0)))->isSharedKey());
}

TEST_F (ControlFactoryTest, CabTypeDropDownsShowNumberAndName)
{
    const auto cab = getFirstEffectIdOfType (11);
    ASSERT_GT (cab, 0);
    devices.setScene (0);

    // 85 and 88 are the ends of the range that gets numbers, and 84 and 89 lie just outside it, so
    // a limit that is off by one shows up here.
    for (int paramId : { 84, 85, 88, 89 })
    {
        // The definition lists "Open" first, yet the label shows "Closed": the drop-down does not
        // keep the definition's order.
        define (cab, paramId, 1, 0.0f, 1.0f, 1, 0, { "Open", "Closed" });
        auto control = create (cab, item ("dropdownCabPelvox", paramId));
        auto* dropDown = as<Z3DropDownCtrl> (control);
        ASSERT_EQ (dropDown->getItemCount(), 2) << paramId;
        const auto numbered = paramId >= 85 && paramId <= 88;
        EXPECT_EQ (dropDown->getValueLabel()->getText(), numbered ? "1: Closed" : "Closed") << paramId;
    }
}

TEST_F (ControlFactoryTest, DropDownsTakeTheProductListAndSelectItsFirstItem)
{
    define (reverb, 40, 1, 0.0f, 2.0f, 1, 0, { "small room", "Hall", "large hall" });
    auto control = create (reverb, item ("dropdown1", 40, "Type"));
    auto* dropDown = as<Z3DropDownCtrl> (control);
    ASSERT_EQ (dropDown->getItemCount(), 3);
    EXPECT_EQ (dropDown->getSelectedIndex(), 0);
    // "Hall" is second in the definition and first in the drop-down, so an item's index is not the
    // parameter value that belongs to it.
    EXPECT_EQ (dropDown->getItem (0)->name, "Hall");
    EXPECT_EQ (control->getParamName(), "Type");

    // No definition: no list, the drop-down stays empty.
    EXPECT_EQ (as<Z3DropDownCtrl> (create (reverb, item ("dropdown1", 41)))->getItemCount(), 0);
}

TEST_F (ControlFactoryTest, CabNameLabelsTakeTheDeviceManagersColouring)
{
    for (auto colour : { true, false })
    {
        // The flag is read while the label is being made, so it has to be set before create().
        devices.colourCabNames = colour;
        auto control = create (reverb, item ("labelCabName", 1, "Cab 1"));
        auto* label = as<CabNameLabel> (control);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->isColourByKind(), colour);
        EXPECT_EQ (label->getName(), "Cab 1");
    }
}

TEST_F (ControlFactoryTest, CabNamesOfEveryResolutionAreReadableOnTheLabel)
{
    const auto* style = factory.findLabelStyle ("labelCabName");
    ASSERT_NE (style, nullptr);

    // The kind is set before the label is made, and the slot is given afterwards to make the label
    // take over the cab's name.
    for (auto kind : { 0, 1, 2 })
    {
        devices.cabKind = kind;
        auto control = create (reverb, item ("labelCabName", 1, "Cab 1"));
        auto* label = as<CabNameLabel> (control);
        ASSERT_NE (label, nullptr);
        label->setSlot (3);
        // Makes sure the label has taken over the name; without it the colour below might be that
        // of an empty label.
        ASSERT_EQ (label->getText(), devices.cabName);

        const auto text = label->findColour (juce::Label::textColourId);

        // The text has to stay readable on the normal ground and on the one shown under the mouse,
        // because the kind's colour is the same for both.
        for (auto ground : { style->normalBackgroundColour, style->mouseOverBackgroundColour })
            EXPECT_GE (TextContrast::ratio (text, ground), TextContrast::minimum) << "kind " << kind;
    }
}

TEST_F (ControlFactoryTest, CabNameColoursComeFromTheSkinOrAreTheBuiltInOnes)
{
    const auto* widget = findWidget ("GenericControls", "labelCabName");
    ASSERT_NE (widget, nullptr);
    auto control = create (reverb, item ("labelCabName", 1, "Cab 1"));
    // This refers to data inside the label, so the control has to stay alive while the colours are
    // compared.
    const auto& colours = as<CabNameLabel> (control)->getKindColours();
    EXPECT_EQ (colours.standard, parseSkinColour (widget->getStringAttribute ("standardTextColor")));
    EXPECT_EQ (colours.highResolution, parseSkinColour (widget->getStringAttribute ("highResolutionTextColor")));

    CabNameLabel::KindColours unskinned;
    // An element without attributes leaves both colours at their built-in values, so a skin may
    // omit them.
    unskinned.read (juce::XmlElement ("Widget"));
    EXPECT_EQ (unskinned.standard, juce::Colour (CabNameLabel::standardColour));
    EXPECT_EQ (unskinned.highResolution, juce::Colour (CabNameLabel::highResolutionColour));
}

TEST_F (ControlFactoryTest, ItemSettingsReachTheBinding)
{
    // Sets many of the item's optional fields to values that differ from each other, so that two
    // settings swapped on the way to the control would be noticed.
    auto full = item ("knob", 1, "Level");
    full.messageId = 16;
    full.disabledText = "EQ is off";
    full.secondaryParameterId = (juce::uint16) 7;
    full.dynamicParameterId = (juce::uint16) 33;
    full.dynamicParameterInfo = true;
    full.controlLabelColour = 0xff112233u;
    full.lockParameterIds = { 5, 6 };
    full.controlling.parameterId = (juce::uint16) 2;
    full.controlling.values = { 1, 3 };
    full.controlling.stringValues = { "On" };

    auto control = create (reverb, full);
    EXPECT_EQ (control->getMessageKind(), 16);
    EXPECT_EQ (control->getDisabledText(), "EQ is off");
    EXPECT_EQ (control->getSecondaryParamId(), 7);
    // Starts at 0, so that the 33 checked below can only have been written by getDynamicId.
    juce::uint16 dynamicId = 0;
    EXPECT_TRUE (control->getDynamicId (dynamicId));
    EXPECT_EQ (dynamicId, 33);
    EXPECT_TRUE (control->hasDynamicParamInfo());
    // Both lock ids have to arrive, not just the first of the list.
    EXPECT_TRUE (control->hasLockParamId (5) && control->hasLockParamId (6));
    EXPECT_TRUE (control->hasControllingParam);
    EXPECT_EQ (control->controllingParamId, 2);
    EXPECT_EQ (control->controllingValues, (juce::Array<juce::uint16> { 1, 3 }));
    EXPECT_EQ (control->controllingStrValues, juce::StringArray ("On"));
    // The item's label colour goes to the knob's name label and replaces the one from the style.
    EXPECT_EQ (as<Z3RotaryKnob> (control)->getNameLabel()->findColour (juce::Label::textColourId), juce::Colour (0xff112233));
    EXPECT_EQ (Ded3ControlManager::asComponent (control.get())->getName(), "Level");
}

TEST_F (ControlFactoryTest, MetersTakeTheItemsRangeAndMarkerButTheHorizontalRelativeMeterDoesNot)
{
    auto gain = item ("meterGainVert", 1);
    gain.minDb = -40.0f;
    gain.maxDb = 6.0f;
    gain.useMarker = true;
    gain.markerColour = 0xff00ff00u;
    auto control = create (reverb, gain);
    auto* meter = as<Z3MeterCtrl> (control);
    EXPECT_EQ (meter->getRangeMin(), -40.0f);
    EXPECT_EQ (meter->getRangeMax(), 6.0f);
    EXPECT_TRUE (meter->isMarkerShown());
    EXPECT_EQ (meter->getMarkerColour(), juce::Colour (0xff00ff00));

    // The same item is used again with its range and marker still set. The horizontal meter has to
    // ignore them: its maximum is 0 and not 6, and no marker shows. It also takes no keyboard
    // focus.
    gain.controlType = KR5EffectLayoutManager::findControlType ("meterRelHorzNoReadout");
    auto relative = create (reverb, gain);
    auto* horizontal = as<Z3MeterCtrl> (relative);
    EXPECT_EQ (horizontal->getRangeMax(), 0.0f);
    EXPECT_FALSE (horizontal->isMarkerShown());
    EXPECT_FALSE (horizontal->getWantsKeyboardFocus());
}

TEST_F (ControlFactoryTest, MissingServicesLeaveTheirStepsOut)
{
    // With no services there is no skin and no style, and a control cannot be made without its
    // style. The result is null and not a control with default looks.
    KR5ControlManager bare { {} };
    auto control = bare.createControl (reverb, item ("knob", 1), nullptr, false, nullptr);
    EXPECT_EQ (control, nullptr) << "no skin: no style was read";

    // Only the skin is given and the other services are null. The const_cast is needed because
    // skin() returns a const object while the services take a plain pointer.
    KR5ControlManager skinOnly { { const_cast<SkinManager*> (&skin()), nullptr, nullptr, nullptr, nullptr, nullptr } };
    // The styles have to be loaded before the first createControl, which finds no style otherwise,
    // as shown above.
    skinOnly.loadControlStyles (&skin());
    auto knob = skinOnly.createControl (reverb, item ("knob", 1), nullptr, false, nullptr);
    ASSERT_NE (knob, nullptr);
    // Each absent service leaves its default: no definition gives a range up to 0, and no settings
    // give full arc opacity and an enabled wheel.
    EXPECT_EQ (knob->getMaximum(), 0.0f);
    EXPECT_EQ (as<Z3RotaryKnob> (knob)->getArcOpacity(), 1.0f);
    EXPECT_TRUE (knob->isWheelEnabled());

    const auto sceneMidi = getFirstEffectIdOfType (53);
    // Without devices there is no current scene, so scene 0 is used and the id is 64 + 0 + 2 = 66.
    EXPECT_EQ (skinOnly.createControl (sceneMidi, item ("readoutMidiBlock", 64, "3"), nullptr, false, nullptr)->getParamId(), 66);

    Ded3ControlManager::OptionList list;
    // A list that cannot be supplied is answered with false, and the caller's list stays empty.
    EXPECT_FALSE (skinOnly.getOptionList (1, 110, list));
    EXPECT_TRUE (list.names.isEmpty());
}
} // namespace
