/*
 * Finds a UI text in two steps: one table turns the id into a key, and the current language's
 * properties file turns the key into text, with a second table as fallback. setTables() has to
 * supply both tables before getText() can succeed.
 */
#include "LanguageTextFile.h"

#include "shell/UiTextTables.h"

namespace
{
juce::PropertiesFile::Options makeLanguageFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KR5-Edit";
    options.filenameSuffix = ".laxml";
    // The file is opened by its full path, so the name and folder options do not decide where it
    // is.
    options.folderName = "Vandrel Audio/KR5-Edit";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.doNotSave = true; // the program never writes its language files
    return options;
}
} // namespace

LanguageTextFile::LanguageTextFile()
    : LanguageTextFile (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory())
{
}

LanguageTextFile::LanguageTextFile (const juce::File& languageFolder)
    : folder (languageFolder)
    , fileOptions (makeLanguageFileOptions())
{
    // Must be set before reload(), which derives the file name from it.
    languageId = 1;
    reload();
}

void LanguageTextFile::setTables (const IdTableRow* keyNameTable, const IdTableRow* defaultTextTable)
{
    keyNames = keyNameTable;
    defaultTexts = defaultTextTable;
}

void LanguageTextFile::setLanguage (int id)
{
    // Choosing the current language again does not reread its file; reload() does.
    if (id == languageId)
        return;

    languageId = id;
    reload();
}

juce::File LanguageTextFile::getLanguageFile() const
{
    auto name = getNameById (languageFileNames, languageId);

    if (name.isEmpty())
        name = "default" + fileOptions.filenameSuffix;

    return folder.getChildFile (name);
}

void LanguageTextFile::reload()
{
    languageFile = std::make_unique<juce::PropertiesFile> (getLanguageFile(), fileOptions);
}

bool LanguageTextFile::getText (int id, juce::String& out) const
{
    if (keyNames == nullptr || defaultTexts == nullptr)
        return false;

    const auto key = getNameById (keyNames, id);
    const auto defaultText = getNameById (defaultTexts, id);

    // An id missing from either table fails here, leaving out untouched.
    if (key.isEmpty() || defaultText.isEmpty())
        return false;

    out = languageFile->getValue (key, defaultText);
    // A key present with an empty value yields false too, but out has then been overwritten.
    return out.isNotEmpty();
}
