/*
 * Feeds JsonReader texts that JUCE's parser reads well and texts that must be stopped: nesting
 * past maximumDepth, overlong numbers and bytes that are not UTF-8. A failed parse must leave the
 * caller's value void, so several tests put a 1 in it first. The last test covers readInteger(),
 * which turns a parsed value into an int and, unlike parse(), leaves its output untouched when it
 * refuses.
 */
#include "platform/JsonReader.h"

#include <gtest/gtest.h>

namespace
{
juce::String repeated (const char* piece, int count)
{
    return juce::String::repeatedString (piece, count);
}
} // namespace

TEST (JsonReader, ReadsObjectsAndArraysAsJuceDoes)
{
    juce::var value;
    // The brackets and the escaped quote inside the strings must not disturb the depth count. The
    // single-quoted 'x]' is not standard JSON, but JUCE accepts it.
    ASSERT_TRUE (JsonReader::parse (R"({"totalResults": 2, "results": [{"id": 7, "name": "a\"[b"}, 'x]', -3.5e+2]})", value).wasOk());

    EXPECT_EQ ((int) value["totalResults"], 2);
    EXPECT_EQ ((int) value["results"][0]["id"], 7);
    EXPECT_EQ (value["results"][0]["name"].toString(), "a\"[b");
    EXPECT_EQ (value["results"][1].toString(), "x]");
    EXPECT_DOUBLE_EQ ((double) value["results"][2], -350.0);

    // Exactly maximumDepth levels are still allowed; the next test adds one more and expects a
    // refusal.
    EXPECT_TRUE (JsonReader::parse (repeated ("[", JsonReader::maximumDepth) + repeated ("]", JsonReader::maximumDepth), value).wasOk());
    EXPECT_TRUE (value.isArray());
    // These lie just inside the number limits: 18 integer digits and a four-digit exponent pass,
    // and the 23 digits after the decimal point do not count against the number.
    EXPECT_TRUE (JsonReader::parse ("[123456789012345678, 0.12345678901234567890123, 1e300, 1e-9999]", value).wasOk());
    EXPECT_EQ ((juce::int64) value[0], 123456789012345678LL);
}

TEST (JsonReader, RefusesNestingDeeperThanTheFormatsNeed)
{
    juce::var value = 1;
    // The brackets are never closed, so this text would fail in any case. The check of the message
    // is what shows that the depth was the reason.
    const auto deep = "{\"totalResults\": 1, \"results\": " + repeated ("[", 300000);
    const auto result = JsonReader::parse (deep, value);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("nested deeper")) << result.getErrorMessage();
    EXPECT_TRUE (value.isVoid());

    EXPECT_TRUE (JsonReader::parse (repeated ("[", JsonReader::maximumDepth + 1) + repeated ("]", JsonReader::maximumDepth + 1), value).failed());
    EXPECT_TRUE (JsonReader::parse (repeated ("{\"a\":", 40) + repeated ("[", 40), value).failed()) << "objects count too";
    EXPECT_TRUE (JsonReader::parse ("[\"" + repeated ("[", 1000) + "\"]", value).wasOk()) << "brackets in a string do not nest";
    // The text begins ["\" and then has 1000 brackets. If the escaped quote ended the string,
    // those brackets would count as nesting.
    EXPECT_TRUE (JsonReader::parse ("[\"\\\"" + repeated ("[", 1000) + "\"]", value).wasOk()) << "an escaped quote does not end the string";
}

TEST (JsonReader, RefusesNumbersThatWouldOverflow)
{
    juce::var value;

    // The digits written decide, not the value: 1234567890123456789 has 19 digits and is refused
    // though it fits 64 bits, and 2e+00001 is refused for its five exponent digits though it is
    // only 20.
    for (const auto* text : { "[1234567890123456789]", "{\"totalResults\": 99999999999999999999999}",
                              "[-1234567890123456789]", "[12345678901234567890.5]", "[1e9999999999]",
                              "[1E-12345]", "[2e+00001]" })
    {
        const auto result = JsonReader::parse (text, value);
        EXPECT_TRUE (result.failed()) << text;
        EXPECT_TRUE (value.isVoid()) << text;
    }

    EXPECT_TRUE (JsonReader::parse ("[\"12345678901234567890\"]", value).wasOk()) << "digits in a string are text";
}

