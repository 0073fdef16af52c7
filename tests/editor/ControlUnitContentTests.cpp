/*
 * Tests the control bar against a simulated device: what it shows for a preset status, when it
 * asks the device for values, and what its buttons and text entries make the device do. A test
 * usually stores a status in the records and calls refresh(), which updates the widgets and sends
 * the requests that are due; pollRequests() then hands over the replies that have come in. Device
 * operations are driven by runUntil(), and device events are delivered by post(). Poll intervals,
 * time-outs, taps and LED flashes follow a manual clock that the tests advance. Results are read
 * at both ends, from the widgets and from the simulator's own state.
 */
#include "commands/Ded3CommandTarget.h"
#include "device/DeviceEvents.h"
#include "device/DeviceTestFixture.h"
#include "editor/ControlBarHost.h"
#include "editor/KR5ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/ControlUnitActions.h"
#include "editor/ControlUnitEntries.h"
#include "editor/ControlUnitFileDrop.h"
#include "settings/LanguageTextFile.h"
#include "protocol/SysExTransaction.h"
#include "simulator/SimulatedParameters.h"
#include "settings/UiTextTables.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorWidgets.h"
#include "support/ScriptedMenuRunner.h"
#include "support/RecordingCommandContent.h"
#include "support/ScriptedPromptService.h"

#include <array>
#include <cstring>

namespace
{
/** A window for the bar: tool panels, the editor's block and the grid's mode as the test sets them. */
struct BarHost final : public ControlBarHost
{
    // Several panels can be shown at once, which is why they are kept as a set and not as one
    // current panel.
    bool isToolPanelShown (ToolPanel panel) const override { return shownPanels.count (panel) != 0; }
    bool isPollingPanelInFront() const override { return panelInFront; }
    int getEditorBlockId() const override { return editorBlock; }
    bool isGridShowingBlockInfo() const override { return blockInfo; }
    AmpInfoPopup* getAmpInfoPopup() const override { return nullptr; }
    EffectEditorContent* getEditorPanel() const override { return editor; }

    std::set<ToolPanel> shownPanels;
    bool panelInFront = false, blockInfo = false;
    int editorBlock = 0;
    EffectEditorContent* editor = nullptr;
};

/** The program's UI texts, for the bar's bubble and CPU box (a singleton is made once per run). */
struct UiTexts final : public ::testing::Environment
{
    void SetUp() override { LanguageTextFile::getInstance()->setTables (uiTextKeyNames, uiTextDefaults); }
    void TearDown() override { LanguageTextFile::deleteInstance(); }
};

// Initialising this constant registers the environment before the tests run. googletest takes
// ownership of the object and deletes it, so nothing here may do so.
const auto* const uiTexts = ::testing::AddGlobalTestEnvironment (new UiTexts());

/** A preset status of the device's layout. */
PresetStatus makeStatus (int preset, int scene, bool edited, float cpuLoad,
                         std::initializer_list<std::pair<int, int>> cellsAndBlocks = {})
{
    // Preset, edited flag and scene take bytes 0 to 11, the load 12 to 15, the preset name starts
    // at 16 and the scene names at 48 in steps of 32; the name of scene 2 starts at 48 + 64 = 112.
    // The zero fill ends both names, which are copied without a terminator, and leaves the other
    // scenes nameless.
    std::array<juce::uint8, PresetStatus::size> bytes {};
    const juce::int32 words[] = { preset, edited ? 1 : 0, scene };
    std::memcpy (bytes.data(), words, sizeof (words));
    std::memcpy (bytes.data() + 12, &cpuLoad, sizeof (cpuLoad));
    std::memcpy (bytes.data() + 16, "Clean Rig", 9);
    std::memcpy (bytes.data() + 48 + 32 * scene, "Verse", 5);

    PresetStatus status;
    status.setFromData (bytes.data(), bytes.size());

    // The grid is filled in on the finished status, not in the bytes, so a caller names just the
    // cells it needs.
    for (auto [cell, block] : cellsAndBlocks)
        status.setRoutingEntry (cell, { (juce::uint16) block, 0 });

    return status;
}

constexpr int amp1Cell = 13, amp2Cell = 19;

/** The KR5 control bar on the fixture's KR5 device manager, which talks to the simulated KR5
    through the program's MIDI engine, with the manual clock. */
class ControlBarTest : public KR5DeviceTest
{
protected:
    ControlBarTest()
    {
        EXPECT_TRUE (identifyKr5());
        settings.updatePollIntervals();
        kr5.getWorkers().setModelSyncEnabled (true);
        // The bar has to be registered before the event is posted, so that the end of the version
        // query can reach it. The log is cleared last, so a test does not count the requests of
        // this set-up.
        kr5.addChangeListener (&bar);
        post (DeviceEvent::queryDeviceVersionEnded);
        bar.setConnected (true);
        device.clearRequestLog();
    }

    // The bar is a member of this class and is destroyed before the base class's parts, so it must
    // leave the listener list first; otherwise the list would keep a pointer to a dead object.
    ~ControlBarTest() override { kr5.removeChangeListener (&bar); }

    void post (int code)
    {
        // Posting alone only queues the event. Dispatching it here as well means that the bar has
        // reacted when post() returns.
        kr5.getEvents().postEvent (code, 0, 0);
        kr5.getEvents().dispatchPendingEvent();
    }

    void setStatus (const PresetStatus& status)
    {
        kr5.getRecords().setPresetStatus (status);
    }

    /** Refreshes the bar, moving the clock on, until the condition holds. */
    template <typename Condition>
    bool refreshUntil (Condition&& condition, juce::uint32 step = 33)
    {
        // The clock moves before each refresh, so with the default step every try is 33 ms later
        // and a poll becomes due sooner or later. Use it only where the passing of time does not
        // disturb the test.
        return tickUntil ([&]
                          {
                              clock.advance (step);
                              bar.refresh();
                              return condition();
                          });
    }

    /** Runs the KR5 device manager's engine, as the main window's tick does, until the condition
        holds. */
    template <typename Condition>
    bool runUntil (Condition&& condition)
    {
        // The clock stands still here. An operation advances through its events and replies, and
        // pollRequests() collects the bar's own replies without the refresh that would start
        // another poll.
        return tickUntil ([&]
                          {
                              kr5.getEvents().dispatchPendingEvent();
                              kr5.runOperations (false);
                              bar.pollRequests();
                              return condition();
                          });
    }

    /** Refreshes the bar for the status, which polls at once, and hands over every reply to that
        poll; then clears the device's log. A test that changes the device's answers afterwards
        then meets no request of the first poll still on its way. */
    void pollOnceAndSettle (const PresetStatus& status)
    {
        setStatus (status);
        bar.refresh();
        // refresh() sends and pollRequests() only collects, so the list can run empty here without
        // being filled again.
        ASSERT_TRUE (tickUntil ([&] { bar.pollRequests(); return bar.getOutstandingRequests().isEmpty(); }));
        device.clearRequestLog();
    }

