/*
 * Exercises the ways files get into and out of the manager window's slots: the per-tab file check,
 * import through a file prompt, direct placement, drops of files or browser rows, export and
 * audition. The window runs over a simulated device, and its prompts are scripted, so a test
 * queues the files the user would pick before the call and reads message boxes back from
 * prompts.shown afterwards. Tests pick a tab with setTab first, because the pane helper and the
 * file checks follow the current tab. Export jobs and device operations do not finish by
 * themselves here: a test loop pumps messages, advances the clock and ticks until nothing is left
 * running.
 */
#include "ManageDialogFixture.h"
#include "manager/ManageSlotExport.h"
#include "browser/BrowserScanFiles.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "files/presets/ThirdGenPresetBuilder.h"
#include "manager/browser/Z3BrowserList.h"
#include "settings/FileHelpers.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "simulator/SimulatedMemory.h"
#include "support/TestFolder.h"
#include "support/TickUntil.h"

namespace
{
// Spelled out here instead of being looked up with getUiText, because the same words are expected
// when no text store exists.
constexpr const char* bundleText = "You are importing one or more Preset+Cab Bundles.\n\nTo import Preset+Cab Bundles, please use "
                                   "\"Import Preset\" from the editor's Preset menu.";

/** A named KR2 preset with an empty grid, as the KR2 writes it. */
juce::MemoryBlock kr2Preset (const juce::String& name)
{
    // The builder starts from an empty grid, so the name is the one thing that tells such presets
    // apart after translation.
    ThirdGenPresetBuilder preset (DeviceModel::kr2, 323);
    preset.name = name;
    return PresetFileMessages (DeviceModel::kr2, wordsOfImage (preset.image())).file();
}

// Copies the first block before appending, so neither input changes. Two complete presets joined
// this way stand for a file that holds more than one.
juce::MemoryBlock joined (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    auto out = a;
    out.append (b.getData(), b.getSize());
    return out;
}

// Reads the fifth byte, index 4, of the message. A block of four bytes or fewer gives 0 instead of
// a read past its end.
juce::uint8 modelByte (const juce::MemoryBlock& sysEx)
{
    return sysEx.getSize() > 4 ? static_cast<const juce::uint8*> (sysEx.getData())[4] : 0;
}
} // namespace

/** The manager window over the simulated KR5 with the text store, files written into a folder. */
class ManageFilesTest : public ManageDialogTest
{
protected:
    // The text store is filled before the window is made, so its texts are there from the window's
    // first use of them. With withTextStore false the singleton is left uncreated.
    explicit ManageFilesTest (bool withTextStore = true) : hasTextStore (withTextStore)
    {
        // The drop tests rely on this count: with 512 names the last preset slot is 511.
        addNames (512);

        if (hasTextStore)
            LanguageTextFile::getInstance()->setTables (uiTextKeyNames, uiTextDefaults);

        dialog = makeDialog (&skin);
    }

    // The window goes first, while the skin and the text store it may use still exist. The store
    // is a singleton that would outlive the fixture, and a later test that expects none would then
    // find this one.
    ~ManageFilesTest() override
    {
        dialog = nullptr;

        if (hasTextStore)
            LanguageTextFile::deleteInstance();
    }

    // Overwrites a file of the same name, so a test can reuse a name and the latest bytes count.
    // The returned file carries the full path that drops and browser items need.
    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getFile().getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // Looks the pane up on each call, so the result changes with setTab; a reference kept across a
    // tab change would still mean the old tab.
    ManagePane& pane() { return dialog->getPane (dialog->getTab()); }

    // The second true drops the selection of the other cells. Passing false there, as the
    // multi-slot tests do, adds to the selection instead.
    void selectOnly (int slot) { slots (*dialog).getSelection().setCellSelected (slot, true, true, false); }

    // The placeholder avoids calling back() on an empty list, so this can also be streamed into a
    // failure message when no box was shown.
    juce::String lastText() { return prompts.shown.empty() ? juce::String ("<none>") : prompts.shown.back().prompt.text; }

