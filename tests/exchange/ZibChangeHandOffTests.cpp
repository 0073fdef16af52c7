/*
 * Drives the exchange dialog against a simulated KR5 and checks what a downloaded preset or cab
 * does to the device's memory and to the dialog's own state. The fixture serves files from a fake
 * service, and runUntil moves device events, operations, messages and the test clock forward
 * together until a condition holds. Hand-offs are followed through the dialog's pending flags and
 * the enabled state of its controls. The memory read back is compared with the served file or with
 * a copy taken before the action. Tests that start an operation wait for the running list to empty
 * where follow-up work could still be under way.
 */
#include "device/DeviceEvents.h"
#include "device/DeviceTestFixture.h"
#include "controls/factory/ControlManager.h"
#include "exchange/Z3ZibChangeDlg.h"
#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "files/cabs/CabSysEx.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/ImageDepot.h"
#include "skin/SkinManager.h"
#include "simulator/SimulatedParameters.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedMenuRunner.h"
#include "support/TestFolder.h"
#include "support/WidgetTesting.h"
#include "support/exchange/FakeExchangeService.h"
#include "tools/PickerWindow.h"
#include "widgets/QelScrollableListCtrl.h"

#include <array>
#include <functional>

namespace
{
/** An image depot with an icon for each cab resolution. */
struct CabIconDepot final : public ImageDepot
{
    CabIconDepot()
    {
        // Empty drawables are enough, because the cab picker test only asks that the icon is not
        // null.
        for (auto resolution : { CabResolution::standard, CabResolution::finedex, CabResolution::plenex })
            setCabResolutionIcon (resolution, std::make_unique<juce::DrawableRectangle>());
    }

    void assignEffectIds() override {}
};

/** The exchange dialog handing downloads to a KR5 device manager over the simulated KR5. */
struct ExchangeHandOffTest : public KR5DeviceTest
{
    FakeExchangeService service;
    TestFolder folder;
    SkinManager skin;
    CabIconDepot depot;
    std::unique_ptr<KR5ControlManager> controls;
    std::unique_ptr<KR5GlobalConfiguration> configuration;
    std::unique_ptr<Z3ZibChangeDlg> dialog;
    ScriptedMenuRunner menus;

    void SetUp() override
    {
        auto archive = BuiltInResources::openArchive();
        skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0);
        skin.loadResources (*archive);

        SettingsStorage storage;
        storage.userSettingsFile = folder.getFile().getChildFile ("KR5-Edit.settings");
        storage.documentsFolder = folder.getFile();
        configuration = std::make_unique<KR5GlobalConfiguration> (storage);
        // The server address must be stored before the dialog is built and opened, so that its
        // requests go to the fake service.
        configuration->getUserSettings()->setValue ("EXCHANGE_SERVER", service.getServerAddress());

        Ded3ControlManager::Services services;
        // The control manager gets a plain pointer, so the depot is declared before controls and
        // outlives it.
        services.imageDepot = &depot;
        controls = std::make_unique<KR5ControlManager> (services);

        // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with a null dialog.
        ASSERT_TRUE (identifyKr5());
        dialog = std::make_unique<Z3ZibChangeDlg> (&skin, configuration.get(), nullptr, &kr5, controls.get());

        DeviceVersionInfo version;
        version.model = 18;
        // The product list is set before open and contains the model 18 that the dialog is opened
        // for.
        dialog->setProductList ({ 16, 17, 18 });
        dialog->open (version, 0);
        pump();
    }

    // The dialog holds plain pointers to the skin, configuration, device manager and control
    // manager, so it goes first while they still exist. Resetting is harmless if SetUp stopped
    // before creating it.
    void TearDown() override { dialog.reset(); }

