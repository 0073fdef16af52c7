/*
 * Converts between zero-based indexes and the one-based numbers shown in cab locations and block
 * names.
 */
#include "effects/CatalogueText.h"

void formatCabLocation (int bank, int slot, juce::String& text)
{
    static const char* const bankPrefixes[] = { "F1:", "F2:", "U:", "L:", "S:" };

    text = bank >= 0 && bank < (int) juce::numElementsInArray (bankPrefixes) ? bankPrefixes[bank] : "";
    text << juce::String::formatted ("%04d", slot + 1);
}

bool parseInstanceNumber (const juce::String& text, int& index)
{
    // Digits join across the whole text: "Amp 1 2" reads as 12 and is refused.
    auto digits = text.retainCharacters ("0123456789");

    // More digits than an int holds can only be out of range.
    if (digits.isEmpty() || digits.trimCharactersAtStart ("0").length() > 2)
        return false;

    auto number = digits.getIntValue();

    // A refused number leaves index as it was.
    if (number < 1 || number > 8)
        return false;

    index = number - 1;
    return true;
}
