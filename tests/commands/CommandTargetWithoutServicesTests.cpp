/*
 * Exercises the command target and the menu bar model with nothing attached: no settings, window
 * content, device manager or command manager. Commands must then still be described, and invoking
 * them has to end quietly, without a crash or a prompt. Menus have to fall back on the flags in
 * their table rows. The last test compares the target's descriptions with those of the area that
 * owns each command, and checks that the other areas keep their hands off it.
 */
#include "commands/Ded3CommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "commands/PresetCommandTarget.h"
#include "menus/CommandTables.h"
#include "support/ScriptedPromptService.h"

#include <gtest/gtest.h>

namespace
{
// A new ApplicationCommandInfo has no flags set, so a command counts as active unless the target
// marks it disabled; an id left undescribed would count as active too.
bool isActive (Ded3CommandTarget& target, int id)
{
    juce::ApplicationCommandInfo info (id);
    target.getCommandInfo (id, info);
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

// The iterator stays on the top level of the menu, so the items of a submenu have to be read by
// passing that submenu itself. With enabledOnly, greyed items are left out.
juce::StringArray textsOf (const juce::PopupMenu& menu, bool enabledOnly)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator && (! enabledOnly || it.getItem().isEnabled))
            texts.add (it.getItem().text);

    return texts;
}
} // namespace

// Goes through the target's entry points one after another on a single instance, so later calls
// also run against whatever state the earlier ones left.
TEST (CommandTargetWithoutServices, DescribesAndPerformsWithoutCrashing)
{
    ScriptedPromptService prompts;
    Ded3CommandTarget target;
    juce::Array<juce::CommandID> ids;
    target.getAllCommands (ids);

    juce::Array<int> active;

    for (auto id : ids)
        if (isActive (target, id))
            active.add (id);

    // Array comparison is by position, so a newly registered command that needs no device has to
    // be entered here at its place in the registration order.
    EXPECT_EQ (active, juce::Array<int> ({ 1316, 1400, 1401, 1402, 2300, 2303, 2302, 2301, 2548, 2549, 1900 }))
        << "no link: the commands that need no device, in registration order";

    // True here means that the command was recognised and handled, not that anything visible
    // happened; the empty prompt list shows that it stayed silent.
    EXPECT_TRUE (target.invokeCommand (CommandTables::preferences)) << "no window: nothing happens";
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_TRUE (target.invokeCommand (CommandTables::undo));
    EXPECT_TRUE (target.invokeCommand (CommandTables::refreshAfterNewFirmware));
    EXPECT_TRUE (prompts.shown.empty());

    // A packed id carries a second value along with the command id and goes through the same
    // invokeCommand as a plain one, so the missing services have to be tolerated on this path too.
    EXPECT_TRUE (target.invokeCommand (packCommandId (1000, 0x7FFF))) << "no device manager: no snapshot starts";
    EXPECT_TRUE (prompts.shown.empty());

    EXPECT_TRUE (target.invokeCommand (packCommandId (2200, 0x7FFF))) << "the browser's command: no manager, nothing happens";
    EXPECT_TRUE (prompts.shown.empty());

    EXPECT_TRUE (target.invokeCommand (packCommandId (1102, 0x7FFF))) << "no device manager: the library save starts nothing";
    EXPECT_TRUE (prompts.shown.empty());

    // The Tools commands are built: without a window content they do nothing.
    prompts.shown.clear();

    for (auto id : { 1300, 1301, 1310, 1315, 2405, 2406, 2407, 2513, 2514, 2515, 2547 })
        EXPECT_TRUE (target.invokeCommand (id)) << id;

    EXPECT_TRUE (prompts.shown.empty());

    EXPECT_FALSE (target.insertBlock (58)) << "no main window";
    // With no grid the answer depends on the effect id: 46 is refused, while 2 on the next line is
    // accepted.
    EXPECT_FALSE (target.requestSelectEffect (46)) << "no grid holds it";
    EXPECT_TRUE (target.requestSelectEffect (2));

    // Without a device manager neither reload may leave a request behind, so the request number
    // stays 0.
    target.getPresets().reloadDeviceData (0);
    target.getPresets().reloadDeviceData (3);
    EXPECT_EQ (target.getPresets().getManagerRequest(), 0);

    // A broadcaster the target does not know: its change message must pass without harm and leave
    // the target ready.
    juce::ChangeBroadcaster stranger;
    target.changeListenerCallback (&stranger);
    EXPECT_TRUE (target.isReady());
    EXPECT_EQ (buildCommandTooltip (target, 1301), "") << "no command manager";
}

