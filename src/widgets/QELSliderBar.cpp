/*
 * Builds a value bar from a skin record and passes values both ways between a parameter and a JUCE
 * slider. Incoming values move the slider silently and bring their own text, while drags, typed
 * numbers, clicks and keys go out through sendParamChange(), whose receiver reads the details back
 * from the getters. The look-and-feel keeps its own copy of the slider style, so a style change
 * has to be handed to it again. The slider can be replaced at run time and may be absent, which is
 * why the methods that use it test for null.
 */
#include "widgets/QELSliderBar.h"

#include "skin/Rounding.h"
#include "skin/SkinValues.h"
#include "widgets/ReadingOrderTraverser.h"

namespace
{
// The same characters as the text entry's input filter in editorShown(), so a number cut out of
// the value text can also be typed back.
constexpr auto numberCharacters = "0123456789.-";

/** A rectangle of the slider's own area, or the whole slider when it is narrower or lower than 1. */
juce::Rectangle<int> orWholeSlider (juce::Rectangle<int> area, juce::Rectangle<int> sliderBounds)
{
    // The result is local to the slider, so the fallback starts at 0, 0 and not at the slider's
    // position in the bar: bounds of 60, 2, 120, 16 give 0, 0, 120, 16.
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return { 0, 0, sliderBounds.getWidth(), sliderBounds.getHeight() };

    return area;
}

juce::Colour readColour (const juce::XmlElement& element, const char* attributeName)
{
    return parseSkinColour (element.getStringAttribute (attributeName));
}

void readSliderStyle (const SkinManager& skin, const juce::XmlElement& e, QELSliderBarStyle& style)
{
    // Has to be read before the next two rectangles, which fall back to its size.
    style.sliderBounds = parseIntRectangle (e.getStringAttribute ("bounds"));
    style.boundsSlider = orWholeSlider (parseIntRectangle (e.getStringAttribute ("boundsSlider")), style.sliderBounds);
    style.boundsTextBox = orWholeSlider (parseIntRectangle (e.getStringAttribute ("boundsTextBox")), style.sliderBounds);
    style.backgroundColour = readColour (e, "backgroundColour");
    style.trackColour = readColour (e, "trackColour");
    style.borderColour = readColour (e, "borderColour");
    style.borderLineThickness = (float) e.getDoubleAttribute ("borderLineThickness", 1.0);
    style.textBackgroundColour = readColour (e, "textBackgroundColour");
    style.textColour = readColour (e, "textColour");
    style.textOutlineColour = readColour (e, "textOutlineColour");
    style.textEditBackgroundColour = readColour (e, "textEditBackgroundColour");
    style.textEditColour = readColour (e, "textEditColour");
    style.textEditHighlightColour = readColour (e, "textEditHighlightColour");
    style.textEditHighlightedTextColour = readColour (e, "textEditHighlightedTextColour");
    style.textEditOutlineColour = readColour (e, "textEditOutlineColour");
    style.textJustify = parseJustification (e.getStringAttribute ("textJustify"));
    // Without a font attribute the JUCE default font is used; createSliderTextBox() sets the
    // height from fontSize in either case.
    style.font = isSkinAttributeSet (e, "font") ? skin.getFont (e.getStringAttribute ("font")) : juce::Font();
    style.fontSize = (float) e.getDoubleAttribute ("fontSize");
}

/** NaN reads as 0; everything else is clamped to 0..1. */
float clampProportion (float proportion)
{
    // NaN needs its own test because comparisons with it are false, so jlimit would let it through
    // to the slider.
    return std::isnan (proportion) ? 0.0f : juce::jlimit (0.0f, 1.0f, proportion);
}

/** Where the slider's value lies in its range; 0 for an empty range. */
float proportionOf (const juce::Slider& slider)
{
    const auto span = slider.getMaximum() - slider.getMinimum();

    // Written as a negated test so that a NaN span also ends here and does not reach the division.
    // With a range of 0 to 10, a value of 2.5 gives 0.25.
    if (! (span > 0.0))
        return 0.0f;

    return (float) ((slider.getValue() - slider.getMinimum()) / span);
}

// Styles not listed here are drawn as vertical. setSliderProps() uses LinearBar, which is
// horizontal.
bool isHorizontalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
        || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}
} // namespace

