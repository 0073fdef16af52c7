#pragma once

#include <juce_core/juce_core.h>

/** Finds a file name in the folder that is not in use yet: the name made legal, followed by
    "_YYYYMMDD_HHMMSS" when addTimestamp is set, then the extension; taken names get "(2)", "(3)"
    and so on before the extension. Names of dots only count as empty, separators are removed
    and a leading "~" becomes "_", so the result always lies directly in the folder. Nothing is created on disk.
    Returns false, leaving outFile unchanged, when there is nothing to name the file by. */
bool makeUniqueFilePath (const juce::File& folder, const juce::String& name, const juce::String& extension,
                         bool addTimestamp, juce::File& outFile);

/** Writes the block to the file, creating its folder if needed. The data goes to a temporary
    sibling that is flushed and then moved over the file, so a failed write leaves the old file
    as it was. Returns an error text, empty on success. */
juce::String writeBlockToFile (const juce::File& file, const juce::MemoryBlock& data);

/** Replaces the folder text, in place, by the given documents folder when it is empty or does
    not name an existing folder (by an empty text when the documents folder is unknown). */
void getExistingFolderOrDocuments (juce::String& folder, const juce::File& documentsFolder);

/** The same, with the user's documents folder. */
void getExistingFolderOrDocuments (juce::String& folder);

/** The file of a full path, or no file for an empty or relative text. */
juce::File fileFromFullPath (const juce::String& path);
