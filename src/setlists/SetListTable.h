#pragma once

#include "effects/SongSetListAddresses.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/**
    The set-list table's rows: the 32 slots of the set list shown, each the name of the song in
    it (or "<Empty>") and a drag grip. Rows dragged out of it carry "SetlistTable". While
    something is dragged over the table, the row it would land on shows where: an outline
    (replace or swap), a line at its top (before) or at its bottom (after).
*/
class SetListModel final : public juce::TableListBoxModel
{
public:
    /** The columns of the set-list table. */
    enum Column
    {
        nameColumn = 1,
        dragColumn = 2
    };

    /** Where a drop lands on its row. */
    enum DropType
    {
        noDrop = 0,
        replaceOrSwap = 1,
        before = 2,
        after = 3
    };

    int getNumRows() override { return numSetListPositions; }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void cellClicked (int row, int column, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int column, const juce::MouseEvent&) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    /** The text of a slot: the name of its song, empty for none. */
    void setSlotText (int slot, const juce::String& text);
    const juce::String& getSlotText (int slot) const;

    /** Stores where a drag would land (type 0 and target -1 for none; source -1 for a song
        dragged in from the songs table). */
    void setDropIndicator (int type, int sourceRow, int targetRow) noexcept;
    int getDropType() const noexcept { return dropType; }

    void setFont (const juce::Font& cellFont) { font = cellFont; }
    void setTextColour (juce::Colour colour) noexcept { textColour = colour; }
    const juce::Font& getFont() const noexcept { return font; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    /** Called with the row of a right-click on a cell, when Delete is pressed on a row, and
        when a row is double-clicked or Return is pressed on it. */
    std::function<void (int row)> onRightClick, onDeleteKey, onOpenRow;

private:
    std::array<juce::String, numSetListPositions> slotTexts;
    juce::Font font { 14.0f };
    juce::Colour textColour { juce::Colours::black };
    int dropType = noDrop, dropSource = 0, dropTarget = 0;
};

/** The set-list table: the slots, and a target for songs and slots dragged onto them. */
class SetListTable final : public juce::TableListBox,
                           public juce::DragAndDropTarget
{
public:
    /** What a drop on the table asks its owner to do. */
    struct Listener
    {
        virtual ~Listener() = default;

        /** The song selected in the songs table was dropped on a row. */
        virtual void songDropped (int dropType, int row) = 0;

        /** The selected slot was dropped on another row. */
        virtual void entryMoved (int dropType, int fromRow, int toRow) = 0;
    };

    SetListTable (const juce::String& name, SetListModel& rowModel);

    void setListener (Listener* newListener) noexcept { listener = newListener; }

    /** The drop type for a pointer at y (in the table) over a row: before in its top third,
        after in its bottom third (replace on row 31), else replace or swap; 0 off the rows. */
    int getDropType (int row, int y) const;

    /** The row under a point of the table, -1 for none. */
    int getTargetRow (juce::Point<int> position) const;

    void setDropIndicator (int type, int sourceRow, int targetRow);

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    SetListModel& setListModel;
    Listener* listener = nullptr;
};