void readQELSliderBarProperties (const SkinManager* skin, const juce::XmlElement* element,
                                 QELSliderBarProperties& props)
{
    // The reset also puts fillMode back to 0, which the skin does not supply.
    props = QELSliderBarProperties();

    if (skin == nullptr || element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "label")
                               QELLabelComponent::readSkinProps (skin, child, props.label);
                           else if (name == "modifier")
                               readModifierGlyphStyle (child, props.modifier);
                           else if (name == "slider")
                               readSliderStyle (*skin, *child, props.slider);
                       });
}

//==============================================================================
QELSliderBar::LnF::LnF()
{
    // Starting colours for the text entry. editorShown() sets the background, text, highlight and
    // outline again from the style on each editor; the focused outline and the shadow stay as set
    // here.
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
    setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    setColour (juce::TextEditor::textColourId, juce::Colours::black);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
}

// The position p is a pixel coordinate on the same axis as x or y, not a proportion. Fill modes
// other than 1 and 2 are treated as 0.
juce::Rectangle<float> QELSliderBar::LnF::getTrackRectangle (int fillMode, bool vertical, float x, float y,
                                                             float width, float height, float p)
{
    // Guards the division by length below; the negated form also turns away NaN sizes.
    if (! (width > 0.0f && height > 0.0f))
        return {};

    // Along the axis the position runs from start over length; across it the track is full.
    const auto start = vertical ? y : x;
    const auto length = vertical ? height : width;
    const auto span = [&] (float from, float size)
    {
        return vertical ? juce::Rectangle<float> (x, from, width, size) : juce::Rectangle<float> (from, y, size, height);
    };

    // The middle fill is the same for both directions, since it is measured from the centre. With
    // x 0 and width 200, p 50 gives q 0.25 and a track from 50 to 100; p 150 gives q 0.75 and a
    // track from 100 to 150.
    if (fillMode == 2)
    {
        const auto q = (p - start) / length;
        const auto centre = start + length / 2.0f;

        // Near the middle the fill would shrink to nothing, so a line one pixel thick marks the
        // centre instead. At a width of 200 this covers positions from about 98 to 102.
        if (std::abs (q - 0.5f) <= 0.01f)
            return span (centre, 1.0f);

        if (q < 0.5f)
            return span (start + q * length, (0.5f - q) * length);

        return span (centre, (q - 0.5f) * length);
    }

    // A vertical bar grows upwards, so its fills swap ends.
    if (fillMode == 1)
        return vertical ? span (start, p - start) : span (p, start + length - p);

    // For y 0, height 100 and p 30, the vertical bar is filled from 30 down to 100, and fill mode
    // 1 takes the other part, 0 to 30.
    return vertical ? span (p, start + length - p) : span (start, p - start);
}

void QELSliderBar::LnF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle sliderStyle, juce::Slider&)
{
    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);

    g.setColour (style.backgroundColour);
    g.fillRect (area);

    g.setColour (style.trackColour);
    g.fillRect (getTrackRectangle (style.fillMode, ! isHorizontalStyle (sliderStyle), area.getX(), area.getY(),
                                   area.getWidth(), area.getHeight(), sliderPos));

    // The border comes last so that the background and the track do not paint over it.
    g.setColour (style.borderColour);
    g.drawRect (area, style.borderLineThickness);
}

// Both rectangles may overlap, which is how the value text comes to lie over the bar.
juce::Slider::SliderLayout QELSliderBar::LnF::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = style.boundsSlider;
    layout.textBoxBounds = style.boundsTextBox;
    return layout;
}

