#pragma once

#include <juce_core/juce_core.h>

/** Appends count texts prefix + number + suffix for the numbers first to first + count - 1,
    each number padded with leading zeros to as many digits as count has. Nothing is appended
    when count is 0 or less. */
void makeNumberedNames (int first, int count, const juce::String& prefix, const juce::String& suffix,
                        juce::StringArray& out);

/** Rewrites a device text in display case: every word gets an initial capital and lower case
    for its other letters, except the known abbreviations ("EQ", "USB", "dB", ...), ordinal and
    size suffixes after digits ("1st", "4x12"), the upper-case "W/" and "DB" (shown as "w/" and
    "dB"; other spellings are capitalised like any word) and a few fixed words. */
void makeTitleCase (juce::String& text);

/** The words that makeTitleCase leaves exactly as written. */
const juce::StringArray& getTitleCaseKeptWords();

/** The length of a name field in device messages. */
constexpr int blankPaddedNameLength = 32;

/** Fills the 32-byte field with blanks and writes the text's first 32 characters into it, each
    masked to 7 bits, without a terminator. Returns false for a null field. */
bool copyToBlankPaddedName (const juce::String& text, juce::uint8* field);

/** True when the text is not empty and holds only decimal digits, with a leading sign when
    allowSign is set and one decimal point when allowDecimalPoint is set. No digit is required. */
bool isNumericText (const juce::String& text, bool allowSign, bool allowDecimalPoint);

/** The whole number at the start of a text: leading white space, an optional sign, then decimal
    digits up to the first other character. 0 when there are no digits; a number beyond the
    32-bit range gives the nearest end of the range. */
juce::int32 parseLeadingInteger (const juce::String& text);
