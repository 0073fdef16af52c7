/*
 * Plays a user at the editor's block and Global pages: clicks buttons, types into readouts,
 * answers menus and file choosers, then reads the simulated device to see what arrived. The
 * helpers first bring the wanted block onto the page. Values pass between window and device over a
 * number of ticks, so the tests wait with tickUntil before they compare. An ASSERT that fails
 * inside a helper returns from the helper alone, and the calling test goes on.
 */
#include "BlockPageWindowFixture.h"

#include "controls/Z3ReadoutCtrl.h"
#include "editor/ControlUnitContent.h"
#include "editor/GlobalScaleFile.h"
#include "support/ScriptedMenuRunner.h"
#include "widgets/QELPaintedButton.h"

using namespace BlockPageWindowTesting;

namespace
{
constexpr int tenTap1 = 158, firstTapTime = 17, learnButton = 46;
// Tap times lie in consecutive parameters, 17, 18, 19, and the twelve shifts run from 916 to 927;
// the tests add an index to these bases.
constexpr int setupBlock = 1, deviceNameParam = 1348, firstShift = 916;

/** The block page tests of the buttons, readouts and menus that act on their own. */
struct SpecialEditWindowTest : public BlockPageWindowTest
{
    /** Places the block on an empty cell of the grid, as a player at the unit does. */
    void placeOnGrid (int blockId)
    {
        // The first cell that holds block 0 counts as empty; -1 means a full grid and fails the
        // assertion below.
        const auto cell = readDevice ([] (const SimulatedParameters& p)
        {
            for (int c = 0; c < SimulatedParameters::gridCells; ++c)
                if (p.getBlockAt (c) == 0)
                    return c;

            return -1;
        });

        ASSERT_GE (cell, 0);
        ASSERT_TRUE (device->frontPanelInsertBlock (cell, blockId));
    }

    /** Opens the Global block with the control bar's Setup button. */
    void openSetup()
    {
        auto* setup = content->getControlBar()->getWidgets().btnSetup.get();
        ASSERT_NE (setup, nullptr);
        pressOn (*setup);
        // Both conditions are needed: the block can be current before its page has controls to
        // look up.
        ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == setupBlock && ! editor->getPageControls().isEmpty(); }));
    }

    /** Clicks a readout's box and types the text and Return into it. */
    void typeInto (Z3ReadoutCtrl& readout, const juce::String& text)
    {
        pressOn (*readout.getReadout());
        ASSERT_TRUE (readout.isTextEntryActive());
        pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)); // the whole text, replaced
        typeText (text);
        pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    }

    // Reads from the channel the device has selected for the block, so a test need not know it.
    float deviceValue (int block, int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (block, p.getBlockChannel (block), parameter); });
    }

    float globalValue (int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getValue (setupBlock, 0, parameter); });
    }
};
} // namespace

TEST_F (SpecialEditWindowTest, ThreePressesOfTheTenTapsLearnButtonSetItsFirstTwoTapTimes)
{
    placeOnGrid (tenTap1);
    ASSERT_TRUE (clickBlock (tenTap1));
    ASSERT_TRUE (clickPage ("Tap Times"));
    auto* learn = controlOf<QELPaintedButton> (learnButton);
    ASSERT_NE (learn, nullptr);

    pressOn (*learn);
    // The condition is never true, so this just lets 8 ticks of 33 ms pass; its false result is
    // expected.
    tickUntil ([] { return false; }, 8); // 264 ms
    pressOn (*learn);
    tickUntil ([] { return false; }, 15); // 495 ms
    pressOn (*learn);
    ASSERT_TRUE (tickUntil ([&] { return deviceValue (tenTap1, firstTapTime + 1) > 0.0f; }));

    // Each time is the gap between two neighbouring presses, not the time since the first: 0.264
    // s, then 0.495 s and not 0.759 s. The tolerance is just over one 33 ms tick.
    EXPECT_NEAR (deviceValue (tenTap1, firstTapTime), 0.264f, 0.034f);
    EXPECT_NEAR (deviceValue (tenTap1, firstTapTime + 1), 0.495f, 0.034f);
    EXPECT_EQ (deviceValue (tenTap1, firstTapTime + 2), 0.0f) << "three presses, three taps";

    // The page shows the times the device now holds.
    for (int p = firstTapTime; p < firstTapTime + 3; ++p)
    {
        auto* knob = knobOf (p);
        ASSERT_NE (knob, nullptr);
        EXPECT_TRUE (tickUntil ([&] { return knob->getValueText() == deviceText (tenTap1, p); }, 60))
            << knob->getValueText() << " / " << deviceText (tenTap1, p);
    }
}

