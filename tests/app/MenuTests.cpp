/*
 * Builds the insert-block and library menus from prepared device records and library entries, then
 * checks their texts, ids, order and enabled state. The records say which blocks exist and which
 * are already on the grid, while the installed command target says whether inserting is possible
 * at all. A test therefore sets up both before it builds a menu, since the finished menu is only
 * read. The menu is copied into plain nested structs first, so that the checks can index and
 * search it by level.
 */
#include "AppTestFixture.h"
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "device/KR5DeviceManager.h"
#include "device/PresetStatus.h"
#include "files/blocklib/BlockLibraryManager.h"

namespace
{
struct MenuItem
{
    juce::String text;
    int id = 0;
    bool enabled = false;
    std::vector<MenuItem> subItems;
    // Kept apart from subItems because a submenu can be empty, as Recall is in a library without
    // entries.
    bool isSubMenu = false;
};

// Copies the menu level by level, calling itself for each submenu. The result holds its own
// strings and values, so it stays usable after a temporary menu is gone.
std::vector<MenuItem> listItems (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // Separators are dropped, so an index such as items[0] counts only entries with a text.
        if (item.isSeparator)
            continue;

        MenuItem entry { item.text, item.itemID, item.isEnabled, {}, item.subMenu != nullptr };

        if (item.subMenu != nullptr)
            entry.subItems = listItems (*item.subMenu);

        items.push_back (std::move (entry));
    }

    return items;
}

// Searches the given level only, not the submenus. The pointer leads into the caller's vector, so
// that vector must outlive it; nullptr means no entry has the text.
const MenuItem* findItem (const std::vector<MenuItem>& items, const juce::String& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;

    return nullptr;
}

// Packs the block id above the low 16 bits, which hold the command id. Block 37 gives 37 * 65536 =
// 2424832 plus insertBlock.
constexpr int insertId (int blockId) { return (blockId << 16) + CommandTables::insertBlock; }

/** A command target that reports block insertion and library recalls active, as the program's
    does while a grid cell is selected on a connected device: the menus' own enabling rules show
    only with it. */
struct InsertingCommandTarget final : public Ded3CommandTarget
{
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override
    {
        // The base class fills in the whole info first; the other way round it could overwrite the
        // active flag set below.
        Ded3CommandTarget::getCommandInfo (commandID, result);

        if (commandID == CommandTables::insertBlock || commandID == CommandTables::insertFromLibrary)
            result.setActive (true);
    }
};

struct MenuTest : public AppTest
{
    Ded3DeviceManager* devices = nullptr;
    InsertingCommandTarget insertingTarget;

    void SetUp() override
    {
        devices = app->getDeviceManager();
        ASSERT_NE (devices, nullptr);
        app->setCommandTarget (&insertingTarget);
    }

    // The target is a member of this fixture and is destroyed before the AppTest base, so it is
    // detached here while it still exists.
    void TearDown() override { app->setCommandTarget (nullptr); }

    // Puts the blocks into the cells from 0 upwards, in the order of the array, and hands the
    // records a fresh status. { 59 } thus puts block 59 in cell 0.
    void putOnGrid (const juce::Array<int>& blockIds)
    {
        PresetStatus status;

        for (int cell = 0; cell < blockIds.size(); ++cell)
            status.setRoutingEntry (cell, { (juce::uint16) blockIds[cell], 0 });

        devices->getRecords().setPresetStatus (status);
    }
};
} // namespace

TEST_F (MenuTest, InsertMenuGroupsInstancesAndDisablesBlocksOnTheGrid)
{
    for (auto id : { 37, 42, 58, 59, 110, 62 })
        devices->getRecords().setBlockAvailable (id, true);

    // Block 59 is Amp 2, so below Amp 1 stays enabled and Amp 2 is listed but disabled.
    putOnGrid ({ 59 });
    const auto items = listItems (*app->buildInsertBlockMenu());

    // Shunt comes first although its id, 1024, was not among the blocks marked as available.
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items[0].text, "Shunt");
    EXPECT_EQ (items[0].id, insertId (1024));
    EXPECT_TRUE (items[0].enabled);

    const auto* input = findItem (items, "Input");
    ASSERT_NE (input, nullptr);
    ASSERT_EQ (input->subItems.size(), 1u);
    EXPECT_EQ (input->subItems[0].text, "Input 1");
    EXPECT_EQ (input->subItems[0].id, insertId (37));

    const auto* amp = findItem (items, "Amp");
    ASSERT_NE (amp, nullptr);
    ASSERT_EQ (amp->subItems.size(), 2u);
    EXPECT_EQ (amp->subItems[0].text, "Amp 1");
    EXPECT_TRUE (amp->subItems[0].enabled);
    EXPECT_EQ (amp->subItems[1].text, "Amp 2");
    EXPECT_FALSE (amp->subItems[1].enabled);

    // Pitch is a plain item that carries the block's id itself, unlike Input and Cab, which keep a
    // submenu even for a single block.
    const auto* pitch = findItem (items, "Pitch");
    ASSERT_NE (pitch, nullptr);
    EXPECT_FALSE (pitch->isSubMenu);
    EXPECT_EQ (pitch->id, insertId (110));

    const auto* cab = findItem (items, "Cab");
    ASSERT_NE (cab, nullptr);
    EXPECT_EQ (cab->subItems.size(), 1u) << "a group with one present block still opens its submenu";

    EXPECT_EQ (findItem (items, "Reverb"), nullptr) << "blocks the device does not list are left out";
}

