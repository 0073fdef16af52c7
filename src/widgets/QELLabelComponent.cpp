/*
 * Builds labels from skin attributes and paints them with extras such as a background drawing, a
 * rounded field, dimmed characters and group lines. Data flows from an XML element through
 * readSkinProps() into a LabelStyle, and from there through applyProps() into a label. The mouse,
 * focus, visibility and enablement handlers all reduce to one hover flag, which together with the
 * selection decides the colours that updateStateColours() stores under the label's colour ids.
 * paint() reads its text and background colours back from those ids. Text changes are passed on as
 * the parameter's value text.
 */
#include "widgets/QELLabelComponent.h"

#include "skin/Rounding.h"
#include "skin/SkinValues.h"
#include "widgets/ReadingOrderTraverser.h"

namespace
{
/** The colour of the attribute, when it is set. */
bool readColour (const juce::XmlElement& element, const char* attributeName, juce::Colour& colour)
{
    // When the attribute is missing, the colour keeps its earlier value. readSkinProps() relies on
    // this to let general colours stand in for specific ones.
    if (! isSkinAttributeSet (element, attributeName))
        return false;

    colour = parseSkinColour (element.getStringAttribute (attributeName));
    return true;
}

int parseGroupLinesStyle (const juce::String& text)
{
    if (text.equalsIgnoreCase ("none"))
        return LabelStyle::groupLinesNone;

    if (text.equalsIgnoreCase ("up"))
        return LabelStyle::groupLinesUp;

    if (text.equalsIgnoreCase ("down"))
        return LabelStyle::groupLinesDown;

    // Other text is read as the style's number, so a skin can give either a name or a number; text
    // without a number gives 0.
    return text.getIntValue();
}

int roundedUpWidth (const juce::Font& font, const juce::String& text)
{
    // Rounding up keeps the last fraction of a pixel: a text 41.2 wide needs 42.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

/** A placement whose zero width or height takes the given size's. */
juce::Rectangle<int> completePlacement (juce::Rectangle<int> placement, int width, int height)
{
    if (placement.getWidth() == 0)
        placement.setWidth (width);

    if (placement.getHeight() == 0)
        placement.setHeight (height);

    return placement;
}

/** The gap kept between a text and a drawing at the right end of its label. */
constexpr int gapBeforeEndDrawing = 4;

/** The text's area ends before a drawing placed at the right end of the label, such as a
    drop-down's arrow, which a long text would otherwise run under; a drawing that begins in the
    left half is the label's background and leaves the area as it is. */
juce::Rectangle<int> clearOfEndDrawing (juce::Rectangle<int> area, const juce::Drawable* drawing,
                                        juce::Rectangle<int> placement)
{
    // In an area from 0 to 100, a drawing at x 84 moves the right edge to 80, while one at x 40
    // changes nothing. The jmax keeps the width from becoming negative.
    if (drawing != nullptr && drawing->isVisible() && placement.getX() > area.getCentreX()
        && placement.getX() < area.getRight())
        area.setRight (juce::jmax (area.getX(), placement.getX() - gapBeforeEndDrawing));

    return area;
}
} // namespace

//==============================================================================
QELLabelComponent::QELLabelComponent()
{
}

QELLabelComponent::QELLabelComponent (int x, int y, int width, int height, const juce::String& name,
                                      const juce::String& text, const juce::Font& textFont, float fontHeight,
                                      juce::Colour textColour, juce::Justification textJustification)
{
    setName (name);
    setText (text, juce::dontSendNotification);
    setColour (textColourId, textColour);
    setFont (textFont.withHeight (fontHeight));
    setJustificationType (textJustification);
    setSize (width, height);
    setTopLeftPosition (x, y);

    // All three states start with the label's present colours. The text colour must already be set
    // above, since findColour() reads it back.
    normalText = selectedText = mouseOverText = findColour (textColourId);
    normalBackground = selectedBackground = mouseOverBackground = findColour (backgroundColourId);
}

QELLabelComponent::~QELLabelComponent()
{
    // A component holds only a pointer to its effect, so the pointer is cleared before the effect
    // is destroyed together with the label.
    if (isDropShadowOn())
        setComponentEffect (nullptr);
}

//==============================================================================
void QELLabelComponent::readSkinProps (const SkinManager* skin, const juce::XmlElement* element, LabelStyle& style)
{
    // Resetting first keeps values of an earlier use out of the result, also when the skin or the
    // element is missing.
    style = LabelStyle();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;

    // The combined attribute wins; the four separate ones are read only without it.
    if (isSkinAttributeSet (e, "bounds"))
    {
        const auto bounds = parseIntRectangle (e.getStringAttribute ("bounds"));
        style.x = bounds.getX();
        style.y = bounds.getY();
        style.width = bounds.getWidth();
        style.height = bounds.getHeight();
    }
    else
    {
        style.x = e.getIntAttribute ("positionX");
        style.y = e.getIntAttribute ("positionY");
        style.width = e.getIntAttribute ("width");
        style.height = e.getIntAttribute ("height");
    }

    style.text = e.getStringAttribute ("text");
    style.tooltip = e.getStringAttribute ("tooltip");
    style.accessibilityLabel = e.getStringAttribute ("accessibilityLabel");

    if (isSkinAttributeSet (e, "font"))
        style.font = skin->getFont (e.getStringAttribute ("font"));

    // The size comes after the font because it replaces the height that the named font brought
    // along.
    if (isSkinAttributeSet (e, "fontSize"))
    {
        style.fontSize = (float) e.getDoubleAttribute ("fontSize");
        style.font.setHeight (style.fontSize);
    }

    // The colours are read from general to specific, and the order matters. With a red fontColor
    // and a blue mouseOverTextColor, the normal and selected texts are red and the hovered one is
    // blue. This attribute alone does not switch the state colours on.
    if (readColour (e, "fontColor", style.fontColour))
        style.normalTextColour = style.selectedTextColour = style.mouseOverTextColour = style.fontColour;

    style.justification = parseJustification (e.getStringAttribute ("textJustify"));
    style.minHorzScale = e.getDoubleAttribute ("minHorzScale", 0.7);

    // The colour is what switches the lines on; a width or a style alone does not.
    if (readColour (e, "groupLinesColor", style.groupLinesColour))
        style.groupLinesOn = true;

    style.groupLinesWidth = (float) e.getDoubleAttribute ("groupLinesWidth");
    style.groupLinesStyle = parseGroupLinesStyle (e.getStringAttribute ("groupLinesStyle"));

    // Here -1 stands for not given: paintText() then derives the line count from the height, and
    // applyProps() leaves the label's border as it is.
    style.maxLineCount = e.getIntAttribute ("maxLineCount", -1);
    style.borderSize = e.getIntAttribute ("borderSize", -1);

    // This replaces whatever fontColor set, for all states, and the two attributes after it can
    // then replace their own state's colour.
    if (readColour (e, "normalTextColor", style.normalTextColour))
    {
        style.selectedTextColour = style.mouseOverTextColour = style.fontColour = style.normalTextColour;
        style.hasStateColours = true;
    }

    // The |= operator evaluates its right side even when the flag is already true. A
    // short-circuiting || would skip reading the colour.
    style.hasStateColours |= readColour (e, "selectedTextColor", style.selectedTextColour);
    style.hasStateColours |= readColour (e, "mouseOverTextColor", style.mouseOverTextColour);

    // The backgrounds follow the same pattern: the normal one fills all three states before the
    // specific ones are read.
    if (readColour (e, "normalBgColor", style.normalBackgroundColour))
    {
        style.selectedBackgroundColour = style.mouseOverBackgroundColour = style.normalBackgroundColour;
        style.hasStateColours = true;
    }

    style.hasStateColours |= readColour (e, "selectedBgColor", style.selectedBackgroundColour);
    style.hasStateColours |= readColour (e, "mouseOverBgColor", style.mouseOverBackgroundColour);

    if (isSkinAttributeSet (e, "bgField"))
    {
        style.fieldRectangle = parseIntRectangle (e.getStringAttribute ("bgField"));
        style.hasField = true;
    }

    style.fieldCornerRadius = (float) e.getDoubleAttribute ("bgFieldRadius");

    style.useAlpha = e.getBoolAttribute ("useAlpha");
    style.alpha = (float) e.getDoubleAttribute ("alpha", 1.0);

    style.useCharMask = e.getBoolAttribute ("useCharMask");
    style.charMaskIndex = e.getIntAttribute ("charMaskIndex");
    style.charMaskAlpha = (float) e.getDoubleAttribute ("charMaskAlpha", 1.0);

    style.emptyText = e.getStringAttribute ("emptyText");
    style.emptyTextAlpha = (float) e.getDoubleAttribute ("emptyTextAlpha", 1.0);

    if (isSkinAttributeSet (e, "backgroundSvg"))
        style.backgroundDrawable = skin->getDrawable (e.getStringAttribute ("backgroundSvg"), false);

    if (isSkinAttributeSet (e, "backgroundSvgPlacement"))
        style.backgroundPlacement = parseIntRectangle (e.getStringAttribute ("backgroundSvgPlacement"));

    if (isSkinAttributeSet (e, "backgroundImage"))
        style.backgroundImage = skin->getImage (e.getStringAttribute ("backgroundImage"));

    // Image and drawing share one placement, so this attribute wins when both placements are
    // given.
    if (isSkinAttributeSet (e, "backgroundImagePlacement"))
        style.backgroundPlacement = parseIntRectangle (e.getStringAttribute ("backgroundImagePlacement"));

    style.useDropShadow = e.getBoolAttribute ("useDropshadow");
    style.dropShadowRadius = e.getIntAttribute ("dropshadowRadius");
    // The result is ignored on purpose of useDropshadow alone deciding whether there is a shadow;
    // a missing colour leaves the style's default.
    readColour (e, "dropshadowColor", style.dropShadowColour);

    // The offset is parsed as a rectangle, of which only the x and y are used.
    if (isSkinAttributeSet (e, "dropshadowOffset"))
        style.dropShadowOffset = parseIntRectangle (e.getStringAttribute ("dropshadowOffset")).getPosition();

    // Set last, and only reached with both a skin and an element; applyProps() ignores a style
    // without it.
    style.valid = true;
}

void QELLabelComponent::applyProps (QELLabelComponent& label, const LabelStyle& style)
{
    if (! style.valid)
        return;

    const auto hasImage = style.backgroundImage.isValid();
    auto width = style.width, height = style.height;

    // A size of 0 means automatic: the image's own size if there is one, otherwise the text's with
    // 4 pixels added. A text 41.2 wide gives 42 + 4 = 46, and a font height of 14 gives 18.
    if (width == 0)
        width = hasImage ? style.backgroundImage.getWidth() : roundedUpWidth (style.font, style.text) + 4;

    if (height == 0)
        height = hasImage ? style.backgroundImage.getHeight() : roundHalfUp (style.font.getHeight()) + 4;

    label.setBounds (style.x, style.y, width, height);
    label.setName (style.text);
    label.setText (style.text, juce::dontSendNotification);

    if (label.getFont() != style.font)
        label.setFont (style.font);

    if (label.getJustificationType() != juce::Justification (style.justification))
        label.setJustificationType (style.justification);

    label.setColour (textColourId, style.fontColour);
    label.setMinimumHorizontalScale ((float) style.minHorzScale);
    label.setMaxLineCount (style.maxLineCount);

    if (style.borderSize >= 0 && label.getBorderSize() != juce::BorderSize<int> (style.borderSize))
        label.setBorderSize (juce::BorderSize<int> (style.borderSize));

    if (hasImage)
        label.setBackgroundImage (style.backgroundImage, style.backgroundPlacement);

    // Coming after the image, the drawing replaces it when a style has both.
    if (style.backgroundDrawable != nullptr)
        label.setBackgroundImage (style.backgroundDrawable, style.backgroundPlacement);

    // This has to precede the state colours, which write to the same colour id.
    if (style.hasBackgroundColour)
        label.setColour (backgroundColourId, style.backgroundColour);

    // The optional parts from here to the field are only ever switched on: a style without them
    // leaves what an earlier style gave the label. The shadow, mask, empty text, tooltip and
    // accessibility label after them are passed on in every case.
    if (style.groupLinesOn)
        label.setGroupLines (true, style.groupLinesStyle, style.groupLinesColour, style.groupLinesWidth);

    if (style.useAlpha)
    {
        label.setUseDisabledAlpha (true);
        label.setDisabledAlpha (style.alpha);
    }

    if (style.hasStateColours)
        label.setStateColours (style.normalTextColour, style.normalBackgroundColour, style.selectedTextColour,
                               style.selectedBackgroundColour, style.mouseOverTextColour,
                               style.mouseOverBackgroundColour);

    if (style.hasField)
        label.setBackgroundField (style.fieldRectangle, style.fieldCornerRadius);

    label.setDropShadow (style.useDropShadow, style.dropShadowColour, style.dropShadowRadius, style.dropShadowOffset);
    label.setCharMask (style.useCharMask, style.charMaskIndex, style.charMaskAlpha);
    label.setEmptyText (style.emptyText, style.emptyTextAlpha);
    label.setTooltip (style.tooltip);
    label.setAccessibilityLabel (style.accessibilityLabel);
}

std::unique_ptr<QELLabelComponent> QELLabelComponent::createFromProps (const LabelStyle& style)
{
    auto label = std::make_unique<QELLabelComponent>();
    // A style that is not valid changes nothing, so the caller then gets a plain label and not a
    // null pointer.
    applyProps (*label, style);
    return label;
}

//==============================================================================
void QELLabelComponent::fitWidthToText()
{
    // The three appended spaces make the label wider than its text; the height stays.
    setSize (roundedUpWidth (getFont(), getText() + "   "), getHeight());
}

void QELLabelComponent::setBackgroundImage (const juce::Image& image, juce::Rectangle<int> placement)
{
    if (image.isValid())
    {
        // The image is wrapped in a drawable so that paint() and paintText() handle a single kind
        // of background.
        backgroundDrawable = std::make_unique<juce::DrawableImage> (image);
        backgroundDrawable->setVisible (true);
    }

    backgroundPlacement = completePlacement (placement, image.getWidth(), image.getHeight());
    repaint();
}

void QELLabelComponent::setBackgroundImage (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    // A null drawable therefore removes the background.
    backgroundDrawable.reset();
    juce::Rectangle<float> ownBounds;

    if (drawable != nullptr)
    {
        // The label keeps its own copy, so the caller's drawable is neither changed nor needed
        // afterwards. The copy is made visible because paint() skips a hidden one.
        backgroundDrawable = drawable->createCopy();
        backgroundDrawable->setVisible (true);
        ownBounds = drawable->getDrawableBounds();
    }

    backgroundPlacement = completePlacement (placement, roundHalfUp (ownBounds.getWidth()),
                                             roundHalfUp (ownBounds.getHeight()));
    repaint();
}

void QELLabelComponent::setBackgroundField (juce::Rectangle<int> field, float cornerRadius)
{
    // A field without width or height turns the feature off, and paint() then fills the whole
    // label again.
    fieldOn = field.getWidth() > 0 && field.getHeight() > 0;
    fieldRectangle = field;
    fieldCornerRadius = cornerRadius;
    repaint();
}

void QELLabelComponent::setNormalTextColour (juce::Colour colour)
{
    if (colour == normalText)
        return;

    normalText = colour;
    setColour (textColourId, colour);
}

void QELLabelComponent::setStateColours (juce::Colour newNormalText, juce::Colour newNormalBackground,
                                         juce::Colour newSelectedText, juce::Colour newSelectedBackground,
                                         juce::Colour newMouseOverText, juce::Colour newMouseOverBackground)
{
    stateColoursOn = true;

    // This has to be worked out before the assignments below overwrite the old colours.
    const auto changed = newNormalText != normalText || newNormalBackground != normalBackground
                      || newSelectedText != selectedText || newSelectedBackground != selectedBackground
                      || newMouseOverText != mouseOverText || newMouseOverBackground != mouseOverBackground;

    normalText = newNormalText;
    normalBackground = newNormalBackground;
    selectedText = newSelectedText;
    selectedBackground = newSelectedBackground;
    mouseOverText = newMouseOverText;
    mouseOverBackground = newMouseOverBackground;

    if (changed)
        updateStateColours();
}

bool QELLabelComponent::getStateColours (juce::Colour (&colours)[6]) const
{
    // The order matches the parameters of setStateColours(). The colours are filled in even when
    // the result is false.
    colours[0] = normalText;
    colours[1] = normalBackground;
    colours[2] = selectedText;
    colours[3] = selectedBackground;
    colours[4] = mouseOverText;
    colours[5] = mouseOverBackground;
    return stateColoursOn;
}

void QELLabelComponent::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    updateStateColours();
}

