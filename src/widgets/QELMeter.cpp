/*
 * Draws a bar of three coloured zones whose lit length follows a level. A record read from the
 * skin gives colours, direction and scale mode; setLevel() converts a linear value to decibels,
 * then to a fraction of the bar, and hands it to setNormalizedLevel(), which stores it for
 * painting. In the VU modes setLevel() also writes zone positions into the meter's own record,
 * replacing those applied from the skin, so a newly applied record keeps its positions only until
 * the next such call.
 */
#include "widgets/QELMeter.h"

#include "skin/SkinValues.h"

namespace
{
/** A zone position or length in whole pixels: half a pixel added, then truncated. */
int toPixels (float value)
{
    // 10.4 gives 10 and 10.5 gives 11.
    return (int) (value + 0.5f);
}

// A missing attribute leaves the colour as it was; the fallback order in readSkinProps() depends
// on this.
void readColour (const juce::XmlElement& element, const char* attributeName, juce::Colour& colour)
{
    if (isSkinAttributeSet (element, attributeName))
        colour = parseSkinColour (element.getStringAttribute (attributeName));
}

int parseScaleMode (const juce::String& text)
{
    if (text == "gain")
        return MeterProperties::gainScale;
    if (text == "vu")
        return MeterProperties::vuScale;
    if (text == "vu_internal")
        return MeterProperties::internalVuScale;
    return MeterProperties::noScale;
}
} // namespace

