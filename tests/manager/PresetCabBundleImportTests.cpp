/*
 * Checks the dialog that imports a preset with its cabs from a bundle, using a simulated KR5,
 * scripted prompt answers, a clock the test moves and a picker of the test's own. A test fills a
 * BundleMap, hands it to openBundleFile, then acts through the dialog's model, its painted buttons
 * or the picker. Results are read from the dialog's copy of the map, the cell texts, the prompts
 * shown and the device operations started. Preset and User bank names have to be in place before a
 * picker opens or an automatic choice is made, because both look for empty names. Row 0 is the
 * preset and the cab files follow it.
 */
#include "device/DeviceTestFixture.h"
#include "device/KR5CabinetBanks.h"
#include "manager/PresetCabBundleImport.h"
#include "skin/KR5SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedPromptService.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "support/Bytes.h"

namespace
{
constexpr int cabinet1 = 62, cabinet2 = 63;
// A cab destination travels through the model and the picker as one number, bank * 1024 + slot.
// The User bank is bank 2, so its slot 5 is 2 * 1024 + 5 = 2053.
constexpr int userBank = KR5CabinetBanks::userCabBank, scratchBank = KR5CabinetBanks::scratchCabBank;

using TestBytes::bytesOf;

// The map takes ownership of the new entry. The selected flag is left at its default, so a test
// sees it change only through the dialog.
BundleCabEntry* addCab (BundleMap& map, int cabId, int channel, int slot, int bank, int number, const juce::String& name,
                        const juce::String& file, const juce::MemoryBlock& data)
{
    auto* entry = map.cabs.add (new BundleCabEntry());
    entry->cabId = cabId;
    entry->channel = channel;
    entry->slotIndex = slot;
    entry->bank = bank;
    entry->number = number;
    entry->name = name;
    entry->file = file;
    entry->data = data;
    return entry;
}

/** Full-resolution cab data: our header with the Plenex function. */
juce::MemoryBlock plenexData()
{
    const juce::uint8 header[] { 0xF0, 0x00, 0x7E, 0x4B, 0x12, 0x5A, 0, 0, 0, 0 };
    // The block copies the ten bytes, so it stays valid after the local array is gone. No cab
    // samples follow the header: the header alone is enough for automatic choice to pass the cab
    // over.
    return { header, sizeof (header) };
}

/**
    The import dialog over the KR5 device manager identified by the simulated KR5, with the
    built-in skin and a picker of its own: 512 preset names (every seventh location empty) and a
    User bank of 1024 slots of which only the listed ones are empty.
*/
class BundleImportDialogTest : public KR5DeviceTest
{
protected:
    void SetUp() override
    {
        // The skin is loaded in a member initialiser, where a fatal assertion cannot be used, so
        // the result is kept and checked here before anything relies on it.
        ASSERT_TRUE (skinLoaded);
        ASSERT_TRUE (identifyKr5());

        // The call is not told a location, so the order of the calls gives each name its place.
        // Locations 3, 10, 17 and so on are empty, which makes 3 the first one an automatic choice
        // can find.
        for (int i = 0; i < 512; ++i)
            effects.addParamValueName (1, 0xFFFF, i % 7 == 3 ? "" : "Preset " + juce::String (i));

        dialog = std::make_unique<PresetCabBundleImport> (&skin, &kr5, &settings, nullptr);
        dialog->setPicker (&picker);

        map.deviceId = 18;
        map.preset.location = 7;
        // The spaces around the name are deliberate: the NAME column is expected to show "Lead".
        // Location 7 has a name, as 7 % 7 is 0, so the preset starts on an occupied location.
        map.preset.name = " Lead ";
        map.preset.file = "Lead.syx";
        map.preset.data = bytesOf ("preset ", 100);
    }

    /** The User bank's names: every slot named but the empty ones given. */
    void fillUserBank (std::initializer_list<int> emptySlots)
    {
        // Neither call below receives the slot number, so both must run once for each slot and in
        // slot order. Skipping the call for an empty slot would shift the names after it; an empty
        // string holds the place instead.
        for (int i = 0; i < 1024; ++i)
        {
            const auto empty = std::find (emptySlots.begin(), emptySlots.end(), i) != emptySlots.end();
            effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, empty ? "" : "Cab " + juce::String (i));
            effects.addCabinetParamValue (0, 0xFFF3, 0);
        }
    }

