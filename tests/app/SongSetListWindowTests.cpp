#include "CommandTargetTest.h"
#include "app/MainContentPanels.h"
#include "device/DeviceWorkers.h"
#include "effects/SongSetListAddresses.h"
#include "setlists/SongSectionControls.h"
#include "setlists/SetListSongPicker.h"
#include "setlists/SongSetListDlg.h"
#include "setlists/SongSetListFields.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"
#include "support/TestFolder.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QelScrollableListCtrl.h"

namespace
{
/** The songs and set lists window in the whole program against the simulated KR5, used with
    the mouse and the keyboard through the window's peer. */
struct SongSetListProgramTest : public CommandTargetTest
{
    SongSetListDlg& dialog() const { return *content->getPanels().getSongSetListDlg(); }

    void store (int parameter, int value)
    {
        device->changeParameters ([=] (SimulatedParameters& p) { p.storeInteger (parameter, value); });
    }

    void storeName (int parameter, const juce::String& name)
    {
        device->changeParameters ([=] (SimulatedParameters& p) { p.storeName (parameter, name); });
    }

    int stored (int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getStoredInteger (parameter); });
    }

    juce::String storedName (int parameter) const
    {
        return readDevice ([=] (const SimulatedParameters& p) { return p.getStoredName (parameter); });
    }

    /** The middle of a table cell, in the table's coordinates. */
    static juce::Point<int> cellCentre (juce::TableListBox& table, int column, int row)
    {
        return table.getCellPosition (column, row, true).getCentre();
    }

    /** A press and release of the left button at a point of a component, through the peer. */
    void clickAt (juce::Component& component, juce::Point<int> point)
    {
        PeerInput::pressAt (*window->getPeer(), component, point);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** The name, and each section's name, preset and scene, the simulated KR5 stores of a song. */
    juce::StringArray storedSong (int song) const
    {
        juce::StringArray found { storedName (getSongNameParamId (song)) };

        for (int c = 0; c < numSongSections; ++c)
            found.addArray ({ storedName (getSongSectionNameParamId (song, c)), juce::String (stored (getSongSectionPresetParamId (song, c))),
                              juce::String (stored (getSongSectionSceneParamId (song, c))) });

        return found;
    }

    /** The window's menu arrow with the tooltip, or null. */
    juce::Component* findArrow (const juce::String& tooltip) const
    {
        for (auto* child : dialog().getChildren())
            if (auto* label = dynamic_cast<QELLabelComponent*> (child); label != nullptr && label->getTooltip() == tooltip)
                return label;

        return nullptr;
    }

    /** Clicks a row of the songs table and waits until its song is the selected one. */
    bool selectSongRow (int row)
    {
        auto& songs = dialog().getSongsTable();
        clickAt (songs, cellCentre (songs, SongsModel::nameColumn, row));
        return tickUntil ([&] { return dialog().getSelectedSongNumber() == row && dialog().getValues().selectedSong.value == row; });
    }

    /** Types the text into the focused editor key by key, then Return. */
    void type (const juce::String& text)
    {
        for (auto character : text)
            pressKey (juce::KeyPress (0, juce::ModifierKeys(), character));

        pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    }
};
} // namespace