void QELLabelComponent::updateStateColours()
{
    // Without state colours, the colours set directly on the label must stay untouched by hovering
    // and selecting.
    if (! stateColoursOn)
        return;

    // Selection goes before hovering, so a selected label does not change under the mouse.
    if (selected)
    {
        setColour (textColourId, selectedText);
        setColour (backgroundColourId, selectedBackground);
    }
    else if (hovered)
    {
        setColour (textColourId, mouseOverText);
        setColour (backgroundColourId, mouseOverBackground);
    }
    else
    {
        setColour (textColourId, normalText);
        setColour (backgroundColourId, normalBackground);
    }
}

void QELLabelComponent::updateHoverState (bool mouseIsOver, bool mouseIsDown)
{
    // A pressed button counts as hovering too, but neither counts while canHover() refuses.
    setHovered (canHover() && (mouseIsOver || mouseIsDown));
}

void QELLabelComponent::refreshHoverState()
{
    // The label can be shown, disabled or focused under a resting mouse, when no mouse event
    // arrives, so the current state is asked for. The argument true includes child components,
    // such as the text editor.
    updateHoverState (isMouseOver (true), isMouseButtonDown());
}

void QELLabelComponent::setEmptyText (const juce::String& text, float alpha)
{
    emptyText = text;
    emptyTextAlpha = alpha;
}

