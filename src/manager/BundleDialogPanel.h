#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QELDrawableButton;
class QELLabelComponent;
class QELPaintedButton;
class SkinManager;

/**
    The panel of the bundle dialogs: a rectangle of the skin section's width and height centred
    on the main content's point (640, 466), with a 27-pixel title band above the inner area that
    the widgets are placed in. It builds the dialogs' shared widgets from their skin elements and
    paints the dimmed background and the panel.
*/
struct BundleDialogPanel
{
    /** The panel of the section's "width" and "height". */
    static BundleDialogPanel fromSection (const juce::XmlElement& section);

    /** A label of the skin element: "labelTitle" over the whole title band, any other at its
        bounds moved by the inner area's corner. */
    std::unique_ptr<QELLabelComponent> makeLabel (const SkinManager& skin, const juce::XmlElement& widget) const;

    /** The close button of the skin element, placed from the panel's corner, on top of its
        siblings and out of the keyboard's way, telling the listener of its clicks. */
    std::unique_ptr<QELDrawableButton> makeCloseButton (const SkinManager& skin, const juce::XmlElement& widget,
                                                        juce::Button::Listener* listener) const;

    /** A painted button of the skin element, placed from the inner area's corner; none when the
        element does not make one. */
    std::unique_ptr<QELPaintedButton> makeButton (const SkinManager& skin, const juce::XmlElement& widget) const;

    /** Whether a change message from the source is a click of the button. */
    static bool isClickOf (QELPaintedButton* button, juce::ChangeBroadcaster* source);

    /** Dims the whole dialog and draws the panel, the inner area square at its top. */
    void paint (juce::Graphics& g) const;

    static constexpr int titleHeight = 28;

    juce::Rectangle<int> panel, inner;
};
