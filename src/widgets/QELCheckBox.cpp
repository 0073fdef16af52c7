/*
 * A toggle button that places its own tick box and caption, on either side of each other, from a
 * record of properties. A box comes either from a filled record (readSkinProps, then
 * createFromProps) or straight from a skin element (createFromSkin). Font, size and layout choices
 * stay in the record, while colours go into the component's colour table, where painting looks
 * them up. The measured caption width serves both the fitted width and the layout, so measuring
 * and painting must use the same font height.
 */
#include "widgets/QELCheckBox.h"

#include "skin/Rounding.h"
#include "skin/SkinValues.h"

namespace
{
/** The box's focus frame takes the text editors' focus colour. */
constexpr int focusedOutlineColourId = juce::TextEditor::focusedOutlineColourId;

/** The caption is measured with three spaces after it, which keep it clear of the next widget. */
const juce::String captionPadding ("   ");

// An absent attribute leaves the colour as it was, so the caller's value acts as the default.
void readColour (const juce::XmlElement& element, const char* attributeName, juce::Colour& colour)
{
    if (isSkinAttributeSet (element, attributeName))
        colour = parseSkinColour (element.getStringAttribute (attributeName));
}
} // namespace

//==============================================================================
QELCheckBox::QELCheckBox (const juce::String& caption, const CheckBoxProperties& propertiesToUse)
    : juce::ToggleButton (caption),
      properties (propertiesToUse)
{
    auto bounds = properties.bounds;

    // A width of 0 asks for a fit to the caption. This needs the caption and the record, which the
    // initialiser list has already set; the height is taken as given.
    if (bounds.getWidth() == 0)
        bounds.setWidth (getFittedWidth());

    setBounds (bounds);

    // From here on paintButton reads these through findColour(), so a later change of colour goes
    // through setColour() and not through the record.
    setColour (juce::ToggleButton::textColourId, properties.textColor);
    setColour (juce::ToggleButton::tickColourId, properties.tickColor);
    setColour (juce::ToggleButton::tickDisabledColourId, properties.tickDisabledColor);
    setColour (focusedOutlineColourId, properties.focusedOutlineColor);
    setColour (juce::TextButton::buttonColourId, properties.buttonColor);
    setTooltip (properties.toolTip);
}

// Sets neither bounds nor colours; createFromSkin adds them afterwards. The other properties keep
// the record's defaults.
QELCheckBox::QELCheckBox (const juce::String& caption, const juce::Font& font, int fontSize)
    : juce::ToggleButton (caption)
{
    properties.font = font;
    properties.fontSize = fontSize;
}

QELCheckBox::~QELCheckBox() = default;

void QELCheckBox::readSkinProps (const SkinManager* skin, const juce::XmlElement* element,
                                 CheckBoxProperties& props)
{
    // The reset comes before the null check, so a missing skin or element yields the defaults and
    // nothing from an earlier read survives.
    props = CheckBoxProperties();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;

    if (isSkinAttributeSet (e, "bounds"))
        props.bounds = parseIntRectangle (e.getStringAttribute ("bounds"));

    props.text = e.getStringAttribute ("text");
    props.toolTip = e.getStringAttribute ("toolTip");

    if (isSkinAttributeSet (e, "maxLines"))
        props.maxLines = e.getStringAttribute ("maxLines").getIntValue();

    // A typeface the skin does not have leaves the default font in place.
    if (isSkinAttributeSet (e, "font"))
        if (auto typeface = skin->getTypeface (e.getStringAttribute ("font")))
            props.font = juce::Font (typeface);

    // Unlike the record's default, a skin box without a size gets none.
    props.fontSize = e.getStringAttribute ("fontSize").getIntValue();

    readColour (e, "focusedOutlineColor", props.focusedOutlineColor);
    readColour (e, "textColor", props.textColor);
    readColour (e, "buttonColor", props.buttonColor);
    // The tick follows the text colour unless it has a colour of its own, so this must stand
    // between the reading of the two.
    props.tickColor = props.textColor;
    readColour (e, "tickColor", props.tickColor);
    readColour (e, "tickDisabledColor", props.tickDisabledColor);

    props.squareTickBox = e.getBoolAttribute ("squareTickBox", false);
    props.leftTickBox = e.getBoolAttribute ("leftTickBox", true);
    props.textJustify = parseJustification (e.getStringAttribute ("textJustify"));
}

std::unique_ptr<QELCheckBox> QELCheckBox::createFromProps (const CheckBoxProperties& props)
{
    // The text is passed separately because the constructor takes its caption from the argument,
    // not from the record.
    auto box = std::make_unique<QELCheckBox> (props.text, props);
    box->setWantsKeyboardFocus (true);
    return box;
}

//==============================================================================
float QELCheckBox::getTickBoxSize() const noexcept
{
    // The look-and-feel's box is a tenth larger than the font size: size 20 gives 22, or 20 when
    // square.
    const auto size = (float) properties.fontSize;
    return properties.squareTickBox ? size : size * 1.1f;
}

int QELCheckBox::getCaptionWidth() const
{
    const auto font = properties.font.withHeight ((float) properties.fontSize);
    // Rounded up so that a fraction of a pixel is not cut off the caption's area.
    return (int) std::ceil (font.getStringWidthFloat (getButtonText() + captionPadding));
}

int QELCheckBox::getFittedWidth() const
{
    // The gaps used by getLayout are not part of this sum: a box of 22 and a caption of 100 give
    // 122.
    return roundHalfUp (getTickBoxSize()) + getCaptionWidth();
}

