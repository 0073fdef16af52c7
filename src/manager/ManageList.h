#pragma once

#include "files/cabs/CabImage.h"
#include "widgets/picker/PickerItem.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** One slot's state as the user has edited it since the manager's tab was opened. */
struct ManageListItem
{
    /** The bits of flags. */
    enum Flag
    {
        cleared = 1,     ///< the slot will be written with the tab's empty template
        modified = 2,    ///< the slot holds other data than the device
        nameChanged = 4, ///< the slot's name was edited
        queued = 0x10    ///< the slot is queued for a job
    };

    juce::int32 flags = 0;
    juce::String name;
    bool hasColour = false;
    juce::int32 colourIndex = 0;

    /** Preset SysEx for presets; for cabs the cab image (or the cab SysEx read from the device). */
    juce::MemoryBlock data;

    /** Back to the state of a new item: no flags, name, colour or data. */
    void reset();

    /** True when the name stands for a blank slot: exactly "EMPTY" or "<EMPTY>". */
    bool isBlank() const { return isBlankName (name); }

    /** True when a slot name stands for a blank slot: exactly "EMPTY" or "<EMPTY>". */
    static bool isBlankName (const juce::String& slotName);
};

/** Orders two items by name for alphabetizing: blank names after every other name, the others
    in natural order ignoring case. Negative, 0 or positive. */
int compareManageItemNames (const ManageListItem& a, const ManageListItem& b);

/**
    The edited state of every slot of one manager tab. An index at or beyond the item count is
    refused: false or -1, and nothing changes.

    The flag operations take the list's lock, one item at a time; the others run on the message
    thread without it.
*/
class ManageList
{
public:
    ManageList() = default;

    /** Stores the kind (the tab code); with another count than now, replaces every item by count
        new ones; then resets every item. */
    void init (int kind, int count);

    /** Deletes every item. */
    void deleteAllItems();

    int getKind() const noexcept { return kind; }
    int getNumSlots() const noexcept { return (int) items.size(); }

    /** The item at an index, or null. */
    ManageListItem* getItem (int index) noexcept;
    const ManageListItem* getItem (int index) const noexcept;

    //==============================================================================
    /** The lowest index with flags, -1 when none. */
    int getFirstFlaggedIndex() const;

    /** Appends every index with flags, in ascending order. */
    void getFlaggedIndexes (juce::Array<int>& out) const;

    juce::int32 getFlags (int index) const;
    bool setFlagsToZero (int index);
    bool queue (int index);

    //==============================================================================
    /** Resets the item and sets exactly the cleared flag. */
    bool clearSlot (int index);

    /** Replaces the data; with flagIt clears the cleared flag and sets modified. */
    bool setData (int index, const juce::MemoryBlock& block, bool flagIt);

    /** Replaces the name; with flagIt sets nameChanged. */
    bool setName (int index, const juce::String& text, bool flagIt);

    /** Copies every field of the item in; then sets modified unless cleared is set. */
    bool assign (int index, const ManageListItem& item);

    /** Exchanges two items; each then gets modified unless it is cleared. */
    bool swap (int a, int b);

    bool setColour (int index, bool hasColour, int colourIndex);
    bool clearItemData (int index);

    /** Whether the item's data is a Finedex cab: a cab image, or cab SysEx holding one cab, whose
        resolution tag (byte 31) is 0xA0. False for any other data. */
    bool isFinedexCab (int index) const;

    /** Alphabetizes the items start .. start + count - 1 (cut at the end of the list) with
        compareManageItemNames; an item that lands in another slot gets modified and nameChanged.
        Items that compare equal may change their order. False when start is past the end. */
    bool sortRangeByName (int start, int count);

private:
    int kind = 0;
    mutable juce::CriticalSection lock;
    std::vector<std::unique_ptr<ManageListItem>> items;

    JUCE_DECLARE_NON_COPYABLE (ManageList)
};

/** One manager tab's state: the device's slots as entries, the edited items, the pending
    operation, the clipboard and the data a cleared slot is written with. */
struct ManagePane
{
    /** An entry of the jump drop-down. */
    struct JumpEntry
    {
        juce::String text;
        int slot = 0;
    };

    std::vector<PickerItem> entries;
    std::vector<JumpEntry> jumpEntries;
    ManageList items;
    bool committed = false;
    bool opPending = false;
    juce::Array<int> fetchSlots;
    int opCode = 0;
    juce::Array<int> opSlots;
    int opTarget = -1;
    std::vector<ManageListItem> clipboard;
    std::vector<ManageListItem> dropBuffer;
    juce::MemoryBlock emptyTemplate;
};

/** The image of an empty cab slot: wordCount words of 0xFF with the name "<EMPTY>" packed in. */
juce::MemoryBlock makeEmptyCabTemplate (int wordCount);

/** The bytes of a cab image as item data holds them. */
juce::MemoryBlock cabImageToBlock (const CabImage& image);

/** The cab image that item data holds: the data itself when it is no SysEx, or the one cab of cab
    SysEx. False for other SysEx and for data that does not parse. */
bool readCabImage (const juce::MemoryBlock& data, CabImage& image);
