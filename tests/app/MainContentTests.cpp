/*
 * Starts the whole application from its built-in resources and checks how the main window's
 * content makes, stacks, scales, shows, closes and focuses its panels. The tool panels are made
 * lazily: a getter such as getPreferencesDialog makes its panel on the first call, while find only
 * looks, so a test that wants to see whether a panel exists must not call its getter first.
 * MainContentTest starts the application before each test and shuts it down after, and its
 * childPanels makes everything in z-order for tests that need the full set. The later tests cover
 * the device manager's listener order, the image depot that the skin fills, and the firmware
 * utility, which runs in a modal loop and is therefore observed by a timer. Work that finishes
 * asynchronously is awaited by running the message loop for a bounded time.
 */
#include "AppTestFixture.h"
#include "app/MainAppWindow.h"
#include "app/FirmwareUtilityRunner.h"
#include "app/MainContentCommands.h"
#include "app/MainContentComponent.h"
#include "app/MainContentEventRouter.h"
#include "app/MainContentPanelHost.h"
#include "app/MainContentPanels.h"
#include "app/PausedCommContent.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "controls/Z3BubbleMessage.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "device/KR5DeviceManager.h"
#include "editor/AmpInfoPopup.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/GridUnitContent.h"
#include "exchange/ZibChangeWindow.h"
#include "footcontroller/KwConfigDlg.h"
#include "footcontroller/KwCsMidiDlg.h"
#include "footcontroller/KwDevicesDlg.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/PPSwitchEditor.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/PresetCabBundleExport.h"
#include "manager/PresetCabBundleImport.h"
#include "manager/ZibManageDialog.h"
#include "setlists/SongSetListDlg.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "support/TestFolder.h"
#include "tools/ModifierDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "tools/PickerWindow.h"
#include "tools/PresetLevelingWindow.h"
#include "tools/QuickBuildPanel.h"
#include "tools/SceneManagerPanel.h"
#include "tools/SequencerDialog.h"
#include "tools/TunerContent.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotLookAndFeel.h"
#include "widgets/QELProgressBar.h"
#include "widgets/UndoManagerClient.h"

namespace
{
/** The editor started from the built-in resources. */
struct MainContentTest : public AppTest
{
    // Both pointers are borrowed from the application and hold only until it shuts down or starts
    // up again; a test that starts it a second time has to read them again.
    MainAppWindow* window = nullptr;
    MainContentComponent* content = nullptr;

    void SetUp() override
    {
        // A failed assertion here makes the test framework skip the test body, so the null window
        // and content are not used, but TearDown still runs.
        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        window = app->getMainWindow();
        content = window->getContent();
    }

    void TearDown() override { app->shutdown(); }

    /** The getters of the tool panels that are children of the content, in their z-order. */
    std::vector<std::function<juce::Component*()>> childPanelGetters() const
    {
        // The getters refer to the panels object of the current content, so a list made here must
        // not be used after that content is gone. Nothing is made until a getter is called, which
        // lets a test choose the order of making.
        auto& p = content->getPanels();
        return { [&p] { return p.getQuickBuildPanel(); },       [&p] { return p.getSceneManagerPanel(); },
                 [&p] { return p.getKwSwitchEditor(); },        [&p] { return p.getPPSwitchEditor(); },
                 [&p] { return p.getPerformCtrlsPanel(); },     [&p] { return p.getAmpInfoPopup(); },
                 [&p] { return p.getPreferencesDialog(); },     [&p] { return p.getTunerPanel(); },
                 [&p] { return p.getManageDialog(); },          [&p] { return p.getBrowserChooser(); },
                 [&p] { return p.getPausedOverlay(); },         [&p] { return p.getSequencerDialog(); },
                 [&p] { return p.getBlockLibrarySaveDlg(); },   [&p] { return p.getDeviceSearchDialog(); },
                 [&p] { return p.getKwDevicesDlg(); },          [&p] { return p.getKwConfigDlg(); },
                 [&p] { return p.getKwCsMidiDlg(); },           [&p] { return p.getKwLayoutLinksDlg(); },
                 [&p] { return p.getBundleExportDlg(); },       [&p] { return p.getBundleImportDlg(); },
                 [&p] { return p.getSongSetListDlg(); },        [&p] { return p.getModifierDialog(); },
                 [&p] { return p.getPickerWindow(); } };
    }

    /** The content's children, bottom up, once every tool panel is made (which this does, in
        their z-order). */
    std::vector<juce::Component*> childPanels() const
    {
        // These four and the progress bar exist from the first frame; the 23 tool panels belong
        // between the grid and the progress bar, which gives 28 children in all.
        std::vector<juce::Component*> children { content->getBubbleMessage(), content->getControlBar(),
                                                 content->getEditorPanel(), content->getGridPanel() };

        // Calling the getter is what makes the panel. Calling childPanels again hands out the same
        // panels, so it can also serve as the expected list after they were made in another order.
        for (const auto& get : childPanelGetters())
            children.push_back (get());

        children.push_back (content->getProgressBar());
        return children;
    }

    /** The content's children as they are now. */
    std::vector<juce::Component*> currentChildren() const
    {
        // A copy of the child list, so it still shows the state at this moment after later calls
        // have made more panels.
        return { content->getChildren().begin(), content->getChildren().end() };
    }

    /** The panels that the content scales, with their design rectangles. */
    std::vector<juce::Component*> scaledPanels() const
    {
        // Makes every tool panel as a side effect, so 26 of the 28 children are left once the
        // first and last are taken off.
        auto panels = childPanels();
        panels.erase (panels.begin()); // the bubble
        panels.pop_back();             // the progress bar, which has its own rule
        return panels;
    }

