// kr5_picker_render: draws the shared picker of the built-in skin at 1280 x 932 over a stand-in of
// the main content, filled with the simulated KR5's 512 preset names in four banks of 128, so that
// its look can be checked by eye. "presetList" and "saveCopy" show the device's preset list as
// "Show Preset List" and "Save a Copy..." do, with preset 37 current and 40-43 empty. "bankFile"
// shows a bank file of four of its presets, the third unreadable, as an opened bank file lists them.
//
//   kr5_picker_render [--out FOLDER]
//
// Each state goes to FOLDER/picker-STATE.png; FOLDER defaults to "gallery" in the build folder.
// Needs a display for the fonts (xvfb-run -a).

#include "BuiltInSkin.h"
#include "commands/PresetPickerList.h"
#include "protocol/DeviceModels.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "skin/KR5ImageDepot.h"
#include "skin/SkinValues.h"
#include "tools/PickerWindow.h"

#include <iostream>

namespace
{
constexpr int width = 1280, height = 932, bankSize = 128;

/** The colour swatches, as the main content builds them into the image depot. */
void addSwatches (const SkinManager& skin, ImageDepot& depot)
{
    if (auto* section = skin.getSection ("ColorFilterMenu"))
    {
        depot.colourItemWidth = section->getIntAttribute ("width");
        depot.colourItemHeight = section->getIntAttribute ("height");

        for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
            depot.colourItems.add (new ColoredMenuItem (widget->getStringAttribute ("name"),
                                                        parseSkinColour (widget->getStringAttribute ("color"))));
    }
}

/** A plain stand-in of the main content under the overlay: background, control bar and grid. */
void paintContentStandIn (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff26282b));
    g.setColour (juce::Colour (0xff2e3034));
    g.fillRect (0, 0, width, 120);

    for (int row = 0; row < 6; ++row)
    {
        for (int column = 0; column < 14; ++column)
        {
            g.setColour (juce::Colour ((row + column) % 3 == 0 ? 0xff4e9a52 : 0xff3a3d41));
            g.fillRoundedRectangle ((float) (40 + column * 86), (float) (160 + row * 60), 72.0f, 44.0f, 3.0f);
        }
    }
}

