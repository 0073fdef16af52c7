#pragma once

#include "platform/ZipStoredEntries.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class EffectLayoutManager;
class ResourceArchive;

/**
    How start-up reads the editor's layout documents from the resource archive into the layout
    manager: "__block_layout.xml", then "__amp_layout.xml" and "__amp_layout_v06p00.xml", which
    add to the Amp block's record, each checked first for this program and device.
*/
namespace LayoutDocuments
{
/** The documents in the order they are read. */
extern const char* const fileNames[3];

/** Why a document was not written for this program and device ("Invalid application name.",
    "Invalid application version.", "Invalid firmware model." or "Invalid firmware version."),
    or an empty text when it was. */
juce::String check (const juce::XmlElement& root);

/** Reads an entry of the archive and checks it. Returns null when it is refused, with the reason
    in error (empty for an entry that is missing or not XML). */
std::unique_ptr<juce::XmlElement> read (ResourceArchive& archive, const juce::String& fileName, juce::String& error);

/** Parses and checks the bytes of a document, as read() does an entry's. */
std::unique_ptr<juce::XmlElement> read (ZipStoredEntries::Bytes document, juce::String& error);

/** Reads one document by its file name, or gives null for a document to skip. */
using Reader = std::function<std::unique_ptr<juce::XmlElement> (const juce::String& fileName)>;

/** Appends the layout vocabularies to the manager's name lists, then reads every document with
    the reader, in order, into the manager. */
void load (EffectLayoutManager& layouts, const Reader& readDocument);

/** Reads every document with the reader, in order, into a manager that has its vocabularies. */
void readDocuments (EffectLayoutManager& layouts, const Reader& readDocument);
} // namespace LayoutDocuments
