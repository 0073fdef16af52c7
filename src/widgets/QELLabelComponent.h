#pragma once

#include "params/QELEffectParam.h"
#include "skin/QELResizableComponent.h"
#include "skin/SkinManager.h"

/**
    The look of one skinned label, read from a skin "Widget" element by
    QELLabelComponent::readSkinProps() and applied by QELLabelComponent::applyProps(). A plain
    value: copies share the texts, the font and the image; the background drawable belongs to
    the skin and is never freed through the record.
*/
struct LabelStyle
{
    /** The group line styles: end ticks pointing down, up, or no ticks. Any other number draws
        its ticks like groupLinesDown. */
    enum GroupLinesStyle
    {
        groupLinesDown = 0,
        groupLinesUp = 1,
        groupLinesNone = 2
    };

    bool valid = false;
    int x = 0, y = 0, width = 0, height = 0;
    juce::String text;
    juce::String tooltip;
    juce::String accessibilityLabel;
    juce::Font font;
    float fontSize = 0.0f;
    juce::Colour fontColour;
    int justification = 0;
    double minHorzScale = 0.7;
    int maxLineCount = -1;  ///< negative: as many lines as fit
    int borderSize = -1;    ///< negative: keep the label's border
    juce::Image backgroundImage;
    juce::Drawable* backgroundDrawable = nullptr; ///< owned by the skin
    juce::Rectangle<int> backgroundPlacement;
    bool hasBackgroundColour = false;   ///< set by code only
    juce::Colour backgroundColour;
    bool groupLinesOn = false;
    int groupLinesStyle = groupLinesNone;
    juce::Colour groupLinesColour;
    float groupLinesWidth = 0.0f;
    bool hasStateColours = false;
    juce::Colour normalTextColour, normalBackgroundColour;
    juce::Colour selectedTextColour, selectedBackgroundColour;
    juce::Colour mouseOverTextColour, mouseOverBackgroundColour;
    bool hasField = false;
    juce::Rectangle<int> fieldRectangle;
    float fieldCornerRadius = 0.0f;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    float emptyTextAlpha = 1.0f;
    juce::String emptyText;
    bool useDropShadow = false;
    juce::Colour dropShadowColour { 0xff000000 };
    juce::Point<int> dropShadowOffset;
    int dropShadowRadius = 4;
};