TEST_F (SongSetListProgramTest, TheWindowShowsTheSongsAndEditsThemOnTheDevice)
{
    for (int s = 0; s < 5; ++s)
        storeName (getSongNameParamId (s), "Tune " + juce::String (s));

    storeName (getSongSectionNameParamId (3, 0), "Intro");
    store (getSongSectionPresetParamId (3, 0), 10);
    store (getSongSectionSceneParamId (3, 0), 4);
    storeName (getSetListNameParamId (1), "Friday");
    device->frontPanelChangePreset (0);

    // Tools > KW Sets/Songs: the names appear.
    target->invokeCommand (CommandTables::kwSetsSongs);
    auto& songsWindow = dialog();
    ASSERT_TRUE (songsWindow.isShowing());
    EXPECT_FALSE (devices->getWorkers().isGridPollingEnabled());
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getSongsModel().getNameText (4) == "Tune 4"; }));

    // Select song 4 (row 3) with the mouse: its sections appear.
    auto& songs = songsWindow.getSongsTable();
    clickAt (songs, cellCentre (songs, SongsModel::nameColumn, 3));
    auto& section = songsWindow.getSections().getRow (0);
    ASSERT_TRUE (tickUntil ([&] { return section.name->getText() == "Intro" && section.preset->getValueLabel()->getText() == "9"
                                         && section.scene->getValueLabel()->getText() == "S4"; }));
    EXPECT_EQ (songsWindow.getFields().getSongNumber().getText(), "004");

    // Drag the song into slot 1: the row follows the device.
    auto& slots = songsWindow.getSetListTable();
    dragThroughPeer (songs, cellCentre (songs, SongsModel::nameColumn, 3), slots, cellCentre (slots, SetListModel::nameColumn, 0));
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getSetListModel().getSlotText (0) == "Tune 3"; }));
    EXPECT_EQ (stored (getSetListSlotParamId (0, 0)), 4);

    // Rename the song in its name field: a click opens it, the keys type, Return writes.
    clickAt (songsWindow.getFields().getSongName(), { 20, 10 });
    ASSERT_TRUE (songsWindow.getFields().getSongName().isBeingEdited());
    pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));
    type ("Ballad");
    ASSERT_TRUE (tickUntil ([&] { return storedName (getSongNameParamId (3)) == "Ballad"; }));
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getSongsModel().getNameText (3) == "Ballad"; }));

    // The section button plays section 1: preset 9, scene 4.
    pressOn (*section.button);
    ASSERT_TRUE (tickUntil ([&] { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentPreset() == 9 && p.getCurrentScene() == 3; }); }));

    // The section's preset drop-down opens the shared picker; a choice there is written.
    ASSERT_TRUE (tickUntil ([&] { return section.preset->getItemCount() > 1; }));
    pressOn (*section.preset);
    auto* picker = content->getPanels().getPickerWindow();
    ASSERT_TRUE (tickUntil ([&] { return picker->isVisible(); }));
    clock.advance (PickerWindow::choiceGuardMs + 1);
    auto& cells = *picker->getList();
    auto* cell = cells.getCell (21);
    ASSERT_NE (cell, nullptr);
    cells.scrollToCell (cell);
    ASSERT_TRUE (cell->isShowing());
    pressOn (*cell);
    ASSERT_TRUE (tickUntil ([&] { return stored (getSongSectionPresetParamId (3, 0)) == 21; }));
    ASSERT_TRUE (tickUntil ([&] { return section.preset->getValueLabel()->getText() == "20"; }));

    // Its scene drop-down lists the eight scenes and "Default"; choosing the sixth writes scene 6.
    {
        ScriptedMenuRunner menus;
        menus.answer = 6;
        pressOn (*section.scene);
        ASSERT_TRUE (tickUntil ([&] { return menus.calls() == 1; }));
        const auto& items = menus.lastMenu();
        ASSERT_EQ (items.size(), 9u);
        EXPECT_TRUE (items[5].text.startsWith ("S6"));
        EXPECT_EQ (items[8].text, "Default");
        ASSERT_TRUE (tickUntil ([&] { return stored (getSongSectionSceneParamId (3, 0)) == 6; }));
        ASSERT_TRUE (tickUntil ([&] { return section.scene->getValueLabel()->getText() == "S6"; }));
    }

    // Set-list button 2 selects set list 2.
    pressOn (songsWindow.getSetListButton (1));
    ASSERT_TRUE (tickUntil ([&] { return stored (currentSetListParamId) == 1; }));
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getFields().getSetListName().getText() == "Friday"; }));
    EXPECT_TRUE (songsWindow.getSetListButton (1).getToggleState());

    // A double-click on slot 2 opens the song picker over the window; the song chosen goes there.
    {
        auto& peer = *window->getPeer();
        const auto at = peer.globalToLocal (slots.localPointToGlobal (cellCentre (slots, SetListModel::nameColumn, 1)).toFloat());
        auto time = juce::Time::currentTimeMillis();

        for (const int modifiers : { (int) juce::ModifierKeys::leftButtonModifier, 0, (int) juce::ModifierKeys::leftButtonModifier, 0 })
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (modifiers),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 30);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    auto& songPicker = songsWindow.getSongPicker().getPickerWindow();
    ASSERT_TRUE (tickUntil ([&] { return songPicker.isVisible(); }));
    clock.advance (PickerWindow::choiceGuardMs + 1);
    auto* songCell = songPicker.getList()->getCell (2);
    ASSERT_NE (songCell, nullptr);
    ASSERT_TRUE (songCell->isShowing());
    pressOn (*songCell);
    ASSERT_TRUE (tickUntil ([&] { return stored (getSetListSlotParamId (1, 1)) == 3; }));
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getSetListModel().getSlotText (1) == "Tune 2"; }));
    EXPECT_FALSE (songPicker.isVisible());

    // Escape closes the window and the grid poll resumes.
    songsWindow.grabKeyboardFocus();
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (songsWindow.isVisible());
    EXPECT_TRUE (devices->getWorkers().isGridPollingEnabled());
}

