#pragma once

#include "skin/SkinManager.h"

/**
    A block of read-only, word-wrapped text in a skin font, such as the explanations of the
    firmware utility. It is a text editor that cannot be edited, shows no caret and no
    selection, and keeps the arrow cursor.
*/
class QELMultiLineLabelComponent : public juce::TextEditor
{
public:
    /** The text at (x, y, width, height) in the colours. A non-empty font file name takes
        that skin font at height 14 (the skin's fallbacks apply), or the default font without
        a skin; an empty one keeps the editor's default font. */
    QELMultiLineLabelComponent (const SkinManager* skin, int x, int y, int width, int height,
                                const juce::String& nameOfComponent, const juce::String& text,
                                juce::Colour backgroundColour, juce::Colour textColour,
                                const juce::String& fontFileName);

    int getInitialWidth() const noexcept { return initialWidth; }
    int getInitialHeight() const noexcept { return initialHeight; }

private:
    int initialWidth = 0, initialHeight = 0;
    juce::Font labelFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELMultiLineLabelComponent)
};

/** An image with a caption over it, or, without an image, a plain colour over the whole area. */
class QELOverlay : public juce::Component
{
public:
    QELOverlay() = default;

    juce::Image image;
    juce::Font captionFont;
    juce::Colour captionColour;
    juce::Colour fillColour;
    juce::Rectangle<int> captionArea;
    int captionJustification = juce::Justification::centred;
    juce::String caption;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELOverlay)
};
