#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Builds small zip archives in memory for the skin tests. */
class SkinTestArchive
{
public:
    /** A fixed time stamp for entries: zip time stamps start in 1980, and JUCE's writer shifts a
        negative year offset (undefined behaviour) for an earlier one such as juce::Time(). */
    static juce::Time entryTime() { return juce::Time (2020, 0, 1, 0, 0); }

    /** Adds an entry, deflated; with a compression level of 0, stored as it is. */
    SkinTestArchive& add (const juce::String& name, const juce::MemoryBlock& data, int compressionLevel = 9)
    {
        builder.addEntry (new juce::MemoryInputStream (data, true), compressionLevel, name, entryTime());
        return *this;
    }

    SkinTestArchive& add (const juce::String& name, const juce::String& text)
    {
        return add (name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    /** The archive's bytes. */
    juce::MemoryBlock write()
    {
        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    /** Writes the archive and opens it; the archive keeps its own copy of the bytes. */
    std::unique_ptr<juce::ZipFile> open()
    {
        return std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (write(), true), true);
    }

    /** A PNG of the given size filled with one colour. */
    static juce::MemoryBlock makePng (int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, width, height, false);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    static juce::String makeSvg()
    {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\">"
               "<rect x=\"0\" y=\"0\" width=\"10\" height=\"8\" fill=\"#ff0000\"/></svg>";
    }

private:
    juce::ZipFile::Builder builder;
};

/** The bytes of a text, as loadSkinXml() takes them. */
inline juce::MemoryBlock skinText (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
