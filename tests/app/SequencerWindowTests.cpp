/*
 * Drives the sequencer dialog in a complete program window connected to a simulated KR5, from
 * opening it to editing, undoing and closing. The fixture waits until the program is ready to
 * edit, and each test then calls openSequencer(), which has to finish before a step may be
 * touched. Input arrives as mouse and key events through the window's peer or as changes sent by a
 * control. Results are checked in the dialog's controls, in the device's own parameter state and
 * in the log of messages the device received. Device values reach the dialog over several ticks,
 * so checks that depend on them wait with tickUntil(). Closing deletes the controls but keeps the
 * dialog object, so controls are looked up again by id.
 */
#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3ReadoutCtrl.h"
#include "editor/EffectEditorPages.h"
#include "effects/KR5EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "protocol/DeviceModels.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "tools/SequencerDialog.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELSliderComponent.h"
#include "widgets/ZibFxReadout.h"
#include "app/MainContentCommands.h"
#include "app/MainContentPanels.h"

#include <set>

namespace
{
// Step n has the id firstStep + n - 1, so the 32 steps take 38 to 69, and step 5 is 42.
constexpr int controlBlock = 2, stagesParam = 36, firstStep = 38, numSteps = 32;
// These three ids do not fit into 14 bits. Comparing them with a received message needs wireId(),
// while findControl() takes them whole.
constexpr int setAllParam = 0xFFF8, setAllValueParam = 0xFFF9, gridParam = 0xFFFA;
// 41 controls: the 32 steps and nine others, among them the stage count, the Set All button, its
// value and the grid drop-down.
constexpr int builtControls = numSteps + 9;

/** A parameter id as a parameter message carries it: 14 bits. */
constexpr int wireId (int param) { return param & 0x3FFF; }

/** The whole window against the simulated KR5 with the Control block's sequencer opened from
    the block editor's page "Sequencer" by a click, and its values read. */
struct SequencerWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        // The base has to run first, as it sets content, which the dialog is fetched from.
        SimulatedWindowTest::SetUp();
        // A failed ASSERT in the base returns from that function alone. Without this check the
        // code below would go on with null pointers.
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleReadyToEdit());
        dialog = content->getPanels().getSequencerDialog();
    }

    // Null while no visible page button has this text, which openSequencer() uses as its sign to
    // keep waiting.
    QELLabelComponent* pageButton (const juce::String& text) const
    {
        for (int i = 0; i < EffectEditorPages::numPageButtons; ++i)
            if (auto* button = editor->getPages().getPageButton (i); button != nullptr && button->isVisible() && button->getText() == text)
                return button;

        return nullptr;
    }

    /** Shows the Control block, clicks its page "Sequencer" and waits for every value. */
    void openSequencer()
    {
        ASSERT_TRUE (content->getCommands().getGridContent().showFixedBlock (controlBlock));
        // The block number alone is not enough: the button has to exist as well, because the next
        // line dereferences it.
        ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == controlBlock && pageButton ("Sequencer") != nullptr; }));
        pressOn (*pageButton ("Sequencer"));
        // The order of the conditions matters. valuesRead() dereferences every step, so the
        // control count is tested before it and stops the expression while the controls are still
        // missing.
        ASSERT_TRUE (tickUntil ([this] { return dialog->isVisible() && dialog->getControls().size() == builtControls && valuesRead(); }));
    }

    // Needs the controls to be built, as neither the steps nor the stage count are checked for
    // null. A reply count above 0 means that a value has arrived at least once.
    bool valuesRead() const
    {
        for (int n = 1; n <= numSteps; ++n)
            if (step (n)->valueRequest.replyCount == 0)
                return false;

        return dialog->findControl (stagesParam)->valueRequest.replyCount > 0;
    }

    // Counts from 1 like the labels on the dialog. Null if the dialog has no such control, as
    // after closing, or if the control is not a slider.
    QELSliderComponent* step (int number) const
    {
        return dynamic_cast<QELSliderComponent*> (dialog->findControl ((juce::uint16) (firstStep + number - 1)));
    }

    // Looked up on each call, so that edits and reads use the channel the program's records hold
    // at that moment.
    int channel() const
    {
        int current = 0;
        devices->getRecords().getBlockChannel (controlBlock, current);
        return current;
    }

    float deviceValue (int param) const
    {
        // Fetched before readDevice() takes the device's lock, and then captured by value.
        const auto c = channel();
        return readDevice ([c, param] (const SimulatedParameters& p) { return p.getValue (controlBlock, c, param); });
    }

    /** Sets the steps on the device to distinct values and waits until the dialog shows them. */
    std::vector<float> setStepsOnDevice()
    {
        std::vector<float> values;

        for (int n = 1; n <= numSteps; ++n)
        {
            // Step 1 gets 0.1, step 9 gets 0.9, step 10 gets 0.0 and step 11 gets 0.1 again.
            // Neighbours differ by at least 0.1, far more than the 0.01 tolerated below, so a
            // value shown on the wrong neighbour is noticed.
            values.push_back ((float) (n % 10) / 10.0f);
            // EXPECT instead of ASSERT, since ASSERT can only be used in functions returning void.
            EXPECT_TRUE (device->frontPanelEditValue (controlBlock, firstStep + n - 1, channel(), values.back()));
        }

        EXPECT_TRUE (tickUntil ([&]
                                {
                                    for (int n = 1; n <= numSteps; ++n)
                                        if (std::abs (step (n)->getProportion() - values[(size_t) n - 1]) > 0.01f)
                                            return false;

                                    return true;
                                }));
        return values;
    }

    /** Mouse events through the window's peer at a point of the main content. */
    void sendMouse (juce::Point<int> contentPoint, juce::ModifierKeys modifiers)
    {
        // The modifiers carry the button state: with the left button set the event is a press or,
        // if it was already down, a drag; with none it is a release. A press therefore needs a
        // later call with empty modifiers, or the button stays down for the following events.
        auto& peer = *window->getPeer();
        // The peer expects its own coordinates, so the point goes from the content to the screen
        // and from there to the peer.
        const auto position = peer.globalToLocal (content->localPointToGlobal (contentPoint).toFloat());
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
        // Lets messages posted by the event run before the caller checks its effect.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // The result is in the content's coordinates, as sendMouse() takes them.
    juce::Point<int> centreInContent (juce::Component& component) const
    {
        return content->getLocalPoint (&component, component.getLocalBounds().getCentre());
    }

    // Collects the four kinds of message that change a value. The result is ordered by kind first
    // and by arrival within a kind, so it suits counting but not checking the overall order. The
    // channel is not compared.
    std::vector<ParamMessage> writesTo (int param) const
    {
        std::vector<ParamMessage> found;

        for (int kind : { paramKindSetValue, paramKindSetNormalizedValue, paramKindStepUpCoarse, paramKindResetValue })
            for (auto& message : requestsOfKind (kind))
                if (message.a == controlBlock && message.b == wireId (param))
                    found.push_back (message);

        return found;
    }

    ZibFxReadout* setAllReadout() const
    {
        // The control is either the readout itself or a Z3ReadoutCtrl holding one. If the control
        // is missing, both casts give null and so does the function.
        auto* control = dialog->findControl (setAllValueParam);

        if (auto* readout = dynamic_cast<ZibFxReadout*> (control))
            return readout;

        auto* ctrl = dynamic_cast<Z3ReadoutCtrl*> (control);
        return ctrl != nullptr ? ctrl->getReadout() : nullptr;
    }

    /** Opens the "Set All" readout's text entry by a click. */
    juce::TextEditor* openSetAllEntry()
    {
        auto* readout = setAllReadout();
        // Reports the failure, while the test below avoids the null pointer: an EXPECT does not
        // leave the function.
        EXPECT_NE (readout, nullptr);

        if (readout == nullptr)
            return nullptr;

        pressOn (*readout);
        WidgetTesting::pumpMessages();
        // Null if the click did not start text entry, so callers check it. The text editor belongs
        // to the label and must not be used once typing has ended.
        return readout->getEditorLabel().getCurrentTextEditor();
    }

    /** Whether the dialog asked the device for the parameter's value. */
    bool asked (int param) const
    {
        const auto requests = requestsOfKind (paramKindValueWithText);
        // Ids are compared in their 14-bit form, because the editor's own ids arrive shortened.
        return std::any_of (requests.begin(), requests.end(), [param] (auto& m) { return m.a == controlBlock && m.b == wireId (param); });
    }

    /** Chooses the item of the "Grid Highlight" drop-down as the user does: a click and a pick
        from its menu ("Off" first, then 2 to 16). */
    void chooseGridHighlight (int every)
    {
        ScriptedMenuRunner menus;
        // "Off" takes the place that 1 would have, so 0 is answered with 1 and 4 with 4. The
        // drop-down's own item id for "Off" is 0, however, as the highlight test checks.
        menus.answer = every == 0 ? 1 : every;
        pressOn (*Ded3ControlManager::asComponent (dialog->findControl (gridParam)));
        // Exactly one menu may have opened; with none, the answer above would have had no effect.
        EXPECT_EQ (menus.calls(), 1);
    }

    // Fetched once in SetUp() and not owned here. It stays valid when the dialog closes, unlike
    // pointers to its controls.
    SequencerDialog* dialog = nullptr;
};