    /** The bar's requests of this parameter-message kind that have not been handled yet. */
    int outstandingOfKind (int kind) const
    {
        int count = 0;

        for (auto* transaction : bar.getOutstandingRequests())
        {
            ParamMessage request;

            // A request that does not parse as a parameter message is passed over, so the count
            // covers parameter messages alone.
            if (parseParamMessage (transaction->getRequest(), request) && request.kind == kind)
                ++count;
        }

        return count;
    }

    /** The bar's parameter requests to the simulated KR5 of these kinds, as (kind, a, b). */
    std::vector<std::tuple<int, int, int>> requestsOfKinds (std::initializer_list<int> kinds) const
    {
        std::vector<std::tuple<int, int, int>> found;

        // This reads the simulated device's log, where outstandingOfKind() reads the bar's list.
        // The order of arrival is kept, so a test can compare the sequence as a whole.
        for (auto& message : receivedParamMessages())
            if (std::find (kinds.begin(), kinds.end(), message.kind) != kinds.end())
                found.emplace_back (message.kind, message.a, message.b);

        return found;
    }

    ScriptedPromptService prompts;
    // The bar takes the host's address and the reference below refers into the bar, so these three
    // have to stay in this order.
    BarHost host;
    KR5ControlUnitContent bar { &host, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
    const ControlUnitWidgets& widgets = bar.getWidgets();
};
} // namespace

//==============================================================================
TEST_F (ControlBarTest, ThePresetDisplayFollowsTheStatusAndTheDisplayOffset)
{
    struct Case
    {
        int preset, offset, scene;
        bool edited;
        const char* numberText;
        const char* sceneText;
    };

    // The offset is added to the preset and the number is padded to at least three digits: 0 with
    // offset 1 gives "001", while 1000 keeps its four. Scenes count from 0 inside and from 1 on
    // the display, so scene 7 reads "S08".
    const Case cases[] = { { 0, 1, 0, false, "001", "S01" },
                           { 127, 0, 7, true, "127", "S08" },
                           { 1000, 0, 3, false, "1000", "S04" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.numberText);
        settings.setPresetNumberOffset ((juce::uint16) c.offset);
        setStatus (makeStatus (c.preset, c.scene, c.edited, 10.0f));
        bar.refresh();

        EXPECT_EQ (bar.getDisplay().getPresetNumberText(), c.numberText);
        EXPECT_EQ (bar.getDisplay().getSceneText(), c.sceneText);
        EXPECT_EQ (bar.getDisplay().getPresetNameText(), "Clean Rig");
        EXPECT_EQ (bar.getDisplay().getSceneNameText(), "Verse");
        EXPECT_EQ (bar.getDisplay().isEditedShown(), c.edited);
        EXPECT_EQ (widgets.ledSave->isEnabled(), c.edited) << "the save LED is lit exactly while edited";

        // Going through all eight buttons also proves that the button of the previous case has
        // gone off.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (widgets.btnScene[(size_t) i]->getToggleState(), i == c.scene) << "scene button " << i + 1;
    }

    // Without a valid status the display must be blank, and must not keep the last preset.
    kr5.getRecords().invalidateStatus (true);
    bar.refresh();

    EXPECT_TRUE (bar.getDisplay().getPresetNumberText().isEmpty());
    EXPECT_TRUE (bar.getDisplay().getPresetNameText().isEmpty());
    EXPECT_TRUE (bar.getDisplay().getSceneText().isEmpty());
    EXPECT_TRUE (bar.getDisplay().getSceneNameText().isEmpty());
    EXPECT_FALSE (bar.getDisplay().isEditedShown());
    EXPECT_FALSE (widgets.ledSave->isEnabled());
    EXPECT_FALSE (bar.getStatus().valid);
}

TEST_F (ControlBarTest, TheAmpLabelsSummariseBothAmpsFromTheDevicesNames)
{
    setStatus (makeStatus (4, 0, false, 10.0f));
    bar.refresh();
    EXPECT_EQ (widgets.labelInfoAmp1->getText(), "Amp 1: Not Used");
    EXPECT_EQ (widgets.labelInfoAmp2->getText(), "") << "no second amp before the device is initialised";

    // The amp has to be made known in three places: the status puts it in a grid cell, the block
    // record holds its channel, and the simulated device supplies the type name. Channel 2 is the
    // third one and is shown as "(C)".
    GridBlockRecord record;
    record.setBlockId (ControlUnitContent::amp1Block);
    record.setChannel (2);
    setStatus (makeStatus (4, 0, false, 10.0f, { { amp1Cell, ControlUnitContent::amp1Block } }));
    ASSERT_TRUE (kr5.getRecords().placeBlockRecord (record));
    ASSERT_TRUE (device.frontPanelInsertBlock (amp1Cell, ControlUnitContent::amp1Block));
    device.changeParameters ([] (SimulatedParameters& p) { p.selectChannel (ControlUnitContent::amp1Block, 2); });
    device.frontPanelEditValue (ControlUnitContent::amp1Block, ControlUnitContent::ampTypeParameter, 2, 3.0f);

    const auto typeName = device.readParameters ([] (const SimulatedParameters& p)
                                                 { return p.describeValue (ControlUnitContent::amp1Block,
                                                                           ControlUnitContent::ampTypeParameter, 3.0f); });
    // The name comes from the simulator, the same source the bar asks. Pinning it to a literal
    // keeps the next check from passing with an empty name.
    ASSERT_EQ (typeName, "British 50W Bright");
    // The name arrives with a reply, so one refresh is not enough and the label is awaited.
    ASSERT_TRUE (refreshUntil ([&] { return widgets.labelInfoAmp1->getText() == "Amp 1: (C) " + typeName; }))
        << widgets.labelInfoAmp1->getText();

    // The end of the initialisation makes the second amp known to the bar. Its label then says
    // that it is not used, where it was empty before.
    post (DeviceEvent::initializationEnded);
    bar.refresh();
    EXPECT_TRUE (bar.hasSecondAmp());
    EXPECT_EQ (widgets.labelInfoAmp2->getText(), "Amp 2: Not Used");
}

TEST_F (ControlBarTest, TheCpuDisplayShowsTheNormalWarningAndOverloadStates)
{
    struct Case
    {
        float load;
        const char* text;
        bool meter, warning, overload;
    };

    // The warning begins at exactly 85.0, so 84.9 is still normal. A negative load means overload
    // and reads as 100%. The last case comes after the overload, which shows that the normal state
    // returns.
    const Case cases[] = { { 84.9f, "CPU 84.9%", true, false, false },
                           { 85.0f, "CPU 85.0%", false, true, false },
                           { -1.0f, "CPU 100%", false, false, true },
                           { 0.0f, "CPU 0.0%", true, false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        bar.getDisplay().updateCpuDisplay (c.load);
        EXPECT_EQ (widgets.labelCpu->getText(), c.text);
        EXPECT_EQ (widgets.meterCpu->isVisible(), c.meter);
        EXPECT_EQ (widgets.labelCpuWarning->isVisible(), c.warning);
        EXPECT_EQ (widgets.labelCpuOverload->isVisible(), c.overload);
        // The button that explains the load appears only when there is something to explain.
        EXPECT_EQ (widgets.btnCpuInfo->isVisible(), c.warning || c.overload);
    }
}

TEST_F (ControlBarTest, TheCpuBoxExplainsAnOverloadOrAWarningFromTheLoadTheDeviceReports)
{
    // The device and the status get the same load, so a poll reply that comes in cannot change
    // what the status has set.
    device.frontPanelSetCpuLoad (-1.0f);
    setStatus (makeStatus (1, 0, false, -1.0f));
    bar.refresh();
    ASSERT_EQ (bar.getCpuLoad(), -1.0f) << "a new preset's status carries the load";
    bar.showCpuInfo();

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "CPU Overload");
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("CPU usage for this preset has reached or exceeds the limit."));