void QELMeter::readSkinProps (const juce::XmlElement* element, MeterProperties& props)
{
    props = MeterProperties();

    if (element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    if (isSkinAttributeSet (*element, "clipAt"))
        props.clipPosition = (float) element->getDoubleAttribute ("clipAt");

    if (isSkinAttributeSet (*element, "preclipAt"))
        props.preClipPosition = (float) element->getDoubleAttribute ("preclipAt");

    // The general colours go to the normal and the pre-clip zone first, so that the pre-clip
    // attributes further down can replace them. Read the other way round, fillColorOn would
    // overwrite fillColorOnPreClip. The clip colours have no such fallback.
    readColour (*element, "fillColorOn", props.onColour);
    readColour (*element, "fillColorOn", props.preClipOnColour);
    readColour (*element, "fillColorOff", props.offColour);
    readColour (*element, "fillColorOff", props.preClipOffColour);
    readColour (*element, "fillColorOnPreClip", props.preClipOnColour);
    readColour (*element, "fillColorOffPreClip", props.preClipOffColour);
    readColour (*element, "fillColorOnClip", props.clipOnColour);
    readColour (*element, "fillColorOffClip", props.clipOffColour);

    props.horizontal = element->getStringAttribute ("mode") == "horizontal";
    props.scaleMode = parseScaleMode (element->getStringAttribute ("type"));
}

std::unique_ptr<QELMeter> QELMeter::createFromProps (const MeterProperties& props)
{
    auto meter = std::make_unique<QELMeter>();
    meter->applyProps (props);
    return meter;
}

void QELMeter::applyProps (const MeterProperties& newProps)
{
    props = newProps;
    // NaN fails the comparison and becomes 0 like a negative position.
    props.clipPosition = props.clipPosition > 0.0f ? juce::jmin (props.clipPosition, 1.0f) : 0.0f;
    setBounds (props.bounds);
    repaint();
}

float QELMeter::setLevel (float value, float minimumDb, float maximumDb)
{
    const auto mode = props.scaleMode;

    if (mode != MeterProperties::gainScale && mode != MeterProperties::vuScale
        && mode != MeterProperties::internalVuScale)
    {
        setNormalizedLevel (0.0f);
        return 0.0f;
    }

    const auto gain = mode == MeterProperties::gainScale;
    // The floor keeps zero, negative values and NaN away from the logarithm: 20 log10 of 0.001 is
    // -60 dB, 10 log10 of 0.00001 is -50 dB.
    const auto floor = gain ? 0.001f : 0.00001f;
    const auto decibels = (gain ? 20.0f : 10.0f) * std::log10 (value > floor ? value : floor);
    const auto clamped = juce::jmin (juce::jmax (decibels, minimumDb), maximumDb);

    // Negated so that a NaN limit ends here too, before anything is divided by the span.
    if (! (maximumDb > minimumDb))
    {
        setNormalizedLevel (0.0f);
        return clamped;
    }

    const auto span = maximumDb - minimumDb;

    if (mode == MeterProperties::vuScale)
    {
        // The place of 0 dB along the bar: a range of -30..+10 dB gives 30 / 40 = 0.75.
        props.clipPosition = -minimumDb / span;
    }
    else if (mode == MeterProperties::internalVuScale)
    {
        // With a range of -40..+20 dB the pre-clip zone starts at 40 / 60, about 0.67, and the
        // clip zone at 52 / 60, about 0.87.
        props.preClipPosition = -minimumDb / span;
        props.clipPosition = (12.0f - minimumDb) / span;
    }

    // On the gain scale with a range of -60..0 dB, a value of 0.5 is about -6 dB and fills 54 / 60
    // = 0.9 of the bar.
    setNormalizedLevel ((clamped - minimumDb) / span);
    return clamped;
}

void QELMeter::setNormalizedLevel (float newLevel)
{
    const auto clamped = newLevel > 0.0f ? juce::jmin (newLevel, 1.0f) : 0.0f;

    if (clamped == level)
        return;

    level = clamped;
    repaint();
}

//==============================================================================
void QELMeter::paint (juce::Graphics& g)
{
    if (props.horizontal)
        paintHorizontal (g);
    else
        paintVertical (g);
}

void QELMeter::paintVertical (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    // y counts downwards, so positions are turned round. At height 100, with zones from 0.6 and
    // 0.8 and a level of 0.9, preClipY is 40, clipY is 20 and top is 10.
    const auto preClipY = toPixels ((1.0f - props.preClipPosition) * (float) h);
    const auto clipY = toPixels ((1.0f - props.clipPosition) * (float) h);
    const auto lit = toPixels (level * (float) h);
    const auto top = h - lit;

    // Painted from back to front: each zone covers the upper end of the one before, so the clip
    // zone must come last.
    g.setColour (props.offColour);
    g.fillRect (0, 0, w, h);
    g.setColour (props.preClipOffColour);
    g.fillRect (0, 0, w, preClipY);
    g.setColour (props.clipOffColour);
    g.fillRect (0, 0, w, clipY);

    g.setColour (props.onColour);
    g.fillRect (0, top, w, lit);

    // Only a level that reaches into the zone lights it; otherwise the height would be zero or
    // negative.
    if (top < preClipY)
    {
        g.setColour (props.preClipOnColour);
        g.fillRect (0, top, w, preClipY - top);
    }

    if (top < clipY)
    {
        g.setColour (props.clipOnColour);
        g.fillRect (0, top, w, clipY - top);
    }
}

void QELMeter::paintHorizontal (juce::Graphics& g)
{
    // Here x grows with the level, so nothing is turned round. At width 200, with zones from 0.5
    // and 0.75 and a level of 0.6, the bar is lit to 120, in the pre-clip colour from 100, and the
    // clip zone from 150 stays unlit.
    const auto w = getWidth(), h = getHeight();
    const auto preClipX = toPixels ((float) w * props.preClipPosition);
    const auto clipX = toPixels ((float) w * props.clipPosition);
    const auto lit = toPixels ((float) w * level);

    g.setColour (props.offColour);
    g.fillRect (0, 0, w, h);
    g.setColour (props.preClipOffColour);
    g.fillRect (preClipX, 0, w - preClipX, h);
    g.setColour (props.clipOffColour);
    g.fillRect (clipX, 0, w - clipX, h);

    g.setColour (props.onColour);
    g.fillRect (0, 0, juce::jmin (lit, w), h);

    if (lit > preClipX)
    {
        g.setColour (props.preClipOnColour);
        g.fillRect (preClipX, 0, lit - preClipX, h);
    }

    if (lit > clipX)
    {
        g.setColour (props.clipOnColour);
        g.fillRect (clipX, 0, lit - clipX, h);
    }
}