    // Runs the message loop for 5 ms, so that messages already posted get delivered before the
    // test looks at their effect.
    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); }

    /** Ticks the device manager, its events reaching the dialog, until the condition holds. */
    template <typename Condition>
    bool runUntil (Condition&& condition)
    {
        // Each round delivers a device event, runs operations, delivers messages to the dialog and
        // then moves the test clock by 20 ms. The condition is read last, so it sees what the same
        // round caused. Callers wrap the result in ASSERT_TRUE where they depend on the condition
        // having been met.
        return tickUntil ([&]
        {
            kr5.getEvents().dispatchPendingEvent();
            kr5.runOperations (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            clock.advance (20);
            return condition();
        });
    }

    // One button stands for the whole set of controls that the dialog disables during an audition.
    bool controlsEnabled() const { return dialog->getDetails()->findWidget ("btnPreviousPreset")->isEnabled(); }

    void audition() { detailsAction (ZibChangeDetailsComponent::auditionEvent); }

    void detailsAction (int event)
    {
        // The event is posted and reaches the dialog through the message loop, so without the pump
        // the caller would check too early.
        dialog->getDetails()->postEvent (event);
        pump();
    }

    PickerWindow& picker() { return dialog->getPicker(); }

    /** Clicks a button of the picker once its guard against hasty choices has passed. */
    void clickPicker (const char* name)
    {
        // One millisecond past the guard, on the test clock, so the click counts without any real
        // waiting.
        clock.advance ((int) PickerWindow::choiceGuardMs + 1);
        // The cast gives null both for a missing widget and for one that is no button. The
        // assertion then leaves only this helper, and the calling test carries on with a recorded
        // failure.
        auto* button = dynamic_cast<juce::Button*> (picker().findWidget (name));
        ASSERT_NE (button, nullptr) << name;
        button->triggerClick();
        // triggerClick only posts the click. The first pump delivers it, and the second leaves
        // room for messages that the click posts in turn.
        pump();
        pump();
    }

    /** Presses the picker's cell of the value, as a click on it does. */
    void pressPickerCell (int value)
    {
        auto* list = picker().getList();

        // Cells are matched by the value in their slot, not by their index. A cell may be null or
        // its slot empty, so both are ruled out before the value is read.
        for (int i = 0; i < list->getNumCells(); ++i)
            if (auto* cell = list->getCell (i); cell != nullptr && cell->getSlot().isNonEmpty() && cell->getSlot().getValue() == value)
            {
                list->getSelection().cellClicked (cell, false, {});
                pump();
                return;
            }

        // Records the failure without stopping the test, since the loop returns as soon as it has
        // pressed a matching cell.
        ADD_FAILURE() << "no cell of value " << value;
    }

    /** Reads every preset name from the device. */
    bool readPresetNames()
    {
        // Returns false at once when the refresh does not start. Otherwise it waits until no
        // operation runs, so the cached names are complete when it returns true.
        return kr5.getNames().startRefreshPresetNames() && runUntil ([&] { return kr5.getRunningOperations().isEmpty(); });
    }

    /** Gives the device manager a user cab list of 1024 entries: a standard cab in slot 0, a
        Finedex cab in slot 2, the others empty. */
    void listUserCabs()
    {
        for (int i = 0; i < 1024; ++i)
        {
            // Name and value are added in slot order, one of each per round, so entry i describes
            // slot i. The spaces around the first name are deliberate: the picker has to show it
            // trimmed.
            effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, i == 0 ? "  Room 4x12 " : i == 2 ? "Fine" : "");
            effects.addCabinetParamValue (0, 0xFFF3, i == 2 ? 1 : 0);
        }
    }

    template <typename Reader>
    auto memory (Reader&& reader) const { return device.readMemory (std::forward<Reader> (reader)); }

    std::vector<juce::uint32> userCab (int slot) const
    {
        // The slot is captured by value, and the words come back as a copy that can be compared
        // after later writes.
        return memory ([=] (const SimulatedMemory& m) { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::user, slot)); });
    }

    /** True when the simulated KR5 holds the served cab's name and samples. */
    static ::testing::AssertionResult holdsCab (const std::vector<juce::uint32>& stored, const juce::MemoryBlock& served,
                                                const juce::String& name)
    {
        CabImage expected;

        // The served file is decoded with the program's own parser, so stored words are compared
        // with decoded words and not with raw SysEx bytes.
        if (! parseCabSysEx (served, expected))
            return ::testing::AssertionFailure() << "the served file is no cab";

        // Has to come before the sample comparison: std::equal with three iterators reads as many
        // words from the second range as the first one has.
        if (stored.size() != expected.words.size())
            return ::testing::AssertionFailure() << stored.size() << " words stored, " << expected.words.size() << " served";

        if (SimulatedMemory::getCabName (stored) != name)
            return ::testing::AssertionFailure() << "named " << SimulatedMemory::getCabName (stored);

        // The first 8 words are left out of this comparison. The name is checked on its own above.
        if (! std::equal (stored.begin() + 8, stored.end(), expected.words.begin() + 8))
            return ::testing::AssertionFailure() << "other samples";

        return ::testing::AssertionSuccess();
    }
};
} // namespace