    /** Loads the built-in skin, before the picker is built from it. */
    static bool loadBuiltInSkin (SkinManager& skinManager)
    {
        auto archive = BuiltInResources::openArchive();
        // Both loaders return an error text, so an empty string means success. The resources are
        // not tried when the component XML fails. The function is static so that it can run while
        // the fixture's members are still being initialised.
        return skinManager.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0).isEmpty()
               && skinManager.loadResources (*archive).isEmpty();
    }

    BundleModel& model() { return dialog->getModel(); }

    juce::String cell (int row, int column) { return model().getCellText (row, column); }

    /** Sends a device event to the manager's listeners, as the engine does. */
    void postEvent (int code)
    {
        // Posting puts the event in a queue and dispatching delivers it, so the listeners have
        // already run when this helper returns and a test can check their effect at once.
        kr5.getEvents().postEvent (code, 1, 0);
        kr5.getEvents().dispatchPendingEvent();
    }

    /** Answers the picker as its Save button does, with the value chosen. */
    void choose (int value)
    {
        const auto& items = picker.getItemCopies();
        // The position in the item copies is used below as the cell index of the list, which holds
        // as long as the list shows the items in the same order. A value that is not found gives
        // an index equal to the size, and the assertion then leaves this helper, though not the
        // test that called it.
        const auto index = (int) std::distance (items.begin(), std::find_if (items.begin(), items.end(),
                                                                             [value] (auto* item) { return item->value == value; }));
        ASSERT_LT (index, items.size());
        auto& list = *picker.getList();
        list.getSelection().setCellSelected (-1, false, false, false);
        list.getSelection().setCellSelected (index, true, false, false);
        // The clock goes one millisecond past the picker's guard time, so that the Save click
        // counts as a choice.
        clock.advance (PickerWindow::choiceGuardMs + 1);
        picker.buttonClicked (dynamic_cast<juce::Button*> (picker.findWidget ("btnSave")));
        // The picker's answer reaches the dialog through the message queue. Running the loop for a
        // few milliseconds lets it arrive before the caller looks at the row.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Whether the picker shows an item of the value, grey and without an icon. */
    bool isGreyWithoutIcon (int value) const
    {
        const auto* item = picker.findItemByValue (value);
        // The colour 0x99000000 is black with an alpha of 153 out of 255, that is 60 percent. A
        // value the picker does not hold gives false rather than a null access.
        return item != nullptr && item->highlightSet && item->highlightColour == juce::Colour (0x99000000) && item->icon == nullptr;
    }

    /** Clicks a painted button as the mouse does. */
    static void click (QELPaintedButton& painted)
    {
        // Going through the base class uses its public mouse handlers, while the virtual calls
        // still reach the button's own overrides. The same component serves as event source and
        // originator, and the pointer stays at (5, 5), so this is a plain click without a drag.
        auto& button = static_cast<juce::Component&> (painted);
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, left, 1.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, &button, &button, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        button.mouseDown (event);
        button.mouseUp (event);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    std::unique_ptr<PresetCabBundleImport> dialog;
    KR5SkinManager skin;
    // Members are initialised in the order of their declaration: the skin, then its loading, then
    // the picker that is built from it. With the picker moved above this line it would be built
    // from a skin that holds nothing yet.
    bool skinLoaded = loadBuiltInSkin (skin);
    PickerWindow picker { 1280, 932, "PickerWindow", PickerWindow::Services { &skin, &settings, nullptr } };
    // Answers are queued before the action that asks. In these tests 0 goes ahead and 1 is Cancel,
    // and the prompts shown are kept so that their number and texts can be checked.
    ScriptedPromptService prompts;
    BundleMap map;
};
} // namespace