struct Renderer
{
    Renderer (const SkinManager& skinToUse, const juce::File& folderToUse) : skin (skinToUse), folder (folderToUse)
    {
        addSwatches (skin, depot);
        const SimulatedMemory memory;

        for (int i = 0; i < SimulatedMemory::presetCount; ++i)
        {
            auto* item = items.add (new PickerItem());
            item->value = i;
            item->numberText = "  " + juce::String (i).paddedLeft ('0', 3) + "  "; // as the preset list numbers
            item->numberJustification = juce::Justification::centred;
            item->nameText = memory.getPreset (i).getName().trim();
            item->hasIcon = i == 37; // the current preset
        }

        for (int bank = 0; bank * bankSize < items.size(); ++bank)
            banks.add ({ "Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)), bankSize });

        auto& colours = settings.getColourAssignments();
        const juce::uint32 marks[] = { 0xFFFEBCBC, 0xFFFFD086, 0xFFFFF58A, 0xffD7F184, 0xffBEE0FB, 0xFFF1D0FB };

        for (int i = 0; i < 60; ++i)
            colours.assign (0, items[i * 7 % items.size()]->nameText, marks[i % 6]);
    }

    /** Draws the picker in the state to FOLDER/picker-STATE.png. */
    bool render (const juce::String& state)
    {
        PickerWindow picker { width, height, "PickerWindow", { &skin, &settings, &depot } };
        juce::Array<PickerItem*> pointers;
        pointers.addArray (items.begin(), items.size());
        const auto search = state == "search" || state == "highlight" ? juce::String ("12") : juce::String();

        if (state == "presetList" || state == "saveCopy")
            showDevicePresets (picker, state == "saveCopy");
        else if (state == "bankFile")
            showBankFile (picker);
        else
            showItems (picker, pointers, state, search);

        return write (picker, state);
    }

    /** The device's preset names as the command target lists them. */
    void showDevicePresets (PickerWindow& picker, bool forSaving)
    {
        const SimulatedMemory memory;
        juce::StringArray names;

        for (int i = 0; i < SimulatedMemory::presetCount; ++i)
            names.add (i >= 40 && i <= 43 ? juce::String (PresetPickerList::emptyPresetName) : memory.getPreset (i).getName());

        juce::OwnedArray<PickerItem> presets;
        PresetPickerList::buildItems (names, 0, 37, presets);
        PresetPickerList::show (picker, nullptr, presets, 37, forSaving, false);
    }

    /** A bank file of presets 0-3 as an opened bank file lists them; the third one's end
        message carries a wrong check, so it is left out. */
    void showBankFile (PickerWindow& picker)
    {
        const SimulatedMemory memory;
        juce::OwnedArray<juce::MemoryBlock> blocks;

        for (int i = 0; i < 4; ++i)
        {
            const auto& words = memory.getPreset (i).words;
            auto* block = blocks.add (new juce::MemoryBlock());
            const auto add = [block] (const juce::MidiMessage& m) { block->append (m.getRawData(), (size_t) m.getRawDataSize()); };
            juce::MidiMessage message;

            buildPresetHeader (message, DeviceModel::kr5, { 0, 0, (juce::uint16) words.size() });
            add (message);

            for (size_t first = 0; first < words.size(); first += 1024)
            {
                buildPresetDataMessage (message, DeviceModel::kr5, (int) juce::jmin ((size_t) 1024, words.size() - first),
                                        words.data() + first);
                add (message);
            }

            buildPresetEndMessage (message, DeviceModel::kr5, xorChecksum16 (words.data(), words.size()) ^ (i == 2 ? 1u : 0u));
            add (message);
        }

        juce::OwnedArray<PickerItem> presets;
        PresetPickerList::buildFileItems (blocks, DeviceModel::kr5, presets);
        PresetPickerList::showFileList (picker, nullptr, presets, "Import : Select a Preset from the Bank file");
    }

    void showItems (PickerWindow& picker, const juce::Array<PickerItem*>& pointers, const juce::String& state,
                    const juce::String& search)
    {
        picker.showPicker (nullptr, pointers, &banks, 37, true, search);
        picker.setSortButtonVisible (true, false);

        if (state == "title")
        {
            picker.setMarkMode (0, 0);
            picker.setTitle (true, "Presets in \"Live Set.syx\"");
            picker.setManageVisible (false);
            picker.setSaveCancelVisible (true);
        }
        else
        {
            picker.setMarkMode (1, 0);
        }

        if (state == "highlight")
        {
            picker.setHighlightMode();
            picker.applyFilter();
        }

        if (state == "colourFilter")
        {
            picker.filterItems ({}, 0xFFFEBCBC);
            picker.showFilterColour (juce::Colour (0xFFFEBCBC));
        }

        if (state == "bank")
        {
            picker.getBankDropDown()->setSelectedIndex (1);
            picker.applyFilter();
        }
    }

    bool write (PickerWindow& picker, const juce::String& state)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (image);
            paintContentStandIn (g);
            picker.paintEntireComponent (g, false);
        }

        const auto file = folder.getChildFile ("picker-" + state + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            std::cerr << "Cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        std::cout << file.getFullPathName() << "\n";
        return true;
    }

    const SkinManager& skin;
    juce::File folder;
    KR5ImageDepot depot;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    juce::OwnedArray<PickerItem> items;
    juce::Array<PickerBank> banks;
};
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI framework;
    juce::File folder { KR5_GALLERY_DEFAULT_FOLDER };

    if (argc == 3 && juce::String (argv[1]) == "--out")
        folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    else if (argc != 1)
    {
        std::cerr << "usage: kr5_picker_render [--out FOLDER]\n";
        return 2;
    }

    folder.createDirectory();
    SkinManager skin;

    if (! loadBuiltInSkin (skin))
        return 1;

    Renderer renderer (skin, folder);
    auto ok = true;

    for (const auto* state : { "presets", "search", "colourFilter", "highlight", "bank", "title", "presetList", "saveCopy", "bankFile" })
        ok = renderer.render (state) && ok;

    return ok ? 0 : 1;
}
