/*
 * Turns the names the device manager holds into a pane's entries, copies those entries into the
 * pane's items, and answers the index questions of search, stripes and column layout. A fill
 * replaces the pane's entries, and syncItemsFromEntries has to run after it, because the items
 * take their count, names and colours from the entries. revertSlot is the one-slot step of that
 * sync and can also put back a single slot. Nothing is kept here between calls; what lasts is in
 * the pane passed in.
 */
#include "ManageSlotLists.h"

#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/TextHelpers.h"

namespace ManageSlotLists
{
namespace
{
// Packs bank and slot into one id: bank 2, slot 5 gives 2 * 1024 + 5 = 2053.
constexpr int cabsPerBank = 1024;

/** An entry as both tabs make it: number, trimmed name, renamable within the name restrictions. */
PickerItem makeEntry (int id, const juce::String& number, const juce::String& name)
{
    PickerItem entry;
    entry.value = id;
    entry.numberText = number;
    entry.nameText = name.trim();
    entry.setNameEditFlag (PickerItem::ownEditRestrictions, true);
    entry.setNameEditFlag (PickerItem::editable, true);
    entry.maxNameLength = maxNameLength;
    entry.allowedCharacters = getAllowedNameCharacters();
    return entry;
}

void setColourTag (PickerItem& entry, Ded3GlobalConfiguration* settings, int kind)
{
    if (settings == nullptr)
        return;

    // The look-up goes by the entry's name, so makeEntry must have set it first. A result of 0
    // counts as no assignment.
    const auto colour = settings->getColourAssignments().find (kind, entry.nameText);
    entry.colourMarkSet = colour != 0;
    entry.colourMark = juce::Colour (colour);
}
} // namespace

juce::String getAllowedNameCharacters()
{
    juce::String characters;

    for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c)
        characters += juce::String::charToString (c);

    return characters;
}

PresetFill fillPresetEntries (Ded3DeviceManager* devices, Ded3GlobalConfiguration* settings, int presetCount, ManagePane& pane)
{
    PresetFill fill;
    juce::StringArray names;

    if (devices != nullptr)
    {
        devices->getNames().getPresetNames (names, false);
        int current = -1;

        if (devices->getRecords().getPresetNumber (current))
            fill.currentPreset = current;
    }

    // Without a device manager the list of names is empty, so this is set unless presetCount is 0.
    fill.countDiffers = names.size() != presetCount;

    juce::StringArray numbers;
    makeNumberedNames (settings != nullptr ? (int) settings->getPresetNumberOffset() : 0, names.size(), {}, " ", numbers);

    pane.entries.clear();
    pane.entries.reserve ((size_t) names.size());

    for (int i = 0; i < names.size(); ++i)
    {
        auto entry = makeEntry (i, numbers[i], names[i]);
        setColourTag (entry, settings, presetColourKind);
        pane.entries.push_back (std::move (entry));
    }

    pane.jumpEntries.clear();
    return fill;
}

void fillCabEntries (Ded3DeviceManager* devices, Ded3GlobalConfiguration* settings, bool plenex, ManagePane& pane)
{
    pane.entries.clear();
    pane.jumpEntries.clear();

    if (devices == nullptr)
        return;

    auto& cabinets = devices->getCabinets();
    juce::Array<int> banks;
    cabinets.listWritableBanks (! plenex, plenex, false, banks);

    for (int place = 0; place < banks.size(); ++place)
    {
        juce::StringArray names;
        juce::Array<int> values, ids;
        const auto count = cabinets.getCabList (banks[place], names, values, ids);
        // The prefix counts the listed banks, while the id uses the bank's own number: if bank 3
        // is listed first, its slots read "U1." but their ids start at 3072.
        const auto prefix = ! plenex ? juce::String::formatted ("U%d.", place + 1)
                                     : (banks.size() == 1 ? juce::String ("UPL.") : juce::String::formatted ("UPL%d.", place + 1));
        juce::StringArray numbers;
        makeNumberedNames (1, count, prefix, "  ", numbers);

        for (int slot = 0; slot < count; ++slot)
        {
            auto entry = makeEntry (banks[place] * cabsPerBank + slot, numbers[slot], names[slot]);
            // A blank slot carries no marker, whichever of its two names the device gives it.
            entry.hasIcon = cabinets.hasCabMarkers() && ! ManageListItem::isBlankName (entry.nameText) && values[slot] == 0;
            setColourTag (entry, settings, cabColourKind);
            pane.entries.push_back (std::move (entry));
        }
    }

    // The texts count from 1 and the slots from 0, so "U1.0256" leads to slot 255.
    if (! plenex)
        pane.jumpEntries = { { "U1.0001", 0 }, { "U1.0256", 255 }, { "U1.0512", 511 }, { "U1.0768", 767 }, { "U1.1024", 1023 } };
}