    // Remembers the constructor's choice, so that the destructor deletes the store exactly when
    // this fixture filled it.
    const bool hasTextStore;
    TestFolder folder;
    std::unique_ptr<KR5ZibManageDialog> dialog;
};

/** The same window while the program has no text store. */
class ManageFilesWithoutTextsTest : public ManageFilesTest
{
protected:
    ManageFilesWithoutTextsTest() : ManageFilesTest (false) {}
};

// Table test of checkFileForTab. The bytes are passed in along with the path, so the paths need
// not exist; the decision rests on the tab, the extension, the content and whether the file is one
// of several.
TEST_F (ManageFilesTest, EachFileIsAcceptedOrRefusedWithOneMessageForItsTab)
{
    const auto kr5Preset = BrowserScanFiles::presetFile (DeviceModel::kr5, "Mine");
    const auto standardCab = BrowserScanFiles::cabFile ("Cab", false);
    const auto plenexCab = BrowserScanFiles::cabFile ("Big Cab", true);
    // Text 29 has a placeholder for the model the preset was made for, so the expected message
    // must be completed before it is compared.
    const auto modelName = getUiText (29).replace ("<QELMODEL>", "Zib-Fx II XL+");
    const auto plenexText = "Plenex(tm) IR files can not be loaded into the standard resolution User Cab bank.";
    const auto standardText = "Standard resolution IR files can not be loaded into the Plenex(tm) Cab bank.";

    // Tab 0 takes presets, tab 1 standard cabs and tab 2 Plenex cabs. A readable file of the wrong
    // sort gets a text that says so, while unknown content such as notes.txt gets text 62.
    const struct
    {
        int tab;
        const char* path;
        // Extensions are compared with their case. X.qelBundle is refused as a bundle although its
        // bytes are a good preset, yet X.QELBUNDLE with the same bytes is accepted; room.wav gets
        // text 31, but room.WAV gets 62.
        juce::MemoryBlock bytes;
        // Changes the wording, not the verdict: a cab on the preset tab gives text 26 alone and 33
        // among several, and a preset on the cab tab gives 27 and 32. A cab on the standard cab
        // tab passes both ways.
        bool several;
        juce::String refusal; // empty: accepted
    } cases[] = {
        { 0, "/x/X.qelBundle", kr5Preset, false, bundleText },
        { 1, "/x/X.qelBundle", standardCab, false, bundleText },
        { 0, "/x/X.QELBUNDLE", kr5Preset, false, {} },
        { 0, "/x/p.syx", kr5Preset, false, {} },
        { 0, "/x/kr2.syx", kr2Preset ("Two"), false, {} },
        { 0, "/x/old.syx", BrowserScanFiles::presetFile (DeviceModel::zibFx2XlPlus, "Old"), false, modelName },
        { 0, "/x/system.syx", PresetFileMessages (DeviceModel::zibFx2XlPlus, std::vector<juce::uint16> (64, 1), 6).file(), false, getUiText (25) },
        { 0, "/x/cab.syx", standardCab, false, getUiText (26) },
        { 0, "/x/bank.syx", joined (kr5Preset, kr5Preset), false, getUiText (31) },
        { 0, "/x/cab.syx", standardCab, true, getUiText (33) },
        { 0, "/x/notes.txt", juce::MemoryBlock ("hello", 5), false, getUiText (62) },
        { 1, "/x/cab.syx", standardCab, false, {} },
        { 1, "/x/cab.syx", standardCab, true, {} },
        { 1, "/x/p.syx", kr5Preset, false, getUiText (27) },
        { 1, "/x/p.syx", kr5Preset, true, getUiText (32) },
        { 1, "/x/room.wav", BrowserScanFiles::wavFile (1), false, getUiText (31) },
        { 1, "/x/room.ir", BrowserScanFiles::irFile ("Room"), false, getUiText (31) },
        { 1, "/x/room.WAV", BrowserScanFiles::wavFile (1), false, getUiText (62) },
        { 1, "/x/big.syx", plenexCab, false, plenexText },
        { 2, "/x/big.syx", plenexCab, false, {} },
        { 2, "/x/cab.syx", standardCab, false, standardText },
    };

    for (const auto& c : cases)
    {
        // The tab is set again for each row, since the check takes no tab argument, and the list
        // of boxes is emptied so that the count below belongs to this row alone.
        dialog->setTab (&listener, c.tab);
        prompts.shown.clear();
        const auto accepted = dialog->getSlotFiles().checkFileForTab (c.path, c.bytes, c.several);
        const auto where = juce::String (c.path) + " on tab " + juce::String (c.tab) + (c.several ? ", several" : "");

        EXPECT_EQ (accepted, c.refusal.isEmpty()) << where;
        // Must be an ASSERT, because the first box is indexed below. A failure here ends the test,
        // and the rows after it are not run.
        ASSERT_EQ (prompts.shown.size(), c.refusal.isEmpty() ? 0u : 1u) << where;

        if (c.refusal.isNotEmpty())
        {
            EXPECT_EQ (prompts.shown[0].prompt.text, c.refusal) << where;
            EXPECT_EQ (prompts.shown[0].prompt.title, dialog->getWindowTitle()) << where;
        }
    }

}