    /** Opens every dialog and popup that closePanels and hidePopups know. */
    void showEveryPanel()
    {
        // The bubble, the progress bar and the paused overlay are left as they are, since closing
        // panels and popups is not expected to touch them. The control bar, editor and grid show
        // already, so for them the call changes nothing.
        for (auto* panel : childPanels())
            if (panel != content->getBubbleMessage() && panel != content->getProgressBar()
                && panel != content->getPanels().getPausedOverlay())
                panel->setVisible (true);
    }
};

/** Runs the message loop until the condition holds; false when it does not within two seconds. */
template <typename Condition>
bool dispatchUntil (Condition&& condition)
{
    // 400 turns of 5 ms make up the two seconds. The condition is tested before each turn, so one
    // that already holds costs no wait.
    for (int i = 0; i < 400 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // Asked once more, because the last turn of the loop may have fulfilled it; a condition passed
    // here must therefore bear being called again after it has held.
    return condition();
}

/** Watches the firmware utility from inside its modal run: every few milliseconds it lets the test
    look at the running utility, and ends the run unless the test asked it not to. */
struct UtilityWatcher final : private juce::Timer
{
    // Held by reference, so the watcher must go before the content does. As a local of the test
    // body it does, because TearDown runs later.
    MainContentComponent& content;
    std::function<void (VandrelBotDialog&)> onRun;
    // While this is true the watcher closes each utility it sees, which lets the modal loop
    // return. A test that sets it to false has to end the run itself, or the loop goes on.
    bool endsRuns = true;
    int runsSeen = 0;
    // Used only for comparing addresses and never dereferenced, since the utility it names may be
    // gone by the next tick.
    VandrelBotDialog* lastSeen = nullptr;

    UtilityWatcher (MainContentComponent& contentToWatch, std::function<void (VandrelBotDialog&)> whileRunning)
        : content (contentToWatch), onRun (std::move (whileRunning))
    {
        // Timer callbacks come from the message loop, and the utility's modal run keeps that loop
        // going, so the watcher gets its turn while the test's own code is waiting.
        startTimer (5);
    }

    // Stopped here so that no callback can arrive once the members are being destroyed.
    ~UtilityWatcher() override { stopTimer(); }

    void timerCallback() override
    {
        auto* utility = content.getUtilityRunner().getFirmwareUtility();

        // Most ticks end here: either no utility is running, or this one was already reported and
        // is still closing.
        if (utility == nullptr || utility == lastSeen)
            return;

        // Noted before onRun is called, so that a tick arriving while the test's function runs the
        // message loop does not report the same utility again.
        lastSeen = utility;
        ++runsSeen;

        if (onRun != nullptr)
            onRun (*utility);

        // Comes after onRun, so the test can still read the dialog and the utility while both are
        // open.
        if (endsRuns)
            content.getUtilityRunner().endFirmwareUtility();
    }
};

/** Zip data of {entry name, contents} pairs. */
juce::MemoryBlock zipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    // The builder reads the entries only in writeToStream, and the streams added to it refer to
    // the caller's blocks without copying them. That works because the entries outlive this call.
    juce::ZipFile::Builder builder;
    juce::MemoryBlock zipData;

    // Compression level 0 stores the bytes as they are, and the builder takes ownership of each
    // stream.
    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, false), 0, name, juce::Time::getCurrentTime());

    juce::MemoryOutputStream out (zipData, false);
    builder.writeToStream (out, nullptr);
    // The stream lets the block grow beyond what was written and trims it on flush. Without this
    // the returned data could carry unused bytes after the end of the zip, because the return
    // value is prepared before the stream is destroyed.
    out.flush();
    return zipData;
}

// Copies the text as UTF-8 without its terminating zero, so the size of the block is the byte
// count and not the number of characters.
juce::MemoryBlock textBlock (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Does nothing when called; it exists so that a test can see whether the save dialog still holds a
// listener after it was closed.
struct NoLibraryListener final : public BlockLibrarySaveDlg::Listener
{
    void libraryDialogAccepted() override {}
    void libraryDialogCancelled() override {}
};

/** Writes a file holding one KR5 preset header: the firmware utility keeps only files it may send. */
juce::File writePresetFile (const juce::File& folder, const juce::String& name)
{
    // The bytes matter only in that the utility accepts a file beginning like this; no test sends
    // them anywhere. A file already there under the same name is replaced.
    const juce::uint8 bytes[] = { 0xf0, 0x00, 0x7e, 0x4b, 0x12, 0x77, 0xf7 };
    auto file = folder.getChildFile (name);
    file.replaceWithData (bytes, sizeof (bytes));
    return file;
}
} // namespace

TEST_F (MainContentTest, TheWindowShowsAndPaintsWithoutAToolPanelAndWhatOnlyLooksAtThemMakesNone)
{
    // Fetching the panels object makes no panel; only its individual getters do. This test
    // therefore keeps to find and the state queries throughout.
    auto& panels = content->getPanels();
    EXPECT_TRUE (window->isVisible());
    const std::vector<juce::Component*> firstFrame { content->getBubbleMessage(), content->getControlBar(),
                                                     content->getEditorPanel(), content->getGridPanel(),
                                                     content->getProgressBar() };
    EXPECT_EQ (currentChildren(), firstFrame);

    // What only looks at the panels makes none: the tick, the panel in front, the commands'
    // states, closing and hiding them, and scaling.
    window->tick();
    // A null result means that no panel is visible, which must also hold while none has been made.
    EXPECT_EQ (content->getPanels().getVisiblePanel(), nullptr);
    EXPECT_FALSE (content->getPanelHost().isPopupPanelVisible());
    EXPECT_FALSE (content->getCommands().getLibraryContent().isManagerVisible());
    EXPECT_FALSE (content->getPanelHost().isPerformPanelVisible());
    EXPECT_FALSE (content->getPanelHost().isToolPanelShown (ControlBarHost::ToolPanel::sceneManager));
    auto& panelCommands = content->getCommands().getPanelContent();
    EXPECT_FALSE (panelCommands.isTogglePanelVisible (CommandPanelContent::TogglePanel::quickBuild));
    EXPECT_TRUE (panelCommands.hasTogglePanel (CommandPanelContent::TogglePanel::quickBuild))
        << "its command stays enabled";
    // The find variant is used on purpose, because getAmpInfoPopup would make the popup and spoil
    // the comparison of children below.
    EXPECT_EQ (content->getPanelHost().findAmpInfoPopup(), nullptr);
    EXPECT_EQ (panelCommands.getFocusedUndoClient(), nullptr);
    EXPECT_EQ (panels.getRequestPanels().size(), 2) << "the control bar and the editor";
    // Closing reports success even with nothing to close, whereas hidePopups on the next line
    // reports whether it hid anything.
    EXPECT_TRUE (panelCommands.closePanels (true, true));
    EXPECT_FALSE (panelCommands.hidePopups (true));
    // Two pixels wider is enough to make the content lay itself out again, which runs the scaling
    // code over panels that do not exist yet.
    content->setSize (content->getWidth() + 2, content->getHeight());

    // Nor does the window's paint, or what it leaves for later.
    window->repaint();
    // Painting needs the native window behind the component, so without one the rest of the test
    // has no meaning.
    ASSERT_NE (window->getPeer(), nullptr);
    // Paints at once instead of waiting for the system; the 50 ms of message loop that follow then
    // run whatever the paint or the calls above have posted.
    window->getPeer()->performAnyPendingRepaintsNow();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (currentChildren(), firstFrame);
    // These two are top-level windows rather than children of the content, so the comparison of
    // children cannot show whether they were made; find has to be asked for each.
    EXPECT_EQ (panels.find<ZibChangeWindow>(), nullptr);
    EXPECT_EQ (panels.find<PresetLevelingWindow>(), nullptr);
}

