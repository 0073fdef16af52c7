#include "SetListGallery.h"

#include "setlists/SongSetListDlg.h"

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
        const auto name = s < 8 ? juce::String (songNames[s]) : (s % 3 == 0 ? juce::String() : "Song " + juce::String (s + 1));
        dialog.getSongsModel().setSongName (s, name);
        values.songNames[(size_t) s].text = name;
    }

    values.currentSetList.value = 1;
    values.setListNames[1].text = "Friday Gig";

    for (int k = 0; k < numSetListPositions; ++k)
    {
        const auto song = k < 12 ? (k * 5) % 8 : -1;
        values.slots[(size_t) k].value = song + 1;
        dialog.getSetListModel().setSlotText (k, song >= 0 ? dialog.getSongsModel().getSongName (song) : juce::String());
    }

    for (int c = 0; c < numSongSections; ++c)
    {
        values.sectionNames[(size_t) c].text = sectionNames[c];
        values.sectionPresets[(size_t) c].value = c == 5 ? 0 : 12 + c;
        values.sectionScenes[(size_t) c].value = c % 3 == 0 ? 0 : c;
    }

    for (int p = 11; p < 16; ++p)
    {
        juce::uint8 data[PresetSceneNames::dataSize] {};

        for (int n = 1; n <= PresetSceneNames::numScenes; ++n)
        {
            const auto name = (n % 2 == 0 ? "Lead " : "Rhythm ") + juce::String (n);
            std::memcpy (data + PresetSceneNames::firstNameOffset + PresetSceneNames::nameSize * (n - 1), name.toRawUTF8(),
                         (size_t) name.getNumBytesAsUTF8());
        }

        values.presetSceneNames[(size_t) p].store (data, PresetSceneNames::dataSize);
    }

    dialog.getSongsTable().selectRow (2);
    dialog.getSetListTable().selectRow (3);
    dialog.poll();
}
} // namespace

std::vector<GalleryEntry> makeSetListEntries()
{
    std::vector<GalleryEntry> entries;
    entries.push_back ({ {}, "songSetListDlg", { "filled", "job", "dropBefore" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         {
                             auto dialog = std::make_unique<SongSetListDlg> (Z3ComponentComm::Services {});
                             dialog->setVisible (true);
                             fill (*dialog);

                             if (state == "job")
                             {
                                 dialog->getProgressBar().setStatusText ("Exporting Song: 37 of 128");
                                 dialog->getProgressBar().setVisible (true);
                             }
                             else if (state == "dropBefore")
                             {
                                 dialog->getSetListTable().setDropIndicator (SetListModel::before, -1, 6);
                             }

                             return dialog;
                         },
                         "<Widget/>" });
    return entries;
}
