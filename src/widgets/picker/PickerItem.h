#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/**
    One entry of a long list that the user picks from or manages: a preset, a cab, a block or
    a value. The picker window and the scrollable list show it as a cell with a number text and
    a name text, and the list keeps a copy in its model.

    Copying an item copies every field. The icon is immutable once it belongs to an item, so a
    copy shares it with the original instead of cloning the drawing: the picker and the list
    copy every item each time the picker opens, and cloning drawings made from SVG was the
    largest cost of that. Whoever wants to change an icon gives the item a new one.
*/
struct PickerItem
{
    /** The cell flags, by position in cellFlags. */
    enum CellFlag
    {
        dragAndDrop = 0,  ///< the cell can be dragged and takes drops
        swapAllowed,      ///< a drop may swap
        copyAllowed,      ///< a drop may copy
        moveAllowed,      ///< a drop may move
        insertPositions,  ///< a move drop can go before or after the cell
        shownByPicker     ///< set on every copy the picker shows; the list does not read it
    };

    /** The two editing flags, by position in nameEditable. */
    enum NameEditFlag
    {
        ownEditRestrictions = 0, ///< maxNameLength and allowedCharacters replace the list's
        editable                 ///< the name can be edited in place
    };

    PickerItem() = default;
    PickerItem (const PickerItem& other);
    PickerItem& operator= (const PickerItem& other);
    PickerItem (PickerItem&&) noexcept = default;
    PickerItem& operator= (PickerItem&&) noexcept = default;
    ~PickerItem();

    bool getCellFlag (CellFlag flag) const noexcept { return cellFlags[(size_t) flag] != 0; }
    void setCellFlag (CellFlag flag, bool on) noexcept { cellFlags[(size_t) flag] = on ? 1 : 0; }

    bool getNameEditFlag (NameEditFlag flag) const noexcept { return nameEditable[(size_t) flag] != 0; }
    void setNameEditFlag (NameEditFlag flag, bool on) noexcept { nameEditable[(size_t) flag] = on ? 1 : 0; }

    juce::String key;                 ///< the owner's key; neither shown nor searched
    int value = 0;                    ///< the item's identity, reported back when it is chosen
    juce::String numberText;
    int numberJustification = juce::Justification::centredLeft;
    juce::String nameText;
    int nameJustification = juce::Justification::centredLeft;
    bool bold = false;
    bool italic = false;
    bool hasIcon = false;             ///< the icon, or the list's marker when there is none, is drawn
    std::shared_ptr<const juce::Drawable> icon; ///< shared by the copies of the item
    int iconAreaWidth = -1;           ///< width of the column the icon is centred in; -1: the list's
    int iconSize = -1;                ///< side of the icon's square; -1: the drawable's own width
    std::array<juce::uint8, 6> cellFlags { { 1, 1, 1, 1, 0, 1 } };
    bool backgroundSet = false;       ///< the cell is filled with backgroundColour
    juce::Colour backgroundColour;
    bool colourMarkSet = false;       ///< a rounded box of colourMark behind the number
    juce::Colour colourMark;
    float colourMarkRadius = 4.0f;
    bool innerFillSet = false;        ///< a rounded box of innerFillColour behind the name
    juce::Colour innerFillColour;
    float innerFillRadius = 4.0f;
    bool numberColourSet = false;     ///< the number is drawn in numberColour
    juce::Colour numberColour;
    bool highlightSet = false;        ///< the name is drawn in highlightColour
    juce::Colour highlightColour;
    int highlightExtra = 0;           ///< kept with the highlight; the list does not read it
    std::array<juce::uint8, 2> nameEditable { { 0, 0 } };
    int maxNameLength = 0;            ///< 0: no limit
    juce::String allowedCharacters;   ///< empty: any character
};

/** A named run of consecutive items in a picker's list: bank 0 holds the first count items,
    bank 1 the next count items, and so on. */
struct PickerBank
{
    juce::String name;
    int count = 0;
};

/**
    What an editor page keeps of its picker requests: the items it offered (owned by the page,
    which deletes them with PickerWindow::clearLists()), the banks, four request words whose
    meaning belongs to the page, whether the page asked for the picker to stay pinned, and the
    search text it passes to PickerWindow::showPicker().
*/
struct PickerList
{
    juce::Array<PickerItem*> items; ///< not deleted by the list
    juce::Array<PickerBank> banks;
    std::array<juce::uint16, 4> request { {} };
    bool pinRequest = false;
    juce::String searchText;
};