//==============================================================================
TEST_F (SequencerWindowTest, TheBlockEditorsPageOpensTheDialogOverTheWindowWithThePagesControls)
{
    openSequencer();
    // As in SetUp(), a failed ASSERT in the helper does not end the test. Each test repeats this
    // check before it touches a control.
    ASSERT_FALSE (HasFatalFailure());

    EXPECT_EQ (content->getPanels().getVisiblePanel(), dialog) << "an overlay like the other dialogs";
    EXPECT_EQ (dialog->getBlockId(), controlBlock);
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));
    EXPECT_EQ (dialog->getVersion().major, 12);
    // It asks for the focus; whether it holds it depends on the shared display's focus, which
    // another test's window may hold.
    EXPECT_TRUE (dialog->getWantsKeyboardFocus());

    EXPECT_TRUE (editor->getPageControls().isEmpty()) << "the page builds nothing in the editor";

    // Steps 1-32 in turns of the two slider styles, each inside the content area.
    for (int n = 1; n <= numSteps; ++n)
    {
        auto* slider = step (n);
        // Has to be an ASSERT, as the lines below dereference the slider.
        ASSERT_NE (slider, nullptr) << n;
        EXPECT_EQ (slider->getParamName(), juce::String (n));
        EXPECT_TRUE (SequencerDialog::getContentBounds().contains (slider->getBounds())) << n;
        EXPECT_TRUE (slider->isEnabled());
    }

    for (auto* control : dialog->getControls())
        EXPECT_TRUE (SequencerDialog::getContentBounds().contains (Ded3ControlManager::asComponent (control)->getBounds()))
            << control->getParamName();

    // In JUCE an explicit focus order of 0 means that none is set, so 1 puts this control at the
    // start of the keyboard order.
    EXPECT_EQ (Ded3ControlManager::asComponent (dialog->getControls().getFirst())->getExplicitFocusOrder(), 1);

    // The frame: title over the panel's strip, close button in it.
    ASSERT_NE (dialog->getTitleLabel(), nullptr);
    ASSERT_NE (dialog->getCloseButton(), nullptr);
    EXPECT_EQ (dialog->getTitleLabel()->getBounds(), juce::Rectangle<int> (38, 229, 1204, 28));
    EXPECT_TRUE (dialog->getTitleLabel()->getBounds().contains (dialog->getCloseButton()->getBounds()));
    EXPECT_FALSE (dialog->getCloseButton()->getWantsKeyboardFocus());

    // Dimmed around the panel, the panel's grey in its strip, the content's dark grey below.
    const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds(), false);
    // The snapshot holds the dialog without the window beneath it, so the dimming shows as
    // half-transparent black instead of a darkened picture.
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 10, 10), juce::Colour (0x7f000000)));
    // Inside the title's rectangle, which covers y 229 to 256.
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 600, 252), juce::Colour (0xff444444)));
    // Just below the title and three pixels in from its left edge, where a rounded corner could
    // let another colour show.
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 41, 258), juce::Colour (0xff191919)))
        << "the content's top corners are square";
}

