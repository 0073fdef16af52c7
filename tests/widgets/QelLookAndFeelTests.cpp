/*
 * Checks how QelLookAndFeel turns the sections of a skin document into colours, fonts, title bar
 * buttons, menu bar styles and dialog styles, and what it falls back to when a section, value or
 * image is absent. A test typically builds a TestSkin, makes sure that its error string is empty,
 * hands the skin to setSkin and reads the results back through findColour, the getters and the
 * public style members. The look-and-feel is given the skin by address, so the skin is declared
 * first and thus destroyed last.
 */
#include "LookAndFeelTestSkin.h"
#include "widgets/QelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using TestSkin = LookAndFeelTestSkin;

// Passes the sections to documentWith, whose result the TestSkin constructor takes, so a test
// spells out just the sections it is about.
juce::String skinWith (const juce::String& sections)
{
    return LookAndFeelTestSkin::documentWith (sections);
}
} // namespace

TEST (QelLookAndFeel, ReadsTheBuiltInSkin)
{
    TestSkin test;
    // A skin that failed to load would leave defaults in place and make the checks below fail for
    // misleading reasons, so the test stops here.
    ASSERT_EQ (test.error, juce::String());

    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&test.skin);

    EXPECT_EQ (lookAndFeel.getSkin(), &test.skin);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xFF2E3034u);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xFFE0A030u)
        << "the accent, not the framework's blue";
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xFF26282Bu);
    EXPECT_EQ (lookAndFeel.findColour (juce::AlertWindow::outlineColourId).getARGB(), 0xFF4A4E54u);
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId).getARGB(), 0xFFE0E3E6u);
    EXPECT_EQ (lookAndFeel.findColour (juce::ScrollBar::thumbColourId).getARGB(), 0xFF5A5E64u);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderColour().getARGB(), 0xFF4A4E54u);

    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 15.0f);
    // Typefaces are compared by pointer: the font has to use the very typeface object that the
    // skin hands out for that name, not an equal one loaded again.
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getTypefacePtr(), test.skin.getTypeface ("Fonts/DejaVuSans.ttf"));
    EXPECT_EQ (lookAndFeel.getAlertWindowFont().getTypefacePtr(), test.skin.getTypeface ("Fonts/DejaVuSans-Bold.ttf"));
    EXPECT_EQ (lookAndFeel.getAlertWindowMessageFont().getHeight(), 14.0f);

    EXPECT_EQ (lookAndFeel.mainMenuBarStyle.width, 1280);
    EXPECT_EQ (lookAndFeel.mainMenuBarStyle.textColour.getARGB(), 0xFFB8BDC2u);
    EXPECT_EQ (lookAndFeel.managerMenuBarStyle.width, 1100);
    EXPECT_EQ (lookAndFeel.managerMenuBarStyle.font.getHeight(), 16.0f);

    EXPECT_EQ (lookAndFeel.getTitlebarHeight(), 28);
    EXPECT_EQ (lookAndFeel.getTitlebarGradientTop().getARGB(), 0xFF3F4247u);
    EXPECT_EQ (lookAndFeel.getNetbookButtonPosition(), -104);
    // These are assertions rather than expectations because the lines below dereference the
    // pointers.
    ASSERT_NE (lookAndFeel.getSettingsButton(), nullptr);
    ASSERT_NE (lookAndFeel.getPauseButton(), nullptr);
    ASSERT_NE (lookAndFeel.getNetbookButton(), nullptr);
    EXPECT_EQ (lookAndFeel.getSettingsButton()->getBounds(), juce::Rectangle<int> (6, 5, 22, 18));
    EXPECT_FALSE (lookAndFeel.getPauseButton()->getClickingTogglesState());
    EXPECT_FALSE (lookAndFeel.getNetbookButton()->getWantsKeyboardFocus());
    // The x stays negative in the stored style. It is resolved against the title bar's width when
    // positionDocumentWindowButtons places the button, as the last test of this file shows.
    EXPECT_EQ (lookAndFeel.getCloseButtonImages().x, -26);
    EXPECT_EQ (lookAndFeel.getCloseButtonImages().toolTip, "Close");
    ASSERT_NE (lookAndFeel.getMaximiseButtonImages().images[TitlebarButtonImages::downOn], nullptr);
    EXPECT_EQ (lookAndFeel.getMaximiseButtonImages().images[TitlebarButtonImages::downOn]->getDrawableBounds(),
               juce::Rectangle<float> (0, 0, 22, 18));
    // A button state without an image is a null pointer, so code that uses these slots has to
    // check them first.
    EXPECT_EQ (lookAndFeel.getCloseButtonImages().images[TitlebarButtonImages::upOn], nullptr);

    EXPECT_EQ (lookAndFeel.getTableHeaderDividerWidth(), 1);
    EXPECT_EQ (lookAndFeel.getTableHeaderFontSize(), 13.0f);

    const auto& dialog = lookAndFeel.getGenericDialogStyle();
    // The flag tells a dialog section that was read from an absent one:
    // MissingSectionsKeepTheDefaults gives no such section and gets false.
    EXPECT_TRUE (dialog.valid);
    EXPECT_EQ (dialog.logoBounds, juce::Rectangle<int> (0, 0, 220, 56));
    EXPECT_EQ (dialog.stopIcon.getWidth(), 48);
    EXPECT_EQ (dialog.smallWarningIcon.getWidth(), 24);
    EXPECT_EQ (dialog.button.upImageBounds, juce::Rectangle<int> (0, 0, 90, 26));
    EXPECT_EQ (dialog.button.labelTextRect, juce::Rectangle<int> (0, 0, 90, 26));
    EXPECT_EQ (dialog.button.labelJustification, juce::Justification::centred);
    EXPECT_EQ (dialog.button.labelColourDown.getARGB(), 0xFFE0A030u);
}

