/*
 * Tests the body of a generic dialog: its layout from message, icon, logo, link and second text,
 * its button, and the ways it closes. The style comes from the built-in skin, read once through a
 * look-and-feel, and expected sizes that depend on its fonts and images are worked out from them.
 * Closing is tested in a real modal window; the link is tested with a launcher that records what
 * it is given. Results that arrive as messages are looked at after the queue has been pumped.
 */
#include "platform/ExternalLauncher.h"
#include "support/BuiltInResources.h"
#include "support/WidgetTesting.h"
#include "widgets/GenericDialogContent.h"
#include "widgets/QelLookAndFeel.h"

using namespace WidgetTesting;

namespace
{
/** The generic dialog style that a look-and-feel reads from the built-in skin. */
GenericDialogStyle readBuiltInStyle()
{
    SkinManager skin;
    auto archive = BuiltInResources::openArchive();
    // The XML and the archive's resources are loaded before setSkin, so that the style is taken
    // from a complete skin. The style is returned by value, as skin and look-and-feel end with
    // this function; the look-and-feel, declared later, is destroyed first and so cannot outlast
    // the skin it was given.
    skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0);
    skin.loadResources (*archive);
    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&skin);
    return lookAndFeel.getGenericDialogStyle();
}

/** The generic dialog style of the built-in skin, read once. Only the style's values are kept:
    a look-and-feel kept until the process ends would be destroyed after the framework has shut
    down, and its destructor would make the desktop again, which then is never freed. */
const GenericDialogStyle& builtInStyle()
{
    static const GenericDialogStyle style = readBuiltInStyle();
    return style;
}

/** A style as the skin gives it, with the text font size changed. */
GenericDialogStyle styleWithFontSize (float size)
{
    auto style = builtInStyle();
    // Both the number and the font change, so that a height taken from one fits a width measured
    // with the other. The shared style stays as it was, since this is a copy.
    style.textFontSize = size;
    style.textFont = style.textFont.withHeight (size);
    return style;
}

/** The body shown modally in a dialog window that does not own it, as the About box shows it. */
struct ModalDialog
{
    ModalDialog()
    {
        juce::DialogWindow::LaunchOptions options;
        options.content.setNonOwned (&body);
        options.dialogTitle = "About KR5-Edit";
        options.escapeKeyTriggersCloseButton = true;
        window.reset (options.create());
        // enterModalState returns at once, so the test goes on while the dialog is modal. It is
        // called without the option to delete on dismissal, so the window object stays with the
        // unique_ptr and isOpen can still ask it after closing.
        window->enterModalState (false);
    }

    ~ModalDialog()
    {
        if (window->isCurrentlyModal())
            window->exitModalState (0);
    }

    bool isOpen() const { return window->isCurrentlyModal(); }

    // Declared before the window, which shows the body without owning it: members are destroyed in
    // reverse order, so the window goes first and does not refer to a body that is gone.
    GenericDialogContent body { builtInStyle() };
    std::unique_ptr<juce::DialogWindow> window;
};

int widthOf (const juce::String& line)
{
    // The size must equal the style's textFontSize, which a test below holds to 14; with another
    // size the expected widths would no longer match the body's.
    return textWidthRoundedUp (builtInStyle().textFont.withHeight (14.0f), line);
}
} // namespace

TEST (GenericDialogContent, TheSkinStyleIsValid)
{
    ASSERT_TRUE (builtInStyle().valid);
    EXPECT_EQ (builtInStyle().textFontSize, 14.0f);
}

