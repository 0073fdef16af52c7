/*
 * Sends mouse events through the window's peer and checks which popup menus the block editor
 * opens, what they list and what a choice does. Each test starts with Amp 1 selected and its drive
 * knob showing, then acts on a knob or an arrow label. The scripted menu runner answers in place
 * of a user and keeps the entries and the target component of each menu. Results that arrive
 * later, from the poll or from the simulated device, are awaited with tickUntil before they are
 * compared.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "controls/Z3RotaryKnob.h"
#include "editor/EffectEditorMenus.h"
#include "editor/EffectEditorWidgets.h"
#include "editor/GridUnitContent.h"
#include "controls/factory/ControlManager.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"
#include "tools/ModifierDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "widgets/QELLabelComponent.h"

namespace
{
constexpr juce::uint16 amp1 = 58, reverb1 = 66, ampDrive = 1; ///< the drive, "Gain" on the Amp's page
// The block id under which the simulated device holds the performance controls; the slot test
// reads its parameters back.
constexpr int performBlock = 201;

/** The whole window against the simulated KR5 on a preset with Amp 1 and Reverb 1, Amp 1's
    editor shown, as a user who just clicked the amp on the grid sees it. */
struct EditorMenusWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        // The base class sets up the window, device and editor used below. A fatal assertion in
        // there only returns from that function, so the failure has to be asked for before
        // anything is dereferenced.
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (device->frontPanelChangePreset (1)); // Drive, Amp 1, Cab, Reverb 1
        // A negative cell means the block is not in the records. Waiting for Reverb 1 as well as
        // for idle ties the wait to the new preset's content.
        ASSERT_TRUE (tickUntil ([this] { return isIdle() && devices->getRecords().findBlockCell (reverb1) >= 0; }, 3000));

        const auto cell = devices->getRecords().findBlockCell (amp1);
        ASSERT_GE (cell, 0);
        // Cells are numbered down the columns, six rows to each: cell 8 is row 8 % 6 = 2, column 8
        // / 6 = 1.
        auto* ampCell = content->getGridPanel()->getBlock (cell % 6, cell / 6);
        // The grid component shows the new block only after the records have it; a press before
        // that would land on whatever the cell showed earlier.
        ASSERT_TRUE (tickUntil ([ampCell] { return ampCell->getBlockId() == amp1; }));
        pressOn (*ampCell);
        // The tests dereference driveKnob() without a null check, so the knob has to be showing
        // before SetUp ends.
        ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1 && isIdle() && driveKnob() != nullptr; }));
    }

    /** The Amp page's drive knob, when it shows. */
    juce::Component* driveKnob() const
    {
        // Block id and parameter id pick the control, and the cast leaves out anything bound to
        // the same parameter that is not a rotary knob. The page's controls own the result, so it
        // is good only while that page stays built.
        for (auto* control : editor->getPageControls())
            if (auto* component = KR5ControlManager::asComponent (control);
                control->getEffectId() == amp1 && control->getParamId() == ampDrive && component->isShowing()
                && dynamic_cast<Z3RotaryKnob*> (component) != nullptr)
                return component;

        return nullptr;
    }

    /** Sends the mouse events to the window's peer at the component's centre plus the offsets. */
    void send (juce::Component& component, std::initializer_list<std::pair<int, juce::Point<float>>> steps)
    {
        // The centre is worked out once, so the offsets of all steps are measured from the same
        // point even if the component moves meanwhile.
        auto& peer = *window->getPeer();
        const auto centre = peer.globalToLocal (component.localPointToGlobal (component.getLocalBounds().getCentre()).toFloat());
        auto time = juce::Time::currentTimeMillis();

        // A step states which buttons and keys are down, not an action: the framework sees a press
        // when a button flag appears and a release when it goes. { left, {} } then { 0, {} } is
        // thus a click at the centre. Steps are stamped 50 ms apart so that time moves forward
        // between them.
        for (auto [modifiers, offset] : steps)
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre + offset, juce::ModifierKeys (modifiers),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 50);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // Keeps the menu's order but drops separators and entries with id 0, which carry no command.
    static std::vector<int> idsOf (const std::vector<ScriptedMenuRunner::Entry>& menu)
    {
        std::vector<int> ids;

        for (auto& entry : menu)
            if (! entry.separator && entry.id != 0)
                ids.push_back (entry.id);

        return ids;
    }

    // Takes effect by being constructed, as nothing hands it to the window. With no answer set, a
    // menu counts as dismissed.
    ScriptedMenuRunner menus;
};
} // namespace