TEST_F (BundleImportDialogTest, IsLaidOutFromItsSkinSectionWithTheFiveColumnTable)
{
    // The panel is centred in the window: (1280 - 1140) / 2 = 70 and (932 - 700) / 2 = 116. The
    // inner area leaves one pixel at the left, right and bottom and 27 pixels at the top.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));
    EXPECT_EQ (dialog->getPanelBounds(), juce::Rectangle<int> (70, 116, 1140, 700));
    EXPECT_EQ (dialog->getInnerBounds(), juce::Rectangle<int> (71, 143, 1138, 672));

    const auto& w = dialog->getWidgets();
    EXPECT_EQ (w.labelTitle->getText(), "Import Preset+Cab Bundle");
    EXPECT_TRUE (w.labelImportHelp->getText().startsWith ("Import button remains disabled"));
    EXPECT_EQ (w.btnAutoPick->getTooltip(), "Chooses the first available EMPTY slot for each item.");
    EXPECT_EQ (w.btnUnlock->getTooltip(), "Use the currently selected SAVE TO locations.");
    EXPECT_EQ (w.btnCancel->getParamName(), "Cancel ");

    auto& header = w.itemTable->getHeader();
    ASSERT_EQ (header.getNumColumns (true), 5);
    juce::StringArray columns;

    for (int i = 0; i < 5; ++i)
    {
        // Column ids need not equal positions, so the id is looked up among the visible columns
        // first. The joined text then checks order, name and width together.
        const auto id = header.getColumnIdOfIndex (i, true);
        columns.add (header.getColumnName (id) + " " + juce::String (header.getColumnWidth (id)));
    }

    EXPECT_EQ (columns.joinIntoString (", "),
               "ITEM 100, NAME 400, PICK 80, SAVE TO 100, CURRENT CONTENTS (Will be Overwritten) 400");
    EXPECT_EQ (model().getLook().rowColorOdd, juce::Colour (0xFF2A2C2F));
}

TEST_F (BundleImportDialogTest, EntriesSharingAFileAreOneRowAndADestinationMovesThemAll)
{
    fillUserBank ({ 6 });
    // Room and Hall carry the same bytes but different file names. They still become two rows,
    // which shows that entries are grouped by file and not by content.
    const auto data = bytesOf ("room ", 50);
    addCab (map, cabinet1, 0, 0, userBank, 6, "Room", "cabs/Room.syx", data);
    addCab (map, cabinet1, 1, 0, userBank, 9, "Hall", "cabs/Hall.syx", data);
    addCab (map, cabinet2, 2, 1, userBank, 6, "Room", "cabs/Room.syx", data);
    settings.setPresetNumberOffset (1);
    map.preset.location = 0;
    dialog->openBundleFile (&map);

    ASSERT_EQ (model().getRows().size(), 3);
    // Row 1 stands for entry 0 and lists entry 2 as a further user of the same file. The three
    // entries therefore make two cab rows, and three rows with the preset.
    EXPECT_EQ (model().getRows()[1].furtherEntries, juce::Array<int> { 2 });
    EXPECT_EQ (dialog->getWidgets().labelItemCount->getText(), "ITEMS: 3");

    // Cab slots are shown counting from one, so slot 6 reads U:0007. The preset's number follows
    // the offset set above, so location 0 reads 0001. Slot 6 is the one left without a name and
    // therefore reads <EMPTY>.
    const std::tuple<int, int, const char*> cells[] {
        { 0, BundleModel::itemColumn, "  1 Preset" }, { 1, BundleModel::itemColumn, "  2 IR" },
        { 0, BundleModel::nameColumn, "Lead" },       { 2, BundleModel::nameColumn, "Hall" },
        { 0, BundleModel::saveToColumn, "0001" },     { 1, BundleModel::saveToColumn, "U:0007" },
        { 0, BundleModel::currentColumn, "Preset 0" }, { 1, BundleModel::currentColumn, "<EMPTY>" },
    };

    for (const auto& [row, column, text] : cells)
        EXPECT_EQ (model().getCellText (row, column), text) << row << "/" << column;

    // The value splits into bank 2 and slot 5. Giving a row a destination also selects it, and
    // both entries behind the row must follow, or the two cabinets would point to different slots
    // for one file.
    model().setDestination (1, 2 * 1024 + 5);
    EXPECT_EQ (map.cabs.size(), 3) << "the dialog works on its copy";

    for (const int index : { 0, 2 })
    {
        const auto* entry = model().getMap().cabs[index];
        EXPECT_EQ (entry->bank, 2);
        EXPECT_EQ (entry->number, 5);
        EXPECT_TRUE (entry->selected);
    }

    EXPECT_FALSE (model().getMap().cabs[1]->selected);
    // The count goes by rows, so the two entries sharing Room.syx count once.
    EXPECT_EQ (model().countSelectedRows(), 1);
}

