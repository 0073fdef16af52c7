/*
 * Fills a title-bar button's record from its skin widget: each image is fetched by the name in its
 * attribute and wrapped in a drawable the record owns, then tooltip and position are copied.
 */
#include "LookAndFeelStyles.h"

#include "skin/SkinManager.h"

void TitlebarButtonImages::read (const SkinManager& skin, const juce::XmlElement& widget, bool withOnImages)
{
    const auto setImage = [this, &skin, &widget] (const char* attributeName, int slot)
    {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (skin.getImage (widget.getStringAttribute (attributeName)));
        images[slot] = std::move (drawable);
    };

    setImage ("upImage", up);
    setImage ("overImage", over);
    setImage ("downImage", down);

    // When this is skipped the three "on" slots are not cleared: a record read before keeps its
    // earlier images.
    if (withOnImages)
    {
        setImage ("upImageOn", upOn);
        setImage ("overImageOn", overOn);
        setImage ("downImageOn", downOn);
    }

    toolTip = widget.getStringAttribute ("toolTip");
    x = widget.getIntAttribute ("positionX");
    y = widget.getIntAttribute ("positionY");
}
