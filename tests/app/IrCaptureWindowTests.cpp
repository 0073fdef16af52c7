/*
 * Runs one IR capture from end to end: the test clicks and types through the window's peer, waits
 * while the simulated device answers, then compares the dialog's result, the curves held by its
 * graphs and the painted pixels. The fixture has to call the dialog's poll itself, so waits for
 * the dialog go through pollUntil and not through tickUntil directly.
 */
#include "SimulatedWindowTest.h"

#include "controls/Z3GraphCtrl.h"
#include "tools/ircapture/IrCaptureDialog.h"
#include "simulator/SimulatedIrCapture.h"
#include "support/PeerInput.h"

namespace
{
/** The IR capture window opened over the main window of the program connected to the simulated
    KR5, polled on every tick of the main window as its owner would. */
struct IrCaptureWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_TRUE (settleAfterConnecting());
        // Gives the simulated capture a busy time of 300 ms, so the dialog has a running phase to
        // pass through before its result.
        device->changeIrCapture ([] (SimulatedIrCapture& capture) { capture.setBusyMs (300); });

        dialog = std::make_unique<IrCaptureDialog>();
        content->addChildComponent (*dialog);
        dialog->setBounds (content->getLocalBounds());
        dialog->show();
    }

    void TearDown() override
    {
        // The dialog is a child of content, so it is closed and destroyed before the base fixture
        // tears down.
        dialog->close();
        dialog.reset();
        SimulatedWindowTest::TearDown();
    }

    // Polls the dialog before testing the condition, so the condition sees what that tick brought
    // in.
    bool pollUntil (const std::function<bool()>& condition)
    {
        return tickUntil ([&]
                          {
                              dialog->poll();
                              return condition();
                          },
                          3000);
    }

    juce::ComponentPeer& peer() const { return *window->getPeer(); }

    std::unique_ptr<IrCaptureDialog> dialog;
};
} // namespace

TEST_F (IrCaptureWindowTest, ACaptureClickedInTheWindowShowsTheIrInThePlots)
{
    auto* name = dialog->findWidget ("editName");
    auto* capture = dialog->findWidget ("btnCapture");
    auto* time = dynamic_cast<Z3GraphCtrl*> (dialog->findWidget ("graphTime"));
    auto* frequency = dynamic_cast<Z3GraphCtrl*> (dialog->findWidget ("graphFreq"));
    // The casts give null for a missing widget as well as for one of another type, so this check
    // covers both.
    ASSERT_TRUE (name != nullptr && capture != nullptr && time != nullptr && frequency != nullptr);
    ASSERT_TRUE (pollUntil ([&] { return dialog->getStatus().replyCount > 0; })) << "the device answers the window";

    // The baseline for the pixel count at the end of the test, so it has to be painted before the
    // capture starts.
    const auto emptyPlot = WidgetTesting::paintToImage (*time);

    PeerInput::pressOn (peer(), *name);

    // The characters are sent to the peer and not to the editor, so they reach the name field only
    // if the click before gave it the focus.
    for (auto character : juce::String ("Room"))
        peer().handleKeyPress (juce::KeyPress (0, juce::ModifierKeys(), character));

    EXPECT_EQ (dialog->getNameEditor()->getText(), "Room");

    PeerInput::pressOn (peer(), *capture);
    EXPECT_EQ (dialog->getCaptureState(), IrCaptureDialog::running);
    // Having an IR is not enough: the cab data must be there and the busy state over before the
    // result is compared.
    ASSERT_TRUE (pollUntil ([&] { return dialog->getResult().hasIr() && dialog->getResult().hasCab() && ! dialog->isBusy(); }));

    // The IR is the simulated KR5's, and both plots carry its curves.
    const auto expected = SimulatedIrCapture::makeSyntheticIr (SimulatedIrCapture::standardIrSamples);
    ASSERT_EQ (dialog->getResult().getIr().size(), expected.size());
    EXPECT_EQ (dialog->getResult().getIr()[100], (double) expected[100]);

    for (auto [graph, curve] : { std::make_pair (time, dialog->getResult().getTimeCurve (8)),
                                 std::make_pair (frequency, dialog->getResult().getFrequencyCurve()) })
    {
        auto* shown = graph->getDisplay()->getCurve (0);
        ASSERT_NE (shown, nullptr);
        // Has to hold before the values are compared, since std::equal reads as many samples
        // through the bare pointer as the curve has.
        ASSERT_EQ (shown->sampleCount, (int) curve.size());
        EXPECT_TRUE (std::equal (curve.begin(), curve.end(), shown->samples.get()));
    }

    const auto drawn = WidgetTesting::paintToImage (*time);
    int changed = 0;

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            changed += drawn.getPixelAt (x, y) != emptyPlot.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (changed, 200) << "the time plot draws the IR";
    EXPECT_TRUE (dialog->findWidget ("btnSave")->isEnabled());
    EXPECT_TRUE (dialog->findWidget ("btnExport")->isEnabled());
}
