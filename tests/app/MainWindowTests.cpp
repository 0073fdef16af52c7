#include "AppTestFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/PreferencesDialog.h"
#include "controls/Z3BubbleMessage.h"
#include "device/Ded3DeviceManager.h"
#include "manager/ZibManageDialog.h"
#include "platform/MillisecondClock.h"
#include "platform/ProgramVersion.h"
#include "protocol/MidiProcessing.h"
#include "shell/KR5GlobalConfiguration.h"
#include "simulator/SimulatedKR5.h"

namespace
{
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
        ASSERT_NE (window, nullptr);
        ASSERT_NE (settings, nullptr);
    }

    void TearDown() override { app->shutdown(); }
};

/** Checks that the bubble stays visible up to the given time on the clock and is gone on the
    first timer tick after it. */
void expectShownFor (Z3BubbleMessage& bubble, ManualClock& clock, juce::uint32 milliseconds)
{
    clock.advance (milliseconds);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (bubble.isVisible()) << "still showing after " << (int) milliseconds << " ms";

    clock.advance (1);

    for (int i = 0; i < 100 && bubble.isVisible(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_FALSE (bubble.isVisible()) << "gone after " << (int) milliseconds + 1 << " ms";
}

/** The first run of the bubble's text. */
const juce::TextLayout::Run& firstRun (const Z3BubbleMessage& bubble)
{
    return *bubble.getTextLayout().getLine (0).runs.getFirst();
}

struct SimulatedPortsTest : public MainWindowTest
{
    SimulatedKR5 device;
    MidiProcessing* midi = nullptr;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        midi = app->getMidiProcessing();
        midi->getPortManager().addPortProvider (device);
        midi->scanPorts();
    }

    void TearDown() override
    {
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
    EXPECT_EQ (window->getDefaultWidth(), 1280 + 2 * window->getBorderThickness().getLeft());
    EXPECT_EQ (window->getDefaultHeight(),
               window->getTitleBarHeight() + 932 + 2 * window->getBorderThickness().getLeft());
    ASSERT_NE (window->getContent(), nullptr);
    EXPECT_NEAR (window->getZoomFactor(), (double) window->getContent()->getWidth() / window->getDefaultWidth(), 1e-9);
}

TEST_F (MainWindowTest, PendingCodesAreQueuedOnceAndRunOneAtATime)
{
    window->addPendingCode (MainAppWindow::backgroundUpdateCheck);
    window->addPendingCode (MainAppWindow::backgroundUpdateCheck);
    window->addPendingCode (MainAppWindow::queryAllParamDefinitions);
    EXPECT_EQ (window->getQueuedCodes(),
               (juce::Array<int> { MainAppWindow::backgroundUpdateCheck, MainAppWindow::queryAllParamDefinitions }));

    window->tick();
    EXPECT_EQ (window->getCurrentCode(), 0) << "a job with nothing to run ends at once";
    EXPECT_EQ (window->getQueuedCodes(), juce::Array<int> { MainAppWindow::queryAllParamDefinitions });

    window->tick();
    EXPECT_EQ (window->getCurrentCode(), MainAppWindow::queryAllParamDefinitions);
    EXPECT_TRUE (window->getQueuedCodes().isEmpty());

    window->addPendingCode (MainAppWindow::queryAllParamDefinitions);
    window->tick();
    EXPECT_EQ (window->getQueuedCodes().size(), 1) << "the running job keeps the next one waiting";
}

TEST_F (MainWindowTest, PauseIsRefusedWhileAToolPanelIsOpen)
{
    window->getContent()->getPreferencesDialog()->setVisible (true);
    window->requestPauseToggle();
    window->tick();

    auto* bubble = window->getContent()->getBubbleMessage();
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getText(), "Communications can only be paused from the KR5-Edit home screen.");
    EXPECT_FALSE (app->getMidiProcessing()->isCommPaused());

    window->getContent()->getPreferencesDialog()->setVisible (false);
    window->tick();
    EXPECT_FALSE (app->getMidiProcessing()->isCommPaused()) << "the request was dropped, not queued";
}

TEST_F (MainWindowTest, TheBubbleTakesTheSkinsStyleScaledWithTheContent)
{
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    auto* content = window->getContent();
    auto* bubble = content->getBubbleMessage();

    content->setSize (window->getDefaultWidth() * 2, content->getHeight() * 2);
    ASSERT_DOUBLE_EQ (content->getScaleFactor(), 2.0);

    content->showBubbleMessage ("Preset saved", -1);

    EXPECT_TRUE (bubble->isVisible());
    EXPECT_TRUE (bubble->isAlwaysOnTop());
    EXPECT_EQ (bubble->getText(), "Preset saved");
    EXPECT_FLOAT_EQ (firstRun (*bubble).font.getHeight(), 40.0f) << "20 in the skin, times 2";
    EXPECT_EQ (firstRun (*bubble).colour, juce::Colour (0xff222222));
    EXPECT_EQ (bubble->findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xffbbbbbb));
    EXPECT_NEAR (bubble->getBounds().getCentreX(), content->getX() + content->getWidth() / 2, 1)
        << "pointing at the top centre";
    expectShownFor (*bubble, clock, 3000);

    content->showBubbleMessage ("Short", 500);
    expectShownFor (*bubble, clock, 500);
}

