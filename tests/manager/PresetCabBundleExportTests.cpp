/*
 * Drives the dialog that exports a preset together with its cabs as one bundle file. A test fills
 * a BundleMap, opens the dialog on it, ticks or clears the cab boxes and exports, with file
 * choices and message boxes answered by the scripted prompt service. Written bundles are read back
 * into a second map and compared as text through entryList. A file answer has to be queued before
 * the export starts, since the chooser is answered during that call; with none queued it counts as
 * cancelled.
 */
#include "files/BundleFile.h"
#include "manager/PresetCabBundleExport.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "support/WidgetTesting.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "support/Bytes.h"

namespace
{
// The effect ids of the two Cabinet blocks, which the dialog shows as row 0 and row 1.
constexpr int cabBlock1 = 62, cabBlock2 = 63;

using TestBytes::bytesOf;

/** A cab entry as the export thread leaves it; one with data gets its archive file name. */
BundleCabEntry* addCab (BundleMap& map, int cabId, int channel, int slot, int bank, int number, const juce::String& name,
                        const juce::MemoryBlock& data = {}, int muteValue = 0)
{
    juce::String file;

    // The archive name is made before the entry joins the map, so the map passed in holds the
    // earlier entries only. An entry without data keeps an empty file name.
    if (! data.isEmpty())
        makeUniqueCabFileName (map, name, file);

    // The map takes ownership of the new entry; the returned pointer is for use while the map
    // still holds it.
    auto* entry = map.cabs.add (new BundleCabEntry());
    entry->cabId = cabId;
    entry->channel = channel;
    entry->slotIndex = slot;
    entry->bank = bank;
    entry->number = number;
    entry->name = name;
    entry->file = file;
    entry->data = data;
    entry->muteValue = muteValue;
    return entry;
}

/** A repeat of an entry on another channel, as the export thread makes it. */
BundleCabEntry* addRepeat (BundleMap& map, const BundleCabEntry& carrier, int channel)
{
    // The copy takes over the carrier's data and archive file name too, so both entries point to
    // the same file in the bundle.
    auto* entry = map.cabs.add (new BundleCabEntry (carrier));
    entry->channel = channel;
    entry->isRepeat = true;
    return entry;
}

/** A preset with User 7 on channels A and B of the first Cabinet block (B a repeat), User 3
    on channel C and a factory cab on channel A's second slot. */
void fillPreset (BundleMap& map)
{
    map.deviceId = 18;
    map.deviceMajor = 5;
    map.preset.location = 41;
    // The outer blanks and the colon are there to be dropped from the proposed file name, which
    // becomes "Clean Warm", while the bundle itself must keep the name as it stands.
    map.preset.name = "  Clean: Warm ";
    map.preset.file = "Clean Warm.syx";
    map.preset.data = bytesOf ("preset dump ", 2000);

    // The texts are 10 characters long, so 1000 and 900 repeats give the 10000 and 9000 bytes that
    // the entry lists expect.
    const auto* carrier = addCab (map, cabBlock1, 0, 0, 2, 7, "Room", bytesOf ("cab seven ", 1000));
    addRepeat (map, *carrier, 1);
    addCab (map, cabBlock1, 2, 0, 2, 3, "Hall", bytesOf ("cab three ", 900));
    addCab (map, cabBlock1, 0, 1, 0, 12, "Factory 4x12");
}

/** The export dialog over the built-in skin, with scripted choosers and boxes. */
struct BundleExportDialogTest : public WidgetTesting::BuiltInSkinTest
{
    TestFolder folder;
    ScriptedPromptService prompts;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    std::unique_ptr<PresetCabBundleExport> dialog;
    BundleMap map;

    void SetUp() override
    {
        // The dialog gets a pointer to the settings, so they are declared before it in the fixture
        // and outlive it.
        dialog = std::make_unique<PresetCabBundleExport> (const_cast<SkinManager*> (&skin()), &settings, nullptr, nullptr);
        fillPreset (map);
    }

