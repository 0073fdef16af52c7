/*
 * Builds, rewrites, checks and parses the short texts exchanged with the device and shown to the
 * user. Display case is the largest part: makeTitleCase cuts the text into runs of one character
 * class, rewrites each run with a view of its two neighbours, and joins the results, so spacing
 * and punctuation survive. The remaining functions are independent of it and of each other. The
 * kept-word list is the only data shared between calls, and it does not change once built.
 */
#include "TextHelpers.h"

#include <cmath>
#include <limits>
#include <utility>

void makeNumberedNames (int first, int count, const juce::String& prefix, const juce::String& suffix,
                        juce::StringArray& out)
{
    if (count <= 0)
        return;

    // The width comes from count, not from the largest number: 128 names from 1 start at "001",
    // while 10 names from 95 run from "95" to "104", since padding never shortens a number.
    const auto width = (int) std::trunc (std::log10 ((float) count)) + 1;

    for (int i = 0; i < count; ++i)
        out.add (prefix + juce::String (first + i).paddedLeft ('0', width) + suffix);
}

//==============================================================================
const juce::StringArray& getTitleCaseKeptWords()
{
    // Built on the first call and then shared. Entries are matched with their case, so mixed
    // spellings such as "dB" and "pF" must be listed exactly as they should appear.
    static const juce::StringArray words{
        "AA",   "AB",  "AC",  "ACB", "ADSR", "AES", "AFS", "AQ",    "AT",  "AX",   "BAT", "BB",  "BBD",  "BE",
        "BF",   "BG",  "BS",  "BQ",  "CA",   "CC",  "CCV", "CE",    "CJ",  "CS",   "dB",  "dBu", "dBV",  "DC",
        "EC",   "ECC", "EF",  "EL",  "EJ",   "EV",  "EQ",  "QEL",   "FB",  "KW",   "FF",  "FET", "FO",   "PL",
        "FRFR", "FT",  "FW",  "FX",  "GB",   "HBE", "HRM", "HV",    "II",  "IIC",  "III", "IV",  "JFET", "JJ",
        "JM",   "JP",  "JS",  "JVM", "KSM",  "KT",  "LB",  "LED",   "LD",  "LFO",  "LV",  "MA",  "ML",   "NR",
        "OD",   "ODS", "OH",  "PAB", "PC",   "pF",  "PI",  "PR",    "PVH", "RCA",  "RCB", "RI",  "RMS",  "RNR",
        "RV",   "RW",  "SDD", "SE",  "SF",   "SLP", "SM",  "SPDIF", "SS",  "SSB",  "SV",  "TAF", "TB",   "TV",
        "TX",   "UK",  "UR",  "US",  "USA",  "USB", "VCA", "VI",    "VII", "VIII", "IX",  "XTC"
    };

    return words;
}

namespace
{
enum class CharacterClass
{
    letter,
    digit,
    space,
    punctuation,
    other
};

CharacterClass classify (juce::juce_wchar c)
{
    if (juce::CharacterFunctions::isLetter (c))
        return CharacterClass::letter;

    if (c >= '0' && c <= '9')
        return CharacterClass::digit;

    if (juce::CharacterFunctions::isWhitespace (c))
        return CharacterClass::space;

    if (c > ' ' && c < 127)
        return CharacterClass::punctuation;

    return CharacterClass::other;
}

/** Splits a text into maximal runs of letters, digits, white space or punctuation. A character
    of no class joins the run that follows it. */
juce::StringArray splitIntoRuns (const juce::String& text)
{
    juce::StringArray runs;
    juce::String run;
    auto previous = CharacterClass::other;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        const auto kind = classify (c);

        // A change of class closes the run, so "4X12" becomes "4", "X" and "12". The test on
        // previous is what lets a character of no class stay with the run after it.
        if (run.isNotEmpty() && previous != CharacterClass::other && kind != previous)
        {
            runs.add (run);
            run.clear();
        }

        run += juce::String::charToString (c);
        previous = kind;
    }

    if (run.isNotEmpty())
        runs.add (run);

    return runs;
}

bool isDigitRun (const juce::String& run)
{
    return run.isNotEmpty() && run.containsOnly ("0123456789");
}

juce::String capitaliseFirstLetter (const juce::String& run)
{
    juce::String result;
    bool seenLetter = false;

    for (auto p = run.getCharPointer(); !p.isEmpty(); ++p)
    {
        auto c = *p;

        // Characters that are not letters pass through without using up the capital, so a run that
        // opens with a character of no class still gets its first letter raised.
        if (juce::CharacterFunctions::isLetter (c))
        {
            c = seenLetter ? juce::CharacterFunctions::toLowerCase (c) : juce::CharacterFunctions::toUpperCase (c);
            seenLetter = true;
        }

        result += juce::String::charToString (c);
    }

    return result;
}

