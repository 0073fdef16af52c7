#include "AppTestFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "support/PeerInput.h"
#include "support/TestFolder.h"
#include "support/WidgetTesting.h"
#include "support/WindowManagerSession.h"
#include "widgets/QelLookAndFeel.h"

using namespace WidgetTesting;

namespace
{
/** How the window is maximised: its title bar's button, or Settings > View > Full Screen. */
enum class MaximiseBy
{
    titleBarButton,
    fullScreenCommand
};

/** Whether a window manager handles the window, as on a desktop, or the program alone does, as
    in a kiosk session or on a bare virtual display; the window manager may keep a strip along
    the top of the screen free, as for a panel. */
enum class DesktopKind
{
    bare,
    windowManager,
    windowManagerWithPanel
};

/** The height of the strip the window manager keeps free for a panel. */
constexpr int panelHeight = 40;

struct MaximiseCase
{
    MaximiseBy by;
    DesktopKind desktop;
};

struct MaximiseWindowTest : public AppTest, public ::testing::WithParamInterface<MaximiseCase>
{
    TestFolder folder;
    std::unique_ptr<WindowManagerSession> windowManager;
    MainAppWindow* window = nullptr;

    void SetUp() override
    {
        if (const auto desktop = GetParam().desktop; desktop != DesktopKind::bare)
        {
            juce::File configuration;

            if (desktop == DesktopKind::windowManagerWithPanel)
            {
                configuration = folder["rc.xml"];
                ASSERT_TRUE (configuration.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                            "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                                            "  <margins><top>" + juce::String (panelHeight) + "</top></margins>\n"
                                                            "</openbox_config>\n"));
            }

            windowManager = std::make_unique<WindowManagerSession> (configuration);
            ASSERT_TRUE (windowManager->isRunning()) << windowManager->getError();
        }

        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        window = app->getMainWindow();
        ASSERT_NE (window, nullptr);
        ASSERT_NE (window->getMaximiseButton(), nullptr);

        // A window manager frames a new window and places it, which the window then hears of.
        if (windowManager != nullptr)
        {
            for (int i = 0; i < 1000 && ! WindowManagerSession::hasFramed (*window); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            ASSERT_TRUE (WindowManagerSession::hasFramed (*window)) << "the window manager frames the window";
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
    }

    void TearDown() override
    {
        app->shutdown();
        windowManager.reset();
    }

    /** The display's area less the panel's strip. */
    juce::Rectangle<int> userArea() const
    {
        const auto& display = *juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
        return display.totalArea.withTrimmedTop (GetParam().desktop == DesktopKind::windowManagerWithPanel ? panelHeight : 0);
    }

    /** The window's bounds once they are the expected ones, or after a second of real time: a
        window manager applies each change of the window's place when it gets to it, and the
        window hears of it only then, so a late answer to an earlier change can come first. */
    juce::Rectangle<int> settledBounds (juce::Rectangle<int> expected) const
    {
        for (int i = 0; i < 200 && window->getBounds() != expected; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return window->getBounds();
    }

    void clickMaximise()
    {
        PeerInput::pressOn (*window->getPeer(), *window->getMaximiseButton());
        pumpMessages();
    }

    void maximise()
    {
        if (GetParam().by == MaximiseBy::titleBarButton)
            clickMaximise();
        else
            app->getCommandManager().invokeDirectly (CommandTables::fullScreen, false);

        pumpMessages();
    }
};
} // namespace

TEST_P (MaximiseWindowTest, MaximisedFillsTheUserAreaWithTheEditorCentredAndTheButtonRestores)
{
    const auto area = userArea();
    const auto before = window->getBounds();
    ASSERT_NE (before, area);
    EXPECT_TRUE (area.contains (before)) << "placed out of the panel's strip: " << before.toString();
    EXPECT_FALSE (window->getMaximiseButton()->getToggleState());

    maximise();
    EXPECT_EQ (settledBounds (area), area);
    EXPECT_TRUE (window->getMaximiseButton()->getToggleState()) << "the button shows \"restore\"";

    // The editor at the largest scale that fits, centred; the surround in the panel colour.
    auto* content = window->getContent();
    const auto contentArea = window->getLocalBounds().reduced (1).withTrimmedTop (window->getTitleBarHeight());
    EXPECT_TRUE (content->getHeight() == contentArea.getHeight() || content->getWidth() == contentArea.getWidth())
        << content->getBounds().toString() << " in " << contentArea.toString();
    EXPECT_LE (std::abs (content->getBounds().getCentreX() - contentArea.getCentreX()), 1);
    EXPECT_LE (std::abs (content->getBounds().getCentreY() - contentArea.getCentreY()), 1);
    EXPECT_NEAR (content->getScaleFactor(),
                 juce::jmin ((double) contentArea.getWidth() / window->getDefaultWidth(),
                             (double) contentArea.getHeight() / 932.0),
                 0.002);

    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    const auto panel = app->getLookAndFeel().getPalette().panel;
    const auto strip = contentArea.withRight (content->getX());
    ASSERT_GT (strip.getWidth(), 100);
    EXPECT_EQ (countPixelsNear (image, strip.reduced (2), panel, 2), strip.reduced (2).getWidth() * strip.reduced (2).getHeight());

    clickMaximise();
    EXPECT_EQ (settledBounds (before), before) << "the size before";
    EXPECT_FALSE (window->getMaximiseButton()->getToggleState());
    EXPECT_EQ (content->getBounds(), window->getLocalBounds().reduced (1).withTrimmedTop (window->getTitleBarHeight()));

    // "Normal Size" from maximised: the default size where the maximised window's corner was.
    maximise();
    app->getCommandManager().invokeDirectly (CommandTables::normalSize, false);
    pumpMessages();
    const auto normal = area.withSize (window->getDefaultWidth(), window->getDefaultHeight());
    EXPECT_EQ (settledBounds (normal), normal);
    EXPECT_FALSE (window->getMaximiseButton()->getToggleState());
}

INSTANTIATE_TEST_SUITE_P (Ways, MaximiseWindowTest,
                          ::testing::Values (MaximiseCase { MaximiseBy::titleBarButton, DesktopKind::bare },
                                             MaximiseCase { MaximiseBy::fullScreenCommand, DesktopKind::bare },
                                             MaximiseCase { MaximiseBy::titleBarButton, DesktopKind::windowManager },
                                             MaximiseCase { MaximiseBy::fullScreenCommand, DesktopKind::windowManager },
                                             MaximiseCase { MaximiseBy::titleBarButton, DesktopKind::windowManagerWithPanel },
                                             MaximiseCase { MaximiseBy::fullScreenCommand, DesktopKind::windowManagerWithPanel }),
                          [] (const ::testing::TestParamInfo<MaximiseCase>& testCase)
                          {
                              const auto desktop = testCase.param.desktop;
                              return std::string (testCase.param.by == MaximiseBy::titleBarButton ? "TitleBarButton" : "FullScreenCommand")
                                     + (desktop == DesktopKind::windowManagerWithPanel ? "UnderAWindowManagerWithAPanel"
                                        : desktop == DesktopKind::windowManager        ? "UnderAWindowManager"
                                                                                       : "OnABareDisplay");
                          });