// Without a store there are no words for most refusals. The file is still refused, but a box
// appears only for the bundle, whose text does not come from the store.
TEST_F (ManageFilesWithoutTextsTest, OnlyTheBundleRefusalIsShown)
{
    // Asks without creating: getInstance would make the store and so spoil the condition under
    // test.
    ASSERT_EQ (LanguageTextFile::getInstanceWithoutCreating(), nullptr);
    dialog->setTab (&listener, 0);
    EXPECT_FALSE (dialog->getSlotFiles().checkFileForTab ("/x/cab.syx", BrowserScanFiles::cabFile ("Cab", false), false));
    // The refusal is silent, so a caller has to go by the return value and not by whether a box
    // was shown.
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_FALSE (dialog->getSlotFiles().checkFileForTab ("/x/X.qelBundle", BrowserScanFiles::presetFile (DeviceModel::kr5, "Mine"), false));
    EXPECT_EQ (lastText(), bundleText);
}

// Follows one import from the file prompt to the slot: cancel first, then a KR2 file that has to
// be translated, then a preset that is refused.
TEST_F (ManageFilesTest, ImportTranslatesAPresetIntoTheSelectedSlotAndRemembersTheFolder)
{
    settings.set (Setting::importFolder, folder.getFile());
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    const auto file = write ("from kr2.syx", kr2Preset ("From KR2"));
    selectOnly (5);

    // An empty list plays the user closing the file prompt without a choice. Answers are queued
    // before the call because the import asks for them while it runs.
    prompts.queueFiles ({});
    dialog->getSlotFiles().importFileToSlot();
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Import Preset");
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.syx");
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, folder.getFile());
    EXPECT_EQ (pane().items.getFlags (5), 0) << "cancelled: nothing placed";

    // Clearing the remembered folder makes the next import fall back to Documents, and also makes
    // the check of the newly remembered folder meaningful, as it was set to that same folder
    // before.
    settings.set (Setting::importFolder, juce::File());
    prompts.queueFiles ({ file });
    dialog->getSlotFiles().importFileToSlot();
    // Index 1, since the requests pile up over the test and the cancelled import was request 0.
    EXPECT_EQ (prompts.fileRequests[1].initialLocation, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))
        << "no remembered folder: Documents";
    // What is remembered is the folder of the chosen file, not the file itself.
    EXPECT_EQ (settings.get (Setting::importFolder), folder.getFile());
    EXPECT_TRUE (prompts.shown.empty()) << lastText();

    const auto* item = pane().items.getItem (5);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->flags, ManageListItem::modified);
    // The file was written for the KR2, so finding the KR5's byte in the slot shows that the
    // translated data was stored and not the file's own bytes.
    EXPECT_EQ (modelByte (item->data), DeviceModel::kr5) << "translated for the connected KR5";
    // Reading the slot's data back as a KR5 preset proves more than the model byte: the whole
    // message must parse, and the name must have survived the translation.
    PresetTranslatorDed3 reader ({});
    ASSERT_TRUE (reader.readPresetSysEx (item->data, DeviceModel::kr5));
    EXPECT_EQ (item->name, "From KR2");
    EXPECT_EQ (reader.getPresetName(), "From KR2");
    EXPECT_EQ (nameOf (slots (*dialog), 5), item->name);
    EXPECT_EQ (slots (*dialog).getCell (5)->getPainter().getNumberColour(), juce::Colour (ZibManageDialog::modifiedNumberColour));
    EXPECT_TRUE (prompts.shown.empty());

    // A model-7 preset is refused with one message and changes nothing.
    prompts.queueFiles ({ write ("old.syx", BrowserScanFiles::presetFile (DeviceModel::zibFx2XlPlus, "Old")) });
    // Slot 6 is used because slot 5 already carries the modified flag from the import above, which
    // would hide a wrong placement.
    selectOnly (6);
    dialog->getSlotFiles().importFileToSlot();
    EXPECT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (pane().items.getFlags (6), 0);
}

