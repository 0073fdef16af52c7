/*
 * Checks the overlay shown while communication is paused: its text layout, its painting at several
 * window scales, its font size and position rules, and its response to keys and to a lost link.
 * Skins are built in memory from a string of attributes, so a test can vary the panel without a
 * skin file; a null skin gives the built-in look. Layout is checked on glyph positions, painting
 * on the pixels of a snapshot, and the resume command through a command target that counts its
 * calls.
 */
#include "app/PausedCommContent.h"
#include "commands/Ded3CommandTarget.h"
#include "settings/IdTable.h"
#include "settings/UiTextTables.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace
{
// The two default texts are shared by all the tests, both to build overlays and as the expected
// characters.
const juce::String largeText = getNameById (uiTextDefaults, 96), smallText = getNameById (uiTextDefaults, 97);

/** A skin whose "PauseCommunicationMode" section has the given attributes. */
std::unique_ptr<SkinManager> skinWithPauseSection (const juce::String& attributes)
{
    // The attributes go into the XML unchanged, so callers supply complete name="value" pairs with
    // their quotes.
    const juce::String text = "<?xml version=\"1.0\"?>\n<SKIN skin=\"resources.zip\" skinEngineVersion=\"2.0\">"
                              "<PauseCommunicationMode " + attributes + "/></SKIN>";
    auto skin = std::make_unique<SkinManager>();

    // A non-empty result from loading counts as failure and gives null, which a caller has to
    // check: the overlay also accepts a null skin, and the test would then run on the built-in
    // look.
    if (skin->loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0).isNotEmpty())
        return nullptr;

    return skin;
}

/** The characters a layout draws, without the blanks and line breaks between words. */
juce::String visibleCharacters (juce::GlyphArrangement layout)
{
    juce::String characters;

    // Leaving out whitespace makes the comparison independent of where lines wrap, while a dropped
    // or shortened word still shows as a difference.
    for (int i = 0; i < layout.getNumGlyphs(); ++i)
        if (! layout.getGlyph (i).isWhitespace())
            characters << juce::String::charToString (layout.getGlyph (i).getCharacter());

    return characters;
}

// Brings the expected text into the same form as visibleCharacters, so the two can be compared
// directly.
juce::String withoutBlanks (const juce::String& text)
{
    return text.removeCharacters (" \t\r\n");
}

/** The overlay shown in a main window that gives it the scale, as a snapshot of that window. */
juce::Image paintInWindow (PausedCommContent& overlay, double scale)
{
    juce::Component window;
    // The window gets the background's size times the scale, with its origin moved to 0, 0: a
    // background of 1280 by 932 at 0.5 gives a window of 640 by 466.
    window.setBounds (overlay.getBackgroundBounds().toDouble().withZeroOrigin().transformedBy (
                          juce::AffineTransform::scale ((float) scale)).toNearestInt());
    window.addAndMakeVisible (overlay);
    overlay.setScale (scale, true);
    auto snapshot = window.createComponentSnapshot (window.getLocalBounds());
    // The window ends with this function but the overlay belongs to the caller, who may paint it
    // again at another scale, so it is detached first.
    window.removeChildComponent (&overlay);
    return snapshot;
}

// One appearance to test; the name identifies it in failure messages.
struct Look
{
    const char* name;
    juce::String skinAttributes; ///< empty: no skin section
};

// The second look is the tight case: its panel is 150 high, so a text set at size 40 has a half of
// 75 to fit in. The third leaves out the font sizes, so they are derived from the panel's height
// of 300.
const Look looks[] = {
    { "the built-in look", {} },
    { "a small panel with large fonts",
      "dlgBounds=\"0,0,320,150\" fontSizeLarge=\"40\" fontSizeSmall=\"24\" backgroundColor=\"FF000000\" "
      "dlgColor=\"FF808080\" textFontColor=\"FFFFFF00\"" },
    { "the panel's own font sizes", "dlgBounds=\"0,0,400,300\" backgroundColor=\"FF101010\" dlgColor=\"FF404040\" "
                                    "textFontColor=\"FFFFFFFF\"" },
};

