#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "simulator/SimulatedParameters.h"
#include "support/WidgetTesting.h"
#include "tools/PerformCtrlsPanel.h"
#include "widgets/QELRotaryKnob.h"

namespace
{
constexpr int amp1 = 58, chainRow = 2, ampColumn = 1;

/** The Perform view of the whole program against the simulated KR5, used with the mouse and the
    keyboard through the window's peer, as the display would deliver them. */
struct PerformWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleReadyToEdit());
    }

    PerformCtrlsPanel& panel() const { return *content->getPanels().getPerformCtrlsPanel(); }

    static Ded3CommandTarget& commands() { return *Ded3CommandTarget::getInstanceWithoutCreating(); }

    /** Clicks Amp 1 on the grid and waits until a knob of its first page shows. */
    void clickAmp1()
    {
        ASSERT_TRUE (clickGridBlock (chainRow, ampColumn, amp1));
        ASSERT_TRUE (tickUntil ([this] { return findPageKnob (amp1) != nullptr; }));
    }

    /** A knob showing on the Amp 1 page bound to another of its device parameters than the one
        given, or null. */
    QELRotaryKnob* findOtherPageKnob (int otherThan) const
    {
        for (auto* control : editor->getPageControls())
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->isShowing()
                && (int) knob->getParamId() < getParamCount (amp1) && (int) knob->getParamId() != otherThan)
                return knob;

        return nullptr;
    }

    /** Drags a knob of the page onto a tile and waits until the tile shows it. */
    bool assignByDrag (QELRotaryKnob& pageKnob, PerformCtrl& tile)
    {
        const auto param = (int) pageKnob.getParamId();
        dragOnto (pageKnob, tile);
        return tickUntil ([&tile, param] { return tile.getBoundControl() != nullptr && tile.getBoundControl()->getParamId() == param; }, 2000);
    }

    /** The parameter a tile's bound control shows; -1 while it shows none. */
    static int boundParam (const PerformCtrl& tile)
    {
        return tile.getBoundControl() != nullptr ? (int) tile.getBoundControl()->getParamId() : -1;
    }

    void sendMouse (juce::Point<float> at, juce::ModifierKeys modifiers, juce::int64 time)
    {
        window->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, time);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    juce::Point<float> peerPointOf (juce::Component& component, juce::Point<int> offset = {}) const
    {
        return window->getPeer()->globalToLocal (component.localPointToGlobal (component.getLocalBounds().getCentre() + offset).toFloat());
    }

    /** Presses the left button on one component, moves it in steps onto another and lets go. */
    void dragOnto (juce::Component& from, juce::Component& to, juce::Point<int> fromOffset = {})
    {
        const auto start = peerPointOf (from, fromOffset), end = peerPointOf (to);
        const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        auto time = juce::Time::currentTimeMillis();
        sendMouse (start, held, time);

        for (int step = 1; step <= 12; ++step)
            sendMouse (start + (end - start) * ((float) step / 12.0f), held, time += 30);

        sendMouse (end, {}, time += 30);
        sendMouse (end.translated (0.0f, -400.0f), {}, time += 1000);
    }

    float deviceValue (int block, int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    juce::String deviceLabel (int firstParameter) const
    {
        juce::String text;

        for (int c = 0; c < 16; ++c)
        {
            const auto code = (int) deviceValue (201, firstParameter + c);

            if (code == 0)
                break;

            text += juce::String::charToString ((juce::juce_wchar) code);
        }

        return text;
    }
};
} // namespace