/**
    The skinned label that nearly every window shows its texts with: a juce::Label with a drop
    shadow, a plain or rounded background field, a background image or drawing, text and
    background colours by selection and mouse-over state, a faded text tail (character mask), a
    placeholder for an empty text, a lower alpha while disabled, horizontal group lines beside
    the text, a line budget and input restrictions for its in-place editor.

    Windows read a LabelStyle from the skin with readSkinProps() and build the label with
    createFromProps(), or apply the style to a label they have with applyProps().
*/
class QELLabelComponent : public juce::Label,
                          public QELResizableComponent,
                          public QELEffectParam_Impl
{
public:
    /** An empty label: black text on transparent black in all three state colour pairs. */
    QELLabelComponent();

    /** A label with this name, text (set without notification), text colour, font (given the
        height), justification and bounds. The state colour pairs start as the label's text
        and background colours. */
    QELLabelComponent (int x, int y, int width, int height, const juce::String& name, const juce::String& text,
                       const juce::Font& font, float fontHeight, juce::Colour textColour,
                       juce::Justification justification);

    ~QELLabelComponent() override;

    //==============================================================================
    /** Resets the style, then reads the element's attributes into it and marks it valid.
        Without a skin or an element the style stays at its defaults, invalid. */
    static void readSkinProps (const SkinManager* skin, const juce::XmlElement* element, LabelStyle& style);

    /** Configures the label from the style; an invalid style changes nothing. A width or height
        of 0 takes the background image's, else the text's rounded-up width plus 4 and the
        font height rounded plus 4. */
    static void applyProps (QELLabelComponent& label, const LabelStyle& style);

    /** A new label with the style applied; the caller owns it. */
    static std::unique_ptr<QELLabelComponent> createFromProps (const LabelStyle& style);

    //==============================================================================
    /** Sets the width to the rounded-up width of the text followed by three spaces. */
    void fitWidthToText();

    /** Draws the image (when valid) stretched into the placement; a zero width or height of the
        placement means the image's own. */
    void setBackgroundImage (const juce::Image& image, juce::Rectangle<int> placement);

    /** Draws a copy of the drawing (or none) stretched into the placement; a zero width or
        height of the placement means the drawing's own. */
    void setBackgroundImage (const juce::Drawable* drawable, juce::Rectangle<int> placement);

    /** Fills this rectangle, with rounded corners, instead of the whole label with the
        background colour; on only for a positive width and height. */
    void setBackgroundField (juce::Rectangle<int> field, float cornerRadius);

    /** Sets the normal text colour and the label's text colour, when it differs. */
    void setNormalTextColour (juce::Colour colour);

    /** Turns the state colours on with these pairs of text and background colours. */
    void setStateColours (juce::Colour normalText, juce::Colour normalBackground, juce::Colour selectedText,
                          juce::Colour selectedBackground, juce::Colour mouseOverText,
                          juce::Colour mouseOverBackground);

    /** The six state colours in setStateColours() order; returns whether they are on. */
    bool getStateColours (juce::Colour (&colours)[6]) const;

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    bool isHovered() const noexcept { return hovered; }

    /** While the state colours are on: takes the selected pair when selected, else the
        mouse-over pair when hovered, else the normal pair. */
    void updateStateColours();

    /** Hovered = enabled, visible, not blocked by a modal component, and the mouse over or
        down; a change updates the state colours. */
    void updateHoverState (bool mouseIsOver, bool mouseIsDown);

    /** updateHoverState() with the component's own mouse tests. */
    void refreshHoverState();

    /** The text shown, at this alpha, while the label's text is empty. */
    void setEmptyText (const juce::String& text, float alpha);
    const juce::String& getEmptyText() const noexcept { return emptyText; }

    /** Draws the first index characters normally and the rest at the alpha, on a one-line label. */
    void setCharMask (bool useMask, int index, float alpha);

    /** Turns the character mask on or off, keeping its index and alpha; repaints on a change only. */
    void setCharMaskEnabled (bool useMask);
    bool isCharMaskEnabled() const noexcept { return useCharMask; }

    void setUseDisabledAlpha (bool useAlpha);
    void setDisabledAlpha (float alpha);
    bool isUsingDisabledAlpha() const noexcept { return useDisabledAlpha; }

    /** The line budget; negative means as many lines as fit. */
    void setMaxLineCount (int count);

    /** Limits every in-place editor the label opens; a length of 0 lifts the limit. */
    void setInputRestrictions (int maxLength, const juce::String& allowedCharacters);

    /** Horizontal lines beside the text, with end ticks by the style. */
    void setGroupLines (bool on, int style, juce::Colour colour, float width);

    bool isDropShadowOn() const noexcept { return getComponentEffect() == &shadowEffect; }
    const juce::DropShadow& getDropShadow() const noexcept { return shadow; }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

    /** Return on a label that reports clicks is its click. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The label is one stop of its parent's walk: Tab leaves it, or its text editor, for the
        parent's next stop. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    void applyScale (bool apply) override;

    /** With it on, a mouse press on the enabled label, or Return while it has the keyboard
        focus, reports ParamChangeKind::click to the label's change listeners: the label is a
        button, which Tab reaches but a press leaves the keyboard focus where it was. Off by
        default. */
    void setNotifyOnClick (bool shouldNotify);
    bool isNotifyingOnClick() const noexcept { return notifyOnClick; }

    /** The label draws its text itself; nothing more to refresh. */
    void refreshDisplay() override {}

protected:
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;
    void textWasChanged() override;

private:
    bool canHover() const;
    void setHovered (bool shouldBeHovered);
    void takeTextAsValueText();
    void setDropShadow (bool on, juce::Colour colour, int radius, juce::Point<int> offset);
    void paintText (juce::Graphics& g);
    void paintGroupLines (juce::Graphics& g);

    int maxLineCount = -1;

    bool restrictInput = false;
    int inputMaxLength = 0;
    juce::String inputAllowedCharacters;

    juce::DropShadow shadow;
    juce::DropShadowEffect shadowEffect;

    bool hovered = false, selected = false;
    bool notifyOnClick = false;
    bool useDisabledAlpha = true;
    float disabledTextAlpha = 0.5f;

    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;

    bool stateColoursOn = false;
    juce::Colour normalText { 0xff000000 }, normalBackground;
    juce::Colour selectedText { 0xff000000 }, selectedBackground;
    juce::Colour mouseOverText { 0xff000000 }, mouseOverBackground;

    bool groupLinesOn = false;
    int groupLinesStyle = LabelStyle::groupLinesNone;
    juce::Colour groupLinesColour;
    float groupLinesWidth = 0.0f;

    std::unique_ptr<juce::Drawable> backgroundDrawable;
    juce::Rectangle<int> backgroundPlacement;

    bool fieldOn = false;
    juce::Rectangle<int> fieldRectangle;
    float fieldCornerRadius = 0.0f;

    float emptyTextAlpha = 1.0f;
    juce::String emptyText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QELLabelComponent)
};
