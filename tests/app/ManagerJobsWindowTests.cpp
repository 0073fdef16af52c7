#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "manager/ManageSlotEditor.h"
#include "manager/ZibManageDialog.h"
#include "settings/KR5GlobalConfiguration.h"
#include "widgets/QELProgressBar.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"

namespace
{
constexpr int amp1 = 58, firstSlot = 1, secondSlot = 3;

/** The running program on the simulated KR5 with its preset manager open on two selected presets,
    each holding Amp 1. */
struct ManagerJobsWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        app->getConfiguration()->set (Setting::promptManagerLoad, false);
        app->getConfiguration()->setPresetNumberOffset (0);

        device->changeMemory ([] (SimulatedMemory& m)
                              {
                                  for (auto number : { firstSlot, secondSlot })
                                  {
                                      auto& grid = m.getPreset (number).grid;

                                      if (std::none_of (grid.begin(), grid.end(), [] (const auto& cell) { return cell.blockId == amp1; }))
                                          std::find_if (grid.begin() + 6, grid.end(), [] (const auto& cell) { return cell.blockId == 0; })->blockId = amp1;
                                  }
                              });

        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());

        pressKey (juce::KeyPress ('M', juce::ModifierKeys::commandModifier, 0));
        ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 200));

        // A click on one preset and a Ctrl+click on the other, through the window's peer.
        pressOn (*slots().getCell (firstSlot));
        ctrlClickOn (*slots().getCell (secondSlot));
        ASSERT_EQ (slots().getSelection().getNumSelected(), 2);
        ASSERT_TRUE (slots().getCell (firstSlot)->getSlot().isSelected());
        ASSERT_TRUE (slots().getCell (secondSlot)->getSlot().isSelected());
    }

    ZibManageDialog& manager() const { return *content->getPanels().getManageDialog(); }
    QelScrollableListCtrl& slots() const { return *manager().getSlotList(); }

    void ctrlClickOn (juce::Component& component)
    {
        auto& peer = *window->getPeer();
        const auto position = peer.globalToLocal (component.localPointToGlobal (component.getLocalBounds().getCentre()).toFloat());
        const auto now = juce::Time::currentTimeMillis();
        const auto ctrl = juce::ModifierKeys::commandModifier;

        using Step = std::pair<int, juce::int64>;

        // The display's event handling holds the keys in the current modifiers while it passes
        // the button events on; the framework builds each mouse event's keys from them.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (ctrl);

        for (auto [modifiers, time] : { Step { juce::ModifierKeys::leftButtonModifier | ctrl, now }, Step { ctrl, now + 1 } })
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys (modifiers),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);

        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Whether the slot menu's row for the command is enabled. */
    bool isMenuRowEnabled (int commandId)
    {
        auto menu = manager().getSlotEditor().buildSlotMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == commandId)
                return it.getItem().isEnabled;

        return false;
    }

    /** Ticks until the manager's job has ended; whether its progress bar showed meanwhile. */
    bool runJobToEnd (bool& progressShown)
    {
        progressShown = false;
        return tickUntil ([&]
                          {
                              progressShown |= manager().getProgressBar()->isVisible();
                              return manager().getJobs().getWorker() == nullptr;
                          },
                          3000);
    }

    bool isGreen (int slot) const
    {
        return slots().getCell (slot)->getPainter().getNumberColour() == juce::Colour (ZibManageDialog::committedNumberColour);
    }

    std::vector<juce::uint32> savedPresets() const
    {
        std::vector<juce::uint32> saved;

        for (const auto& message : requestsOfKind (paramKindSavePreset))
            saved.push_back (message.value);

        return saved;
    }
};
} // namespace

TEST_F (ManagerJobsWindowTest, ResetAmpBlocksRefreshesBothPresetsAndTurnsThemGreen)
{
    device->clearRequestLog();
    ASSERT_TRUE (isMenuRowEnabled (ManageSlotEditor::resetAmpsCommand));
    manager().getSlotEditor().performCommand (ManageSlotEditor::resetAmpsCommand);

    bool progressShown = false;
    ASSERT_TRUE (runJobToEnd (progressShown));
    EXPECT_TRUE (progressShown);
    EXPECT_FALSE (manager().getProgressBar()->isVisible());

    // The simulated KR5 runs firmware 12.00: one soft reset per channel of Amp 1, then the save.
    EXPECT_FALSE (requestsOfKind (paramKindBlockQueryGated).empty());
    EXPECT_EQ (savedPresets(), (std::vector<juce::uint32> { (juce::uint32) firstSlot, (juce::uint32) secondSlot }));
    EXPECT_TRUE (isGreen (firstSlot));
    EXPECT_TRUE (isGreen (secondSlot));
    EXPECT_TRUE (manager().areControlsEnabled());
}

TEST_F (ManagerJobsWindowTest, SaveAllBlocksToLibraryWritesTheirFilesAndReloadsTheLibrary)
{
    auto* library = devices->getBlockLibraryManager();
    ASSERT_NE (library, nullptr);
    const auto folder = library->getLibraryDirectory();

    ASSERT_TRUE (isMenuRowEnabled (ManageSlotEditor::saveBlocksCommand));
    manager().getSlotEditor().performCommand (ManageSlotEditor::saveBlocksCommand);
    bool progressShown = false;
    ASSERT_TRUE (runJobToEnd (progressShown));
    EXPECT_TRUE (progressShown);
    EXPECT_TRUE (isGreen (firstSlot));
    EXPECT_TRUE (isGreen (secondSlot));

    // One folder for the run, one sub-folder per preset, the blocks' files inside.
    const auto runs = folder.findChildFiles (juce::File::findDirectories, false);
    ASSERT_EQ (runs.size(), 1);
    const auto presets = runs[0].findChildFiles (juce::File::findDirectories, false);
    ASSERT_EQ (presets.size(), 2);

    for (const auto& presetFolder : presets)
        EXPECT_GE (presetFolder.getNumberOfChildFiles (juce::File::findFiles, "*.blk"), 3) << presetFolder.getFullPathName();

    // The library is loaded again from its folder, and holds the new entries.
    ASSERT_TRUE (tickUntil ([&] { return devices->getRunningOperations().isEmpty() && library->getNumEntries() > 0; }, 3000));
    EXPECT_EQ (library->getNumEntries(),
               presets[0].getNumberOfChildFiles (juce::File::findFiles, "*.blk") + presets[1].getNumberOfChildFiles (juce::File::findFiles, "*.blk"));
}
