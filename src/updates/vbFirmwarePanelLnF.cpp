/*
 * Draws a check box as an optional focus frame, a tick box centred vertically and a text beside
 * it, all sized from the button's height and coloured by the button's own colour ids.
 */
#include "updates/vbFirmwarePanelLnF.h"

float vbFirmwarePanelLnF::tickSizeFor (int height) noexcept
{
    // The cap takes effect from height 20: height 16 gives 12 x 1.1 = 13.2, height 24 gives 15 x
    // 1.1 = 16.5.
    return juce::jmin (0.75f * (float) height, 15.0f) * 1.1f;
}

void vbFirmwarePanelLnF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto height = button.getHeight();

    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, button.getWidth(), height);
    }

    const auto tickSize = tickSizeFor (height);
    drawTickBox (g, button, 4.0f, ((float) height - tickSize) * 0.5f, tickSize, tickSize, button.getToggleState(),
                 button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (font);

    // Comes after setColour(), which would reset the opacity, and dims just the text.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The tick box starts at x = 4, so at height 16 it ends at 17.2 and the text begins at 13 + 5
    // = 18.
    const auto textX = juce::roundToInt (tickSize) + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, juce::jmax (0, button.getWidth() - textX - 2), height,
                      juce::Justification::centredLeft, 2, 1.0f);
}
