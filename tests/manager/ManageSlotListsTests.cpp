/*
 * Checks how the preset and cab lists of a manager pane are filled, numbered, marked, searched and
 * striped. The SlotListTest cases put names into the effect manager or into TableBanks, which
 * BanksDeviceManager installs as its cabinets, then call a fill function and inspect the
 * ManagePane it wrote. Each device manager is a local of its test and refers to the fixture's
 * settings and effects, so it is gone before they are. The search and stripe tests need no device
 * and pass plain values straight to ManageSlotLists.
 */
#include "manager/ManageSlotLists.h"

#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceManagerThread.h"
#include "effects/KR5EffectManager.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"

#include <gtest/gtest.h>

namespace
{
/** Cab banks of given sizes: standard banks and Plenex banks, slot n named "Cab n" unless the
    test names it, values 0 unless set. */
class TableBanks final : public CabinetBanks
{
public:
    TableBanks (Ded3DeviceManager& owner, std::vector<int> standardSizes, std::vector<int> plenexSizes)
        : CabinetBanks (owner), standard (std::move (standardSizes)), plenex (std::move (plenexSizes))
    {
    }

    bool hasCabMarkers() const override { return true; }

    // A bank code holds the kind in its last digit, 2 for standard and 5 for Plenex, and the
    // bank's place in the tens. Two standard banks are listed as 2 and 12, two Plenex banks as 5
    // and 15. Standard banks need the user flag, Plenex banks the high-resolution flag.
    void listWritableBanks (bool user, bool highResolution, bool, juce::Array<int>& banks) const override
    {
        for (size_t i = 0; user && i < standard.size(); ++i)
            banks.add (2 + (int) i * 10);

        for (size_t i = 0; highResolution && i < plenex.size(); ++i)
            banks.add (5 + (int) i * 10);
    }

    int getCabList (int type, juce::StringArray& names, juce::Array<int>& values, juce::Array<int>&) const override
    {
        // Takes the code from listWritableBanks apart again: 12 is the second standard bank, 15
        // the second Plenex bank. A place past the end counts as a bank of no slots.
        const auto& sizes = type % 10 == 2 ? standard : plenex;
        const auto place = (size_t) (type / 10);
        const auto count = place < sizes.size() ? sizes[place] : 0;

        for (int i = 0; i < count; ++i)
        {
            const auto named = overrides.find (i);
            names.add (named != overrides.end() ? named->second.first : "Cab " + juce::String (i));
            values.add (named != overrides.end() ? named->second.second : 0);
        }

        return count;
    }

    // Name and value by zero-based slot. The bank is not part of the key, so an override applies
    // to that slot in every bank long enough to have it.
    std::map<int, std::pair<juce::String, int>> overrides;

private:
    std::vector<int> standard, plenex;
};

class BanksDeviceManager final : public Ded3DeviceManager
{
public:
    BanksDeviceManager (Ded3GlobalConfiguration& config, EffectManager& effectManager, std::vector<int> standard,
                        std::vector<int> plenex)
        : Ded3DeviceManager (&config, nullptr, &effectManager)
    {
        // The raw pointer has to be taken before the move, which leaves owned empty. Tests set the
        // overrides through it once the manager has the banks.
        auto owned = std::make_unique<TableBanks> (*this, std::move (standard), std::move (plenex));
        banks = owned.get();
        setCabinets (std::move (owned));
    }

    TableBanks* banks = nullptr;

protected:
    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String&) override { return nullptr; }
};

class SlotListTest : public ::testing::Test
{
protected:
    void addPresetNames (int count)
    {
        // Name 2 is all blanks and the others have a space at both ends, so the fill has to trim
        // names and treat a blank one as empty.
        for (int i = 0; i < count; ++i)
            effects.addParamValueName (1, 0xFFFF, i == 2 ? "  " : " Preset " + juce::String (i) + " ");
    }

    std::vector<juce::String> numbersOf (const ManagePane& pane) const
    {
        std::vector<juce::String> numbers;

        for (const auto& entry : pane.entries)
            numbers.push_back (entry.numberText);

        return numbers;
    }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5EffectManager effects;
    ManagePane pane;
};
} // namespace

TEST_F (SlotListTest, PresetsAreNumberedFromTheDisplayOffset)
{
    addPresetNames (512);
    BanksDeviceManager devices (settings, effects, {}, {});

    // The offset changes the number text alone: the last of 512 presets reads 511 or 512, while
    // entry 7 keeps the value 7. The same pane is filled twice, so a fill must replace the old
    // entries for the size to stay 512.
    for (int offset : { 0, 1 })
    {
        settings.setPresetNumberOffset ((juce::uint16) offset);
        const auto fill = ManageSlotLists::fillPresetEntries (&devices, &settings, 512, pane);

        EXPECT_FALSE (fill.countDiffers);
        ASSERT_EQ (pane.entries.size(), 512u);
        EXPECT_EQ (pane.entries.front().numberText, offset == 0 ? "000 " : "001 ");
        EXPECT_EQ (pane.entries.back().numberText, offset == 0 ? "511 " : "512 ");
        EXPECT_EQ (pane.entries[1].nameText, "Preset 1");
        EXPECT_EQ (pane.entries[2].nameText, "<EMPTY>");
        EXPECT_EQ (pane.entries[7].value, 7);
        EXPECT_EQ (pane.entries[7].maxNameLength, 31);
        EXPECT_EQ (pane.entries[7].allowedCharacters.length(), 95);
        EXPECT_TRUE (pane.jumpEntries.empty());
    }

    // 768 presets are asked for but 512 names exist, so the difference is reported and the list is
    // not padded.
    EXPECT_TRUE (ManageSlotLists::fillPresetEntries (&devices, &settings, 768, pane).countDiffers);
    EXPECT_EQ (pane.entries.size(), 512u) << "the list shows the names at hand";
}

