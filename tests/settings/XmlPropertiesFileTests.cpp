/*
 * Compares XmlPropertiesFile with juce::PropertiesFile in its XML format, then tests its handling
 * of broken files, awkward values, save timing and repeated keys. Several tests write through one
 * object, let it go out of scope and read the result through a second object or as plain text.
 * Those inner blocks matter, because destroying a properties object can itself write the file.
 * Where the moment of saving counts, the options set the delay explicitly.
 */
#include "settings/XmlPropertiesFile.h"
#include "support/JuceXmlBreakers.h"
#include "support/TestFolder.h"
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

namespace
{
struct XmlPropertiesFileTest : public ::testing::Test
{
    TestFolder folder;

    /** Values as the program and its users write them, and one XML value, which both files keep
        as an element. */
    const std::vector<std::pair<juce::String, juce::String>> values {
        { "MIDI_IN", "KR5 MIDI 1" },
        { "MRU_DIRECTORY", juce::String::fromUTF8 ("/home/j\xc3\xbcrgen/Dokumente & \"Presets\" <neu>") },
        { "MAIN_WINDOW_STATE", "fs 100 100 1282 962" },
        { "TEXT", "line one\nline two\ttab 'quoted' \xe2\x82\xac" },
        { "EMPTY", "" },
        { "XML", "<state open=\"1\"><pane width=\"300\"/>text</state>" },
    };

    static juce::PropertiesFile::Options jucesOptions()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // A negative delay turns off JUCE's timed saving, so the explicit save() in the test
        // decides when the file is written.
        options.millisecondsBeforeSaving = -1;
        return options;
    }

    static XmlPropertiesFile::Options savedOnRequest()
    {
        XmlPropertiesFile::Options options;
        // With a negative delay, setValue() leaves the file alone. Changes reach the disk through
        // save(), saveIfNeeded() or the destructor.
        options.millisecondsBeforeSaving = -1;
        return options;
    }
};
} // namespace

TEST_F (XmlPropertiesFileTest, ReadsAndWritesTheFilesOfJucesPropertiesFile)
{
    const auto jucesFile = folder["juce.settings"];
    const auto ourFile = folder["ours.settings"];

    {
        // Both writers live only in this block, so they are gone before their files are compared
        // and opened again.
        juce::PropertiesFile juces (jucesFile, jucesOptions());
        XmlPropertiesFile ours (ourFile, savedOnRequest());

        for (const auto& [key, value] : values)
        {
            juces.setValue (key, value);
            ours.setValue (key, value);
        }

        ASSERT_TRUE (juces.save());
        ASSERT_TRUE (ours.save());
    }

    // The two files must have the same text, which covers the order of entries and the escaping as
    // well as the values. The next check shows that the XML value is stored as a child element and
    // not as an escaped attribute.
    EXPECT_EQ (ourFile.loadFileAsString(), jucesFile.loadFileAsString());
    EXPECT_TRUE (jucesFile.loadFileAsString().contains ("<state open=\"1\">"));

    const juce::PropertiesFile juces (jucesFile, jucesOptions());
    XmlPropertiesFile ours (jucesFile, savedOnRequest());
    ASSERT_TRUE (ours.isValidFile());

    for (const auto& [key, value] : values)
    {
        EXPECT_EQ (ours.getValue (key, "absent"), juces.getValue (key, "absent")) << key;

        // The XML value is parsed and written out again on saving, so its formatting may differ
        // from the original string. For this key it is enough that both classes read the same
        // text.
        if (key != "XML")
        {
            EXPECT_EQ (ours.getValue (key), value) << key;
        }
    }

    // The count catches extra or lost entries, which the lookups by key would not show.
    EXPECT_EQ (ours.getAllProperties().size(), (int) values.size());
}

