/*
 * Runs the whole editor against one or two simulated devices and checks what the device search
 * dialog does to the link, the ports, the stored settings and the grid. A test calls startWith
 * first: it registers the simulated ports, starts the application and fills the pointers that the
 * other helpers dereference. After that the test moves the clock itself, mostly by ticking the
 * window until a condition holds. The search runs on a thread of the dialog, so its progress is
 * read from whether that thread exists. TearDown waits for the thread before it closes the ports
 * and removes the simulated ones.
 */
#include "AppTestFixture.h"
#include "WindowTick.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/Z3BlockComponent.h"
#include "device/DeviceNameCaches.h"
#include "device/KR5DeviceManager.h"
#include "device/PresetGridRecords.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/GridUnitContent.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedPortPairs.h"
#include "support/TickUntil.h"
#include "widgets/QELPaintedButton.h"

namespace
{
/**
    The editor started with simulated devices listed before its window is built, on a clock the
    test moves: the standard KR5 and, when asked, a second one on ports "KR5 Stage In/Out" with
    its own name and firmware 12.05.
*/
struct DeviceSearchAppTest : public AppTest
{
    /** Enough ticks for connecting and the first definitions read on a slow machine. */
    static constexpr int definitionsReadTicks = 20000;

    ManualClock clock;
    // Declared after the clock it is given: members are destroyed in reverse order, so the
    // override ends while the clock still exists.
    MillisecondClock::ScopedOverride useClock { clock };
    SimulatedKR5 standard;
    // Stays null unless startWith is given true. tickUntil passes the pointer to tickWindow either
    // way, so that list may hold a null entry.
    std::unique_ptr<SimulatedKR5> stage;
    SimulatedPortPairs pairs;
    // This pointer and the three below are set by startWith and do not own what they point to.
    MidiProcessing* midi = nullptr;
    KR5GlobalConfiguration* settings = nullptr;
    MainAppWindow* window = nullptr;
    DeviceEnumerator* dialog = nullptr;

    // The ports are registered and scanned before startUp, because the start-up check decides by
    // the product inputs it finds whether to show the search dialog.
    void startWith (bool secondDevice)
    {
        pairs.addDevice (standard);

        if (secondDevice)
        {
            SimulatedKR5::Identity identity;
            identity.inputName = "KR5 Stage In";
            identity.outputName = "KR5 Stage Out";
            identity.inputIdentifier = "stage-in";
            identity.outputIdentifier = "stage-out";
            identity.deviceName = "Stage Rig";
            stage = std::make_unique<SimulatedKR5> (identity);
            // The minor number is shown with two digits, so 12 and 5 appear in the control bar as
            // "FW: 12.05".
            stage->setFirmwareVersion (12, 5);
            pairs.addDevice (*stage);
        }

        midi = app->getMidiProcessing();
        midi->getPortManager().addPortProvider (pairs);
        midi->scanPorts();

        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        window = app->getMainWindow();
        settings = app->getConfiguration();
        dialog = window->getContent()->getPanels().getDeviceSearchDialog();
    }

    void TearDown() override
    {
        // A null pointer means startWith never reached the application, so there is nothing to
        // stop or unregister.
        if (midi == nullptr)
            return;

        // The dialog can be null while midi is set: a failed startUp makes the ASSERT in startWith
        // return before the window and dialog are fetched.
        if (dialog != nullptr && dialog->getThread() != nullptr)
        {
            // An EXPECT rather than an ASSERT, so that a search that does not end in time still
            // lets the steps below run.
            EXPECT_TRUE (tickUntil ([this] { return dialog->getThread() == nullptr; }));
        }

        // Communication stops before the ports close, and the ports close before their provider is
        // removed. The provider is a member of this fixture, so it has to leave the port manager
        // before the fixture is destroyed.
        midi->stopCommunication (5000);
        midi->getPortManager().closeInput();
        midi->getPortManager().closeOutput();
        midi->getPortManager().removePortProvider (pairs);
        app->shutdown();
    }