TEST_F (AppTest, WithoutItsSkinSectionTheBubbleIsBlackOnWhiteForTwoSeconds)
{
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    const auto skin = builtInEntry ("__components.xml");
    const auto sectionStart = skin.indexOf ("<PauseModeBubbleMsgSkin");
    const auto sectionEnd = skin.indexOf (sectionStart, "/>") + 2;
    ASSERT_GT (sectionStart, 0);
    InMemoryArchive archive ({ { "__components.xml", skin.replaceSection (sectionStart, sectionEnd - sectionStart, {}) } });
    ASSERT_TRUE (app->startUp (archive.get()));

    auto* content = app->getMainWindow()->getContent();
    auto* bubble = content->getBubbleMessage();
    content->showBubbleMessage ("Preset saved", -1);

    EXPECT_FLOAT_EQ (firstRun (*bubble).font.getHeight(), 12.0f * (float) content->getScaleFactor());
    EXPECT_EQ (firstRun (*bubble).colour, juce::Colours::black);
    EXPECT_EQ (bubble->findColour (juce::BubbleComponent::backgroundColourId), juce::Colours::white);
    expectShownFor (*bubble, clock, 2000);

    app->shutdown();
}

TEST_F (MainWindowTest, QuitIsRefusedWhileTheManagerIsOpen)
{
    auto* manager = window->getContent()->getManageDialog();
    manager->setVisible (true);

    EXPECT_FALSE (window->canQuit());
    EXPECT_EQ (prompts.texts(), juce::StringArray ("Please close Manage Presets/Cabs before exiting the application."));

    manager->setVisible (false);
    app->getDeviceManager()->getRecentPresets().fromString ("12,7,3,");
    settings->setMainWindowState ({});

    EXPECT_TRUE (window->canQuit());
    EXPECT_TRUE (settings->getMainWindowState().isNotEmpty());
    EXPECT_EQ (settings->getPresetMru(), "12,7,3,");
    EXPECT_TRUE (app->getMidiProcessing()->isCommPaused());
}

