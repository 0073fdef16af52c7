#include "AppTestFixture.h"
#include "app/ProgramTooltipWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** The framework reads the pointer from the display on the desktop's timer while any
    desktop-wide mouse listener exists; the timer is a private base of the desktop. */
bool desktopReadsThePointer()
{
    return ((const juce::Timer&) juce::Desktop::getInstance()).isTimerRunning();
}

/** A window on the display with a button that has a tip, and the program's tooltip window. The
    pointer is moved on the display, and the window's peer is sent each move, press and wheel
    move as the display sends them. */
struct ProgramTooltipWindowTest : public ::testing::Test
{
    static constexpr int delayMilliseconds = 300;

    juce::DocumentWindow window { "Tips", juce::Colours::darkgrey, 0 };
    juce::TextButton button { "Button" };
    std::unique_ptr<ProgramTooltipWindow> tips;

    void SetUp() override
    {
        button.setTooltip ("Saves the preset");
        button.setBounds (100, 100, 120, 40);
        auto content = std::make_unique<juce::Component>();
        content->setSize (400, 300);
        content->addAndMakeVisible (button);
        window.setContentOwned (content.release(), true);
        window.setTopLeftPosition (50, 50);
        window.setVisible (true);
        window.toFront (true);
        tips = std::make_unique<ProgramTooltipWindow> (delayMilliseconds);

        // Tips show only while one of the program's windows has the focus.
        ASSERT_TRUE (runUntil ([] { return juce::Process::isForegroundProcess(); }));
    }

    void TearDown() override { tips.reset(); }

    /** Runs the message loop until the condition holds; false after five seconds. */
    static bool runUntil (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 5000;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        return true;
    }

    /** Moves the pointer onto the button and waits until its tip shows. No tip shows where the
        last press was, so the pointer rests beside a press on the centre. */
    bool restOnTheButton()
    {
        moveTo (pointOnTheButton());
        return runUntil ([this] { return tips->isVisible() && tips->isOnDesktop(); });
    }

    /** A point on the button away from the last press. */
    juce::Point<int> pointOnTheButton() const
    {
        auto point = button.getScreenBounds().getCentre();

        if (juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownPosition().roundToInt() == point)
            point += { 20, 0 };

        return point;
    }

    /** Moves the display's pointer, and tells the window as the display tells it of a move. */
    void moveTo (juce::Point<int> screenPosition)
    {
        juce::Desktop::setMousePosition (screenPosition);
        sendAtPointer (juce::ModifierKeys());
    }

    /** Sends a mouse event to the window where the pointer is, as the display sends it. */
    void sendAtPointer (juce::ModifierKeys buttons)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = peer->globalToLocal (juce::Desktop::getMousePosition().toFloat());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

};

TEST_F (ProgramTooltipWindowTest, TheTipShowsAfterThePointerRestsOnTheButton)
{
    EXPECT_FALSE (tips->isVisible());
    const auto moved = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (restOnTheButton());

    EXPECT_GE (juce::Time::getMillisecondCounter() - moved, (juce::uint32) delayMilliseconds);
    EXPECT_TRUE (tips->getScreenBounds().getY() >= button.getScreenBounds().getCentreY());
    EXPECT_EQ (tips->getTipShowing(), "Saves the preset");
}

TEST_F (ProgramTooltipWindowTest, OnlyAPointerOverATipWaitsAndNothingReadsThePointer)
{
    // Over the window but not the button: nothing has a tip, so nothing waits.
    EXPECT_FALSE (desktopReadsThePointer());
    moveTo (window.getScreenBounds().getTopLeft() + juce::Point<int> (30, 60));
    EXPECT_FALSE (tips->isWaitingToShowATip());
    EXPECT_FALSE (tips->isVisible());

    // Over the button the delay runs; once the tip shows, nothing waits any more.
    moveTo (pointOnTheButton());
    EXPECT_TRUE (tips->isWaitingToShowATip());
    ASSERT_TRUE (runUntil ([this] { return tips->isVisible(); }));
    EXPECT_FALSE (tips->isWaitingToShowATip());
    EXPECT_FALSE (desktopReadsThePointer());

    // Off the button again: the tip hides at once and nothing waits.
    moveTo (window.getScreenBounds().getTopLeft() + juce::Point<int> (30, 60));
    EXPECT_FALSE (tips->isVisible());
    EXPECT_FALSE (tips->isWaitingToShowATip());
    EXPECT_FALSE (desktopReadsThePointer());
}

