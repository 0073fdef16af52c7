// Opening a bank file of 512 presets (512 x 24,680 bytes, about 12.6 MB) as a file dropped on the
// control bar is opened: the file read, classified, checked against the device's model, split
// into its presets, every preset read for its name and the picker shown with them, on the
// picker of the built-in skin at 1280 x 932. The project's goal: under 250 ms.

#include "commands/CommandContent.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PresetCommandTarget.h"
#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectManager.h"
#include "protocol/DeviceModels.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"
#include "tools/PickerWindow.h"

#include "BuiltInSkin.h"
#include "commands/PresetCommandTarget.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int presetCount = 512, wordsPerPreset = 8 * 1024;

/** A main window content that offers only the picker. */
struct PickerOnlyContent final : public CommandContent,
                                 public CommandPanelContent,
                                 public CommandGridContent,
                                 public CommandLibraryContent
{
    explicit PickerOnlyContent (ListPicker& p) : picker (p) {}

    // One object plays all four roles, so the panel, grid and library getters return it itself.
    CommandPanelContent& getPanelContent() override { return *this; }
    CommandGridContent& getGridContent() override { return *this; }
    CommandLibraryContent& getLibraryContent() override { return *this; }

    bool isToolPanelVisible() const override { return false; }
    bool isManagerVisible() const override { return false; }
    bool isPerformPanelVisible() const override { return false; }
    int getEditorBlockId() const override { return 0; }
    bool getSelectedCell (int&, int&) const override { return false; }
    bool hasLibraryEntrySelected() const override { return false; }
    BrowserState getBrowserState() const override { return {}; }
    UndoManagerClient* getFocusedUndoClient() const override { return nullptr; }
    bool closePanels (bool, bool) override { return true; }
    bool insertBlockAtSelection (int) override { return false; }
    PreferencesDialog* getPreferencesDialog() const override { return nullptr; }
    DeviceSearchControls* getDeviceSearch() const override { return nullptr; }
    ListPicker* getListPicker() const override { return &picker; }

    ListPicker& picker;
};

/** The file: 512 KR5 presets of 8,192 words each, every one named. */
juce::MemoryBlock makeBankFile()
{
    juce::MemoryBlock bank;
    std::vector<juce::uint16> words ((size_t) wordsPerPreset);
    juce::MidiMessage message;
    // Appending copies the message's bytes into the bank, so the one message object can be rebuilt
    // for each part of each preset.
    const auto add = [&bank] (const juce::MidiMessage& m) { bank.append (m.getRawData(), (size_t) m.getRawDataSize()); };

    for (int preset = 0; preset < presetCount; ++preset)
    {
        // Fills the preset with a repeatable pattern, cut to 16 bits: preset 0 starts 17, 40520,
        // 15487 (81023 - 65536). Because index and preset number are added first, preset 1 starts
        // at 40520, the same sequence one word further on, so neighbouring presets differ in
        // content.
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = (juce::uint16) ((i + (size_t) preset) * 40503u + 17u);

        buildPresetHeader (message, DeviceModel::kr5, { 0, (juce::uint16) preset, (juce::uint16) words.size() });
        add (message);

        // 8,192 words in steps of 1,024 make eight data messages, so with its header and end
        // message each preset takes ten.
        for (size_t first = 0; first < words.size(); first += 1024)
        {
            buildPresetDataMessage (message, DeviceModel::kr5, 1024, words.data() + first);
            add (message);
        }

        // The checksum runs over all the words of the preset, not over the last data message
        // alone.
        buildPresetEndMessage (message, DeviceModel::kr5, xorChecksum16 (words.data(), words.size()));
        add (message);
    }

    return bank;
}

// Sets up the picker, the device model and the command target once, then opens the same temporary
// file on every run. The skin is loaded before the picker that uses it is built. The locals refer
// to each other by pointer or reference, so their order matters: each is declared after those it
// uses and is therefore destroyed before them.
void BM_OpenBankFile (benchmark::State& state)
{
    SkinManager skin;
    BuiltInSkin::load (skin);
    KR5ImageDepot depot;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    PickerWindow picker { 1280, 932, "PickerWindow", { &skin, &settings, &depot } };
    PickerOnlyContent content { picker };

    MidiProcessing engine;
    KR5EffectManager effects;
    KR5DeviceManager devices { &settings, &engine, &effects };
    // No port is opened here; the detected model is set by hand, to the same model the file's
    // messages are built for.
    devices.getIdentity().setDetectedModel (true, DeviceModel::kr5);

    Ded3CommandTarget target;
    target.setDeviceManager (&devices);
    target.setContent (&content);

    const auto file = juce::File::createTempFile (".syx");
    const auto data = makeBankFile();
    file.replaceWithData (data.getData(), data.getSize());

    for (auto _ : state)
    {
        // Success needs both a true result and exactly 512 items in the picker. The count is taken
        // inside the timed part, so its cost belongs to the result.
        if (! target.openFile (file.getFullPathName(), false) || picker.getItemCopies().size() != presetCount)
        {
            state.SkipWithError ("the bank's presets were not listed");
            break;
        }

        // Hiding the picker and clearing the file's blocks happens off the clock, so that each run
        // starts without the list and blocks of the one before.
        state.PauseTiming();
        picker.hidePicker();
        target.getPresets().clearFileBlocks();
        state.ResumeTiming();
    }

    state.counters["bytes"] = (double) data.getSize();
    // A failed run leaves the loop with break rather than return, so the temporary file is deleted
    // in that case too.
    file.deleteFile();
}
} // namespace

BENCHMARK (BM_OpenBankFile)->Unit (benchmark::kMillisecond);
