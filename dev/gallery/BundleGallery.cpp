/*
 * Fills sample preset-and-cab bundles in memory and opens the export and import dialogs on them
 * for the gallery. fillBundle builds the map through addCab; the export entry opens its dialog on
 * that map as it is, while ImportView first drops the cabs without data and adds another one. Both
 * dialogs work on a GalleryKr5Services that has to outlive them. The state name decides whether
 * the import view also has its picker open.
 */
#include "BundleGallery.h"
#include "GalleryKr5Services.h"

#include "manager/PresetCabBundleExport.h"
#include "manager/PresetCabBundleImport.h"
#include "protocol/DeviceModels.h"
#include "tools/PickerWindow.h"

namespace
{
constexpr int cabinet1 = 62, cabinet2 = 63;

// A dataBytes of 0 leaves both the file name and the data empty. With 10345, a cab named "Room"
// gets the file "cabs/Room.syx" and 10345 zero bytes, so only the size of the data means anything.
BundleCabEntry* addCab (BundleMap& map, int cabId, int channel, int slot, int bank, int number, const juce::String& name,
                        int dataBytes, int muteValue = 0)
{
    auto* entry = map.cabs.add (new BundleCabEntry());
    entry->cabId = cabId;
    entry->channel = channel;
    entry->slotIndex = slot;
    entry->bank = bank;
    entry->number = number;
    entry->name = name;
    entry->file = dataBytes > 0 ? "cabs/" + name + ".syx" : juce::String();
    entry->data.setSize ((size_t) dataBytes, true);
    entry->muteValue = muteValue;
    return entry;
}

/** A preset with two User cabs (one on two channels, one muted), a Pelvox cab and a factory cab. */
void fillBundle (BundleMap& map)
{
    map.deviceId = DeviceModel::kr5;
    map.preset.location = 41;
    map.preset.name = "Crunch Rhythm";
    map.preset.file = "Crunch Rhythm.syx";
    map.preset.data.setSize (24680, true);

    auto* room = addCab (map, cabinet1, 0, 0, 2, 6, "Greenback 4x12 Room", 10345);
    // Starts as a copy of the first entry, so that the same cab appears a second time; only the
    // channel and the repeat flag are changed afterwards.
    auto* repeat = map.cabs.add (new BundleCabEntry (*room));
    repeat->channel = 1;
    repeat->isRepeat = true;
    addCab (map, cabinet1, 0, 1, 0, 12, "Factory 2x12 Open", 0);
    addCab (map, cabinet1, 2, 0, 2, 19, "Alnico Blue Close", 10345, 1);
    addCab (map, cabinet2, 1, 1, -1, 4, "Pelvox British 4x12", 0);
}

/** The import dialog and the picker over the design frame. */
class ImportView final : public juce::Component
{
public:
    ImportView (const SkinManager& skin, bool pickerOpen)
        : services (skin),
          dialog (const_cast<SkinManager*> (&skin), &services.devices, &services.settings, nullptr),
          picker (1280, 932, "PickerWindow", PickerWindow::Services { &skin, &services.settings, &services.depot })
    {
        setSize (1280, 932);
        addChildComponent (dialog);
        addChildComponent (picker);
        dialog.setPicker (&picker);

        BundleMap map;
        fillBundle (map);
        // A bundle carries only the cabs with data.
        map.cabs.remove (4);
        // The higher index has to go first: removing index 2 before index 4 would move the last
        // entry down to index 3. Both removed cabs were added with 0 bytes, and three entries
        // stay.
        map.cabs.remove (2);
        addCab (map, cabinet2, 3, 0, 2, 40, "Celestion V30 Mix", 10345);
        dialog.openBundleFile (&map);
        dialog.getModel().setDestination (1, 2 * 1024 + 3);
        dialog.getWidgets().itemTable->selectRow (1);

        if (pickerOpen)
            dialog.getModel().returnKeyPressed (2);
    }

private:
    // Declared before the dialog and the picker because both take pointers to its members during
    // construction; it is also destroyed after them.
    GalleryKr5Services services;
    PresetCabBundleImport dialog;
    PickerWindow picker;
};
} // namespace

std::vector<GalleryEntry> makeBundleEntries()
{
    std::vector<GalleryEntry> entries;
    GalleryEntry exportEntry { {}, "presetCabBundleExport", { "filled" },
                               [] (const SkinManager& skin, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                               {
                                   // Static because the dialog is returned on its own, with
                                   // nothing beside it to own the services. They are created by
                                   // the first build, with the skin of that call, and reused by
                                   // later ones.
                                   static GalleryKr5Services services (skin);
                                   auto dialog = std::make_unique<PresetCabBundleExport> (const_cast<SkinManager*> (&skin),
                                                                                          &services.settings, &services.depot, nullptr);
                                   BundleMap map;
                                   fillBundle (map);
                                   dialog->openForPreset (&map);
                                   return dialog;
                               },
                               "<Widget/>" };
    exportEntry.ownSheet = true;
    entries.push_back (std::move (exportEntry));

    GalleryEntry importEntry { {}, "presetCabBundleImport", { "rows", "picker" },
                               [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
                               { return std::unique_ptr<juce::Component> (new ImportView (skin, state == "picker")); },
                               "<Widget/>" };
    importEntry.ownSheet = true;
    entries.push_back (std::move (importEntry));
    return entries;
}