// An audition may replace the edit buffer only. Location 127 is copied beforehand and compared
// afterwards, while the edit buffer has to match the served file in name and data.
TEST_F (ExchangeHandOffTest, APresetAuditionLoadsTheWorkingPresetAndReenablesOnItsEnd)
{
    const auto stored = device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (127).words; });
    dialog->getCurrentTable()->selectRow (3);
    pump();
    // Copied out of the dialog's list, so the expected values do not depend on the dialog while
    // the audition runs.
    const auto record = *dialog->getRecords (false)[3];
    const auto name = record.name;
    const auto served = service.getFile (false, record.filename);

    audition();
    EXPECT_TRUE (dialog->isPresetImportPending());
    EXPECT_FALSE (controlsEnabled()) << "disabled until the device has taken it";

    // The controls are checked only after the pending flag has cleared, because it is the end of
    // the paste that enables them again.
    ASSERT_TRUE (runUntil ([&] { return ! dialog->isPresetImportPending(); }));
    EXPECT_TRUE (controlsEnabled());
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().getName(); }), name);
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (127).words; }), stored)
        << "no preset location changed";

    PresetTranslatorDed3 reader ({});
    ASSERT_TRUE (reader.readPresetSysEx (served, SimulatedKR5::model));
    const auto& image = reader.getInputImage();
    const auto editBuffer = device.readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().words; });
    // The byte length, at two bytes a word, must cover the image, or the memcmp below would read
    // past the edit buffer. A longer buffer is accepted, and what follows the image is not
    // compared.
    ASSERT_GE (editBuffer.size() * 2, image.getSize());
    EXPECT_EQ (std::memcmp (editBuffer.data(), image.getData(), image.getSize()), 0) << "the served preset's data";
}

TEST_F (ExchangeHandOffTest, ACabAuditionGoesToTheThirdScratchpad)
{
    dialog->selectTab (true);
    // The menu answer counts from 1 and the scratchpads from 0: answer 3 leads to scratchpad 2,
    // which is read back below.
    menus.answer = 3;
    dialog->getDetails()->showScratchpadMenu();
    const auto record = *dialog->getRecords (true)[0];
    const auto served = service.getFile (true, record.filename);

    audition();
    EXPECT_TRUE (dialog->isCabImportPending());
    EXPECT_FALSE (controlsEnabled());

    ASSERT_TRUE (runUntil ([&] { return ! dialog->isCabImportPending(); }));
    EXPECT_TRUE (controlsEnabled());

    const auto stored = memory ([] (const SimulatedMemory& m)
                                { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 2)); });
    EXPECT_TRUE (holdsCab (stored, served, record.name));
}

