/*
 * Calls the look-and-feel's drawing and layout methods, mostly on small transparent images, and
 * judges the result by single pixels, counts of pixels near a colour and the bounds of the ink.
 * One test skin, shared by the fixture's suite, gives each part a colour of its own, and the
 * constants at the top repeat those colours. Each test gets a fresh look-and-feel with that skin
 * set before its body runs. Where the framework must do part of the work, as with maximised
 * windows, message boxes and focus outlines, the test builds real components and paints or
 * inspects those.
 */
#include "LookAndFeelTestSkin.h"
#include "menus/QMMenuBarModel.h"
#include "support/WidgetTesting.h"
#include "widgets/QelLookAndFeel.h"

using namespace WidgetTesting;

namespace
{
// These repeat the attribute values in the skin below, so a colour changed in one place must be
// changed in the other. The main and the manager menu bar share no colour, so an item drawn in the
// wrong style cannot pass by chance.
const juce::Colour menuText (0xff00ff00), menuSelected (0xffff0000), menuHighlight (0xff0000ff);
const juce::Colour managerText (0xffffff00), managerSelected (0xffff00ff), managerHighlight (0xff00ffff);
const juce::Colour popupBackground (0xff202020), popupBorder (0xffff0000), popupText (0xff00ff00);
const juce::Colour titleTop (0xff808080), titleBottom (0xff404040);
const juce::Colour tooltipBackground (0xff101010), tooltipOutline (0xffff0000), tooltipText (0xff00ff00);
const juce::Colour headerTop (0xff606060), headerBottom (0xff303030), headerDivider (0xff00ff00);
// No attribute of the skin below sets this colour: it is the look-and-feel's own for window
// titles.
const juce::Colour titleText (0xfff5f5f5);
const juce::Colour alertBackground (0xff303030), alertText (0xff00ff00), alertBorder (0xffff0000);

/** Sections with colours that tell every part apart; the close button stands at -25. */
const juce::String drawingSkin = LookAndFeelTestSkin::documentWith (R"(
    <PopupMenuSkin menuBackgroundColor="FF202020" menuBorderColor="FFFF0000" fontColor="FF00FF00"
                   itemHighlightedColor="FF0000FF" fontHighlightedColor="FFFFFFFF"
                   font="Fonts/DejaVuSans.ttf" fontSize="15"/>
    <MenuBarSkin topLevelTextColor="FF00FF00" topLevelTextColorSelected="FFFF0000"
                 itemHighlightedColor="FF0000FF" font="Fonts/DejaVuSans.ttf" fontSize="15"/>
    <QM-MenuBarSkin topLevelTextColor="FFFFFF00" topLevelTextColorSelected="FFFF00FF"
                    itemHighlightedColor="FF00FFFF" font="Fonts/DejaVuSans-Bold.ttf" fontSize="11"/>
    <TitlebarSkin gradientTop="FF808080" gradientBtm="FF404040" height="28">
      <Widget name="connectedIcon" font="Fonts/DejaVuSans-Bold.ttf"/>
      <Widget name="minimizeButton" upImage="png/titlebar/minimise_up.png" overImage="png/titlebar/minimise_over.png"
              downImage="png/titlebar/minimise_down.png" toolTip="Minimise" positionX="-77" positionY="4"/>
      <Widget name="maximizeButton" upImage="png/titlebar/maximise_up.png" overImage="png/titlebar/maximise_over.png"
              downImage="png/titlebar/maximise_down.png" upImageOn="png/titlebar/maximise_on_up.png"
              overImageOn="png/titlebar/maximise_on_over.png" downImageOn="png/titlebar/maximise_on_down.png"
              toolTip="Maximise" positionX="-51" positionY="4"/>
      <Widget name="closeButton" upImage="png/titlebar/close_up.png" overImage="png/titlebar/close_over.png"
              downImage="png/titlebar/close_down.png" toolTip="Close" positionX="-25" positionY="4"/>
    </TitlebarSkin>
    <AlertWindowSkin backgroundColor="FF303030" fontColor="FF00FF00" borderColor="FFFF0000"
                     font="Fonts/DejaVuSans-Bold.ttf" fontSize="16" msgFont="Fonts/DejaVuSans.ttf" msgFontSize="14"/>
    <TooltipSkin backgroundColor="FF101010" outlineColor="FFFF0000" textColor="FF00FF00"
                 font="Fonts/DejaVuSans.ttf"/>
    <TableHeaderSkin gradientTop="FF606060" gradientBtm="FF303030" font="Fonts/DejaVuSans.ttf"
                     fontColor="FFFFFFFF" fontSize="13" columnDividerColor="FF00FF00" columnDividerWidth="1"/>
)");

/** A main menu bar's model with a few menus. */
struct MainMenus final : public juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File", "Edit" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

/** The manager's model, naming a menu as the manager window will. */
struct ManagerMenus final : public QMMenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "Browser" }; }
};

// The skin is static because building it means loading a whole document with its fonts and images,
// while the look-and-feel is a plain member, so that whatever it keeps between paints ends with
// the test.
class QelLookAndFeelDrawingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        skin = std::make_unique<LookAndFeelTestSkin> (drawingSkin);
        // A skin that fails to load is reported here with its own error text, and not later as a
        // row of wrong colours.
        ASSERT_EQ (skin->error, juce::String());
    }

    // Freed after the last test, when no fixture is left whose look-and-feel still points at the
    // skin, and before static objects are destroyed.
    static void TearDownTestSuite() { skin.reset(); }

    void SetUp() override { lookAndFeel.setSkin (&skin->skin); }

    /** Paints with the function into a transparent image of the size. */
    static juce::Image paint (int width, int height, const std::function<void (juce::Graphics&)>& painter)
    {
        // With an alpha channel and cleared to start with, a pixel that the painter leaves alone
        // reads as alpha 0. The checks for transparency and for ink depend on that.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        painter (g);
        return image;
    }

    // Paints one 80 x 24 item whose text is always "File", also for the manager's bar: the bar
    // passed in affects the style and the enabled state, not the text. The fixed true is the
    // framework's flag for the mouse being over the bar.
    juce::Image paintMenuBarItem (juce::MenuBarComponent& bar, bool isMouseOverItem, bool isMenuOpen)
    {
        return paint (80, 24, [&] (juce::Graphics& g)
                      { lookAndFeel.drawMenuBarItem (g, 80, 24, 0, "File", isMouseOverItem, isMenuOpen, true, bar); });
    }

    static inline std::unique_ptr<LookAndFeelTestSkin> skin;
    QelLookAndFeel lookAndFeel;
};
} // namespace

