/*
 * Shows a parameter's value as one line of text and lets the user type a new one in a label that
 * stays hidden between edits. A value comes in through setValueText(), which adds or removes the
 * units, and paint() draws the stored result. An edit runs the other way: showTextEditor() fills
 * the label, editorShown() prepares the editor, and closing it leads through editorHidden() or
 * labelTextChanged() to commit(), which filters the text, stores it, shows it and announces it.
 * Both directions depend on isEditing(): while it is true, pushed values are dropped and paint()
 * leaves the text to the editor.
 */
#include "widgets/ZibFxReadout.h"

#include "params/ParamUnits.h"
#include "settings/TextHelpers.h"
#include "skin/Rounding.h"
#include "skin/SkinValues.h"

namespace
{
// A set of characters to keep, not a number format: what passes through it may still hold a
// misplaced sign or a second point.
constexpr auto numberCharacters = "0123456789.-";
// The units id for which setValueText() takes the units out of the text instead of appending them.
constexpr int samplesUnitsId = 14;

/** An alpha as a colour's alpha byte: 0 at or below 0, 255 at or above 1, else rounded. */
juce::uint8 alphaByte (float alpha)
{
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    // The checks above keep the product between 0 and 255, so the cast cannot wrap; 0.25 gives
    // 63.75, which becomes 64.
    return (juce::uint8) roundHalfUp (alpha * 255.0f);
}

/** The framework's default float text: up to six significant digits, no trailing zeros. */
juce::String formatFloat (float value)
{
    return juce::String (value);
}
} // namespace

juce::String ZibFxReadoutProperties::printableAscii()
{
    juce::String characters;

    // The loop covers codes 32 to 126, 95 characters. It ends with c at 127, which still fits a
    // signed char, so the counter does not overflow.
    for (char c = ' '; c <= '~'; ++c)
        characters += juce::String::charToString (c);

    return characters;
}

//==============================================================================
ZibFxReadout::ZibFxReadout (int x, int y, int width, int height, const juce::String& name,
                            const juce::Image& image, const juce::Font* newFont, float fontHeight,
                            juce::Colour newTextColour, int newJustification, juce::Rectangle<int> newTextRect)
    : textColour (newTextColour),
      textColourOver (newTextColour),
      justification (newJustification)
{
    setName (name);

    // The font is copied, so setting the height below leaves the caller's font as it was.
    if (newFont != nullptr)
        font = *newFont;

    font.setHeight (fontHeight);

    if (image.isValid())
    {
        backgroundImage = image;
        backgroundImageBounds = image.getBounds();
    }

    // The background image must be stored before this point. Without a valid image its width and
    // height are 0, so a readout given neither size nor image stays empty.
    if (width == 0)
        width = backgroundImage.getWidth();

    if (height == 0)
        height = backgroundImage.getHeight();

    textRect = newTextRect;

    // Needs the final width and height from above. Only the missing dimension is filled in and the
    // rectangle's position is kept: (5, 0, 0, 12) in a readout 120 wide becomes (5, 0, 120, 12).
    if (textRect.getWidth() == 0)
        textRect.setWidth (width);

    if (textRect.getHeight() == 0)
        textRect.setHeight (height);

    editorLabel = std::make_unique<juce::Label>();
    // Kept apart from the label's actual bounds as the unscaled base that applyScale() multiplies.
    labelBounds = { 0, 0, width, height };
    editorLabel->setBounds (labelBounds);
    editorLabel->addListener (this);
    editorLabel->setFont (font);
    // Adds the label without making it visible, so that clicks reach the readout itself until
    // showTextEditor() shows the label.
    addChildComponent (*editorLabel);

    setSize (width, height);
    setTopLeftPosition (x, y);
}

ZibFxReadout::~ZibFxReadout()
{
    // Closing the editor the usual way would commit an unchanged text again, announce it and,
    // with autoHide, hide the readout: nobody may hear any of that from a readout going away.
    editorLabel->removeListener (this);

    // This listener was added in editorShown(). It is normally removed in editorHidden(), which is
    // not called any more once the label's listener is gone.
    if (auto* editor = editorLabel->getCurrentTextEditor())
        editor->removeListener (this);

    editorLabel->hideEditor (true);
}

