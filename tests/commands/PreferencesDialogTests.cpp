#include "commands/PreferencesDialog.h"

#include <gtest/gtest.h>

namespace
{
/** A press of the left button at a point of the component. */
juce::MouseEvent makePress (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             1,
             false };
}

/** A shown dialog inside a parent the size of the main content. */
struct PreferencesDialogTest : public ::testing::Test
{
    juce::Component content;
    PreferencesDialog dialog;

    PreferencesDialogTest()
    {
        content.setSize (1280, 932);
        content.addChildComponent (dialog);
        dialog.showDialog();
    }

    /** Waits for the message loop to deliver the close button's click. */
    bool waitUntilHidden()
    {
        for (int i = 0; i < 100 && dialog.isVisible(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return ! dialog.isVisible();
    }
};
} // namespace

TEST_F (PreferencesDialogTest, EscapeClosesItAndOtherKeysPassOn)
{
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.getWantsKeyboardFocus());

    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog.isVisible());

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.getWantsKeyboardFocus());

    dialog.showDialog();
    EXPECT_TRUE (dialog.isVisible()) << "it opens again after closing";
}

TEST_F (PreferencesDialogTest, ItsCloseButtonClosesIt)
{
    auto& button = dialog.getCloseButton();
    EXPECT_TRUE (button.isVisible());
    EXPECT_TRUE (PreferencesDialog::getPanelBounds().contains (button.getBounds())) << "inside the frame";
    EXPECT_EQ (button.getTooltip(), "Close");

    button.triggerClick();
    EXPECT_TRUE (waitUntilHidden());
}

TEST_F (PreferencesDialogTest, APressOnTheDimmedAreaClosesItAndAPressOnTheFrameDoesNot)
{
    dialog.mouseDown (makePress (dialog, PreferencesDialog::getPanelBounds().getCentre().toFloat()));
    EXPECT_TRUE (dialog.isVisible());

    dialog.mouseDown (makePress (dialog, { 20.0f, 20.0f }));
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (PreferencesDialogTest, DimsTheContentAndDrawsAFrameWithATitleAndANote)
{
    juce::Image image (juce::Image::ARGB, 1280, 932, true);

    {
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, true);
    }

    const auto dimmed = image.getPixelAt (20, 20);
    EXPECT_EQ (dimmed.getAlpha(), 0x7f);
    EXPECT_EQ (dimmed.getRed(), 0);

    const auto panel = PreferencesDialog::getPanelBounds();
    EXPECT_EQ (image.getPixelAt (panel.getX() + 3, panel.getY() + PreferencesDialog::titleHeight + 40),
               juce::Colour (0xffededed))
        << "the body";

    const auto countDark = [&image] (juce::Rectangle<int> area)
    {
        int dark = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.4f ? 1 : 0;

        return dark;
    };

    EXPECT_GT (countDark (panel.withHeight (PreferencesDialog::titleHeight).withWidth (200)), 20) << "the title";
    EXPECT_GT (countDark (panel.withTrimmedTop (PreferencesDialog::titleHeight).reduced (20)), 100) << "the note";
}
