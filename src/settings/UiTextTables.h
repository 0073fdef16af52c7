#pragma once

#include "settings/IdTable.h"

/** The number of UI text ids: 0 to 118. */
constexpr int numUiTextIds = 119;

/** The key name of every UI text id, as used in a language file. */
extern const IdTableRow uiTextKeyNames[];

/** The built-in English text of every UI text id. Angle-bracketed words are placeholders that
    the caller replaces before showing the text. */
extern const IdTableRow uiTextDefaults[];

/** The language file of every language id. */
extern const IdTableRow languageFileNames[];

/** The text of a UI text id as the program shows it: the program's language store's, else the
    built-in default (also while there is no store). */
juce::String getUiText (int id);

class LanguageTextFile;

/** The text of a UI text id from the given store, else the built-in default (also without a
    store). */
juce::String getUiText (const LanguageTextFile* texts, int id);