//==============================================================================
TEST (GenericDialogContent, ReservesTwoLinesBesideTheMessage)
{
    struct Case
    {
        juce::String message;
        float fontSize;
        int textHeight;
    };

    // The height is (lines + 2) * size, with an empty message counting as no line: three lines at
    // 14 give 5 * 14 = 70, and at 14.5 give 72.5, which ends as 72.
    const Case cases[] = {
        { "", 14.0f, 2 * 14 },
        { "one", 14.0f, 3 * 14 },
        { "one\ntwo\nthree", 14.0f, 70 },
        { "one\ntwo\nthree", 14.5f, 72 },
    };

    for (const auto& c : cases)
    {
        GenericDialogContent body (styleWithFontSize (c.fontSize));
        body.setMessage (c.message);
        EXPECT_EQ (body.getTextBounds().getHeight(), c.textHeight) << c.message << " at " << c.fontSize;
    }
}

TEST (GenericDialogContent, OnlyALineWiderThan380WidensTheBody)
{
    for (const auto& line : { juce::String ("Version 1.03.21"), juce::String::repeatedString ("wide ", 10),
                              juce::String::repeatedString ("wide ", 20), juce::String::repeatedString ("wide ", 40) })
    {
        GenericDialogContent body (builtInStyle());
        body.setMessage ("Version\n" + line);
        const auto width = widthOf (line);
        // Up to 380 the body keeps its 390; beyond that it is the line plus 10, so a line of 381
        // gives 391. The widest line counts, not the first, which is why a short one stands before
        // it.
        EXPECT_EQ (body.getWidth(), width > 380 ? width + 10 : 390) << width;
    }
}

TEST (GenericDialogContent, GrowsOnlyInWidth)
{
    GenericDialogContent body (builtInStyle());
    const auto longLine = juce::String::repeatedString ("wide ", 40);
    body.setMessage (longLine);
    EXPECT_EQ (body.getWidth(), widthOf (longLine) + 10);

    body.setMessage ("short again");
    EXPECT_EQ (body.getWidth(), widthOf (longLine) + 10) << "never narrower";
}

TEST (GenericDialogContent, AnIconStandsLeftOfTheTextUnlessTheLogoIsShown)
{
    const auto& style = builtInStyle();
    struct Case
    {
        int kind;
        juce::Image image;
    };

    const Case cases[] = {
        { GenericDialogContent::stopIcon, style.stopIcon },
        { GenericDialogContent::smallStopIcon, style.smallStopIcon },
        { GenericDialogContent::questionIcon, style.questionIcon },
        { GenericDialogContent::smallQuestionIcon, style.smallQuestionIcon },
        { GenericDialogContent::warningIcon, style.warningIcon },
        { GenericDialogContent::smallWarningIcon, style.smallWarningIcon },
    };

    const auto line = juce::String::repeatedString ("wide ", 30);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        ASSERT_TRUE (c.image.isValid());
        GenericDialogContent body (style);
        body.iconKind = c.kind;
        body.setMessage (line);
        // juce::Image compares by shared pixel data, not by colours, so the body must hand out the
        // style's own image and not a copy of its pixels.
        EXPECT_EQ (body.getIconImage(), c.image);

        const auto iconWidth = c.image.getWidth();
        // The icon's width is kept free on both sides, so the text stays centred. An icon of 32
        // and a line of 500, for example, give 500 + 64 + 10 = 574, with the text from 32 to 542.
        EXPECT_EQ (body.getWidth(), juce::jmax (390, widthOf (line) + 2 * iconWidth + 10));
        EXPECT_EQ (body.getTextBounds().getX(), iconWidth);
        EXPECT_EQ (body.getTextBounds().getWidth(), body.getWidth() - 2 * iconWidth);
        EXPECT_GE (body.getHeight(), c.image.getHeight() + style.imageTopOffset);

        body.showLogo();
        EXPECT_EQ (body.getTextBounds().getX(), 0) << "the logo takes the text back to the full width";
        EXPECT_EQ (body.getTextBounds().getWidth(), body.getWidth());

        body.clearIcon();
        EXPECT_FALSE (body.getIconImage().isValid());
    }

    // The inner parentheses keep the line from declaring a function. A default style has no icon
    // images, so a set icon kind still gives an invalid image.
    GenericDialogContent unstyled ((GenericDialogStyle()));
    unstyled.iconKind = GenericDialogContent::stopIcon;
    EXPECT_FALSE (unstyled.getIconImage().isValid());
}