TEST_F (EditorMenusWindowTest, ShiftAndARightClickOnDriveShowsItsMenu)
{
    using juce::ModifierKeys;
    auto& drive = *driveKnob();
    const auto shift = ModifierKeys::shiftModifier;

    // Shift held (the keyboard's state, which the display reports apart from the mouse) while
    // pressing and releasing the secondary button, then let go of it away.
    ModifierKeys::currentModifiers = ModifierKeys (shift);
    send (drive, { { shift | ModifierKeys::rightButtonModifier, {} }, { shift, {} } });
    // The outcome is kept and asserted only after Shift is cleared: currentModifiers is static,
    // and an early return here would leave Shift held for the tests that follow.
    const auto shown = tickUntil ([this] { return menus.calls() == 1; }, 20);
    ModifierKeys::currentModifiers = ModifierKeys();
    send (drive, { { 0, { 0.0f, -300.0f } } });
    ASSERT_TRUE (shown);

    juce::StringArray texts;

    for (auto& entry : menus.lastMenu())
        if (! entry.separator)
            texts.add (entry.text);

    EXPECT_EQ (texts, (juce::StringArray { "Set In Multiple Presets", "Channel A...", "Channel B...", "Channel C...", "Channel D...",
                                           "All Channels...", "Edit Modifier..." }));
    // The menu has to be attached to the knob itself, not to the page around it.
    EXPECT_EQ (menus.targets.back(), &drive);
    EXPECT_FALSE (content->getPanels().getModifierDialog()->isVisible()) << "dismissed: nothing happens";

    // Without Shift the same click opens the modifier editor straight away.
    send (drive, { { ModifierKeys::rightButtonModifier, {} }, { 0, {} }, { 0, { 0.0f, -300.0f } } });
    EXPECT_TRUE (tickUntil ([this] { return content->getPanels().getModifierDialog()->isVisible(); }, 20));
    // Still one call, from the Shift click: the plain right click asked for no menu.
    EXPECT_EQ (menus.calls(), 1);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorMenusWindowTest, TheChannelArrowListsTheChannelCommands)
{
    auto* arrow = editor->getWidgets().labelChannelArrow.get();
    ASSERT_NE (arrow, nullptr);
    ASSERT_TRUE (arrow->isShowing());
    pressOn (*arrow);
    ASSERT_TRUE (tickUntil ([this] { return menus.calls() == 1; }, 20));

    const auto ids = idsOf (menus.lastMenu());

    // Only the presence of these commands is checked; their order and any further entries are left
    // open.
    for (int id : { 2408, 2411, 2509, 2510, 2414, 2434, 2511, 1214, 1215, 2490, 2493, 1208 })
        EXPECT_NE (std::find (ids.begin(), ids.end(), id), ids.end()) << id;

    const auto& texts = menus.lastMenu();
    EXPECT_TRUE (std::any_of (texts.begin(), texts.end(), [] (auto& e) { return e.id == 2509 && e.text == "Copy Current Channel to Clipboard"; }));
    EXPECT_EQ (texts.back().text, "[Clipboard empty]");
    EXPECT_EQ (menus.targets.back(), arrow);
}

TEST_F (EditorMenusWindowTest, TheBlockArrowSelectsTheReverbAndNotABlockThatLeftThePreset)
{
    auto* arrow = editor->getWidgets().labelBlockArrow.get();
    ASSERT_NE (arrow, nullptr);
    ASSERT_TRUE (arrow->isShowing());

    // A menu hands back a single number, so the command and the block it is to select are packed
    // into one id.
    const auto reverbItem = packCommandId (CommandTables::selectEffect, reverb1);
    // Set before the press, because the runner gives its answer as soon as the menu opens.
    menus.answer = reverbItem;
    pressOn (*arrow);
    ASSERT_TRUE (tickUntil ([this] { return menus.calls() == 1; }, 20));

    const auto& shown = menus.lastMenu();
    EXPECT_TRUE (std::any_of (shown.begin(), shown.end(), [&] (auto& e) { return e.id == reverbItem && e.text == "Reverb 1" && e.enabled; }));
    // Amp 1 is the block being edited at this point, so it is listed but cannot be chosen.
    EXPECT_TRUE (std::any_of (shown.begin(), shown.end(), [] (auto& e) { return e.text == "Amp 1" && ! e.enabled; }));
    ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == reverb1 && isIdle(); }));

    // Amp 1 leaves the preset while the list is open: choosing it selects nothing.
    const auto ampCell = devices->getRecords().findBlockCell (amp1);
    ASSERT_GE (ampCell, 0);
    menus.answer = packCommandId (CommandTables::selectEffect, amp1);
    // Runs after the list was built and before its answer is delivered, so the chosen entry names
    // a block that is gone by then. The assertions inside return from the lambda only.
    menus.whileOpen = [&]
    {
        ASSERT_TRUE (device->frontPanelRemoveBlock (ampCell));
        ASSERT_TRUE (tickUntil ([&] { return devices->getRecords().findBlockCell (amp1) < 0; }, 300));
    };

    pressOn (*arrow);
    ASSERT_TRUE (tickUntil ([this] { return menus.calls() == 2; }, 20));
    // One more tick gives a wrong selection the chance to show before the block is compared.
    tick();
    EXPECT_EQ (editor->getCurrentBlock(), reverb1);
}

