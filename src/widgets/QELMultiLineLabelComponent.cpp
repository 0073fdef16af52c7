/*
 * Sets up a text editor as a passive label, and paints an overlay that is either a captioned image
 * or a flat colour; the two classes share no state. The label is configured entirely in its
 * constructor, where colours and font must precede the text.
 */
#include "widgets/QELMultiLineLabelComponent.h"

QELMultiLineLabelComponent::QELMultiLineLabelComponent (const SkinManager* skin, int x, int y, int width, int height,
                                                        const juce::String& nameOfComponent, const juce::String& text,
                                                        juce::Colour backgroundColour, juce::Colour textColour,
                                                        const juce::String& fontFileName)
    : initialWidth (width), initialHeight (height)
{
    // A selection takes the background's colours, so that it does not show.
    setColour (textColourId, textColour);
    setColour (highlightedTextColourId, textColour);
    setColour (backgroundColourId, backgroundColour);
    setColour (shadowColourId, backgroundColour);
    setColour (highlightColourId, backgroundColour);

    setName (nameOfComponent);
    setBounds (x, y, width, height);

    setMultiLine (true, true);
    setReadOnly (true);
    setCaretVisible (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (fontFileName.isNotEmpty())
    {
        if (skin != nullptr)
            labelFont = skin->getFont (fontFileName, 14.0f);

        setFont (labelFont);
    }

    // Comes last because the editor gives text the font and colour in force when it is inserted.
    // The false argument suppresses the change notification.
    setText (text, false);
}

void QELOverlay::paint (juce::Graphics& g)
{
    // Without an image the caption is not drawn either.
    if (! image.isValid())
    {
        g.fillAll (fillColour);
        return;
    }

    // The image is drawn unscaled and before the caption, which would otherwise be hidden under
    // it. Text too long for its area gets no ellipsis.
    g.drawImageAt (image, 0, 0);
    g.setFont (captionFont);
    g.setColour (captionColour);
    g.drawText (caption, captionArea, juce::Justification (captionJustification), false);
}