// The overlay receives a plain pointer to the skin, so the skin is handed back through the
// reference and stays with the caller. Callers declare it before the overlay, which makes it the
// later of the two to be destroyed.
std::unique_ptr<PausedCommContent> makeOverlay (const Look& look, std::unique_ptr<SkinManager>& skin)
{
    skin = look.skinAttributes.isNotEmpty() ? skinWithPauseSection (look.skinAttributes) : nullptr;
    auto overlay = std::make_unique<PausedCommContent> (skin.get(), largeText, smallText);
    overlay->setBounds (overlay->getBackgroundBounds());
    return overlay;
}
} // namespace

TEST (PausedCommContent, EachTextIsLaidOutWholeInsideItsHalfOfThePanel)
{
    for (const auto& look : looks)
    {
        std::unique_ptr<SkinManager> skin;
        auto overlay = makeOverlay (look, skin);
        // Tells a skin that failed to load from a look that has none on purpose.
        ASSERT_TRUE (look.skinAttributes.isEmpty() || skin != nullptr) << look.name;

        const auto panel = overlay->getDialogBounds().toFloat();
        const auto upper = panel.withHeight (panel.getHeight() / 2.0f);
        // Trims exactly the height of the upper half, so the two areas meet without gap or overlap
        // even when the panel's height is odd.
        const auto lower = panel.withTrimmedTop (upper.getHeight());
        const auto& large = overlay->getLargeTextLayout();
        const auto& small = overlay->getSmallTextLayout();

        EXPECT_EQ (visibleCharacters (large), withoutBlanks (largeText)) << look.name;
        EXPECT_EQ (visibleCharacters (small), withoutBlanks (smallText)) << look.name;
        // The arguments 0 and -1 cover all glyphs from the first to the last, and false leaves
        // whitespace out, so a blank at a line's end cannot push the box over the edge.
        EXPECT_TRUE (upper.contains (large.getBoundingBox (0, -1, false))) << look.name;
        EXPECT_TRUE (lower.contains (small.getBoundingBox (0, -1, false))) << look.name;
    }
}

TEST (PausedCommContent, NothingIsDrawnOutsideThePanelAtAnyWindowSize)
{
    // The smallest main window is a quarter of the default size.
    const double scales[] = { 0.24, 0.5, 1.0, 1.5 };

    for (const auto& look : looks)
    {
        std::unique_ptr<SkinManager> skin;
        auto overlay = makeOverlay (look, skin);

        for (auto scale : scales)
        {
            const auto image = paintInWindow (*overlay, scale);
            // The corner pixel serves as the reference for the backdrop, so the check works for
            // any background colour, given that the panel does not reach the corner.
            const auto backdrop = image.getPixelAt (0, 0);
            // Widened by one pixel because a scaled edge can fall between pixels and be blended: a
            // left edge at 440 lands on 105.6 at scale 0.24.
            const auto panel = overlay->getDialogBounds().toFloat().transformedBy (
                juce::AffineTransform::scale ((float) scale)).expanded (1.0f);
            int strayPixels = 0;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (! panel.contains ((float) x, (float) y) && image.getPixelAt (x, y) != backdrop)
                        ++strayPixels;

            EXPECT_EQ (strayPixels, 0) << look.name << " at scale " << scale;
        }
    }
}

TEST (PausedCommContent, BothHalvesShowTheirText)
{
    std::unique_ptr<SkinManager> skin;
    auto overlay = makeOverlay (looks[0], skin);
    const auto image = paintInWindow (*overlay, 1.0);
    const auto panel = overlay->getDialogBounds();
    // Sampled two pixels inside the left edge, at the height where the halves meet, to get the
    // panel's colour away from the texts.
    const auto dialogColour = image.getPixelAt (panel.getX() + 2, panel.getCentreY());

    auto countTextPixels = [&] (juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) != dialogColour)
                    ++count;

        return count;
    };

    // The margin of 10 keeps the panel's border out of the count, where it would pass for text.
    const auto inner = panel.reduced (10);
    EXPECT_GT (countTextPixels (inner.withHeight (inner.getHeight() / 2)), 0);
    EXPECT_GT (countTextPixels (inner.withTrimmedTop (inner.getHeight() / 2)), 0);
}