TEST_F (SequencerWindowTest, GridHighlightMarksEveryNthStepAndRepaintsOnlyTheStepsThatChange)
{
    openSequencer();
    ASSERT_FALSE (HasFatalFailure());
    auto* grid = dynamic_cast<Z3DropDownCtrl*> (dialog->findControl (gridParam));
    ASSERT_NE (grid, nullptr);
    auto* effects = app->getEffectManager();

    // Step n is lit when n - 1 is divisible by the chosen number: with 4 these are 1, 5, 9 and so
    // on up to 29, with 3 they end at 31. Step 1 is lit for every number except 0.
    const struct
    {
        int every;
        bool reset;
        std::set<int> lit;
    } cases[] = {
        { 4, false, { 1, 5, 9, 13, 17, 21, 25, 29 } },
        { 3, false, { 1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31 } },
        { 0, false, {} },
        { 4, true, {} },
    };

    for (auto& c : cases)
    {
        if (c.reset)
            grid->sendParamChange (ParamChangeKind::doubleClick, true, 0);
        else
            chooseGridHighlight (c.every);

        // All 32 steps are compared, so that a highlight left over from the case before is found
        // too. The colour 0 is fully transparent and stands for no highlight.
        for (int n = 1; n <= numSteps; ++n)
            EXPECT_EQ (step (n)->getHighlightColour(),
                       juce::Colour (c.lit.count (n) != 0 ? SequencerDialog::stepHighlightColour : 0u))
                << "every " << c.every << (c.reset ? " reset" : "") << ", step " << n;

        ParamInfo stored;
        // The highlight is read from channel 0, whereas the Set All value is kept for the block's
        // current channel.
        ASSERT_TRUE (effects->getParamInfo (controlBlock, gridParam, 0, stored));
        EXPECT_EQ (stored.intValue, c.reset ? 0 : c.every);
        EXPECT_EQ (grid->getCurrentItemId(), c.reset ? 0 : c.every) << "the drop-down shows it";
    }

    EXPECT_TRUE (writesTo (gridParam).empty()) << "the highlight lives in the editor";

    // From every 4th to every 2nd step: only the steps 3, 7, 11 ... change and are repainted.
    chooseGridHighlight (4);
    std::vector<WidgetTesting::RepaintCounter*> counters;

    for (int n = 1; n <= numSteps; ++n)
    {
        // The component takes ownership of its cached image, so these pointers are only borrowed
        // and nothing here deletes them.
        counters.push_back (new WidgetTesting::RepaintCounter());
        step (n)->setCachedComponentImage (counters.back());
    }

    // This needs a loop of its own after all counters are in place, so that no count from
    // installing them is left.
    for (auto* counter : counters)
        counter->count = 0; // taking the counter repaints

    // Called directly instead of through the menu, so no mouse event comes between clearing the
    // counters and reading them.
    dialog->getEdits().highlightEveryNthStep (2);

    // Every 4th lights 1, 5, 9 and every 2nd lights 1, 3, 5, 7. Step 5 stays lit and step 4 stays
    // dark, while 3 and 7 change: the numbers with remainder 3 when divided by 4.
    for (int n = 1; n <= numSteps; ++n)
        EXPECT_EQ (counters[(size_t) n - 1]->count > 0, n % 4 == 3) << "step " << n;

    // Removing the image deletes the counter, so the counts have to be read before this loop.
    for (int n = 1; n <= numSteps; ++n)
        step (n)->setCachedComponentImage (nullptr);

    // Opened again, the dialog shows the highlight kept in the editor.
    ASSERT_TRUE (dialog->close());
    pressOn (*pageButton ("Sequencer"));
    // The values need not be read here, because the highlight does not come from the device.
    ASSERT_TRUE (tickUntil ([this] { return dialog->isVisible() && dialog->getControls().size() == builtControls; }));
    // Step 3 is lit by every 2nd but not by every 4th, which shows that the latest choice was
    // kept. step() is called anew because closing deleted the earlier slider.
    EXPECT_EQ (step (3)->getHighlightColour(), juce::Colour (SequencerDialog::stepHighlightColour));
}

