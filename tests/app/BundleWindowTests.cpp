/*
 * Takes a preset with its cabs out to a bundle file and back in, through the program's own dialogs
 * and against the simulated KR5. SetUp stores one known cab in User slot 7, and both tests end by
 * comparing cab words with that image. The export test reads the written file back; the import
 * test writes a bundle, opens it and then looks into the simulated memory. Work in the program
 * goes on over several ticks, so each step waits for its visible result before the next begins.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "menus/CommandTables.h"
#include "files/BundleFile.h"
#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrConversion.h"
#include "settings/KR5GlobalConfiguration.h"
#include "manager/PresetCabBundleExport.h"
#include "manager/PresetCabBundleImport.h"
#include "simulator/SimulatedMemory.h"
#include "support/TestFolder.h"
#include "widgets/QELPaintedButton.h"

namespace
{
// cabinet1 is a block id, cabinetBank and cabinetType are parameter ids of that block, and
// userBank is a value for the bank parameter.
constexpr int cabinet1 = 62, cabinetBank = 0, cabinetType = 4, userBank = 2;

/** The program on the simulated KR5, whose User cab 7 is "Room" and whose preset uses it on
    channels A and B of its first Cabinet block. */
struct BundleWindowTest : public SimulatedWindowTest
{
    TestFolder folder;
    CabImage room;
    Ded3CommandTarget* target = nullptr;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        target = app->getCommandTarget();
        ASSERT_NE (target, nullptr);
        // The words come first: assign() sets the size and overwrites everything, so a name or tag
        // byte written earlier would be lost.
        room.words.assign ((size_t) CabImage::standardWords, 0x3F000000u);
        packCabName (room, "Room");
        room.setByte (CabImage::tagByte, CabImage::standardTag);
        // The cab is in the device's memory before the editor settles, and both tests count on
        // slot 7 being taken by it.
        device->changeMemory ([this] (SimulatedMemory& memory)
                              { memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 7), room.words); });
        ASSERT_TRUE (settleReadyToEdit());
    }

    /** Clicks a control through the window's peer, as the user does. */
    void press (juce::Component& control)
    {
        pressOn (control);
        tick();
    }

    /** The Room cab as the KR5 dumps it and a bundle carries it: a cab SysEx sequence. */
    juce::MemoryBlock roomSysEx() const
    {
        // The messages are built for the version of the connected device, so this can be called
        // only after SetUp has identified it.
        DeviceVersionInfo version;
        devices->getIdentity().getVersionInfo (version, true);
        juce::MemoryBlock sysEx;
        EXPECT_TRUE (buildCabMessages (room, userLocation, 7, version, nullptr, sysEx));
        return sysEx;
    }

    static constexpr int userLocation = 2;
};
} // namespace

TEST_F (BundleWindowTest, ExportsThePresetWithTheTickedCabsToTheChosenFile)
{
    // Cells are numbered down the columns of six rows, so cell 10 is row 4 of column 1.
    device->frontPanelInsertBlock (10, cabinet1);

    for (int channel : { 0, 1 })
    {
        ASSERT_TRUE (device->frontPanelEditValue (cabinet1, cabinetBank, channel, (float) userBank));
        ASSERT_TRUE (device->frontPanelEditValue (cabinet1, cabinetType, channel, 7.0f));
    }

    // The dialog's captions show cab names, so the editor's names are read again before it is
    // opened.
    ASSERT_TRUE (devices->getCabinets().startRefreshCabNames (false));
    ASSERT_TRUE (waitUntilIdle());

    auto* dialog = content->getPanels().getBundleExportDlg();
    target->invokeCommand (CommandTables::exportPresetBundle);
    ASSERT_TRUE (tickUntil ([dialog] { return dialog->isVisible(); }, 3000));

    const auto* rowA = dialog->getRows()[0];
    auto* a1 = rowA->boxes[0];
    // B1 is box 2 of the row, not box 1. In the caption below, slot 7 appears as 0008 because it
    // is counted from one there.
    auto* b1 = rowA->boxes[2];
    EXPECT_EQ (a1->getButtonText(), "A1: U:0008: Room");
    EXPECT_TRUE (a1->getToggleState() && b1->getToggleState());

    // Unticked, B1's repeat of the cab stays out; A1 carries the cab.
    press (*b1);
    EXPECT_FALSE (b1->getToggleState());

    // The answer has to be queued before the click, which opens the file prompt. The name has no
    // extension; the file read back below shows that the export adds it.
    prompts.queueFiles ({ folder["Exported"] });
    press (*dialog->getWidgets().btnExport);
    // The dialog closes when the export is done, so the file is read only after that.
    ASSERT_TRUE (tickUntil ([dialog] { return ! dialog->isVisible(); }));

    BundleMap back;
    juce::String error;
    ASSERT_TRUE (readBundleFile (back, folder["Exported.qelBundle"], error)) << error;
    ASSERT_EQ (back.cabs.size(), 1);
    EXPECT_EQ (back.cabs[0]->channel, 0);
    CabImage exported;
    ASSERT_TRUE (parseCabSysEx (back.cabs[0]->data, exported)) << "the cab is carried as the KR5's SysEx dump";
    EXPECT_EQ (exported.words, room.words);
    EXPECT_FALSE (back.preset.data.isEmpty());
}