void syncItemsFromEntries (ManagePane& pane, int kind)
{
    pane.items.init (kind, (int) pane.entries.size());

    for (int slot = 0; slot < (int) pane.entries.size(); ++slot)
        revertSlot (pane, slot);
}

bool revertSlot (ManagePane& pane, int slot)
{
    auto* item = pane.items.getItem (slot);

    if (item == nullptr || ! juce::isPositiveAndBelow (slot, (int) pane.entries.size()))
        return false;

    const auto& entry = pane.entries[(size_t) slot];
    item->reset();
    item->name = entry.nameText.trim();
    item->hasColour = entry.colourMarkSet;
    // The ARGB value is stored as a signed number; setSlotCommitted casts it back before it
    // assigns the colour.
    item->colourIndex = (juce::int32) entry.colourMark.getARGB();
    return true;
}

bool matchesSearch (const juce::String& number, const juce::String& name, const juce::String& text, bool searchNumbers)
{
    // An empty text is contained in every string, so without this test it would match every name.
    if (text.isEmpty())
        return false;

    return (searchNumbers && number.containsIgnoreCase (text)) || name.containsIgnoreCase (text);
}

juce::String describeMatchCount (int count)
{
    return juce::String::formatted (count == 1 ? "%d matching item" : "%d matching items", count);
}

juce::String describeSelection (int count)
{
    if (count <= 0)
        return {};

    return juce::String::formatted (count == 1 ? "%d item selected" : "%d items selected", count);
}

int findSearchTarget (const juce::Array<int>& matches, int selectedSlot, bool forward)
{
    // The searches below rely on matches in ascending order. With matches 3, 8 and 12 and slot 8
    // selected, forward gives 12 and backward 3; the selected slot need not be a match itself.
    if (matches.isEmpty())
        return -1;

    if (selectedSlot < 0)
        return forward ? matches.getFirst() : matches.getLast();

    if (forward)
    {
        for (auto match : matches)
            if (match > selectedSlot)
                return match;

        return -1;
    }

    for (int i = matches.size(); --i >= 0;)
        if (matches[i] < selectedSlot)
            return matches[i];

    return -1;
}

void applyBankStripes (std::vector<PickerItem>& entries, int bankSize, bool on, juce::Colour stripeColour)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto& entry = entries[i];
        // The size is tested before the division, which a bank size of 0 would break. With a size
        // of 4, entries 0 to 3 are striped, 4 to 7 are not, 8 to 11 are again.
        entry.backgroundSet = on && bankSize > 0 && ((int) i / bankSize) % 2 == 0;
        entry.backgroundColour = entry.backgroundSet ? stripeColour : juce::Colour();
    }
}

int stripedColumnCells (int visibleHeight, int cellHeight, int bankSize)
{
    if (bankSize <= 0)
        return 1;

    const auto fitting = cellHeight > 0 ? visibleHeight / cellHeight : 0;
    // A height of 500 with cells of 20 fits 25, which banks of 4 reduce to 25 - 1 = 24. If less
    // than one bank fits, the rounding gives 0 and is raised to 1.
    return juce::jmax (1, fitting - fitting % bankSize);
}
} // namespace ManageSlotLists