//==============================================================================
TEST_F (QelLookAndFeelDrawingTest, AnOpenMenuIsHighlightedOnlyWhileTheMenuBarIsEnabled)
{
    MainMenus menus;
    juce::Component parent;
    juce::MenuBarComponent bar (&menus);
    parent.addAndMakeVisible (bar);
    const auto textArea = juce::Rectangle<int> (0, 0, 80, 24);

    const auto open = paintMenuBarItem (bar, false, true);
    // The pixel at (1, 1) lies clear of the text, so it shows the item's fill alone. Text is
    // checked by counting pixels instead, because its edges are blended and its exact shape
    // depends on the font.
    EXPECT_EQ (pixelAt (open, 1, 1), menuHighlight);
    EXPECT_GT (countPixelsNear (open, textArea, menuSelected), 20);

    const auto hovered = paintMenuBarItem (bar, true, false);
    EXPECT_EQ (pixelAt (hovered, 1, 1), menuHighlight);

    const auto closed = paintMenuBarItem (bar, false, false);
    EXPECT_TRUE (pixelAt (closed, 1, 1).isTransparent());
    EXPECT_GT (countPixelsNear (closed, textArea, menuText), 20);
    // The enabled text reaches full alpha, which is the baseline for the half alpha expected
    // below.
    EXPECT_EQ (maxAlpha (closed, textArea), 255);

    // A component counts as disabled when its parent is, so disabling the bar and disabling only
    // its parent must look the same.
    for (auto* disabled : { static_cast<juce::Component*> (&bar), &parent })
    {
        disabled->setEnabled (false);
        // Hovered and open at once is the strongest case for a highlight, and the disabled state
        // still has to win.
        const auto image = paintMenuBarItem (bar, true, true);
        EXPECT_TRUE (pixelAt (image, 1, 1).isTransparent()) << "no highlight while disabled";
        EXPECT_EQ (countPixelsNear (image, textArea, menuSelected), 0);
        EXPECT_NEAR (maxAlpha (image, textArea), 128, 2) << "the text at half its alpha";
        EXPECT_GT (countPixelsNear (image, textArea, menuText.withAlpha ((juce::uint8) 128), 3), 20);
        // Enabled again, so that the second round tests the parent alone and not both together.
        disabled->setEnabled (true);
    }
}

TEST_F (QelLookAndFeelDrawingTest, OnlyTheManagersModelTakesTheManagerMenuBarStyle)
{
    MainMenus mainMenus;
    ManagerMenus managerMenus;
    // Both bars are plain components of the same class, so the look-and-feel has only their models
    // to tell them apart by.
    juce::MenuBarComponent mainBar (&mainMenus), managerBar (&managerMenus);

    // Addresses are compared, not contents: the method has to return one of the look-and-feel's
    // own two styles and not a copy.
    EXPECT_EQ (&lookAndFeel.getMenuBarStyle (mainBar), &lookAndFeel.mainMenuBarStyle);
    EXPECT_EQ (&lookAndFeel.getMenuBarStyle (managerBar), &lookAndFeel.managerMenuBarStyle);
    EXPECT_EQ (lookAndFeel.getMenuBarFont (mainBar, 0, "File").getHeight(), 15.0f);
    EXPECT_EQ (lookAndFeel.getMenuBarFont (managerBar, 0, "Browser").getHeight(), 11.0f);
    // The manager's section names the bold face and the main one the regular face, so this also
    // catches a size taken from one style with the font of the other.
    EXPECT_EQ (lookAndFeel.getMenuBarFont (managerBar, 0, "Browser").getTypefacePtr(),
               skin->skin.getTypeface (boldFont));

    const auto area = juce::Rectangle<int> (0, 0, 80, 24);
    const auto manager = paintMenuBarItem (managerBar, false, false);
    EXPECT_GT (countPixelsNear (manager, area, managerText), 10);
    // One pixel in the main bar's green would mean that the two styles were mixed.
    EXPECT_EQ (countPixelsNear (manager, area, menuText), 0);

    const auto managerOpen = paintMenuBarItem (managerBar, false, true);
    EXPECT_EQ (pixelAt (managerOpen, 1, 1), managerHighlight);
    EXPECT_GT (countPixelsNear (managerOpen, area, managerSelected), 10);

    // The bar itself draws nothing under its items.
    const auto background = paint (80, 24, [&] (juce::Graphics& g)
                                   { lookAndFeel.drawMenuBarBackground (g, 80, 24, true, mainBar); });
    EXPECT_TRUE (inkBounds (background, juce::Colours::transparentBlack).isEmpty());
}

TEST_F (QelLookAndFeelDrawingTest, APopupMenuIsFilledThenFramedInTheBorderAndTheTextColour)
{
    const auto image = paint (60, 40, [this] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 60, 40); });
    // The border is drawn first and the text colour goes over it at alpha 0x99, which is 153 / 255
    // = 0.6. Red at 0.4 gives 102 and green at 0.6 gives 153, so the frame comes out near (102,
    // 153, 0).
    const auto frame = popupBorder.overlaidWith (popupText.withAlpha ((juce::uint8) 0x99));

    // The last column is 59 and the last row 39. The four corners and a point on the top and left
    // edges show that the frame runs along the image's outermost pixels.
    for (auto corner : { juce::Point<int> (0, 0), { 59, 0 }, { 0, 39 }, { 59, 39 }, { 30, 0 }, { 0, 20 } })
        EXPECT_TRUE (isNear (pixelAt (image, corner.x, corner.y), frame, 2)) << corner.toString();

    EXPECT_EQ (pixelAt (image, 1, 1), popupBackground);
    // An exact match over 58 x 38 = 2204 pixels proves that the frame is one pixel thick on each
    // side and that nothing is blended into the fill.
    EXPECT_EQ (countPixelsNear (image, { 1, 1, 58, 38 }, popupBackground, 0), 58 * 38);
}