TEST (GenericDialogContent, AnEmptyLinkTakesNoRoom)
{
    GenericDialogContent body (builtInStyle());
    body.setMessage ("Version 1.03.21");
    body.setHyperlink ("For updates please visit https://www.vandrelaudio.com/kr5-edit",
                       "https://www.vandrelaudio.com/kr5-edit");

    auto* link = body.getHyperlinkButton();
    ASSERT_NE (link, nullptr);
    EXPECT_TRUE (link->isVisible());
    EXPECT_EQ (link->getButtonText(), "For updates please visit https://www.vandrelaudio.com/kr5-edit");
    EXPECT_EQ (link->getTooltip(), "https://www.vandrelaudio.com/kr5-edit");
    // 14 * 1.25 = 17.5 is cut to 17.
    EXPECT_EQ (link->getHeight(), (int) (14 * 1.25f));
    EXPECT_EQ (link->getWidth(), widthOf (link->getButtonText()) + 6);
    EXPECT_EQ (link->getY(), body.getTextBounds().getBottom());
    // Each half is cut to a whole number by itself, as in 390 / 2 - 301 / 2 = 45, where (390 -
    // 301) / 2 would give 44. The expected value must be formed the same way.
    EXPECT_EQ (link->getX(), body.getWidth() / 2 - link->getWidth() / 2) << "centred";
    const auto buttonYWithLink = body.getButton()->getY();

    body.setHyperlink ({}, {});
    EXPECT_FALSE (link->isVisible());
    // Hiding the link gives back its height and a gap of 14, 17 + 14 = 31 in all, so the button
    // moves up by that much.
    EXPECT_EQ (buttonYWithLink - body.getButton()->getY(), link->getHeight() + 14);
}

TEST (GenericDialogContent, ALongLinkKeepsClearOfTheEdges)
{
    GenericDialogContent body (builtInStyle());
    body.setMessage ("Version 1.03.21");
    body.setHyperlink ("For updates please visit https://www.vandrelaudio.com/kr5-edit/downloads/linux",
                       "https://www.vandrelaudio.com/kr5-edit/downloads/linux");

    auto* link = body.getHyperlinkButton();
    EXPECT_GT (body.getWidth(), 390);
    // The body grows with the link until 12 pixels are free on each side, so its width is the
    // link's plus 24.
    EXPECT_EQ (link->getX(), 12);
    EXPECT_EQ (body.getWidth() - link->getRight(), 12);
}

TEST (GenericDialogContent, TheLogoAndASecondTextComeInOrder)
{
    GenericDialogContent body (builtInStyle());
    body.showLogo();
    body.setMessage ("Version 1.03.21");
    body.setHyperlink ("Visit", "https://www.vandrelaudio.com/kr5-edit");
    body.setExtraText ("Licensed to you.");

    EXPECT_EQ (body.getLogoBounds().getY(), builtInStyle().imageTopOffset);
    EXPECT_EQ (body.getLogoBounds().getCentreX(), body.getWidth() / 2);
    EXPECT_EQ (body.getTextBounds().getY(), body.getLogoBounds().getBottom());
    EXPECT_GT (body.getButton()->getY(), body.getHyperlinkButton()->getBottom() + 14) << "the second text sits between";
    EXPECT_EQ (body.getHeight(), body.getButton()->getBottom() + builtInStyle().imageTopOffset);
}