TEST_F (MainContentTest, OpeningOnePanelMakesOnlyItAtTheContentsScale)
{
    // Twice the default width gives a scale factor of 2. It is set before the dialog exists, so
    // the dialog has to pick up the scale when it is made rather than when the content is resized.
    content->setSize (window->getDefaultWidth() * 2, content->getHeight() * 2);
    // With false as the last argument the command runs synchronously, so its dialog can be looked
    // up on the next line.
    ASSERT_TRUE (app->getCommandManager().invokeDirectly (Ded3CommandTarget::preferences, false));

    // Looks without making: had the command made no dialog, this would be null, while the getter
    // would hide the failure by making one.
    auto* dialog = content->getPanels().find<PreferencesDialog>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (content->getPanels().getVisiblePanel(), dialog);
    EXPECT_TRUE (dialog->getTransform() == juce::AffineTransform::scale (2.0f)) << "at the content's scale";
    EXPECT_EQ (dialog->getParentComponent(), content);
    EXPECT_EQ (content->getNumChildComponents(), 6) << "the first frame's five and the dialog";
    EXPECT_EQ (content->getPanels().find<PickerWindow>(), nullptr);
    EXPECT_EQ (content->getPanels().find<KR5ZibManageDialog>(), nullptr);
    EXPECT_EQ (content->getPanels().getRequestPanels().size(), 2) << "the preferences send no requests of their own";

    // Its getter hands out the same panel from now on.
    EXPECT_EQ (content->getPanels().getPreferencesDialog(), dialog);
    EXPECT_EQ (content->getNumChildComponents(), 6);
    // The first argument includes the preferences in the closing; with false they would stay open.
    content->getCommands().getPanelContent().closePanels (true, false);
    EXPECT_FALSE (dialog->isVisible());
}

namespace
{
/** An order in which a test makes the content's tool panels: indices into their z-order. */
struct MakingOrder
{
    // Becomes part of the generated test's name, so it may hold only letters and digits.
    const char* name;
    // Must return each index from 0 to count - 1 exactly once. An index left out would leave its
    // panel unmade and the comparison of children would fail.
    std::vector<size_t> (*indices) (size_t count);
};

// Each order runs as a test of its own with a newly started application, so no tool panel is left
// over from the order before.
struct PanelMakingOrderTest : public MainContentTest, public ::testing::WithParamInterface<MakingOrder>
{
};

std::vector<size_t> backwards (size_t count)
{
    // A count of 3 gives 2, 1, 0. This is the hardest case for the z-order, as each new panel must
    // go below all tool panels made before it.
    std::vector<size_t> order;

    // Runs from count down to 1 and pushes i - 1, because an unsigned index counted down to 0 with
    // i >= 0 would wrap round and never end.
    for (auto i = count; i > 0; --i)
        order.push_back (i - 1);

    return order;
}

std::vector<size_t> everySecondThenTheRest (size_t count)
{
    // A count of 5 gives 1, 3, 0, 2, 4: the second pass has to place its panels between those that
    // the first one made.
    std::vector<size_t> order;

    for (size_t start : { size_t (1), size_t (0) })
        for (auto i = start; i < count; i += 2)
            order.push_back (i);

    return order;
}
} // namespace

TEST_P (PanelMakingOrderTest, PanelsMadeInAnyOrderKeepTheirZOrderAndTheContentsScale)
{
    // The scale is set before any tool panel exists, so the check in the loop shows that a panel
    // gets it on being made.
    content->setSize (window->getDefaultWidth() * 2, content->getHeight() * 2);
    const auto getters = childPanelGetters();

    for (auto index : GetParam().indices (getters.size()))
    {
        // This call makes the panel. It must come out hidden, since making a panel and showing it
        // are separate steps.
        auto* panel = getters[index]();
        ASSERT_NE (panel, nullptr) << index;
        EXPECT_FALSE (panel->isVisible()) << index;
        EXPECT_TRUE (panel->getTransform() == juce::AffineTransform::scale (2.0f)) << index;
    }

    // Taken before childPanels is called on the next line, because that call would make any panel
    // still absent and so hide an omission.
    const auto made = currentChildren();
    EXPECT_EQ (made, childPanels()) << "each lies above those before it in the z-order and below those after it";
    // The control bar and the editor alone give 2, so making all the tool panels adds 14; the
    // others send no requests of their own.
    EXPECT_EQ (content->getPanels().getRequestPanels().size(), 16);
}

// The lambda turns each order's name into the suffix of its test, so a failure names the order
// instead of an index.
INSTANTIATE_TEST_SUITE_P (Orders, PanelMakingOrderTest,
                          ::testing::Values (MakingOrder { "Backwards", backwards },
                                             MakingOrder { "EverySecondThenTheRest", everySecondThenTheRest }),
                          [] (const ::testing::TestParamInfo<MakingOrder>& order) { return std::string (order.param.name); });

