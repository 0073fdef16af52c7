/*
 * Compares texts in natural order, with a short route for pure ASCII. A key checks its text once
 * when built; compare() sends two ASCII keys through compareAscii(), which steps through both
 * strings together and gives digit runs to one of two helpers, and leaves any other pair to JUCE.
 * Both routes must agree on the order, or a list mixing the two sorts of key would not sort
 * consistently.
 */
#include "NaturalSortKey.h"

namespace
{
// The classes of the C locale's wide-character functions, for ASCII characters.
bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
bool isLetterOrDigit (char c) noexcept { return isDigit (c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char toUpper (char c) noexcept { return c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c; }

const char* skipSpaces (const char* s) noexcept
{
    while (isSpace (*s))
        ++s;

    return s;
}

/** Two digit runs without leading zeros: the longer run is larger, else the first difference. */
int compareRunsByValue (const char* a, const char* b) noexcept
{
    // The bias remembers the first difference but counts only if both runs end together. For 12
    // and 9 it becomes -1, then the second run ends first and the result is 1.
    for (int bias = 0;; ++a, ++b)
    {
        const auto digitA = isDigit (*a);
        const auto digitB = isDigit (*b);

        if (! (digitA || digitB))
            return bias;

        if (! digitA)
            return -1;

        if (! digitB)
            return 1;

        if (*a != *b && bias == 0)
            bias = *a < *b ? -1 : 1;
    }
}

/** Two digit runs where one has a leading zero: compared as fractions, digit by digit. */
int compareRunsByDigits (const char* a, const char* b) noexcept
{
    for (;; ++a, ++b)
    {
        const auto digitA = isDigit (*a);
        const auto digitB = isDigit (*b);

        if (! (digitA || digitB))
            return 0;

        if (! digitA)
            return -1;

        if (! digitB)
            return 1;

        if (*a != *b)
            return *a < *b ? -1 : 1;
    }
}

/** The framework's natural comparison without regard to case, step for step, for ASCII texts. */
int compareAscii (const char* a, const char* b) noexcept
{
    for (bool firstLoop = true;; firstLoop = false)
    {
        const auto spaceA = isSpace (*a);
        const auto spaceB = isSpace (*b);

        // The first pass skips this test, so leading spaces are ignored and " Amp" equals "Amp".
        // Later on a space sorts before other characters, putting "Ab c" before "Abc", but the end
        // of a text sorts before a space.
        if (! firstLoop && spaceA != spaceB)
        {
            if (*a == 0)
                return -1;

            if (*b == 0)
                return 1;

            return spaceB ? 1 : -1;
        }

        a = skipSpaces (a);
        b = skipSpaces (b);

        if (isDigit (*a) && isDigit (*b))
        {
            // A leading zero on either side selects the fraction order, where 05 comes before 1
            // and 007 before 07.
            const auto result = (*a == '0' || *b == '0') ? compareRunsByDigits (a, b) : compareRunsByValue (a, b);

            if (result != 0)
                return result;
        }

        auto charA = *a++;
        auto charB = *b++;

        if (charA != charB)
        {
            charA = toUpper (charA);
            charB = toUpper (charB);
        }

        if (charA == charB)
        {
            if (charA == 0)
                return 0;

            continue;
        }

        const auto wordA = isLetterOrDigit (charA);
        const auto wordB = isLetterOrDigit (charB);

        if (wordB && ! wordA)
            return -1;

        if (wordA && ! wordB)
            return 1;

        return charA < charB ? -1 : 1;
    }
}

bool isPlainAscii (const juce::String& text) noexcept
{
    // The cast matters because char may be signed, which would make bytes from 0x80 up negative.
    for (auto* byte = text.toRawUTF8(); *byte != 0; ++byte)
        if ((unsigned char) *byte >= 0x80)
            return false;

    return true;
}
} // namespace

NaturalSortKey::NaturalSortKey (const juce::String& keyText) : text (keyText), plainAscii (isPlainAscii (keyText))
{
}

int NaturalSortKey::compare (const NaturalSortKey& other) const noexcept
{
    if (plainAscii && other.plainAscii)
        return compareAscii (text.toRawUTF8(), other.text.toRawUTF8());

    return text.compareNatural (other.text, false);
}