TEST (QelLookAndFeel, ThePalettesRolesColourTheFrameworksControls)
{
    // The built-in skin's palette, and without a skin the same values.
    TestSkin builtIn;
    ASSERT_EQ (builtIn.error, juce::String());
    // setSkin is not called on bare, so its colours come from construction alone. The table below
    // holds for both objects: a default changed in the class but not in the built-in skin, or the
    // other way round, fails one of the two checks.
    QelLookAndFeel skinned, bare;
    skinned.setSkin (&builtIn.skin);

    struct Case
    {
        int colourId;
        juce::uint32 expected;
        const char* what;
    };

    const Case cases[] = {
        { juce::TextButton::buttonColourId, 0xFF3A3D41, "message-box buttons are a raised surface" },
        { juce::TextButton::textColourOffId, 0xFFE0E3E6, "with the text colour" },
        { juce::TextEditor::backgroundColourId, 0xFF3A3D41, "text fields" },
        { juce::TextEditor::textColourId, 0xFFE0E3E6, "text fields' text" },
        { juce::Label::backgroundWhenEditingColourId, 0xFF3A3D41, "a name being renamed" },
        { juce::Label::textWhenEditingColourId, 0xFFE0E3E6, "its text" },
        { juce::ListBox::backgroundColourId, 0xFF3A3D41, "lists" },
        { juce::ProgressBar::backgroundColourId, 0xFF3A3D41, "a progress bar's track" },
        { juce::ProgressBar::foregroundColourId, 0xFFE0A030, "its fill, the accent" },
        { juce::BubbleComponent::backgroundColourId, 0xFF3A3D41, "bubbles" },
        { juce::ToggleButton::tickDisabledColourId, 0xFF7A7E84, "the disabled text colour" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (skinned.findColour (c.colourId).getARGB(), c.expected) << c.what;
        EXPECT_EQ (bare.findColour (c.colourId).getARGB(), c.expected) << c.what << ", without a skin";
    }

    // 1.5 and 2.0 have exact binary forms, so comparing these floats for equality is sound.
    EXPECT_EQ (skinned.getPalette().focusOutlineThickness, 1.5f);

    // A skin's palette replaces the values it names.
    TestSkin other (skinWith (R"(<Palette surfaceColor="FF112233" accentColor="FF00FF00" focusOutlineThickness="2"/>)"));
    ASSERT_EQ (other.error, juce::String());
    QelLookAndFeel recoloured;
    recoloured.setSkin (&other.skin);
    EXPECT_EQ (recoloured.findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF112233u);
    EXPECT_EQ (recoloured.findColour (juce::ProgressBar::foregroundColourId).getARGB(), 0xFF00FF00u);
    EXPECT_EQ (recoloured.findColour (juce::TextEditor::textColourId).getARGB(), 0xFFE0E3E6u) << "unnamed roles stay";
    EXPECT_EQ (recoloured.getPalette().focusOutlineThickness, 2.0f);
}

TEST (QelLookAndFeel, MissingSectionsKeepTheDefaults)
{
    TestSkin test (skinWith ("<MenuBarSkin fontSize=\"12\"/>"
                             "<TableHeaderSkin gradientTop=\"0xFFBABDBD\"/>"
                             "<PopupMenuSkin fontHeaderColor=\"FF123456\" fontSize=\"13\"/>"));
    ASSERT_EQ (test.error, juce::String());

    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&test.skin);

    // With no title bar section the height stays at 26, the value also found when no skin is
    // loaded; the built-in skin gives 28.
    EXPECT_EQ (lookAndFeel.getTitlebarHeight(), 26);
    EXPECT_TRUE (lookAndFeel.getTitlebarGradientTop().isTransparent());
    EXPECT_EQ (lookAndFeel.getSettingsButton(), nullptr);

    // The value was written with a 0x prefix and has to read the same as plain digits: 0xFFBABDBD
    // gives alpha FF, then BA, BD, BD.
    EXPECT_EQ (lookAndFeel.getTableHeaderGradientTop().getARGB(), 0xFFBABDBDu);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::headerTextColourId).getARGB(), 0u);

    // The section without its text colour makes the text transparent; no section keeps the default.
    EXPECT_EQ (lookAndFeel.mainMenuBarStyle.textColour.getARGB(), 0u);
    EXPECT_EQ (lookAndFeel.managerMenuBarStyle.textColour.getARGB(), 0xFF000000u);
    EXPECT_EQ (lookAndFeel.managerMenuBarStyle.selectedTextColour.getARGB(), 0xFFFFCC00u);

    // A font name the skin does not hold takes the fallback typeface.
    EXPECT_EQ (lookAndFeel.mainMenuBarStyle.font.getTypefacePtr(), test.skin.getTypeface ("_missing_font.stf"));
    EXPECT_FALSE (lookAndFeel.getGenericDialogStyle().valid);
}

