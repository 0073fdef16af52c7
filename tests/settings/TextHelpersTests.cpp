/*
 * Checks the text helpers with literal inputs and expected outputs: numbered name lists, title
 * casing, a blank-padded name field, the numeric test and integer parsing. makeNumberedNames and
 * makeTitleCase change the object they are given, so the tests pass in a list or string and then
 * inspect that same object. The other helpers answer through their return value or a raw buffer.
 * The table-driven tests print the input with a failure, because one loop covers many cases.
 */
#include "settings/TextHelpers.h"

#include <gtest/gtest.h>

TEST (MakeNumberedNames, PadsToTheDigitsOfTheCount)
{
    juce::StringArray banks;
    makeNumberedNames (1, 128, "Bank ", "", banks);
    ASSERT_EQ (banks.size(), 128);
    EXPECT_EQ (banks[0], "Bank 001");
    EXPECT_EQ (banks[127], "Bank 128");

    juce::StringArray slots;
    makeNumberedNames (0, 4, "", ":", slots);
    EXPECT_EQ (slots, juce::StringArray ({ "0:", "1:", "2:", "3:" }));

    // The padding width is the digit count of the number of names, not of the highest number. Ten
    // names from 0 end at 9 and still get two digits, while nine names from 1 get one.
    juce::StringArray tens;
    makeNumberedNames (0, 10, "", "", tens);
    EXPECT_EQ (tens[0], "00");
    EXPECT_EQ (tens[9], "09");

    juce::StringArray thousand;
    makeNumberedNames (1, 1000, "", "", thousand);
    EXPECT_EQ (thousand[0], "0001");
    EXPECT_EQ (thousand[999], "1000");

    juce::StringArray nine;
    makeNumberedNames (1, 9, "", "  ", nine);
    EXPECT_EQ (nine[8], "9  ");
}

TEST (MakeNumberedNames, AppendsNothingForNoCountAndKeepsWhatWasThere)
{
    // The list starts with an entry so that the test can tell appending from replacing. A zero or
    // negative count must add nothing and leave that entry alone.
    juce::StringArray names{ "kept" };
    makeNumberedNames (1, 0, "x", "", names);
    makeNumberedNames (1, -3, "x", "", names);
    EXPECT_EQ (names, juce::StringArray ({ "kept" }));

    makeNumberedNames (5, 2, "", "", names);
    EXPECT_EQ (names, juce::StringArray ({ "kept", "5", "6" }));
}

TEST (MakeTitleCase, RewritesDeviceTextsForDisplay)
{
    // The rules depend on neighbouring characters. Ordinal endings go lower case only after a
    // digit, so "2ND" gives "2nd" but "ND" gives "Nd". An X is lowered between digits, as in
    // "4X12", but stays in "2X". Two misspellings are corrected: the zero in "STERE0", and
    // "EIGTH". Blanks at either end survive.
    const std::pair<const char*, const char*> cases[] = {
        { "4X12 US RECTO", "4x12 US Recto" },
        { "MARSHALL'S 1ST CAB", "Marshall's 1st Cab" },
        { "STERE0 FX W/ EQ", "Stereo FX w/ EQ" },
        { "EQ", "EQ" },
        { "eq", "Eq" },
        { "2ND", "2nd" },
        { "ND", "Nd" },
        { "3RD 4TH 21us", "3rd 4th 21us" },
        { "BOOST DB", "Boost dB" },
        { "Db", "Db" },
        { "EIGTH NOTE", "Eighth Note" },
        { "FINEDEX TOLVEX", "Finedex Tolvex" },
        { "PLEXI 100W", "Plexi 100W" },
        { "JFET-OD 2X12", "JFET-OD 2x12" },
        { "2X", "2X" },
        { "", "" },
        { "  lead  ", "  Lead  " },
    };

    for (auto& [input, expected] : cases)
    {
        juce::String text (input);
        makeTitleCase (text);
        EXPECT_EQ (text, juce::String (expected)) << input;
    }
}

TEST (MakeTitleCase, ShortensOnlyTheUpperCaseWithAndDecibel)
{
    // "W/" and "DB" are the device's own spellings; any other case is an ordinary word.
    const std::pair<const char*, const char*> cases[] = {
        { "AMP W/ CAB", "Amp w/ Cab" },
        { "amp w/ cab", "Amp W/ Cab" },
        { "10 DB", "10 dB" },
        { "10 db", "10 Db" },
    };

    for (auto& [input, expected] : cases)
    {
        juce::String text (input);
        makeTitleCase (text);
        EXPECT_EQ (text, juce::String (expected)) << input;
    }
}