// The first matching rule wins, so the order matters: kept words come before everything else, and
// plain capitalising is the last resort. The neighbours are the runs as written, not as already
// rewritten.
juce::String titleCaseRun (const juce::String& run, const juce::String& previous, const juce::String& next)
{
    if (getTitleCaseKeptWords().contains (run, false))
        return run;

    if (run == "W" && next == "/")
        return "w";

    if (run.equalsIgnoreCase ("S") && previous == "'")
        return "s";

    // Digits are needed on both sides, so the "X" in "X2" stays a capital.
    if (run.equalsIgnoreCase ("X") && isDigitRun (previous) && isDigitRun (next))
        return "x";

    // The whole run has to equal the suffix: "1ST" gives "1st", but "1STAGE" gives "1Stage".
    if (isDigitRun (previous))
        for (auto* suffix : { "st", "nd", "rd", "th", "us" })
            if (run.equalsIgnoreCase (suffix))
                return suffix;

    if (run == "DB")
        return "dB";

    // Mends a zero typed for the letter: "STERE0" splits into "STERE" and "0", which come out as
    // "Stereo".
    if (run == "0" && previous.equalsIgnoreCase ("stere"))
        return "o";

    static const std::pair<const char*, const char*> fixedWords[] = { { "eigth", "Eighth" },
                                                                      { "finedex", "Finedex" },
                                                                      { "tolvex", "Tolvex" } };

    for (auto& [written, shown] : fixedWords)
        if (run.equalsIgnoreCase (written))
            return shown;

    return capitaliseFirstLetter (run);
}
} // namespace

void makeTitleCase (juce::String& text)
{
    const auto runs = splitIntoRuns (text);
    juce::String result;

    // At the two ends the index lies outside the array, where StringArray gives an empty string,
    // so the first and last runs simply see an empty neighbour.
    for (int i = 0; i < runs.size(); ++i)
        result += titleCaseRun (runs[i], runs[i - 1], runs[i + 1]);

    text = result;
}

//==============================================================================
bool copyToBlankPaddedName (const juce::String& text, juce::uint8* field)
{
    if (field == nullptr)
        return false;

    std::fill (field, field + blankPaddedNameLength, (juce::uint8) ' ');

    int index = 0;

    // Masking keeps only the low seven bits and does not transliterate: é (0xE9) is stored as
    // 0x69, the letter i.
    for (auto p = text.getCharPointer(); !p.isEmpty() && index < blankPaddedNameLength; ++p)
        field[index++] = (juce::uint8) (*p & 0x7f);

    return true;
}

bool isNumericText (const juce::String& text, bool allowSign, bool allowDecimalPoint)
{
    if (text.isEmpty())
        return false;

    bool seenDecimalPoint = false;
    int index = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p, ++index)
    {
        const auto c = *p;

        if (c >= '0' && c <= '9')
            continue;

        // The sign counts only as the very first character, so " -5" and "5-" both fail, while "-"
        // alone passes.
        if (allowSign && index == 0 && (c == '+' || c == '-'))
            continue;

        if (allowDecimalPoint && c == '.' && !seenDecimalPoint)
        {
            seenDecimalPoint = true;
            continue;
        }

        return false;
    }

    return true;
}

juce::int32 parseLeadingInteger (const juce::String& text)
{
    auto c = text.getCharPointer();

    // The terminating null is neither white space nor a digit, so this loop and the digit loop
    // both stop at the end of the text.
    while (juce::CharacterFunctions::isWhitespace (*c))
        ++c;

    const auto negative = *c == '-';

    if (*c == '-' || *c == '+')
        ++c;

    // Counted in 64 bits and held at one past the range, so no run of digits can overflow.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<juce::int32>::max() + 1;
    juce::int64 magnitude = 0;

    for (; juce::CharacterFunctions::isDigit (*c); ++c)
        magnitude = juce::jmin (limit, magnitude * 10 + (*c - '0'));

    // The cap of 2147483648 is exactly the magnitude of the lowest 32-bit value, so "-2147483648"
    // survives intact, while the same digits without a sign are brought down to 2147483647.
    const auto value = negative ? -magnitude : magnitude;
    return (juce::int32) juce::jlimit ((juce::int64) std::numeric_limits<juce::int32>::min(),
                                       (juce::int64) std::numeric_limits<juce::int32>::max(), value);
}