QELCheckBox::Layout QELCheckBox::getLayout() const
{
    const auto w = (float) getWidth();
    const auto h = getHeight();
    const auto size = getTickBoxSize();
    const auto captionWidth = getCaptionWidth();
    const auto square = properties.squareTickBox;

    // The square box sits closer to its edge and further from the caption than the look-and-feel's.
    const auto edgeGap = square ? 2.0f : 4.0f;
    const auto captionGap = square ? 8.0f : 5.0f;

    Layout layout;
    float tickX = 0.0f;

    // For a square box of size 20 and a caption 100 wide, the box starts at 2 and the caption at
    // 28.
    if (properties.leftTickBox)
    {
        tickX = edgeGap;
        layout.caption = { (int) (size + captionGap), 0, captionWidth, h };
    }
    else
    {
        layout.caption = { 0, 0, captionWidth, h };
        // With the same sizes in a component 200 wide, tickAfterText puts the box at 100 + 20 + 8
        // = 128, whatever the component's width; otherwise it sits 2 from the right edge, at 178.
        tickX = properties.tickAfterText ? (float) captionWidth + size + captionGap : w - size - 2.0f;
    }

    // Centred vertically: a box of 22 in a height of 24 starts at 1.
    layout.tickBox = { tickX, ((float) h - size) * 0.5f, size, size };
    return layout;
}

void QELCheckBox::fitWidthToText()
{
    // Measures the caption as it is now, so a text set later needs another call.
    setSize (getFittedWidth(), getHeight());
}

// Returns nullptr without a skin or an element. Unlike the route through the record, it takes the
// text colour from "fontColor", does not fit a width of 0 to the caption and does not ask for
// keyboard focus.
std::unique_ptr<QELCheckBox> QELCheckBox::createFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    auto box = std::make_unique<QELCheckBox> (e.getStringAttribute ("text"), skin->getFont (e.getStringAttribute ("font")),
                                              e.getIntAttribute ("fontSize"));
    box->setBounds (readSkinBounds (e));
    box->setDisabledOpacity ((float) e.getDoubleAttribute ("disabledOpacity", 0.5));

    const std::pair<const char*, int> colours[] = {
        { "fontColor", juce::ToggleButton::textColourId },
        { "focusedOutlineColor", juce::TextEditor::focusedOutlineColourId },
        { "buttonColor", juce::TextButton::buttonColourId },
        { "tickColor", juce::ToggleButton::tickColourId },
    };

    // A colour that is not set here is left to the look-and-feel, where findColour() falls back.
    for (auto& [attributeName, colourId] : colours)
        if (isSkinAttributeSet (e, attributeName))
            box->setColour (colourId, parseSkinColour (e.getStringAttribute (attributeName)));

    return box;
}

void QELCheckBox::setDisabledOpacity (float opacity)
{
    if (properties.disabledOpacity == opacity)
        return;

    properties.disabledOpacity = opacity;
    repaint();
}

//==============================================================================
void QELCheckBox::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The same height as in getCaptionWidth, or the caption would not match the area measured for
    // it.
    const auto font = properties.font.withHeight ((float) properties.fontSize);
    const auto enabled = isEnabled();

    if (hasKeyboardFocus (false))
    {
        g.setColour (findColour (focusedOutlineColourId));
        g.drawRect (getLocalBounds(), 1);
    }

    const auto layout = getLayout();
    const auto& tick = layout.tickBox;
    const auto textColour = findColour (juce::ToggleButton::textColourId);

    if (! properties.squareTickBox)
    {
        getLookAndFeel().drawTickBox (g, *this, tick.getX(), tick.getY(), tick.getWidth(), tick.getHeight(),
                                      getToggleState(), enabled, shouldDrawButtonAsHighlighted,
                                      shouldDrawButtonAsDown);
    }
    else
    {
        // A transparent fill stays absent while disabled too.
        const auto fill = findColour (juce::TextButton::buttonColourId);

        if (fill.getARGB() != 0)
        {
            // withAlpha() replaces the alpha instead of scaling it, so without the check above a
            // fully transparent fill would show up when disabled.
            g.setColour (enabled ? fill : fill.withAlpha ((juce::uint8) 0x99));
            g.fillRoundedRectangle (tick, 2.0f);
        }

        if (textColour.getARGB() != 0)
        {
            // Disabled is tested first, so a disabled box keeps the thinnest line even under the
            // mouse.
            const auto thickness = ! enabled                                             ? 0.3f
                                 : (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown) ? 1.1f
                                                                                              : 0.5f;
            g.setColour (textColour);
            g.drawRoundedRectangle (tick, 2.0f, thickness);
        }

        if (getToggleState())
        {
            // The mark is drawn on a grid of 9 by 9 and scaled to the box: in a box of 18 the
            // point (3, 7) lands at (6, 14) from its corner. The transform applies to the points
            // only, so the stroke stays 2.5 thick at any size.
            juce::Path tickMark;
            tickMark.startNewSubPath (1.5f, 3.0f);
            tickMark.lineTo (3.0f, 7.0f);
            tickMark.lineTo (7.0f, 1.0f);

            g.setColour (findColour (enabled ? juce::ToggleButton::tickColourId
                                             : juce::ToggleButton::tickDisabledColourId));
            g.strokePath (tickMark,
                          juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                          juce::AffineTransform::scale (tick.getWidth() / 9.0f, tick.getHeight() / 9.0f)
                              .translated (tick.getX(), tick.getY()));
        }
    }

    // The disabled opacity multiplies the colour's own alpha and affects the caption alone; the
    // box has its own disabled look.
    g.setColour (enabled ? textColour : textColour.withMultipliedAlpha (properties.disabledOpacity));
    g.setFont (font);
    // A minimum scale of 1 keeps the letters from being squeezed: a long caption wraps up to
    // maxLines and is then shortened.
    g.drawFittedText (getButtonText(), layout.caption, properties.textJustify, properties.maxLines, 1.0f);
}
