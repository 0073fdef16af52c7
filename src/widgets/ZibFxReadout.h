#pragma once

#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"
#include "skin/SkinManager.h"

/**
    The skin side of a value readout, read by ZibFxReadout::readSkinProps() and turned into a
    readout by ZibFxReadout::createFromProps(). The skin limits only the length of typed text;
    its allowed characters are always the printable ASCII set.
*/
struct ZibFxReadoutProperties
{
    /** Space through tilde: every printable ASCII character. */
    static juce::String printableAscii();

    juce::Rectangle<int> bounds;
    juce::Colour backgroundColor;
    juce::Font font;
    float fontSize = 0.0f;
    int textJustify = 0;
    juce::Colour fontColor;
    float minHorzScaling = 0.0f;
    juce::Rectangle<int> textRect;
    float strokeWidth = 0.0f;
    juce::Colour strokeColor;
    juce::Colour strokeColorFocus;
    juce::String toolTip;
    juce::String accessibilityLabel;
    bool editable = true;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    bool hasInputRestrictions = false;
    int inputMaxLength = 0;
    juce::String allowedCharacters = printableAscii();
};

/**
    The boxed one-line value display of the widget library, with inline text entry.

    It draws its value text (with units) over an optional background colour, background image
    and border. A click opens an editor in a hidden child label; Return or loss of focus commits
    the typed text, Escape cancels. A committed text is filtered (numbers only, clamped to a
    range, when numeric input is on), shown, and announced through the parameter interface as
    ParamChangeKind::typedValue; the owner reads it with getDisplayText() or getFloatValue().
    Opening the editor by a click announces ParamChangeKind::click, Escape announces kind 0.
    Every announcement is an asynchronous change message.

    While the editor is open, values pushed with setValueText() are ignored, and the mouse
    wheel can step a number in the editor (enableWheelEditing()).
*/
class ZibFxReadout : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::Label::Listener,
                     public juce::TextEditor::Listener,
                     public QELResizableComponent,
                     public QELEffectParam_Impl
{
public:
    /** Builds the readout at (x, y). A width or height of 0 takes the background image's; a
        text rectangle's width or height of 0 takes the readout's. Without a font the
        framework's default font is used; either way it gets the font height. */
    ZibFxReadout (int x, int y, int width, int height, const juce::String& name,
                  const juce::Image& backgroundImage, const juce::Font* font, float fontHeight,
                  juce::Colour textColour, int justification, juce::Rectangle<int> textRect);

    /** Closes an open editor without committing, hiding or announcing anything: nothing reaches
        a listener from a readout being destroyed. */
    ~ZibFxReadout() override;

    //==============================================================================
    /** Resets the record, then reads the element's attributes into it; without a skin or an
        element the record keeps its defaults. */
    static void readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                               ZibFxReadoutProperties& props);

    /** A new readout built from the record; the caller owns it. */
    static std::unique_ptr<ZibFxReadout> createFromProps (const ZibFxReadoutProperties& props);

    /** A new readout read in one step from the element: "background" and "overlay" images with
        "overlayBounds", "font", "fontColor", "textRect", "fontSize", the bounds ("bounds" or
        "positionX", "positionY", "width", "height"), "textJustify", "minHorzScaling" (1.0) and
        "toolTip". The listener, when given, hears its changes. None without a skin or an
        element; the caller owns it. */
    static std::unique_ptr<ZibFxReadout> createFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                         const juce::String& componentName,
                                                         juce::ChangeListener* listener);

    //==============================================================================
    /** Opens the inline editor on the value text (without its units when they are part of it). */
    void showTextEditor();

    /** Closes the editor, dropping a changed text (an unchanged one is committed again), hides
        the editor label and, with autoHide, the readout. */
    void hideTextEditor();

    bool isEditing() const;

    /** The most characters the editor takes (0: no limit) and the characters it accepts
        (empty: any); applied at once to an open editor. */
    void setInputRestrictions (int maxLength, const juce::String& allowedCharacters);

    /** Committed texts must be numbers, with one '.' and a leading sign as allowed, clamped to
        minimum..maximum when clamp is set. Numeric input cannot be switched off again. */
    void setNumericInput (bool allowDecimalPoint, bool allowSign, bool clamp, float minimum, float maximum);

    /** Whether the text is acceptable as numeric input; with clamping it becomes the clamped
        number. Always true while numeric input is off. */
    bool sanitiseNumericText (juce::String& text) const;

    /** Lets the mouse wheel step a number in the open editor. */
    void enableWheelEditing() noexcept { wheelEditing = true; }

    void setEditable (bool shouldBeEditable) noexcept { editable = shouldBeEditable; }
    bool isEditable() const noexcept { return editable; }
    void setAutoHide (bool shouldAutoHide) noexcept { autoHide = shouldAutoHide; }
    bool isAutoHide() const noexcept { return autoHide; }

    /** Whether every change of the text in the open editor is announced as
        ParamChangeKind::typedValue too, before it is committed; the owner reads the text with
        getEditingText(). Off by default. */
    void setReportsEveryEdit (bool shouldReport) noexcept { reportsEveryEdit = shouldReport; }

    /** The text in the open editor; empty while it is closed. */
    juce::String getEditingText() const;

    /** Whether closing the editor with the text unchanged commits that text again (the default). */
    void setResendUnchanged (bool shouldResend) noexcept { resendUnchanged = shouldResend; }

    //==============================================================================
    /** Shows a text, with " " and the units text appended unless it ends with them (for
        "SAMPLES" the units are removed instead). Ignored while the editor is open. */
    void setValueText (const juce::String& text);

    /** The last text the user committed. */
    void setEnteredText (const juce::String& text) { enteredText = text; }
    const juce::String& getEnteredText() const noexcept { return enteredText; }

    /** A units name of the units table sets that unit; any other text is kept as the units
        text without further effect. */
    void setUnitsText (const juce::String& text);

    void setUnitsInText (bool unitsAreInText) noexcept { unitsInText = unitsAreInText; }
    bool isUnitsInText() const noexcept { return unitsInText; }

    /** The value text prepared for editing: trailing space removed and, when the units are in
        the text, only "0123456789.-" kept (the trimmed text when nothing is left). */
    juce::String stripUnits() const;

    //==============================================================================
    void setBackgroundColour (juce::Colour colour);
    void setTextColours (juce::Colour normal, juce::Colour mouseOver);
    juce::Colour getTextColour() const noexcept { return textColour; }
    juce::Colour getTextColourOver() const noexcept { return textColourOver; }
    void setStroke (float width, juce::Colour colour, juce::Colour mouseOverColour);
    void setUseAlpha (bool shouldUseAlpha);
    void setAlpha (float newAlpha);
    void setMinHorzScale (float newScale);
    void setCharMask (bool useMask, int index, float alpha);
    void setCharMaskEnabled (bool useMask);
    bool isCharMaskEnabled() const noexcept { return useCharMask; }
    void setIconImage (const juce::Image& image, juce::Rectangle<int> destination);
    void setLabelBounds (juce::Rectangle<int> bounds);
    juce::Rectangle<int> getTextRect() const noexcept { return textRect; }
    juce::Rectangle<int> getLabelBounds() const noexcept { return labelBounds; }

    /** The child label that hosts the inline editor. */
    juce::Label& getEditorLabel() noexcept { return *editorLabel; }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override { repaint(); }
    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String getTooltip() override { return tooltip; }
    void setTooltip (const juce::String& newTooltip) override { tooltip = newTooltip; }

    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;

    void applyScale (bool apply) override;

    void endTextEntry() override { hideTextEditor(); }
    bool isTextEntryActive() const override { return isEditing(); }
    void updateAccessibleTitle() override;
    void getDisplayText (juce::String& text) const override { text = enteredText; }
    float getFloatValue() const override;
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;
    void unitsChanged() override;
    void refreshDisplay() override { repaint(); }

