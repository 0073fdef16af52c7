/*
 * Turns user-supplied names and paths into files the program can use, and writes whole files
 * through SafeFileWriter. makeUniqueFilePath cleans the name and the extension separately, joins
 * them, and sets outFile only after its checks have passed. The folder fallback goes through
 * fileFromFullPath, so relative text counts as no folder.
 */
#include "FileHelpers.h"

#include "platform/SafeFileWriter.h"

bool makeUniqueFilePath (const juce::File& folder, const juce::String& name, const juce::String& extension,
                         bool addTimestamp, juce::File& outFile)
{
    if (name.isEmpty() && extension.isEmpty())
        return false;

    const auto stamp = addTimestamp ? juce::Time::getCurrentTime().formatted ("_%Y%m%d_%H%M%S") : juce::String();
    auto legalName = juce::File::createLegalFileName (name);

    // The stamp and extension can still name the file: ".." with ".txt" and no stamp becomes
    // ".txt".
    if (legalName.containsOnly ("."))
        legalName.clear();

    if (legalName.startsWithChar ('~')) // a leading tilde would name a home folder
        legalName = "_" + legalName.substring (1);

    // createLegalFileName saw only the name, so separators in the extension must go here, or it
    // could point into another folder.
    const auto legalExtension = extension.removeCharacters ("/\\");
    const auto base = legalName + stamp;

    // An empty name with the extension "/" passes the first test but has nothing left here;
    // containsOnly is true for empty text.
    if ((base + legalExtension).containsOnly ("."))
        return false;

    const auto file = folder.getNonexistentChildFile (base, legalExtension, true);

    if (file.getParentDirectory() != folder)
        return false;

    outFile = file;
    return true;
}

juce::String writeBlockToFile (const juce::File& file, const juce::MemoryBlock& data)
{
    return SafeFileWriter::replaceContents (file, data.getData(), data.getSize());
}

void getExistingFolderOrDocuments (juce::String& folder, const juce::File& documentsFolder)
{
    if (fileFromFullPath (folder).isDirectory())
        return;

    folder = documentsFolder == juce::File() ? juce::String() : documentsFolder.getFullPathName();
}

void getExistingFolderOrDocuments (juce::String& folder)
{
    getExistingFolderOrDocuments (folder, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

juce::File fileFromFullPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