TEST (QelLookAndFeelShortcuts, ShortcutTextsLoseTheirMarkerAndQuotes)
{
    struct Case
    {
        juce::String given, shown;
    };

    // Text without the marker passes through unchanged. With the marker, what stands before it is
    // dropped, so "Del, shortcut: 'X'" gives "X", and the quotes go as well. A marker with nothing
    // in its quotes, or with a single unclosed quote, gives an empty text.
    const Case cases[] = {
        { "shortcut: 'Ctrl+S'", "Ctrl+S" },
        { "shortcut: 'S'", "S" },
        { "Ctrl+Shift+S", "Ctrl+Shift+S" },
        { "", "" },
        { "shortcut: ''", "" },
        { "shortcut: '", "" },
        { "Del, shortcut: 'X'", "X" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (QelLookAndFeel::cleanShortcutText (c.given), c.shown) << c.given;
}

//==============================================================================
TEST_F (QelLookAndFeelDrawingTest, AnInactiveTitleBarIsTheActiveGradientDarkened)
{
    const auto active = paint (400, 28, [this] (juce::Graphics& g) { lookAndFeel.drawTitleBar (g, 400, 28, "KR5-Edit", true); });

    // The last argument keeps the window off the desktop, so it cannot become the active one
    // whatever else is on the screen.
    juce::DocumentWindow window ("KR5-Edit", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    ASSERT_FALSE (window.isActiveWindow());
    const auto inactive = paint (400, 28, [&] (juce::Graphics& g)
                                 { lookAndFeel.drawDocumentWindowTitleBar (window, g, 400, 28, 0, 400, nullptr, false); });

    // Column 200 is the middle, where a title would be drawn. The main window's title is left out,
    // as the next test shows, so these pixels hold the gradient alone.
    EXPECT_TRUE (isNear (pixelAt (active, 200, 0), titleTop, 3));
    EXPECT_TRUE (isNear (pixelAt (active, 200, 27), titleBottom, 3));
    // Colour::darker (0.15) divides each channel by 1.15, so the top goes from 128 to 111 and the
    // bottom from 64 to 55. That is far more than the tolerance of 3, so an undarkened bar would
    // fail.
    EXPECT_TRUE (isNear (pixelAt (inactive, 200, 0), titleTop.darker (0.15f), 3));
    EXPECT_TRUE (isNear (pixelAt (inactive, 200, 27), titleBottom.darker (0.15f), 3));
    EXPECT_LT (pixelAt (inactive, 200, 14).getBrightness(), pixelAt (active, 200, 14).getBrightness());
}

TEST_F (QelLookAndFeelDrawingTest, DialogTitlesAreCentredButTheMainWindowShowsNone)
{
    constexpr int width = 400, height = 28;
    const auto about = paint (width, height, [this] (juce::Graphics& g)
                              { lookAndFeel.drawTitleBar (g, width, height, "About KR5-Edit", true); });
    const auto main = paint (width, height, [this] (juce::Graphics& g)
                             { lookAndFeel.drawTitleBar (g, width, height, "KR5-Edit", true); });

    // The text is the only ink near its colour; the gradient is far darker.
    const auto area = juce::Rectangle<int> (width, height);
    // The brightest grey of the gradient is 128 and the text is 245, a gap of 117, so a tolerance
    // of 60 takes in the blended edges of the letters without reaching the background.
    EXPECT_EQ (countPixelsNear (main, area, titleText, 60), 0);

    juce::Rectangle<int> text;

    // The first matching pixel sets the rectangle and the later ones widen it, so it ends as the
    // smallest box round the title.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isNear (pixelAt (about, x, y), titleText, 60))
                text = text.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : text.getUnion ({ x, y, 1, 1 });

    ASSERT_FALSE (text.isEmpty());
    // The left margin is compared with the right one, and below the top with the bottom. The
    // vertical tolerance is wider because the title has no letters that reach below the baseline.
    EXPECT_NEAR (text.getX(), width - text.getRight(), 2) << "centred across the bar";
    EXPECT_NEAR (text.getY(), height - text.getBottom(), 3) << "centred down the bar";

    // 28 x 0.65 = 18.2 pixels. The width of the ink is compared with the width measured at that
    // height, so a title drawn at another size or in another face fails.
    const auto font = lookAndFeel.getTitlebarFont().withHeight (height * 0.65f);
    EXPECT_EQ (lookAndFeel.getTitlebarFont().getTypefacePtr(), skin->skin.getTypeface (boldFont));
    EXPECT_NEAR (text.getWidth(), textWidth (font, "About KR5-Edit"), 3.0f) << "drawn at 0.65 of the bar height";
}

TEST_F (QelLookAndFeelDrawingTest, WindowButtonsStandWhereTheSkinPutsThemAndAreNamedByTheirTooltips)
{
    // The look-and-feel hands over a button that the caller owns, and there is no window here that
    // would take it.
    std::unique_ptr<juce::Button> minimise (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    std::unique_ptr<juce::Button> maximise (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    std::unique_ptr<juce::Button> close (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::closeButton));

    juce::DocumentWindow window ("About KR5-Edit", juce::Colours::black, 0, false);
    // The bar starts at (3, 2) and the last argument asks for buttons on the left. Neither may
    // matter: a skin position counts from the bar's right edge, and so 1280 - 25 = 1255 and y = 4
    // are expected, not 1258 and 6.
    lookAndFeel.positionDocumentWindowButtons (window, 3, 2, 1280, 28, minimise.get(), maximise.get(), close.get(),
                                               true);

    const auto closeImage = skin->skin.getImage ("png/titlebar/close_up.png");
    // The button takes the size of its up image, so that the image is shown unscaled.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (1255, 4, closeImage.getWidth(), closeImage.getHeight()));
    EXPECT_EQ (maximise->getX(), 1280 - 51);
    EXPECT_EQ (minimise->getX(), 1280 - 77);

    // The names come from the toolTip attributes in the skin, not from the names of the widgets.
    EXPECT_EQ (minimise->getName(), "Minimise");
    EXPECT_EQ (maximise->getName(), "Maximise");
    EXPECT_EQ (close->getName(), "Close");
    EXPECT_EQ (close->getTooltip(), "Close");
}

TEST_F (QelLookAndFeelDrawingTest, OnlyMaximiseHasImagesForItsOnState)
{
    // Puts the button into a state and returns the image that it would show. The static_cast needs
    // a button built from the skin, which is a DrawableButton. If what it shows is no
    // DrawableImage, the result is a null image, so that the comparison fails and nothing is
    // dereferenced.
    const auto imageShown = [] (juce::Button& button, bool on, juce::Button::ButtonState state)
    {
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (state);
        auto* drawable = dynamic_cast<juce::DrawableImage*> (static_cast<juce::DrawableButton&> (button).getCurrentImage());
        return drawable != nullptr ? drawable->getImage() : juce::Image();
    };

    struct Case
    {
        int type;
        // The on prefix repeats the normal one where the skin names no on images: those buttons
        // have to look the same when toggled.
        juce::String prefix, onPrefix;
    };

    const Case cases[] = {
        { juce::DocumentWindow::minimiseButton, "png/titlebar/minimise_", "png/titlebar/minimise_" },
        { juce::DocumentWindow::maximiseButton, "png/titlebar/maximise_", "png/titlebar/maximise_on_" },
        { juce::DocumentWindow::closeButton, "png/titlebar/close_", "png/titlebar/close_" },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Button> button (lookAndFeel.createDocumentWindowButton (c.type));
        SCOPED_TRACE (button->getName());

        // Two juce::Image objects are equal when they share the same pixel data, not when their
        // pixels match. These checks therefore also need the skin to return the same stored image
        // for a path each time.
        EXPECT_EQ (imageShown (*button, false, juce::Button::buttonNormal), skin->skin.getImage (c.prefix + "up.png"));
        EXPECT_EQ (imageShown (*button, false, juce::Button::buttonOver), skin->skin.getImage (c.prefix + "over.png"));
        EXPECT_EQ (imageShown (*button, false, juce::Button::buttonDown), skin->skin.getImage (c.prefix + "down.png"));
        EXPECT_EQ (imageShown (*button, true, juce::Button::buttonNormal), skin->skin.getImage (c.onPrefix + "up.png"));
        EXPECT_EQ (imageShown (*button, true, juce::Button::buttonOver), skin->skin.getImage (c.onPrefix + "over.png"));
        EXPECT_EQ (imageShown (*button, true, juce::Button::buttonDown), skin->skin.getImage (c.onPrefix + "down.png"));
    }
}

TEST_F (QelLookAndFeelDrawingTest, AMaximisedWindowShowsTheMaximiseOnImage)
{
    // Inside a parent component, and not on the desktop, setFullScreen makes the window fill its
    // parent, 1280 x 800, so no window manager has a say in the result.
    juce::Component desk;
    desk.setSize (1280, 800);
    juce::DocumentWindow window ("About KR5-Edit", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    window.setLookAndFeel (&lookAndFeel);
    // With a native title bar the framework would not ask the look-and-feel for any buttons.
    window.setUsingNativeTitleBar (false);
    desk.addAndMakeVisible (window);
    window.setBounds (10, 10, 400, 300);

    // This pointer is used until the end of the test. The window rebuilds its buttons when its
    // look-and-feel changes, so the look-and-feel is set before this line and removed after the
    // last use.
    auto* maximise = dynamic_cast<juce::DrawableButton*> (window.getMaximiseButton());
    ASSERT_NE (maximise, nullptr);
    const auto shown = [maximise]
    { return dynamic_cast<juce::DrawableImage*> (maximise->getCurrentImage())->getImage(); };
    EXPECT_EQ (shown(), skin->skin.getImage ("png/titlebar/maximise_up.png"));

    window.setFullScreen (true);
    const auto onImage = skin->skin.getImage ("png/titlebar/maximise_on_up.png");
    // The window sets the button's toggle state itself when it is resized, and the on image
    // follows from that toggle state.
    EXPECT_EQ (shown(), onImage);

    // Only the image: no background of the framework's for a button that is on.
    const auto painted = paintToImage (*maximise);
    // With equal sizes, pixel positions in the painted button and in the image correspond one to
    // one, as the corner check below requires.
    ASSERT_EQ (painted.getBounds(), onImage.getBounds());

    for (auto corner : { juce::Point<int> (0, 0), { onImage.getWidth() - 1, onImage.getHeight() - 1 } })
        EXPECT_TRUE (isNear (pixelAt (painted, corner.x, corner.y), pixelAt (onImage, corner.x, corner.y), 2))
            << corner.toString();

    // The window is wider now, and the button has kept its 25 pixels from the right edge of the
    // title bar.
    EXPECT_EQ (window.getCloseButton()->getX(), window.getTitleBarArea().getWidth() - 25);

    window.setFullScreen (false);
    EXPECT_EQ (shown(), skin->skin.getImage ("png/titlebar/maximise_up.png"));
    window.setLookAndFeel (nullptr);
}

TEST (QelLookAndFeelWindowButtons, ASkinWithoutTitleBarButtonsKeepsTheFrameworksButtons)
{
    // The section has a height but no button widgets. The skin is declared before the
    // look-and-feel that points at it, so it is destroyed after it.
    LookAndFeelTestSkin test (LookAndFeelTestSkin::documentWith ("<TitlebarSkin height=\"30\"/>"));
    ASSERT_EQ (test.error, juce::String());
    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&test.skin);

    std::unique_ptr<juce::Button> close (lookAndFeel.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (close, nullptr);
    // The skin's buttons are DrawableButtons, so a failed cast shows that this one comes from the
    // framework.
    EXPECT_EQ (dynamic_cast<juce::DrawableButton*> (close.get()), nullptr);

    juce::DocumentWindow window ("About KR5-Edit", juce::Colours::black, 0, false);
    // A window may lack some of the buttons, so the two null pointers have to be accepted. The
    // remaining button has no image to take its size from and must still be given one.
    lookAndFeel.positionDocumentWindowButtons (window, 0, 0, 400, 30, nullptr, nullptr, close.get(), false);
    EXPECT_GT (close->getWidth(), 0) << "it can still be clicked";
    EXPECT_LE (close->getRight(), 400);
}

//==============================================================================
TEST_F (QelLookAndFeelDrawingTest, TheGripHasTheSameThirteenPixelLinesAtAnySize)
{
    // Paints a square grip of the size, with the hover and drag flags passed on, so that the
    // images below differ in these three inputs alone.
    const auto grip = [this] (int size, bool over, bool dragging)
    { return paint (size, size, [&] (juce::Graphics& g) { lookAndFeel.drawCornerResizer (g, size, size, over, dragging); }); };

    const auto small = grip (16, false, false);
    // A tolerance of 0 counts even the faintest blended pixel as ink, so the bounds are the full
    // reach of the lines.
    const auto ink = inkBounds (small, juce::Colours::transparentBlack, 0);
    EXPECT_EQ (ink.getX(), 0);
    EXPECT_EQ (ink.getY(), 0);
    EXPECT_LE (ink.getRight(), 15) << "the lines end at 13, plus their width";
    EXPECT_GE (ink.getRight(), 13);

    // Each pair of lines is a translucent grey one and a dark one beside it.
    EXPECT_GT (countPixelsNear (small, ink, juce::Colour (0xff222222), 40), 8);
    EXPECT_GT (countPixelsNear (small, ink, juce::Colour (0x99909090), 40), 4);

    // A larger grip, a hovered and dragged one, and a very large hovered one: neither size nor
    // state may change the lines.
    for (auto [size, over, dragging] : { std::tuple (40, false, false), std::tuple (16, true, true), std::tuple (300, true, false) })
    {
        const auto other = grip (size, over, dragging);
        EXPECT_EQ (inkBounds (other, juce::Colours::transparentBlack, 0), ink) << size;

        // The ink ends within 15 pixels, so these 16 x 16 cover it whole, and the small image has
        // no more to compare. ASSERT stops at the first difference, where EXPECT could report up
        // to 256.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ (pixelAt (other, x, y), pixelAt (small, x, y)) << size << " at " << x << ", " << y;
    }
}

TEST_F (QelLookAndFeelDrawingTest, TableHeadersHaveTheGradientADividerAndASortArrowInTheirStrip)
{
    juce::TableHeaderComponent header;
    header.setSize (100, 20);
    const auto background = paint (100, 20, [&] (juce::Graphics& g) { lookAndFeel.drawTableHeaderBackground (g, header); });
    EXPECT_TRUE (isNear (pixelAt (background, 50, 0), headerTop, 4));
    EXPECT_TRUE (isNear (pixelAt (background, 50, 19), headerBottom, 4));

    struct Case
    {
        int flags;
        bool pointsUp;
    };

    // The direction is not read for flags 0, as that round ends before the arrow is measured.
    for (const auto& c : { Case { 0, false }, Case { juce::TableHeaderComponent::sortedForwards, true },
                           Case { juce::TableHeaderComponent::sortedBackwards, false } })
    {
        SCOPED_TRACE (c.flags);
        // The name is empty, so any ink left of the divider belongs to the arrow.
        const auto column = paint (100, 20, [&] (juce::Graphics& g)
                                   { lookAndFeel.drawTableHeaderColumn (g, header, {}, 1, 100, 20, false, false, c.flags); });

        for (int y = 0; y < 20; ++y)
        {
            // The skin asks for a divider one pixel wide: it fills the last column from top to
            // bottom and leaves the column before it clear.
            EXPECT_EQ (pixelAt (column, 99, y), headerDivider);
            EXPECT_TRUE (pixelAt (column, 98, y).isTransparent());
        }

        // The clip leaves out column 99, since the divider would otherwise stretch the ink over
        // the full height. It starts at (0, 0), so the coordinates stay those of the column.
        const auto arrow = inkBounds (column.getClippedImage ({ 0, 0, 99, 20 }), juce::Colours::transparentBlack, 0);

        if (c.flags == 0)
        {
            EXPECT_TRUE (arrow.isEmpty());
            continue;
        }

        // The 10-pixel strip at the right of the text area (4 .. 96), shrunk by 2 to 88, 2, 6 x 16;
        // the triangle keeps its proportions, so it is 6 wide and about 4.8 high, in its middle.
        EXPECT_EQ (arrow.getX(), 88);
        EXPECT_EQ (arrow.getRight(), 94);
        EXPECT_GE (arrow.getY(), 7);
        EXPECT_LE (arrow.getBottom(), 13);
        // The arrow is drawn at alpha 0x99 = 153, and its inner pixels reach that value although
        // its edges are fainter.
        EXPECT_NEAR (maxAlpha (column, arrow), 0x99, 2);

        // The tip is the triangle's middle column: at the top when sorted forwards.
        const auto tipRow = c.pointsUp ? arrow.getY() : arrow.getBottom() - 1;
        const auto baseRow = c.pointsUp ? arrow.getBottom() - 1 : arrow.getY();
        // The row at the tip has fewer inked pixels than the row at the base. Comparing the two
        // tells the direction without relying on how the edges are smoothed.
        EXPECT_LT (countPixelsNotNear (column, { 88, tipRow, 6, 1 }, juce::Colours::transparentBlack, 20),
                   countPixelsNotNear (column, { 88, baseRow, 6, 1 }, juce::Colours::transparentBlack, 20));
    }
}

TEST_F (QelLookAndFeelDrawingTest, TableHeaderNamesAreDrawnInTheSkinFontLeftInTheirColumn)
{
    juce::TableHeaderComponent header;
    // The two true flags say that the mouse is over the column and pressed, and the text has to
    // look the same as at rest. Flags of 0 keep the sort arrow out of the measured ink.
    const auto column = paint (200, 20, [&] (juce::Graphics& g)
                               { lookAndFeel.drawTableHeaderColumn (g, header, "Name", 1, 200, 20, true, true, 0); });
    const auto text = inkBounds (column.getClippedImage ({ 0, 0, 199, 20 }), juce::Colours::transparentBlack, 0);

    // The text area begins at 4, and the first letter may add a pixel or two of its own space
    // before its stem.
    EXPECT_GE (text.getX(), 4);
    EXPECT_LE (text.getX(), 6);
    EXPECT_NEAR (text.getWidth(), textWidth (skin->skin.getFont (regularFont, 13.0f), "Name"), 3.0f);
    EXPECT_EQ (maxAlpha (column, text), 255);
}

//==============================================================================
TEST_F (QelLookAndFeelDrawingTest, TooltipsAreFramedAndLaidOutInTheSkinFont)
{
    const juce::String tip ("Pause or resume communication");
    // The pointer is in the upper left part of the 1000 x 800 area, so the tip goes 24 pixels to
    // its right and 6 below it, which gives (124, 106).
    const auto bounds = lookAndFeel.getTooltipBounds (tip, { 100, 100 }, { 0, 0, 1000, 800 });
    // The tooltip section names a font but no size, and 13 is what the look-and-feel uses then.
    // Measuring in one size and drawing in another would clip the text or leave it off centre.
    const auto font = skin->skin.getFont (regularFont, 13.0f);
    EXPECT_NEAR (bounds.getWidth(), textWidth (font, tip) + 14, 2.0f) << "sized for the text as it is drawn";
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (124, 106));

    const auto image = paint (bounds.getWidth(), bounds.getHeight(), [&] (juce::Graphics& g)
                              { lookAndFeel.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight()); });
    EXPECT_EQ (pixelAt (image, 0, 0), tooltipOutline);
    EXPECT_EQ (pixelAt (image, bounds.getWidth() - 1, bounds.getHeight() - 1), tooltipOutline);
    EXPECT_EQ (pixelAt (image, 2, 2), tooltipBackground);

    // One pixel less on each side leaves out the outline, which would otherwise count as ink
    // against the background.
    const auto inside = bounds.withZeroOrigin().reduced (1);
    const auto text = inkBounds (image.getClippedImage (inside), tooltipBackground);
    EXPECT_GT (countPixelsNear (image, inside, tooltipText, 10), 20);
    // The ink bounds are relative to the clipped image, so they are compared with the width of the
    // inner area and not with that of the whole tip.
    EXPECT_NEAR (text.getX(), inside.getWidth() - text.getRight(), 2) << "centred";
}

//==============================================================================
TEST_F (QelLookAndFeelDrawingTest, AFocusedComponentIsOutlinedInTheAccentJustOutsideItsScreenBounds)
{
    juce::Component window, focused;
    window.setBounds (80, 90, 200, 100);
    window.setOpaque (true);
    focused.setBounds (20, 10, 50, 20);
    window.addAndMakeVisible (focused);
    window.addToDesktop (0);
    window.setVisible (true);
    // The window at (80, 90) and the component at (20, 10) in it add up to (100, 100). A desktop
    // that moved the window would upset the screen positions below, so the test stops here in that
    // case.
    ASSERT_EQ (focused.getScreenBounds(), juce::Rectangle<int> (100, 100, 50, 20));

    auto outline = lookAndFeel.createFocusOutlineForComponent (focused);
    // Setting the owner is what creates the outline's component. It becomes a second child of the
    // window, after the focused component.
    outline->setOwner (&focused);

    ASSERT_EQ (window.getNumChildComponents(), 2);
    auto* outlineWindow = window.getChildComponent (1);
    // Three pixels more on each side: 100 - 3 = 97, 50 + 6 = 56 and 20 + 6 = 26.
    EXPECT_EQ (outlineWindow->getScreenBounds(), juce::Rectangle<int> (97, 97, 56, 26));

    // A 1.5-pixel frame of the accent in the window's outermost pixels, a clear pixel and a half
    // between it and the component, and nothing over the component.
    const juce::Colour accent (0xffe0a030);
    const auto image = paintToImage (*outlineWindow);
    EXPECT_TRUE (isNear (pixelAt (image, 28, 0), accent, 8)) << "the top edge";
    EXPECT_TRUE (isNear (pixelAt (image, 0, 13), accent, 8)) << "the left edge";
    EXPECT_TRUE (isNear (pixelAt (image, 55, 13), accent, 8)) << "the right edge";
    EXPECT_TRUE (isNear (pixelAt (image, 28, 25), accent, 8)) << "the bottom edge";
    // The second row is only half covered by the 1.5-pixel line, so it is checked for a fair
    // amount of alpha and not for the full colour.
    EXPECT_GT (pixelAt (image, 28, 1).getAlpha(), 100) << "one and a half pixels thick";
    EXPECT_EQ (pixelAt (image, 28, 2).getAlpha(), 0) << "clear of the component";
    // The area from (3, 3), 50 x 20, is exactly the component's place within the outline.
    EXPECT_TRUE (inkBounds (image.getClippedImage ({ 3, 3, 50, 20 }), juce::Colours::transparentBlack, 0).isEmpty());

    // Moved by (10, 10) in the window, and the outline goes from 97 to 107 without being told.
    focused.setBounds (30, 20, 50, 20);
    EXPECT_EQ (outlineWindow->getScreenBounds(), juce::Rectangle<int> (107, 107, 56, 26)) << "it follows the component";

    // The outline has its component in the window and watches the focused one, so it goes while
    // both still exist.
    outline.reset();
    window.removeFromDesktop();
}

TEST_F (QelLookAndFeelDrawingTest, TabShowsTheOutlineAroundTheNextControl)
{
    juce::Component window;
    juce::TextButton first ("Scan"), second ("Ping");
    juce::Label caption ("caption", "Not reachable by the keyboard");
    window.setLookAndFeel (&lookAndFeel);
    window.setBounds (60, 60, 300, 80);
    window.setOpaque (true);

    for (auto* button : { &first, &second })
    {
        // Both buttons have to accept the focus, since Tab moves to the next component that does.
        // The label is left as it is, and so is passed over.
        button->setWantsKeyboardFocus (true);
        window.addAndMakeVisible (button);
    }

    first.setBounds (10, 10, 80, 28);
    second.setBounds (110, 10, 80, 28);
    caption.setBounds (210, 10, 80, 28);
    window.addAndMakeVisible (caption);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    first.grabKeyboardFocus();

    // Whether a window gets the keyboard is up to the desktop, and it may take a while, so the
    // test waits up to 3 seconds and skips if the focus does not come.
    if (! pumpUntil ([&] { return first.hasKeyboardFocus (false); }, 3000))
    {
        // GTEST_SKIP returns from the test at once, so the window leaves the desktop before it.
        window.removeFromDesktop();
        GTEST_SKIP() << "the display gives no keyboard focus";
    }

    pumpMessages();
    EXPECT_FALSE (first.hasFocusOutline()) << "a focus given without Tab shows no outline";

    ASSERT_NE (window.getPeer(), nullptr);
    // Sent through the window's peer, the key takes the path of a real key press, in which the
    // framework moves the focus and notes that the keyboard did it.
    window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (second.hasKeyboardFocus (false));

    // Finds the outline by its place, since it has no name to look for: the second button at (110,
    // 10, 80, 28) expects a visible child at (107, 7, 86, 34). The result is null while there is
    // none, which lets the wait below poll it.
    const auto outlineAround = [&window] (const juce::Component& target) -> juce::Component*
    {
        for (auto* child : window.getChildren())
            if (child->isVisible() && child->getBounds() == target.getBounds().expanded (3))
                return child;

        return nullptr;
    };

    EXPECT_TRUE (pumpUntil ([&] { return outlineAround (second) != nullptr; }, 3000)) << "after Tab";
    EXPECT_TRUE (second.hasFocusOutline());
    EXPECT_FALSE (caption.hasFocusOutline()) << "only what the keyboard can reach";

    if (auto* outline = outlineAround (second))
    {
        EXPECT_GT (countPixelsNear (paintToImage (*outline), { 0, 0, 92, 2 }, juce::Colour (0xffe0a030), 8), 60);
    }

    window.removeFromDesktop();
    window.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (QelLookAndFeelShortcuts, ShortcutsReadAsTheyAreTyped)
{
    struct Case
    {
        const char* description;
        const char* shown;
    };

    // The parts are joined without spaces and each starts with a capital, but only its first
    // letter changes: "cursor up" becomes "Cursor up". In "ctrl + +" the last plus is the key
    // itself and must survive as "Ctrl++". Text that is already in this form stays as it is, so
    // formatting twice does no harm.
    const Case cases[] = {
        { "ctrl + shift + F12", "Ctrl+Shift+F12" },
        { "ctrl + S", "Ctrl+S" },
        { "alt + shift + a", "Alt+Shift+A" },
        { "shift + cursor up", "Shift+Cursor up" },
        { "ctrl + +", "Ctrl++" },
        { "Del", "Del" },
        { "spacebar", "Spacebar" },
        { "Ctrl+R", "Ctrl+R" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (QelLookAndFeel::formatShortcutText (c.description), juce::String (c.shown)) << c.description;
}

TEST_F (QelLookAndFeelDrawingTest, AShortcutIsDrawnAtTheItemsSizeClearOfTheMenusRightEdge)
{
    // Not a colour of the test skin: shortcuts use a secondary colour of the look-and-feel's own,
    // which keeps them distinct from the green item text.
    const juce::Colour shortcutColour (0xffb8bdc2);
    const juce::Rectangle<int> area (0, 0, 400, 24);
    const auto image = paint (400, 24, [&] (juce::Graphics& g)
                              {
                                  lookAndFeel.drawPopupMenuItem (g, area, false, true, false, false, false,
                                                                 "Refresh After New Firmware", "ctrl + shift + F12",
                                                                 nullptr, nullptr);
                              });

    // The two areas meet at x = 262 and cover the full 400 pixels, so a text that strays across
    // the line shows up in the other area's count.
    const juce::Rectangle<int> right (262, 0, 138, 24), left (0, 0, 262, 24);
    const auto shortcut = inkBounds (image.getClippedImage (right), juce::Colours::transparentBlack, 40);
    ASSERT_FALSE (shortcut.isEmpty());
    // The ink bounds count from the clip's left edge, so 262 is added back before the comparison
    // with 388.
    EXPECT_LE (right.getX() + shortcut.getRight(), 400 - 12) << "a margin at the right edge";
    EXPECT_GE (shortcut.getHeight(), 10) << "as tall as the item's capitals";
    EXPECT_GT (countPixelsNear (image, right, shortcutColour, 30), 10) << "in the secondary text colour";
    EXPECT_EQ (countPixelsNear (image, right, popupText, 30), 0);

    // The item's text keeps its own colour and stays left of the shortcut.
    EXPECT_GT (countPixelsNear (image, left, popupText, 30), 20);
    EXPECT_EQ (countPixelsNear (image, left, shortcutColour, 30), 0);

    int width = 0, height = 0;
    // The framework measures an item by one string, the text and the shortcut with three spaces
    // between them, so the method has to split it again. The -1 stands for no standard item
    // height.
    lookAndFeel.getIdealPopupMenuItemSize ("Refresh After New Firmware   ctrl + shift + F12", false, -1, width, height);
    const auto font = lookAndFeel.getPopupMenuFont();
    // The shortcut is measured in its formatted form, "Ctrl+Shift+F12", because that is the text
    // drawn, with at least 36 pixels on top for the gap and the margins.
    EXPECT_GE (width, font.getStringWidth ("Refresh After New Firmware") + font.getStringWidth ("Ctrl+Shift+F12") + 36)
        << "room for the text, the shortcut, a gap and the margin";
}

TEST_F (QelLookAndFeelDrawingTest, AHighlightedItemIsFilledWithTheSkinsHighlight)
{
    const auto image = paint (200, 24, [&] (juce::Graphics& g)
                              {
                                  lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, true, false,
                                                                 false, "Save Preset", {}, nullptr, nullptr);
                              });

    // The pixel at (4, 4) is inside the item but off the text, so it shows the fill.
    EXPECT_EQ (pixelAt (image, 4, 4), menuHighlight);
    EXPECT_GT (countPixelsNear (image, image.getBounds(), juce::Colours::white, 30), 20) << "the highlighted text";
}

TEST_F (QelLookAndFeelDrawingTest, AMenuItemPaintedAgainAmongOthersLooksAsOnAFreshLookAndFeel)
{
    // The look-and-feel keeps each item's layout between paints: items that share a text but not
    // their shortcut, place, size, font height or submenu must each be drawn as themselves.
    struct Item
    {
        const char* text;
        const char* shortcut;
        juce::Rectangle<int> area;
        bool subMenu, ticked, highlighted, active;
    };

    // The second item is the reference. The ones around it change the shortcut, then the place,
    // the width, the height (and with it the font height) and the submenu. A layout kept under too
    // few of these would be reused for the wrong item.
    const Item items[] = {
        { "Save Preset", "", { 0, 0, 300, 24 }, false, false, false, true },
        { "Save Preset", "ctrl + S", { 0, 0, 300, 24 }, false, false, false, true },
        { "Save Preset", "shortcut: 'K'", { 0, 0, 300, 24 }, false, false, true, true },
        { "Save Preset", "ctrl + S", { 0, 24, 300, 24 }, false, false, false, true },
        { "Save Preset", "ctrl + S", { 0, 0, 220, 24 }, false, true, false, true },
        { "Save Preset", "ctrl + S", { 0, 0, 300, 14 }, false, false, false, true },
        { "Save Preset", "", { 0, 0, 300, 24 }, true, false, false, false },
        { "Save Preset As...", "", { 0, 0, 300, 24 }, true, true, true, true },
        { "A text far too long for the narrow item it is given here", "ctrl + shift + F12", { 0, 0, 160, 24 }, false,
          false, false, true },
    };

    // The image is 48 pixels high to hold the item that starts at y = 24, so a layout reused from
    // the item at y = 0 would land in the wrong half.
    const auto paintItem = [] (QelLookAndFeel& look, const Item& item)
    {
        return paint (300, 48, [&] (juce::Graphics& g)
                      {
                          look.drawPopupMenuItem (g, item.area, false, item.active, item.highlighted, item.ticked,
                                                  item.subMenu, item.text, item.shortcut, nullptr, nullptr);
                      });
    };

    // Counts positions where the two images differ at all. Both must have the same size, because
    // the second is read over the extent of the first.
    const auto differingPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        auto count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return count;
    };

    // The first round fills the shared look-and-feel's store while it paints. In the second, each
    // item comes back after all the others, so an entry that was overwritten or mixed up shows
    // then.
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& item : items)
        {
            QelLookAndFeel fresh;
            fresh.setSkin (&skin->skin);
            const auto expected = paintItem (fresh, item);
            // Without this check two blank images would count as equal and the comparison would
            // prove nothing.
            ASSERT_GT (countPixelsNotNear (expected, expected.getBounds(), juce::Colours::transparentBlack), 20);
            EXPECT_EQ (differingPixels (paintItem (lookAndFeel, item), expected), 0)
                << item.text << " / " << item.shortcut << " at " << item.area.toString() << ", round " << round;
        }
    }
}

//==============================================================================
TEST_F (QelLookAndFeelDrawingTest, ATickBoxIsASquareWithTheTickInsideIt)
{
    juce::ToggleButton button;
    button.setLookAndFeel (&lookAndFeel);
    // Both belong to the look-and-feel's own palette and do not come from the test skin.
    const juce::Colour accent (0xffe0a030), surface (0xff3a3d41);

    // The area given is 20 pixels; the box takes 16 of it, at its left, vertically centred.
    const juce::Rectangle<int> box (4, 6, 16, 16);

    for (auto ticked : { false, true })
    {
        const auto image = paint (28, 28, [&] (juce::Graphics& g)
                                  { lookAndFeel.drawTickBox (g, button, 4.0f, 4.0f, 20.0f, 20.0f, ticked, true, false, false); });

        EXPECT_TRUE (box.contains (inkBounds (image, juce::Colours::transparentBlack, 0))) << "nothing spills out";
        // The bounds above would also accept a box that is too small, so its width is checked as
        // well.
        EXPECT_GE (inkBounds (image, juce::Colours::transparentBlack, 0).getWidth(), 15);

        // Square: it is filled right up to its small rounded corners, unlike a circle.
        EXPECT_TRUE (isNear (pixelAt (image, 6, 8), ticked ? accent : surface, 8)) << ticked;
        EXPECT_TRUE (isNear (pixelAt (image, 17, 19), ticked ? accent : surface, 8)) << ticked;

        if (ticked)
        {
            EXPECT_GT (countPixelsNear (image, box, juce::Colour (0xff26282b), 40), 8) << "the tick";
        }
    }

    // A disabled box keeps its surface; its tick takes the disabled text colour.
    const auto disabled = paint (28, 28, [&] (juce::Graphics& g)
                                 { lookAndFeel.drawTickBox (g, button, 4.0f, 4.0f, 20.0f, 20.0f, true, false, false, false); });
    // The box is ticked, so an enabled one would show the accent here. Disabled, the surface takes
    // its place.
    EXPECT_TRUE (isNear (pixelAt (disabled, 6, 8), surface, 8));
    EXPECT_GT (countPixelsNear (disabled, box, juce::Colour (0xff7a7e84), 30), 8);
    button.setLookAndFeel (nullptr);
}

TEST_F (QelLookAndFeelDrawingTest, AProgressBarIsAFlatTrackWithReadableText)
{
    // The bar keeps a reference to this variable, so it must be declared first and outlive the
    // bar.
    double progress = 0.5;
    juce::ProgressBar bar (progress);
    const juce::Colour surface (0xff3a3d41), accent (0xffe0a030), text (0xffe0e3e6), onAccent (0xff26282b);
    bar.setLookAndFeel (&lookAndFeel);

    const auto image = paint (300, 20, [&] (juce::Graphics& g)
                              { lookAndFeel.drawProgressBar (g, bar, 300, 20, 0.5, "Sending firmware"); });

    // No stripes: a row of the track away from the text is all one colour, and so is the fill.
    EXPECT_EQ (countPixelsNear (image, { 250, 3, 40, 1 }, surface, 2), 40);
    EXPECT_EQ (countPixelsNear (image, { 10, 3, 40, 1 }, accent, 2), 40);

    // The text: the text colour over the track, the on-accent colour over the fill.
    EXPECT_GT (countPixelsNear (image, { 150, 0, 100, 20 }, text, 30), 10);
    EXPECT_GT (countPixelsNear (image, { 50, 0, 100, 20 }, onAccent, 30), 10);
    bar.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (QelLookAndFeelDrawingTest, TheMessageBoxIconStaysWholeInsideTheBox)
{
    juce::AlertWindow alert ("KR5-Edit", "The device you selected is in use by another application.",
                             juce::MessageBoxIconType::WarningIcon);
    alert.setLookAndFeel (&lookAndFeel);
    alert.addButton ("OK", 1);

    const auto image = paintToImage (alert);

    // The corners are the box's border and background, not a large icon cut off at the edges.
    for (auto corner : { juce::Point<int> (3, 3), juce::Point<int> (3, image.getHeight() - 4) })
        EXPECT_EQ (pixelAt (image, corner.x, corner.y), alertBackground) << corner.toString();

    // The icon: ink in its space left of the text, at most 48 pixels, clear of the edges.
    const auto icon = inkBounds (image.getClippedImage ({ 4, 4, 86, 90 }), alertBackground, 20);
    ASSERT_FALSE (icon.isEmpty());
    EXPECT_LE (icon.getWidth(), 48);
    EXPECT_LE (icon.getHeight(), 48);
    // The bounds are relative to the clip, which starts at (4, 4) itself, so the icon is in fact
    // at least 8 pixels from the edges of the box.
    EXPECT_GE (icon.getX(), 4);
    EXPECT_GE (icon.getY(), 4);

    // The OK button is a raised surface of the palette, not the framework's light grey.
    juce::Component* ok = nullptr;

    // The alert has a single button, so the first TextButton among its children is the one added
    // above.
    for (auto* child : alert.getChildren())
        if (ok == nullptr && dynamic_cast<juce::TextButton*> (child) != nullptr)
            ok = child;

    ASSERT_NE (ok, nullptr);
    const auto button = paintToImage (*ok);
    // Four pixels in at half the height is past the rounded corners and left of the text.
    EXPECT_TRUE (isNear (pixelAt (button, 4, button.getHeight() / 2), juce::Colour (0xff3a3d41), 6));
    alert.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (QelLookAndFeelDrawingTest, MessageBoxesAreTheFrameworksOwnInTheSkinsAlertColoursAndFonts)
{
   #if JUCE_LINUX || JUCE_BSD
    EXPECT_FALSE (lookAndFeel.isUsingNativeAlertWindows()) << "Linux has no native message boxes";
   #endif

    // Without an icon, the ink in the alert's text colour comes from the title and the message
    // alone.
    juce::AlertWindow alert ("KR5-Edit", "The device you selected is in use.", juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel (&lookAndFeel);
    alert.addButton ("OK", 1);

    const auto image = paintToImage (alert);
    EXPECT_EQ (pixelAt (image, 0, image.getHeight() / 2), alertBorder);
    // Column 0 is border and column 3 is already background, so the border is at most three pixels
    // wide.
    EXPECT_EQ (pixelAt (image, 3, image.getHeight() / 2), alertBackground);
    EXPECT_GT (countPixelsNear (image, image.getBounds(), alertText, 10), 50) << "the title and the message";
    // The skin gives the message the regular face and the title the bold one at 16, so a mix-up of
    // the two fonts shows here.
    EXPECT_EQ (lookAndFeel.getAlertWindowMessageFont().getTypefacePtr(), skin->skin.getTypeface (regularFont));
    EXPECT_EQ (lookAndFeel.getAlertWindowFont().getHeight(), 16.0f);
    alert.setLookAndFeel (nullptr);
}