private:
    void commit (juce::String text);
    juce::String keepNumberCharacters (const juce::String& text) const;

    juce::String enteredText;
    juce::Font font;
    juce::Colour textColour, textColourOver;
    juce::Image backgroundImage;
    juce::Rectangle<int> backgroundImageBounds;
    juce::Colour backgroundColour;
    juce::Image iconImage;
    juce::Rectangle<int> iconBounds;
    float strokeWidth = 0.0f;
    juce::Colour strokeColour, strokeColourOver;
    bool useAlpha = false;
    float alpha = 0.5f;
    int maxLength = 0;
    juce::String allowedCharacters;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    std::unique_ptr<juce::Label> editorLabel;
    juce::String textAtEditStart;
    bool escapePressed = false;
    bool resendUnchanged = true;
    bool editable = true;
    int justification = 0;
    juce::Rectangle<int> textRect;
    juce::Rectangle<int> labelBounds;
    bool unitsInText = false;
    bool numericInput = false;
    bool allowDecimalPoint = true;
    bool allowSign = false;
    bool clampToRange = false;
    float minimum = 0.0f, maximum = 0.0f;
    bool wheelEditing = false;
    bool reportsEveryEdit = false;
    bool mouseOver = false;
    bool autoHide = false;
    float minHorzScale = 1.0f;
    juce::String tooltip;

    /** Set while a units text outside the units table is stored: it runs no hook. */
    bool storingPlainUnitsText = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibFxReadout)
};
