#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "tools/PresetLevelingWindow.h"

namespace
{
/** The program restarted on a stored place of the levelling window, its main window moved away
    from the middle of the display, connected and idle. */
struct ToolWindowPlacementTest : public SimulatedWindowTest, public ::testing::WithParamInterface<const char*>
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        app->shutdown();

        auto* settings = app->getConfiguration();
        settings->set (Setting::levelingWindowState, GetParam());
        settings->saveSettings();

        // Started again on the stored place, as the next start of the program reads it.
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        window->setTopLeftPosition (40, 30);
        ASSERT_TRUE (settleAfterConnecting());
    }

    PresetLevelingWindow& leveling() const { return *content->getPanels().getLevelingWindow(); }

    bool openWithCtrlL()
    {
        pressKey (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0));
        return leveling().isShowing();
    }
};

/** The program against the simulated KR5, as it starts. */
struct ToolWindowFocusTest : public SimulatedWindowTest
{
};
} // namespace

TEST_P (ToolWindowPlacementTest, AToolWindowWithoutAUsablePlaceOpensCentredOnTheMainWindow)
{
    ASSERT_TRUE (openWithCtrlL());
    EXPECT_LE (leveling().getBounds().getCentre().getDistanceFrom (window->getBounds().getCentre()), 1)
        << leveling().getBounds().toString() << " over " << window->getBounds().toString();

    // Closed and opened again, it keeps the place it had.
    leveling().setTopLeftPosition (leveling().getX() + 30, leveling().getY() + 20);
    const auto moved = leveling().getBounds();
    pressKey (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_FALSE (leveling().isVisible());
    ASSERT_TRUE (openWithCtrlL());
    EXPECT_EQ (leveling().getBounds(), moved);
}

INSTANTIATE_TEST_SUITE_P (StoredPlaces, ToolWindowPlacementTest,
                          ::testing::Values ("", "-5000 -5000 582 528", "9000 200 582 528"));

TEST_F (ToolWindowFocusTest, ClosingAToolWindowGivesTheKeyboardFocusBackToTheMainWindow)
{
    ASSERT_TRUE (settleAfterConnecting());
    auto& leveling = *content->getPanels().getLevelingWindow();

    pressKey (juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_TRUE (leveling.isShowing());
    ASSERT_TRUE (WidgetTesting::pumpUntil ([&leveling] { return leveling.hasKeyboardFocus (true); }, 2000))
        << "the levelling window takes the focus";

    leveling.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_FALSE (leveling.isVisible());
    EXPECT_TRUE (WidgetTesting::pumpUntil ([this] { return window->hasKeyboardFocus (true); }, 2000))
        << "the main window has the focus again";
}