TEST_F (BundleImportDialogTest, RowsAlternateTheirColoursFromRowColorOdd)
{
    dialog->openBundleFile (&map);
    const std::pair<int, juce::uint32> rows[] { { 0, 0xFF2A2C2F }, { 1, 0xFF303236 }, { 2, 0xFF2A2C2F } };

    for (const auto& [row, colour] : rows)
    {
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        // The bundle has no cabs here, so the table holds the preset's row alone. Rows 1 and 2 are
        // painted all the same, which shows that the colour depends on whether the row number is
        // even and not on an entry being there.
        model().paintRowBackground (g, row, 20, 20, false);
        EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (colour)) << row;
    }
}

TEST_F (BundleImportDialogTest, OpeningDropsMissingEmptySlotsAndRenumbersWhenACabIsOutsideTheUserBank)
{
    struct Case
    {
        const char* what;
        bool withDevice;
        std::vector<std::tuple<int, int, const char*>> entries; ///< bank, slot index, name
        const char* expected;                                    ///< bank:number name per kept entry
    };

    // Without a device both empty entries go, and A keeps the 12 it was given. With the KR5, the
    // empty entry of slot index 1 stays and that of slot index 2 goes. One Scratchpad cab is
    // enough to move all the cabs to the User bank and number them 0, 1, 2 in their order.
    const Case cases[] {
        { "all in the User bank", true, { { userBank, 0, "A" }, { userBank, 1, "B" } }, "2:10 A, 2:11 B" },
        { "one in the Scratchpad", true, { { userBank, 0, "A" }, { scratchBank, 1, "B" }, { userBank, 0, "C" } },
          "2:0 A, 2:1 B, 2:2 C" },
        { "empty slots the KR5 has and lacks", true, { { userBank, 1, "<EMPTY>" }, { userBank, 2, "EMPTY" } }, "2:10 <EMPTY>" },
        { "no device", false, { { userBank, 0, "<EMPTY>" }, { userBank, 1, "EMPTY" }, { userBank, 0, "A" } }, "2:12 A" },
    };

    for (const auto& c : cases)
    {
        map.cabs.clear();
        // Numbering starts at 10 so that kept numbers differ from new ones, which start at 0. It
        // advances for dropped entries too, and it gives each entry a file of its own, so no two
        // are joined in one row.
        int number = 10;

        for (const auto& [bank, slot, name] : c.entries)
        {
            addCab (map, cabinet1, 0, slot, bank, number, name, "cabs/" + juce::String (number) + ".syx", bytesOf ("x", 20));
            ++number;
        }

        PresetCabBundleImport local (&skin, c.withDevice ? &kr5 : nullptr, &settings, nullptr);
        local.openBundleFile (&map);
        juce::StringArray kept;

        for (const auto* entry : local.getModel().getMap().cabs)
            kept.add (juce::String (entry->bank) + ":" + juce::String (entry->number) + " " + entry->name);

        EXPECT_EQ (kept.joinIntoString (", "), c.expected) << c.what;
        // Opening a bundle proposes destinations without selecting them. The user still has to
        // confirm them one by one or all together.
        EXPECT_FALSE (local.getModel().getMap().importPreset) << c.what;
        EXPECT_EQ (local.getModel().countSelectedRows(), 0) << c.what;
    }
}

