#include "platform/ExternalLauncher.h"
#include "support/BuiltInResources.h"
#include "widgets/GenericDialogContent.h"
#include "widgets/QelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** The generic dialog style of the built-in skin. */
struct DialogStyle
{
    DialogStyle()
    {
        auto archive = BuiltInResources::openArchive();
        skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0);
        skin.loadResources (*archive);
        lookAndFeel.setSkin (&skin);
    }

    const GenericDialogStyle& get() const { return lookAndFeel.getGenericDialogStyle(); }

    SkinManager skin;
    QelLookAndFeel lookAndFeel;
};

const GenericDialogStyle& builtInStyle()
{
    static const DialogStyle style;
    return style.get();
}

/** A style as the skin gives it, with the text font size changed. */
GenericDialogStyle styleWithFontSize (float size)
{
    auto style = builtInStyle();
    style.textFontSize = size;
    return style;
}

/** Runs the body in a modal dialog window and presses the key inside the loop; true when that
    ended the loop. */
bool keyClosesDialog (int keyCode)
{
    GenericDialogContent body (builtInStyle());
    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&body);
    options.dialogTitle = "About KR5-Edit";
    std::unique_ptr<juce::DialogWindow> window (options.create());
    window->enterModalState (false);
    const auto consumed = body.keyPressed (juce::KeyPress (keyCode));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    const auto stillModal = window->isCurrentlyModal();
    window->exitModalState (0);
    return consumed && ! stillModal;
}
} // namespace

TEST (GenericDialogContent, TheSkinStyleIsValid)
{
    ASSERT_TRUE (builtInStyle().valid);
    EXPECT_EQ (builtInStyle().textFontSize, 14.0f);
}

TEST (GenericDialogContent, ReservesTwoLinesBesideTheMessage)
{
    GenericDialogContent empty (builtInStyle());
    EXPECT_EQ (empty.getTextBounds().getHeight(), 2 * 14) << "an empty message";

    GenericDialogContent threeLines (builtInStyle());
    threeLines.setMessage ("one\ntwo\nthree");
    EXPECT_EQ (threeLines.getTextBounds().getHeight(), 70);
}

TEST (GenericDialogContent, GrowsOnlyInWidth)
{
    GenericDialogContent body (builtInStyle());
    EXPECT_EQ (body.getWidth(), 390);

    body.setMessage ("Version 1.03.21");
    EXPECT_EQ (body.getWidth(), 390) << "a short line keeps the width";

    const auto longLine = juce::String::repeatedString ("wide ", 40);
    body.setMessage (longLine);
    const auto font = builtInStyle().textFont.withHeight (14.0f);
    EXPECT_EQ (body.getWidth(), (int) std::ceil (font.getStringWidthFloat (longLine)) + 10);

    body.setMessage ("short again");
    EXPECT_GT (body.getWidth(), 390) << "never narrower";
}

TEST (GenericDialogContent, ALongLinkKeepsClearOfTheEdges)
{
    GenericDialogContent body (builtInStyle());
    body.setMessage ("Version 1.03.21");
    body.setHyperlink ("For updates please visit https://www.vandrelaudio.com/kr5-edit/downloads/linux",
                       "https://www.vandrelaudio.com/kr5-edit/downloads/linux");

    auto* link = body.getHyperlinkButton();
    EXPECT_GT (body.getWidth(), 390);
    EXPECT_EQ (link->getX(), 12);
    EXPECT_EQ (body.getWidth() - link->getRight(), 12);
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
    EXPECT_EQ (link->getHeight(), (int) (14 * 1.25f));
    EXPECT_EQ (link->getY(), body.getTextBounds().getBottom());
    const auto buttonYWithLink = body.getButton()->getY();

    body.setHyperlink ({}, {});
    EXPECT_FALSE (link->isVisible());
    EXPECT_EQ (buttonYWithLink - body.getButton()->getY(), link->getHeight() + 14);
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

TEST (GenericDialogContent, TheLinkOpensThroughTheLauncherOnly)
{
    juce::StringArray opened;
    const ExternalLauncher recording ([&] (const juce::StringArray& arguments)
                                      {
                                          opened.add (arguments[1]);
                                          return true;
                                      });
    const ExternalLauncher::ScopedOverride useLauncher { recording };

    GenericDialogContent body (builtInStyle());
    body.setHyperlink ("Visit", "https://www.vandrelaudio.com/kr5-edit");
    EXPECT_FALSE (body.getHyperlinkButton()->getURL().isWellFormed()) << "the button has no address of its own";
    body.getHyperlinkButton()->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (opened, juce::StringArray ("https://www.vandrelaudio.com/kr5-edit"));

    body.setHyperlink ("Visit", "file:///etc/passwd");
    body.getHyperlinkButton()->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (opened.size(), 1);
}

TEST (GenericDialogContent, ReturnEscapeAndSpaceCloseTheDialog)
{
    EXPECT_TRUE (keyClosesDialog (juce::KeyPress::returnKey));
    EXPECT_TRUE (keyClosesDialog (juce::KeyPress::escapeKey));
    EXPECT_TRUE (keyClosesDialog (juce::KeyPress::spaceKey));

    GenericDialogContent body (builtInStyle());
    EXPECT_FALSE (body.keyPressed (juce::KeyPress ('a')));
}

TEST (GenericDialogContent, AStyleThatIsNotValidGivesABareGreyBody)
{
    GenericDialogContent body ((GenericDialogStyle()));
    body.setMessage ("Version 1.03.21");
    body.setHyperlink ("Visit", "https://www.vandrelaudio.com");

    EXPECT_EQ (body.getButton(), nullptr);
    EXPECT_EQ (body.getHyperlinkButton(), nullptr);
    EXPECT_EQ (body.getBounds(), juce::Rectangle<int> (0, 0, 390, 245));

    juce::Image image (juce::Image::ARGB, 390, 245, true);
    juce::Graphics g (image);
    body.paintEntireComponent (g, false);
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), GenericDialogContent::invalidStyleColour);
}

TEST (GenericDialogContent, PaintsTheSkinBackgroundAndTheMessage)
{
    GenericDialogContent body (styleWithFontSize (14.0f));
    body.setMessage ("Version 1.03.21");

    juce::Image image (juce::Image::ARGB, body.getWidth(), body.getHeight(), true);
    juce::Graphics g (image);
    body.paintEntireComponent (g, false);
    EXPECT_EQ (image.getPixelAt (1, 1), builtInStyle().backgroundColour);

    int textPixels = 0;
    const auto text = body.getTextBounds();

    for (int y = text.getY(); y < text.getBottom(); ++y)
        for (int x = text.getX(); x < text.getRight(); ++x)
            textPixels += image.getPixelAt (x, y) != builtInStyle().backgroundColour ? 1 : 0;

    EXPECT_GT (textPixels, 50) << "the message is drawn";
}