TEST_F (SequencerWindowTest, TheStageCountOnTheDeviceDimsTheStepsBeyondIt)
{
    openSequencer();
    ASSERT_FALSE (HasFatalFailure());

    // 32 after 8 checks that dimmed steps become opaque again; 1 then leaves just the first step
    // opaque.
    for (const int stages : { 8, 32, 1 })
    {
        ASSERT_TRUE (device->frontPanelEditValue (controlBlock, stagesParam, channel(), (float) stages));
        // Waits for the polled value to reach the control. The steps are compared without a
        // further tick, so they have to be dimmed by the time the count is there.
        ASSERT_TRUE (tickUntil ([&] { return dialog->findControl (stagesParam)->valueRequest.value == stages; })) << stages;

        // The last active step stays opaque: with 8 stages, step 8 has alpha 1 and step 9 has
        // 168/255, about 0.66.
        for (int n = 1; n <= numSteps; ++n)
            EXPECT_FLOAT_EQ (step (n)->getAlpha(), n > stages ? 168.0f / 255.0f : 1.0f) << "stages " << stages << ", step " << n;
    }
}

TEST_F (SequencerWindowTest, SetAllWritesTheTypedPercentageToEveryStepAsThirtyTwoUndoSteps)
{
    openSequencer();
    ASSERT_FALSE (HasFatalFailure());
    // None of these values is 0.37, so Set All has to change each of the 32 steps.
    const auto before = setStepsOnDevice();

    // 37 typed into the "0" readout: kept as 0.37 for the block's channel, nothing written.
    auto* entry = openSetAllEntry();
    ASSERT_NE (entry, nullptr);
    entry->setText ("37", false);
    entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    WidgetTesting::pumpMessages();

    ParamInfo stored;
    // The typed percentage is stored as a fraction: 37 becomes 0.37.
    ASSERT_TRUE (app->getEffectManager()->getParamInfo (controlBlock, setAllValueParam, channel(), stored));
    EXPECT_FLOAT_EQ (stored.value, 0.37f);
    EXPECT_TRUE (writesTo (setAllValueParam).empty());
    EXPECT_FALSE (dialog->canUndo()) << "a value kept in the editor is no edit";

    // "Set All" by a click.
    auto* setAll = Ded3ControlManager::asComponent (dialog->findControl (setAllParam));
    ASSERT_NE (setAll, nullptr);
    pressOn (*setAll);
    // Reads the device itself and not the sliders, so the test goes on only after all 32 writes
    // have arrived there.
    ASSERT_TRUE (tickUntil ([&]
                            {
                                for (int n = 0; n < numSteps; ++n)
                                    if (std::abs (deviceValue (firstStep + n) - 0.37f) > 1.0e-6f)
                                        return false;

                                return true;
                            }));
    // The button's own id is not sent; what reaches the device are the writes to the steps.
    EXPECT_TRUE (writesTo (setAllParam).empty());

    // 32 undo steps, each of one step; all undone, the device has the old values again.
    int undoSteps = 0;

    // The limit ends the loop if the history never empties. It lies well above 32, so surplus undo
    // steps still show up in the count below.
    while (dialog->canUndo() && undoSteps < 100)
    {
        ASSERT_TRUE (dialog->undo());
        ++undoSteps;
    }

    EXPECT_EQ (undoSteps, numSteps);
    // The undos above ran without a tick between them, so their writes are waited for together.
    ASSERT_TRUE (tickUntil ([&]
                            {
                                for (int n = 0; n < numSteps; ++n)
                                    if (std::abs (deviceValue (firstStep + n) - before[(size_t) n]) > 1.0e-4f)
                                        return false;

                                return true;
                            }));
}