TEST_F (MenuTest, InsertMenuItemsAreListedButDisabledWhileInsertingIsDisabled)
{
    for (auto id : { 58, 59, 110 })
        devices->getRecords().setBlockAvailable (id, true);

    // Replaces the target from SetUp, which would report inserting as active and so enable the
    // free blocks.
    app->setCommandTarget (app->getCommandTarget()); // no cell selected, no device
    const auto items = listItems (*app->buildInsertBlockMenu());

    int listed = 0;
    // A std::function, unlike a plain lambda held in auto, can be called by name from inside its
    // own body, which the walk through the submenus needs.
    std::function<void (const std::vector<MenuItem>&)> check = [&] (const std::vector<MenuItem>& level)
    {
        for (const auto& item : level)
        {
            // Only the items inside a submenu are counted and checked, not the entry that opens
            // it.
            if (item.isSubMenu)
            {
                check (item.subItems);
                continue;
            }

            ++listed;
            EXPECT_FALSE (item.enabled) << item.text;
        }
    };

    check (items);
    // The count keeps the test from passing on an empty menu, where the loop would check nothing.
    EXPECT_EQ (listed, 4); // Shunt, Amp 1, Amp 2, Pitch
}

TEST_F (MenuTest, ShuntIsDisabledWhenAllSixtyFourAreOnTheGrid)
{
    juce::Array<int> shunts;

    // Gives the ids 1024 to 1087, one for each of the cells 0 to 63. The menu's single Shunt item
    // keeps the id of the first.
    for (int i = 0; i < 64; ++i)
        shunts.add (1024 + i);

    putOnGrid (shunts);
    const auto items = listItems (*app->buildInsertBlockMenu());

    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items[0].id, insertId (1024));
    EXPECT_FALSE (items[0].enabled);
}

TEST_F (MenuTest, LibraryMenuWithoutEntriesHasTheFixedItemsAndAnEmptyRecall)
{
    const auto menu = app->buildLibraryMenu();
    ASSERT_NE (menu, nullptr);

    const auto items = listItems (*menu);
    juce::StringArray texts;

    for (const auto& item : items)
        texts.add (item.text);

    // The joined string checks the texts, their number and their order in one comparison.
    EXPECT_EQ (texts.joinIntoString ("|"), "Save...|Save As...|Rename|Delete|Refresh Library|Recall");
    ASSERT_TRUE (items.back().isSubMenu);
    EXPECT_TRUE (items.back().subItems.empty());
}

TEST_F (MenuTest, LibraryMenuListsEntriesByTypeNameAndEntryName)
{
    auto* library = app->getBlockLibraryManager();
    ASSERT_NE (library, nullptr);

    // Returns the number that insertEntry gives the entry; the recall items carry it in their ids.
    const auto add = [library] (int type, const char* name)
    {
        auto entry = std::make_unique<BlockLibraryEntry> (type);
        entry->setName (name);
        return library->insertEntry (std::move (entry), false, false);
    };

    // Added out of order on purpose: Plate B before Hall A, and a reverb before the amplifier. The
    // sorted menu can then not be mistaken for the order of insertion.
    const auto reverbB = add (12, "Plate B");
    add (10, "Crunch");
    const auto reverbA = add (12, "Hall A");
    add (1, "Global stuff"); // types 0-6 are never listed
    devices->getRecords().setBlockAvailable (66, true); // Reverb 1 is free for a recall

    const auto menu = app->buildLibraryMenu();
    const auto items = listItems (*menu);
    const auto& recall = items.back();

    ASSERT_EQ (recall.subItems.size(), 2u);
    EXPECT_EQ (recall.subItems[0].text, "Amplifier");
    EXPECT_EQ (recall.subItems[1].text, "Reverb");

    const auto& reverbs = recall.subItems[1].subItems;
    ASSERT_EQ (reverbs.size(), 2u);
    EXPECT_EQ (reverbs[0].text, "Hall A");
    // The same packing as in insertId, with the library entry's number in place of the block id.
    EXPECT_EQ (reverbs[0].id, (reverbA << 16) + CommandTables::insertFromLibrary);
    EXPECT_EQ (reverbs[1].id, (reverbB << 16) + CommandTables::insertFromLibrary);
    EXPECT_TRUE (reverbs[0].enabled);
    EXPECT_FALSE (recall.subItems[0].subItems[0].enabled) << "no free Amp block on the device";
}

TEST_F (MenuTest, InsertAndLibraryItemsAreGreyedWithoutASelectedCellOnALink)
{
    app->setCommandTarget (app->getCommandTarget());

    for (auto id : { 37, 58, 59, 110 })
        devices->getRecords().setBlockAvailable (id, true);

    auto* library = app->getBlockLibraryManager();
    auto entry = std::make_unique<BlockLibraryEntry> (12);
    entry->setName ("Hall A");
    library->insertEntry (std::move (entry), false, false);
    // With this block available the recall entry would be enabled under the target from SetUp, so
    // a greyed entry shows the effect of the other target.
    devices->getRecords().setBlockAvailable (66, true);

    int listed = 0;
    std::function<void (const std::vector<MenuItem>&)> expectAllGreyed = [&] (const std::vector<MenuItem>& level)
    {
        for (const auto& item : level)
        {
            if (item.isSubMenu)
            {
                expectAllGreyed (item.subItems);
                continue;
            }

            ++listed;
            EXPECT_FALSE (item.enabled) << item.text;
        }
    };

    expectAllGreyed (listItems (*app->buildInsertBlockMenu()));
    EXPECT_EQ (listed, 6) << "Shunt, Input 1, Amp 1, Amp 2, Pitch, Reverb 1";

    // The lambda holds the counter by reference and keeps adding to it, so it starts again from
    // zero for the second menu.
    listed = 0;
    expectAllGreyed (listItems (*app->buildLibraryMenu()));
    EXPECT_EQ (listed, 6) << "five library commands and the recall entry";
}