TEST_F (SpecialEditWindowTest, ADeviceNameTypedOnTheGlobalPageIsTakenByTheDevice)
{
    openSetup();
    ASSERT_TRUE (clickPage ("MIDI"));
    auto* name = controlOf<Z3ReadoutCtrl> (deviceNameParam);
    ASSERT_NE (name, nullptr);

    typeInto (*name, "Stage Rig");
    EXPECT_TRUE (tickUntil ([this] { return devices->getIdentity().getDeviceName() == "Stage Rig"; }))
        << devices->getIdentity().getDeviceName();
    EXPECT_EQ (readDevice ([] (const SimulatedParameters& p) { return p.getDeviceName(); }), "Stage Rig");
    EXPECT_FALSE (readDevice ([] (const SimulatedParameters& p) { return p.isTunerActive(); }));
}

TEST_F (SpecialEditWindowTest, AScaleExportedAndImportedAgainPutsTheDevicesShiftsBack)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());

    // The twelve shifts become -10, -7 and so on up to 23, all different, so a value put back in
    // the wrong place shows.
    for (int i = 0; i < 12; ++i)
        device->changeParameters ([i] (SimulatedParameters& p) { p.setGlobalSetting (firstShift + i, (float) (i * 3 - 10)); });

    openSetup();
    ASSERT_TRUE (clickPage ("Scales"));
    auto* arrow = controlOf<QELEffectParam> (0xFFF2);
    ASSERT_NE (arrow, nullptr);

    // The readouts show the device's shifts before they are saved.
    ASSERT_TRUE (tickUntil ([&]
    {
        // Looked up on every tick because the page may not hold the control yet; 11 * 3 - 10 gives
        // the 23 awaited.
        auto* last = controlOf<Z3ReadoutCtrl> (firstShift + 11);
        return last != nullptr && last->getReadout()->getValueText().startsWith ("23");
    }, 200));

    ScriptedMenuRunner menus;
    const auto saved = folder.getFile().getChildFile ("mine.glblscale");
    menus.answer = 1;
    prompts.queueFiles ({ saved });
    pressOn (*dynamic_cast<juce::Component*> (arrow));
    ASSERT_EQ (menus.calls(), 1) << "one press, one menu";
    ASSERT_TRUE (saved.existsAsFile());

    // Two readouts changed by typing.
    typeInto (*controlOf<Z3ReadoutCtrl> (firstShift), "40");
    typeInto (*controlOf<Z3ReadoutCtrl> (firstShift + 5), "-41");
    // The import proves something only once the device holds values that differ from the saved
    // file.
    ASSERT_TRUE (tickUntil ([&] { return globalValue (firstShift) == 40.0f && globalValue (firstShift + 5) == -41.0f; }));

    menus.answer = 2;
    prompts.queueFiles ({ saved });
    pressOn (*dynamic_cast<juce::Component*> (arrow));
    ASSERT_EQ (menus.calls(), 2);
    ASSERT_TRUE (tickUntil ([&] { return globalValue (firstShift) == -10.0f && globalValue (firstShift + 5) == 5.0f; }));

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (globalValue (firstShift + i), (float) (i * 3 - 10)) << "shift " << i;

    // A broken file: the message shows and the device is unchanged.
    const auto broken = folder.getFile().getChildFile ("broken.glblscale");
    ASSERT_TRUE (broken.replaceWithText ("<Global-Scale version=\"1\"><param value=\"99\""));
    // Earlier messages are dropped so that the count below is of this import alone; the menu still
    // answers 2.
    prompts.shown.clear();
    prompts.queueFiles ({ broken });
    pressOn (*dynamic_cast<juce::Component*> (arrow));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to open file.");
    // Ten ticks give a wrongly sent value time to reach the device before the check.
    tickUntil ([] { return false; }, 10);
    EXPECT_EQ (globalValue (firstShift), -10.0f);
}
