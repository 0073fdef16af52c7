/*
 * Turns skin attributes into a painted push or toggle button, reports user input on it as
 * parameter changes, and draws it. Attributes arrive either through a reusable style, filled by
 * readSkinProps() and consumed by applyProps(), or straight from the element in createFromSkin().
 * Both routes end in the same setters, whose stored values chooseLook() and paintButton() read at
 * the next paint. The setters depend on order: solid and over colours switch gradients off, so
 * gradients must be set after them. Two toggle values exist side by side: JUCE's toggle state is
 * what is shown, while lastClickValue is what the last click asked for, and showDeviceValue()
 * changes just the first.
 */
#include "widgets/QELPaintedButton.h"

#include "skin/Rounding.h"
#include "skin/SkinValues.h"

namespace
{
/** The colour of the attribute, when it is set. */
bool readColour (const juce::XmlElement& element, const char* attributeName, juce::Colour& colour)
{
    // An unset attribute leaves the caller's colour untouched. The fallback chains below rely on
    // this: they put the fallback into the variable first and then try to overwrite it.
    if (! isSkinAttributeSet (element, attributeName))
        return false;

    colour = parseSkinColour (element.getStringAttribute (attributeName));
    return true;
}

/** The over colours; a style that gives any of them has over colours. */
const char* const overColourAttributes[] = { "borderOverColor", "fillOverColor1", "fillOverColor2", "labelOverColor" };

// Null stays null, so a state without an image needs no special case in setImages(); otherwise the
// caller gets its own copy and the source stays with its owner.
std::unique_ptr<juce::Drawable> copyOf (const juce::Drawable* drawable)
{
    return drawable != nullptr ? drawable->createCopy() : nullptr;
}

void fillShape (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    // The sign picks the shape. Size 0 still takes the rounded path, with a radius of 0; a
    // negative size gives the plain rectangle.
    if (cornerSize >= 0.0f)
        g.fillRoundedRectangle (area, cornerSize);
    else
        g.fillRect (area);
}
} // namespace

//==============================================================================
QELPaintedButton::QELPaintedButton (int x, int y, int width, int height)
    : juce::Button ({})
{
    // These are the values of a button built without a skin. createFromProps() and
    // createFromSkin() pass their bounds through here, and both replace the placeholder label
    // afterwards.
    setBounds (x, y, width, height);
    setWantsKeyboardFocus (true);
    setParamName ("<No Label>");
}

QELPaintedButton::~QELPaintedButton() = default;