TEST_F (BundleImportDialogTest, AutoPickTakesTheFirstEmptyPresetAndEmptyUserSlotsOfStandardCabs)
{
    // Two empty slots meet three standard cabs: A takes 3, B takes 7 and C is left without one.
    // The full-resolution cab between A and B uses up no slot, and a slot that was given out is
    // not offered again.
    fillUserBank ({ 3, 7 });
    addCab (map, cabinet1, 0, 0, userBank, 0, "A", "cabs/A.syx", bytesOf ("a", 40));
    addCab (map, cabinet1, 1, 0, userBank, 1, "Big", "cabs/Big.syx", plenexData());
    addCab (map, cabinet1, 2, 0, userBank, 2, "B", "cabs/B.syx", bytesOf ("b", 40));
    addCab (map, cabinet1, 3, 0, userBank, 4, "C", "cabs/C.syx", bytesOf ("c", 40));
    dialog->openBundleFile (&map);
    click (*dialog->getWidgets().btnAutoPick);

    const auto& cabs = model().getMap().cabs;
    EXPECT_EQ (model().getCellText (1, BundleModel::saveToColumn), "U:0004");
    EXPECT_EQ (cabs[0]->number, 3);
    EXPECT_EQ (cabs[2]->number, 7);
    EXPECT_FALSE (cabs[1]->selected) << "no writable bank for full-resolution cabs";
    EXPECT_FALSE (cabs[3]->selected) << "no empty slot left";
    EXPECT_EQ (model().getMap().preset.location, 3) << "the first empty preset";
    EXPECT_TRUE (model().getMap().importPreset);
    // The three selected rows are the preset, A and B.
    EXPECT_EQ (model().countSelectedRows(), 3);
}

TEST_F (BundleImportDialogTest, UseCurrentAndImportAskAsTheyShould)
{
    addCab (map, cabinet1, 0, 0, userBank, 0, "A", "cabs/A.syx", bytesOf ("a", 40));
    addCab (map, cabinet1, 1, 0, userBank, 1, "B", "cabs/B.syx", bytesOf ("b", 40));

    // Use Current answered Cancel changes nothing; OK selects every row; Import then asks nothing.
    dialog->openBundleFile (&map);
    // The answer has to be queued before the click, because the click itself brings up the prompt
    // and helper click runs the message loop until it has been answered.
    prompts.queueAnswer (1);
    click (*dialog->getWidgets().btnUnlock);
    EXPECT_EQ (model().countSelectedRows(), 0);
    prompts.queueAnswer (0);
    click (*dialog->getWidgets().btnUnlock);
    EXPECT_EQ (model().countSelectedRows(), 3);
    EXPECT_EQ (prompts.texts().joinIntoString ("|"), "Are you sure you want to overwrite the selected locations?|"
                                                     "Are you sure you want to overwrite the selected locations?");
    dialog->startImport();
    // The count is still two, those of the two Use Current clicks: with all three rows selected
    // the import starts without a question.
    EXPECT_EQ (prompts.shown.size(), 2u);
    EXPECT_TRUE (kr5.getOperations().importPresetBundle.isRunning());
    EXPECT_TRUE (kr5.getClipboards().getBundleMap().importPreset);
    // The import runs on worker threads that use the device manager, so they are stopped before
    // the fixture is taken down.
    kr5.getWorkers().stopWorkerThreads();
}

TEST_F (BundleImportDialogTest, ImportWithRowsMissingWarnsAndCancelStartsNothing)
{
    addCab (map, cabinet1, 0, 0, userBank, 0, "A", "cabs/A.syx", bytesOf ("a", 40));
    addCab (map, cabinet1, 1, 0, userBank, 1, "B", "cabs/B.syx", bytesOf ("b", 40));
    dialog->openBundleFile (&map);
    // This selects one row out of three, leaving the preset and cab B without a confirmed
    // destination, so the import has to ask first.
    model().setDestination (1, 2 * 1024 + 20);

    prompts.queueAnswer (1);
    dialog->startImport();
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("WARNING: You have not selected all required items"));
    EXPECT_FALSE (kr5.getOperations().importPresetBundle.isRunning());

    prompts.queueAnswer (0);
    dialog->startImport();
    EXPECT_TRUE (kr5.getOperations().importPresetBundle.isRunning());
    // Going ahead after the warning does not select the missing rows: the bundle handed to the
    // device manager still leaves the preset out.
    EXPECT_FALSE (kr5.getClipboards().getBundleMap().importPreset);
    kr5.getWorkers().stopWorkerThreads();
}

