#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One row of the value menu of a preference: the stored value and the text shown for it. A
    table is an array of rows, in menu order, ended by a row with the value -1.
*/
struct ChoiceTable
{
    int value;
    const char* text;

    /** The text of the row holding the value, or nullptr when no row does. */
    static const char* findText (const ChoiceTable* table, int value);

    /** A popup menu with one item per row, the row's value as the item id, in table order. */
    static juce::PopupMenu buildMenu (const ChoiceTable* table);
};

/** The tables of the preference menus. */
namespace ChoiceTables
{
extern const ChoiceTable knobTracking[];
extern const ChoiceTable knobContrast[];
extern const ChoiceTable mouseScrolling[];
extern const ChoiceTable globalRefreshRate[];
extern const ChoiceTable irProcessingMode[];
extern const ChoiceTable irOutputFormat[];
extern const ChoiceTable wavImportFormat[];
} // namespace ChoiceTables