TEST_F (MainContentTest, NoTextEditorExistsUntilADialogThatHoldsOneShows)
{
    // While any text editor exists, the framework reads the pointer's position from the display
    // ten times a second, however idle the program is.
    const auto countEditors = [this]
    {
        int count = 0;
        // Held in a std::function because a lambda cannot call itself by name. It counts the
        // component itself and then descends into its children, whether they are visible or not.
        std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
        {
            count += dynamic_cast<juce::TextEditor*> (&component) != nullptr ? 1 : 0;

            for (auto* child : component.getChildren())
                visit (*child);
        };

        visit (*content);
        // The two tool windows have no parent, so the walk from the content does not reach them.
        // Their getters make them here if they do not exist yet.
        visit (*content->getPanels().getExchangeWindow());
        visit (*content->getPanels().getLevelingWindow());
        return count;
    };

    // Called only for its side effect of making every tool panel; the returned list is not needed.
    childPanels();
    EXPECT_EQ (countEditors(), 0) << "every panel made";

    auto* saveDialog = content->getPanels().getBlockLibrarySaveDlg();
    ASSERT_NE (saveDialog, nullptr);
    // Opening without a listener is allowed here. The last argument is the name the dialog starts
    // with, which getName gives back below.
    saveDialog->open (nullptr, BlockLibrarySaveDlg::saveMode, {}, "Lead");
    EXPECT_EQ (countEditors(), 1) << "the name editor is made when its dialog opens";
    EXPECT_EQ (saveDialog->getName(), "Lead");
    saveDialog->close();
}

TEST_F (MainContentTest, WithEveryPanelMadeOnlyTheControlBarGridAndEditorShowInTheirZOrder)
{
    const auto panels = childPanels();
    // Starting at -1 lets the first panel pass with index 0. A panel that is no child of the
    // content has index -1 and fails the comparison, so this checks parentage as well as order.
    int previousIndex = -1;

    for (auto* panel : panels)
    {
        ASSERT_NE (panel, nullptr);
        const auto index = content->getIndexOfChildComponent (panel);
        EXPECT_GT (index, previousIndex) << panel->getName() << " lies above the panels before it";
        previousIndex = index;

        // The three working areas show from the start; everything else, including the bubble and
        // the progress bar, has to be hidden.
        const auto shouldShow = panel == content->getControlBar() || panel == content->getGridPanel()
                                || panel == content->getEditorPanel();
        EXPECT_EQ (panel->isVisible(), shouldShow) << "panel " << index;
    }

    // The two tool windows are windows of their own.
    ASSERT_NE (content->getPanels().getExchangeWindow(), nullptr);
    ASSERT_NE (content->getPanels().getLevelingWindow(), nullptr);
    EXPECT_EQ (content->getPanels().getExchangeWindow()->getParentComponent(), nullptr);
    EXPECT_EQ (content->getPanels().getLevelingWindow()->getParentComponent(), nullptr);
    EXPECT_FALSE (content->getPanels().getLevelingWindow()->isVisible());
    EXPECT_EQ (content->getPanels().getVisiblePanel(), nullptr);
    EXPECT_FALSE (content->getUtilityRunner().isFirmwareUtilityRunning());
}

TEST_F (MainContentTest, TwiceTheDefaultWidthScalesEveryPanelAndPlacesTheProgressBar)
{
    // The content's width against the window's default width decides the scale: twice the width
    // gives the factor 2.0 asserted next.
    content->setSize (window->getDefaultWidth() * 2, content->getHeight() * 2);
    ASSERT_DOUBLE_EQ (content->getScaleFactor(), 2.0);

    for (auto* panel : scaledPanels())
        EXPECT_TRUE (panel->getTransform() == juce::AffineTransform::scale (2.0f)) << panel->getBounds().toString();

    // Each number is twice the bar's rectangle at the default width: 160, 908, 960 and 20 become
    // 320, 1816, 1920 and 40. The bar gets real bounds instead of a transform, so its transform
    // has to stay the identity; having both would scale it twice.
    EXPECT_EQ (content->getProgressBar()->getBounds(), juce::Rectangle<int> (320, 1816, 1920, 40));
    EXPECT_TRUE (content->getProgressBar()->getTransform().isIdentity());

    EXPECT_EQ (content->getPanels().getKwSwitchEditor()->getBounds(), juce::Rectangle<int> (0, 147, 1280, 789))
        << "panels keep their design rectangles";
    // The bounds stay in design coordinates even at factor 2, since the transform alone enlarges
    // the panel.
    EXPECT_EQ (content->getPanels().getSceneManagerPanel()->getBounds(), juce::Rectangle<int> (0, 522, 1280, 410));
}

TEST_F (MainContentTest, AtTheDefaultWidthTheProgressBarHasItsDesignRectangle)
{
    // At this width the factor is 1, so the bar's bounds equal its design rectangle. The test
    // above expects exactly double these numbers.
    content->setSize (window->getDefaultWidth(), content->getHeight());
    EXPECT_EQ (content->getProgressBar()->getBounds(), juce::Rectangle<int> (160, 908, 960, 20));

    const auto* bar = content->getProgressBar();
    // A colour set on the bar itself would override the look-and-feel, so neither may be specified
    // on the component.
    EXPECT_FALSE (bar->isColourSpecified (juce::ProgressBar::backgroundColourId)) << "the look-and-feel's palette";
    EXPECT_FALSE (bar->isColourSpecified (juce::ProgressBar::foregroundColourId)) << "the look-and-feel's palette";
}

