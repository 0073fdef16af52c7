/*
 * Feeds ImageLoader sound, damaged, cut and oversized image data held in memory. Sound PNG and
 * JPEG data must decode to the same pixels as JUCE's own readers give, while faulty data must
 * yield an invalid image and leave the process running. The last test goes through
 * createDrawableFromSvg and counts the pictures that survive in the finished drawing, since a
 * picture that can't be loaded is dropped without losing the drawing around it.
 */
#include "FaultyResources.h"
#include "skin/ImageLoader.h"
#include "skin/SvgDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
using FaultyResources::PngFault;

// Encodes in memory; a failed write is reported as a test failure, but the block is still
// returned.
juce::MemoryBlock write (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

/** An image with every alpha level along x and colours along y. */
juce::Image makeGradient (juce::Image::PixelFormat pixelFormat, int width = 64)
{
    // At the default width of 64, x * 4 runs from 0 to 252 and the ARGB alpha from 3 to 255 in
    // steps of 4. The nine rows take y * 28 up to 224. A wider or higher image would wrap around
    // in the 8-bit casts.
    juce::Image image (pixelFormat, width, 9, true);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 4), (juce::uint8) (y * 28), (juce::uint8) (255 - x * 4),
                                                  pixelFormat == juce::Image::ARGB ? (juce::uint8) (x * 4 + 3) : (juce::uint8) 255));

    return image;
}

// The format is compared as well as the pixels, because an opaque ARGB image can return the same
// colours as an RGB one. A failed ASSERT leaves only this helper, and the calling test goes on.
void expectSamePixels (const juce::Image& a, const juce::Image& b)
{
    ASSERT_EQ (a.getBounds(), b.getBounds());
    EXPECT_EQ (a.getFormat(), b.getFormat());

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << ", " << y;
}

/** A PNG whose header claims the given size, with one row of image data. */
juce::MemoryBlock pngClaiming (juce::uint32 width, juce::uint32 height)
{
    auto png = FaultyResources::makePng (PngFault::none);
    auto* bytes = static_cast<juce::uint8*> (png.getData());
    juce::MemoryBlock header;
    FaultyResources::appendBigEndian (header, width);
    FaultyResources::appendBigEndian (header, height);
    // A PNG has an 8-byte signature, then the header chunk's length and type of 4 bytes each, so
    // width and height are at 16 and 20. Overwriting them in place doesn't change the block's
    // size, so the pointer taken above stays valid.
    png.copyFrom (header.getData(), 16, 8);
    // The checksum covers the 4-byte type and the 13 data bytes, 17 in all from offset 12, and is
    // stored right after them at 29. It is renewed so that the claimed size, not a wrong checksum,
    // is what the loader meets.
    const auto check = FaultyResources::crc32 (bytes + 12, 17);
    juce::MemoryBlock checkBytes;
    FaultyResources::appendBigEndian (checkBytes, check);
    png.copyFrom (checkBytes.getData(), 29, 4);
    return png;
}

/** A one-pixel GIF with a transparent colour. */
juce::MemoryBlock onePixelGif()
{
    const juce::uint8 gif[] { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0,
                              0x21, 0xf9, 4, 1, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b };
    return { gif, sizeof (gif) };
}
} // namespace

TEST (ImageLoader, SoundImagesDecodeAsTheFrameworksReadersDecodeThem)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;

    // An odd width leaves padding at the end of each row of three-byte pixels.
    for (auto pixelFormat : { juce::Image::ARGB, juce::Image::RGB })
    {
        for (auto width : { 64, 61 })
        {
            SCOPED_TRACE (width);
            const auto file = write (png, makeGradient (pixelFormat, width));
            // The stream reads the block without copying it, so the file has to outlive it.
            juce::MemoryInputStream in (file, false);
            const auto loaded = ImageLoader::load (file);
            // Two invalid images both have empty bounds and would compare as equal, so validity is
            // settled first.
            ASSERT_TRUE (loaded.isValid());
            expectSamePixels (loaded, png.decodeImage (in));
        }
    }

    const auto jpegFile = write (jpeg, makeGradient (juce::Image::RGB));
    juce::MemoryInputStream in (jpegFile, false);
    const auto loaded = ImageLoader::load (jpegFile);
    ASSERT_TRUE (loaded.isValid());
    // JPEG loses detail, so the reference is the framework's decoding of the same file, not the
    // gradient it was made from.
    expectSamePixels (loaded, jpeg.decodeImage (in));

    // GIFs are recognised as images, so an archive entry of one is reported, but not decoded.
    EXPECT_EQ (ImageLoader::recognise (onePixelGif().getData(), onePixelGif().getSize()), ImageLoader::Format::gif);
    EXPECT_FALSE (ImageLoader::load (onePixelGif()).isValid());
}

