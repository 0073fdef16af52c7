/*
 * Works the whole main window with the keyboard alone, from a fixed start: Amp 1 open in the block
 * editor and the grid focused. Keys go through the window's peer, so they take the same route
 * through focus, buttons and command shortcuts as real ones. The tests then look at two ends, the
 * focused component on the screen and the state of the simulated device. A key's effect on the
 * device takes time to arrive, so device values are awaited with tickUntil, and a check that
 * nothing happened first waits until the window is idle.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitWidgets.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "menus/CommandTables.h"
#include "params/QELEffectParam.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedParameters.h"
#include "support/TestFolder.h"
#include "widgets/QelLookAndFeel.h"

namespace
{
// The block ID of Amp 1 and the grid cell, row and column, where the fixture expects to find it.
constexpr int amp1 = 58, chainRow = 2, ampColumn = 1;

/** The whole window against the simulated KR5, Amp 1 shown in the block editor and the grid
    holding the keyboard focus after a real click on its cell; the test works the window with
    keys sent through its peer. */
struct KeyboardWalkWindowTest : public SimulatedWindowTest
{
    TestFolder folder;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one has to
        // ask before it goes on.
        ASSERT_FALSE (HasFatalFailure());
        // Sends saved blocks into the test's own folder, where the library test later looks for
        // its file.
        KR5GlobalConfiguration::getInstance()->set (Setting::blocksFolder, folder["blocks"]);
        ASSERT_TRUE (settleReadyToEdit());

        auto* cell = grid().getBlock (chainRow, ampColumn);
        // The click has to wait until the cell shows the amp, or it would select a cell that is
        // not filled yet.
        ASSERT_TRUE (tickUntil ([cell] { return cell->getBlockId() == amp1; }));
        pressOn (*cell);
        // The editor must have both switched to the amp and built a knob for it; Tab would
        // otherwise walk a page that is still missing its controls.
        ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1 && findPageKnob (amp1) != nullptr; }));
        ASSERT_TRUE (gridHasFocus());
    }

    GridUnitContent& grid() const { return *content->getGridPanel(); }
    // The argument true counts focus on a child of the grid as focus of the grid, so a walk also
    // ends when Tab lands on one of its cells.
    bool gridHasFocus() const { return grid().hasKeyboardFocus (true); }
    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    void pressTab (bool backwards = false)
    {
        pressKey (juce::KeyPress (juce::KeyPress::tabKey, backwards ? juce::ModifierKeys::shiftModifier : 0, 0));
    }

    /** A label's name, else its text; another control's caption, else its name. */
    static juce::String nameOf (juce::Component& component)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&component))
            return component.getName().isNotEmpty() ? component.getName() : label->getText();

        // A parameter control without a parameter name falls through to its component name.
        if (auto* param = dynamic_cast<QELEffectParam*> (&component); param != nullptr && param->getParamName().isNotEmpty())
            return param->getParamName();

        return component.getName();
    }

    /** Presses Tab until the focus is on the control of that name; false after 100 presses. */
    bool tabTo (const juce::String& name)
    {
        // Tab is pressed before the first check, so a call made while the named control has the
        // focus goes once round the window and back to it. The expected round has 52 stops besides
        // the grid, which 100 presses cover. Where two controls share a name, the walk stops at
        // the first it meets.
        for (int press = 0; press < 100; ++press)
        {
            pressTab();

            if (auto* now = focused(); now != nullptr && nameOf (*now) == name)
                return true;
        }

        return false;
    }

    /** Presses Tab until the focus is on the component; false after 200 presses. */
    bool tabTo (const juce::Component& target)
    {
        // Unlike the search by name, this one checks first and presses nothing if the target
        // already has the focus.
        for (int press = 0; press < 200 && focused() != &target; ++press)
            pressTab();

        return focused() == &target;
    }

    /** Whether the accent outline is painted just outside the component: the content's paint is
        sampled outward from the middle of each side, and at least two sides (one at the edge of
        the window is cut off) must show the accent within a few pixels. */
    bool showsOutline (juce::Component& component) const
    {
        constexpr int reach = 6;
        const auto accent = app->getLookAndFeel().getPalette().accent;
        const auto bounds = content->getLocalArea (&component, component.getLocalBounds());
        // The snapshot has scale 1 and covers content's local bounds, so the coordinates from
        // getLocalArea can be used as pixel positions directly.
        const auto image = content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
        const auto isAccent = [&] (juce::Point<int> at)
        {
            // Sides at the edge of the window are sampled beyond the image, and those points count
            // as not outlined.
            if (! image.getBounds().contains (at))
                return false;

            const auto pixel = image.getPixelAt (at.x, at.y);
            return std::abs (pixel.getRed() - accent.getRed()) < 24 && std::abs (pixel.getGreen() - accent.getGreen()) < 24
                   && std::abs (pixel.getBlue() - accent.getBlue()) < 24;
        };
        const auto centre = bounds.getCentre();
        // Each entry is the first pixel outside a side and the direction away from it. getRight
        // and getBottom already lie one past the last pixel, while left and top need the minus
        // one: a control at x 10 with width 30 is sampled from 9 down to 4 and from 40 up to 45.
        const std::pair<juce::Point<int>, juce::Point<int>> sides[] = {
            { { centre.x, bounds.getY() - 1 }, { 0, -1 } },
            { { centre.x, bounds.getBottom() }, { 0, 1 } },
            { { bounds.getX() - 1, centre.y }, { -1, 0 } },
            { { bounds.getRight(), centre.y }, { 1, 0 } },
        };
        int outlined = 0;

        for (const auto& [start, direction] : sides)
            for (int step = 0; step < reach; ++step)
                if (isAccent (start + direction * step))
                {
                    ++outlined;
                    // One hit settles a side; without the break a thick outline on a single side
                    // could reach the count of two.
                    break;
                }

        return outlined >= 2;
    }

    /** Presses Tab (or Shift+Tab) until the grid has the focus again and names every control
        the focus reaches on the way, each of which must show the outline. */
    juce::StringArray walk (bool backwards)
    {
        juce::StringArray names;

        for (int press = 0; press < 200; ++press)
        {
            pressTab (backwards);
            auto* now = focused();

            // Lost focus ends the walk as well as a return to the grid; the check after the loop
            // tells the two apart and fails for the first.
            if (now == nullptr || gridHasFocus())
                break;

            names.add (nameOf (*now));
            // The checks here are EXPECT because the function returns a value, and GoogleTest's
            // ASSERT macros work only in functions returning void. The message carries the whole
            // path so far, so the failing stop is its last name.
            EXPECT_TRUE (now->hasFocusOutline() && showsOutline (*now)) << "no outline at " << names.joinIntoString (" > ");
        }

        EXPECT_TRUE (gridHasFocus() && showsOutline (grid())) << "the walk comes back to the grid, outlined";
        return names;
    }

    int ampBypassedOnDevice() const
    {
        return readDevice ([] (const SimulatedParameters& p) { return p.getBlockBypassed (amp1); });
    }

    float deviceValue (int parameter) const
    {
        // Reads the value of the channel the amp is on at that moment, so a change of channel
        // between two readings would compare different values.
        return readDevice ([=] (const SimulatedParameters& p) { return p.getNormalisedValue (amp1, p.getBlockChannel (amp1), parameter); });
    }
};
} // namespace