void QELLabelComponent::setCharMask (bool useMask, int index, float alpha)
{
    // The values are only stored, without a repaint, unlike in setCharMaskEnabled(); they show
    // with the next paint.
    useCharMask = useMask;
    charMaskIndex = index;
    charMaskAlpha = alpha;
}

void QELLabelComponent::setCharMaskEnabled (bool useMask)
{
    if (useMask == useCharMask)
        return;

    useCharMask = useMask;
    repaint();
}

void QELLabelComponent::setUseDisabledAlpha (bool useAlpha)
{
    if (useAlpha == useDisabledAlpha)
        return;

    useDisabledAlpha = useAlpha;
    repaint();
}

void QELLabelComponent::setDisabledAlpha (float alpha)
{
    if (alpha == disabledTextAlpha)
        return;

    disabledTextAlpha = alpha;
    repaint();
}

void QELLabelComponent::setMaxLineCount (int count)
{
    if (count == maxLineCount)
        return;

    maxLineCount = count;
    repaint();
}

void QELLabelComponent::setInputRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    // A length of 0 lifts the whole restriction, including the allowed characters. The values are
    // used when the next editor is created; one already open keeps its own.
    restrictInput = maxLength != 0;
    inputMaxLength = restrictInput ? maxLength : 0;
    inputAllowedCharacters = restrictInput ? allowedCharacters : juce::String();
}