TEST_F (ProgramTooltipWindowTest, APressAWheelMoveOrLeavingTheButtonHidesTheShownTip)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases {
        { "press and release", [this]
          {
              sendAtPointer (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
              sendAtPointer (juce::ModifierKeys());
          } },
        { "wheel", [this]
          {
              auto* peer = window.getPeer();
              juce::MouseWheelDetails wheel { 0.0f, -0.25f, false, false, false };
              peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                      peer->globalToLocal (juce::Desktop::getMousePosition().toFloat()),
                                      juce::Time::currentTimeMillis(), wheel);
          } },
        { "leaving the button", [this] { moveTo (window.getScreenBounds().getTopLeft() + juce::Point<int> (30, 60)); } },
        { "leaving the window", [this] { moveTo (window.getScreenBounds().getBottomRight().translated (40, 40)); } },
    };

    for (const auto& [name, hide] : cases)
    {
        SCOPED_TRACE (name);

        // Away from the button, and back: the tip shows again.
        moveTo (window.getScreenBounds().getBottomRight().translated (40, 40));
        ASSERT_TRUE (runUntil ([this] { return ! tips->isVisible(); }));
        ASSERT_TRUE (restOnTheButton());

        hide();
        EXPECT_TRUE (runUntil ([this] { return ! tips->isVisible(); }));
        EXPECT_FALSE (tips->isWaitingToShowATip());
        EXPECT_TRUE (tips->getTipShowing().isEmpty());
    }
}

TEST_F (ProgramTooltipWindowTest, AWindowThatTakesTheFocusLaterShowsTipsToo)
{
    juce::DocumentWindow later { "Later", juce::Colours::darkgrey, 0 };
    juce::TextButton laterButton { "Later" };
    laterButton.setTooltip ("Opens the file");
    laterButton.setBounds (20, 20, 120, 40);
    later.setContentNonOwned (&laterButton, false);
    later.setBounds (500, 50, 200, 100);
    later.setVisible (true);
    later.toFront (true);

    // The window tells the tooltip window of its mouse from the moment it has the focus: the
    // pointer stays on its button, trembling by a pixel as a hand does, until a tip shows.
    const auto point = laterButton.getScreenBounds().getCentre() + juce::Point<int> (20, 0);
    int moves = 0;

    ASSERT_TRUE (runUntil ([&]
                           {
                               const auto at = point.translated (++moves % 2, 0);
                               juce::Desktop::setMousePosition (at);

                               if (auto* peer = later.getPeer())
                                   peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                                           peer->globalToLocal (at.toFloat()), juce::ModifierKeys(),
                                                           juce::MouseInputSource::defaultPressure,
                                                           juce::MouseInputSource::defaultOrientation,
                                                           juce::Time::currentTimeMillis());

                               return tips->isVisible();
                           }));
    EXPECT_EQ (tips->getTipShowing(), "Opens the file");
}

TEST_F (AppTest, WithTooltipsOnTheIdleProgramDoesNotReadThePointer)
{
    auto archive = builtInArchive();
    ASSERT_TRUE (app->startUp (*archive));
    app->setTooltipsEnabled (true);
    ASSERT_NE (app->getTooltipWindow(), nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_FALSE (desktopReadsThePointer());
    EXPECT_FALSE (app->getTooltipWindow()->isWaitingToShowATip());
    app->shutdown();
}
} // namespace