TEST_F (KeyboardWalkWindowTest, TabWalksFromTheGridThroughTheBlockEditorAndTheControlBarBackToTheGrid)
{
    const juce::StringArray header { "Block type", "Block library" };
    const juce::StringArray page { "Type", "Volume", "Bass", "Mid", "Treble", "Bright", "Level", "Balance" };
    const juce::StringArray pageButtons { "Tone", "EQ", "Power Amp", "Speaker", "Input", "Preamp Tubes", "Tone Stack", "Power Tubes", "Transformer" };
    const juce::StringArray controlBar { "btnPresetUp", "SAVE", "SNAPSHOT", "labelSnapshotArrow", "TUNER", "TAP", "btnLogo",
                                         "btnPresetDown", "btnPresetPicker",
                                         "Controllers", "Setup", "Perform", "Quick Build", "Block Info",
                                         "btnSceneUp", "1", "2", "3", "4", "AmpInfoPopopLauncher",
                                         "btnScenePicker", "Scene Mgr", "Foot Ctrl", "Per-Preset", "Set Lists", "Name Mask",
                                         "btnSceneDown", "5", "6", "7", "8", "AmpInfoPopopLauncher", "labelLogo" };

    juce::StringArray expected;

    // The parts are joined in the order the focus crosses them: the editor's header, its page, the
    // page buttons, then the control bar.
    for (const auto* part : { &header, &page, &pageButtons, &controlBar })
        expected.addArray (*part);

    EXPECT_EQ (walk (false).joinIntoString (" > "), expected.joinIntoString (" > "));
}

TEST_F (KeyboardWalkWindowTest, ShiftTabWalksTheSameControlsBackwards)
{
    auto forwards = walk (false);
    // Can follow directly, because the first walk ends with the focus back on the grid, where the
    // second has to begin.
    const auto backwards = walk (true);
    std::reverse (forwards.begin(), forwards.end());
    EXPECT_EQ (backwards.joinIntoString (" > "), forwards.joinIntoString (" > "));
}

