/*
 * Prepares the look of a small round badge and paints it as two discs with the label's text on
 * top. The style reader fills in a complete set of defaults first and then overrides those the
 * skin sets, so a partial or absent widget still gives a usable style.
 */
#include "controls/GlobalBlockLabel.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
constexpr int defaultBadgeSize = 15;
constexpr int defaultBadgeInset = 3;
constexpr float defaultBadgeFontSize = 10.0f;
} // namespace

GlobalBlockLabelStyle readGlobalBlockLabelStyle (const SkinManager* skin, const juce::XmlElement* widget, int cellWidth)
{
    GlobalBlockLabelStyle style;
    // Measured from the right edge: a cell 60 wide puts the badge at x = 60 - 3 - 15 = 42, ending
    // at 57.
    style.bounds = { cellWidth - defaultBadgeInset - defaultBadgeSize, defaultBadgeInset, defaultBadgeSize,
                     defaultBadgeSize };
    style.font = juce::Font (defaultBadgeFontSize, juce::Font::bold);
    style.textColour = juce::Colour (0xFF26282B);
    style.fillColour = juce::Colour (0xFFE0A030);
    style.ringColour = juce::Colour (0xFF26282B);

    if (widget == nullptr)
        return style;

    const auto& e = *widget;

    if (isSkinAttributeSet (e, "bounds"))
        style.bounds = parseIntRectangle (e.getStringAttribute ("bounds"));

    const auto fontSize = (float) e.getDoubleAttribute ("fontSize", defaultBadgeFontSize);
    // A size without a font name still takes effect, on the bold default font.
    style.font = skin != nullptr && isSkinAttributeSet (e, "font") ? skin->getFont (e.getStringAttribute ("font"), fontSize)
                                                                  : style.font.withHeight (fontSize);

    const std::pair<const char*, juce::Colour*> colours[] = {
        { "fontColor", &style.textColour },
        { "fillColor", &style.fillColour },
        { "ringColor", &style.ringColour },
    };

    for (const auto& [attributeName, target] : colours)
        if (isSkinAttributeSet (e, attributeName))
            *target = parseSkinColour (e.getStringAttribute (attributeName));

    return style;
}

GlobalBlockLabel::GlobalBlockLabel (const GlobalBlockLabelStyle& style)
    : fillColour (style.fillColour), ringColour (style.ringColour)
{
    setBounds (style.bounds);
    setColour (juce::Label::textColourId, style.textColour);
    setFont (style.font);
    setJustificationType (juce::Justification::centred);
    // A label's default border takes 5 pixels on each side, which would leave 5 of a 15-pixel
    // badge for the figures.
    setBorderSize (juce::BorderSize<int> (0));
    setInterceptsMouseClicks (false, false);
}

void GlobalBlockLabel::paint (juce::Graphics& g)
{
    const auto diameter = (float) std::min (getWidth(), getHeight());
    const auto left = (float) getWidth() * 0.5f - diameter * 0.5f;
    // The fill is inset by one pixel all round, leaving the ring visible: diameter 15 gives an
    // inner disc of 13. The clamp keeps tiny badges from getting a negative size.
    const auto inner = std::max (diameter - 2.0f, 0.0f);

    g.setColour (ringColour);
    g.fillEllipse (left, 0.0f, diameter, diameter);
    g.setColour (fillColour);
    g.fillEllipse (left + 1.0f, 1.0f, inner, inner);

    // Drawn last so that the text lies over the discs.
    juce::Label::paint (g);
}
