/*
 * Supplies the rows of a song table and turns a row back into a song. setFilterText collects the
 * numbers of the matching songs, which then set the row count, and the painted texts reach a song
 * through getSongNumberForRow. Clicks and selection changes go to the owner's callbacks as rows,
 * not songs, so the owner has to convert them while a filter is set.
 */
#include "setlists/SongsModel.h"

int SongsModel::getNumRows()
{
    return filter.isNotEmpty() ? filtered.size() : numSongs;
}

void SongsModel::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    g.fillAll (juce::Colour (selected ? selectedColour : (row % 2 != 0 ? oddRowColour : evenRowColour)));
}

void SongsModel::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (row >= numSongs)
        return;

    g.setFont (font);
    g.setColour (textColour);

    if (column == numberColumn)
        g.drawText (getNumberText (row), 0, 0, width, height, juce::Justification::centred, true);
    else if (column == nameColumn)
        g.drawText (getNameText (row), 0, 0, width, height, juce::Justification::centredLeft, true);
}

void SongsModel::cellClicked (int row, int, const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu() && onRightClick != nullptr)
        onRightClick (row);
}

void SongsModel::selectedRowsChanged (int lastRowSelected)
{
    if (onSelectionChanged != nullptr)
        onSelectionChanged (lastRowSelected);
}

juce::var SongsModel::getDragSourceDescription (const juce::SparseSet<int>&)
{
    return "SongTable";
}

int SongsModel::getSongNumberForRow (int row) const
{
    if (row < 0)
        return 0;

    if (filter.isEmpty())
        return row;

    return juce::isPositiveAndBelow (row, filtered.size()) ? filtered[row] : 0;
}

void SongsModel::setFilterText (const juce::String& text)
{
    // The matches come from the names held now; a later setSongName leaves the list as it is until
    // this runs again.
    filter = text;
    filtered.clearQuick();

    for (int song = 0; song < numSongs; ++song)
        if (filter.isEmpty() || names[(size_t) song].contains (filter))
            filtered.add (song);
}

juce::String SongsModel::getNumberText (int row) const
{
    // The precision pads with zeros: if the filter matches songs 4 and 9, row 1 is song 9 and
    // shows "010".
    return juce::String::formatted ("%0.3d", getSongNumberForRow (row) + 1);
}

juce::String SongsModel::getNameText (int row) const
{
    const auto name = names[(size_t) getSongNumberForRow (row)].trim();
    return name.isEmpty() ? juce::String ("<Empty>") : name;
}

void SongsModel::setSongName (int song, const juce::String& name)
{
    if (juce::isPositiveAndBelow (song, numSongs))
        names[(size_t) song] = name;
}

const juce::String& SongsModel::getSongName (int song) const
{
    // Clamping means a reference to a stored name is always returned: -1 gives the first song's,
    // 200 the last one's.
    return names[(size_t) juce::jlimit (0, numSongs - 1, song)];
}