TEST_F (MainContentTest, ClosingThePanelsKeepsPreferencesAndDeviceSearchUnlessAsked)
{
    showEveryPanel();
    // Given to the save dialog so that its removal on closing can be observed. It lives on the
    // stack, and the closing below is what takes it off again.
    NoLibraryListener opener;
    content->getPanels().getBlockLibrarySaveDlg()->setListener (&opener);

    // Both exceptions are tested at once: the first argument covers the preferences and the second
    // the device search.
    EXPECT_TRUE (content->getCommands().getPanelContent().closePanels (false, false));

    EXPECT_TRUE (content->getPanels().getPreferencesDialog()->isVisible());
    EXPECT_TRUE (content->getPanels().getDeviceSearchDialog()->isVisible());
    // Two panels are still visible here, and the preferences come ahead of the device search in
    // the order that getVisiblePanel follows.
    EXPECT_EQ (content->getPanels().getVisiblePanel(), content->getPanels().getPreferencesDialog());

    // The casts give the list one common element type, which the braces need because each getter
    // returns its own class.
    for (auto* panel : { static_cast<juce::Component*> (content->getPanels().getPickerWindow()),
                         static_cast<juce::Component*> (content->getPanels().getTunerPanel()),
                         static_cast<juce::Component*> (content->getPanels().getModifierDialog()),
                         static_cast<juce::Component*> (content->getPanels().getSequencerDialog()),
                         static_cast<juce::Component*> (content->getPanels().getBundleExportDlg()),
                         static_cast<juce::Component*> (content->getPanels().getBundleImportDlg()),
                         static_cast<juce::Component*> (content->getPanels().getSongSetListDlg()),
                         static_cast<juce::Component*> (content->getPanels().getManageDialog()),
                         static_cast<juce::Component*> (content->getPanels().getBrowserChooser()),
                         static_cast<juce::Component*> (content->getPanels().getBlockLibrarySaveDlg()),
                         static_cast<juce::Component*> (content->getPanels().getKwDevicesDlg()),
                         static_cast<juce::Component*> (content->getPanels().getKwConfigDlg()),
                         static_cast<juce::Component*> (content->getPanels().getKwCsMidiDlg()),
                         static_cast<juce::Component*> (content->getPanels().getKwLayoutLinksDlg()) })
        EXPECT_FALSE (panel->isVisible()) << content->getIndexOfChildComponent (panel);

    // Closing from outside also ends the dialog's tie to its opener, so it can no longer call a
    // listener that may be gone.
    EXPECT_EQ (content->getPanels().getBlockLibrarySaveDlg()->getListener(), nullptr);
    // Closing counts as cancelling, so code that reads the result afterwards does not take an
    // earlier choice for a new one.
    EXPECT_EQ (content->getPanels().getBrowserChooser()->getResult(), BrowserChooserDlg::cancelled);
    EXPECT_EQ (content->getPanels().getModifierDialog()->getUpdateReason(), ModifierDialog::closed);

    // The popups are left to hidePopups.
    EXPECT_TRUE (content->getPanels().getQuickBuildPanel()->isVisible());

    // With both exceptions lifted the same call closes the two panels that were left, and the
    // device search ends as cancelled.
    EXPECT_TRUE (content->getCommands().getPanelContent().closePanels (true, true));
    EXPECT_FALSE (content->getPanels().getPreferencesDialog()->isVisible());
    EXPECT_FALSE (content->getPanels().getDeviceSearchDialog()->isVisible());
    EXPECT_EQ (content->getPanels().getDeviceSearchDialog()->getResult(), DeviceEnumerator::cancelled);
    EXPECT_EQ (content->getPanels().getVisiblePanel(), nullptr);
}

TEST_F (MainContentTest, TheVisiblePanelIsTheFirstOfTheSixteenInTheirOrder)
{
    EXPECT_EQ (content->getPanels().getVisiblePanel(), nullptr);

    // The panels are opened from the back of the order to the front, so each one has to take over
    // from those still open: the picker window goes before KwConfigDlg, that before the device
    // search, and that before the set lists.
    content->getPanels().getSongSetListDlg()->setVisible (true);
    EXPECT_EQ (content->getPanels().getVisiblePanel(), content->getPanels().getSongSetListDlg());
    content->getPanels().getDeviceSearchDialog()->setVisible (true);
    EXPECT_EQ (content->getPanels().getVisiblePanel(), content->getPanels().getDeviceSearchDialog());
    content->getPanels().getKwConfigDlg()->setVisible (true);
    EXPECT_EQ (content->getPanels().getVisiblePanel(), content->getPanels().getKwConfigDlg());
    content->getPanels().getPickerWindow()->setVisible (true);
    EXPECT_EQ (content->getPanels().getVisiblePanel(), content->getPanels().getPickerWindow());

    // Closes all four, so that only the popups opened next could be reported.
    content->getCommands().getPanelContent().closePanels (true, true);
    content->getPanels().getPerformCtrlsPanel()->setVisible (true);
    content->getPanels().getQuickBuildPanel()->setVisible (true);
    EXPECT_EQ (content->getPanels().getVisiblePanel(), nullptr) << "the popups are not among them";
}

TEST_F (MainContentTest, HidingThePopupsLeavesThePerformancePanelUnlessAsked)
{
    // Asked before any popup is made; the return value tells whether something was hidden, not
    // whether the call worked.
    EXPECT_FALSE (content->getPanels().hidePopups (true)) << "none was visible";

    for (auto* popup : { static_cast<juce::Component*> (content->getPanels().getQuickBuildPanel()),
                         static_cast<juce::Component*> (content->getPanels().getSceneManagerPanel()),
                         static_cast<juce::Component*> (content->getPanels().getKwSwitchEditor()),
                         static_cast<juce::Component*> (content->getPanels().getPPSwitchEditor()),
                         static_cast<juce::Component*> (content->getPanels().getPerformCtrlsPanel()) })
    {
        // Set so that the check below can tell that hiding a popup also takes its wish for
        // keyboard focus away.
        popup->setWantsKeyboardFocus (true);
        popup->setVisible (true);
    }

    // With false the performance panel stays, yet the result is true because the other four were
    // hidden.
    EXPECT_TRUE (content->getPanels().hidePopups (false));
    EXPECT_FALSE (content->getPanels().getQuickBuildPanel()->isVisible());
    EXPECT_FALSE (content->getPanels().getQuickBuildPanel()->getWantsKeyboardFocus());
    EXPECT_FALSE (content->getPanels().getSceneManagerPanel()->isVisible());
    EXPECT_FALSE (content->getPanels().getKwSwitchEditor()->isVisible());
    EXPECT_FALSE (content->getPanels().getPPSwitchEditor()->isVisible());
    EXPECT_TRUE (content->getPanels().getPerformCtrlsPanel()->isVisible());

    // Only the performance panel is still visible among the five, so it alone accounts for the
    // true result here.
    EXPECT_TRUE (content->getPanels().hidePopups (true));
    EXPECT_FALSE (content->getPanels().getPerformCtrlsPanel()->isVisible());
}

