/*
 * Runs command ids through a real Ded3CommandTarget and judges them by what they leave behind: ids
 * recorded by the window content, changed settings, ticked menu items or prompts shown. The
 * fixture wires the target to settings and content of its own, and replaces the external launcher
 * and the prompts with recording ones. The tests read those records after each call or after a
 * whole run. One test also walks the chain of command areas behind the target, to check that each
 * registered id has one owner.
 */
#include "commands/Ded3CommandTarget.h"
#include "platform/ExternalLauncher.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "support/RecordingCommandContent.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
/** Settings that keep their work folders in a test folder and write no file. */
SettingsStorage storageIn (const juce::File& folder)
{
    // Both folders point at the same test folder, so whatever the settings place under either one
    // goes away with the fixture's TestFolder.
    SettingsStorage storage;
    storage.documentsFolder = folder;
    storage.applicationDataFolder = folder;
    return storage;
}

/** A command target whose window content records the browser commands, over settings of the
    test's own. */
class BrowserCommandTest : public ::testing::Test
{
protected:
    // The target is given plain pointers to the settings and the content, so both have to outlive
    // it. The member order below sees to that.
    BrowserCommandTest()
    {
        target->setSettings (settings.get());
        target->setContent (&content);
    }

    // Asks the target for a fresh description on each call, so the answer follows the settings as
    // they are now and not as they were when a menu was built.
    bool ticked (int id)
    {
        juce::ApplicationCommandInfo info (id);
        target->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
    }

    // Declared first, because the settings further down are built from its path and must be gone
    // before the folder is.
    TestFolder folder;
    juce::StringArray launched;
    // Returning true reports a successful launch to the caller while only the arguments are kept,
    // so a command that opens something external starts no process during the tests.
    const ExternalLauncher recordingLauncher { [this] (const juce::StringArray& arguments)
                                               {
                                                   launched.addArray (arguments);
                                                   return true;
                                               } };
    const ExternalLauncher::ScopedOverride useRecordingLauncher { recordingLauncher };
    ScriptedPromptService prompts;
    RecordingCommandContent content;
    std::unique_ptr<KR5GlobalConfiguration> settings = std::make_unique<KR5GlobalConfiguration> (storageIn (folder.getFile()));
    // Declared last and therefore destroyed first, while the settings, content and prompts it may
    // use still exist.
    std::unique_ptr<Ded3CommandTarget> target = std::make_unique<Ded3CommandTarget>();
};
} // namespace

TEST_F (BrowserCommandTest, BrowserCommandsGoToTheManagerAndNeverSayComingSoon)
{
    std::vector<int> ids;

    // The run is inclusive and relies on the ids from browserShowHide to browserSortInOrderAdded
    // being consecutive; ids outside it are appended below.
    for (int id = CommandTables::browserShowHide; id <= CommandTables::browserSortInOrderAdded; ++id)
        ids.push_back (id);

    for (int id : { (int) CommandTables::browserShowInFolder, (int) CommandTables::browserSortByDate, (int) CommandTables::browserSortByFileName })
        ids.push_back (id);

    for (int id = CommandTables::firstHighScratchpad; id <= CommandTables::lastHighScratchpad; ++id)
        ids.push_back (id);

    for (auto id : ids)
        // A packed move that starts nothing says so, so that the grid drops its preview at once.
        EXPECT_EQ (target->invokeCommand (id), id != CommandTables::moveBlock) << id;

    // Comparing whole vectors checks order and number as well: an id that reached the content
    // twice, late or not at all would make the lists differ.
    EXPECT_EQ (content.browserCommands, ids);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");
}