TEST_F (SlotListTest, CabSlotsAreNumberedByBankPlaceWithEnoughDigits)
{
    struct Case
    {
        std::vector<int> standard, plenex;
        bool plenexTab;
        const char *first, *last;
        size_t count;
    };

    // Slots count from 1, so a bank of 1000 needs four digits and one of 100 needs three. A lone
    // Plenex bank has no bank number (UPL), while two become UPL1 and UPL2; a lone standard bank
    // is still U1.
    const Case cases[] {
        { { 1024 }, {}, false, "U1.0001  ", "U1.1024  ", 1024 },
        { { 100 }, {}, false, "U1.001  ", "U1.100  ", 100 },
        { { 1000 }, {}, false, "U1.0001  ", "U1.1000  ", 1000 },
        { { 3, 4 }, {}, false, "U1.1  ", "U2.4  ", 7 },
        { {}, { 5 }, true, "UPL.1  ", "UPL.5  ", 5 },
        { {}, { 2, 3 }, true, "UPL1.1  ", "UPL2.3  ", 5 },
    };

    for (const auto& c : cases)
    {
        BanksDeviceManager devices (settings, effects, c.standard, c.plenex);
        ManageSlotLists::fillCabEntries (&devices, &settings, c.plenexTab, pane);

        ASSERT_EQ (pane.entries.size(), c.count) << c.first;
        EXPECT_EQ (pane.entries.front().numberText, c.first);
        EXPECT_EQ (pane.entries.back().numberText, c.last);
        // The standard tab gets five jumps even when its banks hold just 7 slots between them.
        EXPECT_EQ (pane.jumpEntries.size(), c.plenexTab ? 0u : 5u);
    }
}

TEST_F (SlotListTest, NamedCabsWithValueZeroAreMarkedAndTheStandardTabHasItsJumps)
{
    BanksDeviceManager devices (settings, effects, { 1024 }, {});
    // The three slots separate the conditions for the marker: slot 0 has value 0 but counts as
    // empty, slot 1 has a real name and value 0, and slot 2 has a name but value 3.
    devices.banks->overrides = { { 0, { "<EMPTY>", 0 } }, { 1, { " Named ", 0 } }, { 2, { "Valued", 3 } } };
    ManageSlotLists::fillCabEntries (&devices, &settings, false, pane);

    EXPECT_FALSE (pane.entries[0].hasIcon) << "an empty slot never shows the marker";
    EXPECT_TRUE (pane.entries[1].hasIcon);
    EXPECT_EQ (pane.entries[1].nameText, "Named");
    EXPECT_FALSE (pane.entries[2].hasIcon);
    // A cab entry's value is its bank code times 1024 plus the zero-based slot, here 2053 for slot
    // 5 of bank 2.
    EXPECT_EQ (pane.entries[5].value, 2 * 1024 + 5);

    // Jump slots are zero-based but their texts count from 1, so slot 255 reads U1.0256.
    const std::vector<std::pair<int, juce::String>> jumps { { 0, "U1.0001" }, { 255, "U1.0256" }, { 511, "U1.0512" },
                                                            { 767, "U1.0768" }, { 1023, "U1.1024" } };
    ASSERT_EQ (pane.jumpEntries.size(), jumps.size());

    for (size_t i = 0; i < jumps.size(); ++i)
    {
        EXPECT_EQ (pane.jumpEntries[i].slot, jumps[i].first);
        EXPECT_EQ (pane.jumpEntries[i].text, jumps[i].second);
    }
}