TEST (JsonReader, RefusesTextThatIsNotUtf8)
{
    // Lead bytes without their continuation bytes, escaped: the walk took the quote after one as
    // part of the sequence and the number after the string for text, where JUCE did not, and it
    // stepped past the end of a text whose byte count, as JUCE counts it, stops at such a byte.
    for (const auto* text : { "[\"\\\xe1\", 99999999999999999999999]", "[\"\xb9\"]", "[1, \xff]", "{\" \x19\\\xf0," })
    {
        // Starting from 1 shows that the failure clears the value, not that it was void all along.
        juce::var value = 1;
        const auto result = JsonReader::parse (juce::String::fromUTF8 (text), value);
        EXPECT_TRUE (result.failed()) << text;
        EXPECT_TRUE (value.isVoid()) << text;
    }

    juce::var value;
    EXPECT_TRUE (JsonReader::parse (juce::String::fromUTF8 ("[\"Caf\xc3\xa9\"]"), value).wasOk()) << "valid UTF-8 reads";
    // The two bytes C3 A9 must come back as one character.
    EXPECT_EQ (value[0].toString(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
}

TEST (JsonReader, PassesJucesOwnErrors)
{
    juce::var value = 1;
    EXPECT_TRUE (JsonReader::parse ("{\"totalResults\": 12, \"results\": [", value).failed());
    EXPECT_TRUE (value.isVoid());
    EXPECT_TRUE (JsonReader::parse ("<html>", value).failed());
    // The failures above left the value void, so it needs a content again before the empty text
    // can be seen to clear it.
    value = 1;
    JsonReader::parse ("", value);
    EXPECT_TRUE (value.isVoid()) << "an empty text holds nothing";
    EXPECT_TRUE (JsonReader::parse ("[\"open", value).failed());
    // The text ends right after a backslash, so the reader must not look for the character it
    // would escape.
    EXPECT_TRUE (JsonReader::parse ("[\"open\\", value).failed());
}

TEST (JsonReader, ReadsIntegersOnlyWhenTheyFit)
{
    int result = -5;
    EXPECT_TRUE (JsonReader::readInteger (juce::var (42), result));
    EXPECT_EQ (result, 42);
    EXPECT_TRUE (JsonReader::readInteger (juce::var (7.9), result));
    EXPECT_EQ (result, 7);
    // The fraction is dropped toward zero before the range matters: -2147483648.5 becomes
    // -2147483648, which still fits, just as 7.9 became 7.
    EXPECT_TRUE (JsonReader::readInteger (juce::var (-2147483648.5), result));
    EXPECT_EQ (result, std::numeric_limits<int>::min());
    EXPECT_TRUE (JsonReader::readInteger (juce::var ((juce::int64) 2147483647), result));
    EXPECT_EQ (result, 2147483647);
    EXPECT_TRUE (JsonReader::readInteger (juce::var ("1234"), result));
    EXPECT_EQ (result, 1234);
    EXPECT_TRUE (JsonReader::readInteger (juce::var ("-12abc"), result));
    EXPECT_EQ (result, -12);
    // Text without a number reads as 0, and so does a void value; neither is a refusal.
    EXPECT_TRUE (JsonReader::readInteger (juce::var ("none"), result));
    EXPECT_EQ (result, 0);
    EXPECT_TRUE (JsonReader::readInteger (juce::var(), result));
    EXPECT_EQ (result, 0);
    EXPECT_TRUE (JsonReader::readInteger (juce::var (true), result));
    EXPECT_EQ (result, 1);

    // Set once for the whole run of refusals: a single one that wrote to the result would show in
    // the last check.
    result = 9;
    EXPECT_FALSE (JsonReader::readInteger (juce::var (1e300), result));
    EXPECT_FALSE (JsonReader::readInteger (juce::var (-1e300), result));
    // 2147483648.0 is one past the largest int. Infinity and NaN need refusing as well, since
    // converting them to int is undefined in C++.
    EXPECT_FALSE (JsonReader::readInteger (juce::var (2147483648.0), result));
    EXPECT_FALSE (JsonReader::readInteger (juce::var (std::numeric_limits<double>::infinity()), result));
    EXPECT_FALSE (JsonReader::readInteger (juce::var (std::numeric_limits<double>::quiet_NaN()), result));
    EXPECT_FALSE (JsonReader::readInteger (juce::var ((juce::int64) 2147483648LL), result));
    EXPECT_FALSE (JsonReader::readInteger (juce::var ((juce::int64) -2147483649LL), result));
    EXPECT_FALSE (JsonReader::readInteger (juce::var ("2147483648"), result));
    EXPECT_FALSE (JsonReader::readInteger (juce::var ("99999999999999999999999"), result));
    EXPECT_EQ (result, 9) << "a refused value leaves the result alone";
}