    QELCheckBox& box (int row, int channel, int slot) const
    {
        // Boxes lie channel by channel: with two slots per channel, channel 2 slot 0 is box 4,
        // captioned C1.
        const auto* blockRow = dialog->getRows()[row];
        return *blockRow->boxes[channel * blockRow->slotCount + slot];
    }

    juce::String boxTexts (int row) const
    {
        juce::StringArray texts;

        // A box reads as its caption, then " (off)" when disabled and " [x]" when ticked, so one
        // string comparison covers all three for a whole row.
        for (auto* b : dialog->getRows()[row]->boxes)
            texts.add (b->getButtonText() + (b->isEnabled() ? "" : " (off)") + (b->getToggleState() ? " [x]" : ""));

        return texts.joinIntoString ("|");
    }

    juce::String labelText (const std::unique_ptr<QELLabelComponent>& label) const { return label->getText(); }

    /** Clicks a painted button as the mouse does. */
    static void click (QELPaintedButton& painted)
    {
        // The mouse handlers are called through juce::Component, where they are public.
        auto& button = static_cast<juce::Component&> (painted);
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        button.mouseDown (WidgetTesting::mouseEventIn (button, left));
        button.mouseUp (WidgetTesting::mouseEventIn (button, left));
        // Lets the message loop handle what the click may have posted before the test looks at the
        // result.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Reads a written bundle back into the map. */
    static void readBack (const juce::File& file, BundleMap& back)
    {
        juce::String error;
        // A failed read is reported with the reader's error but does not end the test, so later
        // checks run on whatever the map holds.
        EXPECT_TRUE (readBundleFile (back, file, error)) << error;
    }

    static juce::String entryList (const BundleMap& bundle)
    {
        juce::StringArray entries;

        // An entry reads as block/channel/slot, name, archive file and data size, for example
        // "62/0/0 Room cabs/Room.syx 10000".
        for (const auto* entry : bundle.cabs)
            entries.add (juce::String (entry->cabId) + "/" + juce::String (entry->channel) + "/" + juce::String (entry->slotIndex)
                         + " " + entry->name + " " + entry->file + " " + juce::String ((int) entry->data.getSize()));

        return entries.joinIntoString ("; ");
    }
};
} // namespace

TEST_F (BundleExportDialogTest, IsLaidOutFromItsSkinSectionAroundTheCentreOfTheContent)
{
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));
    EXPECT_FALSE (dialog->isVisible());
    // The panel is centred: (1280 - 980) / 2 = 150 and (932 - 490) / 2 = 221. The inner area
    // leaves a border of 1 pixel at the sides and bottom and a band of 27 pixels at the top.
    EXPECT_EQ (dialog->getPanelBounds(), juce::Rectangle<int> (150, 221, 980, 490));
    EXPECT_EQ (dialog->getInnerBounds(), juce::Rectangle<int> (151, 248, 978, 462));

    const auto& w = dialog->getWidgets();
    EXPECT_EQ (w.labelTitle->getText(), "Export Preset+Cab Bundle");
    EXPECT_EQ (w.labelTitle->getBounds(), juce::Rectangle<int> (150, 221, 980, 28));
    EXPECT_EQ (w.labelPreset->getText(), "PRESET:");
    EXPECT_EQ (w.labelCabs->getText(), "CABS:");
    EXPECT_TRUE (w.labelDescription->getText().startsWith ("A Preset+Cab Bundle contains one preset"));
    EXPECT_EQ (w.btnCancel->getParamName(), "Cancel ");
    EXPECT_EQ (w.btnExport->getParamName(), "Export");
    EXPECT_EQ (w.btnClose->getBounds().getPosition(), juce::Point<int> (150 + 952, 221 + 4));

    ASSERT_EQ (dialog->getRows().size(), 2);
    const std::tuple<int, int, const char*> rows[] { { 0, cabBlock1, "CAB BLOCK 1" }, { 1, cabBlock2, "CAB BLOCK 2" } };

    for (const auto& [index, effectId, caption] : rows)
    {
        const auto* row = dialog->getRows()[index];
        EXPECT_EQ (row->effectId, effectId);
        EXPECT_EQ (row->group->getCaptionLabel()->getText(), caption);
        // Four channels, A to D, with two slots each.
        ASSERT_EQ (row->boxes.size(), 8);

        // The boxes go down from the template's place in the group, a box's height + 2 apart.
        const auto first = row->boxes[0]->getBounds();
        EXPECT_EQ (first.getPosition(), row->group->getPosition() + juce::Point<int> (100, 32));
        EXPECT_EQ (row->boxes[7]->getY(), first.getY() + 7 * (first.getHeight() + 2));
    }
}

