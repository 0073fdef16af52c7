/*
 * Builds the four editable fields and the chooser button as children of the given parent and ties
 * each commit to the device link or to one of two callbacks. Held values reach the fields through
 * refreshSetList and refreshSong, which raise no change notification. A committed number goes out
 * through a callback, while a committed name is sent over the link and then requested back. The
 * link and the values are kept as references, so both must outlive this object.
 */
#include "setlists/SongSetListFields.h"

#include "setlists/SetListFieldStyle.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/ZibFxReadout.h"

namespace
{
constexpr int nameLength = 10;

// The caller owns the field; the parent merely shows it, so the returned pointer must be kept for
// as long as the field is wanted.
std::unique_ptr<QELLabelComponent> makeField (juce::Component& parent, juce::Rectangle<int> bounds, const juce::String& title,
                                              int maxLength, const juce::String& allowed)
{
    auto field = SetListFieldStyle::makeEditableField (bounds, title, maxLength, allowed);
    parent.addAndMakeVisible (*field);
    return field;
}
} // namespace

SongSetListFields::SongSetListFields (juce::Component& parent, Z3ComponentComm& linkToUse, SongSetListValues& valuesToShow)
    : link (linkToUse), values (valuesToShow)
{
    const auto printable = ZibFxReadoutProperties::printableAscii();
    setListNumber = makeField (parent, { 147, 40, 30, 26 }, "Set list number", 1, "1234");
    setListName = makeField (parent, { 205, 40, 174, 26 }, "Set list name", nameLength, printable);
    songNumber = makeField (parent, { 441, 40, 50, 26 }, "Song number", 3, "0123456789");
    songName = makeField (parent, { 495, 40, 95, 26 }, "Song name", nameLength, printable);

    chooserButton.setBounds (179, 40, 24, 26);
    chooserButton.setTooltip ("Choose the set list");
    chooserButton.onClick = [this] { showSetListChooser (nullptr); };
    parent.addAndMakeVisible (chooserButton);

    setListNumber->onTextChange = [this] { takeSetListNumber(); };
    setListName->onTextChange = [this] { writeSetListName(); };
    songName->onTextChange = [this] { writeSongName(); };
    // The callback is tested when a number is committed, not here, so the owner can assign it
    // after construction.
    songNumber->onTextChange = [this]
    {
        if (onSelectSongNumber != nullptr)
            onSelectSongNumber (songNumber->getText());
    };
}

void SongSetListFields::refreshSetList()
{
    const auto setList = values.currentSetList.value;

    // An index outside the set lists leaves the previous texts standing and keeps the array access
    // below in range.
    if (! juce::isPositiveAndBelow (setList, numSetLists))
        return;

    // Set lists count from 0 inside and from 1 on screen: index 2 shows as "3".
    show (*setListNumber, juce::String (setList + 1));
    show (*setListName, values.setListNames[(size_t) setList].text);
}

void SongSetListFields::refreshSong (const juce::String& songNumberText, const juce::String& songNameText)
{
    show (*songNumber, songNumberText);
    show (*songName, songNameText);
}

void SongSetListFields::show (QELLabelComponent& field, const juce::String& text)
{
    // Without dontSendNotification a refresh would run onTextChange, and a name just read would be
    // written straight back to the device.
    if (! field.isBeingEdited())
        field.setText (text, juce::dontSendNotification);
}

void SongSetListFields::showSetListChooser (juce::Component* target)
{
    juce::PopupMenu menu;

    // Item ids start at 1 because JUCE uses 0 for a menu closed without a choice; id 1 stands for
    // set list 0.
    for (int i = 1; i <= numSetLists; ++i)
        menu.addItem (i, "Setlist " + juce::String (i) + ": " + values.setListNames[(size_t) i - 1].text, true,
                      i - 1 == values.currentSetList.value);

    const auto result = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (target != nullptr ? target : &chooserButton));

    if (result >= 1 && result <= numSetLists && onSelectSetList != nullptr)
        onSelectSetList (result - 1);
}

void SongSetListFields::takeSetListNumber()
{
    const auto text = setListNumber->getText().trim();

    // getIntValue alone would read "2x" as 2, so other characters are refused first. "12" passes
    // here but fails the range test below.
    if (text.isEmpty() || ! text.containsOnly ("1234"))
        return;

    if (const auto n = text.getIntValue(); n >= 1 && n <= numSetLists && onSelectSetList != nullptr)
        onSelectSetList (n - 1);
}

void SongSetListFields::writeSongName()
{
    const auto song = values.selectedSong.value;

    if (! juce::isPositiveAndBelow (song, numSongs))
        return;

    // The request follows the write so that the answer carries the name the device holds after it.
    // The song is the one selected at the moment of the commit.
    link.setNameParameters (globalEffectId, getSongNameParamId (song), songName->getText());
    link.requestParamValueText (globalEffectId, getSongNameParamId (song));
}

void SongSetListFields::writeSetListName()
{
    const auto setList = values.currentSetList.value;

    if (! juce::isPositiveAndBelow (setList, numSetLists))
        return;

    link.setNameParameters (globalEffectId, getSetListNameParamId (setList), setListName->getText());
    link.requestParamValueText (globalEffectId, getSetListNameParamId (setList));
}

void SongSetListFields::setEnabled (bool enabled)
{
    // The list needs one common pointer type, hence the casts. A field added to this class has to
    // be added here too, or it stays editable while the others are disabled.
    for (juce::Component* widget : { static_cast<juce::Component*> (setListNumber.get()), static_cast<juce::Component*> (setListName.get()),
                                     static_cast<juce::Component*> (songNumber.get()), static_cast<juce::Component*> (songName.get()),
                                     static_cast<juce::Component*> (&chooserButton) })
        widget->setEnabled (enabled);
}

QELLabelComponent* SongSetListFields::findSkinField (const juce::String& group, const juce::String& name) const noexcept
{
    // The group decides first, so a song field's name under this group gives null. The pointer
    // returned stays owned by this object.
    if (group == "Widget-SetLists")
        return name == "editNumber" ? setListNumber.get() : (name == "editName" ? setListName.get() : nullptr);

    if (group == "Widget-Sections")
        return name == "editSongNum" ? songNumber.get() : (name == "editSongName" ? songName.get() : nullptr);

    return nullptr;
}