// A true result from placeItemInSlot means that the slot was taken, not that the conversion
// worked. A cab file that cannot be converted still leaves its slot modified, but shown as empty.
TEST_F (ManageFilesTest, PlacedCabsShowTheirLookAndAFailedConversionIsAGreyEmptySlot)
{
    // Set before the item is placed, because the conversion of an .ir file goes by this setting;
    // the Finedex check below depends on it.
    settings.set (Setting::irOutputFormat, 2);
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    auto& list = slots (*dialog);

    BrowserItem ir;
    ir.path = write ("room.ir", BrowserScanFiles::irFile ("Room IR")).getFullPathName();
    ir.data = BrowserScanFiles::irFile ("Room IR");
    ir.kind = BrowserItem::irFile;
    ASSERT_TRUE (dialog->getSlotFiles().placeItemInSlot (ir, 2));
    EXPECT_EQ (pane().items.getFlags (2), ManageListItem::modified);
    EXPECT_EQ (nameOf (list, 2), "Room IR");
    EXPECT_TRUE (pane().items.isFinedexCab (2)) << "the Finedex output setting";
    // Italic goes with a Finedex cab. The failed conversion further down leaves no such cab, and
    // its cell is upright.
    EXPECT_TRUE (list.getCell (2)->getSlot().getItem().italic);
    EXPECT_EQ (list.getCell (2)->getPainter().getNumberColour(), juce::Colour (ZibManageDialog::modifiedNumberColour));
    EXPECT_TRUE (list.getCell (2)->getSlot().getItem().hasIcon) << "the changed marker";

    // Nine bytes that are no IR under a path that does not exist, so the conversion has nothing
    // usable from either source.
    BrowserItem broken;
    broken.path = "/nowhere/broken.ir";
    broken.data = juce::MemoryBlock ("not an ir", 9);
    broken.kind = BrowserItem::irFile;
    ASSERT_TRUE (dialog->getSlotFiles().placeItemInSlot (broken, 4));
    EXPECT_EQ (pane().items.getFlags (4), ManageListItem::modified);
    EXPECT_EQ (nameOf (list, 4), "<EMPTY>");
    // Black with an alpha of 0x99, or 153 of 255, which is 60 percent opaque and so reads as grey.
    // The number keeps the modified colour, since the slot still counts as changed.
    EXPECT_EQ (list.getCell (4)->getPainter().getTextColour(), juce::Colour (0x99000000));
    EXPECT_EQ (list.getCell (4)->getPainter().getNumberColour(), juce::Colour (ZibManageDialog::modifiedNumberColour));
    EXPECT_FALSE (list.getCell (4)->getSlot().getItem().italic);

    // Slot numbers below and beyond the list are turned down with false, even though the item
    // itself was accepted before.
    EXPECT_FALSE (dialog->getSlotFiles().placeItemInSlot (ir, -1));
    EXPECT_FALSE (dialog->getSlotFiles().placeItemInSlot (ir, 5000));
}

