/*
 * Drives a preferences dialog directly, by calling its key, mouse and paint handlers, and checks
 * its visibility, its selection and its pixels. The fixture shows the dialog inside a plain parent
 * component and loads no skin, so the category list stays empty. Change messages are the exception
 * to the direct calls: they are delivered by the message loop, which the test has to run itself.
 */
#include "commands/PreferencesDialog.h"

#include <gtest/gtest.h>

namespace
{
/** A press of the left button at a point of the component. */
juce::MouseEvent makePress (juce::Component& component, juce::Point<float> position)
{
    // The same time and position serve for the event and for its mouse-down, which makes it a
    // single click without a drag.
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
    // The parent is declared first, so the dialog is destroyed before it and takes itself out of a
    // parent that still exists.
    juce::Component content;
    PreferencesDialog dialog;

    PreferencesDialogTest()
    {
        // addChildComponent leaves the dialog hidden, so it is showDialog that makes it visible.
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

    // Returning false lets JUCE offer the key to the parent components; returning true ends its
    // way here.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog.isVisible());

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.getWantsKeyboardFocus());

    dialog.showDialog();
    EXPECT_TRUE (dialog.isVisible()) << "it opens again after closing";
}

TEST_F (PreferencesDialogTest, WithoutASkinItHasNoCategoriesAndTheCursorKeysChangeNothing)
{
    EXPECT_EQ (dialog.getNumCategories(), 0);
    EXPECT_EQ (dialog.getCloseButton(), nullptr);
    EXPECT_EQ (dialog.getSelectedIndex(), -1);

    // The cursor keys count as handled even with nothing to select, so they don't travel on to the
    // content behind the dialog.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (dialog.getSelectedIndex(), -1);
    dialog.selectCategory (0);
    EXPECT_EQ (dialog.getCategoryLabel (0), nullptr);

    dialog.hideDialog();
    dialog.showDialog();
    EXPECT_EQ (dialog.getNumCategories(), 0) << "every opening tries again, and finds nothing";
}

TEST_F (PreferencesDialogTest, TheChangeCodeIsKeptAndAnnounced)
{
    struct Listener final : public juce::ChangeListener
    {
        PreferencesDialog* source = nullptr;
        std::vector<int> codes;
        // The code is read when the message arrives, not when it was set, so the dialog has to
        // keep it until then.
        void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (source->getChangeCode()); }
    } listener;

    listener.source = &dialog;
    dialog.addChangeListener (&listener);
    EXPECT_EQ (dialog.getChangeCode(), 0);

    dialog.setChangeCode (PreferencesDialog::ringBrightnessChanged);
    EXPECT_EQ (dialog.getChangeCode(), 2);

    // Runs the message loop until the callback has come, for at most 20 turns of 5 ms.
    for (int i = 0; i < 20 && listener.codes.empty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (listener.codes, std::vector<int> ({ 2 }));
    // The listener is a local that dies before the fixture's dialog, so it must be taken off here.
    dialog.removeChangeListener (&listener);
}

TEST_F (PreferencesDialogTest, APressOnTheDimmedAreaClosesItAndAPressOnTheFrameDoesNot)
{
    // The frame is pressed first, because the second press closes the dialog.
    dialog.mouseDown (makePress (dialog, PreferencesDialog::getPanelBounds().getCentre().toFloat()));
    EXPECT_TRUE (dialog.isVisible());

    dialog.mouseDown (makePress (dialog, { 20.0f, 20.0f }));
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (PreferencesDialogTest, DimsTheContentAndDrawsTheFrameInTheDarkPanelColours)
{
    // The image starts transparent, so the alpha read below comes from the dialog's own painting.
    juce::Image image (juce::Image::ARGB, 1280, 932, true);

    {
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, true);
    }

    // Black at alpha 0x7f, 127 of 255, lets about half of the content show through.
    const auto dimmed = image.getPixelAt (20, 20);
    EXPECT_EQ (dimmed.getAlpha(), 0x7f);
    EXPECT_EQ (dimmed.getRed(), 0);

    const auto panel = PreferencesDialog::getPanelBounds();
    EXPECT_EQ (image.getPixelAt (panel.getCentreX(), panel.getY() + 10), juce::Colour (0xff3a3d41)) << "the title strip";
    EXPECT_EQ (image.getPixelAt (panel.getX() + 3, panel.getY() + PreferencesDialog::titleHeight + 40),
               juce::Colour (0xff2e3034))
        << "the body, square under the strip";
    // At the very left edge and 2 pixels below the strip, a rounded upper corner would show; the
    // body must be square there.
    EXPECT_EQ (image.getPixelAt (panel.getX(), panel.getY() + PreferencesDialog::titleHeight + 2),
               juce::Colour (0xff2e3034));
    EXPECT_NE (image.getPixelAt (panel.getX(), panel.getBottom() - 1), juce::Colour (0xff2e3034))
        << "the body's lower corners are round";
    EXPECT_EQ (image.getPixelAt (panel.getX() - 1, panel.getCentreY()).getAlpha(), 0x7f) << "outside the frame";
}