//==============================================================================
void QELPaintedButton::readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                                      QELPaintedButtonStyle& style)
{
    // Starting from a fresh style keeps a reused one from carrying over old values, including a
    // valid flag from an earlier element.
    style = QELPaintedButtonStyle();
    // The struct's own defaults for these are 0, which would mean invisible. Setting them before
    // the early return leaves even an invalid style opaque.
    style.opacityNormal = style.opacityDown = style.opacityOver = 1.0f;
    style.alphaEnabled = style.alphaDisabled = 1.0f;

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;

    // A "bounds" attribute wins over the four separate ones, which are then not read. Missing
    // separate attributes count as 0.
    if (isSkinAttributeSet (e, "bounds"))
        style.bounds = parseIntRectangle (e.getStringAttribute ("bounds"));
    else
        style.bounds = { e.getIntAttribute ("positionX"), e.getIntAttribute ("positionY"), e.getIntAttribute ("width"),
                         e.getIntAttribute ("height") };

    style.toggleMode = e.getBoolAttribute ("toggleMode");

    // One over colour is enough. With only "labelOverColor" set, applyProps() still turns hovering
    // on, and border and fill use the normal colours they inherit below.
    for (auto* overAttribute : overColourAttributes)
        style.hasOverColours |= isSkinAttributeSet (e, overAttribute);

    style.useFocusRect = e.getBoolAttribute ("useFocusRect");
    style.toolTip = e.getStringAttribute ("toolTip");
    style.accessibilityLabel = e.getStringAttribute ("accessibilityLabel");
    // "radius" takes precedence over "buttonCornerSize". With neither the size is 0, which draws
    // through the rounded path and not the negative-size square one.
    style.cornerSize = (float) (isSkinAttributeSet (e, "radius") ? e.getDoubleAttribute ("radius")
                                                                 : e.getDoubleAttribute ("buttonCornerSize"));
    style.borderThickness = (float) e.getDoubleAttribute ("borderThickness");

    // The normal colour is copied to the other states before their own attributes are read, so
    // this order must stay. With normal red, down blue and no over colour, over ends up red and
    // down blue. The fill and label colours below follow the same pattern.
    if (readColour (e, "borderNormalColor", style.borderNormal))
        style.borderOver = style.borderDown = style.borderNormal;

    readColour (e, "borderOverColor", style.borderOver);
    readColour (e, "borderDownColor", style.borderDown);

    style.fillNormalGradient = e.getBoolAttribute ("fillNormalGradient");

    if (readColour (e, "fillNormalColor1", style.fillNormal1))
        style.fillOver1 = style.fillDown1 = style.fillNormal1;

    if (readColour (e, "fillNormalColor2", style.fillNormal2))
        style.fillOver2 = style.fillDown2 = style.fillNormal2;

    // A missing flag inherits the normal state's flag, so one "fillNormalGradient" makes all three
    // states gradients. createFromSkin() differs here: it treats a missing over or down flag as
    // false.
    style.fillOverGradient = e.getBoolAttribute ("fillOverGradient", style.fillNormalGradient);
    readColour (e, "fillOverColor1", style.fillOver1);
    readColour (e, "fillOverColor2", style.fillOver2);

    style.fillDownGradient = e.getBoolAttribute ("fillDownGradient", style.fillNormalGradient);
    readColour (e, "fillDownColor1", style.fillDown1);
    readColour (e, "fillDownColor2", style.fillDown2);

    if (readColour (e, "labelNormalColor", style.labelNormal))
        style.labelOver = style.labelDown = style.labelNormal;

    readColour (e, "labelOverColor", style.labelOver);
    readColour (e, "labelDownColor", style.labelDown);

    style.labelText = e.getStringAttribute ("labelText");

    // When this is missing the style keeps its centred default; a missing font likewise leaves the
    // default font.
    if (isSkinAttributeSet (e, "labelJustify"))
        style.labelJustify = parseJustification (e.getStringAttribute ("labelJustify"));

    if (isSkinAttributeSet (e, "labelFont"))
        style.labelFont = skin->getFont (e.getStringAttribute ("labelFont"));

    style.labelFontSize = (float) e.getDoubleAttribute ("labelFontSize");
    style.labelLineCount = e.getIntAttribute ("labelLineCount", 1);

    if (isSkinAttributeSet (e, "labelBounds"))
        style.labelBounds = parseIntRectangle (e.getStringAttribute ("labelBounds"));

    // The style stores just a pointer to the skin's drawable, so the drawable has to stay alive
    // until applyProps() has copied it.
    if (isSkinAttributeSet (e, "imageNormal"))
        style.imageNormal = skin->getDrawable (e.getStringAttribute ("imageNormal"), false);

    if (isSkinAttributeSet (e, "imageOver"))
        style.imageOver = skin->getDrawable (e.getStringAttribute ("imageOver"), false);

    if (isSkinAttributeSet (e, "imageDown"))
        style.imageDown = skin->getDrawable (e.getStringAttribute ("imageDown"), false);

    if (isSkinAttributeSet (e, "imageBounds"))
        style.imageBounds = parseFloatRectangle (e.getStringAttribute ("imageBounds"));

    style.useOpacity = e.getBoolAttribute ("useOpacity");
    // The values are taken as written; setOpacityStates() clamps them when the style is applied.
    style.opacityNormal = (float) e.getDoubleAttribute ("opacityNormal", 1.0);
    style.opacityDown = (float) e.getDoubleAttribute ("opacityDown", 1.0);
    style.opacityOver = (float) e.getDoubleAttribute ("opacityOver", 1.0);

    // Without "alphaEnabled" a style with "useAlpha" makes the enabled button fully transparent.
    style.useAlpha = e.getBoolAttribute ("useAlpha");
    style.alphaEnabled = (float) e.getDoubleAttribute ("alphaEnabled");
    style.alphaDisabled = (float) e.getDoubleAttribute ("alphaDisabled");

    style.mouseOverChangesLabelOnly = e.getBoolAttribute ("mouseOverChangesLabelOnly");
    // Set last, so it is true only after a complete read. createFromProps() and applyProps() both
    // refuse a style without it.
    style.valid = true;
}

