#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class KwSwitchEditor;
class KwSwitchEditorWidgets;
class KwSwitchPoller;
class QELPaintedButton;
class SkinManager;

/**
    The ring colours of the foot-switch layout editor: the swatches of its FUNCTIONS group, which
    show and set the current switch's colour, and the LED ring each switch control shows: the
    switch's own colour, a per-preset switch's, or its function's default.
*/
class KwRingColours
{
public:
    /** The colours of the editor's switches, drawn with the skin's images from what the poll read. */
    KwRingColours (KwSwitchEditor& editorToServe, const SkinManager* skinToRead, const KwSwitchPoller& pollerToRead);

    /** Reads the swatches ("Widget-color", numbered 1-11 by their order), the Off and Default
        buttons, the selection image and the ring images from the editor's skin section, and adds
        the swatches to the widgets. */
    void createSwatches (const juce::XmlElement& section, juce::Point<int> origin, KwSwitchEditorWidgets& widgets);

    /** Shows switch 0-11's ring colour on its control; for the current switch, selects its
        swatch too. */
    void refresh (int switchIndex);

    /** refresh() for every switch. */
    void refreshAll();

    /** A click on a swatch writes its colour to the current switch; false for another button. */
    bool handleSwatchClick (juce::Button* button);

    /** Appends the swatches (the eleven colours, Off, Default) to the focus order. */
    void addFocusOrder (juce::Array<juce::Component*>& order) const;

private:
    int getDefaultRingColour (int category, int function) const;

    KwSwitchEditor& editor;
    const SkinManager* const skin;
    const KwSwitchPoller& poller;

    /** A swatch and its colour value: 1-11, Off (12) or Default (0). */
    struct ColourSwatch
    {
        QELPaintedButton* button = nullptr;
        int value = 0;
    };

    std::vector<ColourSwatch> colourSwatches;
    juce::String selectionImage;
    juce::Rectangle<float> selectionPlacement;
    juce::StringArray ringImages;

    JUCE_DECLARE_NON_COPYABLE (KwRingColours)
};
