/*
 * Starts the whole application for every test and checks its main window from the outside: size,
 * bubble messages, panels, quitting, stored bounds and resizing. MainWindowTest does the start-up
 * and keeps the window and settings at hand, and SimulatedPortsTest adds a simulated device as a
 * source of MIDI ports. Two tests build on AppTest directly, because they change the skin or the
 * stored settings before startUp runs. Nothing runs by itself here: timers and posted clicks need
 * the message loop to be dispatched, requests and device events need window->tick(), and the
 * bubble tests move time with a ManualClock.
 */
#include "AppTestFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "commands/PreferencesDialog.h"
#include "controls/BubbleMessageHost.h"
#include "controls/Z3BubbleMessage.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "editor/EffectEditorContent.h"
#include "footcontroller/KwSwitchEditor.h"
#include "tools/PresetLevelingWindow.h"
#include "tools/TunerContent.h"
#include "device/KR5DeviceManager.h"
#include "manager/ZibManageDialog.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedKR5.h"

namespace
{
// Both pointers are borrowed from app, so they are good only between SetUp and the shutdown in
// TearDown.
struct MainWindowTest : public AppTest
{
    MainAppWindow* window = nullptr;
    KR5GlobalConfiguration* settings = nullptr;

    void SetUp() override
    {
        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        window = app->getMainWindow();
        settings = app->getConfiguration();
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
        // both pointers unchecked. TearDown runs either way.
        ASSERT_NE (window, nullptr);
        ASSERT_NE (settings, nullptr);
    }

    void TearDown() override { app->shutdown(); }
};

/** Checks that the bubble stays visible up to the given time on the clock and is gone on the
    first timer tick after it. */
void expectShownFor (Z3BubbleMessage& bubble, ManualClock& clock, juce::uint32 milliseconds)
{
    // The limit itself still counts as shown: for 3000 the bubble must be visible at 3000 ms and
    // gone at 3001.
    clock.advance (milliseconds);
    // Real time passes here while the manual clock stands still, so a timer that hides the bubble
    // too early gets its chance to fire.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (bubble.isVisible()) << "still showing after " << (int) milliseconds << " ms";

    clock.advance (1);

    // Up to 100 rounds of 10 ms give the timer about a second to notice the new time; the loop
    // ends as soon as the bubble is hidden.
    for (int i = 0; i < 100 && bubble.isVisible(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_FALSE (bubble.isVisible()) << "gone after " << (int) milliseconds + 1 << " ms";
}

/** Runs the message loop until the condition holds; false when it does not within a second. */
template <typename Condition>
bool dispatchUntil (Condition&& condition)
{
    // At most 200 rounds of 5 ms. The condition is tested before each round, so one that already
    // holds returns without dispatching anything.
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // Asked once more so that a change made by the last round still counts. The condition may
    // therefore run again after it held and should have no side effects.
    return condition();
}

/** The first run of the bubble's text. */
const juce::TextLayout::Run& firstRun (const Z3BubbleMessage& bubble)
{
    // Needs a laid-out text with at least one line and one run, so call it only after a message
    // has been shown.
    return *bubble.getTextLayout().getLine (0).runs.getFirst();
}

struct SimulatedPortsTest : public MainWindowTest
{
    // A member rather than a local, so that it outlives its registration: TearDown takes it out of
    // the port manager before the fixture is destroyed.
    SimulatedKR5 device;
    MidiProcessing* midi = nullptr;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        midi = app->getMidiProcessing();
        // The provider has to be registered before the scan, otherwise the scan could not find its
        // ports.
        midi->getPortManager().addPortProvider (device);
        midi->scanPorts();
    }

    void TearDown() override
    {
        // The order is the reverse of the set-up: communication stops before its ports close, the
        // ports close before their provider goes, and the application, which supplies midi, shuts
        // down last.
        midi->stopCommunication (5000);
        midi->getPortManager().closeInput();
        midi->getPortManager().closeOutput();
        midi->getPortManager().removePortProvider (device);
        MainWindowTest::TearDown();
    }
};
} // namespace

TEST_F (MainWindowTest, HasTheDesignSizeAndTitle)
{
    EXPECT_EQ (window->getName(), "KR5-Edit");
    // The content is 1280 by 932; the window adds the border on both sides and, in height, the
    // title bar. The left border width stands for all sides.
    EXPECT_EQ (window->getDefaultWidth(), 1280 + 2 * window->getBorderThickness().getLeft());
    EXPECT_EQ (window->getDefaultHeight(),
               window->getTitleBarHeight() + 932 + 2 * window->getBorderThickness().getLeft());
    ASSERT_NE (window->getContent(), nullptr);
    // The zoom divides the content's width by the default width of the window, borders included,
    // not by 1280.
    EXPECT_NEAR (window->getZoomFactor(), (double) window->getContent()->getWidth() / window->getDefaultWidth(), 1e-9);
}

TEST_F (MainWindowTest, PauseIsRefusedWhileAToolPanelIsOpen)
{
    window->getContent()->getPanels().getPreferencesDialog()->showDialog();
    window->requestPauseToggle();
    // The request is answered in the tick, so the bubble can be checked only after it.
    window->tick();

    auto* bubble = window->getContent()->getBubbleMessage();
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getText(), "Communications can only be paused from the KR5-Edit home screen.");
    EXPECT_FALSE (app->getMidiProcessing()->isCommPaused());

