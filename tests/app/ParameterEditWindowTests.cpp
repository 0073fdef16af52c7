/*
 * Drives the program's window against a simulated KR5 and checks that edits made with Amp 1's
 * controls end up in the device. SetUp connects and waits until editing is possible, then each
 * test clicks the block on the grid, works a control and ticks the test clock until the device or
 * the control shows the expected value. Results are read in two ways: from the simulator's stored
 * parameters, and from its request log, which shows the kind of message that was sent. A test that
 * needs drop-down lists must load the parameter definitions before it opens the page.
 */
#include "SimulatedWindowTest.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "effects/EffectCatalogue.h"
#include "platform/MillisecondClock.h"
#include "protocol/ParamMessage.h"
#include "simulator/SimulatedKR5.h"
#include "simulator/SimulatedParameters.h"
#include "support/WidgetTesting.h"
#include "widgets/QELRotaryKnob.h"

namespace
{
using WidgetTesting::mouseEventAt;

// The block number addresses Amp 1 in device reads and requests; the row and column are where
// clickGridBlock looks for it.
constexpr int amp1 = 58, chainRow = 2, ampColumn = 1;

/** The whole window against the simulated KR5 on a clock the test moves, connected and
    initialised; the test edits Amp 1's first page. */
struct ParameterEditWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleReadyToEdit());
    }

    // Reads the channel the block is on at the moment of the call, so the result follows a channel
    // change between two calls. The block and parameter are copied into the lambda.
    float deviceNormalisedValue (int block, int parameter) const
    {
        return device->readParameters ([=] (const SimulatedParameters& p)
                                       { return p.getNormalisedValue (block, p.getBlockChannel (block), parameter); });
    }

    float deviceValue (int block, int parameter) const
    {
        return device->readParameters ([=] (const SimulatedParameters& p)
                                       { return p.getValue (block, p.getBlockChannel (block), parameter); });
    }

    /** Clicks Amp 1 on the grid and waits until its first page shows. */
    void clickAmp1()
    {
        // A failed assertion here leaves this helper but not the test that called it, which is why
        // callers check the knob for null before using it.
        ASSERT_TRUE (clickGridBlock (chainRow, ampColumn, amp1));
        ASSERT_TRUE (tickUntil ([this] { return findPageKnob (amp1) != nullptr; }));
    }

    /** Drags the knob right by so many pixels with the left button, as the mouse does. */
    static void drag (QELRotaryKnob& knob, float pixels)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const auto grip = knob.getPointerRect().getCentre();
        knob.mouseDown (mouseEventAt (knob, grip, left));

        // Moves in four equal steps from the grip point: -60 pixels gives drags at -15, -30, -45
        // and -60. The button is then released at the last position, so the release adds no
        // movement.
        for (int step = 1; step <= 4; ++step)
            knob.mouseDrag (mouseEventAt (knob, grip + juce::Point<float> (pixels * (float) step / 4.0f, 0.0f), left));

        knob.mouseUp (mouseEventAt (knob, grip + juce::Point<float> (pixels, 0.0f), left));
    }
};
} // namespace

TEST_F (ParameterEditWindowTest, ADraggedKnobLeavesItsValueInTheDeviceAndUndoRestoresTheEarlierOne)
{
    clickAmp1();
    auto* knob = findPageKnob (amp1);
    ASSERT_NE (knob, nullptr);
    const auto param = (int) knob->getParamId();
    // Taken from the device before the drag, because undo is judged by what the device holds
    // afterwards, not by what the knob shows.
    const auto before = deviceNormalisedValue (amp1, param);

    drag (*knob, -60.0f);
    const auto dragged = knob->getNormalisedValue();
    ASSERT_TRUE (tickUntil ([&] { return std::abs (deviceNormalisedValue (amp1, param) - dragged) < 1.0e-5f; }))
        << "the device holds the knob's normalised value";

    // A drag may send several writes, so the test needs at least one and looks at the block and
    // parameter of the last.
    const auto writes = requestsOfKind (paramKindSetNormalizedValue);
    ASSERT_FALSE (writes.empty());
    EXPECT_EQ (writes.back().a, amp1);
    EXPECT_EQ (writes.back().b, param);

    // Undo, as the Undo command does for the panel: the device holds the earlier value again.
    ASSERT_TRUE (editor->canUndo());
    ASSERT_TRUE (editor->undo());
    EXPECT_TRUE (tickUntil ([&] { return std::abs (deviceNormalisedValue (amp1, param) - before) < 1.0e-5f; }));
}