//==============================================================================
TEST (GenericDialogContent, TheButtonIsAnImageToggleInTheSkinsLook)
{
    const auto& look = builtInStyle().button;
    GenericDialogContent body (builtInStyle());
    auto* button = body.getButton();
    ASSERT_NE (button, nullptr);

    EXPECT_EQ (button->getBounds().withZeroOrigin(), look.upImageBounds);
    EXPECT_EQ (button->getX(), body.getWidth() / 2 - button->getWidth() / 2) << "centred";
    EXPECT_TRUE (button->getWantsKeyboardFocus());
    EXPECT_EQ (button->getParentComponent(), &body);

    const auto& label = button->getLabel();
    EXPECT_EQ (label.text, "Close");
    EXPECT_EQ (label.area, look.labelTextRect);
    EXPECT_EQ (label.justification, look.labelJustification);
    EXPECT_EQ (label.height, look.labelFontSize);
    EXPECT_EQ (label.font.getTypefacePtr(), look.labelFont.getTypefacePtr());
    EXPECT_TRUE (label.useStateColours);
    EXPECT_EQ (label.normalColour, look.labelColourNormal);
    EXPECT_EQ (label.overColour, look.labelColourOver);
    EXPECT_EQ (label.downColour, look.labelColourDown);
    EXPECT_EQ (label.onColour, look.labelColourActive);

    // The up image while off, the down image once pressed.
    const auto area = button->getButtonArea();
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*button), 2, area.getCentreY()), look.upImage.getPixelAt (2, area.getCentreY()), 2));
    button->setToggleState (true);
    EXPECT_TRUE (isNear (pixelAt (paintToImage (*button), 2, area.getCentreY()), look.downImage.getPixelAt (2, area.getCentreY()), 2));

    body.setButtonText ("OK");
    EXPECT_EQ (button->getLabel().text, "OK") << "the caption is the parameter name the label shows";
    EXPECT_EQ (button->getParamName(), "OK");
    EXPECT_EQ (body.getButtonText(), "OK");
}

TEST (GenericDialogContent, AClickOnTheButtonOrReturnClosesTheDialog)
{
    {
        ModalDialog dialog;
        auto* button = dialog.body.getButton();
        button->mouseDown (mouseEventIn (*button, juce::ModifierKeys::leftButtonModifier));
        pumpMessages();
        EXPECT_FALSE (dialog.isOpen());
    }

    {
        ModalDialog dialog;
        EXPECT_TRUE (dialog.body.getButton()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        pumpMessages();
        EXPECT_FALSE (dialog.isOpen());
    }

    {
        ModalDialog dialog;
        dialog.body.getButton()->focusGained (juce::Component::focusChangedByTabKey);
        pumpMessages();
        EXPECT_TRUE (dialog.isOpen()) << "focus alone does not close it";
    }
}

TEST (GenericDialogContent, ReturnEscapeAndSpaceCloseTheDialog)
{
    for (auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey, juce::KeyPress::spaceKey })
    {
        ModalDialog dialog;
        // Shift is held to show that the key alone decides. No messages are pumped here: the body
        // must have ended the modal state by the time keyPressed returns.
        EXPECT_TRUE (dialog.body.keyPressed (juce::KeyPress (key, juce::ModifierKeys::shiftModifier, 0))) << key;
        EXPECT_FALSE (dialog.isOpen()) << key;
    }

    ModalDialog dialog;
    EXPECT_FALSE (dialog.body.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (dialog.isOpen());
}

TEST (GenericDialogContent, SpaceOnTheFocusedButtonClosesTheDialogWithoutTogglingIt)
{
    ModalDialog dialog;
    auto* button = dialog.body.getButton();
    ChangeRecorder recorder (*button);

    // A result of false tells the framework that the key is unused, and it then offers the key to
    // the parent components, up to the body that closes the dialog.
    EXPECT_FALSE (button->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))) << "left to the body";
    EXPECT_FALSE (button->getToggleState());

    // Delivered as the framework delivers keys: to the focused button, then up to the body.
    // The virtual display is shared with other test programs' windows, which may hold the focus
    // for a moment: bring the dialog to the front until the button has it.
    for (int attempt = 0; attempt < 100 && ! button->hasKeyboardFocus (false); ++attempt)
    {
        dialog.window->toFront (true);
        button->grabKeyboardFocus();
        pumpMessages();
    }

    ASSERT_TRUE (button->hasKeyboardFocus (false));
    auto* peer = dialog.window->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey)));
    pumpMessages();

    EXPECT_FALSE (dialog.isOpen());
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (std::count (recorder.kinds.begin(), recorder.kinds.end(), 2), 0);
}

