#pragma once

#include <juce_core/juce_core.h>

/**
    The one reader of XML that comes from outside the program: the settings and language files,
    skins, their images and the layout documents.

    Documents are checked by expat, which rejects anything that is not well-formed XML (a
    truncated document, a broken character encoding, a mismatched tag), and are then built into
    the juce::XmlElement tree the rest of the program reads: attributes in document order, entity
    and character references expanded, runs of text between child elements as text elements
    (runs of white space only are dropped), CDATA sections as text elements of their own,
    comments left out.

    Reading takes time and memory in proportion to the input and never recurses over it. So that
    the tree stays cheap to build and to use, the reader also refuses what none of the program's
    documents hold: processing instructions (other than the XML declaration), entity
    declarations, elements nested deeper than maximumDepth, elements with more than
    maximumAttributes attributes, more than maximumNames different tag and attribute names, and
    inputs larger than maximumBytes.
*/
struct XmlReader
{
    /** Reads a document from bytes, in the encoding that its byte-order mark or XML declaration
        names (UTF-8 when neither does). Returns the root element, or nullptr when the bytes are
        not a document this reader accepts; then error (when given) is set to the reason. */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, juce::String* error = nullptr);

    /** Reads a document from a block of bytes. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& data, juce::String* error = nullptr);

    /** Reads a document from text; an encoding named by its XML declaration is ignored. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* error = nullptr);

    /** Reads a document from a file. A missing or unreadable file gives nullptr and an error. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file, juce::String* error = nullptr);

    static constexpr int maximumDepth = 256;
    static constexpr int maximumAttributes = 256;
    static constexpr int maximumNames = 4096;
    static constexpr size_t maximumBytes = 256 * 1024 * 1024;
};
