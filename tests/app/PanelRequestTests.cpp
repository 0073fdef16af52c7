/*
 * Runs the editor against a simulated KR5 and follows the requests that its panels send. The
 * engine works on a request while the test thread sleeps, but a panel lets go of a finished one
 * only on the window's tick. The tests therefore wait for the engine first and tick or hide panels
 * afterwards. The last two tests cover the question before an edited preset is left and the recent
 * presets across a restart.
 */
#include "AppTestFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "device/KR5DeviceManager.h"
#include "editor/AmpInfoPopup.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "footcontroller/KwConfigDlg.h"
#include "footcontroller/KwCsMidiDlg.h"
#include "footcontroller/KwDevicesDlg.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/ZibManageDialog.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExFunctions.h"
#include "setlists/SongSetListDlg.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedKR5.h"
#include "tools/ModifierDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/SceneManagerPanel.h"
#include "tools/SequencerDialog.h"
#include "tools/TunerContent.h"

namespace
{
/** The editor with the simulated KR5 listed among the ports (not opened). */
struct PanelRequestTest : public AppTest
{
    void SetUp() override
    {
        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        window = app->getMainWindow();
        content = window->getContent();
        midi = app->getMidiProcessing();
        // The provider is added before the scan, so that the scan finds the simulated ports.
        midi->getPortManager().addPortProvider (device);
        midi->scanPorts();
    }

    void TearDown() override
    {
        // Communication stops before the ports close, and the provider is removed last, so the
        // engine is not left using a port of the device, which is destroyed with the fixture.
        midi->stopCommunication (5000);
        midi->getPortManager().closeInput();
        midi->getPortManager().closeOutput();
        midi->getPortManager().removePortProvider (device);
        app->shutdown();
    }

    /** Waits in real time until the engine has let go of the transaction. */
    static bool waitUntilEnded (SysExTransaction* transaction)
    {
        // Waits up to 3000 sleeps of a millisecond. It does not run the message loop, so a
        // finished request stays with its panel until the test ticks the window.
        for (int i = 0; i < 3000 && transaction->getState() == SysExTransaction::pending; ++i)
            juce::Thread::sleep (1);

        return transaction->getState() != SysExTransaction::pending;
    }

    /** A request of the panel that the simulated KR5 answers. */
    static SysExTransaction* askSomething (Z3ComponentComm& panel)
    {
        panel.setModel (SimulatedKR5::model);
        return panel.setTunerActive (TunerMode::leave);
    }

    SimulatedKR5 device;
    MainAppWindow* window = nullptr;
    MainContentComponent* content = nullptr;
    MidiProcessing* midi = nullptr;
};

// Makes a status that counts as edited: all bytes are zero except the second 32-bit value, bytes 4
// to 7, which is 1.
PresetStatus editedStatus()
{
    juce::MemoryBlock data (PresetStatus::size, true);
    static_cast<juce::int32*> (data.getData())[1] = 1;
    PresetStatus status;
    status.setFromData (data.getData(), data.getSize());
    return status;
}
} // namespace

TEST_F (PanelRequestTest, WhileTheLinkIsDownTheTickOnlyFinishesThePanelsRequestsInTheirOrder)
{
    const juce::Array<Z3ComponentComm*> expected {
        content->getControlBar(),      content->getEditorPanel(),       content->getPanels().getTunerPanel(),
        content->getPanels().getModifierDialog(),  content->getPanels().getSequencerDialog(),   content->getPanels().getAmpInfoPopup(),
        content->getPanels().getKwSwitchEditor(),  content->getPanels().getKwDevicesDlg(),      content->getPanels().getKwConfigDlg(),
        content->getPanels().getKwCsMidiDlg(),     content->getPanels().getKwLayoutLinksDlg(),  content->getPanels().getPPSwitchEditor(),
        content->getPanels().getPerformCtrlsPanel(), content->getPanels().getSceneManagerPanel(), content->getPanels().getManageDialog(),
        content->getPanels().getSongSetListDlg()
    };
    const auto panels = content->getPanels().getRequestPanels();
    // Compares pointers position by position, so a missing panel, an extra one or a changed order
    // fails.
    ASSERT_EQ (panels, expected);

    ASSERT_TRUE (midi->openPortsByName ("KR5", "KR5", false));
    std::vector<SysExTransaction*> requests;

    for (auto* panel : panels)
    {
        requests.push_back (askSomething (*panel));
        ASSERT_NE (requests.back(), nullptr);
        // The flag leaves the request to its owner after processing. Without it the checks after
        // the tick could read a deleted object; the test deletes each request itself.
        requests.back()->setOwnerFlags (Z3ComponentComm::keepRequest);
    }

    // All requests end while the ports are still open, so the tick later finds finished ones and
    // only has to process them.
    for (auto* request : requests)
        ASSERT_TRUE (waitUntilEnded (request));

    midi->closePorts();
    window->getLinkSupervisor().updatePollIntervals (false);
    auto* footSwitchMidi = content->getPanels().getKwCsMidiDlg();
    footSwitchMidi->setVisible (true); // polled on its interval while the link is up
    // Taken after all requests have been answered, so any growth of the log comes from the tick.
    const auto logged = device.getRequestLog().size();

    window->tick();

    for (size_t i = 0; i < requests.size(); ++i)
    {
        // Both flags together show that the panel has processed the request and has still left it
        // alive.
        EXPECT_EQ (requests[i]->getOwnerFlags(), Z3ComponentComm::keepRequest | Z3ComponentComm::requestProcessed) << "panel " << i;
        EXPECT_TRUE (panels[(int) i]->getOutstandingRequests().isEmpty()) << "panel " << i;
        delete requests[i];
    }

    EXPECT_EQ (footSwitchMidi->getLastPollTime(), 0u) << "no panel polled";
    EXPECT_EQ (device.getRequestLog().size(), logged) << "nothing was sent";
}

