/*
 * Turns a bundle's map into table rows and carries the user's choices back into that map. The rows
 * hold indexes into the map's cab list, so buildRows has to run again whenever that list changes.
 * Opening the picker records the row it is for; the answer arrives later as a change message and
 * goes through setDestination to that recorded row. The device's change messages announce the end
 * of a name refresh, upon which the picker is opened again for the same row.
 */
#include "manager/BundleModel.h"

#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "effects/CatalogueText.h"
#include "controls/factory/ControlManager.h"
#include "protocol/SysExFrame.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/TextHelpers.h"
#include "tools/PickerWindow.h"

namespace
{
constexpr auto emptyName = "<EMPTY>";
constexpr juce::uint32 emptySlotColour = 0x99000000;
// Has to agree with the shift by 10 and the mask 0x3FF in setDestination, which take apart the
// codes built with this factor.
constexpr int slotsPerBankCode = 1024;
constexpr int userCabBank = 2, scratchCabBank = 4;
constexpr int presetNameGroup = 0, cabNameGroup = 11;
constexpr juce::uint8 fullResolutionFunction = 0x5A;

int presetNumberOffset (const Ded3GlobalConfiguration* settings)
{
    // Without settings the preset numbers are shown from 0.
    return settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;
}


/** Shows the items in the picker and deletes them once the picker has copied them. */
void showItems (PickerWindow& picker, juce::ChangeListener* owner, juce::OwnedArray<PickerItem>& items,
                const juce::Array<PickerBank>& banks, int current, bool presetNumbering)
{
    juce::Array<PickerItem*> pointers;
    pointers.addArray (items.begin(), items.size());
    picker.showPicker (owner, pointers, &banks, current, presetNumbering, {});
    items.clear();
}
} // namespace

//==============================================================================
BundleModel::BundleModel (Ded3DeviceManager* deviceManager, Ded3GlobalConfiguration* configuration,
                          Ded3ControlManager* controlManager)
    : devices (deviceManager), settings (configuration), controls (controlManager)
{
}

BundleModel::~BundleModel() = default;

bool BundleModel::isFullResolutionCab (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();

    // The size is checked first, so that neither the header test nor the read of byte 5 runs past
    // a short block.
    if (size >= (size_t) SysExFrame::headerSize && startsWithSysExHeader (bytes, size))
        return bytes[5] == fullResolutionFunction;

    // 68 is the offset 64 plus the four bytes read there; shorter data is not full resolution.
    return size >= 68 && juce::ByteOrder::littleEndianInt (bytes + 64) == 0x10000;
}

juce::Array<int> BundleModel::getWritableBanks (const Ded3DeviceManager& devices, bool fullResolution)
{
    juce::Array<int> banks;
    devices.getCabinets().listWritableBanks (! fullResolution, fullResolution, false, banks);
    return banks;
}

BundleCabEntry* BundleModel::getEntry (int row) const
{
    // Row 0 is turned away here because its entryIndex is -1 and must not reach the cab list.
    if (row <= 0 || row >= rows.size())
        return nullptr;

    return map.cabs[rows.getReference (row).entryIndex];
}

//==============================================================================
void BundleModel::buildRows()
{
    rows.clearQuick();
    // A default Row stands for the preset: its entryIndex stays -1.
    rows.add ({});

    // Marks entries that an earlier row has already absorbed. With the files A, B, A the first
    // pass makes a row of entry 0 with entry 2 as a further one, the second a row of entry 1, and
    // entry 2 is then skipped. The rows thus keep the order in which each file first appears.
    std::vector<bool> taken ((size_t) map.cabs.size(), false);

    for (int i = 0; i < map.cabs.size(); ++i)
    {
        if (taken[(size_t) i])
            continue;

        // A new row starts unselected, whatever the map's entries say.
        Row row;
        row.entryIndex = i;

        for (int j = i + 1; j < map.cabs.size(); ++j)
        {
            if (! taken[(size_t) j] && map.cabs[j]->file == map.cabs[i]->file)
            {
                taken[(size_t) j] = true;
                row.furtherEntries.add (j);
            }
        }

        rows.add (row);
    }
}

void BundleModel::setDestination (int row, int value)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    auto& target = rows.getReference (row);
    target.selected = true;

    // The preset's value is a plain location, not a bank code, and the return keeps its entryIndex
    // of -1 out of the loop below.
    if (row == 0)
    {
        map.preset.location = value;
        map.importPreset = true;
        return;
    }

    juce::Array<int> indexes { target.entryIndex };
    indexes.addArray (target.furtherEntries);

    // Entries that share a file get the same destination. The value 2053, for instance, is 2 ×
    // 1024 + 5 and is stored as bank 2, number 5.
    for (const auto index : indexes)
    {
        if (auto* entry = map.cabs[index])
        {
            entry->selected = true;
            entry->bank = value >> 10;
            entry->number = value & 0x3FF;
        }
    }
}

