/*
 * Drives the manager window through closing, tab changes, device events and its browser controls,
 * and checks the questions asked and the state left behind. The dialog under test differs from the
 * real one only in its workers, which are made without services so that a test can hold a job in
 * place by pausing it. Events and timers are delivered by direct calls, while button clicks need
 * the message loop to run for a moment. A queued answer serves the next prompt; with none queued
 * the prompt counts as answered with OK, which several tests use.
 */
#include "ManageDialogFixture.h"
#include "menus/CommandTables.h"
#include "device/DeviceWorkers.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELWindowSplitter.h"

namespace
{
/** A window whose workers run on a paused device (no MIDI engine, so a job waits while paused
    and ends at once otherwise). */
class TestWorkerDialog final : public ZibManageDialog
{
public:
    using ZibManageDialog::ZibManageDialog;

    // Passes on the version info but leaves the services empty, so a worker made here has no
    // engine to talk to.
    std::unique_ptr<ZibManageThread> createWorkerThread (const DeviceVersionInfo& info) override
    {
        return std::make_unique<ZibManageThread> (info, ZibManageThread::Services {});
    }
};

/** The items of a menu, with submenus as "Title>" rows followed by their items. */
juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray rows;

    // The iterator is made without its recursive option and stays on the top level. A submenu
    // therefore gives a single row such as "Bank>", and the menu test compares these rows only.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            rows.add ("-");
        else if (item.subMenu != nullptr)
            rows.add (item.text + ">");
        else
            rows.add (item.text);
    }

    return rows;
}
} // namespace

class ManageEventsTest : public ManageDialogTest
{
protected:
    void SetUp() override
    {
        addNames (512);
        dialog = std::make_unique<TestWorkerDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                     ZibManageDialog::WindowServices { &skin });
        dialog->setTab (&listener, ZibManageDialog::presetsTab);
    }

    juce::Component* widget (const char* name) { return dialog->findWidget (name); }

    std::unique_ptr<TestWorkerDialog> dialog;
};

// Runs the four closing cases on one dialog, so each pass has to restore the window, the flags and
// the connection that the next one expects.
TEST_F (ManageEventsTest, ClosingAsksWhatTheStateCallsFor)
{
    struct Case
    {
        const char* name;
        bool connected, flagged;
        // Index of the button to press, 0 for OK and 1 for Cancel. It is used only when a question
        // is expected.
        int answer;
        bool expectClosed;
        const char* question; // the start of the question, none when nothing is asked
    };

    const Case cases[] = {
        { "nothing flagged", true, false, 0, true, nullptr },
        { "unsaved changes, Cancel", true, true, 1, false, "Warning: your unsaved changes will be discarded." },
        { "unsaved changes, OK", true, true, 0, true, "Warning: your unsaved changes will be discarded." },
        { "disconnected with unsaved changes", false, true, 0, true, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Shows the window again, since the case before may have closed it.
        dialog->setTab (&listener, ZibManageDialog::presetsTab);

        if (c.flagged)
            dialog->getPane (0).items.setName (3, "Edited", true);

        // The ports close after the edit is made, so this case has unsaved changes and no device
        // to send them to. The window then closes without asking.
        if (! c.connected)
            engine.closePorts();

        prompts.shown.clear();

        // Queued only when a question is due. An answer nobody asked for would stay in the queue
        // and serve a later case.
        if (c.question != nullptr)
            prompts.queueAnswer (c.answer);

        // The listener counts over all cases, so each case compares with the count just before its
        // own close.
        const auto closedBefore = listener.closed;

        EXPECT_EQ (dialog->tryClose(), c.expectClosed);
        EXPECT_EQ (prompts.shown.size(), c.question != nullptr ? 1u : 0u);

        if (c.question != nullptr && ! prompts.shown.empty())
            EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith (c.question));

        EXPECT_EQ (dialog->isVisible(), ! c.expectClosed);
        EXPECT_EQ (listener.closed, closedBefore + (c.expectClosed ? 1 : 0));

        if (c.expectClosed)
        {
            // Closing hands the device back to normal use: both kinds of polling are on again and
            // no edit remains flagged, even in the case that closed without a question.
            EXPECT_TRUE (kr5.getWorkers().isStatusPollingEnabled());
            EXPECT_TRUE (kr5.getWorkers().isGridPollingEnabled());
            EXPECT_EQ (dialog->getPane (0).items.getFirstFlaggedIndex(), -1);
        }
        else
        {
            EXPECT_EQ (dialog->getPane (0).items.getFlags (3), ManageListItem::nameChanged) << "the edits stay";
            // With the flag cleared the second tryClose() has nothing to ask about, so it needs no
            // queued answer and leaves a closed window for the next case.
            dialog->getPane (0).items.setFlagsToZero (3);
            dialog->tryClose();
        }

        if (! c.connected)
            ASSERT_TRUE (engine.openPortsByName ("KR5", "KR5", false));
    }
}