TEST (ImageLoader, DataThatStopsTheDecodersGivesNoImage)
{
    for (auto fault : { PngFault::corruptIdat, PngFault::badFilter, PngFault::crcError, PngFault::bitLengthRepeat })
    {
        const auto file = FaultyResources::makePng (fault);
        // The kind is recognised although the content can't be decoded: recognising a file says
        // nothing about whether it loads.
        EXPECT_EQ (ImageLoader::recognise (file.getData(), file.getSize()), ImageLoader::Format::png);
        EXPECT_FALSE (ImageLoader::load (file).isValid()) << (int) fault;
    }

    // The same generator without a fault does load, so the failures above come from the faults.
    EXPECT_TRUE (ImageLoader::load (FaultyResources::makePng (PngFault::none)).isValid());

    // Every cut of a sound PNG and JPEG; those that end inside the image data give nothing.
    juce::JPEGImageFormat jpeg;
    const auto sound = FaultyResources::makePng (PngFault::none);
    const auto soundJpeg = write (jpeg, makeGradient (juce::Image::RGB));

    for (size_t length = 0; length < sound.getSize(); ++length)
    {
        const auto loaded = ImageLoader::load (sound.getData(), length);

        // The last 12 bytes are the closing chunk: length, type and checksum, with no data. A cut
        // inside it leaves the image data whole, so either result is accepted there.
        if (length < sound.getSize() - 12)
        {
            EXPECT_FALSE (loaded.isValid()) << length;
        }
    }

    // Only a normal return is asked for here, as a shortened JPEG may still give a picture. Steps
    // of 7 keep the number of decodes down.
    for (size_t length = 0; length < soundJpeg.getSize(); length += 7)
        ImageLoader::load (soundJpeg.getData(), length);

    // A JPEG frame header with no colour components stops libjpeg.
    auto noComponents = soundJpeg;
    auto* bytes = static_cast<juce::uint8*> (noComponents.getData());

    // FF C0 starts a baseline frame header. After the marker come 2 bytes of length, 1 of
    // precision, 2 of height and 2 of width, which puts the component count at i + 9; the loop's
    // limit keeps that index inside the block.
    for (size_t i = 0; i + 9 < noComponents.getSize(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0)
            bytes[i + 9] = 0;

    EXPECT_FALSE (ImageLoader::load (noComponents).isValid());
    EXPECT_FALSE (ImageLoader::load (nullptr, 0).isValid());
}

TEST (ImageLoader, ImagesBeyondTheSizeLimitsAreRefusedBeforeDecoding)
{
    // The division rounds down, so the product can't exceed maxPixels.
    EXPECT_TRUE (ImageLoader::isWithinLimits (ImageLoader::maxSide, ImageLoader::maxPixels / ImageLoader::maxSide));
    EXPECT_FALSE (ImageLoader::isWithinLimits (ImageLoader::maxSide + 1, 1));
    // Each side is allowed by itself, but together they give too many pixels.
    EXPECT_FALSE (ImageLoader::isWithinLimits (ImageLoader::maxSide, ImageLoader::maxSide));
    EXPECT_FALSE (ImageLoader::isWithinLimits (0, 5));

    // The header claims 10^12 pixels while the file holds data for one row, so the refusal has to
    // come from the header.
    EXPECT_FALSE (ImageLoader::load (pngClaiming (1000000, 1000000)).isValid());
    EXPECT_FALSE (ImageLoader::load (pngClaiming (ImageLoader::maxSide + 1, 1)).isValid());
}

TEST (ImageLoader, PicturesInDrawingsAreDecodedByTheLoaderOrLeftOut)
{
    juce::PNGImageFormat png;
    const auto dataLink = [] (const juce::MemoryBlock& bytes)
    { return "data:image/png;base64," + juce::Base64::toBase64 (bytes.getData(), bytes.getSize()); };
    // The picture sits inside a group, so it isn't a direct child of the drawing's root.
    const auto drawing = [] (const juce::String& link, const juce::String& width = "8")
    {
        return juce::parseXML ("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                               " width=\"20\" height=\"20\"><rect width=\"20\" height=\"20\" fill=\"#00ff00\"/>"
                               "<g><image x=\"2\" y=\"2\" width=\"" + width + "\" height=\"6\" xlink:href=\"" + link + "\"/></g></svg>");
    };
    const auto countImages = [] (const juce::Drawable& root)
    {
        int count = 0;
        // A std::function is used because the lambda has to call itself to walk down the component
        // tree.
        std::function<void (const juce::Component&)> visit = [&] (const juce::Component& component)
        {
            count += dynamic_cast<const juce::DrawableImage*> (&component) != nullptr ? 1 : 0;

            for (auto* child : component.getChildren())
                visit (*child);
        };
        visit (root);
        return count;
    };

    juce::TemporaryFile pictureFile (".png");
    const auto soundPng = write (png, makeGradient (juce::Image::ARGB));
    // The file exists and holds a sound PNG, so a count of 0 means that the link to a path wasn't
    // followed, not that loading failed.
    ASSERT_TRUE (pictureFile.getFile().replaceWithData (soundPng.getData(), soundPng.getSize()));

    const struct
    {
        juce::String link;
        int images;
        juce::String width = "8";
    } cases[] = {
        { dataLink (soundPng), 1 },
        { dataLink (FaultyResources::makePng (PngFault::bitLengthRepeat)), 0 },
        { dataLink (FaultyResources::makePng (PngFault::crcError)), 0 },
        { "data:image/png;base64,!!!!", 0 },
        { pictureFile.getFile().getFullPathName(), 0 },
        // A width the framework reads as 0 overflowed its bounds arithmetic; a huge one its memory.
        { dataLink (soundPng), 0, "B" },
        { dataLink (soundPng), 0, "1e12" },
    };

    for (const auto& c : cases)
    {
        // Shortens the base64 text, which would otherwise fill the failure message.
        SCOPED_TRACE (c.link.substring (0, 60) + " width " + c.width);
        auto svg = drawing (c.link, c.width);
        ASSERT_NE (svg, nullptr);
        auto drawable = createDrawableFromSvg (*svg);
        // The drawing itself must be there even when its picture is left out.
        ASSERT_NE (drawable, nullptr);
        EXPECT_EQ (countImages (*drawable), c.images);
    }

    EXPECT_EQ (createDrawableFromSvg (juce::XmlElement ("notsvg")), nullptr);
}