std::unique_ptr<QELPaintedButton> QELPaintedButton::createFromProps (const QELPaintedButtonStyle& style)
{
    if (! style.valid)
        return nullptr;

    // The bounds go in through the constructor because applyProps() does not touch them. Applying
    // a style to an existing button therefore leaves its position and size alone.
    auto button = std::make_unique<QELPaintedButton> (style.bounds.getX(), style.bounds.getY(),
                                                      style.bounds.getWidth(), style.bounds.getHeight());
    button->applyProps (style);
    // This has to follow applyProps(), since the value text depends on whether the button has
    // become toggleable.
    button->updateAccessibleTitle();
    return button;
}

std::unique_ptr<QELPaintedButton> QELPaintedButton::createFromSkin (const SkinManager* skin,
                                                                   const juce::XmlElement* element,
                                                                   bool wantsKeyboardFocus)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    // Reads a colour into a copy of the fallback, so an unset attribute yields the fallback
    // itself.
    const auto colourOr = [&e] (const char* attributeName, juce::Colour fallback)
    {
        juce::Colour colour = fallback;
        readColour (e, attributeName, colour);
        return colour;
    };
    const auto fontOf = [skin, &e] (const char* attributeName)
    {
        return isSkinAttributeSet (e, attributeName) ? skin->getFont (e.getStringAttribute (attributeName))
                                                     : juce::Font();
    };

    // Each normal colour is read before its over and down variants because it is their fallback.
    // Without a normal colour the last resort is JUCE's default colour, transparent black.
    const auto borderNormal = colourOr ("borderNormalColor", {});
    const auto borderOver = colourOr ("borderOverColor", borderNormal);
    const auto borderDown = colourOr ("borderDownColor", borderNormal);
    const auto fillNormal1 = colourOr ("fillNormalColor1", {});
    const auto fillOver1 = colourOr ("fillOverColor1", fillNormal1);
    const auto fillDown1 = colourOr ("fillDownColor1", fillNormal1);
    const auto fillNormal2 = colourOr ("fillNormalColor2", {});
    const auto fillOver2 = colourOr ("fillOverColor2", fillNormal2);
    const auto fillDown2 = colourOr ("fillDownColor2", fillNormal2);
    const auto labelNormal = colourOr ("labelNormalColor", {});
    const auto labelOver = colourOr ("labelOverColor", labelNormal);
    const auto labelDown = colourOr ("labelDownColor", labelNormal);

    const auto primaryFont = fontOf ("labelFont");
    const auto secondaryFont = fontOf ("labelFontSecondary");
    const auto justification = isSkinAttributeSet (e, "labelJustify")
                                 ? parseJustification (e.getStringAttribute ("labelJustify"))
                                 : (int) juce::Justification::centred;

    const auto bounds = readSkinBounds (e);
    auto button = std::make_unique<QELPaintedButton> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    button->setToggleable (e.getBoolAttribute ("toggleMode"));
    button->setOpacityStates (e.getBoolAttribute ("useOpacity"), (float) e.getDoubleAttribute ("opacityNormal", 1.0),
                              (float) e.getDoubleAttribute ("opacityDown", 1.0),
                              (float) e.getDoubleAttribute ("opacityOver", 1.0));
    button->setAlphaStates (e.getBoolAttribute ("useAlpha"), (float) e.getDoubleAttribute ("alphaEnabled"),
                            (float) e.getDoubleAttribute ("alphaDisabled"));
    // This route reads "buttonCornerSize" alone; a "radius" attribute, which readSkinProps()
    // prefers, has no effect here.
    button->setCornerSize ((float) e.getDoubleAttribute ("buttonCornerSize"));
    button->setBorderThickness ((float) e.getDoubleAttribute ("borderThickness"));
    button->setBorderColours (borderNormal, borderDown);
    // Switches the normal and down gradients off, so setNormalGradient() and setDownGradient()
    // must come later.
    button->setFillColours (fillNormal1, fillDown1);
    button->setLabelColours (labelNormal, labelDown);
    button->setLabelFont (&primaryFont, (float) e.getDoubleAttribute ("labelFontSize"), justification);
    // setLabelFont() has chosen the font in use; this also stores it in slot 0, so that selectFont
    // (0) can bring it back after a switch to the secondary font.
    button->setPrimaryFont (&primaryFont);
    button->setSecondaryFont (&secondaryFont);
    button->setParamName (e.getStringAttribute ("labelText"));

    const auto anyOverColour = std::any_of (std::begin (overColourAttributes), std::end (overColourAttributes),
                                            [&e] (const char* name) { return isSkinAttributeSet (e, name); });

    // Must run before setOverGradient(), because it resets the over fill to a solid colour.
    if (anyOverColour)
        button->setMouseOverColours (borderOver, fillOver1, labelOver);

    if (e.getBoolAttribute ("fillNormalGradient"))
        button->setNormalGradient (fillNormal1, fillNormal2);

    if (e.getBoolAttribute ("fillDownGradient"))
        button->setDownGradient (fillDown1, fillDown2);

    // The gradient alone does not make hovering visible: chooseLook() uses the over fill only
    // while the over colours are on.
    if (e.getBoolAttribute ("fillOverGradient"))
        button->setOverGradient (fillOver1, fillOver2);

    button->setUseFocusRect (e.getBoolAttribute ("useFocusRect"));

    if (isSkinAttributeSet (e, "toolTip"))
        button->setTooltip (e.getStringAttribute ("toolTip"));

    // Overrides the constructor, which has switched keyboard focus on.
    button->setWantsKeyboardFocus (wantsKeyboardFocus);
    return button;
}