TEST_F (SequencerWindowTest, OneSlowDragIsOneUndoStepAndCtrlZUndoesItOnTheDevice)
{
    openSequencer();
    ASSERT_FALSE (HasFatalFailure());
    const auto before = setStepsOnDevice();
    // Id 40, which is step 3. Its value before the drag is before[2], 0.3.
    const auto param = firstStep + 2;

    // A drag of step 3's thumb upwards in three moves, 150 ms apart on the program's clock.
    auto* thumb = step (3)->getThumb();
    ASSERT_NE (thumb, nullptr);
    // Taken once before the press. The thumb moves during the drag, so the later points must be
    // measured from where it started.
    const auto start = centreInContent (*thumb);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    sendMouse (start, left);

    for (int dy : { 30, 60, 90 })
    {
        sendMouse (start.translated (0, -dy), left);
        // tick() moves the clock by its own step on top of the 150 ms, so time really passes
        // between the moves as the program sees it.
        clock.advance (150);
        tick();
    }

    // Released where the last move ended, so that letting go adds no further movement.
    sendMouse (start.translated (0, -90), {});
    const auto dragged = step (3)->getThumbProportion();
    // The thumb has to rise from 0.3 to above 0.5, far enough that the later comparisons with a
    // tolerance of 0.01 can tell the two values apart.
    EXPECT_GT (dragged, before[2] + 0.2f);
    ASSERT_TRUE (tickUntil ([&] { return std::abs (deviceValue (param) - dragged) < 0.01f; }));
    // With a single write at the end, the undo check below would not show that several writes are
    // joined into one step.
    EXPECT_GE (writesTo (param).size(), 2u) << "the drag wrote on the way";

    EXPECT_TRUE (dialog->canUndo());

    // Ctrl+Z as the user presses it on the step just dragged: the whole drag goes back at once.
    // (The test runs may share a display, whose focus another window may take meanwhile.)
    step (3)->grabKeyboardFocus();
    // The argument true also accepts focus on a child, here the step inside the dialog.
    ASSERT_TRUE (dialog->hasKeyboardFocus (true));
    pressKey (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_TRUE (tickUntil ([&] { return std::abs (deviceValue (param) - before[2]) < 0.01f; }));
    // A single undo has emptied the history, so the writes made on the way were not recorded
    // separately.
    EXPECT_FALSE (dialog->canUndo()) << "one gesture, one step";
    EXPECT_TRUE (dialog->canRedo());

    step (3)->grabKeyboardFocus();
    pressKey (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_TRUE (tickUntil ([&] { return std::abs (deviceValue (param) - dragged) < 0.01f; }));
}

TEST_F (SequencerWindowTest, AStepsContextMenuOffersThePerformanceCommandsAndTheModifierEditor)
{
    openSequencer();
    ASSERT_FALSE (HasFatalFailure());

    struct Opened
    {
        int model, block, param;
        juce::String title;
    };

    // The opener captures this list by reference, so the list has to exist for as long as the
    // opener may be called.
    std::vector<Opened> opened;
    dialog->setModifierEditorOpener ([&] (int model, int block, int param, const juce::String& title)
                                     { opened.push_back ({ model, block, param, title }); });

    // 42 is firstStep + 5 - 1, written out so that the test does not rely on the formula in
    // step().
    auto* step5 = dialog->findControl (42);
    ASSERT_NE (step5, nullptr);
    ASSERT_TRUE (step5->isModifierAssignable()) << "the device defines the steps so";

    // A click gives step 5 the keyboard focus: the control the performance commands assign.
    pressOn (*step (5)->getThumb());
    EXPECT_EQ (dialog->getFocusedControl(), step5);

    ScriptedMenuRunner menus;
    // The answer stays in force for later menus until it is changed below.
    menus.answer = SequencerDialog::editModifierItemId;
    step5->sendParamChange (ParamChangeKind::contextMenu, true, 0);
    ASSERT_EQ (menus.calls(), 1);

    std::set<int> commandIds;
    bool editModifierEnabled = false;

    for (auto& entry : menus.lastMenu())
    {
        // 2516 to 2535 are 20 ids: ten controls, each once per preset and once global. Collecting
        // them in a set keeps a repeated id from hiding a missing one.
        if (entry.id >= 2516 && entry.id <= 2535)
            commandIds.insert (entry.id);

        if (entry.id == SequencerDialog::editModifierItemId)
            editModifierEnabled = entry.enabled && entry.text == "Edit Modifier...";
    }

    EXPECT_EQ (commandIds.size(), 20u) << "Top A-E and Bottom A-E, per preset and global";
    EXPECT_TRUE (editModifierEnabled);

    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].title, "Edit Modifier: Control - Sequencer 5");
    EXPECT_EQ (opened[0].block, controlBlock);
    EXPECT_EQ (opened[0].param, 42);
    EXPECT_EQ (opened[0].model, (int) DeviceModel::kr5);

    // A right click (the modifier's own change kind) opens it at once; a dismissed menu nothing.
    step5->sendParamChange (ParamChangeKind::openModifier, true, 0);
    // The menu's choice made the first entry; this change adds the second with the same title.
    ASSERT_EQ (opened.size(), 2u);
    EXPECT_EQ (opened[1].title, opened[0].title);

    // The answer 0 chooses no item, so the list has to stay at two entries.
    menus.answer = 0;
    step5->sendParamChange (ParamChangeKind::contextMenu, true, 0);
    EXPECT_EQ (opened.size(), 2u);

    // Without a modifier editor, the item is disabled.
    dialog->setModifierEditorOpener (nullptr);
    // The answer is still 0, so the menu is just recorded for the loop below.
    step5->sendParamChange (ParamChangeKind::contextMenu, true, 0);

    for (auto& entry : menus.lastMenu())
    {
        if (entry.id == SequencerDialog::editModifierItemId)
        {
            EXPECT_FALSE (entry.enabled);
        }
    }
}

