#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes a drawable from an SVG document. The pictures it embeds ("image" elements with base64
    "data:" links) are decoded by ImageLoader and handed on re-encoded, so the framework's own
    image readers never see outside bytes; a picture that does not decode, and a link to a file,
    is left out of the drawing. Returns nullptr when the document is not an "svg" element. */
std::unique_ptr<juce::Drawable> createDrawableFromSvg (const juce::XmlElement& svg);