void QELPaintedButton::applyProps (const QELPaintedButtonStyle& style)
{
    if (! style.valid)
        return;

    setToggleable (style.toggleMode);
    setOpacityStates (style.useOpacity, style.opacityNormal, style.opacityDown, style.opacityOver);
    setAlphaStates (style.useAlpha, style.alphaEnabled, style.alphaDisabled);
    setCornerSize (style.cornerSize);
    setBorderThickness (style.borderThickness);
    setBorderColours (style.borderNormal, style.borderDown);
    // Solid fills come first for the same reason as in createFromSkin(): the gradient calls
    // further down would otherwise be undone.
    setFillColours (style.fillNormal1, style.fillDown1);
    setLabelColours (style.labelNormal, style.labelDown);
    // Sets the font in use but not the two slots, so selectFont() does not return to this font
    // unless it is also stored with setPrimaryFont() or setSecondaryFont().
    setLabelFont (&style.labelFont, style.labelFontSize, style.labelJustify);
    setParamName (style.labelText);
    setImages (style.imageNormal, style.imageDown, style.imageOver, style.imageBounds);

    // An empty area is not passed on. A new button then has no label area of its own, and
    // paintButton() uses the inside of the border.
    if (style.labelBounds.getWidth() > 0 && style.labelBounds.getHeight() > 0)
        setLabelBounds (style.labelBounds);

    if (style.hasOverColours)
        setMouseOverColours (style.borderOver, style.fillOver1, style.labelOver);

    if (style.fillNormalGradient)
        setNormalGradient (style.fillNormal1, style.fillNormal2);

    if (style.fillDownGradient)
        setDownGradient (style.fillDown1, style.fillDown2);

    if (style.fillOverGradient)
        setOverGradient (style.fillOver1, style.fillOver2);

    setUseFocusRect (style.useFocusRect);
    setMouseOverChangesLabelOnly (style.mouseOverChangesLabelOnly);
    setTooltip (style.toolTip);
    setAccessibilityLabel (style.accessibilityLabel);
    setLabelLineCount (style.labelLineCount);
}