TEST_F (BundleImportDialogTest, TheSelectionCountAndImportButtonFollowThePollInterval)
{
    addCab (map, cabinet1, 0, 0, userBank, 0, "A", "cabs/A.syx", bytesOf ("a", 40));
    dialog->openBundleFile (&map);
    auto& w = dialog->getWidgets();
    const auto interval = settings.getParamPollInterval();
    // With an interval of zero the check below that nothing changes too early would have no
    // meaning.
    ASSERT_GT (interval, 0u);

    clock.advance (interval + 1);
    dialog->updateSelectionInfo();
    EXPECT_EQ (w.labelItemsSelected->getText(), "LOCATIONS SELECTED: 0");
    EXPECT_FALSE (w.btnImport->isEnabled());

    model().setDestination (1, 2 * 1024 + 3);
    // The clock has not moved since the last refresh, so this call returns with the old text
    // although a row is now selected. The count appears once the clock is past the interval.
    dialog->updateSelectionInfo();
    EXPECT_EQ (w.labelItemsSelected->getText(), "LOCATIONS SELECTED: 0") << "not before the interval has passed";
    clock.advance (interval + 1);
    dialog->updateSelectionInfo();
    EXPECT_EQ (w.labelItemsSelected->getText(), "LOCATIONS SELECTED: 1");
    // One selected row out of two is enough to enable Import; the rows still missing are dealt
    // with by the warning in startImport.
    EXPECT_TRUE (w.btnImport->isEnabled());
}