juce::Label* QELSliderBar::LnF::createSliderTextBox (juce::Slider& slider)
{
    // The base class creates the label with its own colours, so the style is applied afterwards.
    // The slider takes ownership of the returned label.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setJustificationType (juce::Justification (style.textJustify));
    label->setColour (juce::Label::backgroundColourId, style.textBackgroundColour);
    label->setColour (juce::Label::textColourId, style.textColour);
    label->setColour (juce::Label::outlineColourId, style.textOutlineColour);
    label->setFont (style.font.withHeight (style.fontSize));
    // Listening to the label is what brings the call to editorShown() when the text entry opens.
    label->addListener (this);
    return label;
}

void QELSliderBar::LnF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // During editing the text is left out, because the editor on top of the label shows it and a
    // second copy could show through.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // As many lines as fit in full, but at least one: a height of 30 with a font height of 12
        // gives 2.
        const auto lines = juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight()));
        const auto textColour = label.findColour (juce::Label::textColourId);

        g.setFont (font);

        // A copy in the contrasting colour, one pixel left and down, keeps the text readable over
        // the track and the background alike.
        g.setColour (textColour.contrasting (1.0f).withMultipliedAlpha (alpha));
        g.drawFittedText (label.getText(), textArea.translated (-1, 1), label.getJustificationType(), lines,
                          label.getMinimumHorizontalScale());

        g.setColour (textColour.withMultipliedAlpha (alpha));
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(), lines,
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

void QELSliderBar::LnF::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // At most 8 characters, so a typed entry stays a short number.
    editor.setInputRestrictions (8, ".-0123456789");
    editor.setColour (juce::TextEditor::backgroundColourId, style.textEditBackgroundColour);
    editor.setColour (juce::TextEditor::textColourId, style.textEditColour);
    editor.setColour (juce::TextEditor::highlightColourId, style.textEditHighlightColour);
    editor.setColour (juce::TextEditor::highlightedTextColourId, style.textEditHighlightedTextColour);
    editor.setColour (juce::TextEditor::outlineColourId, style.textEditOutlineColour);
    // The label put its text into the editor before this call; give that text the colour too.
    editor.applyColourToAllText (style.textEditColour);

    // Without a units text the entry keeps the value text as the label gave it.
    if (unitsText.isEmpty())
        return;

    const auto text = editor.getText();
    const auto number = text.retainCharacters (numberCharacters);

    // "12.5 ms" becomes "12.5". A text without number characters, such as "Off", stays as it is
    // rather than leaving an empty entry, and a plain number needs no change.
    if (number.isNotEmpty() && number != text)
    {
        // No change message is sent, since the user has not typed anything yet. Selecting all lets
        // the first key typed replace the number.
        editor.setText (number, false);
        editor.selectAll();
    }
}

//==============================================================================
QELSliderBar::QELSliderBar()
{
    setWantsKeyboardFocus (true);
    // As a focus container the bar supplies the traverser for its children, so focus inside the
    // slider or its text entry is moved by createKeyboardFocusTraverser().
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

QELSliderBar::~QELSliderBar()
{
    removeSlider();
}

std::unique_ptr<QELSliderBar> QELSliderBar::createFromProps (const QELSliderBarProperties& props)
{
    auto bar = std::make_unique<QELSliderBar>();
    bar->setBounds (props.bounds);
    bar->setLabelProps (props.label);
    bar->setModifierStyle (props.modifier);
    bar->repaint();
    bar->setSliderProps (props.slider);
    return bar;
}

//==============================================================================
void QELSliderBar::setLabelProps (const LabelStyle& style)
{
    props.label = style;

    // The old caption is detached while it still exists; the assignment below then destroys it.
    if (caption != nullptr)
        removeChildComponent (caption.get());

    caption = std::make_unique<QELLabelComponent>();
    QELLabelComponent::applyProps (*caption, style);
    // Clicks on the caption fall through to the bar, so mouseDown() handles them like clicks on
    // the bar itself.
    caption->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*caption);
}

void QELSliderBar::setModifierStyle (const ModifierGlyphStyle& style)
{
    props.modifier = style;
    repaint();
}