TEST_F (MainContentTest, TheFocusedUndoClientIsTheVisibleListedPanelThatHoldsTheFocus)
{
    auto& panelCommands = content->getCommands().getPanelContent();
    // Asks for the keyboard focus along with the front position; no component inside can take the
    // focus while the window lacks it.
    window->toFront (true);
    EXPECT_EQ (panelCommands.getFocusedUndoClient(), nullptr);

    // The grid is not among the listed panels.
    auto* grid = content->getGridPanel();
    // A component ignores grabKeyboardFocus unless it wants the focus, so each panel in this test
    // is told to want it first.
    grid->setWantsKeyboardFocus (true);
    grid->grabKeyboardFocus();

    // Passing true also accepts a focused child. Some displays give a test window no focus at all,
    // and then nothing below could be checked, so the test is skipped rather than failed.
    if (! grid->hasKeyboardFocus (true))
        GTEST_SKIP() << "the display gives the window no keyboard focus";

    EXPECT_EQ (panelCommands.getFocusedUndoClient(), nullptr);

    auto* editor = content->getEditorPanel();
    editor->setEnabled (true); // without a block shown it is disabled, and takes no focus
    editor->setWantsKeyboardFocus (true);
    editor->grabKeyboardFocus();
    // The cast turns the editor's pointer into the interface type that getFocusedUndoClient
    // returns, so both sides of the comparison have the same type.
    EXPECT_EQ (panelCommands.getFocusedUndoClient(), static_cast<UndoManagerClient*> (editor));

    // A listed panel with the focus but without an undo history is passed over.
    auto* tuner = content->getPanels().getTunerPanel();
    tuner->setVisible (true);
    tuner->setWantsKeyboardFocus (true);
    tuner->grabKeyboardFocus();
    // Without this the null result below could merely mean that the tuner never received the
    // focus.
    ASSERT_TRUE (tuner->hasKeyboardFocus (true));
    EXPECT_EQ (panelCommands.getFocusedUndoClient(), nullptr);

    auto* sequencer = content->getPanels().getSequencerDialog();
    sequencer->setVisible (true);
    sequencer->setWantsKeyboardFocus (true);
    sequencer->grabKeyboardFocus();
    EXPECT_EQ (panelCommands.getFocusedUndoClient(), static_cast<UndoManagerClient*> (sequencer));

    sequencer->setVisible (false);
    EXPECT_EQ (panelCommands.getFocusedUndoClient(), nullptr) << "a hidden panel does not count";
}

TEST_F (MainContentTest, TheDeviceManagersListenersAreRegisteredInOrderAndCalledLastFirst)
{
    auto* devices = app->getDeviceManager();

    // The preferences and the manager, made when first needed, hear the events through one
    // listener registered in their place at start-up (below).
    const auto& listeners = content->getEventRouter().getDeviceEventListeners();
    ASSERT_EQ (listeners.size(), 6);
    // The shared listener for the lazily made panels is read from its own place, index 3, between
    // the grid and the command target. The list below then fixes the order of the others around
    // it.
    auto* panelEvents = listeners[3];
    const juce::Array<juce::ChangeListener*> expected {
        &content->getEditorPanel()->getRouter(), content->getControlBar(), content->getGridPanel(), panelEvents, app->getCommandTarget(),
        &window->getDeviceEventListener()
    };
    EXPECT_EQ (listeners, expected);
    // Makes the preferences and the manager, which must reach device events through the listener
    // already in place. Registering themselves now would put them last and so have them called
    // first.
    childPanels();
    EXPECT_EQ (listeners, expected) << "the panels made take no place of their own";

    // The framework calls the listener registered last first: a listener added now hears an event
    // before the window, which then before the command target, and so on down to the panels.
    struct Probe final : public juce::ChangeListener
    {
        MainAppWindow& window;
        Ded3CommandTarget& target;
        // Starts at -1 because 0 is the code the supervisor reports when no job is running; so 0
        // seen would mean that the window had come first.
        int codeSeen = -1;
        bool targetWasReady = false;

        Probe (MainAppWindow& w, Ded3CommandTarget& t) : window (w), target (t) {}

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            // Records the state at the moment of the call, which reveals the order: a listener
            // that has already run would have changed it. Each event overwrites what the one
            // before left.
            codeSeen = window.getLinkSupervisor().getCurrentCode();
            targetWasReady = target.isReady();
        }
    } probe { *window, *app->getCommandTarget() };

    // The end event shows something only if its job is running, so the job is queued and started
    // first, and the assertion below makes sure it really is current.
    window->addPendingCode (LinkSupervisor::queryAllParamDefinitions);
    window->getLinkSupervisor().startNextPendingJob();
    ASSERT_EQ (window->getLinkSupervisor().getCurrentCode(), LinkSupervisor::queryAllParamDefinitions);

    // Added after start-up, so it is the last one registered and the first one called.
    devices->addChangeListener (&probe);
    devices->getEvents().postEvent (DeviceEvent::queryAllParamDefinitionsEnded, 1, 0);
    // Delivers the posted event within this call, so the results can be checked straight away
    // without running the message loop.
    devices->getEvents().dispatchPendingEvent();
    EXPECT_EQ (probe.codeSeen, LinkSupervisor::queryAllParamDefinitions) << "heard before the window";
    EXPECT_EQ (window->getLinkSupervisor().getCurrentCode(), 0) << "then the window finished the job";

    devices->getEvents().postEvent (DeviceEvent::initializationStarted, 1, 1);
    devices->getEvents().dispatchPendingEvent();
    // The probe still saw a ready target, and after the event the target is not ready: the target
    // changed only after the probe was called.
    EXPECT_TRUE (probe.targetWasReady) << "heard before the command target";
    EXPECT_FALSE (app->getCommandTarget()->isReady());
    // The preferences were made long after start-up, so their pages being disabled shows that the
    // shared listener passes the event on to them.
    EXPECT_FALSE (content->getPanels().getPreferencesDialog()->arePagesEnabled());
    EXPECT_FALSE (content->getEditorPanel()->areControlsEnabled());

    // The matching end event has to bring back what the start event disabled.
    devices->getEvents().postEvent (DeviceEvent::initializationEnded, 1, 0);
    devices->getEvents().dispatchPendingEvent();
    EXPECT_TRUE (app->getCommandTarget()->isReady());
    EXPECT_TRUE (content->getPanels().getPreferencesDialog()->arePagesEnabled());
    // The probe is a local, while the device manager lives on until shutdown, so it must be taken
    // off before the test returns.
    devices->removeChangeListener (&probe);
}