TEST_F (XmlPropertiesFileTest, AFileThatIsNotAPropertiesFileReadsAsInvalidAndEmpty)
{
    std::vector<juce::MemoryBlock> inputs = JuceXmlBreakers::all();

    // Four more inputs: no bytes at all, a document that breaks off, a foreign root element, and a
    // second element after the root. strlen() leaves the terminator out, so the first input really
    // has zero bytes.
    for (auto* text : { "", "<PROPERTIES><VALUE name=\"A\" val=\"1\"", "<OTHER><VALUE name=\"A\" val=\"1\"/></OTHER>",
                        "<PROPERTIES><VALUE name=\"A\" val=\"1\"/></PROPERTIES><VALUE/>" })
        inputs.emplace_back (text, strlen (text));

    for (const auto& input : inputs)
    {
        const auto file = folder["broken.settings"];
        ASSERT_TRUE (file.deleteFile() && file.create().wasOk()); // replaceWithData() deletes for no bytes
        ASSERT_TRUE (file.appendData (input.getData(), input.getSize()));

        {
            // The object is destroyed before the file is read back, so the comparison below also
            // covers its destructor: opening and closing a broken file must not overwrite it.
            XmlPropertiesFile properties (file, {});
            EXPECT_FALSE (properties.isValidFile()) << input.toString();
            EXPECT_EQ (properties.getAllProperties().size(), 0) << input.toString();
        }

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        // Compared as text: comparing two empty MemoryBlocks passes memcmp a null pointer.
        EXPECT_EQ (after.toBase64Encoding(), input.toBase64Encoding()) << "reading alone changes nothing";
    }

    // A missing file counts as valid, unlike the existing empty file among the inputs above.
    const XmlPropertiesFile absent (folder["absent.settings"], {});
    EXPECT_TRUE (absent.isValidFile());
}

TEST_F (XmlPropertiesFileTest, AValueThatBreaksJucesParserIsKeptAsText)
{
    // JUCE's PropertiesFile hands every value to its own parser when it saves.
    const auto file = folder["values.settings"];
    const auto breaker = JuceXmlBreakers::endlessLoop().toString();

    {
        XmlPropertiesFile properties (file, savedOnRequest());
        properties.setValue ("VALUE", breaker);
        // Saving must succeed and the file must still be readable afterwards, so the test reopens
        // it and expects the identical string.
        ASSERT_TRUE (properties.saveIfNeeded());
    }

    const XmlPropertiesFile reread (file, {});
    ASSERT_TRUE (reread.isValidFile());
    EXPECT_EQ (reread.getValue ("VALUE"), breaker);
}

TEST_F (XmlPropertiesFileTest, SavesAfterTheDelayOnRequestOrNever)
{
    const auto file = folder["a.settings"];

    {
        XmlPropertiesFile::Options atOnce;
        // With a delay of 0, setValue() writes before it returns. The file is therefore checked
        // while the object still exists, so that its destructor cannot be what saved it.
        atOnce.millisecondsBeforeSaving = 0;
        XmlPropertiesFile properties (file, atOnce);
        properties.setValue ("A", 1);
        EXPECT_TRUE (file.loadFileAsString().contains ("name=\"A\" val=\"1\""));
    }

    {
        // Both new values stay in memory here and the file still holds the 1 from the block above.
        // The destructor at the closing brace writes them, which the checks after the block rely
        // on.
        XmlPropertiesFile properties (file, savedOnRequest());
        properties.setValue ("A", 2);
        properties.setValue ("B", 3);
        EXPECT_TRUE (file.loadFileAsString().contains ("val=\"1\""));
    }

    const auto saved = file.loadFileAsString();
    EXPECT_TRUE (saved.contains ("name=\"A\" val=\"2\"") && saved.contains ("name=\"B\" val=\"3\"")) << saved;

    XmlPropertiesFile::Options readOnly;
    // With doNotSave the stored values can be read and setValue() can be called, but save()
    // reports false. The comparison after the block shows that the destructor writes nothing
    // either.
    readOnly.doNotSave = true;

    {
        XmlPropertiesFile properties (file, readOnly);
        EXPECT_EQ (properties.getIntValue ("B"), 3);
        properties.setValue ("B", 4);
        EXPECT_FALSE (properties.save());
    }

    EXPECT_EQ (file.loadFileAsString(), saved);
}

TEST_F (XmlPropertiesFileTest, ALaterEntryOfTheSameKeyWins)
{
    const auto file = folder["twice.settings"];
    // The second A replaces the first. The VALUE without a name and the element with another tag
    // are skipped without making the file invalid, which leaves one property.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"A\" val=\"1\"/><VALUE val=\"no key\"/>"
                                       "<VALUE name=\"A\" val=\"2\"/><OTHER name=\"B\" val=\"3\"/></PROPERTIES>"));

    XmlPropertiesFile properties (file, {});
    EXPECT_TRUE (properties.isValidFile());
    EXPECT_EQ (properties.getValue ("A"), "2");
    EXPECT_EQ (properties.getAllProperties().size(), 1);
}