TEST_F (BundleExportDialogTest, ANullMapShowsBareClearBoxesAndNoCabs)
{
    // Opening without a map must still reset the texts: the preset reads as number 0 with no name,
    // and every box is empty, clear and disabled.
    dialog->openForPreset (nullptr);

    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (boxTexts (0), "A1:  (off)|A2:  (off)|B1:  (off)|B2:  (off)|C1:  (off)|C2:  (off)|D1:  (off)|D2:  (off)");
    EXPECT_EQ (labelText (dialog->getWidgets().labelPresetName), "0000 - ");
    EXPECT_EQ (labelText (dialog->getWidgets().labelCabsInfo), "(This preset uses 0 Cabs, detailed below)");

    // A map without a preset could never be read back: it cannot be exported.
    EXPECT_FALSE (dialog->getWidgets().btnExport->isEnabled());
}

TEST_F (BundleExportDialogTest, ShowsEachCabSlotOfThePresetWithItsLocationAndName)
{
    // Bank -1 marks a dynamic cab, which is shown by a word from its name in place of a bank and
    // number.
    addCab (map, cabBlock2, 1, 1, -1, 4, "Pelvox Vintage");
    addCab (map, cabBlock2, 3, 0, 2, 9, "Muted", bytesOf ("muted ", 100), 1);
    // The offset shifts the preset number, so location 5 reads 0006. Cab numbers are shown one
    // above the stored value, so number 7 reads 0008.
    settings.setPresetNumberOffset (1);
    map.preset.location = 5;
    dialog->openForPreset (&map);

    EXPECT_EQ (boxTexts (0), "A1: U:0008: Room [x]|A2: F1:0013: Factory 4x12 (off)|B1: U:0008: Room [x]|B2:  (off)|"
                             "C1: U:0004: Hall [x]|C2:  (off)|D1:  (off)|D2:  (off)");

    // A dynamic cab carries no data; a muted cab can be ticked but starts clear and is not counted.
    EXPECT_EQ (boxTexts (1), "A1:  (off)|A2:  (off)|B1:  (off)|B2: Pelvox: Pelvox Vintage (off)|"
                             "C1:  (off)|C2:  (off)|D1: U:0010: Muted|D2:  (off)");
    EXPECT_EQ (labelText (dialog->getWidgets().labelPresetName), "0006 -   Clean: Warm ");
    // The count follows the ticked boxes: Room on A, its repeat on B, and Hall. The factory,
    // dynamic and muted cabs are left out.
    EXPECT_EQ (labelText (dialog->getWidgets().labelCabsInfo), "(This preset uses 3 Cabs, detailed below)");
    EXPECT_TRUE (dialog->getWidgets().btnExport->isEnabled());
    // Focus is asked for only when the dialog is really on screen, because a component that is not
    // showing cannot take it.
    EXPECT_TRUE (dialog->getWidgets().btnCancel->hasKeyboardFocus (false) || ! dialog->isShowing());
}

