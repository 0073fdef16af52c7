/*
 * Copies items field by field, with the copy constructor passing its work to the assignment
 * operator, so a single list of fields decides what a copy holds.
 */
#include "PickerItem.h"

// The members take their defaults from the header first, then the assignment replaces them.
PickerItem::PickerItem (const PickerItem& other)
{
    *this = other;
}

PickerItem& PickerItem::operator= (const PickerItem& other)
{
    if (this == &other)
        return *this;

    // A field added to the struct needs a line here too; otherwise copies keep its default or
    // their previous value, and nothing fails to compile.
    key = other.key;
    value = other.value;
    numberText = other.numberText;
    numberJustification = other.numberJustification;
    nameText = other.nameText;
    nameJustification = other.nameJustification;
    bold = other.bold;
    italic = other.italic;
    hasIcon = other.hasIcon;
    // Only the pointer is copied, so both items refer to one drawing.
    icon = other.icon;
    iconAreaWidth = other.iconAreaWidth;
    iconSize = other.iconSize;
    cellFlags = other.cellFlags;
    backgroundSet = other.backgroundSet;
    backgroundColour = other.backgroundColour;
    colourMarkSet = other.colourMarkSet;
    colourMark = other.colourMark;
    colourMarkRadius = other.colourMarkRadius;
    innerFillSet = other.innerFillSet;
    innerFillColour = other.innerFillColour;
    innerFillRadius = other.innerFillRadius;
    numberColourSet = other.numberColourSet;
    numberColour = other.numberColour;
    highlightSet = other.highlightSet;
    highlightColour = other.highlightColour;
    highlightExtra = other.highlightExtra;
    nameEditable = other.nameEditable;
    maxNameLength = other.maxNameLength;
    allowedCharacters = other.allowedCharacters;
    return *this;
}

PickerItem::~PickerItem() = default;