void QELSliderBar::setSliderProps (const QELSliderBarStyle& style)
{
    // Replaces the whole slider style, fillMode included, so a mode chosen with setFillMode() has
    // to be set again after this call.
    props.slider = style;
    removeSlider();

    slider = std::make_unique<QELSlider>();
    addAndMakeVisible (*slider);
    slider->addListener (this);
    slider->addBarListener (this);
    slider->setBounds (style.sliderBounds);
    slider->setSliderStyle (juce::Slider::LinearBar);
    // A style other than NoTextBox makes the slider create its label. Where the label lies is
    // decided by getSliderLayout(), not by the size given here.
    slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 60, 18);
    slider->setTextBoxIsEditable (true);
    slider->setNumDecimalPlacesToDisplay (4);
    // With the nested flag set, presses on the slider and on its text box also arrive in this
    // component's mouseDown().
    slider->addMouseListener (this, true);

    // The style must be in place before the look-and-feel is attached: attaching makes the slider
    // rebuild its text box through createSliderTextBox(), which reads the style.
    feel.setStyle (style);
    slider->setLookAndFeel (&feel);
}

void QELSliderBar::removeSlider()
{
    // Nothing to do on the first setSliderProps() call, when no slider exists yet.
    if (slider == nullptr)
        return;

    // The look-and-feel outlives every slider that used it.
    slider->setLookAndFeel (nullptr);
    removeChildComponent (slider.get());
    slider.reset();
}

void QELSliderBar::setFillMode (int mode)
{
    if (mode == props.slider.fillMode)
        return;

    // The mode is kept in the record and copied to the look-and-feel, which draws from its own
    // copy. Repainting the bar repaints the slider inside it.
    props.slider.fillMode = mode;
    feel.setStyle (props.slider);
    repaint();
}

//==============================================================================
void QELSliderBar::setDisplayValue (float proportion, const juce::String& text)
{
    // The thumb index is negative when nothing is dragged. During a drag the position is left to
    // the mouse, and just the text below follows the incoming value.
    if (slider != nullptr && slider->getThumbBeingDragged() < 0)
        setProportion (clampProportion (proportion));

    setValueText (text);
}

void QELSliderBar::setValueText (const juce::String& text)
{
    if (disableOnChar)
    {
        const auto shouldDisable = text.startsWithChar (disableChar);

        // Acts on a change of state alone. If "(a)" is followed by "(b)", the second text must not
        // save the tooltip again, or the empty one would replace the saved one.
        if (shouldDisable != disabledByValueText)
        {
            disabledByValueText = shouldDisable;

            if (shouldDisable)
                savedTooltip = getTooltip();

            const auto& shownTooltip = shouldDisable ? disabledTooltip : savedTooltip;
            setTooltip (shownTooltip);

            // The slider covers part of the bar and answers for its own tooltip there, so it gets
            // the same text.
            if (slider != nullptr)
                slider->setTooltip (shownTooltip);

            setEnabled (! shouldDisable);
        }
    }

    // The qualified name is needed: a plain setValueText() would call this function again without
    // end.
    QELEffectParam::setValueText (text);

    if (slider != nullptr)
    {
        slider->setValueText (text);
        // The slider does not notice a new value text by itself, and its value may be unchanged,
        // so the text box is refreshed explicitly.
        slider->updateText();
    }
}

float QELSliderBar::getProportion() const
{
    return slider != nullptr ? proportionOf (*slider) : 0.0f;
}

void QELSliderBar::setProportion (float proportion)
{
    if (slider == nullptr)
        return;

    const auto p = clampProportion (proportion);
    // Without notification sliderValueChanged() is not called, so a value set from outside is not
    // reported back as a user change.
    slider->setValue (slider->getMinimum() + (slider->getMaximum() - slider->getMinimum()) * p,
                      juce::dontSendNotification);
    updateAccessibleTitle();
}

// Takes effect with the next setValueText(); the text already shown is not tested.
void QELSliderBar::setDisableOnLeadingChar()
{
    disableOnChar = true;
    disableChar = disableCharacter;
}

void QELSliderBar::disableScrollWheel()
{
    // Applies to the present slider, so it has to be called after setSliderProps(), and again when
    // the slider is replaced.
    if (slider != nullptr)
        slider->setScrollWheelEnabled (false);
}

