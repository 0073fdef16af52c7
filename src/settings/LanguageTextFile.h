#pragma once

#include "platform/SingletonHolder.h"
#include "settings/IdTable.h"
#include "settings/XmlPropertiesFile.h"

/**
    The store of the user-visible texts that the program looks up by numeric id.

    Every id has a key name and a built-in default text, given by two id tables. A language
    file in the program's folder ("english.laxml" for language 1, in the XML properties form:
    PROPERTIES with one VALUE element per entry) may override any text by its key name, matched
    with exact case. The program only reads that file; one that does not read as such a file
    overrides nothing.
*/
class LanguageTextFile
{
public:
    /** Opens the English file in the folder of the running program; no tables yet. */
    LanguageTextFile();

    /** Opens the English file in the given folder; no tables yet. */
    explicit LanguageTextFile (const juce::File& languageFolder);

    /** Sets the key-name and default-text tables (each ended by an id of -1). They must outlive
        the store; the built-in ones are uiTextKeyNames and uiTextDefaults. */
    void setTables (const IdTableRow* keyNames, const IdTableRow* defaultTexts);

    /** Switches to another language's file. Nothing happens for the current language. */
    void setLanguage (int id);

    /** The current language id. */
    int getLanguage() const noexcept { return languageId; }

    /** Re-reads the file of the current language. */
    void reload();

    /** The file of the current language, whether it exists or not. */
    juce::File getLanguageFile() const;

    /** Sets out to the text of the id: the file's entry for the id's key name, or the built-in
        default when the file has none. Returns true when out is not empty. Without tables, or
        for an unknown id, returns false and leaves out unchanged. */
    bool getText (int id, juce::String& out) const;

    /** The text of the id from the program's store, or its built-in default when there is no
        store or the store has none; empty for an unknown id. */
    static juce::String getTextOrDefault (int id);

    KR5_DECLARE_SINGLETON (LanguageTextFile)

private:
    juce::File folder;
    int languageId = 0;
    std::unique_ptr<XmlPropertiesFile> languageFile;
    const IdTableRow* keyNames = nullptr;
    const IdTableRow* defaultTexts = nullptr;

    JUCE_DECLARE_NON_COPYABLE (LanguageTextFile)
};
