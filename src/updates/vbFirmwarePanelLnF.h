#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of the firmware utility's check boxes ("Hide legacy devices", "Don't ask again ..."):
    a tick box a little larger than the framework's, and the text in the look's own font, wrapped
    to at most two lines.
*/
class vbFirmwarePanelLnF final : public juce::LookAndFeel_V2
{
public:
    vbFirmwarePanelLnF() = default;

    /** The font of the texts (its height included). */
    void setFont (const juce::Font& newFont) { font = newFont; }
    const juce::Font& getFont() const noexcept { return font; }

    /** The side of the tick box for a button of this height: min (0.75 h, 15) x 1.1. */
    static float tickSizeFor (int height) noexcept;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

private:
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE (vbFirmwarePanelLnF)
};