TEST_F (MainWindowTest, FirmwareCheckNeedsAReadableVersionAndFirmwareThreeOrLater)
{
    auto* devices = app->getDeviceManager();

    EXPECT_FALSE (window->firmwareCompatibilityCheck());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Unknown device");
    EXPECT_EQ (prompts.shown[0].prompt.text, "The version information could not be queried.");

    DeviceVersionInfo version;
    version.model = DeviceModel::kr5;
    version.major = 2;
    version.minor = 2;
    devices->setDeviceVersion (version);
    EXPECT_FALSE (window->firmwareCompatibilityCheck());
    ASSERT_EQ (prompts.shown.size(), 2u);
    EXPECT_EQ (prompts.shown[1].prompt.title, "Incompatible Firmware Version");
    EXPECT_EQ (prompts.shown[1].prompt.text, juce::String ("KR5-Edit version ") + ProgramVersion::text
                                                 + " requires KR5 firmware version 3.00 or later.\n"
                                                   "Please update the connected device.");

    version.model = DeviceModel::kr2;
    devices->setDeviceVersion (version);
    EXPECT_FALSE (window->firmwareCompatibilityCheck());
    EXPECT_EQ (prompts.shown.back().prompt.text, juce::String ("The connected device is not compatible with KR5-Edit version ")
                                                    + ProgramVersion::text);

    for (auto [major, minor] : { std::pair<int, int> { 3, 0 }, { 12, 0 }, { 3 | firmwareBetaFlag, 0 } })
    {
        version.model = DeviceModel::kr5;
        version.major = major;
        version.minor = minor;
        devices->setDeviceVersion (version);
        EXPECT_TRUE (window->firmwareCompatibilityCheck()) << major << "." << minor;
    }

    EXPECT_EQ (prompts.shown.size(), 3u);
}

TEST_F (SimulatedPortsTest, AnInputOfNoneIsNeverOpened)
{
    settings->setMidiIn ("<< none >>");
    settings->setMidiOut ("KR5");
    window->tryOpenConfiguredPorts();

    EXPECT_FALSE (midi->getPortManager().isInputOpen());
    EXPECT_TRUE (midi->getPortManager().isOutputOpen());
}

TEST_F (SimulatedPortsTest, AnEmptyOutputOpensOnlyTheInputAndTheLinkStaysDown)
{
    settings->setMidiIn ("KR5");
    settings->setMidiOut ({});
    window->tryOpenConfiguredPorts();

    EXPECT_TRUE (midi->getPortManager().isInputOpen());
    EXPECT_FALSE (midi->getPortManager().isOutputOpen());
    EXPECT_TRUE (midi->isCommunicating());

    window->tick();
    EXPECT_FALSE (window->isConnected());
}

TEST_F (SimulatedPortsTest, AChosenPairOpensByIndexOnceThenByName)
{
    settings->setMidiIn ("no such port");
    settings->setMidiOut ("no such port");
    settings->setChosenPortIndexes (0, 0);
    settings->setUseChosenPortIndexes (true);

    window->tryOpenConfiguredPorts();
    EXPECT_TRUE (midi->getPortManager().isInputOpen());
    EXPECT_TRUE (midi->getPortManager().isOutputOpen());
    EXPECT_FALSE (settings->getUseChosenPortIndexes());

    midi->stopCommunication (5000);
    midi->getPortManager().closeInput();
    midi->getPortManager().closeOutput();
    window->tryOpenConfiguredPorts();
    EXPECT_FALSE (midi->getPortManager().isInputOpen()) << "later retries go by name";
}

TEST_F (SimulatedPortsTest, APortPairInUseForgetsThePortsAndSaysWhy)
{
    settings->setMidiIn ("KR5");
    settings->setMidiOut ("KR5");
    window->tryOpenConfiguredPorts();
    ASSERT_TRUE (midi->getPortManager().isInputOpen());

    app->getDeviceManager()->postEvent (DeviceEvent::portLockFailed, 0, 0);
    window->tick();

    EXPECT_TRUE (settings->getMidiIn().isEmpty());
    EXPECT_TRUE (settings->getMidiOut().isEmpty());
    EXPECT_FALSE (midi->getPortManager().isInputOpen());
    ASSERT_FALSE (prompts.shown.empty());
    EXPECT_FALSE (prompts.shown.back().modal);
    EXPECT_EQ (prompts.shown.back().prompt.text,
               "The device you selected is in use by another Vandrel Audio application.\n\n"
               "Please quit that application before continuing with KR5-Edit.");

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (window->getContent()->getPreferencesDialog()->isVisible()) << "the preferences open";
}
