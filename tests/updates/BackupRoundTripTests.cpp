#include "files/cabs/CabTestHelpers.h"
#include "updates/KR5BackupDialog.h"
#include "updates/UtilitySendFixture.h"
#include "updates/vbBackupReceiver.h"

#include <gtest/gtest.h>

namespace
{
constexpr int userCabBase = SimulatedMemory::cabNumber (SimulatedMemory::user, 0);

/** A user cab image that differs with n and the generation. */
std::vector<juce::uint32> userCabImage (int n, juce::uint32 generation)
{
    auto image = patternImage (CabImage::standardWords);
    image.words.back() ^= (juce::uint32) n * 7919u + generation;
    image.words[200] ^= generation;
    return image.words;
}

/** Everything a whole backup covers: the stored presets, the user cabs and the system data. */
struct DeviceContents
{
    std::vector<std::vector<juce::uint16>> presets;
    std::vector<std::vector<juce::uint32>> cabs;
    juce::MemoryBlock system;

    bool operator== (const DeviceContents& other) const
    {
        return presets == other.presets && cabs == other.cabs && system == other.system;
    }
};

/** The utility on the simulated KR5 backing the device up whole, then sending each file back. */
class BackupRoundTripTest : public UtilitySendTest
{
protected:
    BackupRoundTripTest()
    {
        driver.setTimeSource ([] { return juce::Time (2026, 11, 16, 7, 5, 9); });
        receiveFolder = folder.getFile().getChildFile ("received");
        receiveFolder.createDirectory();
        utility->getSettings().setReceiveFolder (receiveFolder.getFullPathName());
    }

    DeviceContents contents() const
    {
        DeviceContents now;

        for (int n = 0; n < SimulatedKR5::presetCount; ++n)
            now.presets.push_back (device.getPreset (n));

        for (int n = 0; n < SimulatedMemory::cabsPerBank; ++n)
            now.cabs.push_back (storedCab (userCabBase + n));

        now.system = device.getSystemData();
        return now;
    }

    /** Writes different presets, user cabs and system data into the device. */
    void overwriteDevice (juce::uint32 generation)
    {
        for (int n = 0; n < SimulatedKR5::presetCount; ++n)
            device.setPreset (n, SendFiles::presetWords (n + (int) generation * 1000, 100));

        device.changeMemory ([generation] (SimulatedMemory& memory)
                             {
                                 for (int n = 0; n < SimulatedMemory::cabsPerBank; ++n)
                                     memory.storeCab (userCabBase + n, userCabImage (n, generation));
                             });
        device.setSystemData (SendFiles::imageBytes (SimulatedSystemData::defaultSize + (int) generation, (int) generation));
    }

    /** Backs everything up; gives the files written. */
    juce::Array<juce::File> backUpEverything()
    {
        utility->buttonClicked (utility->getWidgets().btnTabRecv.get());
        utility->tick();
        utility->buttonClicked (utility->getWidgets().btnBegin.get());
        auto& panel = *dynamic_cast<KR5BackupDialog*> (driver.getBackupPanel());
        panel.selectSection (true, false, false, false);
        panel.buttonClicked (panel.getOkayButton());
        EXPECT_TRUE (tickUntil ([this] { return ! utility->getBackupReceiver().isBusy(); }, 60000));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (prompts.texts(), juce::StringArray { "Backup complete." });
        utility->buttonClicked (utility->getWidgets().btnTabSend.get());

        // The backup may have ended after the window's last tick, which then still counted it
        // busy: the window learns of the end on its next tick, as it does in the program.
        utility->tick();

        auto files = receiveFolder.findChildFiles (juce::File::findFiles, false, "*.syx");
        files.sort();
        return files;
    }

    juce::File receiveFolder;
};
} // namespace

TEST_F (BackupRoundTripTest, EveryBackupFileSentBackRestoresTheDeviceByteForByte)
{
    overwriteDevice (1);
    const auto backedUp = contents();
    const auto files = backUpEverything();
    ASSERT_EQ (files.size(), 6);

    overwriteDevice (2);
    ASSERT_FALSE (contents() == backedUp);

    for (const auto& file : files)
    {
        const auto name = file.getFileName();
        const auto bank = name.fromLastOccurrenceOf ("-bank-", false, false).upToFirstOccurrenceOf (".", false, false);

        // A bank file goes back to its own bank; the cab bank and the system file have one place.
        if (name.contains ("-bank-") && bank.length() == 1)
        {
            menus.answer = bank[0] - 'A' + 1;
            answerDialogs ([this] (SendFileDialog& dialog) { driver.getSendDialogs().buttonClicked (dialog.btnBank.get()); });
        }
        else
        {
            answerDialogs ([] (SendFileDialog&) {});
        }

        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        EXPECT_TRUE (send (data, 100000).startsWith ("Transfer complete!")) << name;
    }

    const auto restored = contents();
    EXPECT_TRUE (restored.presets == backedUp.presets);
    EXPECT_TRUE (restored.cabs == backedUp.cabs);
    EXPECT_EQ (restored.system, backedUp.system);
}