// Sets up a pending pane operation by hand and starts it, without going through the list or a
// menu.
TEST_F (ManageEventsTest, ClosingDuringAJobAsksTheJobsQuestion)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    auto& pane = dialog->getPane (1);
    pane.opPending = true;
    pane.opCode = 1;
    pane.opSlots = { 3 };
    pane.opTarget = -1;
    dialog->getJobs().preparePendingOperation();
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr);
    // A worker without an engine ends at once unless it is paused, so the pause keeps the job in
    // progress while the question is asked.
    dialog->getJobs().getWorker()->setPaused (true);

    prompts.queueAnswer (1);
    EXPECT_FALSE (dialog->tryClose());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Manage is querying the data"));
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_FALSE (dialog->getJobs().getWorker()->isPaused()) << "Cancel lets the job go on";

    // Paused again, because Cancel has let the worker run on. No answer is queued this time, so
    // the question is taken as OK and the job stops.
    dialog->getJobs().getWorker()->setPaused (true);
    EXPECT_TRUE (dialog->tryClose());
    EXPECT_FALSE (dialog->isVisible());
    ASSERT_NE (dialog->getJobs().getWorker(), nullptr) << "the job timer deletes the worker once it has ended";

    // Only the timer callback deletes the worker, and only after its thread has ended. The loop
    // yields to let that thread finish and then calls the callback until the pointer is null.
    while (dialog->getJobs().getWorker() != nullptr)
    {
        juce::Thread::yield();
        dialog->getJobs().timerCallback();
    }
}

// The two values are set through the pane and the splitter and read back from the settings after
// the close. The splitter is kept under a key for the cab tab, so that tab has to be open.
TEST_F (ManageEventsTest, ASettledCloseStoresThePaneSettings)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    dialog->getBrowserPane().setScratchpad (6);
    auto* splitter = dynamic_cast<QELWindowSplitter*> (widget ("windowSplitter"));
    ASSERT_NE (splitter, nullptr);
    splitter->setPositionProportion (0.4, false);

    EXPECT_TRUE (dialog->tryClose());
    EXPECT_EQ (settings.get (Setting::browserScratchpad), 6);
    EXPECT_NEAR (settings.get (Setting::browserSplitterCab), 0.4, 0.01);
}

TEST_F (ManageEventsTest, SwitchingTabsWithUnsavedChangesAsksFirst)
{
    dialog->getPane (0).items.setName (5, "Edited", true);

    prompts.queueAnswer (1);
    dialog->requestTab (ZibManageDialog::cabsTab);
    // Cancel keeps both the tab and the edit.
    EXPECT_EQ (dialog->getTab(), ZibManageDialog::presetsTab);
    EXPECT_EQ (dialog->getPane (0).items.getFlags (5), ManageListItem::nameChanged);
    EXPECT_TRUE (prompts.shown.back().prompt.text.startsWith ("Warning: your unsaved changes will be discarded when switching tabs."));

    // Preset 5 is still flagged here, yet asking for the tab that is already open must not bring
    // up the question again. The count therefore stays at 1.
    dialog->requestTab (ZibManageDialog::presetsTab);
    EXPECT_EQ (prompts.shown.size(), 1u) << "the same tab only updates the buttons";

    // No answer is queued, so the question is taken as OK and the switch goes ahead.
    dialog->requestTab (ZibManageDialog::cabsTab);
    EXPECT_EQ (dialog->getTab(), ZibManageDialog::cabsTab);
    EXPECT_EQ (dialog->getPane (0).items.getFirstFlaggedIndex(), -1) << "OK loses the edits";
    EXPECT_TRUE (dynamic_cast<juce::Button*> (widget ("tabCabs"))->getToggleState());
    EXPECT_FALSE (dynamic_cast<juce::Button*> (widget ("tabPresets"))->getToggleState());
    EXPECT_FALSE (widget ("tabCabsPL")->isVisible()) << "the KR5 has no Plenex cabs";
}