//==============================================================================
void ZibFxReadout::readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                                  ZibFxReadoutProperties& props)
{
    // Clears everything first, so a record used for a second element keeps no attribute of the
    // first.
    props = ZibFxReadoutProperties();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    props.bounds = parseIntRectangle (e.getStringAttribute ("bounds"));
    props.backgroundColor = parseSkinColour (e.getStringAttribute ("backgroundColor"));

    // Without the attribute the record keeps its default font and the skin is not asked for one.
    if (isSkinAttributeSet (e, "font"))
        props.font = skin->getFont (e.getStringAttribute ("font"));

    props.fontSize = (float) e.getDoubleAttribute ("fontSize");
    props.textJustify = parseJustification (e.getStringAttribute ("textJustify"));
    props.fontColor = parseSkinColour (e.getStringAttribute ("fontColor"));
    // A missing attribute reads as 1.0, no squeezing, although a record that was never read holds
    // 0.
    props.minHorzScaling = (float) e.getDoubleAttribute ("minHorzScaling", 1.0);
    props.textRect = parseIntRectangle (e.getStringAttribute ("textRect"));
    props.strokeWidth = (float) e.getDoubleAttribute ("strokeWidth");
    props.strokeColor = parseSkinColour (e.getStringAttribute ("strokeColor"));
    // Falls back to the normal stroke colour, so strokeColor has to be read before this line;
    // without the attribute the border looks the same under the mouse.
    props.strokeColorFocus = isSkinAttributeSet (e, "strokeColorFocus")
                               ? parseSkinColour (e.getStringAttribute ("strokeColorFocus"))
                               : props.strokeColor;
    props.toolTip = e.getStringAttribute ("toolTip");
    props.accessibilityLabel = e.getStringAttribute ("accessibilityLabel");
    props.editable = e.getBoolAttribute ("editable", true);
    props.useAlpha = e.getBoolAttribute ("useAlpha");
    props.alpha = (float) e.getDoubleAttribute ("alpha", 1.0);
    props.useCharMask = e.getBoolAttribute ("useCharMask");
    props.charMaskIndex = e.getIntAttribute ("charMaskIndex");
    props.charMaskAlpha = (float) e.getDoubleAttribute ("charMaskAlpha", 1.0);
    // The presence of the attribute is recorded separately because a length of 0 is a valid
    // setting, meaning no limit. Text that does not start with a number also reads as 0.
    props.hasInputRestrictions = isSkinAttributeSet (e, "input_restrictions_length");
    props.inputMaxLength = e.getStringAttribute ("input_restrictions_length").getIntValue();
}

std::unique_ptr<ZibFxReadout> ZibFxReadout::createFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                            const juce::String& componentName,
                                                            juce::ChangeListener* listener)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    // An absent attribute gives a null image without a lookup. The lambda refers to the element,
    // so it must not outlive this call.
    const auto imageOf = [skin, &e] (const char* attributeName)
    { return isSkinAttributeSet (e, attributeName) ? skin->getImage (e.getStringAttribute (attributeName)) : juce::Image(); };

    const auto background = imageOf ("background");
    const auto overlay = imageOf ("overlay");
    const auto overlayBounds = parseIntRectangle (e.getStringAttribute ("overlayBounds"));
    // A name the archive does not hold falls back to its missing font, then to the default font.
    const auto font = skin->getFont (e.getStringAttribute ("font"));
    // A width or height of 0 here is replaced in the constructor by that of the background image.
    const auto bounds = readSkinBounds (e);
    const auto justification = isSkinAttributeSet (e, "textJustify")
                                 ? parseJustification (e.getStringAttribute ("textJustify"))
                                 : 0;

    auto readout = std::make_unique<ZibFxReadout> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                                   componentName, background, &font,
                                                   (float) e.getDoubleAttribute ("fontSize"),
                                                   parseSkinColour (e.getStringAttribute ("fontColor")), justification,
                                                   parseIntRectangle (e.getStringAttribute ("textRect")));

    if (listener != nullptr)
        readout->addChangeListener (listener);

    if (isSkinAttributeSet (e, "toolTip"))
        readout->setTooltip (e.getStringAttribute ("toolTip"));

    // Without a valid overlay its bounds are ignored and the readout has no icon.
    if (overlay.isValid())
        readout->setIconImage (overlay, overlayBounds);

    readout->setMinHorzScale ((float) e.getDoubleAttribute ("minHorzScaling", 1.0));
    return readout;
}

