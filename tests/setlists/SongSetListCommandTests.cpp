/*
 * Works the song and set list window the way a user would, against a simulated device. A test
 * usually changes the device's memory, runs cycles until the window has read it, operates a field,
 * list or button, and then compares the stored parameters and the log of received requests.
 * Answers to menus and prompts are set beforehand, because the popup or question takes them when
 * it opens. Stored presets and scenes count from 1, with 0 for none or default, while rows and the
 * device's current preset and scene count from 0, so many expected values differ by one.
 */
#include "device/PresetStatus.h"
#include "platform/ExternalLauncher.h"
#include "setlists/SetListHelpPage.h"
#include "setlists/SetListSongPicker.h"
#include "setlists/SongSectionControls.h"
#include "setlists/SongSetListFields.h"
#include "setlists/SongSetListWindowFixture.h"
#include "support/WidgetTesting.h"
#include "widgets/QelScrollableListCtrl.h"

namespace
{
/** Types the text into an editable field as the user would, and commits it with Return. */
void typeInto (juce::Label& field, const juce::String& text)
{
    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    // A failed ASSERT leaves only this helper, so the calling test carries on after it.
    ASSERT_NE (editor, nullptr);
    editor->setText (text, true);
    // The argument says whether to discard the text; false keeps it and so commits the edit.
    field.hideEditor (false);
}

/** Runs the cycles after a change on the device until the window has read it again. */
class SongSetListCommandTest : public SongSetListWindowTest
{
protected:
    // Stops at the first cycle that fails, so a false result can come from either one.
    bool readAgain() { return cycle() && cycle(); }

    int currentPreset() const { return device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }); }
    int currentScene() const { return device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }); }

    // Separators are left out, so an index into the result counts the choosable entries only.
    juce::StringArray menuTexts() const
    {
        juce::StringArray texts;

        for (const auto& entry : menus.lastMenu())
            if (! entry.separator)
                texts.add (entry.text);

        return texts;
    }

    juce::String tickedText() const
    {
        for (const auto& entry : menus.lastMenu())
            if (entry.ticked)
                return entry.text;

        // An empty text means that no entry was ticked.
        return {};
    }
};
} // namespace