TEST (QelLookAndFeel, WithoutALoadedSkinNothingIsRead)
{
    // This manager has loaded nothing, so setSkin receives a valid pointer to a skin without
    // content and must leave the constructor's values alone.
    SkinManager skin;
    QelLookAndFeel lookAndFeel;
    const auto before = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);

    lookAndFeel.setSkin (&skin);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), before);
    // Compare MissingSectionsKeepTheDefaults: there a loaded skin has a MenuBarSkin section
    // without this colour, and the result is 0 instead of this default.
    EXPECT_EQ (lookAndFeel.mainMenuBarStyle.textColour.getARGB(), 0xFF909090u);
    EXPECT_EQ (lookAndFeel.getTitlebarHeight(), 26);
}

TEST (QelLookAndFeel, TheBusyFlagShowsTheWaitCursorEverywhere)
{
    QelLookAndFeel lookAndFeel;
    // A text editor has a cursor of its own, the I-beam, so the test shows both that the busy flag
    // overrides a component's choice and that the choice returns once the flag is cleared.
    juce::TextEditor editor;
    editor.setLookAndFeel (&lookAndFeel);

    EXPECT_EQ (lookAndFeel.getMouseCursorFor (editor), juce::MouseCursor (juce::MouseCursor::IBeamCursor));

    lookAndFeel.setBusyCursor (true);
    EXPECT_EQ (lookAndFeel.getMouseCursorFor (editor), juce::MouseCursor (juce::MouseCursor::WaitCursor));

    lookAndFeel.setBusyCursor (false);
    EXPECT_EQ (lookAndFeel.getMouseCursorFor (editor), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    // JUCE expects that no component still refers to a look-and-feel when it is deleted. Clearing
    // the pointer here keeps that true whichever of the two is destroyed first.
    editor.setLookAndFeel (nullptr);
}

TEST (QelLookAndFeel, ColoursWithoutHexDigitsAreTransparentAndAbsentSizesGiveTheSmallestFont)
{
    TestSkin test (skinWith ("<MenuBarSkin topLevelTextColor=\"xyz\" font=\"Fonts/DejaVuSans.ttf\"/>"
                             "<PopupMenuSkin fontColor=\"qelYellow\" font=\"Fonts/DejaVuSans.ttf\"/>"
                             "<AlertWindowSkin backgroundColor=\"\"/>"));
    ASSERT_EQ (test.error, juce::String());

    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&test.skin);

    // None of the letters in "xyz" is a hexadecimal digit, so nothing is accumulated and the
    // colour is 0.
    EXPECT_EQ (lookAndFeel.mainMenuBarStyle.textColour.getARGB(), 0u);
    // The two e's give 0x000000EE: blue is EE but alpha is 0, so the text is invisible although
    // the value is not zero.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId).getARGB(), 0xEEu)
        << "no colour names here: only the two hexadecimal digits of \"qelYellow\" count";
    EXPECT_EQ (lookAndFeel.findColour (juce::AlertWindow::backgroundColourId).getARGB(), 0u);

    // JUCE raises a height of zero to a tiny positive minimum. Asking JUCE for it avoids writing
    // its limit down here, and the next check makes sure that it is not an ordinary default size.
    const auto smallest = juce::Font().withHeight (0.0f).getHeight();
    EXPECT_LT (smallest, 1.0f);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), smallest);
    EXPECT_EQ (lookAndFeel.mainMenuBarStyle.font.getHeight(), smallest);
    EXPECT_EQ (lookAndFeel.getAlertWindowMessageFont().getHeight(), smallest);
}