//==============================================================================
template <typename Value>
void QELPaintedButton::change (Value& member, Value newValue)
{
    // Setting an equal value causes no repaint, so reapplying an unchanged setting costs little.
    // Setters for anything that is drawn should go through here, or the screen keeps the old look
    // until something else repaints it.
    if (member == newValue)
        return;

    member = newValue;
    repaint();
}

void QELPaintedButton::setFill (StateFill& fill, bool gradient, juce::Colour colour1, juce::Colour colour2)
{
    // Up to three repaints may be requested here, but JUCE only marks the area as dirty and paints
    // later, so no paint sees a half-changed fill.
    change (fill.gradient, gradient);
    change (fill.colour1, colour1);
    change (fill.colour2, colour2);
}

void QELPaintedButton::setImages (const juce::Drawable* normal, const juce::Drawable* down,
                                  const juce::Drawable* over, juce::Rectangle<float> bounds)
{
    images.down.reset();
    images.over.reset();
    images.normal.reset();
    images.normal = copyOf (normal);
    images.over = copyOf (over);
    images.down = copyOf (down);
    imageBounds = bounds;
    // Unconditional, unlike in change(): the copies are new objects and are not compared with the
    // old ones.
    repaint();
}

void QELPaintedButton::setMouseOverColours (juce::Colour border, juce::Colour fill, juce::Colour label)
{
    change (borderOver, border);
    // Colour 2 is passed back unchanged; with the gradient flag off, paintButton() does not use
    // it.
    setFill (fillOver, false, fill, fillOver.colour2);
    change (labelOver, label);
    change (mouseOverColours, true);
}

void QELPaintedButton::setFillColours (juce::Colour normal, juce::Colour down)
{
    setFill (fillNormal, false, normal, fillNormal.colour2);
    setFill (fillDown, false, down, fillDown.colour2);
}

void QELPaintedButton::setUseFocusRect (bool shouldUseFocusRect)
{
    change (useFocusRect, shouldUseFocusRect);
}

void QELPaintedButton::setAlphaStates (bool shouldUseAlpha, float whenEnabled, float whenDisabled)
{
    // Nothing visible changes yet, so there is no repaint. enablementChanged() applies these
    // values, and turning the flag off later leaves the component at the alpha it last had.
    useAlpha = shouldUseAlpha;
    alphaEnabled = whenEnabled;
    alphaDisabled = whenDisabled;
}

void QELPaintedButton::setOpacityStates (bool shouldUseOpacity, float normal, float down, float over)
{
    change (useOpacity, shouldUseOpacity);
    // Out-of-range skin values are cut to the nearest limit: 1.5 becomes 1 and -0.2 becomes 0.
    change (opacityNormal, juce::jlimit (0.0f, 1.0f, normal));
    change (opacityDown, juce::jlimit (0.0f, 1.0f, down));
    change (opacityOver, juce::jlimit (0.0f, 1.0f, over));
}

void QELPaintedButton::setLabelBounds (juce::Rectangle<int> bounds)
{
    change (labelBounds, bounds);
}

void QELPaintedButton::setPrimaryFont (const juce::Font* font)
{
    // Fills the slot only. The label keeps its font until selectFont (0) is called.
    fonts[0] = font != nullptr ? *font : juce::Font();
}