    // Now only the device changes and the stored status still says -1, so 85 can reach the bar
    // only through the answer to a poll.
    device.frontPanelSetCpuLoad (85.0f);
    ASSERT_TRUE (refreshUntil ([&] { return bar.getCpuLoad() == 85.0f; })) << "kind 55 reports the load";
    bar.refresh();
    EXPECT_TRUE (widgets.labelCpuWarning->isVisible());
    bar.showCpuInfo();

    // The expected texts are looked up in the tables by number. The title is compared with a
    // literal at the end, so that two empty look-ups cannot pass as equal.
    juce::String title, text;
    LanguageTextFile::getInstance()->getText (112, title);
    LanguageTextFile::getInstance()->getText (113, text);
    ASSERT_EQ (prompts.shown.size(), 2u);
    EXPECT_EQ (prompts.shown[1].prompt.title, title);
    EXPECT_EQ (prompts.shown[1].prompt.text, text);
    EXPECT_EQ (title, "High CPU Level");
}

TEST_F (ControlBarTest, TheBeatLedFlashesOncePerBeatForAHundredMilliseconds)
{
    bar.getDisplay().updateTempoLed();
    EXPECT_TRUE (widgets.ledTempo->isEnabled()) << "lit while no tempo is known";
    // A second later the LED is still on: without a tempo there is no beat to flash to.
    clock.advance (1000);
    bar.getDisplay().updateTempoLed();
    EXPECT_TRUE (widgets.ledTempo->isEnabled());

    // The reply's integer value comes from the tempo's definition, read as at connection.
    ParamMessage definitionRequest, definition;
    definitionRequest.kind = paramKindDefinition;
    definitionRequest.a = ControlUnitContent::controlBlock;
    definitionRequest.b = ControlUnitContent::tempoParameter;
    // The simulator is asked directly for the definition, not over MIDI, and the answer is stored
    // as if it had been read from the device.
    SimulatedDefinitions::answer (definitionRequest, definition);
    ASSERT_TRUE (effects.storeParamDefinition (ControlUnitContent::controlBlock, ControlUnitContent::tempoParameter,
                                               juce::MemoryBlock (definition.data, (size_t) definition.length)));
    ASSERT_EQ (definition.status, 0);
    device.frontPanelEditValue (ControlUnitContent::controlBlock, ControlUnitContent::tempoParameter, 0, 120.0f);
    setStatus (makeStatus (2, 0, false, 10.0f));
    ASSERT_TRUE (refreshUntil ([&] { return bar.getTempo() == 120; }));
    // 60000 ms divided by 120 beats gives 500 ms for a beat.
    EXPECT_EQ (bar.getBeatPeriodMs(), 500);
    EXPECT_EQ (bar.getDisplay().getTempoText(), "120 BPM");

    // The LED lights on the first 33 ms tick at or after each 500 ms and goes off on the first
    // tick 100 ms or more after that.
    clock.advance (600);
    // 600 ms is longer than a beat, so this update lights the LED anew, and the ticks below count
    // from this moment.
    bar.getDisplay().updateTempoLed();
    ASSERT_TRUE (widgets.ledTempo->isEnabled());
    std::vector<std::pair<int, bool>> changes;
    bool lit = true;

    for (int tick = 1; tick <= 32; ++tick)
    {
        clock.advance (33);
        bar.getDisplay().updateTempoLed();

        if (widgets.ledTempo->isEnabled() != lit)
        {
            lit = ! lit;
            changes.emplace_back (tick * 33, lit);
        }
    }

    // Tick 3 is at 99 ms and still lit, tick 4 at 132 is the first past 100. Tick 15 at 495 is too
    // early for the beat, tick 16 at 528 lights it. The next beat counts from that tick: 528 + 500
    // = 1028, so it falls on tick 32 at 1056 and not on tick 31 at 1023.
    const std::vector<std::pair<int, bool>> expected { { 132, false }, { 528, true }, { 660, false }, { 1056, true } };
    EXPECT_EQ (changes, expected);
}

TEST_F (ControlBarTest, OperationEventsDisableAndEnableTheControls)
{
    const int starts[] = { 3, 7, 9, 15, 19, 21, 31, 33, 35, 37, 39, 41, 43, 45, 47, 53, 63, 113 };

    for (auto code : starts)
    {
        SCOPED_TRACE (code);
        // An end event puts the controls back on before each code, so the disabling seen below
        // comes from that code alone.
        post (DeviceEvent::changeSceneEnded);
        ASSERT_TRUE (bar.areControlsEnabled());
        post (code);
        EXPECT_FALSE (bar.areControlsEnabled());
        EXPECT_FALSE (widgets.btnSave->isEnabled());
        EXPECT_FALSE (widgets.btnScene[0]->isEnabled());
        EXPECT_FALSE (widgets.editPresetName->isEnabled());
        EXPECT_FALSE (widgets.btnSceneUp->isEnabled());
        EXPECT_FALSE (widgets.labelInfoAmp1->isEnabled());
    }

    // Starts are not counted: after two of them a single end is enough to enable the controls.
    post (DeviceEvent::setChannelStarted);
    post (DeviceEvent::setChannelStarted);
    EXPECT_FALSE (bar.areControlsEnabled());
    post (DeviceEvent::setChannelEnded);
    EXPECT_TRUE (bar.areControlsEnabled()) << "the first end enables";
    EXPECT_TRUE (widgets.editTempo->isEnabled());

    // After these two operations the status held so far is no longer valid, so it is made valid
    // afresh for each of them.
    for (auto code : { DeviceEvent::pastePresetEnded, DeviceEvent::swapScenesEnded })
    {
        setStatus (makeStatus (5, 1, false, 10.0f));
        bar.refresh();
        ASSERT_TRUE (bar.getStatus().valid);
        post (code);
        EXPECT_FALSE (bar.getStatus().valid) << code;
    }

    // The end of "Query device version" gives the preset number entry the device's range.
    settings.setPresetNumberOffset (1);
    post (DeviceEvent::queryDeviceVersionEnded);
    juce::String typed = "0";
    // The text is corrected in place. With offset 1 the lowest number is 1, so "0" becomes "1",
    // and 512 presets end at 512, so "999" becomes "512".
    EXPECT_TRUE (widgets.editPresetNumber->sanitiseNumericText (typed));
    EXPECT_EQ (typed, "1");
    typed = "999";
    EXPECT_TRUE (widgets.editPresetNumber->sanitiseNumericText (typed));
    EXPECT_EQ (typed, "512") << "512 presets shown from 1";
}

