/*
 * Looks up texts by id in two steps: the id tables give a key name and a default, and the language
 * file may override that default. Changing the language or reloading replaces the whole file
 * object, while the tables stay.
 */
#include "LanguageTextFile.h"

#include "settings/UiTextTables.h"

namespace
{
constexpr const char* languageFileSuffix = ".laxml";
} // namespace

LanguageTextFile::LanguageTextFile()
    : LanguageTextFile (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory())
{
}

LanguageTextFile::LanguageTextFile (const juce::File& languageFolder)
    : folder (languageFolder)
{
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
    if (id == languageId)
        return;

    languageId = id;
    reload();
}

juce::File LanguageTextFile::getLanguageFile() const
{
    auto name = getNameById (languageFileNames, languageId);

    // An id without a row in languageFileNames reads "default.laxml".
    if (name.isEmpty())
        name = juce::String ("default") + languageFileSuffix;

    return folder.getChildFile (name);
}

void LanguageTextFile::reload()
{
    XmlPropertiesFile::Options options;
    options.doNotSave = true; // the program never writes its language files
    languageFile = std::make_unique<XmlPropertiesFile> (getLanguageFile(), options);
}

bool LanguageTextFile::getText (int id, juce::String& out) const
{
    if (keyNames == nullptr || defaultTexts == nullptr)
        return false;

    const auto key = getNameById (keyNames, id);
    const auto defaultText = getNameById (defaultTexts, id);

    // An id missing from either table ends here, before out is touched.
    if (key.isEmpty() || defaultText.isEmpty())
        return false;

    out = languageFile->getValue (key, defaultText);
    // An entry that is present but empty clears out and returns false.
    return out.isNotEmpty();
}

juce::String LanguageTextFile::getTextOrDefault (int id)
{
    juce::String text;

    // Asking for a text does not create the store. The fallback is the built-in table, whatever
    // tables the store was given.
    if (auto* texts = getInstanceWithoutCreating(); texts == nullptr || ! texts->getText (id, text))
        text = getNameById (uiTextDefaults, id);

    return text;
}