// The selection is kept both in the rows, for the display and the count, and in the map, for the
// import, so both are changed together.
void BundleModel::setAllSelected (bool selected)
{
    for (auto& row : rows)
        row.selected = selected;

    map.importPreset = selected;

    for (auto* entry : map.cabs)
        entry->selected = selected;
}

int BundleModel::countSelectedRows() const
{
    int count = 0;

    // Counts files rather than cab entries: a row whose file serves three entries adds one, and so
    // does the preset row.
    for (const auto& row : rows)
        count += row.selected ? 1 : 0;

    return count;
}

//==============================================================================
void BundleModel::paintRowBackground (juce::Graphics& g, int row, int, int, bool rowIsSelected)
{
    // The row index starts at 0 while the shown number starts at 1, so an odd index is an even row
    // to the user.
    g.fillAll (rowIsSelected ? look.rowColorSelected : (row % 2 != 0 ? look.rowColorEven : look.rowColorOdd));
}

juce::String BundleModel::getCellText (int row, int columnId) const
{
    const auto* entry = getEntry (row);

    switch (columnId)
    {
        case itemColumn:
            // Row 0 reads "  1 Preset" and row 1 reads "  2 IR".
            return juce::String::formatted ("%3d", row + 1) + (row == 0 ? " Preset" : " IR");

        case nameColumn:
            return row == 0 ? map.preset.name.trim() : (entry != nullptr ? entry->name : juce::String());

        case saveToColumn:
        {
            // The offset is added for display only: location 5 with an offset of 1 shows as
            // "0006", while the map keeps 5.
            if (row == 0)
                return juce::String::formatted ("%04d", presetNumberOffset (settings) + map.preset.location);

            juce::String location;

            if (entry != nullptr)
                formatCabLocation (entry->bank, entry->number, location);

            return location;
        }

        case currentColumn:
        {
            // Looks up the name stored at the row's present destination, so the cell changes with
            // every new choice and shows what the import would replace.
            juce::String name;

            if (devices == nullptr)
                return name;

            if (row == 0)
            {
                devices->getNames().getPresetNameAt (map.preset.location, name);
            }
            else if (entry != nullptr)
            {
                int kind = 0;
                devices->getCabinets().getCabName (entry->bank, entry->number, name, kind);
            }

            return name;
        }

        default:
            return {};
    }
}

void BundleModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (columnId == pickColumn)
    {
        // A JUCE table may ask for cells of rows past the last one, hence the range check before
        // the row is read.
        const auto selected = juce::isPositiveAndBelow (row, rows.size()) && rows.getReference (row).selected;
        const auto pillWidth = (int) std::ceil (g.getCurrentFont().getStringWidthFloat ("PICK")) + 8;
        g.setColour (selected ? look.pickClrUnlockBg : look.pickClrLockBg);
        g.fillRoundedRectangle (1.0f, 2.0f, (float) pillWidth, (float) (height - 4), 2.0f);
        g.setColour (selected ? look.pickClrUnlockName : look.pickClrLockName);
        g.setFont (look.font);
        g.drawText ("PICK", 0, 0, pillWidth, height, juce::Justification::centred, true);
        return;
    }

    g.setColour (look.fontColor);
    g.setFont (look.font);
    g.drawText (getCellText (row, columnId), 0, 0, width, height, juce::Justification::centredLeft, true);
}

void BundleModel::cellClicked (int row, int columnId, const juce::MouseEvent&)
{
    // A single click opens the picker from this column only; a double click does so from any
    // column.
    if (columnId == pickColumn)
        returnKeyPressed (row);
}

void BundleModel::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    returnKeyPressed (row);
}

//==============================================================================
void BundleModel::returnKeyPressed (int row)
{
    // Recorded before the early return, since handlePickerAnswer and handleDeviceEvent are not
    // told a row and rely on this one.
    pickerRow = row;

    if (pickerWindow == nullptr || devices == nullptr)
        return;

    if (row == 0)
        showPresetPicker();
    else if (const auto* entry = getEntry (row))
        showCabPicker (*entry);
}