// A drop is all or nothing: the room is checked before the files are read, and one bad file keeps
// the good ones out as well.
TEST_F (ManageFilesTest, DropsFillARunOfSlotsOrAreRefusedBeforeAnythingIsRead)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    const auto slotCount = pane().items.getNumSlots();
    ASSERT_GT (slotCount, 3);

    // Three files on the second-to-last slot: refused before any is read (one does not exist).
    dialog->getSlotFiles().dropFilesOnSlot (slotCount - 2, { "/nowhere/a.syx", "/nowhere/b.syx", "/nowhere/c.syx" });
    // Three files from slotCount - 2 would need slotCount - 2, slotCount - 1 and slotCount, one
    // more than there is. Getting the text about room and not one about an unreadable file shows
    // which check comes first.
    EXPECT_EQ (lastText(), getUiText (53));

    // Natural order: "IR 2" before "IR 10".
    const auto ten = write ("IR 10.syx", BrowserScanFiles::cabFile ("Ten", false));
    const auto two = write ("IR 2.syx", BrowserScanFiles::cabFile ("Two", false));
    prompts.shown.clear();
    // Passed in the wrong order on purpose. A plain text sort would also put "IR 10" first, as '1'
    // comes before '2', so only a sort by number gives slot 7 to "Two".
    dialog->getSlotFiles().dropFilesOnSlot (7, { ten.getFullPathName(), two.getFullPathName() });
    EXPECT_TRUE (prompts.shown.empty()) << lastText();
    EXPECT_EQ (nameOf (slots (*dialog), 7), "Two");
    EXPECT_EQ (nameOf (slots (*dialog), 8), "Ten");
    // The whole filled run ends up selected, not just the slot that was dropped on.
    EXPECT_TRUE (slots (*dialog).getCell (7)->getSlot().isSelected() && slots (*dialog).getCell (8)->getSlot().isSelected());

    // One refused file (a folder) places nothing of the drop.
    dialog->getSlotFiles().dropFilesOnSlot (20, { two.getFullPathName(), folder.getFile().getFullPathName() });
    EXPECT_EQ (lastText(), getUiText (62));
    // The first file of this drop was good and had been placed without trouble above, so an
    // untouched slot 20 shows that placement waits until every file has passed.
    EXPECT_EQ (pane().items.getFlags (20), 0);
    EXPECT_EQ (pane().items.getFlags (21), 0);
}