    // With the panel closed nothing blocks a pause any more, so a request still pending would be
    // carried out by the next tick.
    window->getContent()->getPanels().getPreferencesDialog()->hideDialog();
    window->tick();
    EXPECT_FALSE (app->getMidiProcessing()->isCommPaused()) << "the request was dropped, not queued";
}

TEST_F (MainWindowTest, TheBubbleTakesTheSkinsStyleScaledWithTheContent)
{
    ManualClock clock;
    // Declared after the clock so that the override ends before the clock is destroyed, and set
    // before the message is shown so that its start time comes from the manual clock.
    MillisecondClock::ScopedOverride useClock { clock };
    auto* content = window->getContent();
    auto* bubble = content->getBubbleMessage();

    content->setSize (window->getDefaultWidth() * 2, content->getHeight() * 2);
    // The text height of 40 expected below follows only from a scale of exactly 2, hence the
    // assertion.
    ASSERT_DOUBLE_EQ (content->getScaleFactor(), 2.0);

    // A duration of -1 leaves the choice to the skin, which gives 3000 ms here.
    content->showBubbleMessage ("Preset saved", -1);

    EXPECT_TRUE (bubble->isVisible());
    EXPECT_TRUE (bubble->isAlwaysOnTop());
    EXPECT_EQ (bubble->getText(), "Preset saved");
    EXPECT_FLOAT_EQ (firstRun (*bubble).font.getHeight(), 40.0f) << "20 in the skin, times 2";
    EXPECT_EQ (firstRun (*bubble).colour, juce::Colour (0xffe0e3e6));
    EXPECT_EQ (bubble->findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xff3a3d41));
    EXPECT_NEAR (bubble->getBounds().getCentreX(), content->getX() + content->getWidth() / 2, 1)
        << "pointing at the top centre";
    expectShownFor (*bubble, clock, 3000);

    // A duration passed in replaces the skin's and counts from the moment of showing: the clock
    // already stands at 3001, so this bubble is visible at 3501 and gone at 3502.
    content->showBubbleMessage ("Short", 500);
    expectShownFor (*bubble, clock, 500);
}

TEST_F (MainWindowTest, TheManagerShowsItsNoticesInTheContentsBubble)
{
    auto* content = window->getContent();
    auto* manager = content->getPanels().getManageDialog();
    // The search climbs the parent chain, so it succeeds only while the manager sits somewhere
    // below a BubbleMessageHost.
    auto* host = manager->findParentComponentOfClass<BubbleMessageHost>();
    ASSERT_EQ (host, static_cast<BubbleMessageHost*> (content)) << "the manager finds the content among its parents";

    host->showBubbleMessage ("Export complete.", -1);

    EXPECT_TRUE (content->getBubbleMessage()->isVisible());
    EXPECT_EQ (content->getBubbleMessage()->getText(), "Export complete.");
}

TEST_F (AppTest, WithoutItsSkinSectionTheBubbleIsBlackOnWhiteForTwoSeconds)
{
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    const auto skin = builtInEntry ("__components.xml");
    const auto sectionStart = skin.indexOf ("<PauseModeBubbleMsgSkin");
    // The search for the end begins at the section's start, and the 2 takes in the characters "/>"
    // themselves, so the whole element is cut out.
    const auto sectionEnd = skin.indexOf (sectionStart, "/>") + 2;
    ASSERT_GT (sectionStart, 0);
    InMemoryArchive archive ({ { "__components.xml", skin.replaceSection (sectionStart, sectionEnd - sectionStart, {}) } });
    ASSERT_TRUE (app->startUp (archive.get()));

    auto* content = app->getMainWindow()->getContent();
    auto* bubble = content->getBubbleMessage();
    content->showBubbleMessage ("Preset saved", -1);

    // The window keeps the size it started with, so the expected height is worked out from the
    // current scale instead of a fixed number.
    EXPECT_FLOAT_EQ (firstRun (*bubble).font.getHeight(), 12.0f * (float) content->getScaleFactor());
    EXPECT_EQ (firstRun (*bubble).colour, juce::Colours::black);
    EXPECT_EQ (bubble->findColour (juce::BubbleComponent::backgroundColourId), juce::Colours::white);
    expectShownFor (*bubble, clock, 2000);

    // MainWindowTest does this in TearDown; a test that calls startUp itself also has to shut
    // down.
    app->shutdown();
}

