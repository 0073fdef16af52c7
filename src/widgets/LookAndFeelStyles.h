#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The look of one menu bar and its place in its window, from a menu-bar skin section. */
struct MenuBarStyle
{
    juce::Font font;
    float fontSize = 0.0f;
    juce::Colour selectedTextColour{ 0xFFFFCC00 };
    juce::Colour textColour{ 0xFF909090 };
    juce::Colour highlightColour;
    int x = 0, y = 0, width = 0, height = 0;
};

/** The images of one document-window title-bar button, with its tooltip and position:
    x is an offset from the right edge of the title bar, y from its top. */
struct TitlebarButtonImages
{
    enum Slot
    {
        up,
        over,
        down,
        upOn,
        overOn,
        downOn,
        numSlots
    };

    /** Each image as a drawable of the image's own size; nullptr while not set. */
    std::unique_ptr<juce::DrawableImage> images[numSlots];
    juce::String toolTip;
    int x = 0, y = 0;

    /** Reads the button's skin widget: its "upImage", "overImage" and "downImage" (with
        withOnImages also "upImageOn", "overImageOn" and "downImageOn"), "toolTip", "positionX"
        and "positionY". */
    void read (const SkinManager& skin, const juce::XmlElement& widget, bool withOnImages);
};

/** The look of the dialog button of the generic dialog body. */
struct GenericDialogButtonStyle
{
    juce::Image upImage, downImage;
    juce::Rectangle<int> upImageBounds;
    juce::Font labelFont;
    float labelFontSize = 0.0f;
    juce::Rectangle<int> labelTextRect;
    int labelJustification = 0;
    juce::Colour labelColourNormal, labelColourOver, labelColourDown, labelColourActive;
};

/** The look of the generic dialog body (the About box), from the skin section "GenericDialog". */
struct GenericDialogStyle
{
    bool valid = false;
    juce::Image logo;
    juce::Rectangle<int> logoBounds;
    juce::Image questionIcon, smallQuestionIcon, warningIcon, smallWarningIcon, stopIcon, smallStopIcon;
    juce::Font textFont;
    float textFontSize = 0.0f;
    juce::Colour textColour, backgroundColour;
    int imageTopOffset = 0;
    GenericDialogButtonStyle button;
};