// Drops three selected browser rows, first where they do not fit and then where they exactly do.
TEST_F (ManageFilesTest, BrowserRowsDroppedOnTheSlotsArePlacedFromTheDropSlot)
{
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    auto& rows = dialog->getBrowserPane().getBrowser()->getListControl();
    auto& entries = dialog->getBrowserPane().getBrowser()->getCurrentList();

    for (int i = 0; i < 3; ++i)
    {
        // The item is added first and filled through the returned pointer, so the browser's list
        // holds the same object that is being set up here.
        auto* item = entries.add (new BrowserItem());
        item->id = i;
        item->kind = BrowserItem::preset;
        // Differs from the preset's own name, "Dropped 0" and so on, so that the name check at the
        // end shows the slot took its name from the data and not from the row.
        item->name = "Entry " + juce::String (i);
        item->data = BrowserScanFiles::presetFile (DeviceModel::kr5, "Dropped " + juce::String (i));
        item->path = write ("e" + juce::String (i) + ".syx", item->data).getFullPathName();
    }

    // Applied once the list is filled and before rows are selected by index, so that the rows
    // stand for the three entries.
    dialog->getBrowserPane().getBrowser()->applyFilter ({});
    const auto slotCount = pane().items.getNumSlots();
    // Fixes the arithmetic below: three presets from 509 fill 509, 510 and 511, the last three
    // slots.
    ASSERT_EQ (slotCount, 512);

    // The third argument is false here, so each row joins the selection instead of replacing it.
    for (int i = 0; i < 3; ++i)
        rows.getSelection().setCellSelected (i, true, false, false);

    // A drop takes two steps. The drag handler first learns which slot the row landed on, then
    // dropBrowserItems places the selected rows from there on. Only row 0 is named as dragged, yet
    // all three selected rows are placed.
    const auto dropOn = [&] (int slot)
    {
        auto& list = slots (*dialog);
        list.getDragAndDrop().cellDropped (list.getCell (slot), rows.getCell (0), 0, 0);
        dialog->getSlotFiles().dropBrowserItems();
    };

    // From slot 511 three rows would run to 513, so the drop is refused and no slot in the tab is
    // flagged, not even the one that had room.
    dropOn (slotCount - 1);
    EXPECT_EQ (lastText(), getUiText (53));
    EXPECT_EQ (pane().items.getFirstFlaggedIndex(), -1);

    prompts.shown.clear();
    dropOn (509);
    EXPECT_TRUE (prompts.shown.empty()) << lastText();

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (pane().items.getFlags (509 + i), ManageListItem::modified);
        EXPECT_EQ (pane().items.getItem (509 + i)->name, "Dropped " + juce::String (i));
        EXPECT_TRUE (slots (*dialog).getCell (509 + i)->getSlot().isSelected());
    }
}

