#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "setlists/SongSetListRecords.h"
#include "widgets/QELLabelComponent.h"

#include <functional>

/**
    The name and number fields above the set-list and songs tables: the current set list's number
    (typed, or chosen from the set-list chooser) and name, and the selected song's number and
    name. A committed name is written to the device and read back; a committed number selects.
    The widgets are children of the window that owns this object; the values are the window's.
    They stand at fixed places until the window's skin gives them their own.
*/
class SongSetListFields final
{
public:
    SongSetListFields (juce::Component& parent, Z3ComponentComm& link, SongSetListValues& values);

    /** Selects a set list 0-3 (the window writes it to the device). */
    std::function<void (int setList)> onSelectSetList;

    /** Selects the n-th song shown from a typed number. */
    std::function<void (const juce::String& text)> onSelectSongNumber;

    /** Shows the current set list's number and name (each only while its field is not being
        edited). */
    void refreshSetList();

    /** Shows the selected song's number and name (each only while its field is not being
        edited). */
    void refreshSong (const juce::String& songNumberText, const juce::String& songNameText);

    /** The menu of the four set lists with their names, the current one ticked, at the target
        (the chooser button for null); a choice selects it. */
    void showSetListChooser (juce::Component* target = nullptr);

    /** Writes the song name field to the selected song, the set-list name field to the current
        set list, and reads the name back; nothing without a selected song or set list. */
    void writeSongName();
    void writeSetListName();

    /** Takes a committed set-list number "1"-"4"; anything else is ignored. */
    void takeSetListNumber();

    void setEnabled (bool enabled);

    /** The field a skin element of the window names in its group: "editNumber" and "editName"
        of "Widget-SetLists", "editSongNum" and "editSongName" of "Widget-Sections"; null for any
        other. */
    QELLabelComponent* findSkinField (const juce::String& group, const juce::String& name) const noexcept;

    QELLabelComponent& getSetListNumber() noexcept { return *setListNumber; }
    QELLabelComponent& getSetListName() noexcept { return *setListName; }
    QELLabelComponent& getSongNumber() noexcept { return *songNumber; }
    QELLabelComponent& getSongName() noexcept { return *songName; }
    juce::Button& getSetListChooserButton() noexcept { return chooserButton; }

private:
    static void show (QELLabelComponent& field, const juce::String& text);

    Z3ComponentComm& link;
    SongSetListValues& values;
    std::unique_ptr<QELLabelComponent> setListNumber, setListName, songNumber, songName;
    juce::TextButton chooserButton { "v" };

    JUCE_DECLARE_NON_COPYABLE (SongSetListFields)
};
