#include "skin/SvgDrawing.h"

#include "skin/ImageLoader.h"

#include <cmath>

namespace
{
/** The bytes of a base64 "data:" link of a PNG or JPEG picture, as the framework's SVG reader
    takes them; an empty block for any other link. */
juce::MemoryBlock decodeDataLink (const juce::String& link)
{
    if (! link.startsWith ("data:"))
        return {};

    const auto comma = link.indexOfChar (',');

    if (comma < 0)
        return {};

    const auto format = link.substring (5, comma).trim();
    const auto semicolon = format.indexOfChar (';');
    const auto mime = format.substring (0, semicolon).trim();

    if (! format.substring (semicolon + 1).trim().equalsIgnoreCase ("base64")
        || ! (mime.equalsIgnoreCase ("image/png") || mime.equalsIgnoreCase ("image/jpeg")))
        return {};

    juce::MemoryOutputStream bytes;

    if (! juce::Base64::convertFromBase64 (bytes, link.substring (comma + 1).removeCharacters ("\t\n\r ")))
        return {};

    return bytes.getMemoryBlock();
}

/** The framework scales a picture to the element's width and height (the picture's own size when
    they are absent) before it places it; a size below a pixel or beyond the loader's limits would
    break its arithmetic or its memory. */
bool hasDrawableSize (const juce::XmlElement& element, const juce::Image& image)
{
    const auto readSize = [&element] (const char* name, int pictureSize)
    {
        const auto value = element.hasAttribute (name) ? element.getStringAttribute (name).getFloatValue() : (float) pictureSize;
        return std::isfinite (value) && value < (float) ImageLoader::maxSide + 1.0f ? (juce::int64) value : (juce::int64) 0;
    };

    return ImageLoader::isWithinLimits (readSize ("width", image.getWidth()), readSize ("height", image.getHeight()));
}

/** The link to the same picture as PNG bytes written by this program, or an empty text when the
    picture does not decode or cannot be drawn at the element's size. */
juce::String makeSafeDataLink (const juce::XmlElement& element)
{
    const auto image = ImageLoader::load (decodeDataLink (element.getStringAttribute ("xlink:href")));

    if (! image.isValid() || ! hasDrawableSize (element, image))
        return {};

    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return {};

    return "data:image/png;base64," + juce::Base64::toBase64 (png.getData(), png.getDataSize());
}

void replaceEmbeddedImages (juce::XmlElement& element)
{
    for (auto* child = element.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->hasTagName ("image"))
        {
            const auto safeLink = makeSafeDataLink (*child);

            if (safeLink.isEmpty())
                element.removeChildElement (child, true);
            else
                child->setAttribute ("xlink:href", safeLink);
        }
        else
        {
            replaceEmbeddedImages (*child);
        }

        child = next;
    }
}
} // namespace

std::unique_ptr<juce::Drawable> createDrawableFromSvg (const juce::XmlElement& svg)
{
    if (! svg.hasTagName ("svg"))
        return nullptr;

    juce::XmlElement safeSvg (svg);
    replaceEmbeddedImages (safeSvg);
    return juce::Drawable::createFromSVG (safeSvg);
}
