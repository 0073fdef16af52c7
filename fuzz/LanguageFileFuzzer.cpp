// Reading the language file ("english.laxml") that overrides the program's texts, through the
// program's text store: the input is the file, and every text id is looked up in it.

#include "FuzzSupport.h"

#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Asked before the file exists, so that only the loop below reads it.
    static const auto file = LanguageTextFile (FuzzSupport::getScratchFolder()).getLanguageFile();
    file.replaceWithData (data, size);

    LanguageTextFile texts (FuzzSupport::getScratchFolder());
    texts.setTables (uiTextKeyNames, uiTextDefaults);

    for (int id = -1; id <= numUiTextIds; ++id)
    {
        juce::String text;
        texts.getText (id, text);
    }

    return 0;
}