TEST_F (ParameterEditWindowTest, ADraggedKnobShowsTheDevicesTextAfterTheNextPagePoll)
{
    clickAmp1();
    auto* knob = findPageKnob (amp1);
    ASSERT_NE (knob, nullptr);
    const auto param = (int) knob->getParamId();

    // Asks the simulator afresh on each call, so the same lambda gives the text before and after
    // the drag.
    const auto deviceText = [&]
    {
        const auto bytes = device->readParameters ([=] (const SimulatedParameters& p) { return p.getDisplayText (amp1, param); });
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    };

    // Kept to prove that the text changed. Without that check, a knob still showing its old text
    // could match an unchanged device and pass.
    const auto textBefore = deviceText();
    drag (*knob, -60.0f);
    const auto dragged = knob->getNormalisedValue();
    ASSERT_TRUE (tickUntil ([&] { return std::abs (deviceNormalisedValue (amp1, param) - dragged) < 1.0e-5f; }));
    ASSERT_TRUE (deviceText().isNotEmpty());
    ASSERT_NE (deviceText(), textBefore) << "the drag moved the device's value";
    EXPECT_TRUE (tickUntil ([&] { return knob->getValueText() == deviceText(); }, 30))
        << knob->getValueText() << " / " << deviceText();
}

TEST_F (ParameterEditWindowTest, AChosenDropDownItemIsSentAsItsIdAndStoredInTheDevice)
{
    // A page's lists are built from the definitions the device described; the program reads them
    // all at once (as after new firmware), so the test does the same before the page is built.
    device->setReplyLatencyMs (0);
    ASSERT_TRUE (devices->getNames().startQueryAllParamDefinitions());
    ASSERT_TRUE (tickUntil ([this] { return ! devices->getOperations().queryAllParamDefinitions.isRunning(); }, 20000));
    // The definitions query has ended by now, but other operations may still be running; the click
    // waits until none is left.
    ASSERT_TRUE (tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }));
    clickAmp1();

    const auto findDropDown = [this]() -> Z3DropDownCtrl*
    {
        // Takes the first visible list whose parameter number lies within the block's parameter
        // count. It must have more than one item, or there would be no value to change to.
        for (auto* control : editor->getPageControls())
            if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control); dropDown != nullptr && dropDown->isShowing()
                && (int) dropDown->getParamId() < getParamCount (amp1) && dropDown->getItemCount() > 1)
                return dropDown;

        return nullptr;
    };

    auto* dropDown = findDropDown();
    ASSERT_NE (dropDown, nullptr) << "a drop-down of Amp 1 with its list filled";
    const auto param = (int) dropDown->getParamId();
    const auto current = (int) deviceValue (amp1, param);
    int index = 0, id = 0;

    // getItemId writes the item's id into id, so when the loop breaks, index and id describe the
    // same item. With a current value of 0 and ids 0, 1, 2 it stops at index 1 with id 1. If no
    // item differs, index equals the item count and the assertion below fails.
    for (; index < dropDown->getItemCount(); ++index)
        if (dropDown->getItemId (index, id) && id != current)
            break;

    ASSERT_LT (index, dropDown->getItemCount());
    // Emptied just before the choice, so that a set-value request found afterwards cannot date
    // from opening the page.
    device->clearRequestLog();
    dropDown->setSelectedIndex (index, true); // as choosing the item in its list does

    ASSERT_TRUE (tickUntil ([&] { return ! requestsOfKind (paramKindSetValue).empty(); }, 30));
    const auto writes = requestsOfKind (paramKindSetValue);
    EXPECT_EQ (writes.back().a, amp1);
    EXPECT_EQ (writes.back().b, param);
    EXPECT_TRUE (tickUntil ([&] { return (int) deviceValue (amp1, param) == id; }, 30))
        << deviceValue (amp1, param) << " / " << id;
}