TEST_F (BundleWindowTest, ImportsAnOpenedBundleIntoTheSlotsAutoPickChooses)
{
    // A bundle of the KR5's current preset and the Room cab, as an export writes it.
    BundleMap bundle;
    bundle.deviceId = 18;
    bundle.preset.location = 3;
    bundle.preset.name = "Imported";
    bundle.preset.file = "Imported.syx";
    devices->getClipboards().getBundleMap().clear();
    // The export dialog is opened only to collect real preset data from the device. The data is
    // copied out before the dialog is closed, and nothing is exported.
    target->invokeCommand (CommandTables::exportPresetBundle);
    ASSERT_TRUE (tickUntil ([this] { return content->getPanels().getBundleExportDlg()->isVisible(); }, 3000));
    bundle.preset.data = content->getPanels().getBundleExportDlg()->getBundleMap().preset.data;
    content->getPanels().getBundleExportDlg()->closeDialog();

    auto* entry = bundle.cabs.add (new BundleCabEntry());
    entry->cabId = cabinet1;
    entry->bank = userBank;
    entry->number = 7;
    entry->name = "Room";
    entry->file = "cabs/Room.syx";
    entry->data = roomSysEx();

    // Imported cabs are shaped by the IR settings; unshaped, the cab arrives as it left.
    app->getConfiguration()->set (Setting::irProcessingMode, (int) IrProcessingMode::none);
    app->getConfiguration()->set (Setting::irOutputFormat, (int) CabResolution::standard);

    juce::String error;
    ASSERT_TRUE (writeBundleFile (bundle, folder["in.qelBundle"], error)) << error;
    ASSERT_TRUE (target->openFile (folder["in.qelBundle"].getFullPathName(), true));

    auto* dialog = content->getPanels().getBundleImportDlg();
    ASSERT_TRUE (dialog->isVisible());
    press (*dialog->getWidgets().btnAutoPick);
    // The chosen slot is not fixed in the test; it is taken from the dialog's map and used below
    // to find the cab. It cannot be 7, which holds Room already.
    const auto cabSlot = dialog->getModel().getMap().cabs[0]->number;
    EXPECT_NE (cabSlot, 7) << "an empty slot";

    // The import button becomes enabled some ticks after the pick, and a click on a disabled
    // button would do nothing.
    ASSERT_TRUE (tickUntil ([dialog] { return dialog->getWidgets().btnImport->isEnabled(); }));
    press (*dialog->getWidgets().btnImport);
    ASSERT_TRUE (tickUntil ([dialog] { return ! dialog->isVisible(); }, 5000));
    // The dialog may hide while operations still run, so the memory is read only once the device
    // manager is idle.
    ASSERT_TRUE (waitUntilIdle (5000));

    const auto stored = device->readMemory ([cabSlot] (const SimulatedMemory& m)
                                            { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::user, cabSlot)); });
    EXPECT_EQ (stored, room.words);

    juce::String name;
    int kind = 0;
    // The memory check above looks at the device; this one looks at the editor's own list of
    // names, which must have caught up with the import.
    ASSERT_TRUE (devices->getCabinets().getCabName (userBank, cabSlot, name, kind));
    EXPECT_EQ (name, "Room") << "the names were read again";
}
