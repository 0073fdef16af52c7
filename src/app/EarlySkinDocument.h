#pragma once

#include "platform/ZipStoredEntries.h"

#include <juce_core/juce_core.h>

#include <future>
#include <optional>

/**
    The skin document of the archive built into the program, parsed on a thread of its own from
    the moment this object is made. The application object makes it before anything that opens
    the connection to the display, so that the parse runs beside that connection instead of after
    it.

    Only a document that the archive stores where it lies is parsed: its bytes are then the same
    for every reader of the built-in archive, and take() can tell that they are the ones start-up
    asks for. Destroying the object waits for a parse that still runs.
*/
class EarlySkinDocument
{
public:
    /** Starts parsing the entry of that name of the built-in archive. */
    explicit EarlySkinDocument (const juce::String& entryName);

    /** The parsed document, waiting for the parse to end, when these are the bytes that were
        parsed: a null pointer when they did not parse. Nothing for any other bytes, when the
        entry was not parsed, or once the document has been taken. */
    std::optional<std::unique_ptr<juce::XmlElement>> take (ZipStoredEntries::Bytes document);

private:
    struct Parsed
    {
        ZipStoredEntries::Bytes bytes;
        std::unique_ptr<juce::XmlElement> document;
    };

    std::future<Parsed> parsing;

    JUCE_DECLARE_NON_COPYABLE (EarlySkinDocument)
};
