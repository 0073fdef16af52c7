#include "app/PausedCommContent.h"
#include "shell/IdTable.h"
#include "shell/UiTextTables.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace
{
const juce::String largeText = getNameById (uiTextDefaults, 96), smallText = getNameById (uiTextDefaults, 97);

/** A skin whose "PauseCommunicationMode" section has the given attributes. */
std::unique_ptr<SkinManager> skinWithPauseSection (const juce::String& attributes)
{
    const juce::String text = "<?xml version=\"1.0\"?>\n<SKIN skin=\"resources.zip\" skinEngineVersion=\"2.0\">"
                              "<PauseCommunicationMode " + attributes + "/></SKIN>";
    auto skin = std::make_unique<SkinManager>();

    if (skin->loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0).isNotEmpty())
        return nullptr;

    return skin;
}

/** The characters a layout draws, without the blanks and line breaks between words. */
juce::String visibleCharacters (juce::GlyphArrangement layout)
{
    juce::String characters;

    for (int i = 0; i < layout.getNumGlyphs(); ++i)
        if (! layout.getGlyph (i).isWhitespace())
            characters << juce::String::charToString (layout.getGlyph (i).getCharacter());

    return characters;
}

juce::String withoutBlanks (const juce::String& text)
{
    return text.removeCharacters (" \t\r\n");
}

/** The overlay shown in a main window that gives it the scale, as a snapshot of that window. */
juce::Image paintInWindow (PausedCommContent& overlay, double scale)
{
    juce::Component window;
    window.setBounds (overlay.getBackgroundBounds().toDouble().withZeroOrigin().transformedBy (
                          juce::AffineTransform::scale ((float) scale)).toNearestInt());
    window.addAndMakeVisible (overlay);
    overlay.setScale (scale, true);
    auto snapshot = window.createComponentSnapshot (window.getLocalBounds());
    window.removeChildComponent (&overlay);
    return snapshot;
}

struct Look
{
    const char* name;
    juce::String skinAttributes; ///< empty: no skin section, as in the built-in skin
};

const Look looks[] = {
    { "the built-in look", {} },
    { "a small panel with large fonts",
      "dlgBounds=\"0,0,320,150\" fontSizeLarge=\"40\" fontSizeSmall=\"24\" backgroundColor=\"FF000000\" "
      "dlgColor=\"FF808080\" textFontColor=\"FFFFFF00\"" },
    { "the panel's own font sizes", "dlgBounds=\"0,0,400,300\" backgroundColor=\"FF101010\" dlgColor=\"FF404040\" "
                                    "textFontColor=\"FFFFFFFF\"" },
};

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
        ASSERT_TRUE (look.skinAttributes.isEmpty() || skin != nullptr) << look.name;

        const auto panel = overlay->getDialogBounds().toFloat();
        const auto upper = panel.withHeight (panel.getHeight() / 2.0f);
        const auto lower = panel.withTrimmedTop (upper.getHeight());
        const auto& large = overlay->getLargeTextLayout();
        const auto& small = overlay->getSmallTextLayout();

        EXPECT_EQ (visibleCharacters (large), withoutBlanks (largeText)) << look.name;
        EXPECT_EQ (visibleCharacters (small), withoutBlanks (smallText)) << look.name;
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
            const auto backdrop = image.getPixelAt (0, 0);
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

    const auto inner = panel.reduced (10);
    EXPECT_GT (countTextPixels (inner.withHeight (inner.getHeight() / 2)), 0);
    EXPECT_GT (countTextPixels (inner.withTrimmedTop (inner.getHeight() / 2)), 0);
}