void QELLabelComponent::setGroupLines (bool on, int style, juce::Colour colour, float width)
{
    groupLinesOn = on;
    groupLinesStyle = style;
    groupLinesColour = colour;
    groupLinesWidth = width;
    repaint();
}

//==============================================================================
bool QELLabelComponent::canHover() const
{
    // A label behind a modal component cannot be used, so it should not light up either.
    return isEnabled() && isVisible() && ! isCurrentlyBlockedByAnotherModalComponent();
}

void QELLabelComponent::setHovered (bool shouldBeHovered)
{
    // Handlers may report the same state repeatedly; the colours are set only when it really
    // changes.
    if (shouldBeHovered == hovered)
        return;

    hovered = shouldBeHovered;
    updateStateColours();
}

void QELLabelComponent::takeTextAsValueText()
{
    // The parameter interface's setter refreshes the accessible title when the text changes.
    if (getText() != getValueText())
        setValueText (getText());
}

void QELLabelComponent::setDropShadow (bool on, juce::Colour colour, int radius, juce::Point<int> offset)
{
    if (! on)
    {
        setComponentEffect (nullptr);
        repaint();
        return;
    }

    shadow = juce::DropShadow (colour, radius, offset);
    shadowEffect.setShadowProperties (shadow);

    // The effect is attached once. A label that already has its shadow only receives the new
    // properties above.
    if (! isDropShadowOn())
    {
        setComponentEffect (&shadowEffect);
        repaint();
    }
}