TEST_F (SongSetListProgramTest, TheArrowMenusCopyPasteExportAndImportSongsOnTheDevice)
{
    for (int s = 0; s < 6; ++s)
    {
        storeName (getSongNameParamId (s), "Tune " + juce::String (s));

        for (int c = 0; c < numSongSections; ++c)
        {
            storeName (getSongSectionNameParamId (s, c), "T" + juce::String (s) + "." + juce::String (c));
            store (getSongSectionPresetParamId (s, c), 1 + s * 10 + c);
            store (getSongSectionSceneParamId (s, c), (s + c) % 9);
        }
    }

    target->invokeCommand (CommandTables::kwSetsSongs);
    auto& songsWindow = dialog();
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getSongsModel().getNameText (5) == "Tune 5"; }));

    ScriptedMenuRunner menus;
    auto* songArrow = findArrow ("Song commands");
    auto* allSongsArrow = findArrow ("Commands for all songs");
    ASSERT_NE (songArrow, nullptr);
    ASSERT_NE (allSongsArrow, nullptr);

    // Copy Song on song 4 through the song arrow: the menu opens at the arrow, the song is read.
    ASSERT_TRUE (selectSongRow (4));
    menus.answer = 5015;
    pressOn (*songArrow);
    ASSERT_EQ (menus.calls(), 1);
    EXPECT_EQ (menus.targets.back(), songArrow);
    EXPECT_EQ (menus.lastMenu().back().text, "[Clipboard empty]");
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getWorker() == nullptr && songsWindow.getSongClipboard().hasData; }, 5000));

    // Paste Song on song 1: the device's song 1 becomes song 4, and the window shows its name.
    const auto copied = storedSong (4);
    ASSERT_TRUE (selectSongRow (1));
    menus.answer = 5016;
    pressOn (*songArrow);
    ASSERT_EQ (menus.calls(), 2);
    EXPECT_EQ (menus.lastMenu().back().text, "[Clipboard: Tune 4]");
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getWorker() == nullptr && storedSong (1) == copied; }, 5000))
        << storedSong (1).joinIntoString ("|");
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getSongsModel().getNameText (1) == "Tune 4"; }));

    // Export All Songs through the songs title's arrow into a chosen file.
    TestFolder folder;
    const auto file = folder["songs.qel-songs"];
    prompts.queueFiles ({ file });
    menus.answer = 5018;
    pressOn (*allSongsArrow);
    ASSERT_EQ (menus.calls(), 3);
    EXPECT_EQ (menus.targets.back(), allSongsArrow);
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getWorker() == nullptr && file.existsAsFile(); }, 20000));
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Export Songs");

    // The device's song 3 changes; Import All Songs brings the exported one back.
    const auto exported = storedSong (3);
    storeName (getSongNameParamId (3), "Changed");
    store (getSongSectionPresetParamId (3, 2), 400);
    ASSERT_NE (storedSong (3), exported);
    prompts.queueFiles ({ file });
    prompts.queueAnswer (0);
    menus.answer = 5019;
    pressOn (*allSongsArrow);
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getWorker() == nullptr && storedSong (3) == exported; }, 20000))
        << storedSong (3).joinIntoString ("|");
    // (A loaded machine may add a warning about a read-back the test clock timed out.)
    EXPECT_EQ (prompts.texts()[0], "You are about to overwrite 128 songs.\nDo you want to continue?");
    EXPECT_EQ (storedSong (1), copied) << "the pasted song was exported and imported too";
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (tickUntil ([&] { return songsWindow.getSongsModel().getNameText (3) == "Tune 3"; }));
}

TEST_F (SongSetListProgramTest, TheSetListFieldsFollowTheDeviceWhileTheSearchMatchesNoSong)
{
    storeName (getSetListNameParamId (0), "Friday");
    storeName (getSetListNameParamId (2), "Sunday");

    target->invokeCommand (CommandTables::kwSetsSongs);
    auto& songsWindow = dialog();
    auto& fields = songsWindow.getFields();
    ASSERT_TRUE (tickUntil ([&] { return fields.getSetListNumber().getText() == "1" && fields.getSetListName().getText() == "Friday"; }));

    // A search typed into its field that matches no song leaves the songs table empty.
    auto* search = songsWindow.getSearchField();
    ASSERT_NE (search, nullptr);
    clickAt (*search, { 10, 10 });
    type ("no such song");
    ASSERT_EQ (search->getText(), "no such song");
    ASSERT_EQ (songsWindow.getSongsModel().getNumRows(), 0);

    // Set-list button 3 selects set list 3 on the device, and the fields show it.
    pressOn (songsWindow.getSetListButton (2));
    ASSERT_TRUE (tickUntil ([&] { return stored (currentSetListParamId) == 2; }));
    EXPECT_TRUE (tickUntil ([&] { return fields.getSetListNumber().getText() == "3" && fields.getSetListName().getText() == "Sunday"; }, 200))
        << fields.getSetListNumber().getText() << " " << fields.getSetListName().getText();

    // So does a set list chosen on the device itself.
    store (currentSetListParamId, 0);
    EXPECT_TRUE (tickUntil ([&] { return fields.getSetListNumber().getText() == "1" && fields.getSetListName().getText() == "Friday"; }, 200))
        << fields.getSetListNumber().getText() << " " << fields.getSetListName().getText();
    EXPECT_EQ (songsWindow.getSongsModel().getNumRows(), 0) << "the search still matches no song";
}
