/*
 * Fills and opens the picker in which the user chooses where on the device a preset or cab is
 * saved. Both show methods read the names from the device manager, build temporary items with a
 * number, a name and a zero-based value, and pass them to showPickerItems. The picker then reports
 * to the listener, whose owner calls takeChoice to read the answer and close the window. The
 * device and control managers are plain pointers that must outlive this object.
 */
#include "exchange/ExchangeLocationPicker.h"

#include "device/Ded3DeviceManager.h"
#include "controls/factory/ControlManager.h"
#include "settings/TextHelpers.h"
#include "tools/PickerWindow.h"

namespace
{
constexpr auto emptyName = "<EMPTY>";
constexpr juce::uint32 emptySlotColour = 0x99000000;

/** The picker's number texts end in two blanks. */
constexpr auto numberSuffix = "  ";

/** An item of the number and name texts (the name trimmed) with the value. */
PickerItem& addItem (juce::OwnedArray<PickerItem>& items, const juce::String& number, const juce::String& name, int value)
{
    auto* item = items.add (std::make_unique<PickerItem>());
    item->numberText = number;
    item->nameText = name.trim();
    item->value = value;
    return *item;
}
} // namespace

ExchangeLocationPicker::ExchangeLocationPicker (juce::Component& dialogToCover, juce::ChangeListener& listenerToUse,
                                                const PickerWindow::Services& services, Ded3DeviceManager* deviceManager,
                                                Ded3ControlManager* controlManager)
    : listener (listenerToUse),
      devices (deviceManager),
      controls (controlManager),
      picker (std::make_unique<PickerWindow> (dialogToCover.getWidth(), dialogToCover.getHeight(), "PickerWindowZibChange", services))
{
    // Added without being shown. The dialog does not own its child component; the unique_ptr does.
    dialogToCover.addChildComponent (*picker);
}

ExchangeLocationPicker::~ExchangeLocationPicker() = default;

void ExchangeLocationPicker::showPresetPicker (int firstNumber)
{
    if (devices == nullptr)
        return;

    PresetStatus status;
    // Without a readable preset status the first location is selected.
    const auto selected = devices->getRecords().getPresetStatus (status) ? status.getPresetNumber() : 0;

    juce::StringArray names, numbers;
    devices->getNames().getPresetNames (names, true);
    makeNumberedNames (firstNumber, names.size(), {}, numberSuffix, numbers);

    juce::OwnedArray<PickerItem> items;

    // The value is the plain index, whatever firstNumber is: counted from 1, the first location
    // shows number 1 but has value 0.
    for (int i = 0; i < names.size(); ++i)
        addItem (items, numbers[i], names[i], i);

    showPickerItems (items, nullptr, selected, true);
}

void ExchangeLocationPicker::showCabPicker()
{
    if (devices == nullptr)
        return;

    const auto& cabinets = devices->getCabinets();
    juce::Array<int> bankCodes;
    cabinets.listWritableBanks (true, false, false, bankCodes);

    // One bank per listed bank code: a bank the device does not list would offer slots it lacks.
    juce::Array<PickerBank> banks;
    juce::OwnedArray<PickerItem> items;

    // Banks are named by their place in the list, not by their code, so the second listed bank is
    // "User 2" and its numbers begin with "U2.".
    for (int k = 0; k < bankCodes.size(); ++k)
    {
        juce::StringArray names, numbers;
        juce::Array<int> types, ids;
        cabinets.getCabList (bankCodes[k], names, types, ids);
        makeNumberedNames (1, names.size(), "U" + juce::String (k + 1) + ".", numberSuffix, numbers);
        // The bank's size must equal the number of items added for it below, as the items of all
        // banks follow each other in one list.
        banks.add ({ "User " + juce::String (k + 1), names.size() });

        for (int slot = 0; slot < names.size(); ++slot)
        {
            // The value runs on across banks: if User 1 has 512 slots, the first slot of User 2
            // gets 512. The caller has to split it into bank and slot again.
            auto& item = addItem (items, numbers[slot], names[slot], items.size());

            // Compared with the trimmed name that addItem stored, so blanks around the device's
            // text don't matter. An empty slot gets a translucent black highlight and no type
            // icon.
            if (item.nameText == emptyName)
            {
                item.highlightSet = true;
                item.highlightColour = juce::Colour (emptySlotColour);
            }
            else if (controls != nullptr)
            {
                controls->setCabTypeIcon (item, types[slot]);
            }
        }
    }

    showPickerItems (items, &banks, 0, false);
}

void ExchangeLocationPicker::showPickerItems (juce::OwnedArray<PickerItem>& items, const juce::Array<PickerBank>* banks,
                                      int selected, bool presetNumbering)
{
    // These pointers don't own the items; they are only valid until the clear below.
    juce::Array<PickerItem*> pointers;
    pointers.addArray (items.begin(), items.size());
    picker->showPicker (&listener, pointers, banks, selected, presetNumbering, {});
    picker->setTitle (false, {});
    picker->setSaveCancelVisible (true);

    // The picker keeps copies.
    items.clear();
}

// Any result other than closed or chosen leaves the picker open and gives false. A closed picker
// is hidden but also gives false, so value counts only when this returns true.
bool ExchangeLocationPicker::takeChoice (int& value)
{
    const auto result = picker->getSelection (value);

    if (result != pickerClosed && result != pickerChosen)
        return false;

    picker->hidePicker();
    return result == pickerChosen;
}
