#include "controls/GlobalBlockLabel.h"

GlobalBlockLabel::GlobalBlockLabel (const GlobalBlockLabelStyle& style)
    : fillColour (style.fillColour), ringColour (style.ringColour)
{
    setBounds (style.bounds);
    setColour (juce::Label::textColourId, style.textColour);
    setFont (style.font);
    setJustificationType (juce::Justification::centredBottom);
    setInterceptsMouseClicks (false, false);
}

void GlobalBlockLabel::paint (juce::Graphics& g)
{
    const auto diameter = (float) std::min (getWidth(), getHeight());
    const auto left = (float) getWidth() * 0.5f - diameter * 0.5f;
    const auto inner = std::max (diameter - 2.0f, 0.0f);

    g.setColour (ringColour);
    g.fillEllipse (left, 0.0f, diameter, diameter);
    g.setColour (fillColour);
    g.fillEllipse (left + 1.0f, 1.0f, inner, inner);

    juce::Label::paint (g);
}