//==============================================================================
void QELLabelComponent::mouseEnter (const juce::MouseEvent& event)
{
    setHovered (canHover());
    juce::Label::mouseEnter (event);
}

void QELLabelComponent::mouseExit (const juce::MouseEvent& event)
{
    setHovered (false);
    juce::Label::mouseExit (event);
}

void QELLabelComponent::mouseDown (const juce::MouseEvent& event)
{
    setHovered (canHover());
    juce::Label::mouseDown (event);

    // The click is reported on the press, not on the release, and after the base class has handled
    // the event.
    if (notifyOnClick && isEnabled())
        sendParamChange (ParamChangeKind::click, true, 0);
}

void QELLabelComponent::mouseUp (const juce::MouseEvent& event)
{
    // With the release, a press no longer keeps the hover state alive, so the mouse position
    // decides: letting go outside the label ends it.
    setHovered (canHover() && isMouseOver (false));
    juce::Label::mouseUp (event);
}

void QELLabelComponent::visibilityChanged()
{
    refreshHoverState();
    juce::Label::visibilityChanged();
}

void QELLabelComponent::enablementChanged()
{
    refreshHoverState();
    repaint();
    juce::Label::enablementChanged();
}

void QELLabelComponent::focusGained (FocusChangeType cause)
{
    refreshHoverState();
    juce::Label::focusGained (cause);
}

