/*
 * Exercises a text store that lays one language file over built-in tables. Each test points a
 * store at a temporary folder, gives it the key and default tables, and asks for texts by id. A
 * key found in the language file wins over the built-in text, and a file that cannot be parsed
 * counts as having no keys. A file that appears after the tables are set is picked up only by a
 * switch of language.
 */
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "support/JuceXmlBreakers.h"
#include "support/TestFolder.h"
#include <gtest/gtest.h>

namespace
{
void writeLanguageFile (const juce::File& file, std::initializer_list<std::pair<const char*, const char*>> entries)
{
    juce::XmlElement root ("PROPERTIES");

    for (auto& [key, value] : entries)
    {
        auto* entry = root.createNewChildElement ("VALUE");
        entry->setAttribute ("name", key);
        entry->setAttribute ("val", value);
    }

    ASSERT_TRUE (root.writeTo (file));
}

struct LanguageTextFileTest : public ::testing::Test
{
    TestFolder folder;
};
} // namespace

TEST_F (LanguageTextFileTest, GivesTheBuiltInTextsWithoutALanguageFile)
{
    LanguageTextFile store (folder.getFile());
    store.setTables (uiTextKeyNames, uiTextDefaults);

    juce::String text;
    EXPECT_TRUE (store.getText (96, text));
    EXPECT_EQ (text, "Communications paused.\nClick to resume...");
    EXPECT_TRUE (store.getText (5, text));
    EXPECT_EQ (text, "Are you sure you want to replace preset (<number>) \"<name>\" with \"<name2>\"?");

    EXPECT_EQ (store.getLanguage(), 1);
    EXPECT_EQ (store.getLanguageFile(), folder["english.laxml"]);
    EXPECT_FALSE (folder["english.laxml"].exists());
}

TEST_F (LanguageTextFileTest, UnknownIdsAndMissingTablesLeaveTheTextAlone)
{
    LanguageTextFile store (folder.getFile());
    juce::String text = "before";

    EXPECT_FALSE (store.getText (8, text));
    EXPECT_EQ (text, "before");

    store.setTables (uiTextKeyNames, uiTextDefaults);

    // These ids lie past the last row or below zero, and the output argument must keep its old
    // value.
    for (int id : { 119, -1, 1000 })
    {
        EXPECT_FALSE (store.getText (id, text));
        EXPECT_EQ (text, "before");
    }
}

TEST_F (LanguageTextFileTest, TheLanguageFileOverridesByExactKey)
{
    // Keys match by case, so "prompt_yes" leaves id 6 at its built-in "Yes". An empty value is
    // still an override: it clears the text and makes getText return false.
    writeLanguageFile (folder["english.laxml"],
                       { { "PROMPT_OK", "Okay" }, { "prompt_yes", "Yep" }, { "PROMPT_NO", "" } });

    LanguageTextFile store (folder.getFile());
    store.setTables (uiTextKeyNames, uiTextDefaults);

    juce::String text;
    EXPECT_TRUE (store.getText (8, text));
    EXPECT_EQ (text, "Okay");

    EXPECT_TRUE (store.getText (6, text));
    EXPECT_EQ (text, "Yes");

    text = "before";
    EXPECT_FALSE (store.getText (7, text));
    EXPECT_EQ (text, "");
}

TEST_F (LanguageTextFileTest, ABrokenLanguageFileGivesTheDefaults)
{
    const auto truncated = juce::String ("<PROPERTIES><VALUE name=\"PROMPT_OK\" val=\"Okay\"/>");
    auto inputs = JuceXmlBreakers::all();
    // The root element is not closed, so the file must be rejected although its one entry is
    // complete.
    inputs.emplace_back (truncated.toRawUTF8(), truncated.getNumBytesAsUTF8());

    for (const auto& input : inputs)
    {
        ASSERT_TRUE (folder["english.laxml"].replaceWithData (input.getData(), input.getSize()));

        LanguageTextFile store (folder.getFile());
        store.setTables (uiTextKeyNames, uiTextDefaults);

        juce::String text;
        EXPECT_TRUE (store.getText (8, text)) << input.toString();
        EXPECT_EQ (text, "OK") << input.toString();
    }
}

TEST_F (LanguageTextFileTest, SetLanguageReopensOnlyForAnotherLanguage)
{
    LanguageTextFile store (folder.getFile());
    store.setTables (uiTextKeyNames, uiTextDefaults);
    writeLanguageFile (folder["english.laxml"], { { "PROMPT_OK", "Okay" } });
    writeLanguageFile (folder["default.laxml"], { { "PROMPT_OK", "Fine" } });

    juce::String text;
    // Language 1 is already open, so the files written since are not read and the built-in "OK"
    // stays.
    store.setLanguage (1);
    store.getText (8, text);
    EXPECT_EQ (text, "OK");

    store.setLanguage (7);
    EXPECT_EQ (store.getLanguageFile(), folder["default.laxml"]);
    store.getText (8, text);
    EXPECT_EQ (text, "Fine");

    // Coming back from another language opens english.laxml anew, which now yields "Okay".
    store.setLanguage (1);
    store.getText (8, text);
    EXPECT_EQ (text, "Okay");
}