TEST_F (BundleExportDialogTest, WritesTheTickedCabsToTheChosenFileAndRemembersItsFolder)
{
    dialog->openForPreset (&map);
    // No notification is sent, so the export has to read the state of the box itself when it runs.
    box (0, 2, 0).setToggleState (false, juce::dontSendNotification);

    // The proposal is the trimmed, legal preset name in the remembered folder, without extension.
    settings.set (Setting::mruFolder, folder.getFile());
    // The answer has no extension and lies in another folder than the remembered one, so both the
    // added extension and the newly remembered folder can be seen.
    prompts.queueFiles ({ folder["out/My Bundle"] });
    folder["out"].createDirectory();
    click (*dialog->getWidgets().btnExport);

    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Export Preset");
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.qelBundle");
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, folder["Clean Warm"]);

    const auto written = folder["out/My Bundle.qelBundle"];
    ASSERT_TRUE (written.existsAsFile());
    BundleMap back;
    readBack (written, back);
    EXPECT_EQ (back.preset.name, map.preset.name);
    EXPECT_EQ (back.preset.data, map.preset.data);
    // Hall was cleared and the factory cab's box cannot be ticked, so both are gone. The repeat on
    // channel B comes back with its full data.
    EXPECT_EQ (entryList (back), "62/0/0 Room cabs/Room.syx 10000; 62/1/0 Room cabs/Room.syx 10000");
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (settings.get (Setting::mruFolder), folder["out"]);

    // The dialog's own map still holds every entry.
    EXPECT_EQ (dialog->getBundleMap().cabs.size(), 4);
}

TEST_F (BundleExportDialogTest, AddsTheExtensionOnlyWhenTheChosenNameLacksIt)
{
    // The extension is compared without regard to case, so X.QELBUNDLE stays as it is. A different
    // extension is kept and the bundle's is added after it.
    const std::pair<const char*, const char*> cases[] { { "plain", "plain.qelBundle" },
                                                        { "X.QELBUNDLE", "X.QELBUNDLE" },
                                                        { "two.dots.syx", "two.dots.syx.qelBundle" } };

    for (const auto& [chosen, expected] : cases)
    {
        // A successful export closes the dialog, so each pass opens it again.
        dialog->openForPreset (&map);
        prompts.queueFiles ({ folder[chosen] });
        dialog->exportToFile();
        EXPECT_TRUE (folder[expected].existsAsFile()) << chosen;
        EXPECT_FALSE (dialog->isVisible()) << chosen;
    }
}

TEST_F (BundleExportDialogTest, ACancelledChooserWritesNothingAndKeepsTheDialogAndItsMap)
{
    settings.set (Setting::mruFolder, folder.getFile());
    dialog->openForPreset (&map);
    box (0, 0, 0).setToggleState (false, juce::dontSendNotification);
    // Nothing has been queued for the chooser, which makes it return as cancelled.
    dialog->exportToFile();

    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getBundleMap().cabs.size(), 4);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (settings.get (Setting::mruFolder), folder.getFile());

    // Ticked again, the cab goes into the file after all.
    box (0, 0, 0).setToggleState (true, juce::dontSendNotification);
    // The earlier cancel must not have dropped the cleared cab from the dialog's map, or ticking
    // it again could not bring it back.
    prompts.queueFiles ({ folder["again"] });
    dialog->exportToFile();
    BundleMap back;
    readBack (folder["again.qelBundle"], back);
    EXPECT_EQ (entryList (back),
               "62/0/0 Room cabs/Room.syx 10000; 62/1/0 Room cabs/Room.syx 10000; 62/2/0 Hall cabs/Hall.syx 9000");
}

TEST_F (BundleExportDialogTest, ARepeatThatStaysCarriesTheCabOfARemovedCarrier)
{
    dialog->openForPreset (&map);
    // This clears channel A's Room, the entry that the repeat on channel B was copied from.
    box (0, 0, 0).setToggleState (false, juce::dontSendNotification);
    prompts.queueFiles ({ folder["repeat.qelBundle"] });
    dialog->exportToFile();

    BundleMap back;
    readBack (folder["repeat.qelBundle"], back);
    EXPECT_EQ (entryList (back), "62/1/0 Room cabs/Room.syx 10000; 62/2/0 Hall cabs/Hall.syx 9000");
    // The first entry read back is now the former repeat; its bytes must equal those of the
    // carrier, which is still entry 0 of the fixture's map.
    EXPECT_EQ (back.cabs[0]->data, map.cabs[0]->data);
}