    /** Ticks the window on the test clock (and lets the dialog's timer run) until the
        condition holds, each tick once the simulated devices have answered what they received. */
    bool tickUntil (const std::function<bool()>& condition, int maximumTicks = 3000)
    {
        return TestTicks::tickUntil (condition, [this] { tickWindow (clock, *window, { &standard, stage.get() }); },
                                     maximumTicks);
    }

    /** Ticks until the dialog's search has ended with its rows listed. */
    bool searchEnds()
    {
        // The first wait is needed because the thread may not exist yet just after the dialog is
        // shown, and a null pointer would then pass for a finished search. Call this once per
        // search: with no new thread to see, the first wait runs out and the result is false.
        return tickUntil ([this] { return dialog->getThread() != nullptr; })
               && tickUntil ([this] { return dialog->getThread() == nullptr; });
    }

    // Returns the first row whose input name matches exactly, or -1 when none does, so callers
    // check the result before using it as an index.
    int rowOfInput (const juce::String& inputName) const
    {
        for (int i = 0; i < dialog->getNumRows(); ++i)
            if (dialog->getRow (i)->inputName == inputName)
                return i;

        return -1;
    }
};

TEST_F (DeviceSearchAppTest, TwoProductInputsAtStartUpShowTheSearchAndTheLinkStaysDownWithoutRetries)
{
    startWith (true);
    ASSERT_TRUE (dialog->isVisible()) << "the start-up check invoked Show Available Devices...";
    EXPECT_EQ (dialog->getResult(), DeviceSearchControls::shown);

    ASSERT_TRUE (searchEnds());
    EXPECT_EQ (dialog->getNumRows(), 2);

    // Well past the port retry's interval: the link stays down and the ports closed.
    for (int i = 0; i < 100; ++i)
    {
        clock.advance (MainAppWindow::tickMilliseconds);
        window->tick();
    }

    EXPECT_FALSE (window->getLinkSupervisor().isConnected());
    EXPECT_FALSE (midi->isInputOpen() || midi->isOutputOpen());

    // A visible dialog is not shown again: showing would close the ports opened here.
    ASSERT_TRUE (midi->openPortsByName ("KR5 Stage In", "KR5 Stage Out", true));
    EXPECT_TRUE (window->confirmDeviceSearch());
    EXPECT_TRUE (midi->isInputOpen());
    midi->closePorts();
}

TEST_F (DeviceSearchAppTest, ConnectingWritesThePairAndTheEditorConnectsToThatDeviceByItsIndexes)
{
    startWith (true);
    ASSERT_TRUE (searchEnds());
    // The row is looked up by its port name, so the test does not depend on the order in which the
    // search lists the two devices.
    const auto row = rowOfInput ("KR5 Stage In");
    ASSERT_GE (row, 0);

    dialog->getListBox().selectRow (row);
    // triggerClick only posts the click as a message, so the result changes during the ticks that
    // follow and not on return.
    dialog->getConnectButton()->triggerClick();
    ASSERT_TRUE (tickUntil ([this] { return dialog->getResult() == DeviceSearchControls::chosen; }));
    EXPECT_FALSE (dialog->isVisible());

    EXPECT_EQ (settings->get (Setting::midiIn), "KR5 Stage In");
    EXPECT_EQ (settings->get (Setting::midiOut), "KR5 Stage Out");
    EXPECT_EQ (settings->getChosenInputIndex(), dialog->getRow (row)->inputIndex);
    EXPECT_EQ (settings->getChosenOutputIndex(), dialog->getRow (row)->outputIndex);
    EXPECT_TRUE (settings->getDeviceChanged());

    auto* bar = window->getContent()->getControlBar();
    ASSERT_TRUE (tickUntil ([bar] { return bar->getDisplay().getDeviceText().contains ("FW: 12.05"); })) << bar->getDisplay().getDeviceText();
    EXPECT_EQ (bar->getDisplay().getDeviceText(), "Stage Rig: KR5 FW: 12.05");
    // Checked only after the bar shows the device, since it is the connection that uses up the
    // indexes.
    EXPECT_FALSE (settings->getUseChosenPortIndexes()) << "the indexes are used once";

    juce::String inputName;
    ASSERT_TRUE (midi->getPortManager().getCurrentInputName (true, inputName));
    EXPECT_EQ (inputName, "KR5 Stage In");
}

TEST_F (DeviceSearchAppTest, TheCommandDropsTheLinkAndEscapeReopensTheOldPortsByName)
{
    startWith (false);
    ASSERT_FALSE (dialog->isVisible()) << "one product input shows no search at start-up";
    EXPECT_FALSE (window->confirmDeviceSearch());
    settings->set (Setting::midiIn, "KR5 In (simulated)");
    settings->set (Setting::midiOut, "KR5 Out (simulated)");
    ASSERT_TRUE (tickUntil ([this] { return window->getLinkSupervisor().isConnected(); }));

    auto& commands = app->getCommandManager();
    EXPECT_EQ (commands.getNameOfCommand (Ded3CommandTarget::showAvailableDevices), "Show Available Devices...");
    EXPECT_TRUE (commands.getKeyMappings()->containsMapping (Ded3CommandTarget::showAvailableDevices,
                                                             juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 0)));