// Invokes each import setting's command, then checks the stored value and the ticks of its whole
// group.
TEST_F (BrowserCommandTest, CabImportSettingsTickExactlyOneItemEach)
{
    struct Row
    {
        int id;
        std::initializer_list<int> group;
        // A function rather than a number, because the setting has to be read after the row's
        // command has run, not when the table is built.
        std::function<int()> value;
        int expected;
    };

    // Copying an initializer_list does not copy its elements, so the rows refer to the arrays
    // behind these named lists, which must stay in scope while the rows are used.
    const std::initializer_list<int> processing { 2225, 2226, 2227 }, output { 2228, 2229 }, wav { 2232, 2233, 2234 };
    // The expected value is the id's place in its group, counted from 1: 2225, 2226 and 2227 store
    // 1, 2 and 3. Within a group, successive rows expect different values (3, 1, 2 for
    // processing), so after a group's first row a command that changed nothing would fail.
    const Row rows[] = {
        { 2227, processing, [this] { return settings->get (Setting::irProcessingMode); }, 3 },
        { 2225, processing, [this] { return settings->get (Setting::irProcessingMode); }, 1 },
        { 2226, processing, [this] { return settings->get (Setting::irProcessingMode); }, 2 },
        { 2229, output, [this] { return settings->get (Setting::irOutputFormat); }, 2 },
        { 2228, output, [this] { return settings->get (Setting::irOutputFormat); }, 1 },
        { 2232, wav, [this] { return settings->get (Setting::wavImportFormat); }, 1 },
        { 2234, wav, [this] { return settings->get (Setting::wavImportFormat); }, 3 },
        { 2233, wav, [this] { return settings->get (Setting::wavImportFormat); }, 2 },
    };

    for (const auto& row : rows)
    {
        EXPECT_TRUE (target->invokeCommand (row.id));
        EXPECT_EQ (row.value(), row.expected) << row.id;

        // Looks at the entire group, so an old tick that stays on beside the new one is caught
        // too.
        for (auto other : row.group)
            EXPECT_EQ (ticked (other), other == row.id) << row.id << " ticks " << other;
    }

    EXPECT_TRUE (content.browserCommands.empty());
    EXPECT_TRUE (prompts.shown.empty());
}

// Collects the offending ids in lists instead of stopping at the first, so that one run names
// every command without an owner or with a placeholder prompt.
TEST_F (BrowserCommandTest, EveryRegisteredCommandHasAnAreaThatActsOnIt)
{
    juce::Array<juce::CommandID> ids;
    target->getAllCommands (ids);
    // These two ids are tested whether or not the target lists them; addIfNotAlreadyThere keeps
    // them from being run twice.
    ids.addIfNotAlreadyThere (CommandTables::browserTabHelp);
    ids.addIfNotAlreadyThere (CommandTables::closePanels);
    juce::StringArray comingSoon, withoutArea;

    for (auto id : ids)
    {
        // The command is listed by exactly one target of the chain behind the program's target.
        auto* area = target->getFirstArea()->getTargetForCommand (id);

        // Three cases count as a missing area: nobody lists the id, the search ends at the
        // program's target itself, or a search started just behind the owner finds a second one.
        if (area == nullptr || area == target.get()
            || (area->getNextCommandTarget() != nullptr && area->getNextCommandTarget()->getTargetForCommand (id) != nullptr))
            withoutArea.add (juce::String (id));

        // Cleared for each id, so that a prompt found below belongs to the command just invoked.
        prompts.shown.clear();
        // A packed move that starts nothing says so, so that the grid drops its preview at once.
        EXPECT_EQ (target->invokeCommand (id), id != CommandTables::moveBlock) << id;

        for (const auto& shown : prompts.shown)
            if (shown.prompt.text == "Coming soon.")
                comingSoon.add (juce::String (id) + " " + shown.prompt.title);
    }

    EXPECT_TRUE (withoutArea.isEmpty()) << withoutArea.joinIntoString (", ");
    EXPECT_TRUE (comingSoon.isEmpty()) << comingSoon.joinIntoString (", ");
}

TEST_F (BrowserCommandTest, AnIdThatNoAreaOwnsIsNotPerformedAndSaysNothing)
{
    juce::Array<juce::CommandID> ids;
    target->getAllCommands (ids);
    // The refusals below mean something only while this id is unregistered, so the test stops here
    // if it ever becomes a listed command.
    ASSERT_FALSE (ids.contains (CommandTables::recentPreset));

    EXPECT_FALSE (target->invokeCommand (CommandTables::recentPreset));
    EXPECT_FALSE (target->invokeCommand (9999));
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_TRUE (content.browserCommands.empty());
}