TEST_F (ControlBarTest, APollAsksForEachItemOnceInOrderAndNotWhileAToolPanelIsInFront)
{
    post (DeviceEvent::initializationEnded);
    setStatus (makeStatus (6, 0, false, 10.0f, { { amp1Cell, 58 }, { amp2Cell, 59 } }));
    // One millisecond past the interval makes a poll due, so the panel in front is what holds it
    // back in the first refresh.
    clock.advance (settings.getPanelPollInterval() + 1);

    host.panelInFront = true;
    bar.refresh();

    for (auto kind : { 26, 27, 55 })
        EXPECT_EQ (outstandingOfKind (kind), 0) << "a tool panel polls its own values";

    host.panelInFront = false;
    bar.refresh();
    // Kind 26 goes to each amp in the grid, 58 before 59, and then to the tempo at block 2,
    // parameter 32. The two requests of kind 27 follow, and the CPU load of kind 55 comes last.
    const std::vector<std::tuple<int, int, int>> expected {
        { 26, 58, 10 }, { 26, 59, 10 }, { 26, 2, 32 }, { 27, 1, 83 }, { 27, 1, 78 }, { 55, 0, 0 }
    };
    // Waiting for at least the expected number, not exactly that number, lets a surplus request
    // show up as a difference in the next comparison.
    ASSERT_TRUE (tickUntil ([&] { bar.pollRequests(); return requestsOfKinds ({ 26, 27, 55 }).size() >= expected.size(); }));
    EXPECT_EQ (requestsOfKinds ({ 26, 27, 55 }), expected);

    // Within the interval nothing more is asked.
    ASSERT_TRUE (tickUntil ([&] { bar.pollRequests(); return bar.getOutstandingRequests().isEmpty(); }));
    // Half an interval is too short for a new poll, so the refresh must leave the emptied list
    // empty.
    clock.advance (settings.getPanelPollInterval() / 2);
    bar.refresh();
    EXPECT_TRUE (bar.getOutstandingRequests().isEmpty());
}

TEST_F (ControlBarTest, ASceneChangeAsksForTheAmpsAndTheTempoAgain)
{
    post (DeviceEvent::initializationEnded);
    setStatus (makeStatus (6, 0, false, 10.0f, { { amp1Cell, 58 } }));
    bar.refresh();
    ASSERT_TRUE (refreshUntil ([&] { return bar.getStatus().amp1Name.isNotEmpty() && bar.getDisplay().getTempoText().isNotEmpty(); }));

    // Every reply to the polls so far is in first: a late change counter would overwrite the
    // ones set here.
    ASSERT_TRUE (tickUntil ([&] { bar.pollRequests(); return bar.getOutstandingRequests().isEmpty(); }));
    auto& watched = bar.getWatchedObjects();
    // Counters other than zero, marked as seen, make a reset visible: an untouched entry would
    // keep its 7 or 9.
    watched.setCounter (58, 7);
    watched.setCounter (1, 9);
    watched.setAllSeen();
    device.clearRequestLog();

    setStatus (makeStatus (6, 2, false, 10.0f, { { amp1Cell, 58 } }));
    // The second refresh sees the same scene again and must not repeat the queries; the counts at
    // the end rely on this.
    bar.refresh();
    bar.refresh();

    for (int i = 0; i < watched.getNumObjects(); ++i)
    {
        const auto& entry = *watched.getObject (i);
        // The scene change puts each watched object back to counter 0 with -1 as the seen value,
        // except object 1, which keeps its counter. As -1 differs from 0, the objects that were
        // reset do not pass for already seen.
        const auto reset = entry.objectId != 1;
        EXPECT_EQ (entry.counter == 0 && entry.seenCounter == -1, reset) << entry.objectId;
    }

    // The block query goes out before the bar's own requests, so once they are answered the log
    // holds everything the scene change sent.
    ASSERT_TRUE (tickUntil ([&] { bar.pollRequests(); return bar.getOutstandingRequests().isEmpty(); }));
    // Kind 0 to block 2, parameter 32 reads the tempo. One entry for two refreshes shows that only
    // the change of scene triggers it.
    const std::vector<std::tuple<int, int, int>> tempoQuery { { 0, 2, 32 } };
    EXPECT_EQ (requestsOfKinds ({ 0 }), tempoQuery) << "once for the scene change";
    EXPECT_EQ (requestsOfKinds ({ 86 }).size(), 1u) << "the block query of Amp 1";
}

TEST_F (ControlBarTest, ARefreshHandsOverTheRepliesToTheLastPollBeforeItPollsAgain)
{
    // The window's tick refreshes the bar once per poll while it only waits for replies: each
    // poll finds the last one answered and asks again.
    pollOnceAndSettle (makeStatus (6, 0, false, 10.0f));
    const auto interval = settings.getPanelPollInterval();
    // The state of each request is examined, not the length of the list: an answered request stays
    // in the list until it is handed over, and that hand-over is to be the next refresh's work.
    // For the same reason pollRequests() is not called here.
    const auto answered = [&]
    {
        const auto& requests = bar.getOutstandingRequests();
        return std::none_of (requests.begin(), requests.end(),
                             [] (auto* request) { return request->getState() == SysExTransaction::pending; });
    };

    for (size_t poll = 1; poll <= 3; ++poll)
    {
        clock.advance (interval + 1);
        bar.refresh();
        // The log was cleared after the first poll, so round 1 must find one load request, round 2
        // two and round 3 three. A refresh that polled before handing over would still count the
        // last request as open and leave a round out.
        ASSERT_TRUE (tickUntil ([&] { return requestsOfKinds ({ 55 }).size() == poll && answered(); })) << poll;
    }
}