// A hand-off that is refused sends no end event for the dialog to wait for, so the controls have
// to be enabled by the refusing call itself.
TEST_F (ExchangeHandOffTest, HandOffsThatDoNotStartLeaveTheControlsEnabled)
{
    // The length 9 covers the text without its terminating zero.
    dialog->sendCab (juce::MemoryBlock ("not a cab", 9), true, 0);
    EXPECT_TRUE (controlsEnabled()) << "a file that is not a cab";
    EXPECT_FALSE (dialog->isCabImportPending());

    audition();
    ASSERT_TRUE (dialog->isPresetImportPending());
    // Disabled by hand, so that the enabled state checked below can only come from the refused
    // call.
    dialog->setControlsEnabled (false);
    // No pump runs between this call and the check, so the controls must be enabled before
    // sendPreset returns. The first audition is still pending here and makes the second one fail
    // to start.
    dialog->sendPreset (service.getFile (false, dialog->getRecords (false)[0]->filename), true);
    EXPECT_TRUE (controlsEnabled()) << "a second audition while Paste Preset runs is refused at once";
    // Lets the first audition finish, so the fixture is not torn down in the middle of an
    // operation.
    ASSERT_TRUE (runUntil ([&] { return kr5.getRunningOperations().isEmpty(); }));
}

TEST_F (ExchangeHandOffTest, EndEventsOfOtherOperationsChangeNothing)
{
    // Puts the dialog in the state that an end event of its own would change, so that a wrongly
    // accepted event shows up.
    dialog->setControlsEnabled (false);
    // Started directly on the device manager. The dialog has no import pending, so it must ignore
    // the end event of this one.
    kr5.getPresets().startImportPreset (127, 127, service.getFile (false, dialog->getRecords (false)[0]->filename));
    ASSERT_TRUE (runUntil ([&] { return kr5.getRunningOperations().isEmpty(); }));
    EXPECT_FALSE (controlsEnabled()) << "not started by the dialog";
    dialog->setControlsEnabled (true);
}

TEST_F (ExchangeHandOffTest, AFailedOperationReenablesTheDialog)
{
    audition();
    ASSERT_TRUE (dialog->isPresetImportPending());
    // Posted by hand while the audition is under way: the dialog has to give up its pending import
    // on the failure event.
    kr5.getEvents().postEvent (DeviceEvent::operationFailed, 0, 0);
    ASSERT_TRUE (runUntil ([&] { return ! dialog->isPresetImportPending(); }));
    EXPECT_TRUE (controlsEnabled());
    // The result is not checked, since this only lets the real operation run out before teardown.
    runUntil ([&] { return kr5.getRunningOperations().isEmpty(); });
}

TEST_F (ExchangeHandOffTest, ClosingClearsThePendingFlagsAndReopeningEnables)
{
    audition();
    ASSERT_TRUE (dialog->isPresetImportPending());
    // The picker is opened during the audition, so that closing the dialog has both a pending flag
    // and a visible picker to clear.
    dialog->showCabPicker();
    ASSERT_TRUE (picker().isVisible());
    dialog->deactivate();
    EXPECT_FALSE (dialog->isPresetImportPending());
    EXPECT_FALSE (dialog->isCabImportPending());
    EXPECT_FALSE (picker().isVisible()) << "the picker closes with the window";
    // Closing clears the flags but the device operation may go on, so it is run to its end before
    // the dialog opens again.
    runUntil ([&] { return kr5.getRunningOperations().isEmpty(); });

    DeviceVersionInfo version;
    version.model = 18;
    dialog->open (version, 0);
    EXPECT_TRUE (controlsEnabled());
    EXPECT_TRUE (dialog->getDetails()->findWidget ("btnSaveToDevice")->isEnabled());
}