TEST_F (KeyboardWalkWindowTest, ArrowAndPageKeysTurnTheFocusedKnobOnTheDeviceAndCtrlKeysStayTheCommands)
{
    ASSERT_TRUE (tabTo ("Bass"));
    auto* knob = dynamic_cast<QELRotaryKnob*> (focused());
    ASSERT_NE (knob, nullptr);
    const auto parameter = (int) knob->getParamId();
    auto before = deviceValue (parameter);

    // Keys that raise and keys that lower the value alternate, so the knob keeps near its starting
    // point and has room to move for the next key.
    for (const auto& [key, up] : { std::pair { juce::KeyPress::upKey, true }, std::pair { juce::KeyPress::leftKey, false },
                                   std::pair { juce::KeyPress::rightKey, true }, std::pair { juce::KeyPress::downKey, false },
                                   std::pair { juce::KeyPress::pageUpKey, true }, std::pair { juce::KeyPress::pageDownKey, false } })
    {
        pressKey (juce::KeyPress (key));
        ASSERT_TRUE (tickUntil ([&] { return up ? deviceValue (parameter) > before : deviceValue (parameter) < before; }))
            << "key " << key << " from " << before;
        // The next key is measured against the value this one left, not against the value at the
        // start.
        before = deviceValue (parameter);
        EXPECT_EQ (focused(), knob);
    }

    // Ctrl+Page Up is the next preset's command, also while a knob has the focus.
    const auto preset = readDevice ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); });
    pressKey (juce::KeyPress (juce::KeyPress::pageUpKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (tickUntil ([&] { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }) == preset + 1; }));
}

TEST_F (KeyboardWalkWindowTest, EscapeGivesTheFocusBackToTheGridWhoseArrowsMoveItsCursor)
{
    ASSERT_TRUE (tabTo ("Mid"));
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (gridHasFocus());

    // The fixture's click left the cursor on row 2, column 1, so one press to the right must give
    // row 2, column 2.
    pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    int row = 0, column = 0;
    ASSERT_TRUE (grid().getSelectedCell (row, column));
    EXPECT_EQ (row, chainRow);
    EXPECT_EQ (column, ampColumn + 1) << "the grid's cursor moved on, not a knob";
}

TEST_F (KeyboardWalkWindowTest, ABlockSavedToTheLibraryWithTheKeyboardAloneIsAcceptedWithReturn)
{
    ASSERT_TRUE (tabTo ("Treble"));
    pressKey (juce::KeyPress ('b', juce::ModifierKeys::ctrlModifier, 0));
    auto& dialog = *content->getPanels().getBlockLibrarySaveDlg();
    ASSERT_TRUE (tickUntil ([&dialog] { return dialog.isShowing(); })) << "Ctrl+B reached its command past the focused knob";

    // Nothing is clicked before typing, so the dialog itself must have put the focus into its name
    // field.
    for (auto character : juce::String ("Keys"))
        pressKey (juce::KeyPress (character, juce::ModifierKeys(), character));

    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (dialog.isVisible());
    // The typed text has to turn up in the file name, and exactly one file may match, which also
    // rules out a second save by the same Return.
    EXPECT_EQ (folder["blocks/Amplifier"].findChildFiles (juce::File::findFiles, false, "*Keys*.blk").size(), 1);
}

TEST_F (KeyboardWalkWindowTest, ReturnOrSpaceOnAFocusedControlBarButtonPressesItOnce)
{
    const auto devicePreset = [this] { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }); };

    for (const auto& [name, key, step] : { std::tuple { "btnPresetUp", juce::KeyPress::returnKey, 1 },
                                           std::tuple { "btnPresetUp", juce::KeyPress::spaceKey, 1 },
                                           std::tuple { "btnPresetDown", juce::KeyPress::returnKey, -1 },
                                           std::tuple { "btnPresetDown", juce::KeyPress::spaceKey, -1 } })
    {
        const auto before = devicePreset();
        ASSERT_TRUE (tabTo (name));
        pressKey (juce::KeyPress (key));
        // Waits for the running operations to end and not only for the first change, so a second
        // step from the same key would have arrived before the exact comparison. From preset 5,
        // one press gives 6; a press handled twice would give 7.
        EXPECT_TRUE (tickUntil ([&] { return devicePreset() != before && devices->getRunningOperations().isEmpty(); }))
            << name << " with key " << key;
        EXPECT_EQ (devicePreset(), before + step) << name << " with key " << key << ": one preset on";
    }

    // The toggle shows each press: a second would leave it as it was.
    auto& blockInfo = *content->getControlBar()->getWidgets().btnBlockInfo;

    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
    {
        const auto wasLit = blockInfo.getToggleState();
        ASSERT_TRUE (tabTo ("Block Info"));
        pressKey (juce::KeyPress (key));
        EXPECT_TRUE (tickUntil ([&] { return blockInfo.getToggleState() != wasLit; }, 10)) << key;
    }
}