TEST_F (ControlBarTest, AnUnansweredCpuRequestIsAskedAgainOnlyAfterItsTimeOut)
{
    pollOnceAndSettle (makeStatus (6, 0, false, 10.0f));
    // Only the load request goes unanswered; the other items of the poll are still replied to.
    device.dropRepliesToParameter (paramKindCpuLoad, 0, 0, 0);
    const auto interval = settings.getPanelPollInterval();

    clock.advance (interval + 1);
    bar.refresh();
    ASSERT_TRUE (tickUntil ([&] { return requestsOfKinds ({ 55 }).size() == 1; }));

    // Refreshes once per interval while the time added up stays within 3000 ms. With an interval
    // of 999, for example, it starts at 1000 and runs twice, up to 3000. Each of these refreshes
    // is due for a poll but must find the old request still pending.
    for (juce::uint32 waited = interval + 1; waited + interval + 1 <= 3000; waited += interval + 1)
    {
        clock.advance (interval + 1);
        bar.refresh();
    }

    // The bar sends its requests from refresh() itself, so its list tells what it asked.
    EXPECT_EQ (outstandingOfKind (paramKindCpuLoad), 1) << "pending until its time-out";

    // This step alone is longer than 3000 ms, so the request has timed out whatever the interval
    // is. The same refresh drops it and asks again, which makes the second entry in the log.
    clock.advance (3001);
    bar.refresh();
    EXPECT_TRUE (tickUntil ([&] { return requestsOfKinds ({ 55 }).size() == 2; }));
}

TEST_F (ControlBarTest, TheToolButtonsFollowThePanelInFrontAndTheEditorsBlock)
{
    using Panel = ControlBarHost::ToolPanel;
    // Two panels are reported as shown, yet only the Quick Build button may be on among the tool
    // buttons.
    host.shownPanels = { Panel::quickBuild, Panel::sceneManager };
    bar.getDisplay().updateToolButtons();

    for (auto* button : widgets.getToolButtons())
        EXPECT_EQ (button->getToggleState(), button == widgets.btnQuickBuild.get()) << button->getName();

    // The panels are taken away first, so the two buttons that are on now come from the editor's
    // block and the grid's mode, each independently of the other.
    host.shownPanels.clear();
    host.editorBlock = ControlUnitContent::controlBlock;
    host.blockInfo = true;
    bar.getDisplay().updateToolButtons();

    for (auto* button : widgets.getToolButtons())
        EXPECT_EQ (button->getToggleState(), button == widgets.btnControllers.get() || button == widgets.btnBlockInfo.get())
            << button->getName();
}

TEST_F (ControlBarTest, ADroppedLinkClearsTheBar)
{
    post (DeviceEvent::initializationEnded);
    // A load of 90 is above the warning limit of 85, so there is a warning for the lost link to
    // remove.
    setStatus (makeStatus (6, 0, false, 90.0f, { { amp1Cell, 58 } }));
    bar.refresh();
    bar.setDeviceIdentified (true);
    ASSERT_EQ (bar.getDisplay().getConnectionText(), "Connected!");
    ASSERT_TRUE (widgets.labelCpuWarning->isVisible());

    // No refresh follows, so setConnected() has to clear the display, the amp labels, the tempo
    // and the controls by itself.
    bar.setConnected (false);
    EXPECT_EQ (bar.getDisplay().getConnectionText(), "Disconnected!");
    EXPECT_TRUE (bar.getDisplay().getDeviceText().isEmpty());
    EXPECT_TRUE (bar.getDisplay().getPresetNumberText().isEmpty());
    EXPECT_EQ (widgets.labelCpu->getText(), "CPU 0.0%");
    EXPECT_FALSE (widgets.labelCpuWarning->isVisible());
    EXPECT_EQ (widgets.labelInfoAmp1->getText(), "Amp 1: Not Used");
    EXPECT_TRUE (bar.getDisplay().getTempoText().isEmpty());
    EXPECT_EQ (bar.getTempo(), 0);
    EXPECT_FALSE (bar.areControlsEnabled());
    EXPECT_TRUE (widgets.disconnectedImage->isVisible());
    EXPECT_FALSE (widgets.connectedImage->isVisible());
}

//==============================================================================
// What the bar's controls do.

TEST_F (ControlBarTest, TheSceneArrowsStepRoundFromEightToOneAndBack)
{
    struct Case
    {
        int from;
        QELDrawableButton* button;
        int to;
    };

    // Scenes count from 0 here: up from 7 wraps to 0, down from 0 wraps to 7, and 3 to 4 is the
    // plain step.
    const Case cases[] = { { 7, widgets.btnSceneUp.get(), 0 }, { 0, widgets.btnSceneDown.get(), 7 },
                           { 3, widgets.btnSceneUp.get(), 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        // The device and the status are set to the same scene, because the bar works from its
        // status while the result is read from the device.
        ASSERT_TRUE (device.frontPanelChangeScene (c.from));
        setStatus (makeStatus (6, c.from, false, 10.0f));
        bar.refresh();
        bar.buttonClicked (c.button);
        ASSERT_TRUE (runUntil ([this] { return ! kr5.getOperations().changeScene.isRunning(); }));
        EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }), c.to);
    }

    // Nothing while "Change Scene" runs or without a valid status.
    ASSERT_TRUE (device.frontPanelChangeScene (2));
    setStatus (makeStatus (6, 2, false, 10.0f));
    bar.refresh();
    // The arrow is clicked while the change to scene 5 is still running. Had it counted, the
    // device would not end on 5.
    kr5.getPresets().startChangeScene (5);
    bar.buttonClicked (widgets.btnSceneUp.get());
    ASSERT_TRUE (runUntil ([this] { return ! kr5.getOperations().changeScene.isRunning(); }));
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }), 5);

    kr5.getRecords().invalidateStatus (true);
    bar.refresh();
    bar.buttonClicked (widgets.btnSceneDown.get());
    EXPECT_FALSE (kr5.getOperations().changeScene.isRunning());
}

TEST_F (ControlBarTest, TwoTapsSetTheTempoAndALateTapOnlyRearms)
{
    // The tap is sent as a change message straight to the button, so only the manual clock decides
    // the time between two taps.
    const auto tap = [this] { widgets.btnTap->sendParamChange (ParamChangeKind::discreteChange, true, 0); };
    const auto storedTempo = [this]
    { return device.readParameters ([] (const SimulatedParameters& p) { return p.getValue (2, 0, 32); }); };

    tap();
    EXPECT_TRUE (bar.getActions().isTapArmed());
    // Two taps 500 ms apart give 60000 / 500 = 120 BPM, and the second one disarms.
    clock.advance (500);
    tap();
    EXPECT_FALSE (bar.getActions().isTapArmed());
    // The operation must also have ended, so that the taps below do not run into a tempo change
    // that is still under way.
    ASSERT_TRUE (runUntil ([&] { return storedTempo() == 120.0f && ! kr5.getOperations().setTempo.isRunning(); }))
        << storedTempo();

    tap();
    clock.advance (2500);
    tap();
    EXPECT_TRUE (bar.getActions().isTapArmed()) << "2500 ms later the tap only arms again";
    // The time is taken from the late tap, not from the first one: 60000 / 400 = 150 BPM.
    clock.advance (400);
    tap();
    EXPECT_FALSE (bar.getActions().isTapArmed());
    EXPECT_TRUE (runUntil ([&] { return storedTempo() == 150.0f; })) << storedTempo();
}