void BundleModel::showPresetPicker()
{
    juce::StringArray names, numbers;
    devices->getNames().getPresetNames (names, false);
    makeNumberedNames (presetNumberOffset (settings), names.size(), {}, "  ", numbers);

    juce::OwnedArray<PickerItem> items;

    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = items.add (std::make_unique<PickerItem>());
        item->numberText = numbers[i];
        item->nameText = names[i].trim();
        // The value is the plain index, which setDestination stores as the location; the numbering
        // offset goes into numberText alone.
        item->value = i;

        // Compared after trimming, so that spaces around the name do not hide an empty slot.
        if (item->nameText == emptyName)
        {
            item->highlightSet = true;
            item->highlightColour = juce::Colour (emptySlotColour);
        }
    }

    showItems (*pickerWindow, this, items, {}, (juce::uint16) map.preset.location, true);
    configurePicker (presetNameGroup);
}

void BundleModel::showCabPicker (const BundleCabEntry& entry)
{
    const auto& cabinets = devices->getCabinets();
    // A cab in one of these two banks has a code the picker can mark as current, such as 2053 for
    // bank 2, number 5. Any other bank gives -1, which matches no item.
    const auto current = entry.bank == userCabBank || entry.bank == scratchCabBank
                             ? entry.bank * slotsPerBankCode + entry.number
                             : -1;
    juce::OwnedArray<PickerItem> items;
    juce::Array<PickerBank> banks;

    for (const auto bank : getWritableBanks (*devices, isFullResolutionCab (entry.data)))
    {
        juce::String bankName, shortName;
        cabinets.getBankName (bank, false, bankName);
        cabinets.getBankName (bank, true, shortName);
        banks.add ({ bankName, slotsPerBankCode });

        juce::StringArray names, numbers;
        juce::Array<int> kinds, ids;
        cabinets.getCabList (bank, names, kinds, ids);
        // The first argument is a fixed 1, where the preset list passes the settings' offset.
        makeNumberedNames (1, names.size(), shortName + ".", "  ", numbers);

        for (int slot = 0; slot < names.size(); ++slot)
        {
            auto* item = items.add (std::make_unique<PickerItem>());
            item->numberText = numbers[slot];
            item->nameText = names[slot].trim();
            // Coded from the bank and not from the position in the list, because the listed banks
            // need not follow one another: slot 0 of bank 4 is 4096 even when bank 2 is the only
            // one before it.
            item->value = bank * slotsPerBankCode + slot;

            if (item->nameText != emptyName)
            {
                if (controls != nullptr)
                    controls->setCabTypeIcon (*item, kinds[slot]);
            }
            else if (item->value != current)
            {
                item->highlightSet = true;
                item->highlightColour = juce::Colour (emptySlotColour);
            }
        }
    }

    showItems (*pickerWindow, this, items, banks, current, false);
    configurePicker (cabNameGroup);
}

// The last step of both pickers, which gives them the same buttons and lets them differ only in
// the name group.
void BundleModel::configurePicker (int nameGroup)
{
    pickerWindow->setManageVisible (false);
    pickerWindow->setSaveCancelVisible (true);
    pickerWindow->setJumpButtonsVisible (true);
    pickerWindow->setRefreshVisible (true);
    pickerWindow->setPushpinVisible (false);
    pickerWindow->setMarkMode (1, nameGroup);
}

//==============================================================================
void BundleModel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The null checks keep a null source from matching a pointer that was not set.
    if (devices != nullptr && source == devices)
        handleDeviceEvent();
    else if (pickerWindow != nullptr && source == pickerWindow)
        handlePickerAnswer();
}

void BundleModel::handleDeviceEvent()
{
    // Only the end of a preset or cabinet name refresh matters here; any other code leaves the
    // picker as it is.
    const auto code = devices->getEvents().getEventCode();

    if (pickerWindow == nullptr
        || (code != DeviceEvent::refreshPresetNamesEnded && code != DeviceEvent::refreshCabinetNamesEnded))
        return;

    // The fresh names show at once, in a picker the user had closed too.
    pickerWindow->hidePicker();
    // Fills the picker again from the device's names, for the row it was last opened for,
    // whichever of the two refreshes ended.
    returnKeyPressed (pickerRow);
}

void BundleModel::handlePickerAnswer()
{
    int value = 0;
    const auto result = pickerWindow->getSelection (value);

    // A refresh only starts here, and the picker stays up meanwhile. The names are read once
    // handleDeviceEvent hears of the end, so this branch returns before the picker is hidden.
    if (result == pickerRefresh)
    {
        if (devices == nullptr)
            return;

        if (pickerRow == 0)
            devices->getNames().startRefreshPresetNames();
        else
            devices->getCabinets().startRefreshCabNames (false);

        return;
    }

    // Any answer other than a choice leaves the map alone and just closes the picker.
    if (result == pickerChosen)
        setDestination (pickerRow, value);

    pickerWindow->hidePicker();
}
