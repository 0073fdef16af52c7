/*
 * Shows the songs in a PickerWindow that belongs to the parent component and turns its change
 * messages into a single callback. Each show builds the rows afresh from the names passed in, so
 * later renames appear only at the next show.
 */
#include "setlists/SetListSongPicker.h"

namespace
{
// Lies outside the song range 0-127, so it cannot match a row's value.
constexpr int noSelection = 0xFFFF;
}

SetListSongPicker::SetListSongPicker (juce::Component& parent, const PickerWindow::Services& services)
    : picker (std::make_unique<PickerWindow> (parent.getWidth(), parent.getHeight(), "SetListSongsPicker", services))
{
    picker->setTopLeftPosition (0, 0);
    picker->setListColumns();
    picker->setAlwaysOnTop (true);
    parent.addChildComponent (*picker);
}

SetListSongPicker::~SetListSongPicker()
{
    picker->hidePicker();
}

void SetListSongPicker::show (const juce::StringArray& songNames, int preselectedSong)
{
    juce::OwnedArray<PickerItem> items;

    for (int s = 0; s < numSongs; ++s)
    {
        auto* item = items.add (new PickerItem());
        item->value = s;
        // Songs are numbered from 1 for the user while the value stays zero-based: song 0 reads
        // "001".
        item->numberText = juce::String::formatted ("%0.3d  ", s + 1);
        item->nameText = songNames[s].trimEnd();
        item->backgroundSet = true;
        item->backgroundColour = juce::Colour (s % 2 == 0 ? 0xffe2e2e2 : 0xffd5d5d5);
    }

    juce::Array<PickerItem*> pointers;
    pointers.addArray (items.begin(), items.size());
    picker->showPicker (this, pointers, nullptr, juce::isPositiveAndBelow (preselectedSong, numSongs) ? preselectedSong : noSelection,
                        false, {});
    picker->setTitle (true, title);
    picker->setJumpButtonsVisible (false);
    picker->setManageVisible (false);
    picker->setRefreshVisible (false);
    picker->setHighlightMode();
    picker->toFront (true);
}

void SetListSongPicker::hide()
{
    picker->hidePicker();
}

void SetListSongPicker::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != picker.get())
        return;

    int song = 0;
    const auto code = picker->getSelection (song);

    // Any other code leaves the picker open.
    if (code != pickerChosen && code != pickerClosed)
        return;

    // Hidden before the callback runs, so the owner's handler finds the picker already gone.
    picker->hidePicker();

    if (code == pickerChosen && juce::isPositiveAndBelow (song, numSongs) && onSongChosen != nullptr)
        onSongChosen (song);
}