TEST_F (EditorMenusWindowTest, ASlotCommandAssignsTheKnobTouchedLast)
{
    auto& drive = *driveKnob();
    auto* param = dynamic_cast<QELEffectParam*> (&drive);
    // The command names no knob; this press is what makes the drive the one touched last.
    pressOn (drive);
    tick();

    // "Top C" of the preset's performance controls.
    ASSERT_TRUE (app->getCommandTarget()->invokeCommand (CommandTables::firstPerformControl + 2));
    const auto slotValue = [this] (int parameter)
    { return (int) readDevice ([=] (const SimulatedParameters& p) { return p.getValue (performBlock, 0, parameter); }); };

    // The slot has index 2. The test reads parameter 2 for it, 12 for the block id, 22 for the
    // parameter id and 190 + 2 * 16 = 222 for the first character of the name. They are compared
    // once no request is outstanding, so that the later writes have arrived too.
    ASSERT_TRUE (tickUntil ([&] { return slotValue (2) == 1 && editor->getOutstandingRequests().isEmpty(); }, 200));
    EXPECT_EQ (slotValue (12), amp1);
    EXPECT_EQ (slotValue (22), param->getParamId());
    EXPECT_EQ (slotValue (190 + 2 * 16), (int) param->getParamName()[0]) << "the knob's name";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorMenusWindowTest, WhileThePerformancePanelShowsDraggingAKnobStartsTheDragToAPerformanceSlot)
{
    auto& drive = *driveKnob();
    auto* param = dynamic_cast<QELEffectParam*> (&drive);
    auto* panel = content->getPanels().getPerformCtrlsPanel();
    panel->setVisible (true);
    ASSERT_TRUE (tickUntil ([param] { return ! param->isEditEnabled(); }, 20)) << "the poll takes the page's input";
    ASSERT_TRUE (editor->getWidgets().labelPerformWarning == nullptr || editor->getWidgets().labelPerformWarning->isVisible());

    using juce::ModifierKeys;
    const auto left = ModifierKeys::leftButtonModifier;
    // The button stays down through all three steps, so the drag is still under way when it is
    // checked.
    send (drive, { { left, {} }, { left, { 10.0f, 0.0f } }, { left, { 30.0f, 0.0f } } });

    EXPECT_TRUE (content->isDragAndDropActive());
    EXPECT_EQ (content->getCurrentDragDescription().toString(), EffectEditorMenus::performDragDescription);
    send (drive, { { 0, { 30.0f, 0.0f } }, { 0, { 0.0f, -300.0f } } });
    // The framework's drag image looks for the released button on a timer of its own, in real time.
    EXPECT_TRUE (WidgetTesting::pumpUntil ([this] { return ! content->isDragAndDropActive(); })) << "the release ends the drag";

    // With the panel hidden the knob is edited again and a drag turns it.
    panel->hidePanel();
    // Input comes back through the poll as well, so a drag started right after hiding the panel
    // could still meet a locked knob.
    ASSERT_TRUE (tickUntil ([param] { return param->isEditEnabled(); }, 20));
    send (drive, { { left, {} }, { left, { 30.0f, 0.0f } } });
    EXPECT_FALSE (content->isDragAndDropActive());
    // Releases the button so that the window is not torn down in the middle of a drag.
    send (drive, { { 0, { 30.0f, 0.0f } }, { 0, { 0.0f, -300.0f } } });
}