namespace
{
/** Counts the pause commands that reach it. */
struct PauseCommandCounter final : public juce::ApplicationCommandTarget
{
    // Stays at 0 until perform receives the pause command; other commands are accepted but not
    // counted.
    int invocations = 0;

    // Null ends the chain of targets here, so a command is not passed on to another one.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.add (Ded3CommandTarget::pauseCommunications); }

    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& result) override
    {
        result.setInfo ("Pause Communications", {}, "Settings", 0);
    }

    bool perform (const InvocationInfo& info) override
    {
        invocations += info.commandID == Ded3CommandTarget::pauseCommunications ? 1 : 0;
        return true;
    }
};
} // namespace

TEST (PausedCommContent, TheSpaceBarIsTakenAlsoWithoutACommandManagerAndOtherKeysPassOn)
{
    PausedCommContent overlay (nullptr, largeText, smallText);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));

    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey),
                             juce::KeyPress ('p'), juce::KeyPress (juce::KeyPress::F8Key) })
        EXPECT_FALSE (overlay.keyPressed (key)) << key.getTextDescription();
}

TEST (PausedCommContent, WithoutFontSizesTheLargeIsAFifthOfThePanelAndTheSmallAThirdOfThat)
{
    std::unique_ptr<SkinManager> skin = skinWithPauseSection ("dlgBounds=\"10,20,500,300\"");
    ASSERT_NE (skin, nullptr);
    PausedCommContent overlay (skin.get(), largeText, smallText);

    // A fifth of the height 300 is 60, and a third of 60 is 20.
    EXPECT_FLOAT_EQ (overlay.getLargeFontSize(), 60.0f);
    EXPECT_FLOAT_EQ (overlay.getSmallFontSize(), 20.0f);
    EXPECT_EQ (overlay.getDialogBounds(), juce::Rectangle<int> (10, 20, 500, 300)) << "a panel not at 0, 0 stays";

    skin = skinWithPauseSection ("dlgBounds=\"0,0,500,300\" fontSizeLarge=\"24\"");
    PausedCommContent withLargeSize (skin.get(), largeText, smallText);
    EXPECT_FLOAT_EQ (withLargeSize.getLargeFontSize(), 24.0f);
    // The small size follows the large one that is in use, not the panel: 24 / 3 = 8, where the
    // panel's height would have given 20.
    EXPECT_FLOAT_EQ (withLargeSize.getSmallFontSize(), 8.0f);
}

TEST (PausedCommContent, APanelAtZeroZeroIsCentredInTheBackground)
{
    auto skin = skinWithPauseSection ("backgroudBounds=\"0,0,1280,932\" dlgBounds=\"0,0,401,301\"");
    ASSERT_NE (skin, nullptr);
    PausedCommContent overlay (skin.get(), largeText, smallText);

    // 640 - 200.5 and 466 - 150.5, each rounded.
    EXPECT_EQ (overlay.getDialogBounds(), juce::Rectangle<int> (440, 316, 401, 301));
}

TEST (PausedCommContent, ALinkDownWhileShownInvokesThePauseCommandToResume)
{
    PauseCommandCounter counter;
    juce::ApplicationCommandManager commands;
    // Registration makes the command known to the manager, and setting the first target sends its
    // invocations straight to the counter.
    commands.registerAllCommandsForTarget (&counter);
    commands.setFirstCommandTarget (&counter);

    PausedCommContent overlay (nullptr, largeText, smallText);
    overlay.setCommandManager (&commands);

    overlay.connectionChanged (false);
    // Runs the message loop for a moment, so that a command posted asynchronously would have
    // arrived before the count is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (counter.invocations, 0) << "not while hidden";

    overlay.setVisible (true);
    overlay.connectionChanged (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (counter.invocations, 0) << "not while the link is up";

    overlay.connectionChanged (false);

    // Stops as soon as the command arrives and gives up after 100 turns of 5 ms, about half a
    // second.
    for (int i = 0; i < 100 && counter.invocations == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (counter.invocations, 1);
    commands.setFirstCommandTarget (nullptr);
}