TEST (ExchangeDeviceLocations, PickedNumbersAndValuesMapToTheirBanks)
{
    using Location = Z3ZibChangeDlg::Location;

    // A preset bank has 128 locations: 130 / 128 gives bank 1 with 2 left over, and 511 gives bank
    // 3, location 127. A negative number falls back to the first location.
    const struct
    {
        int picked;
        Location expected;
    } presets[] = { { 130, { 1, 2 } }, { 0, { 0, 0 } }, { 127, { 0, 127 } }, { 128, { 1, 0 } }, { 511, { 3, 127 } }, { -5, { 0, 0 } } };

    for (const auto& c : presets)
        EXPECT_EQ (Z3ZibChangeDlg::presetLocationOf (c.picked), c.expected) << "preset " << c.picked;

    // Cab values run through two banks of 1024 slots. Values 0 to 1023 belong to bank code 2 and
    // 1024 to 2047 to code 4, so 1030 becomes slot 1030 - 1024 = 6 of code 4.
    const struct
    {
        int picked, bankCode, slot;
    } cabs[] = { { 5, 2, 5 }, { 0, 2, 0 }, { 1023, 2, 1023 }, { 1024, 4, 0 }, { 1030, 4, 6 }, { 2047, 4, 1023 } };

    for (const auto& c : cabs)
        EXPECT_EQ (Z3ZibChangeDlg::cabLocationOf (c.picked), (Location { c.bankCode, c.slot })) << "cab " << c.picked;

    // Unlike a preset number, a cab value out of range is not moved to a neighbouring slot. Bank
    // -1 marks it as refused, and importCab turns such a bank down.
    for (const auto refused : { 2048, -1, 5000 })
        EXPECT_EQ (Z3ZibChangeDlg::cabLocationOf (refused).bank, -1) << "cab " << refused;
}

TEST_F (ExchangeHandOffTest, ThePresetPickerNumbersEveryLocationFromTheBaseAndSelectsTheCurrentPreset)
{
    // The picker takes its names from the device manager's cache, so they are read from the device
    // first.
    ASSERT_TRUE (readPresetNames());
    juce::StringArray names;
    kr5.getNames().getPresetNames (names, true);
    ASSERT_EQ (names.size(), SimulatedKR5::presetCount);

    dialog->showPresetPicker();
    ASSERT_TRUE (picker().isVisible());
    // This reference is used only until the picker is shown again. After that the items are
    // fetched anew.
    const auto& items = picker().getItemCopies();
    ASSERT_EQ (items.size(), 512);
    // Numbers are padded to three digits and followed by two spaces.
    EXPECT_EQ (items[0]->numberText, "000  ");
    EXPECT_EQ (items[511]->numberText, "511  ");
    EXPECT_EQ (items[130]->numberText, "130  ");
    EXPECT_EQ (items[130]->value, 130);
    EXPECT_EQ (items[5]->nameText, names[5].trim());
    EXPECT_EQ (picker().getSelectedValue(), 0) << "without a valid preset status";
    EXPECT_TRUE (picker().isPresetNumbering());
    EXPECT_TRUE (picker().getBanks().isEmpty());
    EXPECT_TRUE (picker().findWidget ("btnSave")->isVisible());
    EXPECT_TRUE (picker().findWidget ("btnCancel")->isVisible());

    // From base 1, with the device on preset 7.
    configuration->setPresetNumberOffset (1);
    // Byte 0 holds the current preset. The other bytes stay zero, and the status has to be
    // accepted before the picker can select from it.
    std::array<juce::uint8, PresetStatus::size> bytes {};
    bytes[0] = 7;
    PresetStatus status;
    ASSERT_TRUE (status.setFromData (bytes.data(), bytes.size()));
    kr5.getRecords().setPresetStatus (status);

    dialog->showPresetPicker();
    EXPECT_EQ (picker().getItemCopies()[0]->numberText, "001  ");
    // The offset changes only the label: 130 + 1 is shown as 131, while the item's value remains
    // 130 and still names the location to write.
    EXPECT_EQ (picker().getItemCopies()[130]->numberText, "131  ");
    EXPECT_EQ (picker().getItemCopies()[511]->numberText, "512  ");
    EXPECT_EQ (picker().getItemCopies()[130]->value, 130) << "the value stays the location";
    EXPECT_EQ (picker().getSelectedValue(), 7);
    picker().hidePicker();
}

