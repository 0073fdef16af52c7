#include "PelvoxControl.h"

#include "skin/SkinValues.h"

void readPelvoxControlProperties (const SkinManager* skin, const juce::XmlElement* element,
                                  PelvoxControlProperties& props)
{
    props = PelvoxControlProperties();

    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    for (auto* child : element->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = child->getStringAttribute ("name");

        if (name == "imageSpeaker")
        {
            props.imageBounds = parseIntRectangle (child->getStringAttribute ("imagePlacement"));
            const auto imageName = child->getStringAttribute ("image");

            if (imageName.contains (".svg"))
            {
                if (auto* drawable = skin->getDrawable (imageName, false))
                    props.image = drawable->createCopy();
            }
            else if (imageName.contains (".png"))
            {
                auto drawable = std::make_shared<juce::DrawableImage>();
                drawable->setImage (skin->getImage (imageName));
                props.image = drawable;
            }
        }
        else if (name == "mic")
        {
            props.travel = parseIntRectangle (child->getStringAttribute ("travel_bounds"));
            props.colour = parseSkinColour (child->getStringAttribute ("color"));
            props.ringDiameter = child->getIntAttribute ("diameter_ring");
            props.centreDiameter = child->getIntAttribute ("diameter_center");
            props.topIsZero = child->getBoolAttribute ("topIsZero");
        }
    }
}

//==============================================================================
std::unique_ptr<PelvoxControl> PelvoxControl::create (const PelvoxControlProperties& props)
{
    auto control = std::make_unique<PelvoxControl>();
    control->setBounds (props.bounds);
    control->setImage (props.image.get(), props.imageBounds);
    control->setupHandle (props.colour, props.ringDiameter, props.centreDiameter, props.travel, props.topIsZero);
    return control;
}

void PelvoxControl::setImage (const juce::Drawable* drawable, juce::Rectangle<int> bounds)
{
    imageBounds = bounds;
    image = drawable != nullptr ? drawable->createCopy() : nullptr;
    repaint();
}

void PelvoxControl::setupHandle (juce::Colour colour, int ring, int centre, juce::Rectangle<int> newTravel,
                                 bool newTopIsZero)
{
    handleColour = colour;
    ringDiameter = ring;
    centreDiameter = centre;
    travel = newTravel;
    topIsZero = newTopIsZero;
    setSpeakerPosition (horizontal, 0.0f);
    setSpeakerPosition (vertical, 0.0f);
}

void PelvoxControl::setSpeakerPosition (int axis, float position)
{
    const auto v = juce::jlimit (0.0f, 1.0f, position);

    if (axis == horizontal)
    {
        handleCentre.x = travel.getX() + juce::roundToInt ((float) travel.getWidth() * v);
    }
    else
    {
        const auto d = juce::roundToInt ((float) travel.getHeight() * v);
        handleCentre.y = topIsZero ? travel.getY() + d : travel.getBottom() - d;
    }

    repaint();
}

void PelvoxControl::paint (juce::Graphics& g)
{
    if (image != nullptr)
        image->drawWithin (g, imageBounds.toFloat(), juce::RectanglePlacement::stretchToFit, getAlpha());

    const auto centre = handleCentre.toFloat();
    g.setColour (handleColour);
    g.fillEllipse (juce::Rectangle<float> ((float) centreDiameter, (float) centreDiameter).withCentre (centre));
    g.drawEllipse (juce::Rectangle<float> ((float) ringDiameter, (float) ringDiameter).withCentre (centre), 1.0f);
}