std::unique_ptr<ZibFxReadout> ZibFxReadout::createFromProps (const ZibFxReadoutProperties& props)
{
    // No image is passed, so a width or height of 0 in the record has nothing to be replaced by
    // and stays 0.
    auto readout = std::make_unique<ZibFxReadout> (props.bounds.getX(), props.bounds.getY(), props.bounds.getWidth(),
                                                   props.bounds.getHeight(), juce::String(), juce::Image(),
                                                   &props.font, props.fontSize, props.fontColor, props.textJustify,
                                                   props.textRect);
    readout->setBackgroundColour (props.backgroundColor);
    readout->textColour = readout->textColourOver = props.fontColor;
    readout->strokeWidth = props.strokeWidth;
    readout->strokeColour = props.strokeColor;
    readout->strokeColourOver = props.strokeColorFocus;
    readout->minHorzScale = props.minHorzScaling;

    // When the record does not use alpha, its alpha value is not taken over: a later setUseAlpha
    // (true) then fades with the readout's own default of 0.5 until setAlpha() changes it.
    if (props.useAlpha)
    {
        readout->useAlpha = true;
        readout->alpha = props.alpha;
    }

    readout->setCharMask (props.useCharMask, props.charMaskIndex, props.charMaskAlpha);

    if (props.toolTip.isNotEmpty())
        readout->setTooltip (props.toolTip);

    readout->editable = props.editable;

    // Otherwise the readout keeps a maximum length of 0 and an empty character set, so the editor
    // accepts any text.
    if (props.hasInputRestrictions)
        readout->setInputRestrictions (props.inputMaxLength, props.allowedCharacters);

    readout->setAccessibilityLabel (props.accessibilityLabel);
    return readout;
}

//==============================================================================
void ZibFxReadout::showTextEditor()
{
    // A visible label means an edit is already running; refilling it would overwrite what the user
    // has typed.
    if (editorLabel == nullptr || editorLabel->isVisible())
        return;

    // The text goes into the label first, because the editor copies it on opening, and without
    // notification, because labelTextChanged() would otherwise commit it. The label must be
    // visible before showEditor(), as keyboard focus goes only to a component that is showing.
    editorLabel->setText (stripUnits(), juce::dontSendNotification);
    editorLabel->setVisible (true);
    editorLabel->showEditor();
}

void ZibFxReadout::hideTextEditor()
{
    // With an open editor this runs editorHidden(), which may commit an unchanged text. The lines
    // below repeat its hiding steps so that the label and an autoHide readout also disappear when
    // no editor was open.
    editorLabel->hideEditor (true);
    editorLabel->setVisible (false);

    if (autoHide)
        setVisible (false);

    repaint();
}

bool ZibFxReadout::isEditing() const
{
    return editorLabel != nullptr && editorLabel->isBeingEdited();
}

void ZibFxReadout::setInputRestrictions (int newMaxLength, const juce::String& newAllowedCharacters)
{
    // Stored as well as applied, because each opening creates a new editor, which gets its limits
    // from these fields in editorShown().
    maxLength = newMaxLength;
    allowedCharacters = newAllowedCharacters;

    if (auto* editor = editorLabel->getCurrentTextEditor())
        editor->setInputRestrictions (maxLength, allowedCharacters);
}

void ZibFxReadout::setNumericInput (bool newAllowDecimalPoint, bool newAllowSign, bool clamp, float newMinimum,
                                    float newMaximum)
{
    // Only the rules are stored: the text already shown is not checked, and they take effect at
    // the next commit or wheel step. With clamping, the minimum must not exceed the maximum.
    numericInput = true;
    allowDecimalPoint = newAllowDecimalPoint;
    allowSign = newAllowSign;
    clampToRange = clamp;
    minimum = newMinimum;
    maximum = newMaximum;
}

bool ZibFxReadout::sanitiseNumericText (juce::String& text) const
{
    if (! numericInput)
        return true;

    // A rejected text is left unchanged, and commit() then drops it.
    if (! isNumericText (text, allowSign, allowDecimalPoint))
        return false;

    // Clamping also rewrites a number that is within range: with 0 to 10, "12.5" becomes "10" and
    // "7.50" becomes "7.5".
    if (clampToRange)
        text = formatFloat (juce::jlimit (minimum, maximum, text.getFloatValue()));

    return true;
}

//==============================================================================
void ZibFxReadout::setValueText (const juce::String& text)
{
    // A value that arrives during an edit is dropped, not queued; the display catches up with the
    // next value set after the editor has closed.
    if (isEditing())
        return;

    auto shown = text;
    const auto& units = getUnitsText();

    // An empty text stays empty rather than showing bare units. With units "dB", "12" becomes "12
    // dB", while "12 dB" and "12dB" already end with the units and stay as they are.
    if (text.isNotEmpty() && units.isNotEmpty())
    {
        if (getUnitsId() == samplesUnitsId)
            shown = text.replace (units, {}).trim();
        else if (! text.endsWith (units))
            shown = text + " " + units;
    }

    // Compared after the units are settled, so "12" pushed again while "12 dB" shows costs neither
    // a title update nor a repaint.
    if (shown == getValueText())
        return;

    // The parameter interface's setter runs updateAccessibleTitle() on the change.
    QELEffectParam::setValueText (shown);
    refreshDisplay();
}