TEST_F (PerformWindowTest, AKnobDraggedFromTheAmpPageIsPlayedAndRenamedOnItsTile)
{
    clickAmp1();
    commands().invokeCommand (CommandTables::performanceControls);
    ASSERT_TRUE (panel().isVisible()) << "Tools > Performance Controls";

    // The page's controls stop taking input while the Perform view shows: a drag assigns.
    auto* pageKnob = findPageKnob (amp1);
    ASSERT_TRUE (tickUntil ([pageKnob] { return ! pageKnob->isEditEnabled(); }));
    const auto param = (int) pageKnob->getParamId();
    auto* tile = panel().getTile (false, 0);
    ASSERT_TRUE (assignByDrag (*pageKnob, *tile)) << "the slot was written and read back";
    EXPECT_EQ ((int) deviceValue (201, 0), 1) << "a knob";
    EXPECT_EQ ((int) deviceValue (201, 10), amp1);
    EXPECT_EQ ((int) deviceValue (201, 20), param);
    EXPECT_EQ (tile->getBoundControl()->getParamId(), param);
    ASSERT_TRUE (tickUntil ([tile] { return tile->getLabel (1)->getText().isNotEmpty(); }));

    // Turned on its tile, it writes its target.
    auto* tileKnob = dynamic_cast<QELRotaryKnob*> (tile->getBoundControl());
    ASSERT_NE (tileKnob, nullptr);
    const auto before = readDevice ([=] (const SimulatedParameters& p) { return p.getNormalisedValue (amp1, p.getBlockChannel (amp1), param); });
    device->clearRequestLog();
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const auto grip = tileKnob->getPointerRect().getCentre();
        tileKnob->mouseDown (WidgetTesting::mouseEventAt (*tileKnob, grip, left));

        for (int step = 1; step <= 4; ++step)
            tileKnob->mouseDrag (WidgetTesting::mouseEventAt (*tileKnob, grip + juce::Point<float> (-15.0f * (float) step, 0.0f), left));

        tileKnob->mouseUp (WidgetTesting::mouseEventAt (*tileKnob, grip + juce::Point<float> (-60.0f, 0.0f), left));
    }
    ASSERT_TRUE (tickUntil ([&]
    {
        const auto now = readDevice ([=] (const SimulatedParameters& p) { return p.getNormalisedValue (amp1, p.getBlockChannel (amp1), param); });
        return std::abs (now - before) > 1.0e-4f;
    })) << "the tile's knob changed Amp 1's parameter";
    EXPECT_FALSE (requestsOfKind (paramKindSetNormalizedValue).empty());

    // Renamed by a double-click on its second label and typing.
    auto* label = tile->getLabel (2);
    const auto at = peerPointOf (*label);
    auto time = juce::Time::currentTimeMillis();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    sendMouse (at, left, time);
    sendMouse (at, {}, time + 10);
    sendMouse (at, left, time + 60);
    sendMouse (at, {}, time + 70);
    ASSERT_NE (label->getCurrentTextEditor(), nullptr) << "a double-click opens the editor";
    label->getCurrentTextEditor()->selectAll();

    for (auto c : juce::String ("Crunch"))
        pressKey (juce::KeyPress (c, 0, c));

    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (tickUntil ([this] { return deviceLabel (190) == "Crunch"; })) << "all sixteen characters written";

    // A second knob on the next tile; the first tile's label dragged onto it swaps the two slots.
    auto* otherKnob = findOtherPageKnob (param);
    ASSERT_NE (otherKnob, nullptr);
    const auto otherParam = (int) otherKnob->getParamId();
    auto* second = panel().getTile (false, 1);
    ASSERT_TRUE (assignByDrag (*otherKnob, *second));
    ASSERT_TRUE (tickUntil ([second] { return second->getLabel (2)->getText().isNotEmpty(); }));
    const auto secondLabel = deviceLabel (190 + 16);

    dragOnto (*tile->getLabel (1), *second);
    ASSERT_TRUE (tickUntil ([&] { return boundParam (*tile) == otherParam && boundParam (*second) == param; }, 2000))
        << "the tiles show the swapped slots";
    EXPECT_EQ ((int) deviceValue (201, 20), otherParam);
    EXPECT_EQ ((int) deviceValue (201, 21), param);
    EXPECT_EQ (deviceLabel (190), secondLabel) << "the labels went with their slots";
    EXPECT_EQ (deviceLabel (190 + 16), "Crunch");

    commands().invokeCommand (CommandTables::performanceControls);
    EXPECT_FALSE (panel().isVisible()) << "closed again";
}