TEST_F (SequencerWindowTest, EscapeClosesUnlessAValueIsBeingTypedAndAClickOutsideDoesNot)
{
    openSequencer();
    ASSERT_FALSE (HasFatalFailure());

    // An edit first: the history outlives the dialog.
    step (1)->sendParamChange (ParamChangeKind::stepUpCoarse, true, 0);
    ASSERT_TRUE (dialog->canUndo());

    // Escape while typing: the dialog stays.
    auto* entry = openSetAllEntry();
    ASSERT_NE (entry, nullptr);
    entry->setText ("12", false);
    EXPECT_FALSE (dialog->close()) << "refused while a value is typed";
    // The key ends the text entry instead of closing the dialog. The same key further down closes
    // it, since nothing is being typed by then.
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getControls().size(), builtControls);

    // A click outside the panel: the dialog stays.
    sendMouse ({ 10, 10 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    sendMouse ({ 10, 10 }, {});
    EXPECT_TRUE (dialog->isVisible());

    // Escape now closes it and deletes its controls.
    dialog->grabKeyboardFocus();
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_TRUE (dialog->getControls().isEmpty());
    EXPECT_EQ (content->getPanels().getVisiblePanel(), nullptr);
    // The history is not tied to the controls, which have just been deleted.
    EXPECT_TRUE (dialog->canUndo());

    // The close button closes it too.
    pressOn (*pageButton ("Sequencer"));
    ASSERT_TRUE (tickUntil ([this] { return dialog->isVisible(); }));
    pressOn (*dialog->getCloseButton());
    EXPECT_FALSE (dialog->isVisible());

    // The main content's close-all hides it without asking.
    pressOn (*pageButton ("Sequencer"));
    ASSERT_TRUE (tickUntil ([this] { return dialog->isVisible(); }));
    // An open text entry makes close() refuse, as seen above. With one open again, the next call
    // shows that closing all panels is not held up by it.
    ASSERT_NE (openSetAllEntry(), nullptr);
    EXPECT_TRUE (content->getCommands().getPanelContent().closePanels (true, true));
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_TRUE (dialog->getControls().isEmpty());
    EXPECT_TRUE (dialog->canUndo());
}

TEST_F (SequencerWindowTest, TheDeviceRefusesTheEditorOnlyIdsWhichTheDialogPollsButNeverWrites)
{
    openSequencer();
    ASSERT_FALSE (HasFatalFailure());

    for (int param : { setAllParam, setAllValueParam, gridParam })
    {
        // Polling is spread over ticks, so a request may still be due when the dialog has opened.
        EXPECT_TRUE (tickUntil ([this, param] { return asked (param); })) << "polled like the others: " << param;

        for (int kind : { paramKindValueWithText, paramKindSetValue, paramKindModifierId })
        {
            ParamMessage request, reply;
            request.kind = kind;
            request.a = controlBlock;
            request.b = wireId (param);
            // Given straight to the device's parameter state and not sent as a message, so the set
            // request tried here does not appear in the log that writesTo() searches.
            device->changeParameters ([&] (SimulatedParameters& p) { p.answer (request, reply); });
            // Any status other than 0 is a refusal; reading, writing and asking for the modifier
            // are each refused.
            EXPECT_NE (reply.status, 0) << kind << " " << param;
        }

        EXPECT_TRUE (writesTo (param).empty()) << param;
    }

    // The refusals change nothing shown, and the dialog goes on polling.
    const auto before = requestsOfKind (paramKindValueWithText).size();
    device->frontPanelEditValue (controlBlock, firstStep, channel(), 0.5f);
    // The edit was made on the device, so the slider can learn of it only by asking again.
    ASSERT_TRUE (tickUntil ([this] { return std::abs (step (1)->getProportion() - 0.5f) < 0.01f; }));
    EXPECT_GT (requestsOfKind (paramKindValueWithText).size(), before);
}
} // namespace
