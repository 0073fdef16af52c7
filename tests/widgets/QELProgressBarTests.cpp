/*
 * Checks what a progress bar asks its look-and-feel to draw, and that a progress dialog's thread
 * takes over requested values. A recording look stands in for the drawing code, the bar is painted
 * into an off-screen image, and the message loop is pumped between paints so that the bar's timer
 * can run. What is asserted is thus the last value and text handed to the look, not pixels.
 */
#include "widgets/QELProgressBar.h"

#include "support/WidgetTesting.h"

#include <gtest/gtest.h>

namespace
{
/** Remembers what the bar asked it to draw. */
struct RecordingLook final : public juce::LookAndFeel_V4
{
    juce::String text;
    // Starts outside the 0 to 1 range used by the tests, so a paint that never reached this look
    // cannot pass for a drawn 0.0.
    double value = -2.0;

    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double progress, const juce::String& textToShow) override
    {
        value = progress;
        text = textToShow;
    }
};

void paintBar (QELProgressBar& bar)
{
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g (image);
    bar.paintEntireComponent (g, false);
}

/** Lets the visible bar's timer move it towards its value, painting as it goes, until it draws
    the value; false when it does not within two seconds. */
bool paintUntilDrawn (QELProgressBar& bar, const RecordingLook& look, double value)
{
    // 400 rounds of 5 ms make up the two seconds. Painting comes before the wait, so a value that
    // is already drawn returns at once.
    for (int i = 0; i < 400; ++i)
    {
        paintBar (bar);

        if (look.value == value)
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return false;
}
} // namespace

TEST (QELProgressBar, ShowsThePercentageUntilAStatusTextReplacesItForGood)
{
    // Declared before the bar so that it is destroyed after it, also when an ASSERT returns early.
    RecordingLook look;
    QELProgressBar bar;
    bar.setLookAndFeel (&look);
    bar.setSize (300, 20);
    bar.setVisible (true);

    paintBar (bar);
    EXPECT_EQ (look.text, "0%");
    EXPECT_DOUBLE_EQ (look.value, 0.0);

    bar.getProgress() = 0.25;
    ASSERT_TRUE (paintUntilDrawn (bar, look, 0.25));
    EXPECT_EQ (look.text, "25%");

    bar.setStatusText ("Please wait... Communicating");
    paintBar (bar);
    EXPECT_EQ (look.text, "Please wait... Communicating");
    EXPECT_EQ (bar.getStatusText(), "Please wait... Communicating");

    bar.getProgress() = 0.75;
    ASSERT_TRUE (paintUntilDrawn (bar, look, 0.75));
    EXPECT_EQ (look.text, "Please wait... Communicating") << "no percentage once a text was set";

    bar.setLookAndFeel (nullptr);
}

TEST (QELProgressBar, ScalesAsAWhole)
{
    QELProgressBar bar;
    bar.setBounds (160, 908, 960, 20);
    bar.setScale (2.0, true);

    EXPECT_TRUE (bar.getTransform() == juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (bar.getUnscaledBounds(), juce::Rectangle<int> (160, 908, 960, 20));
}

TEST (QELProgressDialog, ItsThreadPassesEachRequestedValueOn)
{
    QELProgressDialog dialog ("Sending firmware", true, false);
    dialog.startThread();

    for (auto value : { 0.25, 0.5, 1.0 })
    {
        dialog.setRequestedProgress (value);
        // Waits for this value before requesting the next one, as a quick second request could
        // otherwise hide a missed value.
        EXPECT_TRUE (WidgetTesting::pumpUntil ([&] { return dialog.getPassedProgress() == value; })) << value;
    }

    EXPECT_TRUE (dialog.stopThread (5000));
}
