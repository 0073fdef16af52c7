/*
 * Builds the gallery entry that shows SongSetListDlg in five states. One lambda makes the dialog
 * with default services, lets fill() put sample data into its models and values where device
 * replies would otherwise go, and then applies the change the state name asks for. The name
 * "filled" matches no branch and shows the data as it stands. For "presetPicker" the dialog's
 * ownership passes to a wrapper component that also holds the picker.
 */
#include "SetListGallery.h"

#include "setlists/SetListSongPicker.h"
#include "setlists/SongSectionControls.h"
#include "setlists/SongSetListDlg.h"
#include "tools/PickerWindow.h"

namespace
{
/** Fills the window as the device's replies would: song names, the set list shown, the
    selected song's sections and the scene names of their presets. */
void fill (SongSetListDlg& dialog)
{
    const char* songNames[] { "Intro Jam", "Blue Sky", "Highway", "Slow Burn", "Night Run", "Echoes", "Anthem", "Lullaby" };
    const char* sectionNames[] { "Intro", "Verse", "Chorus", "Bridge", "Solo", "Outro" };
    auto& values = dialog.getValues();

    for (int s = 0; s < numSongs; ++s)
    {
        // Past the eight listed names, each index divisible by three stays blank so that unnamed
        // songs show too: index 8 gives "Song 9", index 9 an empty string, index 10 "Song 11".
        const auto name = s < 8 ? juce::String (songNames[s]) : (s % 3 == 0 ? juce::String() : "Song " + juce::String (s + 1));
        dialog.getSongsModel().setSongName (s, name);
        values.songNames[(size_t) s].text = name;
    }

    values.currentSetList.value = 1;
    values.setListNames[1].text = "Friday Gig";

    for (int k = 0; k < numSetListPositions; ++k)
    {
        // A slot stores the song index plus one, so 0 means empty. Position 1 gives (1 * 5) % 8 =
        // 5, shown as "Echoes" and stored as 6; from position 12 on, song is -1, which stores 0
        // and an empty text.
        const auto song = k < 12 ? (k * 5) % 8 : -1;
        values.slots[(size_t) k].value = song + 1;
        dialog.getSetListModel().setSlotText (k, song >= 0 ? dialog.getSongsModel().getSongName (song) : juce::String());
    }

    for (int c = 0; c < numSongSections; ++c)
    {
        // Six names are listed, so numSongSections must not exceed six.
        values.sectionNames[(size_t) c].text = sectionNames[c];
        values.sectionPresets[(size_t) c].value = c == 5 ? 0 : 12 + c;
        values.sectionScenes[(size_t) c].value = c % 3 == 0 ? 0 : c;
    }

    // Indexes 11 to 15 belong to the section presets 12 to 16 stored above, which are one higher
    // because 0 stands for no preset.
    for (int p = 11; p < 16; ++p)
    {
        juce::uint8 data[PresetSceneNames::dataSize] {};

        for (int n = 1; n <= PresetSceneNames::numScenes; ++n)
        {
            const auto name = (n % 2 == 0 ? "Lead " : "Rhythm ") + juce::String (n);
            // The copy leaves out the terminating zero; the zero-filled buffer supplies it for
            // names shorter than nameSize.
            std::memcpy (data + PresetSceneNames::firstNameOffset + PresetSceneNames::nameSize * (n - 1), name.toRawUTF8(),
                         (size_t) name.getNumBytesAsUTF8());
        }

        values.presetSceneNames[(size_t) p].store (data, PresetSceneNames::dataSize);
    }

    dialog.getSongsTable().selectRow (2);
    dialog.getSetListTable().selectRow (3);
    // Polling comes last, when the values and both row selections are in place.
    dialog.poll();
}
/** The window with the shared preset picker over it, as the main content holds them. */
class WindowWithPicker final : public juce::Component
{
public:
    WindowWithPicker (const SkinManager& skin, std::unique_ptr<SongSetListDlg> dialogToShow)
        : dialog (std::move (dialogToShow)), picker (1280, 932, "PickerWindow", { &skin, nullptr, nullptr })
    {
        // The constructor argument is already moved from here, so the size is read through the
        // member.
        setSize (dialog->getWidth(), dialog->getHeight());
        addAndMakeVisible (*dialog);
        // Added after the dialog to lie above it, and hidden until a popup is shown.
        addChildComponent (picker);
        dialog->setPresetPicker (&picker);

        // The section's preset list as the device's preset names fill it.
        juce::Array<DropDownItem> items;
        const char* names[] { "Clean Twin", "Crunch Plexi", "Lead 5150", "Ambient Pad", "Blues Drive", "Funk Comp" };

        for (int i = 0; i <= 64; ++i)
        {
            DropDownItem item;
            item.name = i == 0 ? juce::String ("None") : (i <= 6 ? juce::String (names[i - 1]) : "Preset " + juce::String (i - 1));
            item.text = i == 0 ? juce::String() : juce::String::formatted ("%0.3d  ", i - 1);
            item.id = i;
            items.add (item);
        }

        // The chosen id 13 equals the preset value fill() gives section 1 (12 + 1). Its item reads
        // "012  " and "Preset 12", since ids run one ahead of preset numbers.
        auto& preset = *dialog->getSections().getRow (1).preset;
        preset.attachPicker (&picker, items, 13);
        preset.showPopup();
    }

    // Closes the popup while dialog and picker both still exist; afterwards the members go in
    // reverse order, picker first.
    ~WindowWithPicker() override { dialog->getSections().getRow (1).preset->closePicker(); }

private:
    std::unique_ptr<SongSetListDlg> dialog;
    PickerWindow picker;
};
} // namespace

std::vector<GalleryEntry> makeSetListEntries()
{
    std::vector<GalleryEntry> entries;
    entries.push_back ({ {}, "songSetListDlg", { "filled", "job", "dropBefore", "songPicker", "presetPicker" },
                         [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         {
                             auto dialog = std::make_unique<SongSetListDlg> (Z3ComponentComm::Services {}, &skin);
                             dialog->setVisible (true);
                             fill (*dialog);

                             if (state == "job")
                             {
                                 dialog->getProgressBar().setStatusText ("Exporting Song: 37 of 128");
                                 dialog->getProgressBar().setVisible (true);
                                 // The bar takes its value on its own timer.
                                 juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
                             }
                             else if (state == "dropBefore")
                             {
                                 dialog->getSetListTable().setDropIndicator (SetListModel::before, -1, 6);
                             }
                             else if (state == "songPicker")
                             {
                                 dialog->showSongPicker();
                             }
                             else if (state == "presetPicker")
                             {
                                 return std::make_unique<WindowWithPicker> (skin, std::move (dialog));
                             }

                             return dialog;
                         },
                         "<Widget/>" });
    return entries;
}