    // The command waits for the target: the device is identified and its definitions read first,
    // thousands of requests that take as many ticks as the machine's speed makes them.
    auto* target = app->getCommandTarget();
    ASSERT_TRUE (tickUntil ([target] { return target->isCommandActive (Ded3CommandTarget::showAvailableDevices); },
                            definitionsReadTicks));
    // With false as its second argument the command runs before the call returns, so the dialog
    // can be checked without a tick in between.
    ASSERT_TRUE (commands.invokeDirectly (Ded3CommandTarget::showAvailableDevices, false));
    EXPECT_TRUE (dialog->isVisible());
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    ASSERT_TRUE (searchEnds());
    EXPECT_EQ (dialog->getNumRows(), 1);

    // The key goes straight to the dialog, whose true result says that it consumed it. The next
    // test sends Escape through the window's peer instead.
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (tickUntil ([this] { return window->getLinkSupervisor().isConnected(); }));
    EXPECT_EQ (dialog->getResult(), DeviceSearchControls::cancelled);
    EXPECT_FALSE (settings->getDeviceChanged());

    juce::String inputName;
    ASSERT_TRUE (midi->getPortManager().getCurrentInputName (true, inputName));
    EXPECT_EQ (inputName, "KR5 In (simulated)");
}
/** The block ids the grid panel shows, cell by cell (0 for an empty cell). */
std::vector<int> shownBlocks (GridUnitContent& grid)
{
    // Filled row by row, so two results can be compared directly and a difference in any cell
    // makes them unequal.
    std::vector<int> ids;

    for (int row = 0; row < GridUnitContent::numRows; ++row)
        for (int column = 0; column < GridUnitContent::numColumns; ++column)
            ids.push_back (grid.getBlock (row, column) != nullptr ? (int) grid.getBlock (row, column)->getBlockId() : 0);

    return ids;
}

/** The requests of the log that identify a device or read a preset name: what connecting anew
    asks. */
int countReconnectRequests (const juce::Array<juce::MidiMessage>& log)
{
    int count = 0;

    for (auto& message : log)
    {
        ParamMessage parsed;
        // The length is compared first, so a message too short to have a function byte is never
        // read past its end.
        const auto isProbe = message.getRawDataSize() > SysExFrame::functionPosition
                             && message.getRawData()[SysExFrame::functionPosition] == SysExFunction::probe;
        // The whole || expression is the condition of the ?:, so a message adds at most 1 even if
        // both tests hold.
        count += isProbe || (parseParamMessage (message, parsed) && parsed.kind == paramKindPresetNameByIndex) ? 1 : 0;
    }

    return count;
}

/** The status requests of the log. */
int countStatusRequests (const juce::Array<juce::MidiMessage>& log)
{
    int count = 0;

    for (auto& message : log)
        if (ParamMessage parsed; parseParamMessage (message, parsed) && parsed.kind == paramKindPresetStatus)
            ++count;

    return count;
}