TEST_F (SongSetListCommandTest, NameFieldsWriteTheTrimmedNameAndShowTheDevicesText)
{
    ASSERT_TRUE (cycle());
    dialog.getSongsTable().selectRow (1);
    // Selecting another song makes the window need that song's data, so a second cycle runs before
    // the fields are edited.
    ASSERT_TRUE (cycle());

    struct Case
    {
        const char* what;
        // A function and not a reference, so that the label is looked up anew each time it is
        // used.
        std::function<juce::Label&()> field;
        int firstParameter;
    };

    // Rows and parameter ids count from 0: row 2 is section 3, and song 1 is the row selected
    // above.
    const Case cases[] { { "section 3's name", [&]() -> juce::Label& { return *dialog.getSections().getRow (2).name; }, getSongSectionNameParamId (1, 2) },
                         { "the song's name", [&]() -> juce::Label& { return dialog.getFields().getSongName(); }, getSongNameParamId (1) },
                         { "the set list's name", [&]() -> juce::Label& { return dialog.getFields().getSetListName(); }, getSetListNameParamId (0) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears what earlier steps sent, so that the counts below belong to this one edit.
        device.clearRequestLog();
        typeInto (c.field(), " Verse A ");
        ASSERT_TRUE (pollUntilAnswered());

        EXPECT_EQ (storedName (c.firstParameter), "Verse A");
        EXPECT_EQ (received (paramKindSetValue).size(), 5u) << "five name parameters";
        EXPECT_EQ (received (paramKindValueWithText).size(), 1u) << "read back once";
        EXPECT_EQ (c.field().getText().trim(), "Verse A") << "the field shows the device's text";
    }

    // At most ten characters can be typed.
    auto& name = *dialog.getSections().getRow (0).name;
    name.showEditor();
    // Fourteen letters go in and the editor keeps the first ten.
    name.getCurrentTextEditor()->insertTextAtCaret ("ABCDEFGHIJKLMN");
    EXPECT_EQ (name.getCurrentTextEditor()->getText(), "ABCDEFGHIJ");
    // Discards the typed text, so this check leaves nothing waiting to be written.
    name.hideEditor (true);

    // Without a selected song the section and song names are not written.
    dialog.getSongsTable().deselectAllRows();
    device.clearRequestLog();
    // The write methods are called directly, since the point is that they themselves check for a
    // selected song.
    dialog.getSections().writeSectionName (2);
    dialog.getFields().writeSongName();
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (SongSetListCommandTest, ThePresetAndSceneDropDownsWriteTheChosenValue)
{
    ASSERT_TRUE (cycle());
    device.changeMemory ([] (SimulatedMemory& memory) { memory.getPreset (39).setSceneName (6, "Big"); }); // scene 7
    // The stored value 40 refers to preset 39, the one whose scene was just named.
    store (getSongSectionPresetParamId (0, 1), 40);
    store (getSongSectionSceneParamId (0, 1), 5);
    ASSERT_TRUE (readAgain());

    // The scene list: eight named scenes and "Default", the section's scene selected.
    auto& scene = *dialog.getSections().getRow (1).scene;
    menus.answer = 7; // the popup's ids count from 1: item 7 is S7
    scene.showPopup();
    // The texts count from 0, so index 6 is S7. A known preset adds its scene names after the
    // numbers.
    EXPECT_EQ (menuTexts()[6], "S7: Big");
    EXPECT_EQ (menuTexts()[0], "S1: Scene 1");
    EXPECT_EQ (menuTexts()[8], "Default");
    EXPECT_EQ (tickedText(), "S5: Scene 5");
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (stored (getSongSectionSceneParamId (0, 1)), 7);
    // The label shows the new scene only after the window has read the section back from the
    // device.
    ASSERT_TRUE (cycle());
    EXPECT_EQ (scene.getValueLabel()->getText(), "S7");

    // "Default" writes 0.
    menus.answer = 9;
    scene.showPopup();
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (stored (getSongSectionSceneParamId (0, 1)), 0);
}

TEST_F (SongSetListCommandTest, TheSceneListOfASectionWithoutKnownScenesIsNumbered)
{
    // Preset 0 means that none is assigned, so there are no scene names to show and the entries
    // are bare numbers.
    store (getSongSectionPresetParamId (0, 3), 0);
    store (getSongSectionSceneParamId (0, 3), 5);
    ASSERT_TRUE (cycle());

    menus.answer = 0; // dismissed
    // Cleared before the list opens, so a request caused by merely showing it would be counted
    // too.
    device.clearRequestLog();
    dialog.getSections().getRow (3).scene->showPopup();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (menuTexts(), juce::StringArray ({ "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "Default" }));
    EXPECT_EQ (tickedText(), "S5");
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (numReceived(), 0) << "a dismissed list sends nothing";
}

TEST_F (SongSetListCommandTest, ThePresetListsHoldNoneAndTheNumberedPresetNames)
{
    // The names were incomplete at show: the refresh started then fills the lists when it ends.
    device.changeMemory ([] (SimulatedMemory& memory)
                         {
                             // Presets count from 0 while the list starts with None, so preset 3
                             // appears as item 4.
                             memory.getPreset (3).setName ("Crunch");
                             // Two neighbouring presets get empty names, so the list holds the
                             // same display name twice.
                             memory.getPreset (7).setName ({});
                             memory.getPreset (8).setName ({});
                         });
    ASSERT_TRUE (runKr5Operations());
    auto& preset = *dialog.getSections().getRow (0).preset;
    // 512 presets and the None entry in front of them.
    ASSERT_EQ (preset.getItemCount(), 513);
    EXPECT_EQ (preset.getItem (0)->name, "None");
    EXPECT_EQ (preset.getItem (1)->text, "000  ");
    EXPECT_EQ (preset.getItem (4)->name, "Crunch");
    EXPECT_EQ (preset.getItem (4)->id, 4);
    EXPECT_EQ (preset.getItem (512)->text, "511  ");
    EXPECT_EQ (preset.getSelectedIndex(), -1) << "nothing selected until the next refresh";

    EXPECT_EQ (preset.getItem (8)->name, "<EMPTY>") << "repeated names keep their places";
    EXPECT_EQ (preset.getItem (9)->name, "<EMPTY>");
    // The id follows the position and not the name, so the second of two equal names can still be
    // told apart.
    EXPECT_EQ (preset.getItem (9)->id, 9);

    store (getSongSectionPresetParamId (0, 0), 4);
    ASSERT_TRUE (readAgain());
    EXPECT_EQ (preset.getTooltip(), "Crunch");
    // The stored value 4 selects item 4, which is preset 3 and is shown with that number while the
    // base is 0.
    EXPECT_EQ (preset.getValueLabel()->getText(), "3");
    EXPECT_EQ (dialog.getSections().getRow (0).presetName->getText(), "Crunch");

    // Numbered from the settings' base.
    settings.setPresetNumberOffset (1);
    dialog.getSections().fillSectionDropDowns();
    EXPECT_EQ (preset.getItem (1)->text, "001  ");
    dialog.poll();
    EXPECT_EQ (preset.getValueLabel()->getText(), "4");

    // A choice in the list writes the item's id.
    preset.setPickerThreshold (100000); // the list opens as a popup menu here
    // The menu's answers count from 1 and the items from 0, so answer 8 picks item 7. Its id, 7,
    // is what gets stored.
    menus.answer = 8; // item 7: preset 6
    preset.showPopup();
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (stored (getSongSectionPresetParamId (0, 0)), 7);
}

TEST_F (SongSetListCommandTest, TheSectionButtonPlaysTheSectionsPresetAndScene)
{
    struct Case
    {
        const char* what;
        // The preset, scene and fallback are stored values counting from 1, where 0 means not set.
        // The default scene counts from 0, like the expected values.
        int preset, scene, fallback, defaultScene;
        bool edited;
        int expectedPreset, expectedScene; // -1: nothing sent
    };

    // The scene is chosen in order: the section's own, then the fallback, then the preset's
    // default. Section scene 3 and fallback 3 both end as scene 2 counted from 0, while default 5
    // stays 5.
    const Case cases[] { { "no preset", 0, 3, 0, 0, false, -1, -1 },
                         { "its own scene", 10, 3, 0, 0, false, 9, 2 },
                         { "the fallback scene", 11, 0, 3, 0, false, 10, 2 },
                         { "the preset's default scene", 12, 0, 0, 5, false, 11, 5 },
                         { "an edited preset, the user says No", 13, 2, 0, 0, true, -1, -1 },
                         { "an edited preset, the user says Yes", 13, 2, 0, 0, true, 12, 1 } };

    // Stays on for every case, so the unedited ones show that the setting alone does not raise the
    // question.
    settings.set (Setting::promptEdited, true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store (getSongSectionPresetParamId (0, 4), c.preset);
        store (getSongSectionSceneParamId (0, 4), c.scene);
        store (sectionSceneFallbackParamId, c.fallback);
        device.changeParameters ([&] (SimulatedParameters& p) { p.setDefaultScene (c.preset - 1, c.defaultScene); });
        // Preset 100 and scene 7 match no expected result, so each case has to bring about its own
        // change.
        device.frontPanelChangePreset (100);
        device.frontPanelChangeScene (7);
        ASSERT_TRUE (readAgain());

        PresetStatus status;
        juce::uint8 bytes[PresetStatus::size] {};
        // Byte 4 carries the edited state. It is put into the records after the reads above have
        // finished, just before the click.
        bytes[4] = c.edited ? 1 : 0;
        status.setFromData (bytes, sizeof (bytes));
        kr5.getRecords().setPresetStatus (status);

        if (c.edited)
            prompts.queueAnswer (c.expectedPreset < 0 ? 1 : 0);

        device.clearRequestLog();
        // The list of shown prompts grows over all cases, so only the difference belongs to this
        // click.
        const auto asked = prompts.shown.size();
        dialog.getSections().getRow (4).button->triggerClick();
        // triggerClick only posts the click; the button acts when the messages are pumped.
        WidgetTesting::pumpMessages();
        ASSERT_TRUE (pollUntilAnswered());

        EXPECT_EQ (prompts.shown.size() - asked, c.edited ? 1u : 0u);

        if (c.edited)
        {
            EXPECT_EQ (prompts.shown.back().prompt.text, "The current preset is edited.\nDo you want to change preset?");
        }

        if (c.expectedPreset < 0)
        {
            EXPECT_EQ (numReceived(), 0);
            // Still the preset set from the front panel, so neither a missing preset nor the
            // answer No has moved the device.
            EXPECT_EQ (currentPreset(), 100);
            continue;
        }

        EXPECT_EQ (currentPreset(), c.expectedPreset);
        EXPECT_EQ (currentScene(), c.expectedScene);
        // Preset and scene both have to be right after a single scene change request.
        ASSERT_EQ (received (paramKindChangeScene).size(), 1u);
        EXPECT_EQ (received (paramKindChangeScene)[0].b, 1);
    }
}

TEST_F (SongSetListCommandTest, SetListNumberFieldAndChooserSelectTheSetList)
{
    ASSERT_TRUE (cycle());
    auto& number = dialog.getFields().getSetListNumber();
    // The field counts from 1 and the stored parameter from 0, so set list 0 is shown as 1.
    EXPECT_EQ (number.getText(), "1");

    typeInto (number, "3");
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (stored (currentSetListParamId), 2);
    // Storing the number is not enough: the window shows the new set list's name and slots only
    // after reading them.
    ASSERT_TRUE (cycle());
    EXPECT_EQ (storedSetList (2).name, "List 2");
    EXPECT_EQ (dialog.getFields().getSetListName().getText(), "List 2");
    EXPECT_EQ (dialog.getSetListModel().getSlotText (0), dialog.getSongsModel().getSongName (64));

    // Only "1"-"4" can be typed; an empty value is ignored.
    number.showEditor();
    // Neither 9 nor 5 is an accepted character, so nothing is entered.
    number.getCurrentTextEditor()->insertTextAtCaret ("95");
    EXPECT_EQ (number.getCurrentTextEditor()->getText(), "");
    // Commits the empty text, which must not be taken for a set list number.
    number.hideEditor (false);
    device.clearRequestLog();
    ASSERT_TRUE (pollUntilAnswered());
    // Only writes are counted here; other kinds of request would not fail the test.
    EXPECT_EQ (received (paramKindSetValue).size(), 0u);

    // The chooser lists the four set lists with their names, the current one ticked.
    menus.answer = 1;
    dialog.getFields().showSetListChooser();
    EXPECT_EQ (menuTexts(), juce::StringArray ({ "Setlist 1: List 0", "Setlist 2: ", "Setlist 3: List 2", "Setlist 4: " }));
    EXPECT_EQ (tickedText(), "Setlist 3: List 2");
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (stored (currentSetListParamId), 0);

    menus.answer = 0;
    device.clearRequestLog();
    dialog.getFields().showSetListChooser();
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (numReceived(), 0) << "a dismissed chooser sends nothing";
}

TEST_F (SongSetListCommandTest, TheSongNumberFieldSelectsTheNthSongShown)
{
    ASSERT_TRUE (cycle());
    // Numbers count from 1 and are held to the 128 songs: 200 ends at the last row, 127. Zero and
    // an empty text both go to the first row, and 17 selects row 16.
    const std::pair<const char*, int> cases[] { { "200", 127 }, { "0", 0 }, { "", 0 }, { "17", 16 } };

    for (const auto& [text, row] : cases)
    {
        SCOPED_TRACE (text);
        // Every case starts from row 5, which none of them expects, so a row left over from the
        // previous case cannot pass.
        dialog.getSongsTable().selectRow (5);
        // The number field follows the table's selection at the next poll, and row 5 then reads
        // 006.
        dialog.poll();
        ASSERT_EQ (dialog.getFields().getSongNumber().getText(), "006");
        typeInto (dialog.getFields().getSongNumber(), text);
        EXPECT_EQ (dialog.getSongsTable().getSelectedRow(), row);
    }
}

TEST_F (SongSetListCommandTest, TheSongPickerPutsTheChosenSongIntoTheSelectedSlot)
{
    ASSERT_TRUE (cycle());
    // The picker is one window that is shown and hidden again, so this reference stays in use for
    // the whole test.
    auto& window = dialog.getSongPicker().getPickerWindow();

    // Closing it sends nothing.
    dialog.getSetListTable().selectRow (5);
    dialog.showSongPicker();
    ASSERT_TRUE (window.isVisible());
    // Every song is offered, with its number counted from 1: entry 6 reads 007.
    EXPECT_EQ (window.getItemCopies().size(), 128);
    EXPECT_EQ (window.getItemCopies()[6]->numberText, "007  ");
    EXPECT_EQ (window.getItemCopies()[1]->nameText, "Song 1");
    // Odd and even rows have different background shades.
    EXPECT_EQ (window.getItemCopies()[1]->backgroundColour, juce::Colour (0xffd5d5d5));
    EXPECT_EQ (window.getItemCopies()[2]->backgroundColour, juce::Colour (0xffe2e2e2));
    // Hidden and opened again first, so the close request is tried on a window that has already
    // been used once.
    window.hidePicker();
    dialog.showSongPicker();
    device.clearRequestLog();
    window.requestClose();
    WidgetTesting::pumpMessages();
    EXPECT_FALSE (window.isVisible());
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (numReceived(), 0);

    // A choice writes song + 1 into slot 5 and reads it back.
    dialog.showSongPicker();
    // Moves the clock past the guard time that starts with the opening, so that the choice is
    // taken as a deliberate one.
    clock.advance (PickerWindow::choiceGuardMs + 1);
    auto& list = *window.getList();
    // Row 41 is selected by itself through the list's selection, after the call for row -1, so the
    // choice does not depend on what was preselected.
    list.getSelection().setCellSelected (-1, false, false, false);
    list.getSelection().setCellSelected (41, true, false, false);
    window.commitSelection (0);
    WidgetTesting::pumpMessages();
    EXPECT_FALSE (window.isVisible());
    ASSERT_TRUE (pollUntilAnswered());
    EXPECT_EQ (stored (getSetListSlotParamId (0, 5)), 42);
    // The slot's text comes from the songs table, so both tables must agree on the name of song
    // 41.
    EXPECT_EQ (dialog.getSetListModel().getSlotText (5), dialog.getSongsModel().getSongName (41));

    // The slot's song is preselected next time; the set-list row menu opens the picker too.
    menus.answer = 2; // "Select Song..."
    dialog.showSetListEntryMenu();
    EXPECT_TRUE (window.isVisible());
    window.hidePicker();
}

TEST_F (SongSetListCommandTest, TheHelpLinkOpensTheMakersPageInTheBrowser)
{
    // Collects the launch arguments in place of starting a browser; returning true reports a
    // successful launch.
    juce::StringArray started;
    const ExternalLauncher launcher ([&] (const juce::StringArray& arguments)
                                     {
                                         started.addArray (arguments);
                                         return true;
                                     });
    // Declared after the launcher, so it is undone first and the launcher outlives its use.
    const ExternalLauncher::ScopedOverride useIt (launcher);

    auto* help = dynamic_cast<juce::Button*> (dialog.findChildWithID ("helpLink"));
    // The cast gives null both when no child has this id and when the child is not a button.
    ASSERT_NE (help, nullptr);
    help->triggerClick();
    WidgetTesting::pumpMessages();
    // The address has to be an argument of its own; contains compares whole entries, not parts of
    // them.
    EXPECT_TRUE (started.contains (SetListHelpPage::defaultAddress)) << started.joinIntoString (" ");

    // The settings may name another page; only a web address is taken.
    juce::PropertySet properties;
    // Surrounding spaces are trimmed from a web address. A blank value, another scheme and text
    // that is no address each give the default page.
    const std::pair<const char*, juce::String> cases[] { { "", SetListHelpPage::defaultAddress },
                                                         { " https://example.org/setlists ", "https://example.org/setlists" },
                                                         { "file:///etc/passwd", SetListHelpPage::defaultAddress },
                                                         { "; rm -rf ~", SetListHelpPage::defaultAddress } };

    for (const auto& [value, expected] : cases)
    {
        properties.setValue (SetListHelpPage::key, value);
        EXPECT_EQ (SetListHelpPage::read (&properties), expected) << value;
    }

    // Without any settings object the default page is used as well.
    EXPECT_EQ (SetListHelpPage::read (nullptr), SetListHelpPage::defaultAddress);
}