TEST_F (SlotListTest, ItemsFollowTheEntriesAndASlotRevertsToItsEntry)
{
    // The colour is filed under the trimmed name, not the slot, so it reaches item 1 through its
    // name "Preset 1" and item 0 stays without one.
    settings.getColourAssignments().assign (ManageSlotLists::presetColourKind, "Preset 1", 0xFF00FF00);
    addPresetNames (4);
    BanksDeviceManager devices (settings, effects, {}, {});
    ManageSlotLists::fillPresetEntries (&devices, &settings, 4, pane);
    ManageSlotLists::syncItemsFromEntries (pane, 0);

    ASSERT_EQ (pane.items.getNumSlots(), 4);
    EXPECT_EQ (pane.items.getItem (1)->name, "Preset 1");
    EXPECT_TRUE (pane.items.getItem (1)->hasColour);
    EXPECT_EQ ((juce::uint32) pane.items.getItem (1)->colourIndex, 0xFF00FF00u);
    EXPECT_FALSE (pane.items.getItem (0)->hasColour);

    // Name and data are both edited, so the revert has to restore the entry's name, clear the
    // flags and drop the data.
    pane.items.setName (1, "Edited", true);
    pane.items.setData (1, juce::MemoryBlock (4, true), true);
    ASSERT_TRUE (ManageSlotLists::revertSlot (pane, 1));
    EXPECT_EQ (pane.items.getItem (1)->name, "Preset 1");
    EXPECT_EQ (pane.items.getFlags (1), 0);
    EXPECT_EQ (pane.items.getItem (1)->data.getSize(), 0u);
    // Four slots run from 0 to 3, so slot 4 is the first one out of range and is refused.
    EXPECT_FALSE (ManageSlotLists::revertSlot (pane, 4));
}

TEST (SlotListSearchTest, NumbersAreSearchedOnlyWhenAsked)
{
    struct Case
    {
        const char *number, *name, *text;
        bool searchNumbers, matches;
    };

    // "010 " has two zeros, but not side by side, so "00" misses it. "LEA" finds "Lead" because
    // case is ignored, and an empty search text matches nothing.
    const Case cases[] { { "100 ", "Clean", "00", true, true },   { "010 ", "Clean", "00", true, false },
                         { "100 ", "Clean", "00", false, false }, { "007 ", "Crunch 00", "00", false, true },
                         { "001 ", "Lead", "LEA", false, true },   { "001 ", "Lead", "", true, false } };

    for (const auto& c : cases)
        EXPECT_EQ (ManageSlotLists::matchesSearch (c.number, c.name, c.text, c.searchNumbers), c.matches)
            << c.number << c.name << " / " << c.text;

    EXPECT_EQ (ManageSlotLists::describeMatchCount (0), "0 matching items");
    EXPECT_EQ (ManageSlotLists::describeMatchCount (1), "1 matching item");
    EXPECT_EQ (ManageSlotLists::describeMatchCount (12), "12 matching items");
    // An empty selection gives no text at all, unlike a search without matches, which still
    // reports its 0.
    EXPECT_EQ (ManageSlotLists::describeSelection (0), "");
    EXPECT_EQ (ManageSlotLists::describeSelection (1), "1 item selected");
    EXPECT_EQ (ManageSlotLists::describeSelection (3), "3 items selected");
}

TEST (SlotListSearchTest, NextAndPreviousStopAtTheEnds)
{
    const juce::Array<int> matches { 3, 8, 20 };

    struct Case
    {
        int selected;
        bool forward;
        int target;
    };

    // A selection of -1 means none, so forward starts at the first match and backward at the last.
    // The selected slot need not be a match: forward from 5 finds 8. Past either end the result is
    // -1, with no wrapping round.
    const Case cases[] { { -1, true, 3 },  { -1, false, 20 }, { 3, true, 8 },   { 5, true, 8 },  { 20, true, -1 },
                         { 25, true, -1 }, { 20, false, 8 },  { 3, false, -1 }, { 0, false, -1 } };

    for (const auto& c : cases)
        EXPECT_EQ (ManageSlotLists::findSearchTarget (matches, c.selected, c.forward), c.target)
            << c.selected << (c.forward ? " next" : " previous");

    EXPECT_EQ (ManageSlotLists::findSearchTarget ({}, -1, true), -1);
}

TEST (SlotListSearchTest, BankStripesAlternateByTheBankSize)
{
    std::vector<PickerItem> entries (12);
    const juce::Colour stripe (0xffbbbbbb);
    // With 12 entries in banks of 4, slots 0-3 and 8-11 get the stripe and 4-7 stay plain.
    ManageSlotLists::applyBankStripes (entries, 4, true, stripe);

    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ (entries[i].backgroundSet, i < 4 || i >= 8) << i;

    EXPECT_EQ (entries[0].backgroundColour, stripe);

    // The entries are still striped from the call above, so these two calls together must also
    // remove old stripes, not merely add none.
    ManageSlotLists::applyBankStripes (entries, 0, true, stripe);
    ManageSlotLists::applyBankStripes (entries, 4, false, stripe);

    for (const auto& entry : entries)
        EXPECT_FALSE (entry.backgroundSet);

    // 694 / 26 gives 26 whole cells, cut down to 24 so that a column holds whole banks of 4. Where
    // that would give nothing, or a divisor is 0, the result is 1, so a column has at least one
    // cell.
    EXPECT_EQ (ManageSlotLists::stripedColumnCells (694, 26, 4), 24);
    EXPECT_EQ (ManageSlotLists::stripedColumnCells (694, 26, 0), 1);
    EXPECT_EQ (ManageSlotLists::stripedColumnCells (50, 26, 4), 1);
    EXPECT_EQ (ManageSlotLists::stripedColumnCells (694, 0, 4), 1);
}
