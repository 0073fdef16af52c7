#include "skin/ImageLoader.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace
{
/** Decoded pixels in memory order blue, green, red and a fourth byte that is not used, one row
    after another. */
struct Pixels
{
    int width = 0;
    int height = 0;
    const juce::uint8* data = nullptr;
};

juce::Image makeRgbImage (const Pixels& pixels)
{
    juce::Image image (juce::Image::RGB, pixels.width, pixels.height, false);
    const juce::Image::BitmapData dest (image, juce::Image::BitmapData::writeOnly);
    const auto* source = pixels.data;

    for (int y = 0; y < pixels.height; ++y)
    {
        auto* line = dest.getLinePointer (y);

        for (int x = 0; x < pixels.width; ++x, source += 4, line += dest.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (line)->setARGB (0xff, source[2], source[1], source[0]);
    }

    return image;
}

//==============================================================================
// The libpng formats that write pixels as the framework's pixel types lie in memory.
#if JUCE_MAC
constexpr png_uint_32 pngFormatOfRgb = PNG_FORMAT_RGB;
#else
constexpr png_uint_32 pngFormatOfRgb = PNG_FORMAT_BGR;
#endif

#if JUCE_ANDROID && JUCE_BIG_ENDIAN
constexpr png_uint_32 pngFormatOfArgb = PNG_FORMAT_ABGR;
#elif JUCE_ANDROID
constexpr png_uint_32 pngFormatOfArgb = PNG_FORMAT_RGBA;
#elif JUCE_BIG_ENDIAN
constexpr png_uint_32 pngFormatOfArgb = PNG_FORMAT_ARGB;
#else
constexpr png_uint_32 pngFormatOfArgb = PNG_FORMAT_BGRA;
#endif

/** libpng's simplified reading API sets its own jump point around every step and frees what it
    allocated when a step fails, so no error reaches this frame. The pixels are decoded straight
    into the image, with no buffer between: a large image's fresh memory is touched once. */
juce::Image loadPng (const void* data, size_t size)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;

    if (png_image_begin_read_from_memory (&png, data, size) == 0)
    {
        png_image_free (&png);
        return {};
    }

    if (! ImageLoader::isWithinLimits (png.width, png.height))
    {
        png_image_free (&png);
        return {};
    }

    const auto hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = hasAlpha ? pngFormatOfArgb : pngFormatOfRgb;
    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) png.width, (int) png.height, false);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        // Eight-bit samples: the stride in samples is the stride in bytes.
        if (png_image_finish_read (&png, nullptr, pixels.data, pixels.lineStride, nullptr) == 0)
        {
            png_image_free (&png);
            return {};
        }

        if (hasAlpha)
            for (int y = 0; y < pixels.height; ++y)
                for (int x = 0; x < pixels.width; ++x)
                    reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->premultiply();
    }

    png_image_free (&png);
    return image;
}

//==============================================================================
/** A progressive JPEG may have any number of scans; libjpeg decodes them all. */
constexpr int maxJpegScans = 100;

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void leaveJpegLibrary (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
}

void ignoreJpegMessage (j_common_ptr) {}

void limitJpegScans (j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr> (info)->input_scan_number > maxJpegScans)
        leaveJpegLibrary (info);
}

/** Decodes into a buffer from std::malloc (the caller frees it). Only plain data lives in this
    frame, since libjpeg's errors jump back into it. */
bool readJpeg (const void* data, size_t size, Pixels& pixels, juce::uint8*& buffer)
{
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    jpeg_progress_mgr progress {};
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = leaveJpegLibrary;
    errors.manager.output_message = ignoreJpegMessage;
    progress.progress_monitor = limitJpegScans;

    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_create_decompress (&info);
    info.progress = &progress;
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) size);

    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK
        || ! ImageLoader::isWithinLimits (info.image_width, info.image_height))
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress (&info);

    const auto stride = (size_t) info.output_width * 4;
    buffer = static_cast<juce::uint8*> (std::malloc (stride * info.output_height));

    if (buffer == nullptr)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = buffer + stride * info.output_scanline;

        if (jpeg_read_scanlines (&info, &row, 1) != 1)
        {
            jpeg_destroy_decompress (&info);
            return false;
        }
    }

    pixels.width = (int) info.output_width;
    pixels.height = (int) info.output_height;
    pixels.data = buffer;
    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}

juce::Image loadJpeg (const void* data, size_t size)
{
    Pixels pixels;
    juce::uint8* buffer = nullptr;
    const auto read = readJpeg (data, size, pixels, buffer);
    const auto image = read ? makeRgbImage (pixels) : juce::Image();
    std::free (buffer);
    return image;
}

} // namespace

//==============================================================================
ImageLoader::Format ImageLoader::recognise (const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr)
        return Format::none;

    if (size >= 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return Format::png;

    if (size >= 24 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return Format::jpeg;

    if (size >= 4 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F')
        return Format::gif;

    return Format::none;
}

juce::Image ImageLoader::load (const void* data, size_t size)
{
    switch (recognise (data, size))
    {
        case Format::png:  return loadPng (data, size);
        case Format::jpeg: return loadJpeg (data, size);
        case Format::gif:  // refused: see the class comment
        case Format::none: break;
    }

    return {};
}

bool ImageLoader::isWithinLimits (juce::int64 width, juce::int64 height) noexcept
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}