TEST (QelLookAndFeel, TitleBarImagesTheArchiveLacksShowTheFallbackImage)
{
    TestSkin test (skinWith ("<TitlebarSkin height=\"28\">"
                             "<Widget name=\"closeButton\" upImage=\"png/titlebar/none.png\" toolTip=\"Close\""
                             " positionX=\"-25\" positionY=\"4\"/>"
                             "</TitlebarSkin>"));
    ASSERT_EQ (test.error, juce::String());
    const auto fallback = test.skin.getImage (SkinManager::fallbackImageName);
    ASSERT_TRUE (fallback.isValid());

    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&test.skin);

    // The look-and-feel returns a raw pointer that the caller owns, so the unique_ptr deletes the
    // button at the end of the test.
    std::unique_ptr<juce::Button> close (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    auto* drawable = dynamic_cast<juce::DrawableButton*> (close.get());
    ASSERT_NE (drawable, nullptr);
    auto* shown = dynamic_cast<juce::DrawableImage*> (drawable->getNormalImage());
    ASSERT_NE (shown, nullptr);
    // juce::Image compares by shared pixel data, so this holds when the button shows the skin's
    // own fallback image, not merely a similar one.
    EXPECT_EQ (shown->getImage(), fallback);

    // The last argument keeps the window off the desktop, so the test needs no native window; it
    // has no buttons of its own either.
    juce::DocumentWindow window ("About KR5-Edit", juce::Colours::black, 0, false);
    lookAndFeel.positionDocumentWindowButtons (window, 0, 0, 400, 28, nullptr, nullptr, close.get(), false);
    // The negative positionX counts back from the right end of the bar: 400 - 25 = 375. The size
    // comes from the fallback image, since the named one could not supply any.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (375, 4, fallback.getWidth(), fallback.getHeight()))
        << "the button keeps a size to click";
}
