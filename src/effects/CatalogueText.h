#pragma once

#include <juce_core/juce_core.h>

/**
    Writes a cab location: the bank prefix ("F1:", "F2:", "U:", "L:", "S:" for banks 0-4, none for
    any other bank) followed by slot + 1 as four digits, e.g. bank 2 slot 0 gives "U:0001".
*/
void formatCabLocation (int bank, int slot, juce::String& text);

/**
    Reads the instance number out of a block name such as "Amp 2": keeps only the digits of the text
    and, for a number n from 1 to 8, gives the index n - 1 and true; otherwise false.
*/
bool parseInstanceNumber (const juce::String& text, int& index);