TEST_F (PanelRequestTest, HidingThePopupsCancelsTheSceneManagersAndThePerPresetSwitchEditorsRequests)
{
    // The test does not move this clock on, so the unanswered request does not run out of time by
    // it. It is declared before the override that refers to it and so outlives it.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    ASSERT_TRUE (midi->openPortsByName ("KR5", "KR5", false));
    // askSomething sends a tuner request, so the first one gets no reply and holds up the ones
    // behind it.
    device.dropRepliesToFunction (SysExFunction::tuner);

    auto* scenes = content->getPanels().getSceneManagerPanel();
    auto* switches = content->getPanels().getPPSwitchEditor();
    auto* editor = content->getEditorPanel();
    scenes->setVisible (true);
    switches->setVisible (true);

    auto* inFlight = askSomething (*scenes);

    // Waits until the device has logged the first request; before that it could still be waiting
    // in the queue and be cancelled like the others.
    for (int i = 0; i < 3000 && device.getRequestLog().isEmpty(); ++i)
        juce::Thread::sleep (1);

    ASSERT_EQ (device.getRequestLog().size(), 1) << "the first is in flight and stays there";
    auto* sceneRequest = askSomething (*scenes);
    auto* switchRequest = askSomething (*switches);
    auto* editorRequest = askSomething (*editor);

    // Returns true because popups were open; the second call at the end finds none and returns
    // false.
    EXPECT_TRUE (content->getPanels().hidePopups (false));
    EXPECT_FALSE (scenes->isVisible());
    EXPECT_FALSE (switches->isVisible());
    // The scene manager's first request is already with the device and is left alone; only its
    // waiting one is cancelled.
    EXPECT_FALSE (inFlight->isCancelRequested());
    EXPECT_TRUE (sceneRequest->isCancelRequested());
    EXPECT_TRUE (switchRequest->isCancelRequested());
    EXPECT_FALSE (editorRequest->isCancelRequested()) << "the other panels keep theirs";

    EXPECT_FALSE (content->getPanels().hidePopups (false));
}

TEST_F (PanelRequestTest, ChangingAnEditedPresetAsksThroughThePromptService)
{
    auto* devices = app->getDeviceManager();
    // The question needs both this setting and an edited preset in the records.
    app->getConfiguration()->set (Setting::promptEdited, true);
    devices->getRecords().setPresetStatus (editedStatus());

    // The answer is the index of a button, here 1 for Cancel. It is queued first because the
    // question is modal and startChangePreset needs the answer before it can go on.
    prompts.queueAnswer (1);
    devices->getPresets().startChangePreset (3, true);
    EXPECT_FALSE (devices->getOperations().changePreset.isRunning()) << "cancelled";
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "The current preset is edited.\nDo you want to change preset?");
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray ({ "OK", "Cancel" }));
    EXPECT_TRUE (prompts.shown[0].modal);

    // Index 0 is OK, so this time the change starts and carries the preset number 3.
    prompts.queueAnswer (0);
    devices->getPresets().startChangePreset (3, true);
    EXPECT_TRUE (devices->getOperations().changePreset.isRunning());
    EXPECT_EQ (devices->getOperations().changePreset.numberArg, 3);
}

// Uses the plain AppTest fixture because the test starts the program and shuts it down twice
// itself.
TEST_F (AppTest, TheRecentPresetsSurviveAQuitAndAStart)
{
    ASSERT_TRUE (app->startUp (*builtInArchive()));
    app->getDeviceManager()->getNames().loadRecentPresets ("5,7,");
    // Asking whether the program can quit also stores the recent presets in the configuration, as
    // the next check shows.
    ASSERT_TRUE (app->getMainWindow()->canQuit());
    EXPECT_EQ (app->getConfiguration()->get (Setting::presetMru), "5,7,");
    app->shutdown();

    // Only the settings file can bring them back.
    app->getConfiguration()->set (Setting::presetMru, {});
    // The list in memory is emptied as well as the setting, so that 5 and 7 can only come from the
    // second start.
    app->getDeviceManager()->getNames().clearRecentPresets();

    ASSERT_TRUE (app->startUp (*builtInArchive()));
    EXPECT_EQ (app->getDeviceManager()->getNames().getRecentPresets().getPresets(), (juce::Array<int> { 5, 7 }));
    app->shutdown();
}