TEST_F (KeyboardWalkWindowTest, SpaceOnAFocusedButtonOfAPanelPressesItAndNotTheBypassShortcut)
{
    auto& cell = *grid().getBlock (chainRow, ampColumn);
    ASSERT_EQ (ampBypassedOnDevice(), 0);

    // One case of the loop below. Panel, button and pressed are functions because they are
    // evaluated only when needed: the button is looked up after the command has brought its panel
    // up, and pressed is asked both before and after the key.
    struct PanelButton
    {
        const char* what;
        int command;
        std::function<juce::Component*()> panel;
        std::function<juce::Button*()> button;
        std::function<bool()> pressed;
        bool reachedByTab;
    };

    // Switches of the foot controller's editors: buttons of the program's own drawing, whose
    // keys the framework's button class handles. The switch editor is one stop for Tab, and a
    // click on a switch would press it, so that switch is given the focus directly.
    auto& panels = content->getPanels();
    const PanelButton cases[] = {
        { "a switch of the switch editor", CommandTables::kwEdit, [&] { return panels.getKwSwitchEditor(); },
          [&] { return panels.getKwSwitchEditor()->getSwitchControl (4); },
          [&] { return panels.getKwSwitchEditor()->getCurrentSwitch() == panels.getKwSwitchEditor()->getSwitchControl (4)->getSwitchNumber(); },
          false },
        { "a switch of the per-preset editor", CommandTables::kwPerPreset, [&] { return panels.getPPSwitchEditor(); },
          [&] { return panels.getPPSwitchEditor()->getSwitchButton (4); },
          [&] { return panels.getPPSwitchEditor()->getCurrentSwitch() == 4; },
          true },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (app->getCommandManager().invokeDirectly (c.command, false)) << c.what;
        // The panel has to be on the screen before a button in it can take the focus, and the
        // window idle so that no earlier work is mistaken for the key's effect.
        ASSERT_TRUE (tickUntil ([&] { return c.panel()->isShowing() && isIdle(); })) << c.what;
        auto* button = c.button();
        ASSERT_NE (button, nullptr) << c.what;
        // The switch must not be the current one yet, or the check after Space would pass without
        // any press.
        ASSERT_FALSE (c.pressed()) << c.what;

        if (c.reachedByTab)
        {
            ASSERT_TRUE (tabTo (*button)) << "Tab reaches " << c.what;
        }
        else
        {
            button->grabKeyboardFocus();
            ASSERT_EQ (focused(), button) << c.what;
        }

        pressKey (juce::KeyPress (juce::KeyPress::spaceKey));
        EXPECT_TRUE (c.pressed()) << "Space pressed " << c.what;
        // A bypass sent by mistake needs time to reach the device, so the two checks that the
        // block is still engaged come after the window is idle.
        ASSERT_TRUE (tickUntil ([this] { return isIdle(); })) << c.what;
        EXPECT_EQ (ampBypassedOnDevice(), 0) << "the block stays engaged after Space on " << c.what;
        EXPECT_FALSE (cell.getBlockRecord().isBypassed()) << c.what;
        ASSERT_TRUE (app->getCommandManager().invokeDirectly (c.command, false)) << c.what;
    }

    // With the grid focused, plain Space is the bypass's shortcut still.
    pressOn (cell);
    ASSERT_TRUE (gridHasFocus());
    pressKey (juce::KeyPress (juce::KeyPress::spaceKey));
    // Both ends must agree, the device and the cell's record. The block stays bypassed here, which
    // is the starting state the shortcuts with modifiers need.
    ASSERT_TRUE (tickUntil ([&] { return ampBypassedOnDevice() == 1 && cell.getBlockRecord().isBypassed() && isIdle(); }));

    // Space with modifiers stays a shortcut while a button has the focus: Shift+Space engages
    // the block in all scenes, Ctrl+Shift+Space bypasses it in all.
    auto& blockInfo = *content->getControlBar()->getWidgets().btnBlockInfo;
    const auto wasLit = blockInfo.getToggleState();
    ASSERT_TRUE (tabTo ("Block Info"));

    // The order matters: the block is bypassed at this point, so Shift+Space takes it from 1 to 0
    // and Ctrl+Shift+Space back to 1. Each key has to change the value, and the wait cannot
    // succeed on the old state.
    for (const auto& [modifiers, bypassed] : { std::pair<int, int> { juce::ModifierKeys::shiftModifier, 0 },
                                               std::pair<int, int> { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 1 } })
    {
        const auto expected = bypassed;
        pressKey (juce::KeyPress (juce::KeyPress::spaceKey, modifiers, 0));
        EXPECT_TRUE (tickUntil ([&] { return ampBypassedOnDevice() == expected && isIdle(); })) << "modifiers " << modifiers;
    }

    EXPECT_EQ (blockInfo.getToggleState(), wasLit) << "the focused button is not pressed";
}