TEST_F (MainContentTest, TheManagerFollowsItsScanDialogAndTheDevice)
{
    auto* devices = app->getDeviceManager();
    // The getter makes the manager here, after start-up, so it hears the event below through the
    // listener shared by the late panels.
    auto* manager = content->getPanels().getManageDialog();
    manager->setVisible (true);

    devices->getEvents().postEvent (DeviceEvent::refreshCabinetNamesStarted, 1, 1);
    devices->getEvents().dispatchPendingEvent();
    EXPECT_FALSE (manager->areControlsEnabled());

    content->getPanels().getBrowserChooser()->setVisible (true);
    content->getPanels().getBrowserChooser()->finish (false);
    // The manager enables its controls again only after the message loop has run, so this waits
    // for it instead of checking at once.
    EXPECT_TRUE (dispatchUntil ([manager] { return manager->areControlsEnabled(); })) << "a finished scan";
}

TEST_F (MainContentTest, TheCommandTargetGetsTheContent)
{
    // The target is given the content's commands object, not the component itself. The casts make
    // the pointer types equal for the comparison.
    EXPECT_EQ (app->getCommandTarget()->getContent(), static_cast<CommandContent*> (&content->getCommands()));
    EXPECT_EQ (app->getCommandTarget()->getMainWindow(), static_cast<MainWindowControls*> (window));
}

TEST_F (MainContentTest, TheSkinFillsTheImageDepotsMenusAndIcons)
{
    auto* depot = app->getImageDepot();
    ASSERT_EQ (depot->colourItems.size(), 7);
    EXPECT_EQ (depot->colourItemWidth, 100);
    EXPECT_EQ (depot->colourItemHeight, 20);

    // Name and ARGB fill colour of each item in menu order. The first has alpha 0, so it shows no
    // swatch.
    const std::pair<const char*, juce::uint32> expected[] = { { "None", 0x00000000 },  { "Red", 0xfffebcbc },
                                                              { "Orange", 0xffffd086 }, { "Yellow", 0xfffff58a },
                                                              { "Green", 0xffd7f184 }, { "Blue", 0xffbee0fb },
                                                              { "Purple", 0xfff1d0fb } };

    for (int i = 0; i < 7; ++i)
    {
        const auto* item = depot->colourItems[i];
        EXPECT_EQ (item->getText(), expected[i].first);
        EXPECT_EQ (item->getFillColour(), juce::Colour (expected[i].second)) << item->getText();
        EXPECT_FLOAT_EQ (item->getFontHeight(), 14.0f);
        // The item without a swatch lies on the menu's own background and takes a light text; the
        // six coloured ones take a dark one.
        EXPECT_EQ (item->getTextColour(), juce::Colour (i == 0 ? 0xffe0e3e6 : 0xff060606)) << "dark on the swatches";
    }

    EXPECT_NE (depot->getWholeBlockLibraryIcon(), nullptr);
    EXPECT_NE (depot->getChannelLibraryIcon(), nullptr);
    // Compares addresses: an equal pointer would mean that the depot shares the skin manager's
    // drawable instead of having its own.
    EXPECT_NE (depot->getWholeBlockLibraryIcon(), app->getSkinManager()->getDrawable ("svg/BlockLibMenu/block.svg", false))
        << "the depot keeps a copy";
    EXPECT_EQ (depot->cabPickerIconWidth, 14);

    for (auto resolution : { ImageDepot::CabResolution::standard, ImageDepot::CabResolution::finedex,
                             ImageDepot::CabResolution::plenex })
        EXPECT_NE (depot->getCabResolutionIcon (resolution), nullptr);

    // A content built again replaces the colour items rather than adding to them.
    auto archive = builtInArchive();
    ASSERT_TRUE (app->startUp (*archive));
    // Read again, because the fixture's pointers still name the window and content from before the
    // second start.
    content = app->getMainWindow()->getContent();
    window = app->getMainWindow();
    // Seven again, not fourteen: filling the depot clears the earlier items first.
    EXPECT_EQ (depot->colourItems.size(), 7);
}

TEST_F (AppTest, WithoutTheirSkinSectionsTheDepotKeepsWhatItHad)
{
    // Uses the plain application fixture, because start-up itself is under test here and needs an
    // altered archive.
    auto skin = builtInEntry ("__components.xml");

    for (const auto* section : { "ColorFilterMenu", "BlockLibraryMenu", "CabPickerIcons" })
    {
        const auto start = skin.indexOf (juce::String ("<") + section);
        const auto closing = juce::String ("</") + section + ">";
        // Handles both forms of an element. With a closing tag the end lies behind it; otherwise
        // indexOf gives -1 and the end lies behind the next "/>". An element of ten characters at
        // position 10 has its "/>" at 18, so end is 20 and ten characters are cut.
        auto end = skin.indexOf (start, closing);
        end = end >= 0 ? end + closing.length() : skin.indexOf (start, "/>") + 2;
        // Checked before the cut, since a section that is not found would give a start of -1 and a
        // wrong range.
        ASSERT_GT (start, 0) << section;
        skin = skin.replaceSection (start, end - start, {});
    }

    auto* depot = app->getImageDepot();
    // Marker values that the built-in skin does not use: it would give seven items and a width of
    // 14. If they survive start-up, nothing has cleared or overwritten the depot.
    depot->colourItems.add (new ColoredMenuItem ("Kept", juce::Colours::red));
    depot->cabPickerIconWidth = 9;

    auto builtIn = builtInArchive();
    std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
    auto& zip = builtIn->getZipFile();

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto name = zip.getEntry (i)->filename;
        // Every entry is carried over unchanged except the component file, so only the removed
        // sections can make a difference.
        entries.emplace_back (name, name == "__components.xml" ? textBlock (skin) : builtIn->readEntry (name));
    }

    // Declared before the archive that is built on it, so it is destroyed after that archive.
    const auto zipData = zipOf (entries);
    ResourceArchive archive (zipData.getData(), zipData.getSize());
    ASSERT_TRUE (app->startUp (archive));

    ASSERT_EQ (depot->colourItems.size(), 1);
    EXPECT_EQ (depot->colourItems[0]->getText(), "Kept");
    EXPECT_EQ (depot->cabPickerIconWidth, 9);
    // A skin without these sections is accepted quietly; the user is shown no message.
    EXPECT_TRUE (prompts.shown.empty());
    // This fixture is not MainContentTest, so the test shuts the application down itself, while
    // the local archive still exists.
    app->shutdown();
}