void ZibFxReadout::setUnitsText (const juce::String& text)
{
    // The name must match a table entry exactly, including case; the first match wins, and any
    // plain units text is cleared before the unit is set by its id.
    for (auto& unit : paramUnits)
    {
        if (text == unit.text)
        {
            QELEffectParam::setUnitsText ({});
            setUnits (unit.id);
            return;
        }
    }

    // Holds the flag for the rest of this scope, so that unitsChanged() leaves unitsInText alone
    // while a plain units text is stored, and restores it on leaving.
    const juce::ScopedValueSetter<bool> plain (storingPlainUnitsText, true);
    QELEffectParam::setUnitsText (text);
}

juce::String ZibFxReadout::stripUnits() const
{
    // With the units in the text, "-12.5 dB" opens in the editor as "-12.5".
    return keepNumberCharacters (getValueText().trimEnd());
}

juce::String ZibFxReadout::keepNumberCharacters (const juce::String& text) const
{
    if (! unitsInText)
        return text;

    // A text without any of these characters, such as "Off", is returned whole, so the editor does
    // not open empty on it.
    const auto number = text.retainCharacters (numberCharacters);
    return number.isNotEmpty() ? number : text;
}

//==============================================================================
void ZibFxReadout::setBackgroundColour (juce::Colour colour)
{
    if (colour == backgroundColour)
        return;

    backgroundColour = colour;
    repaint();
}

void ZibFxReadout::setTextColours (juce::Colour normal, juce::Colour mouseOverColour)
{
    textColour = normal;
    textColourOver = mouseOverColour;
    repaint();
}

void ZibFxReadout::setStroke (float width, juce::Colour colour, juce::Colour mouseOverColour)
{
    strokeWidth = width;
    strokeColour = colour;
    strokeColourOver = mouseOverColour;
    repaint();
}

void ZibFxReadout::setUseAlpha (bool shouldUseAlpha)
{
    if (shouldUseAlpha == useAlpha)
        return;

    useAlpha = shouldUseAlpha;
    repaint();
}

void ZibFxReadout::setAlpha (float newAlpha)
{
    // The alpha shows only while the readout is disabled and useAlpha is set; the value is kept
    // for then.
    if (newAlpha == alpha)
        return;

    alpha = newAlpha;
    repaint();
}

void ZibFxReadout::setMinHorzScale (float newScale)
{
    if (newScale == minHorzScale)
        return;

    minHorzScale = newScale;
    repaint();
}

void ZibFxReadout::setCharMask (bool useMask, int index, float maskAlpha)
{
    // The first index characters keep the normal text alpha and the rest are drawn with maskAlpha.
    // Nothing is repainted here, so the change shows with the next paint.
    useCharMask = useMask;
    charMaskIndex = index;
    charMaskAlpha = maskAlpha;
}

void ZibFxReadout::setCharMaskEnabled (bool useMask)
{
    if (useMask == useCharMask)
        return;

    useCharMask = useMask;
    repaint();
}

void ZibFxReadout::setIconImage (const juce::Image& image, juce::Rectangle<int> destination)
{
    iconImage = image;
    iconBounds = destination;
    repaint();
}

void ZibFxReadout::setLabelBounds (juce::Rectangle<int> bounds)
{
    // Remembered as well as applied, since applyScale() works out the label's place from this
    // rectangle.
    labelBounds = bounds;
    editorLabel->setBounds (bounds);
}

//==============================================================================
void ZibFxReadout::mouseEnter (const juce::MouseEvent&)
{
    // The flag follows the mouse even while the readout is disabled; paint() combines it with the
    // enabled state, so enabling a readout under the mouse shows its mouse-over colours at once.
    if (! mouseOver)
    {
        mouseOver = true;
        repaint();
    }
}

void ZibFxReadout::mouseExit (const juce::MouseEvent&)
{
    if (mouseOver)
    {
        mouseOver = false;
        repaint();
    }
}

void ZibFxReadout::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent != this || ! isEnabled() || ! editable || ! isEditEnabled())
        return;

    showTextEditor();
    sendParamChange (ParamChangeKind::click, false, 0);
}

