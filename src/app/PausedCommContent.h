#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/**
    Covers the main window while communication with the device is paused. A click or the space
    bar invokes the pause command again, which resumes.

    The panel's upper half says that communication is paused, the lower half explains the pause.
    Each text is word-wrapped inside its half at the skin's font size, shrunk where that size would
    not fit, so that no text runs past the panel whatever the skin, the language or the window size.
*/
class PausedCommContent final : public juce::Component,
                                public QELResizableComponent
{
public:
    /** Reads the look from the skin's "PauseCommunicationMode" section (the defaults without one). */
    PausedCommContent (const SkinManager* skin, const juce::String& largeText, const juce::String& smallText);

    /** The command manager that carries the pause command; none until set. */
    void setCommandManager (juce::ApplicationCommandManager* manager) noexcept { commandManager = manager; }

    /** Shows the overlay with the keyboard focus, or hides it. */
    void setOverlayVisible (bool show);

    /** Invokes the pause command asynchronously, when a command manager is set. */
    void invokePauseCommand();

    /** When the link went down while paused, resumes so the editor can reconnect. */
    void connectionChanged (bool connected);

    juce::Rectangle<int> getBackgroundBounds() const noexcept { return backgroundBounds; }
    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }

    /** The two texts' font sizes from the skin, before any shrinking to fit. */
    float getLargeFontSize() const noexcept { return largeFontSize; }
    float getSmallFontSize() const noexcept { return smallFontSize; }

    /** The two texts as they are drawn: each word-wrapped inside its half of the panel, at its
        skin size or, where that would not fit, at the largest smaller size that does. */
    const juce::GlyphArrangement& getLargeTextLayout() const noexcept { return largeTextLayout; }
    const juce::GlyphArrangement& getSmallTextLayout() const noexcept { return smallTextLayout; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool useTransform) override;

private:
    void readSkin (const SkinManager& skin);
    void layOutTexts();

    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::String largeText, smallText;
    bool resumeWhenLinkDown = true;

    // Without a skin section, the panel holds the built-in texts at the default font sizes.
    juce::Rectangle<int> backgroundBounds { 0, 0, 1280, 932 }, dialogBounds { 360, 336, 560, 260 };
    juce::Colour backgroundColour { 0xff000000 }, dialogColour { 0xff808080 }, textColour { 0xffffff00 };
    float cornerRadius = 6.0f;
    juce::Font textFont;
    float largeFontSize = 18.0f, smallFontSize = 15.0f;
    juce::GlyphArrangement largeTextLayout, smallTextLayout;
};
