#include "JsonReader.h"

#include "IntegerText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
bool isExponentMark (juce::juce_wchar c)
{
    return c == 'e' || c == 'E';
}

/** Walks the text as JUCE's parser will and finds the first thing that breaks a limit. Strings
    are skipped as JUCE reads them: between matching double or single quotes, a backslash taking
    the next character with it. Anything JUCE would refuse as a syntax error is left to JUCE. */
juce::Result checkLimits (const juce::String& text)
{
    auto p = text.getCharPointer();
    auto depth = 0;
    juce::juce_wchar previous = 0, beforePrevious = 0;

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (c == '"' || c == '\'')
        {
            for (;;)
            {
                if (p.isEmpty())
                    return juce::Result::ok();

                const auto inString = p.getAndAdvance();

                if (inString == c)
                    break;

                if (inString == '\\')
                {
                    if (p.isEmpty())
                        return juce::Result::ok();

                    ++p;
                }
            }
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > JsonReader::maximumDepth)
                return juce::Result::fail ("nested deeper than " + juce::String (JsonReader::maximumDepth) + " levels");
        }
        else if (c == ']' || c == '}')
        {
            depth = juce::jmax (0, depth - 1);
        }
        else if (juce::CharacterFunctions::isDigit (c))
        {
            auto digits = 1;

            while (p.isDigit())
            {
                ++p;
                ++digits;
            }

            const auto isFraction = previous == '.';
            const auto isExponent = isExponentMark (previous)
                                    || ((previous == '+' || previous == '-') && isExponentMark (beforePrevious));

            if (isExponent && digits > JsonReader::maximumExponentDigits)
                return juce::Result::fail ("an exponent of " + juce::String (digits) + " digits");

            if (! isFraction && ! isExponent && digits > JsonReader::maximumIntegerDigits)
                return juce::Result::fail ("a number of " + juce::String (digits) + " digits");
        }

        beforePrevious = previous;
        previous = c;
    }

    return juce::Result::ok();
}

bool fitsInt (juce::int64 value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}
} // namespace

juce::Result JsonReader::parse (const juce::String& text, juce::var& result)
{
    result = juce::var();

    // The walk below and JUCE's parser step over a malformed UTF-8 sequence differently, so that
    // a number could hide from the walk in what it takes for a string, or the walk step past the
    // text's end. The bytes are counted as stored: getNumBytesAsUTF8() stops at a malformed
    // sequence that decodes to 0.
    const auto* bytes = text.toRawUTF8();

    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) std::strlen (bytes)))
        return juce::Result::fail ("not UTF-8 text");

    const auto limits = checkLimits (text);

    if (limits.failed())
        return limits;

    const auto parsed = juce::JSON::parse (text, result);

    if (parsed.failed())
        result = juce::var();

    return parsed;
}

bool JsonReader::readInteger (const juce::var& value, int& result)
{
    if (value.isInt64())
    {
        const auto whole = (juce::int64) value;

        if (! fitsInt (whole))
            return false;

        result = (int) whole;
        return true;
    }

    if (value.isDouble())
    {
        const auto number = (double) value;

        // Converting a double to int is defined only for values whose integer part fits.
        if (! std::isfinite (number) || number <= (double) std::numeric_limits<int>::min() - 1.0
            || number >= (double) std::numeric_limits<int>::max() + 1.0)
            return false;

        result = (int) number;
        return true;
    }

    if (value.isString())
        return IntegerText::read (value.toString(), result);

    result = (int) value;
    return true;
}
