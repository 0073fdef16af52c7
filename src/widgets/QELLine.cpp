/*
 * Takes a line from skin attributes to the screen: readSkinProps() fills a plain record,
 * applyProps() copies it into the component and derives the dash pattern, and paint() draws from
 * those copies. The pattern is worked out once for each record applied, so painting only tests
 * whether it is empty to choose between a solid and a dashed line.
 */
#include "widgets/QELLine.h"

#include "skin/SkinValues.h"

#include <cmath>

namespace
{
juce::Array<float> parseDashLengths (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ",; \t\r\n", "");
    tokens.removeEmptyStrings();

    juce::Array<float> lengths;

    // Text that does not start with a number reads as 0, which makes the whole line solid in
    // makeDashPattern().
    for (auto& token : tokens)
        lengths.add (token.trim().getFloatValue());

    return lengths;
}

/** The lengths to hand to the framework's dashed line, or none for a solid line. */
juce::Array<float> makeDashPattern (const juce::Array<float>& lengths)
{
    // The negated comparison also rejects NaN, which fails every comparison; infinity passes it
    // and needs the second test.
    for (auto length : lengths)
        if (! (length >= QELLine::minimumDashLength) || ! std::isfinite (length))
            return {};

    auto pattern = lengths;

    // The framework takes dash and gap in pairs. Lengths 5, 2, 3 become 5, 2, 3, 5, 2, 3, so 5 is
    // a dash first and a gap the second time.
    if (pattern.size() % 2 != 0)
        pattern.addArray (lengths);

    return pattern;
}
} // namespace

void QELLine::readSkinProps (const SkinManager* skin, const juce::XmlElement* element, QelLineProperties& props)
{
    props = QelLineProperties();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;

    if (isSkinAttributeSet (e, "bounds"))
        props.bounds = parseIntRectangle (e.getStringAttribute ("bounds"));

    props.ptStart = { (float) e.getDoubleAttribute ("ptStartX"), (float) e.getDoubleAttribute ("ptStartY") };
    props.ptStop = { (float) e.getDoubleAttribute ("ptStopX"), (float) e.getDoubleAttribute ("ptStopY") };
    props.dashLengths = parseDashLengths (e.getStringAttribute ("dashLengths"));
    props.colour = parseSkinColour (e.getStringAttribute ("color"));
    props.lineThickness = (float) e.getDoubleAttribute ("lineThickness");
}

std::unique_ptr<QELLine> QELLine::createFromProps (const QelLineProperties& props)
{
    auto line = std::make_unique<QELLine>();
    line->applyProps (props);
    return line;
}

void QELLine::applyProps (const QelLineProperties& props)
{
    ptStart = props.ptStart;
    ptStop = props.ptStop;
    dashLengths = props.dashLengths;
    dashPattern = makeDashPattern (dashLengths);
    colour = props.colour;
    thickness = props.lineThickness;
    // setBounds() alone would not redraw a line whose colour or points changed within the same
    // bounds.
    setBounds (props.bounds);
    repaint();
}

void QELLine::paint (juce::Graphics& g)
{
    const juce::Line<float> line (ptStart, ptStop);

    // The framework draws nothing at thickness 0; the skin means its thinnest line.
    const auto drawnThickness = thickness > 0.0f ? thickness
                                                 : 1.0f / g.getInternalContext().getPhysicalPixelScaleFactor();
    g.setColour (colour);

    if (dashPattern.isEmpty())
        g.drawLine (line, drawnThickness);
    else
        g.drawDashedLine (line, dashPattern.getRawDataPointer(), dashPattern.size(), drawnThickness);
}