TEST_F (ExchangeHandOffTest, TheCabPickerListsTheUserBankWithTypeIconsAndGreyEmptySlots)
{
    listUserCabs();
    dialog->showCabPicker();
    ASSERT_TRUE (picker().isVisible());

    const auto& items = picker().getItemCopies();
    ASSERT_EQ (items.size(), 1024);
    // Cab labels count from 1, so slot 0 reads 0001 and slot 1023 reads 1024, while the item
    // values count from 0.
    EXPECT_EQ (items[0]->numberText, "U1.0001  ");
    EXPECT_EQ (items[1023]->numberText, "U1.1024  ");
    EXPECT_EQ (items[0]->nameText, "Room 4x12");
    EXPECT_EQ (items[5]->value, 5);
    EXPECT_FALSE (picker().isPresetNumbering());
    EXPECT_EQ (picker().getSelectedValue(), 0);

    ASSERT_EQ (picker().getBanks().size(), 1) << "one bank per bank code the device lists";
    EXPECT_EQ (picker().getBanks()[0].name, "User 1");
    EXPECT_EQ (picker().getBanks()[0].count, 1024);

    // The slots that listUserCabs named, one standard and one Finedex cab. Named slots get an icon
    // for their resolution and no highlight colour.
    for (const auto slot : { 0, 2 })
    {
        EXPECT_TRUE (items[slot]->hasIcon) << slot;
        EXPECT_NE (items[slot]->icon, nullptr) << slot;
        EXPECT_FALSE (items[slot]->highlightSet) << slot;
    }

    // A slot with an empty name counts as free: it gets the placeholder text, no icon, and a
    // highlight of black at alpha 0x99, which is 153 of 255.
    for (const auto slot : { 1, 3, 1023 })
    {
        EXPECT_EQ (items[slot]->nameText, "<EMPTY>") << slot;
        EXPECT_FALSE (items[slot]->hasIcon) << slot;
        EXPECT_TRUE (items[slot]->highlightSet) << slot;
        EXPECT_EQ (items[slot]->highlightColour, juce::Colour (0x99000000)) << slot;
    }

    picker().hidePicker();
}

// Covers the whole path of a save: the picker opens, a cell is chosen, the button confirms, the
// preset is stored at the location, the device changes to it and the names are read again.
TEST_F (ExchangeHandOffTest, SavingAPresetToLocation130StoresItChangesToItAndReadsTheNames)
{
    ASSERT_TRUE (readPresetNames());
    dialog->getCurrentTable()->selectRow (2);
    pump();
    const auto record = *dialog->getRecords (false)[2];
    // Kept to prove that the stored data changed, and not just the name.
    const auto before = memory ([] (const SimulatedMemory& m) { return m.getPreset (130).words; });

    detailsAction (ZibChangeDetailsComponent::saveToDeviceEvent);
    ASSERT_TRUE (picker().isVisible()) << "the picker covers the dialog";
    EXPECT_TRUE (controlsEnabled()) << "saving does not disable the dialog";
    EXPECT_TRUE (kr5.getRunningOperations().isEmpty()) << "nothing is written before the choice";

    // Pressing a cell only selects it. The write starts with the save button.
    pressPickerCell (130);
    clickPicker ("btnSave");
    EXPECT_FALSE (picker().isVisible());
    EXPECT_TRUE (dialog->isPresetImportPending());

    // Waits for the flag and for an empty operation list, because the preset change and the name
    // reading checked below may still be running when the flag clears.
    ASSERT_TRUE (runUntil ([&] { return ! dialog->isPresetImportPending() && kr5.getRunningOperations().isEmpty(); }));
    EXPECT_TRUE (controlsEnabled());

    const auto stored = memory ([] (const SimulatedMemory& m) { return m.getPreset (130).getName(); });
    EXPECT_EQ (stored, record.name);
    EXPECT_NE (memory ([] (const SimulatedMemory& m) { return m.getPreset (130).words; }), before);
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }), 130)
        << "the device changed to the preset";

    juce::String cachedName;
    // Reads the device manager's cache and not the simulated memory, so it holds the new name only
    // if the names were refreshed after the save.
    ASSERT_TRUE (kr5.getNames().getPresetNameAt (130, cachedName));
    EXPECT_EQ (cachedName.trim(), record.name) << "the names were read again";
}