TEST_F (BundleImportDialogTest, ThePickersOfThePresetAndOfAScratchpadCab)
{
    fillUserBank ({ 3, 7 });
    kr5.getCabinets().setCabName (scratchBank, 2, "", 0);
    addCab (map, cabinet1, 0, 0, scratchBank, 2, "Scratch", "cabs/Scratch.syx", bytesOf ("s", 40));
    dialog->openBundleFile (&map);

    // A click in NAME does nothing; in PICK, or a double click anywhere, opens the picker.
    model().cellClicked (1, BundleModel::nameColumn, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, dialog.get(), dialog.get(),
                                                                      juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_FALSE (picker.isVisible());

    model().returnKeyPressed (1);
    ASSERT_TRUE (picker.isVisible());
    // The cab came from the Scratchpad, yet the picker offers the User bank alone: 1024 items with
    // values from 2048 to 3071. Slot 3 is therefore found as 2 * 1024 + 3 = 2051.
    EXPECT_EQ (picker.getItemCopies().size(), 1024);
    EXPECT_EQ (picker.getItemCopies()[0]->numberText, "U.0001  ");
    EXPECT_TRUE (isGreyWithoutIcon (2 * 1024 + 3));
    EXPECT_EQ (picker.getBanks().size(), 1);
    EXPECT_EQ (picker.getBanks()[0].name, "User");
    EXPECT_EQ (picker.getNameGroup(), 11);

    choose (2 * 1024 + 5);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_EQ (model().getMap().cabs[0]->bank, 2);
    EXPECT_EQ (model().getMap().cabs[0]->number, 5);

    // The preset's picker numbers from the offset and marks the empty locations.
    settings.setPresetNumberOffset (1);
    model().returnKeyPressed (0);
    ASSERT_TRUE (picker.isVisible());
    EXPECT_TRUE (picker.isPresetNumbering());
    EXPECT_EQ (picker.getItemCopies().size(), 512);
    EXPECT_EQ (picker.getItemCopies()[0]->numberText, "001  ");
    // The offset changes the numbers shown and not the values: the first item reads 001 while
    // locations still count from 0, so the preset's own location remains 7 and the first empty one
    // 3.
    EXPECT_EQ (picker.getSelectedValue(), 7);
    EXPECT_TRUE (isGreyWithoutIcon (3));

    // A cancelled picker keeps the row as it was.
    picker.requestClose();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (model().getMap().importPreset);
}

TEST_F (BundleImportDialogTest, TheScratchpadCabsOwnEmptySlotIsNotMarked)
{
    fillUserBank ({ 3, 7 });
    // The cab already points to slot 3, which is empty. The picker selects that slot and leaves it
    // without the grey mark, while the other empty slot, 7, keeps it.
    addCab (map, cabinet1, 0, 0, userBank, 3, "Own", "cabs/Own.syx", bytesOf ("o", 40));
    dialog->openBundleFile (&map);
    model().returnKeyPressed (1);

    EXPECT_EQ (picker.getSelectedValue(), 2 * 1024 + 3);
    EXPECT_FALSE (picker.findItemByValue (2 * 1024 + 3)->highlightSet) << "the cab's own slot";
    EXPECT_TRUE (isGreyWithoutIcon (2 * 1024 + 7));
}

TEST_F (BundleImportDialogTest, RefreshedNamesReopenThePickerForTheLastRow)
{
    fillUserBank ({ 3 });
    addCab (map, cabinet1, 0, 0, userBank, 0, "A", "cabs/A.syx", bytesOf ("a", 40));
    dialog->openBundleFile (&map);
    model().returnKeyPressed (1);
    // The picker is closed without a choice, but the dialog remembers the row it was opened for.
    // The event below relies on this to show the same row again with the new names.
    picker.requestClose();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_FALSE (picker.isVisible());

    postEvent (DeviceEvent::refreshCabinetNamesEnded);
    EXPECT_TRUE (picker.isVisible());
    EXPECT_EQ (model().getPickerRow(), 1);
    EXPECT_EQ (picker.getItemCopies().size(), 1024);

    // Closed, the dialog no longer listens.
    picker.hidePicker();
    dialog->closeDialog();
    postEvent (DeviceEvent::refreshCabinetNamesEnded);
    EXPECT_FALSE (picker.isVisible());
}

TEST_F (BundleImportDialogTest, TheEndOfTheImportClosesTheDialogAndRefreshesTheNames)
{
    dialog->openBundleFile (&map);
    // No import was started here: the event alone closes the dialog and starts both name
    // refreshes, since an import can change preset names as well as cab names.
    postEvent (DeviceEvent::importPresetBundleEnded);

    EXPECT_FALSE (dialog->isVisible());
    EXPECT_TRUE (kr5.getOperations().refreshPresetNames.isRunning());
    EXPECT_TRUE (kr5.getOperations().refreshCabinetNames.isRunning());
    kr5.getWorkers().stopWorkerThreads();
}

TEST_F (BundleImportDialogTest, WithoutSkinOrDeviceTheDialogStillLoadsTheBundle)
{
    PresetCabBundleImport bare (nullptr, nullptr, nullptr, nullptr);
    addCab (map, cabinet1, 0, 0, userBank, 0, "<EMPTY>", "cabs/E.syx", bytesOf ("e", 40));
    addCab (map, cabinet1, 1, 0, 7, 0, "Foreign", "cabs/F.syx", bytesOf ("f", 40));
    // This entry uses the same file as the one before, so the two can make one row at most. The
    // <EMPTY> entry is dropped because there is no device, which leaves two rows with the preset.
    addCab (map, 999, 1, 0, userBank, 1, "Unknown block", "cabs/F.syx", bytesOf ("f", 40));
    bare.openBundleFile (&map);

    EXPECT_TRUE (bare.isVisible());
    EXPECT_EQ (bare.getModel().getRows().size(), 2);
    EXPECT_EQ (bare.getModel().getCellText (1, BundleModel::saveToColumn), "0001");
    // With no picker and no device, opening a row and choosing automatically must both do nothing:
    // no row may end up selected. Escape is still handled and closes the dialog.
    bare.getModel().returnKeyPressed (1);
    bare.autoPick();
    EXPECT_EQ (bare.getModel().countSelectedRows(), 0);
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (bare.isVisible());
}