TEST_F (ControlBarTest, CommittedEntriesChangeTheKR5)
{
    setStatus (makeStatus (6, 1, false, 10.0f));
    bar.refresh();

    // Does what the end of typing does, without opening an editor: it sets the text and then
    // reports a typed value.
    const auto commit = [] (ZibFxReadout& entry, const juce::String& text)
    {
        entry.setEnteredText (text);
        entry.sendParamChange (ParamChangeKind::typedValue, true, 0);
    };

    // Waits until no operation runs, which also holds when an entry was refused and started
    // nothing.
    const auto settle = [this] { return runUntil ([this] { return kr5.getRunningOperations().isEmpty(); }); };

    struct SceneCase
    {
        const char* text;
        int scene;
    };

    // The letter is optional and may be small; the number counts from 1, so "3" is scene index 2.
    // The device starts each case on 6, so for "S0" the 6 shows that nothing was changed.
    for (const auto& c : { SceneCase { "S3", 2 }, SceneCase { "s3", 2 }, SceneCase { "3", 2 }, SceneCase { "S0", 6 } })
    {
        SCOPED_TRACE (c.text);
        ASSERT_TRUE (device.frontPanelChangeScene (6));
        commit (*widgets.editSceneNumber, c.text);
        ASSERT_TRUE (settle());
        EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }), c.scene);
    }

    // The stored status still has scene index 1, as the test never updates it, so the display
    // returns to "S02" whatever was typed.
    EXPECT_EQ (bar.getDisplay().getSceneText(), "S02") << "the shown text comes back";

    struct PresetCase
    {
        int offset;
        const char* text;
        int preset;
    };

    // The offset is taken off the typed number, and the result does not fall below 0: "0" with
    // offset 1 gives preset 0, as does an empty text. The device starts each case on 9, so a 0
    // proves that a change was made.
    for (const auto& c : { PresetCase { 1, "1", 0 }, PresetCase { 1, "0", 0 }, PresetCase { 0, "", 0 }, PresetCase { 0, "12", 12 } })
    {
        SCOPED_TRACE (c.text);
        ASSERT_TRUE (device.frontPanelChangePreset (9));
        settings.setPresetNumberOffset ((juce::uint16) c.offset);
        commit (*widgets.editPresetNumber, c.text);
        ASSERT_TRUE (settle());
        EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }), c.preset);
    }

    commit (*widgets.editPresetName, "Lead Tone");
    ASSERT_TRUE (settle());
    // The new name goes into the edit buffer. Trailing blanks are cut off before the comparison.
    EXPECT_EQ (device.readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().getName(); }).trimEnd(), "Lead Tone");

    // The new status moves the bar to scene index 4, and the scene name must be stored under that
    // scene.
    setStatus (makeStatus (12, 4, false, 10.0f));
    bar.refresh();
    commit (*widgets.editSceneName, "Solo");
    ASSERT_TRUE (settle());
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getSceneName (4); }).trimEnd(), "Solo");

    commit (*widgets.editTempo, "120");
    EXPECT_TRUE (runUntil ([this]
                            {
                                return device.readParameters ([] (const SimulatedParameters& p) { return p.getValue (2, 0, 32); }) == 120.0f;
                            }));
}

TEST_F (ControlBarTest, AnOpenEntryLocksTheButtonsUntilItCloses)
{
    // True only if all 29 buttons, made up of the tool, scene and step buttons, are in the given
    // state. A mixture fails for true as well as for false, so a half-finished lock is noticed.
    const auto allButtons = [this] (bool enabled)
    {
        int matching = 0;

        for (auto* button : widgets.getToolButtons())
            matching += button->isEnabled() == enabled ? 1 : 0;

        for (auto& button : widgets.btnScene)
            matching += button->isEnabled() == enabled ? 1 : 0;

        for (auto* button : widgets.getStepButtons())
            matching += button->isEnabled() == enabled ? 1 : 0;

        return matching == 29;
    };

    setStatus (makeStatus (6, 1, false, 10.0f));
    auto* window = new juce::DocumentWindow ("bar", juce::Colours::black, 0);
    std::unique_ptr<juce::DocumentWindow> owner (window);
    // The window must not own the bar, which is a member of the fixture. It is put on the desktop
    // and shown because only a component on screen can take the keyboard focus for typing.
    window->setContentNonOwned (&bar, true);
    window->addToDesktop (0);
    window->setVisible (true);

    for (auto* entry : widgets.getEntries())
    {
        SCOPED_TRACE (entry->getName());
        bar.refresh();
        ASSERT_TRUE (allButtons (true));
        entry->showTextEditor();
        ASSERT_TRUE (entry->isEditing());
        // The lock is checked after a refresh, once with the entry open and once after it has been
        // cancelled.
        bar.refresh();
        EXPECT_TRUE (allButtons (false));
        EXPECT_TRUE (entry->isEnabled()) << "the entries stay";
        bar.getTextEntries().cancelTextEntries();
        EXPECT_FALSE (entry->isEditing());
        bar.refresh();
        EXPECT_TRUE (allButtons (true));
    }

    EXPECT_FALSE (bar.getTextEntries().isEditingPresetName());
    bar.getTextEntries().beginPresetNameEntry();
    EXPECT_TRUE (bar.getTextEntries().isEditingPresetName());
    // The scene change disables the controls while the name is being typed. Closing the entry must
    // then not enable the buttons, because the operation has not ended yet.
    post (DeviceEvent::changeSceneStarted);
    bar.getTextEntries().cancelTextEntries();
    bar.refresh();
    EXPECT_TRUE (allButtons (false)) << "the lock does nothing while the controls are disabled";
    // Takes the bar out of the window while both still exist; the window goes at the end of this
    // test, the bar later with the fixture.
    window->clearContentComponent();
}