TEST_F (BundleExportDialogTest, OnlyTheFirstEntryOfASlotIsShownAndRemoved)
{
    // Both entries claim channel 3, slot 1 of the first block, the box captioned D2. The box
    // stands for the first of them, so clearing it leaves "Second" in the export.
    addCab (map, cabBlock1, 3, 1, 2, 20, "First", bytesOf ("first ", 100));
    addCab (map, cabBlock1, 3, 1, 2, 21, "Second", bytesOf ("second ", 100));
    // An entry of a block that has no row stays whatever the boxes say.
    addCab (map, 195, 0, 0, 2, 22, "Player", bytesOf ("player ", 100));
    dialog->openForPreset (&map);
    EXPECT_EQ (box (0, 3, 1).getButtonText(), "D2: U:0021: First");

    box (0, 3, 1).setToggleState (false, juce::dontSendNotification);
    BundleMap exported;
    // Builds the map to be written without a chooser or a file, so the choice of entries can be
    // checked by itself.
    dialog->makeExportMap (exported);
    juce::StringArray names;

    for (const auto* entry : exported.cabs)
        names.add (entry->name);

    // The factory cab's box cannot be ticked: its entry goes too.
    EXPECT_EQ (names.joinIntoString (","), "Room,Room,Hall,Second,Player");
}

TEST_F (BundleExportDialogTest, AFailedWriteShowsTheWritersErrorAndKeepsTheDialogOpen)
{
    dialog->openForPreset (&map);
    // A folder already sits at the target path, so no file can be written there. Its name has the
    // extension, so the export uses the path unchanged.
    folder["blocked.qelBundle"].createDirectory();
    prompts.queueFiles ({ folder["blocked.qelBundle"] });
    dialog->exportToFile();

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    // The error is shown in a box that is not modal, and its wording is left open: the text just
    // must not be empty.
    EXPECT_FALSE (prompts.shown[0].modal);
    EXPECT_TRUE (prompts.shown[0].prompt.text.isNotEmpty());
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getBundleMap().cabs.size(), 4);
}

TEST_F (BundleExportDialogTest, CancelTheCloseButtonAndEscapeCloseTheDialog)
{
    dialog->openForPreset (&map);
    click (*dialog->getWidgets().btnCancel);
    EXPECT_FALSE (dialog->isVisible());

    dialog->openForPreset (&map);
    // triggerClick delivers the click through the message queue, so the loop has to run before the
    // dialog can be closed.
    dialog->getWidgets().btnClose->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_FALSE (dialog->isVisible());

    dialog->openForPreset (&map);
    // A key the dialog has no use for is reported as not handled and leaves it open, so that
    // Escape still has something to close.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog->isVisible());
    // None of the three ways out may open the file chooser.
    EXPECT_TRUE (prompts.fileRequests.empty());
}

TEST_F (BundleExportDialogTest, DimsTheContentAndDrawsThePanelWithASquareTopBelowTheTitleBand)
{
    dialog->openForPreset (&map);
    // The white background makes the dimming measurable: half-transparent black over 255 gives
    // about 128, with 2 allowed for rounding.
    const auto image = WidgetTesting::paintToImage (*dialog, juce::Colours::white);

    // Half-transparent black over white outside the panel, the panel's border colour in its
    // title band, the inner colour just inside the inner area's top-left corner.
    EXPECT_NEAR (image.getPixelAt (20, 20).getRed(), 128, 2);
    EXPECT_EQ (image.getPixelAt (400, 230), juce::Colour (0xFF444444));
    // This is the very corner pixel of the inner area. With a rounded top corner it would show the
    // border colour instead.
    EXPECT_EQ (image.getPixelAt (151, 248), juce::Colour (0xFF2D2D2D));
}