void QELPaintedButton::setSecondaryFont (const juce::Font* font)
{
    fonts[1] = font != nullptr ? *font : juce::Font();
}

void QELPaintedButton::setLabelFont (const juce::Font* font, float size, int justification)
{
    // Painting sets this font's height to fontSize, so passing the same font again can count as a
    // change. For example, a font of height 14 with size 12 compares as different after the first
    // paint and causes one more repaint.
    change (currentFont, font != nullptr ? *font : juce::Font());
    change (fontSize, size);
    change (labelJustification, justification);
}

void QELPaintedButton::selectFont (int index)
{
    // Only the two slots exist; any other index leaves the label font as it is.
    if (index == 0 || index == 1)
        change (currentFont, fonts[index]);
}

void QELPaintedButton::setNormalGradient (juce::Colour colour1, juce::Colour colour2)
{
    // Colour 1 is at the top and colour 2 at the bottom. A later setFillColours() makes the fill
    // solid again.
    setFill (fillNormal, true, colour1, colour2);
}

void QELPaintedButton::setOverGradient (juce::Colour colour1, juce::Colour colour2)
{
    setFill (fillOver, true, colour1, colour2);
}

void QELPaintedButton::setDownGradient (juce::Colour colour1, juce::Colour colour2)
{
    setFill (fillDown, true, colour1, colour2);
}

void QELPaintedButton::setLabelColours (juce::Colour normal, juce::Colour down)
{
    change (labelNormal, normal);
    change (labelDown, down);
}

void QELPaintedButton::setBorderColours (juce::Colour normal, juce::Colour down)
{
    change (borderNormal, normal);
    change (borderDown, down);
}

void QELPaintedButton::setBorderThickness (float thickness)
{
    change (borderThickness, thickness);
}

void QELPaintedButton::setCornerSize (float size)
{
    change (cornerSize, size);
}

void QELPaintedButton::setHasMouseOverColours (bool hasColours)
{
    change (mouseOverColours, hasColours);
}

void QELPaintedButton::setMouseOverChangesLabelOnly (bool labelOnly)
{
    change (mouseOverChangesLabelOnly, labelOnly);
}

void QELPaintedButton::setLabelLineCount (int count)
{
    change (labelLineCount, count);
}

//==============================================================================
bool QELPaintedButton::isToggleButton() const
{
    // Either JUCE flag counts. "toggleMode" sets just the first, so JUCE does not flip the state
    // on a click by itself and the shown state can wait for the owner.
    return isToggleable() || getClickingTogglesState();
}

void QELPaintedButton::clicked()
{
    // A click asks for a value; the shown state follows only the owner's showDeviceValue().
    if (isToggleButton())
        lastClickValue = ! getToggleState();

    // The request is the inverse of the shown state, not of the previous request. If the button
    // shows off, a click sends 1; if the owner does not answer, the next click sends 1 again. A
    // button that has never been toggleable sends 0.
    sendParamChange (ParamChangeKind::discreteChange, false, lastClickValue ? 1 : 0);
    updateAccessibleTitle();
}

// JUCE's base version calls clicked() without arguments, which is where the parameter change is
// sent; skipping it suppresses the report.
void QELPaintedButton::clicked (const juce::ModifierKeys& modifiers)
{
    // Otherwise the click's kind would replace the secondary press's before the owner reads it.
    if (! modifiers.isPopupMenu())
        juce::Button::clicked (modifiers);
}

void QELPaintedButton::mouseDown (const juce::MouseEvent& event)
{
    // Reported on the press, not the release. A modifier is opened only when both conditions hold;
    // otherwise the press asks for the context menu. A disabled button reports nothing.
    if (isEnabled() && event.mods.isRightButtonDown())
        sendParamChange (isRightClickModifier() && isModifierAssignable() ? ParamChangeKind::openModifier
                                                                          : ParamChangeKind::contextMenu,
                         false, 0);

    // The base class still gets the press, for either mouse button, so that its own tracking of
    // the pressed state goes on.
    juce::Button::mouseDown (event);
}