TEST_F (ControlBarTest, TheMenusOfTheSceneSnapshotAndSaveButtons)
{
    // Stands in for the screen: it records the menus that are opened and returns the answer set
    // below as the choice.
    ScriptedMenuRunner menus;
    setStatus (makeStatus (6, 1, false, 10.0f));
    bar.refresh();

    bar.buttonClicked (widgets.btnScenePicker.get());
    ASSERT_EQ (menus.shownMenus.size(), 1u);
    std::vector<std::pair<int, int>> sceneMenu;

    // Separators are left out; each other item is kept as its depth and id, which fixes both the
    // order and the nesting.
    for (auto& entry : menus.shownMenus[0])
        if (! entry.separator)
            sceneMenu.emplace_back (entry.depth, entry.id);

    std::vector<std::pair<int, int>> expected;

    // Eight scene items come first, then 1611. The two submenu headings have id 0, with ten items
    // under "Copy" and eight under "Swap", one level deeper.
    for (int id = 1109; id <= 1116; ++id)
        expected.emplace_back (0, id);

    expected.emplace_back (0, 1611);
    expected.emplace_back (0, 0); // "Copy"

    for (int id = 2480; id <= 2489; ++id)
        expected.emplace_back (1, id);

    expected.emplace_back (0, 0); // "Swap"

    for (int id = 1603; id <= 1610; ++id)
        expected.emplace_back (1, id);

    EXPECT_EQ (sceneMenu, expected);

    widgets.btnSave->sendParamChange (ParamChangeKind::contextMenu, true, 0);
    ASSERT_EQ (menus.shownMenus.size(), 2u);
    ASSERT_EQ (menus.shownMenus[1].size(), 2u);
    EXPECT_EQ (menus.shownMenus[1][0].id, 1119);
    EXPECT_EQ (menus.shownMenus[1][1].id, 1102);
    EXPECT_FALSE (kr5.getOperations().savePreset.isRunning()) << "a right click does not save";

    widgets.labelSnapshotArrow->sendParamChange (ParamChangeKind::click, true, 0);
    ASSERT_EQ (menus.shownMenus.size(), 3u);
    EXPECT_EQ (menus.shownMenus[2].front().id, 1900);
    EXPECT_EQ (menus.shownMenus[2].back().id, 1901);

    // Ctrl+click on the preset picker: nothing with an empty list, else the recent presets.
    kr5.getNames().clearRecentPresets();
    // The held Ctrl key is imitated through JUCE's global modifier state. It is put back after the
    // second click, or later clicks in the same run would count as Ctrl+click too.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    bar.buttonClicked (widgets.btnPresetPicker.get());
    EXPECT_EQ (menus.shownMenus.size(), 3u) << "no menu for an empty list";

    kr5.getNames().getRecentPresets().addPreset (17, "Crunch");
    // The choice carries the preset in its upper 16 bits and the item's id in the lower ones: 17 *
    // 65536 + 2545 = 1116657. The device must therefore end up on preset 17.
    menus.answer = (17 << 16) | 2545;
    bar.buttonClicked (widgets.btnPresetPicker.get());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    ASSERT_EQ (menus.shownMenus.size(), 4u);
    EXPECT_TRUE (runUntil ([this]
                           { return device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }) == 17; }));
}

TEST_F (ControlBarTest, TheNameMaskGoesToTheBarsNamesAndTheEditorsLabels)
{
    KR5EffectEditorContent editor { nullptr, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
    host.editor = &editor;
    const auto& labels = editor.getWidgets();
    ASSERT_NE (labels.labelPresetName, nullptr);

    // The 11 parts are the two names on the bar, the preset name in the editor and the editor's
    // scene names. The count must be complete for true and for false alike.
    const auto masked = [&] (bool expected)
    {
        auto matching = (widgets.editPresetName->isCharMaskEnabled() == expected ? 1 : 0)
                        + (widgets.editSceneName->isCharMaskEnabled() == expected ? 1 : 0)
                        + (labels.labelPresetName->isCharMaskEnabled() == expected ? 1 : 0);

        for (auto& label : labels.labelSceneName)
            matching += label->isCharMaskEnabled() == expected ? 1 : 0;

        return matching == 11;
    };

    ASSERT_TRUE (masked (false));

    // True is sent twice to show that the mask follows the button's state and is not merely
    // switched over by each message.
    for (auto state : { true, true, false })
    {
        // The state is set silently and the message is sent by hand, so the bar gets one change
        // per round, with state and value in agreement.
        widgets.btnKwMasking->setToggleState (state, juce::dontSendNotification);
        widgets.btnKwMasking->sendParamChange (ParamChangeKind::discreteChange, true, state ? 1 : 0);
        EXPECT_TRUE (masked (state)) << state;
    }
}

TEST_F (ControlBarTest, EachButtonInvokesItsCommandAndOtherChangeKindsDoNothing)
{
    // The tool buttons reach their commands: the panel toggles and the set lists ask the
    // window's content for their panels, the snapshot's command reads the preset for a snapshot.
    auto* target = Ded3CommandTarget::getInstanceWithoutCreating();
    ASSERT_NE (target, nullptr);
    const auto otherKindsDoNothing = [this] (QELPaintedButton& button)
    {
        prompts.shown.clear();

        // None of these kinds is the discrete change that the buttons act on, so there must be no
        // prompt and no scene change.
        for (auto kind : { 0, 1, 3, 4, 9, 11 })
            button.sendParamChange (kind, true, 0);

        return prompts.shown.empty() && ! kr5.getOperations().changeScene.isRunning();
    };

    // The command target outlives this test, so the pointer is taken back in the destructor. This
    // also happens when an ASSERT leaves the test early.
    struct TargetOnTheFixturesDevice
    {
        explicit TargetOnTheFixturesDevice (Ded3CommandTarget& t, Ded3DeviceManager& d) : target (t) { target.setDeviceManager (&d); }
        ~TargetOnTheFixturesDevice() { target.setDeviceManager (nullptr); }
        Ded3CommandTarget& target;
    } onDevice { *target, kr5 };

    RecordingCommandContent recording;

    // Declared after the recording content, so it is destroyed first and the target lets go of the
    // content while that still exists.
    struct ContentOfTheTarget
    {
        ContentOfTheTarget (Ded3CommandTarget& t, CommandContent& c) : target (t) { target.setContent (&c); }
        ~ContentOfTheTarget() { target.setContent (nullptr); }
        Ded3CommandTarget& target;
    } withContent { *target, recording };

    using Panel = CommandPanelContent::TogglePanel;
    const std::pair<QELPaintedButton*, Panel> toggles[] {
        { widgets.btnQuickBuild.get(), Panel::quickBuild },   { widgets.btnPerform.get(), Panel::performanceControls },
        { widgets.btnFootControl.get(), Panel::switchEditor }, { widgets.btnPerPresetKw.get(), Panel::perPresetSwitchEditor }
    };

    for (auto [button, panel] : toggles)
    {
        SCOPED_TRACE ((int) panel);
        EXPECT_TRUE (otherKindsDoNothing (*button));
        // Cleared right before the click, so the comparison shows that one click asks for exactly
        // one panel, and for the right one.
        recording.askedPanels.clear();
        button->sendParamChange (ParamChangeKind::discreteChange, true, 0);
        EXPECT_EQ (recording.askedPanels, std::vector<Panel> { panel });
        EXPECT_TRUE (prompts.shown.empty());
    }

    EXPECT_TRUE (otherKindsDoNothing (*widgets.btnSetlists));
    widgets.btnSetlists->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    EXPECT_EQ (recording.setListsShown.size(), 1u) << "the identified KR5 has set lists";
    EXPECT_TRUE (prompts.shown.empty());

    EXPECT_TRUE (otherKindsDoNothing (*widgets.btnSnapshot));
    widgets.btnSnapshot->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_TRUE (kr5.getOperations().fileSnapshot.isRunning()) << "Save Snapshot reads the preset";
    // The snapshot has to finish reading before the scene buttons are tried, so that two
    // operations do not overlap.
    ASSERT_TRUE (runUntil ([&] { return ! kr5.getOperations().fileSnapshot.isRunning(); }));

    // The scene buttons change the device's scene, through the command target.
    // (The preset arrows step from the identity the target copies when the device is
    // identified: the whole-window test clicks them.)

    for (int scene = 0; scene < 8; ++scene)
    {
        SCOPED_TRACE (scene);
        auto& button = *widgets.btnScene[(size_t) scene];
        EXPECT_TRUE (otherKindsDoNothing (button));
        button.sendParamChange (ParamChangeKind::discreteChange, true, 0);
        // Both conditions are needed: the operation must have ended and the device must be on the
        // new scene, or the next button would meet a change that is still running.
        ASSERT_TRUE (runUntil ([&] { return ! kr5.getOperations().changeScene.isRunning()
                                            && device.readParameters ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }) == scene; }));
    }
}

