#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The one decoder of raster images in the program: every PNG or JPEG it reads, whatever its
    origin (the built-in archives, files and downloads, pictures embedded in SVG drawings), is
    decoded here.

    Any bytes are safe to pass: what cannot be decoded gives an invalid image, never a crash, a
    hang or a huge allocation. PNGs are read with libpng's simplified reading API, which catches
    its own errors; JPEGs with libjpeg under an error handler that jumps back out of the library.
    (The framework's PNG and JPEG readers return from the libraries' error callbacks, which those
    libraries do not survive.) Images larger than maxSide pixels on a side or maxPixels in all are
    refused. GIFs are recognised but not decoded: the framework's GIF decoder reads outside its
    buffer for every GIF, and the program ships none.
*/
class ImageLoader
{
public:
    /** The raster formats that the loader recognises by their first bytes. */
    enum class Format
    {
        none,
        png,
        jpeg,
        gif
    };

    /** The largest width or height of an image that is decoded. */
    static constexpr int maxSide = 8192;
    /** The largest number of pixels of an image that is decoded. */
    static constexpr int maxPixels = 16 * 1024 * 1024;

    /** The format whose signature the data starts with (as the framework recognises them), or
        Format::none. */
    static Format recognise (const void* data, size_t size) noexcept;

    /** Decodes a PNG or JPEG image; an invalid image when the data is not a whole, readable image
        of those formats within the size limits. PNG images with transparency come out as ARGB
        (premultiplied), the others as RGB. */
    static juce::Image load (const void* data, size_t size);

    /** load() of the whole of a block. */
    static juce::Image load (const juce::MemoryBlock& data) { return load (data.getData(), data.getSize()); }

    /** True when an image of this width and height lies within the size limits. */
    static bool isWithinLimits (juce::int64 width, juce::int64 height) noexcept;
};
