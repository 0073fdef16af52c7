/*
 * Turns the stored number of a preference into its text or into a menu, from constant tables. Both
 * functions walk the rows until the -1 row, so a table without that row would be read past its
 * end.
 */
#include "ChoiceTable.h"

// A null table gives nullptr, and so does the value -1, because the loop stops at the end row
// before comparing it.
const char* ChoiceTable::findText (const ChoiceTable* table, int value)
{
    for (auto* row = table; row != nullptr && row->value != -1; ++row)
        if (row->value == value)
            return row->text;

    return nullptr;
}

juce::PopupMenu ChoiceTable::buildMenu (const ChoiceTable* table)
{
    // Values double as item ids, so they start at 1: JUCE's popup menus return 0 when nothing is
    // chosen.
    juce::PopupMenu menu;

    for (auto* row = table; row != nullptr && row->value != -1; ++row)
        menu.addItem (row->value, row->text);

    return menu;
}

namespace ChoiceTables
{
const ChoiceTable knobTracking[] = { { 1, "Linear Knob Mode" }, { 2, "Circular Knob Mode" }, { -1, "" } };

const ChoiceTable knobContrast[] = { { 1, "Low" }, { 2, "Medium" }, { 3, "High" }, { -1, "" } };

// The first text ends in a blank, as users have always seen it.
const ChoiceTable mouseScrolling[] = { { 1, "Default mouse wheel/scroll action " },
                                       { 2, "Reverse mouse wheel/scroll action" },
                                       { 3, "Disable mouse wheel/scroll action" },
                                       { -1, "" } };

const ChoiceTable globalRefreshRate[] = { { 1, "Fast (Default)" }, { 2, "Medium" }, { 3, "Slow" }, { -1, "" } };

// The cab-import commands store their offset in the group plus 1, so these values must follow the
// order of the command ids.
const ChoiceTable irProcessingMode[] = { { 1, "None" }, { 2, "Auto Trim" }, { 3, "Min Phase" }, { -1, "" } };

const ChoiceTable irOutputFormat[] = { { 1, "Normal" }, { 2, "Finedex" }, { -1, "" } };

const ChoiceTable wavImportFormat[] = { { 1, "Left Only" },
                                        { 2, "Right Only" },
                                        { 3, "Both Left and Right (default)" },
                                        { -1, "" } };
} // namespace ChoiceTables