TEST_F (ControlBarTest, ASingleFileDraggedOverTheBarIsOutlinedAndDroppedOnTheFileOpening)
{
    // The number of files decides: one is taken, two or none are refused. These paths need not
    // exist, since nothing is opened while dragging.
    EXPECT_TRUE (bar.isInterestedInFileDrag ({ "/tmp/a.syx" }));
    EXPECT_FALSE (bar.isInterestedInFileDrag ({ "/tmp/a.syx", "/tmp/b.syx" }));
    EXPECT_FALSE (bar.isInterestedInFileDrag ({}));

    const auto paintBar = [this]
    {
        juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
        juce::Graphics g (image);
        // paint() draws the bar itself and not its child components, so the entries that are
        // disabled during the drag cannot add to the differences counted below.
        bar.paint (g);
        return image;
    };

    // The entries start out enabled, so that the drag has something to disable. The first picture
    // is taken before the drag begins.
    bar.setControlsEnabled (true);
    const auto before = paintBar();
    bar.fileDragEnter ({ "/tmp/a.syx" }, 10, 10);

    ASSERT_TRUE (bar.getFileDrop().isFileDragHovering());
    // The outline surrounds the preset field and the scene field together, as the smallest
    // rectangle that holds both.
    const auto area = widgets.fieldPreset.bounds.toNearestInt().getUnion (widgets.fieldScene.bounds.toNearestInt());
    ASSERT_FALSE (area.isEmpty());
    EXPECT_EQ (bar.getFileDrop().getDropHighlightArea(), area);

    for (auto* entry : widgets.getEntries())
    {
        if (entry != nullptr)
        {
            EXPECT_FALSE (entry->isEnabled()) << entry->getName();
        }
    }

    // The dashed outline lies 2 units outside the fields, on all four sides, and nothing else changes.
    const auto hovering = paintBar();
    const auto outline = area.expanded (2);
    // Counts changed pixels by side, in the order top, bottom, left and right. A pixel on a corner
    // is counted for the top or the bottom, because those are tested first.
    std::array<int, 4> changedOnSide {};
    int changedElsewhere = 0, movedTowardsOrange = 0;

    for (int y = 0; y < hovering.getHeight(); ++y)
    {
        for (int x = 0; x < hovering.getWidth(); ++x)
        {
            const auto now = hovering.getPixelAt (x, y), was = before.getPixelAt (x, y);

            if (now == was)
                continue;

            // The skin's colour is orange: red rises more than blue.
            if (now.getRed() - was.getRed() > now.getBlue() - was.getBlue())
                ++movedTowardsOrange;

            // The drawn line may spread over neighbouring pixels, so one pixel to either side
            // still belongs to it.
            const auto near = [] (int a, int b) { return std::abs (a - b) <= 1; };
            const auto inX = x >= outline.getX() - 1 && x <= outline.getRight();
            const auto inY = y >= outline.getY() - 1 && y <= outline.getBottom();

            if (inX && near (y, outline.getY()))
                ++changedOnSide[0];
            else if (inX && near (y, outline.getBottom()))
                ++changedOnSide[1];
            else if (inY && near (x, outline.getX()))
                ++changedOnSide[2];
            else if (inY && near (x, outline.getRight()))
                ++changedOnSide[3];
            else
                ++changedElsewhere;
        }
    }

    // The line is dashed, so the number of pixels on a side is left open; each side only needs
    // some.
    for (auto count : changedOnSide)
        EXPECT_GT (count, 0);

    EXPECT_EQ (changedElsewhere, 0);
    EXPECT_GT (movedTowardsOrange, 0);

    // Leaving removes both.
    bar.fileDragExit ({ "/tmp/a.syx" });
    EXPECT_FALSE (bar.getFileDrop().isFileDragHovering());

    for (auto* entry : widgets.getEntries())
    {
        if (entry != nullptr)
        {
            EXPECT_TRUE (entry->isEnabled()) << entry->getName();
        }
    }

    // After the drag has left, the picture must equal the first one pixel for pixel.
    const auto after = paintBar();
    int differing = 0;

    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            differing += after.getPixelAt (x, y) == before.getPixelAt (x, y) ? 0 : 1;

    EXPECT_EQ (differing, 0);

    // A drop hands the file to the command target's file opening, which reports a missing file.
    auto* target = Ded3CommandTarget::getInstanceWithoutCreating();
    ASSERT_NE (target, nullptr);
    target->setDeviceManager (&kr5);
    // The file must not exist: the message about it proves that the path went all the way to the
    // file opening, without a preset being loaded.
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no such preset.syx");
    bar.fileDragEnter ({ missing.getFullPathName() }, 10, 10);
    bar.filesDropped ({ missing.getFullPathName() }, 10, 10);
    // Taken back before the checks, since a failing ASSERT would leave the test and the target
    // would keep the fixture's device manager.
    target->setDeviceManager (nullptr);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to locate file: " + missing.getFullPathName());
    // The drop ends the hovering by itself; no fileDragExit() was called for it.
    EXPECT_FALSE (bar.getFileDrop().isFileDragHovering());

    // Nothing is taken while the link is down.
    bar.setConnected (false);
    EXPECT_FALSE (bar.isInterestedInFileDrag ({ "/tmp/a.syx" }));
}