//==============================================================================
TEST_F (MainContentTest, TwoRequestsBeforeTheLoopRunTheUtilityOnceWithTheSecondFile)
{
    const TestFolder temporary;
    const auto folder = temporary.getFile();
    const auto first = writePresetFile (folder, "first.syx");
    const auto second = writePresetFile (folder, "second.syx");
    const auto third = writePresetFile (folder, "third.syx");

    juce::String fileInRun, title, model, version;
    // Each flag starts as the opposite of what is expected below, so a callback that never ran, or
    // found no dialog, makes the test fail.
    bool ranModally = false, portSelectionOff = false, nativeTitleBar = true, resizable = true, ownLook = false;
    juce::Colour background;
    UtilityWatcher watcher (*content, [&] (VandrelBotDialog& utility)
                            {
                                fileInRun = utility.getSendFile().getPath();

                                if (auto* dialog = utility.findParentComponentOfClass<juce::DialogWindow>())
                                {
                                    // With false this asks whether the dialog is modal at all,
                                    // even if another modal component lies in front of it.
                                    ranModally = dialog->isCurrentlyModal (false);
                                    title = dialog->getName();
                                    background = dialog->getBackgroundColour();
                                    nativeTitleBar = dialog->isUsingNativeTitleBar();
                                    resizable = dialog->isResizable();
                                }

                                ownLook = dynamic_cast<VandrelBotLookAndFeel*> (&utility.getLookAndFeel()) != nullptr;
                                portSelectionOff = ! utility.getPorts().isPortSelectionEnabled();
                                model = utility.getPorts().getSelectedDevice().displayName;
                                version = utility.getVersionText();

                                // A request while it runs is dropped.
                                content->getUtilityRunner().openFirmwareUtility (third.getFullPathName());
                            });

    // Neither call starts the utility at once; the run begins from the message loop. The second
    // request therefore arrives in time to replace the file of the first.
    content->getUtilityRunner().openFirmwareUtility (first.getFullPathName());
    content->getUtilityRunner().openFirmwareUtility (second.getFullPathName());
    // Waits for both: the watcher has seen the run, and the runner has finished it after the
    // watcher asked it to end.
    ASSERT_TRUE (dispatchUntil ([&] { return watcher.runsSeen == 1 && ! content->getUtilityRunner().isFirmwareUtilityRunning(); }));
    // Gives a wrongly kept request another 100 ms to start a second run, be it the first file's or
    // the one made during the run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_EQ (watcher.runsSeen, 1);
    EXPECT_EQ (fileInRun, second.getFullPathName());
    EXPECT_TRUE (ranModally);
    EXPECT_EQ (title, "Vandrel-Bot");
    EXPECT_EQ (background, juce::Colour (0xffd3d3d3));
    EXPECT_FALSE (nativeTitleBar);
    EXPECT_FALSE (resizable);
    EXPECT_TRUE (ownLook);
    EXPECT_TRUE (portSelectionOff);
    EXPECT_EQ (model, "KR5");
    EXPECT_TRUE (version.contains ("3.0.24"));
    EXPECT_FALSE (content->getUtilityRunner().isFirmwareUtilityRunning());
}

TEST_F (MainContentTest, AnArchiveWithoutEntriesOrAValidSkinSkipsTheUtilitySilently)
{
    // An empty function is allowed, as the watcher checks for one before calling; only its count
    // of runs matters here.
    UtilityWatcher watcher (*content, {});
    const auto emptyZip = zipOf ({});
    // The skin is well formed but declares engine version 1.0, while the utility's skin is loaded
    // for 2.0, so it has to be rejected.
    const auto wrongEngineZip = zipOf ({ { "__components.xml", textBlock ("<SKIN skin=\"utility.zip\" skinEngineVersion=\"1.0\"/>") } });

    for (const auto* zip : { &emptyZip, &wrongEngineZip })
    {
        // The source is called later, from the message loop, so it captures the pointer by value;
        // the block it points to lives until the end of the test.
        content->getUtilityRunner().setUtilityArchiveSource ([zip] { return std::make_unique<ResourceArchive> (zip->getData(), zip->getSize()); });
        content->getUtilityRunner().openFirmwareUtility ({});
        // Nothing signals a run that does not happen, so the test waits a fixed time: 150 ms leave
        // room for about 30 ticks of the watcher.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);

        EXPECT_EQ (watcher.runsSeen, 0);
        EXPECT_FALSE (content->getUtilityRunner().isFirmwareUtilityRunning());
    }

    // Covers both archives: neither failure may bring up a message for the user.
    EXPECT_TRUE (prompts.shown.empty());
}

TEST (UtilityArchive, HoldsASkinOfEngineTwoWithTheUtilitysFourSections)
{
    // Needs no running application, so it loads the utility's archive into a skin manager of its
    // own.
    auto archive = ResourceArchive::openBuiltInUtility();
    SkinManager skin;
    // Both load calls return an error text, so the empty string means success. The XML goes first
    // and the resources from the same zip after it.
    ASSERT_EQ (skin.loadSkinXml (archive->readEntry ("__components.xml"), 2.0), "");
    ASSERT_EQ (skin.loadResources (archive->getZipFile()), "");

    for (const auto* section : { "PopupMenuSkin", "MenuBarSkin", "AlertWindowSkin", "TitlebarSkin" })
        EXPECT_NE (skin.getSection (section), nullptr) << section;

    // Reading an entry that the archive does not hold gives an empty block, so a size of 0 shows
    // that it is absent.
    EXPECT_EQ (archive->readEntry ("svg/titlebar/settings.svg").getSize(), 0u) << "none of the editor's own entries";
}