//==============================================================================
void QELSliderBar::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // Tested before the left button, since a Ctrl-click on macOS also asks for the popup menu; the
    // return keeps it from being reported as a click too.
    if (event.mods.isPopupMenu())
    {
        const auto openModifier = isRightClickModifier() && isModifierAssignable();
        sendParamChange (openModifier ? ParamChangeKind::openModifier : ParamChangeKind::contextMenu, false, 0);
        return;
    }

    // A double click reports twice: click for the first press, then doubleClick for the second.
    // Further presses in the same series count as doubleClick.
    if (event.mods.isLeftButtonDown())
        sendParamChange (event.getNumberOfClicks() > 1 ? ParamChangeKind::doubleClick : ParamChangeKind::click,
                         false, 0);
}

void QELSliderBar::paint (juce::Graphics& g)
{
    // Drawn by the bar itself, so the caption and the slider, being children, lie over the glyph
    // where they overlap.
    if (isModifierAssignable())
        ModifierGlyph::draw (g, props.modifier, isModifierActive());
}

bool QELSliderBar::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
    {
        if (slider != nullptr)
            slider->showTextBox();

        // Return is answered as not handled even after opening the text box, so the key is still
        // offered to the parent.
        return false;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
    {
        // Arrow keys report a step and leave the slider alone; the bar moves when a new value is
        // set from outside.
        sendParamChange (getWheelStepCommand (true), false, 0);
        return true;
    }

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
    {
        sendParamChange (getWheelStepCommand (false), false, 0);
        return true;
    }

    // Both the key code and the typed character are compared, in either case, because they can
    // differ. Ctrl+M is left unhandled.
    const auto isM = code == 'M' || code == 'm' || key.getTextCharacter() == 'M' || key.getTextCharacter() == 'm';

    if (isM && ! key.getModifiers().isCtrlDown() && isModifierAssignable())
    {
        sendParamChange (ParamChangeKind::openModifier, false, 0);
        return true;
    }

    return false;
}

std::unique_ptr<juce::ComponentTraverser> QELSliderBar::createKeyboardFocusTraverser()
{
    return ReadingOrderTraverser::createForStopIn (*this);
}

std::unique_ptr<juce::AccessibilityHandler> QELSliderBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

//==============================================================================
void QELSliderBar::sliderValueChanged (juce::Slider* changedSlider)
{
    // Stored before the report so that the receiver can read it with getLastProportion().
    // setProportion() leaves this field alone.
    lastProportion = proportionOf (*changedSlider);
    sendParamChange (ParamChangeKind::continuousChange, false, 0);
}

void QELSliderBar::valueEntered (QELSlider&)
{
    // The slider has already stored the number at this point, so getFloatValue() returns it during
    // the report.
    sendParamChange (ParamChangeKind::typedValue, false, 0);
}

juce::uint16 QELSliderBar::getValue() const
{
    if (slider == nullptr)
        return 0;

    // A proportion of 0.5 gives 32767 and 1.0 gives 65534, so the result fits in 16 bits.
    return (juce::uint16) roundHalfUp (clampProportion (getProportion()) * 65534.0);
}

float QELSliderBar::getFloatValue() const
{
    return slider != nullptr ? slider->getTypedValue() : 0.0f;
}

void QELSliderBar::modifierActiveChanged()
{
    updateAccessibleTitle();
    // paint() passes the active state to the glyph, so a change shows after a repaint.
    repaint();
}

void QELSliderBar::unitsChanged()
{
    // The look-and-feel reads this when a text entry opens, so an entry already open keeps its
    // text.
    feel.setUnitsText (getUnitsText());
}

void QELSliderBar::modifierAssignableChanged()
{
    updateAccessibleTitle();
    repaint();
}

void QELSliderBar::refreshDisplay()
{
    // The caption does not exist until setLabelProps() has run; a name set earlier needs another
    // call to appear.
    if (caption != nullptr)
        caption->setText (getParamName(), juce::dontSendNotification);
}
