/*
 * Parses one archive entry on a background thread and hands the result over once, to a caller that
 * names the very same bytes. The constructor starts the work; take() waits for it and compares
 * address and size.
 */
#include "EarlySkinDocument.h"

#include "ResourceArchive.h"
#include "platform/XmlReader.h"

EarlySkinDocument::EarlySkinDocument (const juce::String& entryName)
{
    parsing = std::async (std::launch::async,
                          [entryName]
                          {
                              Parsed parsed;
                              auto archive = ResourceArchive::openBuiltIn();
                              juce::MemoryBlock unzipped;
                              const auto bytes = archive->getEntryBytes (entryName, unzipped);

                              // Bytes unzipped here would be gone with this thread's copy.
                              if (bytes.data != nullptr && unzipped.isEmpty())
                              {
                                  parsed.bytes = bytes;
                                  parsed.document = XmlReader::parse (bytes.data, bytes.size);
                              }

                              return parsed;
                          });
}

std::optional<std::unique_ptr<juce::XmlElement>> EarlySkinDocument::take (ZipStoredEntries::Bytes document)
{
    // get() below leaves the future invalid, so a second call ends here.
    if (! parsing.valid())
        return std::nullopt;

    auto parsed = parsing.get();

    // A mismatch uses the result up as well: the future is spent, so a later call gets nothing
    // even with the right bytes.
    if (parsed.bytes.data == nullptr || parsed.bytes.data != document.data || parsed.bytes.size != document.size)
        return std::nullopt;

    return std::move (parsed.document);
}