// Checks both sides of the rule: the first list has to follow the device events, and the second
// has to stay usable while the device is busy, so that the window can still be cancelled or
// searched.
TEST_F (ManageEventsTest, DeviceEventsHoldExactlyTheControlSet)
{
    const char* switched[] = { "DeviceMemoryListCtrl", "editSearch", "btnSearchClear", "btnCloseSmallX", "btnRefresh", "btnSave",
                               "btnAutoAudition", "btnHelp", "cab_scratchpad", "btnKwBank", "tabPresets", "tabCabs" };
    const char* kept[] = { "btnCancel", "btnSearchNext", "btnSearchPrevious", "windowSplitter", "btnBrowserPanel" };

    // Each start event is followed by its end, so every pass changes the state the one before
    // left: off, on, off, on.
    for (const auto& [event, enabled] : { std::pair { DeviceEvent::refreshCabinetNamesStarted, false },
                                          std::pair { DeviceEvent::refreshCabinetNamesEnded, true },
                                          std::pair { DeviceEvent::changePresetStarted, false },
                                          std::pair { DeviceEvent::changePresetEnded, true } })
    {
        SCOPED_TRACE ((int) event);
        kr5.getEvents().postEvent (event, 1, 1);
        // Called directly, so the dialog handles the posted event now and the checks need no
        // message loop.
        dialog->changeListenerCallback (&kr5);
        EXPECT_EQ (dialog->areControlsEnabled(), enabled);

        for (auto* name : switched)
            EXPECT_EQ (widget (name)->isEnabled(), enabled) << name;

        for (auto* name : kept)
            EXPECT_TRUE (widget (name)->isEnabled()) << name;
    }

    // The last pass left the controls enabled. A start event would switch them off in a visible
    // window, so finding them still on shows that it was ignored.
    dialog->setVisible (false);
    kr5.getEvents().postEvent (DeviceEvent::changePresetStarted, 1, 1);
    dialog->changeListenerCallback (&kr5);
    EXPECT_TRUE (dialog->areControlsEnabled()) << "a hidden window ignores device events";
}

TEST_F (ManageEventsTest, RefreshThatStartsNothingLeavesTheWindowEnabled)
{
    auto* refresh = dynamic_cast<juce::Button*> (widget ("btnRefresh"));
    ASSERT_NE (refresh, nullptr);

    // The listener reports that a reload has begun, so the window locks itself until an end event
    // arrives. None is sent here, and the controls stay off.
    listener.startsReload = true;
    refresh->triggerClick();
    // triggerClick() only posts a message, so the loop has to run before the click has any effect.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (listener.reloads.back(), 0);
    EXPECT_FALSE (dialog->areControlsEnabled()) << "waits for the reload's end";

    listener.startsReload = false;
    // Opening the tab has to enable the controls again. JUCE drops a triggered click on a disabled
    // button, and the last reload would then still be 0 instead of the cab pane's 1.
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    refresh->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (listener.reloads.back(), 1);
    EXPECT_TRUE (dialog->areControlsEnabled());
}