TEST_F (MainWindowTest, QuitIsRefusedWhileTheManagerIsOpen)
{
    auto* manager = window->getContent()->getPanels().getManageDialog();
    manager->setVisible (true);

    EXPECT_FALSE (window->canQuit());
    EXPECT_EQ (prompts.texts(), juce::StringArray ("Please close Manage Presets/Cabs before exiting the application."));

    manager->setVisible (false);
    // The recent presets are filled and the window state emptied first, so the values found after
    // canQuit must have been written by it.
    app->getDeviceManager()->getNames().getRecentPresets().fromString ("12,7,3,");
    settings->set (Setting::mainWindowState, {});

    // canQuit is more than a question: when it agrees, it has also stored the window state and the
    // recent presets and paused communication.
    EXPECT_TRUE (window->canQuit());
    EXPECT_TRUE (settings->get (Setting::mainWindowState).isNotEmpty());
    EXPECT_EQ (settings->get (Setting::presetMru), "12,7,3,");
    EXPECT_TRUE (app->getMidiProcessing()->isCommPaused());
}


TEST_F (MainWindowTest, TheSettingsButtonOpensPreferencesThatEscapeAndTheirButtonClose)
{
    auto* preferences = window->getContent()->getPanels().getPreferencesDialog();
    auto* settingsButton = app->getLookAndFeel().getSettingsButton();
    ASSERT_NE (settingsButton, nullptr);

    // triggerClick only posts the click, so its effect has to be waited for. The direct keyPressed
    // call further down works at once.
    settingsButton->triggerClick();
    ASSERT_TRUE (dispatchUntil ([preferences] { return preferences->isVisible(); }));
    EXPECT_EQ (window->getVisiblePanel(), preferences);

    EXPECT_TRUE (preferences->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (preferences->isVisible());
    EXPECT_EQ (window->getVisiblePanel(), nullptr) << "the window is free again";

    settingsButton->triggerClick();
    ASSERT_TRUE (dispatchUntil ([preferences] { return preferences->isVisible(); }));
    ASSERT_NE (preferences->getCloseButton(), nullptr);
    preferences->getCloseButton()->triggerClick();
    EXPECT_TRUE (dispatchUntil ([preferences] { return ! preferences->isVisible(); }));
}

TEST_F (SimulatedPortsTest, APortPairInUseOpensPreferencesThatClose)
{
    settings->set (Setting::midiIn, "KR5");
    settings->set (Setting::midiOut, "KR5");
    window->getLinkSupervisor().tryOpenConfiguredPorts();
    ASSERT_TRUE (midi->getPortManager().isInputOpen());

    // The event is only queued here; the tick handles it, closing the ports and raising a single
    // prompt.
    app->getDeviceManager()->getEvents().postEvent (DeviceEvent::portLockFailed, 0, 0);
    window->tick();
    EXPECT_FALSE (midi->getPortManager().isInputOpen());
    EXPECT_EQ (prompts.texts().size(), 1);

    auto* preferences = window->getContent()->getPanels().getPreferencesDialog();
    ASSERT_TRUE (dispatchUntil ([preferences] { return preferences->isVisible(); })) << "the preferences open";
    EXPECT_TRUE (preferences->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (preferences->isVisible());
}

TEST_F (AppTest, TheWindowStartsInsideTheDisplayWhereverItWasStored)
{
    auto archive = builtInArchive();
    auto* settings = app->getConfiguration();
    const auto userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // Each text reads x, y, width, height: nothing stored, a top edge above the display, far off
    // to the upper left, far off to the lower right, and a window of 6000 by 4500.
    for (const auto* stored : { "", "100 -97 1282 962", "-5000 -5000 1282 962", "9000 9000 800 600", "0 0 6000 4500" })
    {
        settings->set (Setting::mainWindowState, stored);
        settings->saveSettings();
        ASSERT_TRUE (app->startUp (*archive));

        auto* window = app->getMainWindow();
        const auto bounds = window->getBounds();
        EXPECT_TRUE (userArea.contains (bounds)) << "stored \"" << stored << "\" gave " << bounds.toString();
        // Fitting the window into the display must keep its proportions; the tolerance absorbs
        // rounding to whole pixels.
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(),
                     (double) window->getDefaultWidth() / window->getDefaultHeight(), 0.01);
    }

    app->shutdown();
}

TEST_F (MainWindowTest, QuitHidesTheSwitchEditorEvenWhenRefusedAndClosesTheToolWindows)
{
    auto* content = window->getContent();
    auto* switchEditor = content->getPanels().getKwSwitchEditor();
    auto* leveling = content->getPanels().getLevelingWindow();
    auto* manager = content->getPanels().getManageDialog();

    switchEditor->setVisible (true);
    manager->setVisible (true);
    EXPECT_FALSE (window->canQuit());
    EXPECT_FALSE (switchEditor->isVisible()) << "hidden before the manager refuses";

    manager->setVisible (false);
    leveling->setVisible (true);
    content->getPanels().getTunerPanel()->setVisible (true);
    content->getPanels().getDeviceSearchDialog()->setVisible (true);

    // With the manager closed the same call goes through and hides the three tool windows opened
    // above.
    EXPECT_TRUE (window->canQuit());
    EXPECT_FALSE (leveling->isVisible());
    EXPECT_FALSE (content->getPanels().getTunerPanel()->isVisible());
    EXPECT_FALSE (content->getPanels().getDeviceSearchDialog()->isVisible());
}

TEST_F (MainWindowTest, TheWindowQueuesDeferredJobsAndSwitchesTooltips)
{
    MainWindowControls& controls = *window;
    controls.addPendingCode (LinkSupervisor::backgroundUpdateCheck);
    // Adding the same code twice must leave one entry in the queue.
    controls.addPendingCode (LinkSupervisor::backgroundUpdateCheck);
    EXPECT_EQ (window->getLinkSupervisor().getQueuedCodes(), juce::Array<int> { LinkSupervisor::backgroundUpdateCheck });

    window->setTooltipsEnabled (true);
    ASSERT_NE (app->getTooltipWindow(), nullptr);
    window->setTooltipsEnabled (false);
    EXPECT_EQ (app->getTooltipWindow(), nullptr);
}

TEST_F (MainWindowTest, TheResizeCornerKeepsTheWindowOnTheDisplayAndTheContentWhole)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;
    auto* constrainer = window->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // Grown past the bottom of the display from 150 pixels down: the corner stays on it.
    window->setBounds (area.getX(), area.getY() + 150, window->getDefaultWidth() * 3 / 4, window->getDefaultHeight() * 3 / 4);
    // The four flags name the edges being dragged: top, left, bottom, right. Only bottom and right
    // are set, as for the lower right corner. The size asked for is the full display, which from
    // 150 pixels down would end 150 pixels below it.
    constrainer->setBoundsForComponent (window, window->getBounds().withSize (area.getWidth(), area.getHeight()), false, false,
                                        true, true);
    EXPECT_TRUE (area.contains (window->getBounds())) << window->getBounds().toString() << " in " << area.toString();
    EXPECT_EQ (window->getY(), area.getY() + 150) << "the top edge was not dragged";
    EXPECT_EQ (window->getBottom(), area.getBottom());

    // Shrunk far: the knob captions (11 pixels at scale 1) stay 9 pixels high.
    constrainer->setBoundsForComponent (window, window->getBounds().withSize (300, 200), false, false, true, true);
    auto* content = window->getContent();
    // The scale must end between 9 / 11, about 0.818, and 9.1 / 11, about 0.827, however small the
    // size asked for.
    EXPECT_GE (content->getScaleFactor() * 11.0, 9.0) << window->getBounds().toString();
    EXPECT_LT (content->getScaleFactor() * 11.0, 9.1) << "no larger than needed";

    // A window wider than the content's shape shows all of it, scaled by its height.
    content->setSize (1900, 1150);
    // At 1150 / 932, about 1.234, the 1280 wide design needs some 1579 of the 1900 pixels, so the
    // height is what limits the scale.
    EXPECT_DOUBLE_EQ (content->getScaleFactor(), 1150.0 / 932.0);
    EXPECT_LE (content->getEditorPanel()->getBottom(), content->getHeight());
}