TEST_F (DeviceSearchAppTest, LeavingTheSearchForTheSameDeviceKeepsTheLinkTheGridAndTheNames)
{
    startWith (false);
    settings->set (Setting::midiIn, "KR5 In (simulated)");
    settings->set (Setting::midiOut, "KR5 Out (simulated)");
    auto* target = app->getCommandTarget();
    auto* devices = app->getDeviceManager();
    auto& link = window->getLinkSupervisor();
    // The link counts as settled only when the device is ready, its status is valid and no
    // operation is still running.
    const auto idle = [devices] { return devices->isDeviceReady() && devices->getRecords().isStatusValid() && devices->getRunningOperations().isEmpty(); };
    ASSERT_TRUE (tickUntil ([&] { return target->isCommandActive (Ded3CommandTarget::showAvailableDevices) && idle(); }, definitionsReadTicks));

    auto& grid = *window->getContent()->getGridPanel();
    // Waits for at least one block to show. With an all-zero baseline, the later comparisons could
    // not tell a kept grid from an emptied one.
    ASSERT_TRUE (tickUntil ([&grid] { return shownBlocks (grid) != std::vector<int> ((size_t) GridUnitContent::numCells, 0); }));
    const auto blocks = shownBlocks (grid);
    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);

    struct Case
    {
        const char* name;
        std::function<void()> leave;
    };

    // Both cases run in one session, so the second starts from the link that the first one
    // restored.
    const Case cases[] {
        { "Escape", [this] { window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "the same device connected",
          [this]
          {
              // Row 0 is the standard device, as the loop below asserts that exactly one row is
              // listed before it calls this.
              dialog->getListBox().selectRow (0);
              dialog->getConnectButton()->triggerClick();
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Ctrl+K shows the dialog, which drops the link for its search.
        window->getPeer()->handleKeyPress (juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 0));
        ASSERT_TRUE (dialog->isVisible());
        ASSERT_TRUE (searchEnds());
        ASSERT_EQ (dialog->getNumRows(), 1);
        EXPECT_FALSE (link.isConnected());
        EXPECT_EQ (shownBlocks (grid), blocks) << "the grid is kept while the dialog searches";

        // Cleared between the end of the search and leaving the dialog, so the counts below cover
        // only the return to the device and not whatever the search sent.
        standard.clearRequestLog();
        c.leave();
        ASSERT_TRUE (tickUntil ([this] { return ! dialog->isVisible() && dialog->getResult() != DeviceSearchControls::shown; }));

        // The same device back, the grid never emptied, nothing read anew.
        ASSERT_TRUE (tickUntil ([&]
                                {
                                    // Checked on each pass of the wait, so a grid that is emptied
                                    // and refilled before the link is back fails too.
                                    EXPECT_EQ (shownBlocks (grid), blocks);
                                    return link.isConnected() && idle();
                                }));

        // Sixty more ticks give late requests time to reach the log, so that a count of zero below
        // means something.
        for (int i = 0; i < 60; ++i)
            tickWindow (clock, *window, { &standard });

        EXPECT_EQ (shownBlocks (grid), blocks);
        EXPECT_TRUE (link.isConnected());
        EXPECT_EQ (countReconnectRequests (standard.getRequestLog()), 0) << "no identification and no preset names";
        // Also shows that the log was recording: a silent link would give zero reconnect requests
        // as well.
        EXPECT_GT (countStatusRequests (standard.getRequestLog()), 0) << "the polling goes on";
        juce::StringArray namesAfter;
        devices->getNames().getPresetNames (namesAfter, false);
        EXPECT_EQ (namesAfter, names);
        EXPECT_FALSE (settings->getDeviceChanged());

        juce::String inputName;
        ASSERT_TRUE (midi->getPortManager().getCurrentInputName (true, inputName));
        EXPECT_EQ (inputName, "KR5 In (simulated)");
    }
}
} // namespace