void QELLabelComponent::focusLost (FocusChangeType cause)
{
    refreshHoverState();
    juce::Label::focusLost (cause);
}

bool QELLabelComponent::keyPressed (const juce::KeyPress& key)
{
    // Return acts as a click only while clicks are reported. The comparison includes the
    // modifiers, so Shift and Return together go on to the base class. Returning true marks the
    // key as used.
    if (notifyOnClick && isEnabled() && key == juce::KeyPress (juce::KeyPress::returnKey))
    {
        sendParamChange (ParamChangeKind::click, true, 0);
        return true;
    }

    return juce::Label::keyPressed (key);
}

std::unique_ptr<juce::ComponentTraverser> QELLabelComponent::createKeyboardFocusTraverser()
{
    return ReadingOrderTraverser::createForStopIn (*this);
}

void QELLabelComponent::setNotifyOnClick (bool shouldNotify)
{
    notifyOnClick = shouldNotify;
    // An editable label keeps its keyboard focus even when clicks are not reported, since it could
    // not be opened for typing by key otherwise.
    setWantsKeyboardFocus (shouldNotify || isEditableOnSingleClick() || isEditableOnDoubleClick());
    // While clicks are reported, pressing the label leaves the focus where it was; the keyboard
    // can still reach it.
    setMouseClickGrabsKeyboardFocus (! shouldNotify);
}

void QELLabelComponent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

//==============================================================================
juce::TextEditor* QELLabelComponent::createEditorComponent()
{
    auto* newEditor = juce::Label::createEditorComponent();

    // Label creates a fresh editor each time editing begins, so the restrictions must be applied
    // to every new one.
    if (restrictInput)
        newEditor->setInputRestrictions (inputMaxLength, inputAllowedCharacters);

    return newEditor;
}

void QELLabelComponent::textWasEdited()
{
    takeTextAsValueText();
}

void QELLabelComponent::textWasChanged()
{
    // Label calls this for text set by code as well, even with dontSendNotification, which
    // silences only the listeners. The comparison in takeTextAsValueText() skips a text that is
    // already the value text.
    takeTextAsValueText();
}

//==============================================================================
void QELLabelComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));

    // With a field, the label's area outside the rounded rectangle is left unfilled.
    if (fieldOn)
        g.fillRoundedRectangle (fieldRectangle.toFloat(), fieldCornerRadius);
    else
        g.fillAll();

    // The drawing is stretched to its placement without keeping its proportions, and it fades with
    // the component's own alpha.
    if (backgroundDrawable != nullptr && backgroundDrawable->isVisible())
        backgroundDrawable->drawWithin (g, backgroundPlacement.toFloat(), juce::RectanglePlacement::stretchToFit,
                                        getAlpha());

    // The frame below uses the colour left behind here: paintText() ends by setting the outline
    // colour, and while an enabled label is edited it is set directly. Changing the colour last
    // set in paintText() would change the frame.
    if (! isBeingEdited())
        paintText (g);
    else if (isEnabled())
        g.setColour (findColour (outlineColourId));

    g.drawRect (getLocalBounds().toFloat(), 1.0f);

    if (groupLinesOn)
        paintGroupLines (g);
}