void ZibFxReadout::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    auto* editor = editorLabel->getCurrentTextEditor();

    // The wheel steps only an editor that is already open; it never opens one.
    if (wheelEditing && isWheelEnabled() && event.eventComponent == this && editable && editor != nullptr)
    {
        const auto text = editor->getText();

        // Without numeric input a sign is accepted, so that stepping below zero does not block the
        // next step.
        if (isNumericText (text, ! numericInput || allowSign, allowDecimalPoint))
        {
            auto up = wheel.deltaY > 0.0f;

            if (isWheelReversed())
                up = ! up;

            auto stepped = text.getFloatValue() + (up ? 1.0f : -1.0f);

            // With a maximum of 4, one step up from "3.5" gives 4.5 and is written as "4".
            if (numericInput && clampToRange)
                stepped = juce::jlimit (minimum, maximum, stepped);

            // The text is set with notification, so a step reaches textEditorTextChanged() like a
            // typed edit. It is not committed until the editor closes.
            editor->setText (formatFloat (stepped), true);
        }
    }

    // The event is passed on in either case, so a parent component sees the wheel movement even
    // after a step.
    juce::Component::mouseWheelMove (event, wheel);
}

//==============================================================================
void ZibFxReadout::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // The typed text shows as the readout shows its value: in the skin's text colour on the
    // skin's background (the field the window paints behind a clear one shows through),
    // whatever colours the label passed on. The label put its text into the editor before this
    // call, so that text takes the colour too; the selection keeps the look-and-feel's colour.
    editor.setColour (juce::TextEditor::backgroundColourId, backgroundColour);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::TextEditor::highlightedTextColourId, textColour);
    editor.setColour (juce::CaretComponent::caretColourId, textColour);
    editor.setColour (juce::TextEditor::highlightColourId, getLookAndFeel().findColour (juce::TextEditor::highlightColourId));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor.applyColourToAllText (editor.findColour (juce::TextEditor::textColourId));
    editor.setBorder (juce::BorderSize<int> (0));
    editor.setInputRestrictions (maxLength, allowedCharacters);
    // Added once the label's text is in the editor, so filling it is not reported as an edit.
    editor.addListener (this);
    // The reference editorHidden() compares with to recognise an unchanged text. The Escape flag
    // is cleared along with it, or an earlier cancel would cancel this edit too.
    textAtEditStart = editor.getText();
    escapePressed = false;
    repaint();
}

void ZibFxReadout::editorHidden (juce::Label*, juce::TextEditor& editor)
{
    // The editor is destroyed soon after this callback, so its text is copied and the listener
    // removed now.
    const auto text = editor.getText();
    editor.removeListener (this);
    editorLabel->setVisible (false);
    repaint();

    if (autoHide)
        setVisible (false);

    // The flag was set by textEditorEscapeKeyPressed(). Returning here keeps a cancelled edit from
    // being committed again as an unchanged one.
    if (escapePressed)
    {
        sendParamChange (0, false, 0);
        return;
    }

    // The label reports changed texts only; an unchanged one is committed here.
    if (resendUnchanged && text == textAtEditStart)
        commit (editorLabel->getText());
}

void ZibFxReadout::textEditorTextChanged (juce::TextEditor&)
{
    // At this point enteredText still holds the last committed text. As the announcement arrives
    // later, the editor may have closed by then, and getEditingText() returns an empty text.
    if (reportsEveryEdit)
        sendParamChange (ParamChangeKind::typedValue, false, 0);
}

juce::String ZibFxReadout::getEditingText() const
{
    if (auto* editor = editorLabel->getCurrentTextEditor())
        return editor->getText();

    return {};
}

void ZibFxReadout::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Only marks the edit as cancelled; the label closes the editor itself, and editorHidden()
    // acts on the mark.
    escapePressed = true;
}

void ZibFxReadout::labelTextChanged (juce::Label*)
{
    commit (editorLabel->getText());
}

void ZibFxReadout::commit (juce::String text)
{
    // A rejected text changes nothing and is not announced, so the previous value stays on
    // display. The next edit starts from that value, not from the rejected text.
    if (! sanitiseNumericText (text))
        return;

    // Stored before the announcement so that listeners find the new text. With a range of 0 to 10
    // and units "dB", typing "12" stores "10" and shows "10 dB". The editor is already closed
    // here, otherwise setValueText() would ignore the text.
    enteredText = text;
    setValueText (text);
    sendParamChange (ParamChangeKind::typedValue, false, 0);
}

