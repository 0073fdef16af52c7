#pragma once

#include "setlists/SongSetListRecords.h"
#include "tools/PickerWindow.h"

#include <functional>

/**
    The song picker of the songs and set lists window: the 128 songs laid over the window, one of
    which goes into the selected set-list slot. The picker is built from the skin section
    "SetListSongsPicker" and hidden until shown; a choice is handed to the owner's callback and
    hides the picker, as closing it does.
*/
class SetListSongPicker final : private juce::ChangeListener
{
public:
    /** The picker over the parent (hidden), built on the services. */
    SetListSongPicker (juce::Component& parent, const PickerWindow::Services& services);
    ~SetListSongPicker() override;

    /** Opens the picker on the song names (0-127), the song preselected (none for -1). */
    void show (const juce::StringArray& songNames, int preselectedSong);

    /** Hides the picker without a choice. */
    void hide();

    /** Called with the song (0-127) the user chose. */
    std::function<void (int song)> onSongChosen;

    PickerWindow& getPickerWindow() noexcept { return *picker; }

    /** The title the picker shows. */
    static constexpr const char* title = "Select a song to add to the set list:";

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::unique_ptr<PickerWindow> picker;

    JUCE_DECLARE_NON_COPYABLE (SetListSongPicker)
};