TEST_F (ManageEventsTest, TheBrowserButtonFollowsTheSplitter)
{
    auto* button = dynamic_cast<QELDrawableButton*> (widget ("btnBrowserPanel"));
    auto* splitter = dynamic_cast<QELWindowSplitter*> (widget ("windowSplitter"));
    ASSERT_TRUE (button != nullptr && splitter != nullptr);
    splitter->setPositionProportion (0.3, false);

    // The button does not follow the splitter by itself; its text, toggle state and alpha are
    // brought up to date by this call.
    dialog->updateFromMainTimer();
    EXPECT_EQ (button->getButtonText(), "Hide Browser");
    EXPECT_FALSE (button->getToggleState());
    EXPECT_NEAR (button->getAlpha(), 0.85f, 0.01f);

    dialog->getBrowserPane().toggleBrowser();
    dialog->updateFromMainTimer();
    // A hidden browser means that the splitter sits at the left edge of the list area, which
    // leaves the whole width to the list.
    EXPECT_EQ (splitter->getX(), ZibManageDialog::listArea().getX());
    EXPECT_EQ (button->getButtonText(), "Show Browser");
    EXPECT_TRUE (button->getToggleState());
    EXPECT_NEAR (button->getAlpha(), 0.5f, 0.01f);

    dialog->getBrowserPane().toggleBrowser();
    // Hiding stores the proportion and showing brings it back, so 0.3 returns without being set
    // again.
    EXPECT_NEAR (splitter->getPositionProportion(), 0.3, 0.01) << "toggled twice: back where it was";
    EXPECT_EQ (dialog->getSlotList()->getX(), splitter->getRight());

    // Nothing remembered: the splitter's default (0.28 in the built-in skin).
    dialog->getBrowserPane().toggleBrowser();
    auto fresh = std::make_unique<TestWorkerDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                     ZibManageDialog::WindowServices { &skin });
    auto* freshSplitter = dynamic_cast<QELWindowSplitter*> (fresh->findWidget ("windowSplitter"));
    // A splitter at 0 counts as hidden. As this window never hid its browser by a toggle, it has
    // no stored proportion, and the next toggle has to fall back on the default.
    freshSplitter->setPositionProportion (0.0, false);
    fresh->getBrowserPane().toggleBrowser();
    EXPECT_NEAR (freshSplitter->getPositionProportion(), 0.28, 0.01);
}

TEST_F (ManageEventsTest, TheBrowserMenuFollowsTheTab)
{
    // Without the program's commands the rows are plain items.
    auto& model = dialog->getMenuBarModel();
    EXPECT_EQ (model.getMenuBarNames(), juce::StringArray ("Browser " + juce::String::charToString (214)));

    // Sets the tab first and then asks for the menu, since the rows are made for the tab that is
    // open at that moment.
    const auto menuOf = [&] (int tab)
    {
        dialog->setTab (&listener, tab);
        return describeMenu (model.getMenuForIndex (0, model.getMenuBarNames()[0]));
    };

    const auto presets = menuOf (ZibManageDialog::presetsTab);
    EXPECT_TRUE (presets.contains ("Bank>"));

    for (auto* absent : { "Audition to>", "IR Processing Mode>", "IR Output Format>", "WAV Import Format>", "Cab Bank>" })
        EXPECT_FALSE (presets.contains (absent)) << absent;

    const auto cabs = menuOf (ZibManageDialog::cabsTab);

    for (auto* present : { "Audition to>", "IR Processing Mode>", "IR Output Format>", "WAV Import Format>", "Cab Bank>" })
        EXPECT_TRUE (cabs.contains (present)) << present;

    // Profiles offer the same rows as presets, in the same order; the cab entries belong to the
    // cab tab.
    EXPECT_EQ (menuOf (ZibManageDialog::profilesTab), presets);
    EXPECT_TRUE (model.getMenuForIndex (0, {}).getNumItems() == 0) << "no name, no menu";
}

TEST_F (ManageEventsTest, TheScratchpadMenuItemsSetTheScratchpad)
{
    dialog->setTab (&listener, ZibManageDialog::cabsTab);
    auto* button = dynamic_cast<QELPaintedButton*> (widget ("cab_scratchpad"));

    // Menu items count from 1 and scratchpads from 0: item 5 selects scratchpad 4, and the button
    // reads " Scratchpad 5" with a leading space. Item 1 comes last to show that the value 0 is
    // set like the others.
    for (int item : { 5, 16, 1 })
    {
        dialog->getBrowserPane().performScratchpadItem (item, nullptr);
        EXPECT_EQ (dialog->getBrowserPane().getScratchpad(), item - 1);
        EXPECT_EQ (button->getButtonText(), juce::String::formatted (" Scratchpad %d", item));
    }
}