//==============================================================================
void ZibFxReadout::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    const auto& textWhileDisabled = getDisabledText();
    // The disabled text replaces the value only if there is one; otherwise a disabled readout goes
    // on showing its value.
    const auto text = (! enabled && textWhileDisabled.isNotEmpty()) ? textWhileDisabled : getValueText();
    const auto textAlpha = (! enabled && useAlpha) ? alpha : 1.0f;
    const auto bounds = getLocalBounds().toFloat();
    const auto hot = mouseOver && enabled;

    if (backgroundColour.getAlpha() != 0)
    {
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (bounds, 1.0f);
    }

    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, bounds, juce::RectanglePlacement::stretchToFit);

    if (strokeWidth != 0.0f)
    {
        g.setColour (hot ? strokeColourOver : strokeColour);
        g.drawRoundedRectangle (bounds, 1.0f, strokeWidth);
    }

    // While the editor shows, it holds the text: its background may be clear, so the value is
    // not drawn beneath it.
    if (isEditing())
        return;

    g.setFont (font);
    const auto colour = hot ? textColourOver : textColour;
    // The alpha replaces the colour's own alpha instead of multiplying it, so a translucent text
    // colour is drawn opaque unless the disabled alpha applies.
    g.setColour (colour.withAlpha (alphaByte (textAlpha)));

    if (! useCharMask)
    {
        // Keeps the text on one line, squeezing it down to minHorzScale before shortening it; the
        // masked branch below does neither.
        g.drawFittedText (text, textRect, justification, 1, minHorzScale);
    }
    else
    {
        // With an index of 3, "-12.5 dB" splits into "-12" and ".5 dB". Below 1 the whole text
        // takes the mask's alpha; an index past the end leaves the tail empty.
        const auto head = charMaskIndex < 1 ? juce::String() : text.substring (0, charMaskIndex);
        const auto tail = charMaskIndex < 1 ? text : text.substring (charMaskIndex);
        const auto area = textRect.toFloat();

        g.drawText (head, area, justification, false);
        g.setColour (colour.withAlpha (alphaByte (charMaskAlpha)));
        // The tail's area is moved right by the width of the head, so left-justified text
        // continues where the head ends.
        g.drawText (tail, area.translated (font.getStringWidthFloat (head), 0.0f), justification, false);
    }

    // Images are drawn with the opacity of the last colour set, so the icon fades along with the
    // text drawn just before it.
    if (iconImage.isValid())
        g.drawImage (iconImage, iconBounds.toFloat());
}

std::unique_ptr<juce::AccessibilityHandler> ZibFxReadout::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::editableText);
}

//==============================================================================
void ZibFxReadout::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    // Always computed from the unscaled labelBounds, so repeated calls do not add up rounding
    // errors: (4, 2, 60, 20) at a scale of 1.5 becomes (6, 3, 90, 30).
    editorLabel->setBounds (roundHalfUp (labelBounds.getX() * scale), roundHalfUp (labelBounds.getY() * scale),
                            roundHalfUp (labelBounds.getWidth() * scale), roundHalfUp (labelBounds.getHeight() * scale));
}

void ZibFxReadout::updateAccessibleTitle()
{
    juce::String title;

    if (getAccessibilityLabel().isNotEmpty())
        title << getAccessibilityLabel() << ": ";

    // Line breaks become spaces so that the title stays on one line. The label "Gain", the value
    // "-12.5 dB" and an active modifier give "Gain: -12.5 dB, Modifier Enabled".
    title << getValueText().trim().replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');

    if (isModifierAssignable())
        title << ", " << (isModifierActive() ? "Modifier Enabled" : "Modifier Disabled");

    setTitle (title);
}

float ZibFxReadout::getFloatValue() const
{
    // Reads the last entered text, not the one on display, so a value pushed with setValueText()
    // does not change the result. An empty text or one without a number gives 0.
    return keepNumberCharacters (enteredText.trimEnd()).getFloatValue();
}

void ZibFxReadout::showDeviceValue (juce::uint16, juce::uint16, const juce::String& text)
{
    // Only the text is used, and it is ignored during an edit like any other pushed value.
    setValueText (text);
}

void ZibFxReadout::unitsChanged()
{
    // Units text present here means edits and getFloatValue() reduce the text to its number
    // characters; for a plain units text, that choice stays with setUnitsInText().
    if (! storingPlainUnitsText)
        unitsInText = getUnitsText().isNotEmpty();
}
