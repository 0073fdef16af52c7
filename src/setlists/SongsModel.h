#pragma once

#include "effects/SongSetListAddresses.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/**
    The songs table's rows: the 128 songs of the device ("001" to "128" and the name), or only
    those whose names contain the filter text (case-sensitive), in song order. Dragging rows out
    of it carries "SongTable".
*/
class SongsModel final : public juce::TableListBoxModel
{
public:
    /** The columns of the songs table. */
    enum Column
    {
        numberColumn = 1,
        nameColumn = 2
    };

    /** The rows: the filtered songs while a filter is set, else all 128. */
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void cellClicked (int row, int column, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    /** The song of a row: 0 for a negative row or one beyond the filtered list. */
    int getSongNumberForRow (int row) const;

    /** Filters the songs by the text (empty: all). */
    void setFilterText (const juce::String& text);

    /** "001" for song 0 of the row. */
    juce::String getNumberText (int row) const;

    /** The song's name trimmed, or "<Empty>". */
    juce::String getNameText (int row) const;

    /** The name of song s as the device reported it. */
    void setSongName (int song, const juce::String& name);
    const juce::String& getSongName (int song) const;

    void setFont (const juce::Font& cellFont) { font = cellFont; }
    void setTextColour (juce::Colour colour) noexcept { textColour = colour; }
    const juce::Font& getFont() const noexcept { return font; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    /** Called with the row of a right-click on a cell, and with the new selected row (-1 for
        none) when the selection changes. */
    std::function<void (int row)> onRightClick, onSelectionChanged;

    static constexpr juce::uint32 selectedColour = 0xffa7bbdc, oddRowColour = 0xffd5d5d5, evenRowColour = 0xffe2e2e2;

private:
    std::array<juce::String, numSongs> names;
    juce::Font font { 14.0f };
    juce::Colour textColour { juce::Colours::black };
    juce::String filter;
    juce::Array<int> filtered;
};
