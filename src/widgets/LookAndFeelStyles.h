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

/** The colour roles of the skin's section "Palette" that the look-and-feel gives the framework's
    own controls (buttons, tick boxes, text fields, lists, progress bars, message boxes) and the
    focus outline. The defaults are the built-in skin's, used where the section or a value is
    missing. */
struct SkinPalette
{
    juce::Colour window { 0xFF26282B };
    juce::Colour panel { 0xFF2E3034 };
    juce::Colour surface { 0xFF3A3D41 };
    juce::Colour surfaceOver { 0xFF4A4E54 };
    juce::Colour border { 0xFF5A5E64 };
    juce::Colour text { 0xFFE0E3E6 };
    juce::Colour textSecondary { 0xFFB8BDC2 };
    juce::Colour textDisabled { 0xFF7A7E84 };
    juce::Colour accent { 0xFFE0A030 };
    /** Text and marks drawn on the accent. */
    juce::Colour textOnAccent { 0xFF26282B };
    float cornerRadius = 3.0f;
    /** The width of the focus outline, drawn just outside the focused control. */
    float focusOutlineThickness = 1.5f;
};