TEST (MakeTitleCase, KeepsItsWordListExactly)
{
    // Each kept word has to come out of makeTitleCase unchanged, so an entry that another rule
    // rewrites fails here. The fixed count must be changed together with the list.
    const auto& words = getTitleCaseKeptWords();
    EXPECT_EQ (words.size(), 110);

    for (auto& word : words)
    {
        // The conversion works in place, so it gets a copy and the list entry stays available for
        // the comparison.
        auto text = word;
        makeTitleCase (text);
        EXPECT_EQ (text, word);
    }
}

TEST (CopyToBlankPaddedName, FillsThe32ByteFieldWith7BitCharacters)
{
    // The 32-byte field starts at index 1, which leaves one guard byte of 0xee on each side. A
    // write before or past the field would change buffer.front() or buffer.back().
    std::array<juce::uint8, 34> buffer;
    buffer.fill (0xee);
    auto* field = buffer.data() + 1;

    // The text has 40 characters and is cut after 32, at "v". The guard behind the field stays
    // intact, so no terminator is written.
    EXPECT_TRUE (copyToBlankPaddedName ("0123456789abcdefghijklmnopqrstuvwxyzABCD", field));
    EXPECT_EQ (std::string ((const char*) field, 32), "0123456789abcdefghijklmnopqrstuv");
    EXPECT_EQ (buffer.front(), 0xee);
    EXPECT_EQ (buffer.back(), 0xee);

    // A character above 7 bits loses its top bit: 0xe9 & 0x7f is 0x69. It takes one byte of the
    // field, not the two of its UTF-8 form, and blanks fill the rest.
    EXPECT_TRUE (copyToBlankPaddedName (juce::String::charToString ((juce::juce_wchar) 0xe9), field));
    EXPECT_EQ (field[0], 0x69);

    for (int i = 1; i < 32; ++i)
        EXPECT_EQ (field[i], ' ');

    EXPECT_TRUE (copyToBlankPaddedName ({}, field));
    EXPECT_EQ (std::string ((const char*) field, 32), std::string (32, ' '));

    EXPECT_FALSE (copyToBlankPaddedName ("abc", nullptr));
}

TEST (IsNumericText, AcceptsDigitsWithOptionalSignAndPoint)
{
    struct Case
    {
        const char* text;
        bool allowSign, allowDecimalPoint, expected;
    };

    // A lone "-" or "." passes if that character is allowed, so a text that passes need not
    // contain a digit. The empty text fails. A sign counts only in front and a point only once,
    // which rules out "1+2" and "12.5.1".
    const Case cases[] = {
        { "+12.5", true, true, true }, { "12.5.1", true, true, false }, { "1+2", true, false, false },
        { "-", true, false, true },    { ".", false, true, true },      { "", true, true, false },
        { "007", false, false, true }, { "-1", false, false, false },   { "1.5", true, false, false },
        { "12a", true, true, false },  { " 1", true, true, false },     { "--1", true, true, false },
    };

    for (auto& c : cases)
        EXPECT_EQ (isNumericText (c.text, c.allowSign, c.allowDecimalPoint), c.expected) << c.text;
}

TEST (ParseLeadingInteger, ReadsBlanksSignAndDigitsAndHoldsTheRange)
{
    struct Case
    {
        const char* text;
        juce::int32 expected;
    };

    // Values outside the range stop at its ends. The 38-digit texts would overflow 64 bits too, so
    // the limit has to hold while digits are still being added up. The lowest value is written as
    // -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
    const Case cases[] = {
        { "+3", 3 },
        { "-7 cents", -7 },
        { "  \t42abc", 42 },
        { "abc", 0 },
        { "", 0 },
        { "-", 0 },
        { "+-3", 0 },
        { "- 3", 0 },
        { "007", 7 },
        { "12.9", 12 },
        { "2147483647", 2147483647 },
        { "2147483648", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "-2147483649", -2147483647 - 1 },
        { "99999999999999999999999999999999999999", 2147483647 },
        { "-99999999999999999999999999999999999999", -2147483647 - 1 },
    };

    for (auto& c : cases)
        EXPECT_EQ (parseLeadingInteger (c.text), c.expected) << c.text;
}
