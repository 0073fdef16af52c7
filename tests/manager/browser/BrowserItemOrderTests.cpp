/*
 * Checks the order that BrowserItemOrder::sort() gives entries when sorting by file name, using
 * real files, folders and links. Entries whose path leads to a file come first, by file name, and
 * the others follow by id. One test mixes a well-filled folder with a sparse one, the other uses a
 * folder with far more files than entries, and the rule must come out the same in both.
 */
#include "manager/browser/BrowserItemOrder.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
/** Entries named by their labels, with the paths given, in the order given (ids 0, 1, ...). */
juce::OwnedArray<BrowserItem> entries (const std::vector<std::pair<const char*, juce::String>>& labelsAndPaths)
{
    juce::OwnedArray<BrowserItem> items;

    for (const auto& [label, path] : labelsAndPaths)
    {
        auto* item = items.add (new BrowserItem());
        // Taken after the add, so the first entry gets id 0. The ids record the given order, which
        // is what settles the order of missing files.
        item->id = items.size() - 1;
        item->name = label;
        item->path = path;
    }

    return items;
}

// Joins the labels in list order, so a whole ordering can be compared as one string.
juce::String labels (const juce::OwnedArray<BrowserItem>& items)
{
    juce::StringArray shown;

    for (auto* item : items)
        shown.add (item->name);

    return shown.joinIntoString (",");
}
} // namespace

TEST (BrowserItemOrder, FileNameOrderSettlesEveryKindOfEntryAsAFileByFileCheckWould)
{
    TestFolder folder;
    const auto many = folder["many"];
    const auto few = folder["few"];
    ASSERT_TRUE (many.createDirectory().wasOk());
    ASSERT_TRUE (few.createDirectory().wasOk());

    for (auto* name : { "IR 10.syx", "IR 2.syx", "gone.syx", "target.syx" })
        ASSERT_TRUE (many.getChildFile (name).replaceWithText ("x"));

    // Created and deleted again before the sort, so the entry has a plausible path but no file.
    ASSERT_TRUE (many.getChildFile ("gone.syx").deleteFile());
    // Has the extension of a preset file but is a folder, so a check for mere existence would
    // wrongly count it as present.
    ASSERT_TRUE (many.getChildFile ("a folder.syx").createDirectory().wasOk());
    // The link is the argument and the file it leads to is the object called. A link to a file
    // counts as a file under its own name, while the link to a folder on the next line counts as
    // missing, like the folder itself.
    ASSERT_TRUE (many.getChildFile ("target.syx").createSymbolicLink (many.getChildFile ("b link.syx"), true));
    ASSERT_TRUE (many.getChildFile ("a folder.syx").createSymbolicLink (many.getChildFile ("c folder link.syx"), true));
    ASSERT_TRUE (few.getChildFile ("IR 3.syx").replaceWithText ("x"));

    // "many" holds enough entries to be read whole; "few" and the missing folder are asked
    // about file by file. Both ways must settle each entry alike.
    auto items = entries ({ { "ir10", many.getChildFile ("IR 10.syx").getFullPathName() },
                            { "gone", many.getChildFile ("gone.syx").getFullPathName() },
                            { "dir", many.getChildFile ("a folder.syx").getFullPathName() },
                            { "link", many.getChildFile ("b link.syx").getFullPathName() },
                            { "dirlink", many.getChildFile ("c folder link.syx").getFullPathName() },
                            { "ir2", many.getChildFile ("IR 2.syx").getFullPathName() },
                            { "ir3", few.getChildFile ("IR 3.syx").getFullPathName() },
                            { "nofolder", folder["missing/IR 1.syx"].getFullPathName() },
                            { "relative", "IR 0.syx" },
                            { "dotted", many.getFullPathName() + "/../many/target.syx" } });

    // The present files sort as "b link", "IR 2", "IR 3", "IR 10", "target": case is ignored,
    // numbers compare by value, and the folder plays no part, as "IR 3" comes from the other one.
    // The dotted path still leads to target.syx. The rest follow by id: 1, 2, 4, 7 and 8.
    BrowserItemOrder::sort (items, 4);
    EXPECT_EQ (labels (items), "link,ir2,ir3,ir10,dotted,gone,dir,dirlink,nofolder,relative")
        << "present files by file name, then the missing ones (a folder is not a file) by id";

    // Sorting a sorted list again must change nothing, so the order may not depend on where the
    // entries stood before.
    BrowserItemOrder::sort (items, 4);
    EXPECT_EQ (labels (items), "link,ir2,ir3,ir10,dotted,gone,dir,dirlink,nofolder,relative");
}

TEST (BrowserItemOrder, AFolderTooLargeToReadForItsEntriesIsAskedAboutFileByFile)
{
    TestFolder folder;

    // These files belong to no entry. They make the folder far larger than the five entries that
    // ask about it.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE (folder.getFile().getChildFile ("other " + juce::String (i)).replaceWithText ("x"));

    for (auto* name : { "d.syx", "c.syx", "b.syx", "a.syx" })
        ASSERT_TRUE (folder.getFile().getChildFile (name).replaceWithText ("x"));

    auto items = entries ({ { "d", folder["d.syx"].getFullPathName() },
                            { "c", folder["c.syx"].getFullPathName() },
                            { "b", folder["b.syx"].getFullPathName() },
                            { "a", folder["a.syx"].getFullPathName() },
                            { "e", folder["e.syx"].getFullPathName() } });
    // The entry list already exists, so "c" now points to a file that is gone, and "e" had none
    // from the start. They end up last by id, 1 before 4, after a, b and d.
    ASSERT_TRUE (folder["c.syx"].deleteFile());

    BrowserItemOrder::sort (items, 4);
    EXPECT_EQ (labels (items), "a,b,d,c,e");
}