TEST (GenericDialogContent, OutsideADialogWindowClosingDoesNothing)
{
    juce::Component parent;
    GenericDialogContent body (builtInStyle());
    parent.addAndMakeVisible (body);

    // The key counts as used even with no dialog to close, and the body stays where it is.
    EXPECT_TRUE (body.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    body.getButton()->mouseDown (mouseEventIn (*body.getButton(), juce::ModifierKeys::leftButtonModifier));
    pumpMessages();
    EXPECT_TRUE (body.isVisible());
    EXPECT_EQ (body.getParentComponent(), &parent);
}

//==============================================================================
TEST (GenericDialogContent, TheLinkOpensThroughTheLauncherOnly)
{
    juce::StringArray opened;
    const ExternalLauncher recording ([&] (const juce::StringArray& arguments)
                                      {
                                          opened.add (arguments[1]);
                                          return true;
                                      });
    // Must stay alive through the clicks, which then go to the lambda and open nothing on the
    // desktop.
    const ExternalLauncher::ScopedOverride useLauncher { recording };

    GenericDialogContent body (builtInStyle());
    body.setHyperlink ("Visit", "https://www.vandrelaudio.com/kr5-edit");
    EXPECT_FALSE (body.getHyperlinkButton()->getURL().isWellFormed()) << "the button has no address of its own";
    // triggerClick posts a message and returns, so the click happens while messages are pumped.
    body.getHyperlinkButton()->triggerClick();
    pumpMessages();
    EXPECT_EQ (opened, juce::StringArray ("https://www.vandrelaudio.com/kr5-edit"));

    body.setHyperlink ("Visit", "file:///etc/passwd");
    body.getHyperlinkButton()->triggerClick();
    pumpMessages();
    // The file address was not passed on: the list still holds the one entry from before.
    EXPECT_EQ (opened.size(), 1);
}

TEST (GenericDialogContent, AStyleThatIsNotValidGivesABareGreyBody)
{
    GenericDialogContent body ((GenericDialogStyle()));
    // The setters must accept a body without button and link, and none of them changes its size
    // here.
    body.setMessage ("Version 1.03.21");
    body.setHyperlink ("Visit", "https://www.vandrelaudio.com");
    body.showLogo();

    EXPECT_EQ (body.getButton(), nullptr);
    EXPECT_EQ (body.getHyperlinkButton(), nullptr);
    EXPECT_EQ (body.getBounds(), juce::Rectangle<int> (0, 0, 390, 245));

    const auto image = paintToImage (body);
    EXPECT_EQ (pixelAt (image, 2, 2).getARGB(), GenericDialogContent::invalidStyleColour);
}

TEST (GenericDialogContent, PaintsTheSkinBackgroundTheLogoAndTheMessage)
{
    const auto& style = builtInStyle();
    GenericDialogContent body (style);
    body.showLogo();
    body.setMessage ("Version 1.03.21");

    const auto image = paintToImage (body);
    EXPECT_EQ (pixelAt (image, 1, 1), style.backgroundColour);

    const auto text = body.getTextBounds();
    // The image is clipped to the text area, so the ink is measured from that area's corner; its
    // centre is therefore compared with half the area's width and not with its position in the
    // body.
    const auto ink = inkBounds (image.getClippedImage (text), style.backgroundColour);
    EXPECT_NEAR (ink.getWidth(), widthOf ("Version 1.03.21"), 2.0f) << "the message in the text font";
    EXPECT_NEAR (ink.getCentreX(), text.getWidth() / 2, 2) << "centred";
    EXPECT_GT (countPixelsNear (image, text, style.textColour, 10), 20);

    const auto logo = body.getLogoBounds();
    EXPECT_GT (countPixelsNotNear (image, logo, style.backgroundColour, 10), 0) << "the logo is drawn";
}