bool QELPaintedButton::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unused, so it can travel on to the parent components.
    if (! isEnabled())
        return false;

    // Space presses it as Return does, before the window's shortcut for Space sees the key.
    if (key.getKeyCode() == juce::KeyPress::returnKey || key == juce::KeyPress (juce::KeyPress::spaceKey))
    {
        // JUCE delivers this click asynchronously, so clicked() runs after this method has
        // returned. Return is matched by key code, whatever modifiers are held, while Space must
        // come without modifiers: Ctrl+Space is not taken here.
        triggerClick();
        return true;
    }

    const auto code = key.getKeyCode();

    // Shift and Alt do not matter, but with Ctrl held, or when the parameter cannot carry a
    // modifier, the key is passed on unused.
    if ((code == 'M' || code == 'm') && ! key.getModifiers().isCtrlDown() && isModifierAssignable())
    {
        sendParamChange (ParamChangeKind::openModifier, false, 0);
        return true;
    }

    return false;
}

void QELPaintedButton::focusGained (FocusChangeType cause)
{
    // Focus moved by program code reports nothing, so that only the user's own click or tab counts
    // as touching the control.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        sendParamChange (ParamChangeKind::click, false, 0);

    juce::Button::focusGained (cause);
}

void QELPaintedButton::enablementChanged()
{
    // This alpha covers the whole component, label and border included. With 1 for enabled and 0.4
    // for disabled, disabling fades everything to 0.4.
    if (useAlpha)
        setAlpha (isEnabled() ? alphaEnabled : alphaDisabled);

    juce::Button::enablementChanged();
}

//==============================================================================
void QELPaintedButton::updateAccessibleTitle()
{
    // Setting a changed value text runs this again; the second run finds it unchanged.
    setValueText (isToggleButton() ? (getToggleState() ? "On" : "Off") : juce::String());
    QELEffectParam::updateAccessibleTitle();
}

void QELPaintedButton::showDeviceValue (juce::uint16 deviceValue, juce::uint16, const juce::String&)
{
    // Any value but 0 shows as on. A notification here would run the click path and send the
    // owner's own value back to it as a new request.
    setToggleState (deviceValue != 0, juce::dontSendNotification);
    updateAccessibleTitle();
}

void QELPaintedButton::refreshDisplay()
{
    updateAccessibleTitle();
    repaint();
}

//==============================================================================
QELPaintedButton::Look QELPaintedButton::chooseLook (bool highlighted, bool down) const
{
    // Each look points at a fill stored in this button, so it is meant for the current paint and
    // must not outlive the button.
    const Look normalLook { borderNormal, &fillNormal, labelNormal };
    const Look downLook { borderDown, &fillDown, labelDown };
    const Look overLook { borderOver, &fillOver, labelOver };
    const auto toggleable = isToggleButton();

    // Opacity mode takes precedence over the state colours: they stay normal and only the fill's
    // opacity varies. With normal 0.4, over 0.7 and down 1, a plain button goes from 0.4 to 0.7
    // under the pointer and to 1 while pressed; a toggleable one is 1 when on and 0.4 when off,
    // ignoring the pointer.
    if (useOpacity)
    {
        auto look = normalLook;

        if (toggleable)
            look.opacity = getToggleState() ? opacityDown : opacityNormal;
        else
            look.opacity = down ? opacityDown : (highlighted ? opacityOver : opacityNormal);

        return look;
    }

    const auto over = highlighted && mouseOverColours;

    if (toggleable && getToggleState())
    {
        // A lit button keeps its lit fill under the pointer, so that its state stays readable;
        // the hover shows in the border (or only in the label).
        if (over)
            return mouseOverChangesLabelOnly ? Look { borderDown, &fillDown, labelOver } : Look { borderOver, &fillDown, labelDown };

        return downLook;
    }

    // For a toggleable button the down look means "on", so pressing one that is off does not show
    // it before the owner confirms the new state.
    if (! toggleable && down)
        return downLook;

    // Reached by a plain button that is not pressed or a toggleable one that is off.
    if (over)
        return mouseOverChangesLabelOnly ? Look { borderNormal, &fillNormal, labelOver } : overLook;

    return normalLook;
}

void QELPaintedButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto width = (float) getWidth(), height = (float) getHeight(), t = borderThickness;
    // The inside is the area minus the border on every side: 80 by 24 with thickness 2 gives 76 by
    // 20 at (2, 2). With thickness 15 the height would be -6; it is clamped to 0 and the inside is
    // skipped.
    const juce::Rectangle<float> inner (t, t, juce::jmax (width - 2.0f * t, 0.0f), juce::jmax (height - 2.0f * t, 0.0f));
    const auto look = chooseLook (highlighted, down);
    const auto& fill = *look.fill;

    // The border colour fills the whole area, and the inside painted on top leaves the ring. A
    // translucent inside therefore lets the border colour show through.
    g.setColour (look.border);
    fillShape (g, { width, height }, cornerSize);

    if (! inner.isEmpty())
    {
        if (fill.gradient)
            g.setGradientFill (juce::ColourGradient (fill.colour1, 0.0f, 0.0f, fill.colour2, 0.0f, inner.getHeight(), false));
        else
            g.setColour (fill.colour1);

        // Has to follow the colour or gradient, since setting either replaces the opacity. The
        // border and the label are not affected.
        if (useOpacity)
            g.setOpacity (look.opacity);

        fillShape (g, inner, cornerSize);
    }

    const juce::Drawable* image = nullptr;

    // The image is chosen apart from the look. A toggleable button ignores the pointer, and a
    // state without an image draws none; it does not fall back to the normal one.
    if (isToggleButton())
        image = getToggleState() ? images.down.get() : images.normal.get();
    else
        image = down ? images.down.get() : (highlighted ? images.over.get() : images.normal.get());

    if (image != nullptr)
        image->drawWithin (g, imageBounds, juce::RectanglePlacement::stretchToFit, getAlpha());

    // A label area smaller than 1 in either direction counts as unset, and the label then gets the
    // inside of the border.
    const auto labelArea = labelBounds.getWidth() >= 1 && labelBounds.getHeight() >= 1
                             ? labelBounds
                             : juce::Rectangle<int> (roundHalfUp (inner.getX()), roundHalfUp (inner.getY()),
                                                     roundHalfUp (inner.getWidth()), roundHalfUp (inner.getHeight()));
    // fontSize decides the drawn height, whichever font was selected. It is set directly and not
    // through change(), because a repaint request from within a paint would keep the button
    // repainting.
    currentFont.setHeight (fontSize);
    g.setColour (look.label);
    g.setFont (currentFont);
    g.drawFittedText (getParamName(), labelArea, labelJustification, labelLineCount, 0.0f);

    if (useFocusRect && hasKeyboardFocus (true))
    {
        // The focus outline lies one unit inside the border: for 80 by 24 with thickness 2 it is
        // 74 by 18 at (3, 3).
        const juce::Rectangle<float> focus (t + 1.0f, t + 1.0f, juce::jmax (width - 2.0f * t - 2.0f, 0.0f),
                                            juce::jmax (height - 2.0f * t - 2.0f, 0.0f));
        // Taken from the fill in use, so the outline contrasts with the state being shown; for a
        // gradient, colour 1 decides.
        g.setColour (fill.colour1.contrasting (1.0f));

        // Follows the same sign rule as fillShape(), so the outline has the shape of the button.
        if (cornerSize >= 0.0f)
            g.drawRoundedRectangle (focus, cornerSize, 0.75f);
        else
            g.drawRect (focus, 0.75f);
    }
}