void QELLabelComponent::paintText (juce::Graphics& g)
{
    auto textAlpha = (! isEnabled() && useDisabledAlpha) ? disabledTextAlpha : 1.0f;
    const auto area = clearOfEndDrawing (getBorderSize().subtractedFrom (getLocalBounds()), backgroundDrawable.get(),
                                         backgroundPlacement);
    const auto textFont = getFont();
    // Without a given count, as many whole lines as fit are allowed, but at least one: an area 40
    // high with a font height of 14 gives 2.
    const auto lines = maxLineCount >= 0 ? maxLineCount
                                         : juce::jmax (1, (int) ((float) area.getHeight() / textFont.getHeight()));
    auto text = getText();

    // The placeholder brings its own alpha, which replaces the one for a disabled label.
    if (text.isEmpty() && emptyText.isNotEmpty())
    {
        text = emptyText;
        textAlpha = emptyTextAlpha;
    }

    const auto textColour = findColour (textColourId);
    const auto textJustification = getJustificationType();
    g.setFont (textFont);

    // The characters before the index keep the normal alpha and the rest get the mask's: index 2
    // splits "00125" into "00" and "125". A negative index counts as 0, and one past the end
    // leaves the tail empty. Text with several lines is drawn without the mask.
    if (useCharMask && lines == 1)
    {
        const auto head = text.substring (0, juce::jmax (0, charMaskIndex));
        const auto tail = text.substring (juce::jmax (0, charMaskIndex));

        g.setColour (textColour.withMultipliedAlpha (textAlpha));
        g.drawText (head, area, textJustification, false);

        g.setColour (textColour.withMultipliedAlpha (charMaskAlpha));
        // Moving the area by the head's width makes the tail follow directly after the head in
        // left-justified text.
        g.drawText (tail, area.translated (roundHalfUp (textFont.getStringWidthFloat (head)), 0), textJustification,
                    false);
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (textAlpha));
        g.drawFittedText (text, area, textJustification, lines, getMinimumHorizontalScale());
    }

    g.setColour (findColour (outlineColourId).withMultipliedAlpha (textAlpha));
}

void QELLabelComponent::paintGroupLines (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    const auto middle = height / 2.0f;
    const auto text = getText();
    // The two spaces leave a gap between the text and the lines; without text there is no gap at
    // all.
    const auto textWidth = text.isEmpty() ? 0.0f : (float) roundedUpWidth (getFont(), text + "  ");
    const auto textJustification = getJustificationType();

    g.setColour (groupLinesColour);

    const auto drawTick = [&] (float x)
    {
        // Ticks run from the middle line to the top edge for the up style and to the bottom edge
        // for any other style except none, which has no ticks.
        if (groupLinesStyle == LabelStyle::groupLinesUp)
            g.drawLine (x, 0.0f, x, middle, groupLinesWidth);
        else if (groupLinesStyle != LabelStyle::groupLinesNone)
            g.drawLine (x, height, x, middle, groupLinesWidth);
    };

    const auto drawLeftLine = [&] (float end)
    {
        g.drawLine (0.0f, middle, end, middle, groupLinesWidth);
        drawTick (0.0f);
    };

    const auto drawRightLine = [&] (float start)
    {
        g.drawLine (start, middle, width, middle, groupLinesWidth);
        drawTick (width);
    };

    // In a label 200 wide whose text takes 60, centred text gets lines from 0 to 70 and from 130
    // to 200. Right-justified text gets one from 0 to 140, and left-justified text one from 60 to
    // 200.
    if (textJustification.testFlags (juce::Justification::horizontallyCentred))
    {
        drawLeftLine (width / 2.0f - textWidth / 2.0f);
        drawRightLine (width / 2.0f + textWidth / 2.0f);
    }
    else if (textJustification.testFlags (juce::Justification::right))
    {
        drawLeftLine (width - textWidth);
    }
    else if (textJustification.testFlags (juce::Justification::left))
    {
        drawRightLine (textWidth);
    }
}