TEST_F (ExchangeHandOffTest, SavingACabToUserSlot5StoresItThere)
{
    // The picker needs a listed bank to have a cell for slot 5, which is one of the empty slots
    // here.
    listUserCabs();
    dialog->selectTab (true);
    dialog->getCurrentTable()->selectRow (1);
    pump();
    const auto record = *dialog->getRecords (true)[1];
    const auto served = service.getFile (true, record.filename);

    detailsAction (ZibChangeDetailsComponent::saveToDeviceEvent);
    ASSERT_TRUE (picker().isVisible());
    pressPickerCell (5);
    clickPicker ("btnSave");
    EXPECT_FALSE (picker().isVisible());
    EXPECT_TRUE (dialog->isCabImportPending());

    ASSERT_TRUE (runUntil ([&] { return ! dialog->isCabImportPending() && kr5.getRunningOperations().isEmpty(); }));
    EXPECT_TRUE (controlsEnabled());
    EXPECT_TRUE (holdsCab (userCab (5), served, record.name));

    // A value outside both banks is refused by the device manager: nothing is written.
    const auto slot6 = userCab (6);
    // 2048 is one past the last slot of the second bank, so the location has bank -1.
    const auto outside = Z3ZibChangeDlg::cabLocationOf (2048);
    EXPECT_FALSE (dialog->importCab (outside.bank, outside.index));
    EXPECT_FALSE (dialog->isCabImportPending());
    EXPECT_TRUE (kr5.getRunningOperations().isEmpty());
    EXPECT_EQ (userCab (6), slot6);
}

TEST_F (ExchangeHandOffTest, ClosingThePickerWritesNothing)
{
    ASSERT_TRUE (readPresetNames());
    const auto before = memory ([] (const SimulatedMemory& m) { return m.getPreset (0).words; });

    // Three ways to leave the picker without saving: the cancel button, the escape key and a press
    // on the picker itself near its corner.
    const std::function<void()> closers[] = {
        [&] { clickPicker ("btnCancel"); },
        [&] { picker().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); pump(); },
        [&] { picker().mouseDown (WidgetTesting::mouseEventAt (picker(), { 5.0f, 5.0f })); pump(); },
    };

    for (size_t i = 0; i < std::size (closers); ++i)
    {
        detailsAction (ZibChangeDetailsComponent::saveToDeviceEvent);
        ASSERT_TRUE (picker().isVisible()) << i;
        // A cell is chosen first, so that closing has a selection to throw away.
        pressPickerCell (0);
        closers[i]();
        EXPECT_FALSE (picker().isVisible()) << i;
        EXPECT_FALSE (dialog->isPresetImportPending()) << i;
        EXPECT_TRUE (kr5.getRunningOperations().isEmpty()) << i;
    }

    EXPECT_EQ (memory ([] (const SimulatedMemory& m) { return m.getPreset (0).words; }), before);
}

TEST_F (ExchangeHandOffTest, APresetTheKr5RefusesEndsWithTheFailureAndTheControlsEnabled)
{
    const auto before = memory ([] (const SimulatedMemory& m) { return m.getEditBuffer().words; });
    // Attached before the audition, so that it also catches events posted right at the start.
    DeviceEventRecorder events (kr5);
    // Makes the simulated KR5 answer the next request with a refusal.
    device.setNextResultCode (1);

    audition();
    ASSERT_TRUE (dialog->isPresetImportPending());
    EXPECT_FALSE (controlsEnabled());

    ASSERT_TRUE (runUntil ([&] { return ! dialog->isPresetImportPending() && kr5.getRunningOperations().isEmpty(); }));
    EXPECT_TRUE (controlsEnabled());
    // A refusal has to arrive as operationFailed, and the search for pastePresetEnded has to run
    // to the end of the list without a match.
    EXPECT_NE (std::find (events.codes.begin(), events.codes.end(), (int) DeviceEvent::operationFailed), events.codes.end());
    EXPECT_EQ (std::find (events.codes.begin(), events.codes.end(), (int) DeviceEvent::pastePresetEnded), events.codes.end());
    EXPECT_EQ (memory ([] (const SimulatedMemory& m) { return m.getEditBuffer().words; }), before);
}
