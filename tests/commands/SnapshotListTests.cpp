/*
 * Checks a list of named snapshot files and the "Load Snapshot" submenu it builds. The helper
 * loadSnapshotItems lets the list fill a menu and flattens the submenu into comparable items of
 * ID, text and enabled state. That state comes from a command manager, which asks the small target
 * defined here whether the load command is active. An item ID carries the list index in its high
 * half and the load command in its low half.
 */
#include "commands/SnapshotList.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr int loadSnapshot = 2003;

/** A target that registers "Load Snapshot" in the state the test sets. */
class LoadSnapshotTarget final : public juce::ApplicationCommandTarget
{
public:
    bool active = true;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // The load command stands between two others, so its state has to be found by ID and not by
    // position.
    void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.addArray ({ 1900, loadSnapshot, 1901 }); }

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Command " + juce::String (id), {}, "Test", 0);
        // The other commands stay active whatever the flag says. The flag is read at every query,
        // so a later change shows as soon as the manager asks again.
        info.setActive (id != loadSnapshot || active);
    }

    bool perform (const InvocationInfo&) override { return true; }
};

/** An item of the "Load Snapshot" submenu as the user sees it. */
struct Item
{
    int id = 0;
    juce::String text;
    bool enabled = false;

    bool operator== (const Item& other) const { return id == other.id && text == other.text && enabled == other.enabled; }
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Item; without it a failure would print raw bytes.
void PrintTo (const Item& item, std::ostream* os)
{
    *os << "{" << item.id << ", \"" << item.text << "\", " << (item.enabled ? "enabled" : "disabled") << "}";
}

/** The menu's one item must be the enabled submenu "Load Snapshot"; gives its items. */
std::vector<Item> loadSnapshotItems (const SnapshotList& list, juce::ApplicationCommandManager* manager)
{
    juce::PopupMenu menu;
    list.addToMenu (menu, manager);

    std::vector<Item> items;
    juce::PopupMenu::MenuItemIterator it (menu);

    // Without a first item there is nothing for getItem to give, so the helper reports the failure
    // and leaves.
    if (! it.next())
    {
        ADD_FAILURE() << "no submenu";
        return items;
    }

    EXPECT_EQ (it.getItem().text, "Load Snapshot");
    // The submenu has to be enabled even when the list is empty, as the first and last steps of
    // the numbering test check.
    EXPECT_TRUE (it.getItem().isEnabled);

    if (const auto* submenu = it.getItem().subMenu.get())
        for (juce::PopupMenu::MenuItemIterator entry (*submenu); entry.next();)
            items.push_back ({ entry.getItem().itemID, entry.getItem().text, entry.getItem().isEnabled });
    else
        ADD_FAILURE() << "\"Load Snapshot\" is no submenu";

    EXPECT_FALSE (it.next()) << "the submenu is the only item added";
    return items;
}

constexpr int idOf (int index)
{
    // Index 1 gives 65536 + 2003 = 67539.
    return (index << 16) + loadSnapshot;
}
} // namespace

TEST (SnapshotList, KeepsTheNewestFirstAndNumbersTheMenuDownToOne)
{
    LoadSnapshotTarget target;
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    manager.setFirstCommandTarget (&target);

    SnapshotList list;
    EXPECT_FALSE (list.hasSnapshots());

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<Item> expected;
    };

    // The steps share one list and run in order, so each expectation builds on the changes before
    // it. The shown number is the count minus the index: with three entries, index 0 shows 3 and
    // index 2 shows 1. Removing B moves A from index 2 to 1, which changes its ID but not its
    // number.
    const std::vector<Step> steps {
        { "empty", [] {}, {} },
        { "A, B and C added",
          [&]
          {
              list.addSnapshot ("A", "/s/A.syx");
              list.addSnapshot ("B", "/s/B.syx");
              list.addSnapshot ("C", "/s/C.syx");
          },
          { { idOf (0), "3: C", true }, { idOf (1), "2: B", true }, { idOf (2), "1: A", true } } },
        { "B removed", [&] { EXPECT_TRUE (list.removeSnapshot (1)); }, { { idOf (0), "2: C", true }, { idOf (1), "1: A", true } } },
        { "D added", [&] { list.addSnapshot ("D", "/s/D.syx"); },
          { { idOf (0), "3: D", true }, { idOf (1), "2: C", true }, { idOf (2), "1: A", true } } },
        { "out of range removals", [&] { EXPECT_FALSE (list.removeSnapshot (3)); EXPECT_FALSE (list.removeSnapshot (-1)); },
          { { idOf (0), "3: D", true }, { idOf (1), "2: C", true }, { idOf (2), "1: A", true } } },
        { "cleared", [&] { list.clear(); }, {} },
    };

    for (const auto& step : steps)
    {
        step.change();
        EXPECT_EQ (loadSnapshotItems (list, &manager), step.expected) << step.what;
        EXPECT_EQ (list.hasSnapshots(), ! step.expected.empty()) << step.what;
    }
}

TEST (SnapshotList, ReadsEntriesAndRefusesIndexesOutOfRange)
{
    SnapshotList list;
    list.addSnapshot ("Old", "/s/Old.syx");
    list.addSnapshot ("New", "/s/New.syx");

    juce::String name ("untouched"), path ("untouched");
    EXPECT_TRUE (list.getName (0, name));
    EXPECT_TRUE (list.getPath (1, path));
    EXPECT_EQ (name, "New");
    EXPECT_EQ (path, "/s/Old.syx");

    // With two entries, index 2 is the first one past the end.
    for (auto index : { -1, 2, 1000 })
    {
        name = path = "untouched";
        EXPECT_FALSE (list.getName (index, name)) << index;
        EXPECT_FALSE (list.getPath (index, path)) << index;
        EXPECT_EQ (name, "untouched");
        EXPECT_EQ (path, "untouched");
    }
}

TEST (SnapshotList, ItemsFollowTheLoadCommandsState)
{
    SnapshotList list;
    list.addSnapshot ("A", "/s/A.syx");

    LoadSnapshotTarget target;
    juce::ApplicationCommandManager manager;
    // The target is known to the manager, but command 2003 isn't registered yet, so the item has
    // to appear disabled instead of being left out.
    manager.setFirstCommandTarget (&target);

    EXPECT_EQ (loadSnapshotItems (list, &manager), std::vector<Item> ({ { idOf (0), "1: A", false } }))
        << "2003 not registered";
    EXPECT_EQ (loadSnapshotItems (list, nullptr), std::vector<Item> ({ { idOf (0), "1: A", false } }))
        << "no command manager";

    manager.registerAllCommandsForTarget (&target);
    EXPECT_EQ (loadSnapshotItems (list, &manager), std::vector<Item> ({ { idOf (0), "1: A", true } }));

    // Nothing is registered again after this change, so the list has to make the manager query the
    // target.
    target.active = false;
    EXPECT_EQ (loadSnapshotItems (list, &manager), std::vector<Item> ({ { idOf (0), "1: A", false } }))
        << "the target's refreshed state counts, not the one registered";
}
