#include "DeviceTestFixture.h"
#include "files/presets/PresetFileHelpers.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "files/presets/ThirdGenPresetBuilder.h"

namespace
{
constexpr int targetPreset = 5;
constexpr juce::uint16 input1 = 37, output1 = 42, amp1 = 58, cab1 = 62;

class PresetTranslationPasteTest : public SimulatedDeviceTest
{
protected:
    PresetTranslationPasteTest() { devices.getIdentity().setPresetTranslator (&translator); }
    ~PresetTranslationPasteTest() override { devices.getIdentity().setPresetTranslator (nullptr); }

    /** "Paste Preset" of a preset file into the target preset, run to its end. */
    bool paste (const juce::MemoryBlock& file)
    {
        if (! devices.getPresets().startImportPreset (targetPreset, 0, file))
            return false;

        // The sender ticks on the message thread; the clock moves so that a lost reply would time out.
        return tickUntil ([&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            clock.advance (20);
            return devices.getRunningOperations().isEmpty();
        });
    }

    /** A KR2 preset: input, amp and cab along row 1, the output at the KR2's last column. */
    static ThirdGenPresetBuilder makeKr2Preset()
    {
        ThirdGenPresetBuilder preset (DeviceModel::kr2, 323);
        preset.name = "KR2 Crunch";
        preset.place (1, 0, input1, 1);
        preset.place (1, 2, amp1, 2);
        preset.place (1, 3, cab1, 2);
        preset.place (1, 11, output1, 2);

        auto amp = PresetRecord { amp1, std::vector<std::vector<juce::uint16>> (4, std::vector<juce::uint16> (147)) };
        amp.channels[0][6] = 50;    // the KR2's amp type
        amp.channels[0][20] = 777;  // KR2 parameter 20, the KR5's 24
        amp.channels[3][6] = 12;
        preset.records = { amp, PresetRecord { cab1, std::vector<std::vector<juce::uint16>> (4, std::vector<juce::uint16> (106)) } };
        return preset;
    }

    PresetTranslatorDed3 translator { {} };
};
} // namespace

TEST_F (PresetTranslationPasteTest, AKr2PresetIsStoredOnTheKr5Translated)
{
    identify();
    const auto source = makeKr2Preset();
    const auto file = PresetFileMessages (DeviceModel::kr2, wordsOfImage (source.image())).file();

    ASSERT_TRUE (paste (file));
    EXPECT_EQ (devices.getOperations().pastePreset.getState(), QelStateMachine::complete);
    EXPECT_TRUE (notices.takeAll().empty());

    // The simulated KR5's stored image: 16384 bytes with a correct CRC.
    const auto image = imageOfWords (device.getPreset (targetPreset));
    ASSERT_EQ (image.getSize(), 16384u);
    EXPECT_EQ (readImageWord (image, ThirdGenImage::crcWord), computeImageCrc (image, 16384));
    EXPECT_EQ (readImageWord (image, ThirdGenImage::versionWord), 325);
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getPreset (targetPreset).getName(); }), "KR2 Crunch");

    // The 84-cell grid: the KR2's rows and columns, four cells a column more.
    PresetTranslatorDed3 reader ({});
    ASSERT_TRUE (reader.readPresetSysEx (PresetFileMessages (DeviceModel::kr5, wordsOfImage (image)).file(), DeviceModel::kr5));
    juce::Array<juce::int32> cells;
    ASSERT_TRUE (reader.listGridBlocks (cells));
    ASSERT_EQ (cells.size(), 84);

    juce::Array<juce::int32> expected;
    expected.insertMultiple (0, 0, 84);
    expected.set (0 * 6 + 1, input1 | (1 << 16));
    expected.set (2 * 6 + 1, amp1 | (2 << 16));
    expected.set (3 * 6 + 1, cab1 | (2 << 16));
    expected.set (11 * 6 + 1, output1 | (2 << 16));
    EXPECT_EQ (cells, expected);

    // The amplifier's values in the KR5's numbering, converted into the new amp generation.
    const auto records = recordsOf (unpackedBodyOf (image, DeviceModel::kr5), DeviceModel::kr5);
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0].effectId, amp1);
    ASSERT_EQ (records[0].count, 147);
    ASSERT_EQ (records[0].channels, 4);
    const auto& values = records[0].values;
    EXPECT_EQ (values[10], 50);
    EXPECT_EQ (values[74], 25);
    EXPECT_EQ (values[24], 777);
    EXPECT_EQ (values[144], 65534);
    EXPECT_EQ (values[3 * 147 + 10], 12);
    EXPECT_EQ (values[3 * 147 + 74], 0);
    EXPECT_EQ (records[1].effectId, cab1);
}

TEST_F (PresetTranslationPasteTest, AFileWithAWrongCrcLeavesThePresetAsItWas)
{
    identify();
    const auto stored = device.getPreset (targetPreset);
    auto image = makeKr2Preset().image();
    static_cast<juce::uint8*> (image.getData())[500] ^= 0x10;
    notices.takeAll();

    ASSERT_TRUE (paste (PresetFileMessages (DeviceModel::kr2, wordsOfImage (image)).file()));

    EXPECT_EQ (devices.getOperations().pastePreset.getState(), QelStateMachine::failed);
    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0], (Notice { Notice::Icon::warning, "KR5-Edit", "Import Preset Error: Unable to convert preset data." }));
    EXPECT_EQ (device.getPreset (targetPreset), stored);
}
