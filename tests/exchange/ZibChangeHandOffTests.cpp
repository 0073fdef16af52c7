#include "device/DeviceEvents.h"
#include "device/DeviceTestFixture.h"
#include "exchange/Z3ZibChangeDlg.h"
#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "files/cabs/CabSysEx.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "shell/KR5GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedMenuRunner.h"
#include "support/TestFolder.h"
#include "support/exchange/FakeExchangeService.h"

namespace
{
/** The exchange dialog handing downloads to a KR5 device manager over the simulated KR5. */
struct ExchangeHandOffTest : public KR5DeviceTest
{
    FakeExchangeService service;
    TestFolder folder;
    SkinManager skin;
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
        configuration->getUserSettings()->setValue ("EXCHANGE_SERVER", service.getServerAddress());

        ASSERT_TRUE (identifyKr5());
        dialog = std::make_unique<Z3ZibChangeDlg> (&skin, configuration.get(), nullptr, &kr5);

        DeviceVersionInfo version;
        version.model = 18;
        dialog->setProductList ({ 16, 17, 18 });
        dialog->open (version, 0);
        pump();
    }

    void TearDown() override { dialog.reset(); }

    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); }

    /** Ticks the device manager, its events reaching the dialog, until the condition holds. */
    template <typename Condition>
    bool runUntil (Condition&& condition)
    {
        return tickUntil ([&]
        {
            kr5.getEvents().dispatchPendingEvent();
            kr5.runOperations (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            clock.advance (20);
            return condition();
        });
    }

    bool controlsEnabled() const { return dialog->getDetails()->findWidget ("btnPreviousPreset")->isEnabled(); }

    void audition()
    {
        dialog->getDetails()->postEvent (ZibChangeDetailsComponent::auditionEvent);
        pump();
    }
};
} // namespace

TEST_F (ExchangeHandOffTest, APresetAuditionLoadsTheWorkingPresetAndReenablesOnItsEnd)
{
    const auto stored = device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (127).words; });
    dialog->getCurrentTable()->selectRow (3);
    pump();
    const auto record = *dialog->getRecords (false)[3];
    const auto name = record.name;
    const auto served = service.getFile (false, record.filename);

    audition();
    EXPECT_TRUE (dialog->isPresetImportPending());
    EXPECT_FALSE (controlsEnabled()) << "disabled until the device has taken it";

    ASSERT_TRUE (runUntil ([&] { return ! dialog->isPresetImportPending(); }));
    EXPECT_TRUE (controlsEnabled());
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().getName(); }), name);
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (127).words; }), stored)
        << "no preset location changed";

    PresetTranslatorDed3 reader ({});
    ASSERT_TRUE (reader.readPresetSysEx (served, SimulatedKR5::model));
    const auto& image = reader.getInputImage();
    const auto editBuffer = device.readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().words; });
    ASSERT_GE (editBuffer.size() * 2, image.getSize());
    EXPECT_EQ (std::memcmp (editBuffer.data(), image.getData(), image.getSize()), 0) << "the served preset's data";
}

TEST_F (ExchangeHandOffTest, ACabAuditionGoesToTheThirdScratchpad)
{
    dialog->selectTab (true);
    menus.answer = 3;
    dialog->getDetails()->showScratchpadMenu();
    const auto record = *dialog->getRecords (true)[0];
    const auto served = service.getFile (true, record.filename);

    audition();
    EXPECT_TRUE (dialog->isCabImportPending());
    EXPECT_FALSE (controlsEnabled());

    ASSERT_TRUE (runUntil ([&] { return ! dialog->isCabImportPending(); }));
    EXPECT_TRUE (controlsEnabled());

    CabImage expected;
    ASSERT_TRUE (parseCabSysEx (served, expected));
    const auto stored = device.readMemory ([] (const SimulatedMemory& m)
                                           { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 2)); });
    ASSERT_EQ (stored.size(), expected.words.size());
    EXPECT_EQ (SimulatedMemory::getCabName (stored), record.name);
    EXPECT_TRUE (std::equal (stored.begin() + 8, stored.end(), expected.words.begin() + 8)) << "the served samples";
}

TEST_F (ExchangeHandOffTest, HandOffsThatDoNotStartLeaveTheControlsEnabled)
{
    dialog->sendCab (juce::MemoryBlock ("not a cab", 9), true, 0);
    EXPECT_TRUE (controlsEnabled()) << "a file that is not a cab";
    EXPECT_FALSE (dialog->isCabImportPending());

    audition();
    ASSERT_TRUE (dialog->isPresetImportPending());
    dialog->setControlsEnabled (false);
    dialog->sendPreset (service.getFile (false, dialog->getRecords (false)[0]->filename), true);
    EXPECT_TRUE (controlsEnabled()) << "a second audition while Paste Preset runs is refused at once";
    ASSERT_TRUE (runUntil ([&] { return kr5.getRunningOperations().isEmpty(); }));
}

TEST_F (ExchangeHandOffTest, EndEventsOfOtherOperationsChangeNothing)
{
    dialog->setControlsEnabled (false);
    kr5.getPresets().startImportPreset (127, 127, service.getFile (false, dialog->getRecords (false)[0]->filename));
    ASSERT_TRUE (runUntil ([&] { return kr5.getRunningOperations().isEmpty(); }));
    EXPECT_FALSE (controlsEnabled()) << "not started by the dialog";
    dialog->setControlsEnabled (true);
}

TEST_F (ExchangeHandOffTest, AFailedOperationReenablesTheDialog)
{
    audition();
    ASSERT_TRUE (dialog->isPresetImportPending());
    kr5.getEvents().postEvent (DeviceEvent::operationFailed, 0, 0);
    ASSERT_TRUE (runUntil ([&] { return ! dialog->isPresetImportPending(); }));
    EXPECT_TRUE (controlsEnabled());
    runUntil ([&] { return kr5.getRunningOperations().isEmpty(); });
}

TEST_F (ExchangeHandOffTest, ClosingClearsThePendingFlagsAndReopeningEnables)
{
    audition();
    ASSERT_TRUE (dialog->isPresetImportPending());
    dialog->deactivate();
    EXPECT_FALSE (dialog->isPresetImportPending());
    EXPECT_FALSE (dialog->isCabImportPending());
    runUntil ([&] { return kr5.getRunningOperations().isEmpty(); });

    DeviceVersionInfo version;
    version.model = 18;
    dialog->open (version, 0);
    EXPECT_TRUE (controlsEnabled());
    EXPECT_FALSE (dialog->getDetails()->findWidget ("btnSaveToDevice")->isEnabled()) << "no location picker yet";
}