TEST (CommandTargetWithoutServices, MenusBuiltWithoutTheCommandManagerUseTheRowsFlags)
{
    ScriptedPromptService prompts;
    KR5MenuBarModel model (nullptr);

    const auto preset = model.getMenuForIndex (0, "Preset");
    // Taken together, the two lines show that the item is in the menu but greyed, not that it is
    // missing.
    EXPECT_FALSE (textsOf (preset, true).contains ("Save a Copy..."));
    EXPECT_TRUE (textsOf (preset, false).contains ("Save a Copy..."));
    EXPECT_TRUE (textsOf (preset, true).contains ("Save Preset"));

    juce::PopupMenu::MenuItemIterator it (preset);
    // Borrowed from the item inside the preset menu, which owns the submenu, so it is valid only
    // as long as that menu exists.
    const juce::PopupMenu* recent = nullptr;

    while (it.next())
        if (it.getItem().text == "Recent Presets")
            recent = it.getItem().subMenu.get();

    // Stops the test before the pointer is dereferenced if the menu has no such submenu.
    ASSERT_NE (recent, nullptr);
    // An empty list still gets one item, a disabled placeholder, so the submenu can open without
    // offering anything to choose.
    EXPECT_EQ (textsOf (*recent, false), juce::StringArray ("<Empty>"));
    EXPECT_TRUE (textsOf (*recent, true).isEmpty());

    EXPECT_EQ (model.getMenuBarBounds(), juce::Rectangle<int>());
    model.menuItemSelected (packCommandId (2000, 58), 1); // no target: nothing
    model.menuItemSelected (packCommandId (2545, 3), 0);  // no device manager: nothing
    EXPECT_TRUE (prompts.shown.empty());
}

TEST (CommandTargetWithoutServices, EachCommandIsDescribedByTheOneAreaThatListsIt)
{
    ScriptedPromptService prompts;
    Ded3CommandTarget target;
    juce::Array<juce::CommandID> ids;
    target.getAllCommands (ids);
    // With no ids the loop below would check nothing and the test would still pass.
    ASSERT_FALSE (ids.isEmpty());

    for (auto id : ids)
    {
        SCOPED_TRACE (id);
        auto* owner = target.getFirstArea()->getTargetForCommand (id);
        ASSERT_NE (owner, nullptr);

        // The same command is described twice, once through the program's target and once by its
        // owner directly. Equal fields show that the target hands on the owner's description
        // unchanged.
        juce::ApplicationCommandInfo viaTarget (id), viaOwner (id);
        target.getCommandInfo (id, viaTarget);
        owner->getCommandInfo (id, viaOwner);
        EXPECT_EQ (viaTarget.shortName, viaOwner.shortName);
        EXPECT_EQ (viaTarget.description, viaOwner.description);
        EXPECT_EQ (viaTarget.categoryName, viaOwner.categoryName);
        EXPECT_EQ (viaTarget.flags, viaOwner.flags);
        EXPECT_EQ (viaTarget.defaultKeypresses, viaOwner.defaultKeypresses);

        // Every other area leaves the command alone, so that JUCE passes it along the chain.
        for (auto* other = target.getFirstArea(); other != nullptr; other = other->getNextCommandTarget())
        {
            if (other == owner)
                continue;

            // The flag is set beforehand as a marker: an area that filled in the description of a
            // foreign command would give it a name or change the flags, and either one fails the
            // checks below.
            juce::ApplicationCommandInfo untouched (id);
            untouched.flags = juce::ApplicationCommandInfo::isDisabled;
            other->getCommandInfo (id, untouched);
            EXPECT_EQ (untouched.flags, juce::ApplicationCommandInfo::isDisabled);
            EXPECT_TRUE (untouched.shortName.isEmpty());
            // Returning false is what tells JUCE to try the next target; an area that returned
            // true for a foreign id would swallow the command before its owner saw it.
            EXPECT_FALSE (other->perform (juce::ApplicationCommandTarget::InvocationInfo (id)));
        }
    }

    EXPECT_TRUE (prompts.shown.empty());
}
