#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GridUnitContent;

/**
    The keys of the grid panel: its keyboard navigation mode, the arrows that move the selection,
    and deleting and resetting the selected block. The panel owns one and hands it its key
    presses; the navigation flag stays with the panel, whose painting and clicks follow it.
*/
class GridUnitKeys final
{
public:
    /** The keys of the panel (which outlives them). */
    explicit GridUnitKeys (GridUnitContent& panel) noexcept : owner (panel) {}

    /** Keyboard navigation mode: changes the painting (a dashed outline), clicks (the editor is
        not told) and focus. Switching it on remembers the selected block (for Escape), clears
        the selection and clicks that block again, then takes the keyboard focus. */
    bool isKeyboardNavigation() const noexcept;
    void setKeyboardNavigation (bool isOn);

    /** Delete and Backspace (the selected block, else the selected cable), Return (leaves
        navigation), Escape (ends the connect mode; else clears the selection, in navigation
        selecting the block selected when it began) and the arrows (moveSelectionByKey()). Keys
        with Shift, Ctrl or Alt, and every key while a tool panel is in front, are left to others
        (false). */
    bool keyPressed (const juce::KeyPress& key);

    /** Starts "Delete Block" for the selected cell (a shunt too) and reselects the cell after
        the next rebuild; false when no block is selected or its cell is empty. A running
        "Delete Block" drops the request. */
    bool deleteSelectedBlock();

    /** Starts "Reset Block" for the selected block; false for no block and for shunts. A running
        "Reset Block" drops the request. */
    bool resetSelectedBlock();

private:
    /** Clicks the block beside the selected one in the arrow's direction, clamped to the grid;
        with no selection the block of (0, 0). False for a key that is not an arrow. The click is
        asynchronous. */
    bool moveSelectionByKey (int keyCode);

    /** Whether a tool panel is in front of the editor, which then takes the keys. */
    bool isToolPanelInFront() const;

    GridUnitContent& owner;

    JUCE_DECLARE_NON_COPYABLE (GridUnitKeys)
};