// Exports run as a job, so each part queues the chosen place, starts the export, runs the job to
// its end and only then looks at the disk. The parts build on one another: the selection and the
// files made by one are used by the next.
TEST_F (ManageFilesTest, ExportWritesTheSlotsAsTheDeviceHoldsThem)
{
    // With no offset, slot 5 in the list can be compared directly with the device's preset 5.
    settings.setPresetNumberOffset (0);
    settings.set (Setting::mruFolder, folder.getFile());
    dialog->setTab (&listener, ZibManageDialog::presetsTab);
    auto& list = slots (*dialog);
    // Plays the part of the message loop and the job timer until the worker is gone.
    const auto runJob = [this]
    {
        return TestTicks::tickUntil ([this] { return dialog->getJobs().getWorker() == nullptr; },
                                     [this]
                                     {
                                         juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                         clock.advance (20);

                                         // The worker is looked at again, since pumping messages
                                         // just before may already have ended the job.
                                         if (dialog->getJobs().getWorker() != nullptr)
                                             dialog->getJobs().timerCallback();
                                     },
                                     5000);
    };

    // An unsaved slot anywhere in the tab refuses the export.
    pane().items.setName (300, "Edited", true);
    // Slot 5 itself is unchanged; the edit sits in slot 300, outside the selection, and still
    // blocks the export.
    selectOnly (5);
    dialog->getSlotFiles().getExport().exportSelected();
    EXPECT_EQ (lastText(), getUiText (69));
    EXPECT_EQ (dialog->getJobs().getWorker(), nullptr);
    // Without this the edit would go on refusing the exports below.
    pane().items.setFlagsToZero (300);

    // One slot: the suggestion is number_name; "mine" becomes mine.syx, the device's preset.
    const auto target = folder.getFile().getChildFile ("mine");
    prompts.queueFiles ({ target });
    prompts.shown.clear();
    dialog->getSlotFiles().getExport().exportSelected();
    ASSERT_TRUE (runJob());
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Export Preset");
    // The suggestion joins the trimmed number and name as the list shows them, then makes the
    // result legal as a file name.
    EXPECT_EQ (prompts.fileRequests[0].initialLocation,
               folder.getFile().getChildFile (juce::File::createLegalFileName (numberOf (list, 5).trim() + "_" + nameOf (list, 5).trim())));
    juce::MemoryBlock written;
    ASSERT_TRUE (folder.getFile().getChildFile ("mine.syx").loadFileAsData (written)) << prompts.texts().joinIntoString ("|");
    PresetTranslatorDed3 reader ({});
    ASSERT_TRUE (reader.readPresetSysEx (written, DeviceModel::kr5));
    const auto stored = device.getPreset (5);
    // The device's preset is held in 16-bit words and the image is measured in bytes, hence the
    // factor of two. Equal sizes must be asserted before memcmp reads that many bytes from both.
    ASSERT_EQ (reader.getInputImage().getSize(), stored.size() * 2);
    EXPECT_EQ (std::memcmp (reader.getInputImage().getData(), stored.data(), stored.size() * 2), 0);
    EXPECT_EQ (settings.get (Setting::mruFolder), folder.getFile());

    // Two slots named alike, with separators in the names: two legal files inside the folder.
    const auto out = folder.getFile().getChildFile ("out");
    ASSERT_TRUE (out.createDirectory().wasOk());
    // Written straight into the cells, so the pane's items stay unflagged and the export is not
    // refused. Both cells get no number and the same name, which would lead to the same file twice
    // if names were not kept apart.
    list.getCell (8)->setTexts ("", "a/../b");
    list.getCell (9)->setTexts ("", "a/../b");
    // Passing true third drops slot 5 from the selection; the next line then adds slot 9, so
    // exactly two slots are exported.
    list.getSelection().setCellSelected (8, true, true, false);
    list.getSelection().setCellSelected (9, true, false, false);
    prompts.queueFiles ({ out });
    dialog->getSlotFiles().getExport().exportSelected();
    ASSERT_TRUE (runJob());
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles), 2);
    // Counts plain files directly in the folder, so the subfolder and its two files do not count.
    // A name whose "../" had been followed could have left a file here.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles), 1) << "only mine.syx outside";
    EXPECT_EQ (settings.get (Setting::mruFolder), out);

    // A "folder" that is a plain file cannot take files: the box names the file, the folder is
    // still remembered.
    const auto locked = folder.getFile().getChildFile ("locked");
    ASSERT_TRUE (locked.replaceWithText ("a file"));
    prompts.queueFiles ({ locked });
    prompts.shown.clear();
    dialog->getSlotFiles().getExport().exportSelected();
    ASSERT_TRUE (runJob());
    // Slots 8 and 9 are still selected, so two writes were due, but one box is expected for the
    // whole export.
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith (locked.getFullPathName())) << prompts.shown[0].prompt.text;
    EXPECT_NE (settings.get (Setting::mruFolder), out)
        << "the chosen place is remembered (as Documents: it is no folder)";
}

// The slot holds a cab that was placed but not saved. Unlike the export, the audition accepts it
// and sends it as it stands in the window.
TEST_F (ManageFilesTest, AuditionToScratchpadSendsTheSlotsCabToTheBrowsersScratchpad)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    dialog->getBrowserPane().setScratchpad (3);
    BrowserItem cab;
    cab.path = write ("cab.syx", BrowserScanFiles::cabFile ("Heard", false)).getFullPathName();
    cab.data = BrowserScanFiles::cabFile ("Heard", false);
    cab.kind = BrowserItem::cab;
    ASSERT_TRUE (dialog->getSlotFiles().placeItemInSlot (cab, 6));
    selectOnly (6);

    dialog->getSlotFiles().getExport().auditionToScratchpad();
    // Waits for both conditions, since an empty operation list does not by itself say that the
    // device has answered everything.
    ASSERT_TRUE (TestTicks::tickUntil ([this] { return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0; },
                                       [this]
                                       {
                                           juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                           clock.advance (20);
                                           kr5.getEvents().dispatchPendingEvent();
                                           kr5.runOperations (false);
                                       },
                                       5000));
    // Reads the simulated memory directly. The 3 has to match the scratchpad chosen in the browser
    // pane above.
    const auto name = device.readMemory ([] (const SimulatedMemory& memory)
                                         { return SimulatedMemory::getCabName (memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 3))); });
    EXPECT_EQ (name, "Heard");
}
