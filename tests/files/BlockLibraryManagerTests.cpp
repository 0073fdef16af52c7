#include "files/BlockLibraryManager.h"
#include "platform/NoticeBoard.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "shell/SettingsStorage.h"
#include "shell/TestFolder.h"

#include <gtest/gtest.h>

TEST (BlockLibraryManager, MakesTheLibraryFolderOrPostsANoticeWhyItCannot)
{
    TestFolder folder;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5BlockLibraryManager library;
    library.setConfiguration (&settings);

    settings.setBlocksFolder (folder["blocks"]);
    library.setLibraryDirectory();
    EXPECT_TRUE (folder["blocks"].isDirectory());
    EXPECT_TRUE (notices.takeAll().empty());

    ASSERT_TRUE (folder["plain"].replaceWithText ("a file"));
    settings.setBlocksFolder (folder["plain/blocks"]);
    library.setLibraryDirectory();

    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
    EXPECT_EQ (posted[0].title, "Library");
    EXPECT_TRUE (posted[0].text.startsWith ("Unable to create Library directory: ")) << posted[0].text;
    EXPECT_TRUE (posted[0].text.endsWith ("\nPlease correct the Library path in the Preferences::Workspace."));
}
