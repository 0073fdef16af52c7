/*
 * Drives the device search dialog, drawn with the built-in skin, over simulated port pairs and
 * checks what it lists, reports, connects and paints. Showing the dialog drops the MIDI connection
 * and soon starts a search thread; the dialog's timer later collects the rows and lets the thread
 * go. The tests therefore follow getThread from null to a thread and back to null, while
 * driveUntil runs the message loop and steps the thread's clock, without which neither side would
 * advance. The recorder collects the results that the dialog announces.
 */
#include "DeviceSearchFixture.h"

#include "devicelink/Ded3DeviceEnumerator.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"

namespace
{
using namespace WidgetTesting;
using Fault = SimulatedPortPairs::FaultPair;

/** Records every result the dialog reports through its change messages. */
struct ResultRecorder final : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        // The result is read when the message arrives, and the cast to a reference throws if the
        // sender is not a DeviceEnumerator.
        results.push_back (dynamic_cast<DeviceEnumerator&> (*source).getResult());
    }

    std::vector<int> results;
};

/** The dialog of the built-in skin over the fixture's port pairs. */
class DeviceDialogTest : public DeviceSearchTest
{
protected:
    // The skin is loaded once for the whole suite. The dialogs get a plain pointer to it, so it is
    // freed only after the last test has destroyed its dialog.
    static void SetUpTestSuite()
    {
        skinManager = std::make_unique<SkinManager>();
        auto archive = BuiltInResources::openArchive();
        // Both loaders return an error text, so an empty string means success.
        ASSERT_EQ (skinManager->loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        ASSERT_EQ (skinManager->loadResources (*archive), "");
    }

    static void TearDownTestSuite() { skinManager.reset(); }

    ScriptedPromptService prompts;
    ResultRecorder recorder;
    std::unique_ptr<Ded3DeviceEnumerator> dialog;

    void SetUp() override
    {
        // The order matters: the tests count on the KR5 as row 0 and on the KR2, which has no name
        // of its own, as row 1.
        addDevice ("KR5", DeviceModel::kr5, "My KR5");
        addDevice ("KR2", DeviceModel::kr2, "");
        listPorts();
        dialog = std::make_unique<Ded3DeviceEnumerator> (skinManager.get(), &midi);
        dialog->addChangeListener (&recorder);
    }

    void TearDown() override
    {
        // The listener goes first, so the recorder hears nothing from a dialog that is being
        // destroyed.
        dialog->removeChangeListener (&recorder);
        dialog.reset();
    }

    /** Handles the dialog's messages and steps its thread's clock until the condition holds. */
    bool driveUntil (const std::function<bool()>& condition)
    {
        // Bounds the wait to 5000 rounds of about a millisecond each, so a condition that never
        // holds fails the test instead of hanging it.
        for (int i = 0; i < 5000; ++i)
        {
            if (condition())
                return true;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            // Fetched anew in each round, because the messages just handled may have started a
            // thread or let one go.
            if (auto* thread = dialog->getThread())
                step (*thread);
        }

        // The last round may have met the condition after its check, so it is tested once more.
        return condition();
    }

    /** Shows the dialog and lets its search end with its rows listed. */
    void showAndSearch()
    {
        dialog->showAndDisconnect ({}, {});
        // The start has to be seen before the end: the pointer is null before the search as well,
        // so waiting for null alone would succeed at once. A failed assertion leaves only this
        // helper and the calling test goes on, which is why some tests check the rows again.
        ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() != nullptr; })) << "the search starts by itself";
        ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() == nullptr; })) << "the timer collects the rows";
    }

    static inline std::unique_ptr<SkinManager> skinManager;
};

TEST_F (DeviceDialogTest, ShowingDropsTheConnectionSearchesAndListsEveryDeviceWithTheFirstSelected)
{
    // Opens a working connection first, so that the closed ports below are the dialog's doing.
    ASSERT_TRUE (midi.openPortsByName ("KR5 In", "KR5 Out", true));
    ASSERT_TRUE (midi.isCommunicating());

    dialog->showAndDisconnect ({}, {});
    EXPECT_FALSE (midi.isCommunicating() || midi.isInputOpen() || midi.isOutputOpen());
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getResult(), DeviceSearchControls::shown);

    ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() != nullptr; }));
    EXPECT_TRUE (dialog->getProgressBar().isVisible());
    EXPECT_FALSE (dialog->getPingButton()->isVisible());

    ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() == nullptr; }));
    ASSERT_EQ (dialog->getNumRows(), 2);
    EXPECT_EQ (dialog->getListBox().getSelectedRow(), 0);
    EXPECT_FALSE (dialog->getProgressBar().isVisible());
    EXPECT_EQ (dialog->getProgressBar().getProgress(), 0.0);
    EXPECT_TRUE (dialog->getPingButton()->isVisible());
    // The end of the search announces nothing; the one message comes from the showing.
    EXPECT_EQ (recorder.results, std::vector<int> { DeviceSearchControls::shown });
}

TEST_F (DeviceDialogTest, RowsReadNameModelFirmwareAndPortsAndTheSelectedRowTakesTheAccent)
{
    showAndSearch();
    ASSERT_EQ (dialog->getNumRows(), 2);
    EXPECT_EQ (DeviceEnumerator::getRowText (*dialog->getRow (0)), "My KR5 - KR5 (12.00) Ports[ KR5 In, KR5 Out ]");
    EXPECT_EQ (DeviceEnumerator::getRowText (*dialog->getRow (1)), "KR2 (12.00) Ports[ KR2 In, KR2 Out ]")
        << "no name part for an empty name";

    auto& list = dialog->getListBox();
    const auto image = paintToImage (list);
    const auto rowHeight = list.getRowHeight();
    // Sampled 30 pixels from the right edge at half the row's height, to meet the row's background
    // and not its text. Row 0 has the accent and row 1 keeps the list's dark colour.
    EXPECT_TRUE (isNear (pixelAt (image, list.getWidth() - 30, rowHeight / 2), juce::Colour (0xffe0a030)));
    EXPECT_TRUE (isNear (pixelAt (image, list.getWidth() - 30, rowHeight + rowHeight / 2), juce::Colour (0xff26282b)));
    EXPECT_GT (countPixelsNear (image, { 0, 0, list.getWidth(), rowHeight }, juce::Colour (0xff26282b), 40), 0)
        << "the selected row's text is dark on the accent";
}

TEST_F (DeviceDialogTest, EscapeCancelsReturnSearchesAgainAndReturnInTheListConnects)
{
    showAndSearch();
    // A key the dialog has no use for is reported as not handled, so that JUCE can offer it to
    // other components.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() != nullptr; })) << "Return starts a new search";
    // A new search empties the list as it starts, so the two rows awaited next come from the
    // second pass.
    EXPECT_EQ (dialog->getNumRows(), 0);
    ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() == nullptr && dialog->getNumRows() == 2; }));

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (driveUntil ([this] { return ! dialog->isVisible(); }));
    EXPECT_EQ (dialog->getResult(), DeviceSearchControls::cancelled);

    showAndSearch();
    dialog->getListBox().selectRow (1);
    // Calls the list's model as JUCE does when Return is pressed in the list, where it connects to
    // the row instead of searching again.
    dialog->getListBox().getModel()->returnKeyPressed (1);
    ASSERT_TRUE (driveUntil ([this] { return ! dialog->isVisible(); }));
    EXPECT_EQ (dialog->getResult(), DeviceSearchControls::chosen);
    // The values stand for shown, cancelled, shown and chosen. The search started with Return in
    // between adds no entry.
    EXPECT_EQ (recorder.results, (std::vector<int> { 1, 3, 1, 2 }));
}

TEST_F (DeviceDialogTest, ConnectGivesTheChosenPairOrAsksForASelection)
{
    showAndSearch();
    // The search selects the first row by itself, so the selection has to be removed to reach the
    // prompt.
    dialog->getListBox().deselectAllRows();
    dialog->getConnectButton()->triggerClick();
    ASSERT_TRUE (driveUntil ([this] { return ! prompts.shown.empty(); }));
    EXPECT_EQ (prompts.shown[0].prompt.text, "Please select a device.");
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_FALSE (prompts.shown[0].modal);
    EXPECT_TRUE (dialog->isVisible());

    dialog->getListBox().selectRow (1);
    // A double click on a row takes the same path as the connect button with that row selected.
    dialog->getListBox().getModel()->listBoxItemDoubleClicked (1, mouseEventIn (dialog->getListBox()));
    ASSERT_TRUE (driveUntil ([this] { return ! dialog->isVisible(); }));
    EXPECT_EQ (dialog->getResult(), DeviceSearchControls::chosen);

    juce::String inputName, outputName;
    // Start values that no listed port has, so the 1s below must have been filled in; the KR2 pair
    // is second in both port lists.
    int inputIndex = -1, outputIndex = -1;
    dialog->getChosenPorts (inputName, inputIndex, outputName, outputIndex);
    EXPECT_EQ (inputName, "KR2 In");
    EXPECT_EQ (inputIndex, 1);
    EXPECT_EQ (outputName, "KR2 Out");
    EXPECT_EQ (outputIndex, 1);

    // The variables still hold the KR2 choice, so the call after this showing has to overwrite
    // them with -1 and empty names.
    dialog->showAndDisconnect ({}, {});
    dialog->getChosenPorts (inputName, inputIndex, outputName, outputIndex);
    EXPECT_EQ (inputIndex, -1) << "each showing forgets the last choice";
    EXPECT_TRUE (outputName.isEmpty());
}

TEST_F (DeviceDialogTest, APingRunsOnTheSelectedRowAndNothingStartsWhileAThreadRuns)
{
    showAndSearch();
    // Drops the probes of the search, leaving the ping's own in the log.
    pairs.clearLogs();
    dialog->getListBox().selectRow (1);
    dialog->getPingButton()->triggerClick();
    ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() != nullptr; }));
    auto* pinging = dialog->getThread();
    EXPECT_EQ (pinging->getMode(), DeviceEnumeratorThread::ping);

    dialog->getScanButton()->triggerClick();
    dialog->getPingButton()->triggerClick();
    // triggerClick only posts a message, so both clicks must be handled before the thread is
    // compared; otherwise the check would pass without testing them.
    pumpMessages();
    EXPECT_EQ (dialog->getThread(), pinging) << "neither a search nor a ping starts while one runs";

    ASSERT_TRUE (driveUntil ([pinging] { return ! pinging->isThreadRunning(); }));
    const auto probes = sentWithFunction (SysExFunction::probe);
    // The ping sends three probes, and they go to the selected row's output alone, unlike a
    // search, which tries the other ports too.
    ASSERT_EQ (probes.size(), 3u);

    for (auto& probe : probes)
        EXPECT_EQ (probe.outputName, "KR2 Out");

    EXPECT_EQ (dialog->getNumRows(), 2) << "a ping keeps the rows";
}

TEST_F (DeviceDialogTest, CancellingDuringASearchHidesTheDialogAndTheTimerStillCollectsTheRows)
{
    // A pair that does not answer keeps the search busy, so the cancel arrives while the thread is
    // still running.
    pairs.addFaultPair (Fault::silent, "Silent In", "Silent Out");
    listPorts();

    dialog->showAndDisconnect ({}, {});
    ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() != nullptr; }));
    dialog->getCancelButton()->triggerClick();
    ASSERT_TRUE (driveUntil ([this] { return ! dialog->isVisible(); }));
    EXPECT_EQ (dialog->getResult(), DeviceSearchControls::cancelled);
    // Cancelling hides the dialog but leaves its thread alone, so the timer has to go on working
    // while the dialog is invisible.
    EXPECT_NE (dialog->getThread(), nullptr) << "the pass goes on";

    ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() == nullptr; }));
    // Three pairs were searched, but the silent one gives no row.
    EXPECT_EQ (dialog->getNumRows(), 2);
}

TEST_F (DeviceDialogTest, ADialogDestroyedDuringASearchStopsItsThread)
{
    pairs.addFaultPair (Fault::silent, "Silent In", "Silent Out");
    listPorts();

    dialog->showAndDisconnect ({}, {});
    ASSERT_TRUE (driveUntil ([this] { return dialog->getThread() != nullptr; }));
    ASSERT_TRUE (dialog->getThread()->isThreadRunning());

    // The test destroys the dialog itself, so it first does what TearDown would do.
    dialog->removeChangeListener (&recorder);
    // The destructor has to end the running thread, take its requests out of the engine's queue
    // and close the ports it was trying; the engine outlives the dialog and must not keep anything
    // of the search.
    dialog.reset();
    EXPECT_EQ (midi.getNumQueuedTransactions(), 0);
    EXPECT_FALSE (midi.isInputOpen() || midi.isOutputOpen());
    // TearDown uses the dialog without a null check, so a new one takes its place.
    dialog = std::make_unique<Ded3DeviceEnumerator> (skinManager.get(), &midi);
    dialog->addChangeListener (&recorder);
}

TEST_F (DeviceDialogTest, TheSkinPlacesTheDialogCentredWithItsWidgetsFromItsCorner)
{
    // The component covers the whole 1280 by 932 skin and the dialog is centred in it: (1280 -
    // 640) / 2 = 320 and (932 - 420) / 2 = 256.
    const auto dialogArea = dialog->getDialogBounds();
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));
    EXPECT_EQ (dialogArea, juce::Rectangle<int> (320, 256, 640, 420));
    // Widget positions count from the dialog's corner, so the list at 16, 88 lands at 336, 344 in
    // the component.
    EXPECT_EQ (dialog->getListBox().getBounds(), juce::Rectangle<int> (16, 88, 608, 252) + dialogArea.getPosition());
    EXPECT_EQ (dialog->getConnectButton()->getBounds(), juce::Rectangle<int> (536, 376, 88, 28) + dialogArea.getPosition());

    // Made visible directly, which allows painting without dropping a connection or starting a
    // search.
    dialog->setVisible (true);
    const auto image = paintToImage (*dialog);
    // This point lies outside the dialog's area and shows the backdrop, whose alpha of 0xc0 leaves
    // it partly transparent.
    EXPECT_TRUE (isNear (pixelAt (image, 10, 10), juce::Colour (0xc0141517)));
    EXPECT_TRUE (isNear (pixelAt (image, dialogArea.getX() + 2, dialogArea.getY() + 30), juce::Colour (0xff3a3d41)))
        << "the title bar";
    EXPECT_TRUE (isNear (pixelAt (image, dialogArea.getX() + 4, dialogArea.getBottom() - 4), juce::Colour (0xff2e3034)))
        << "the body";
}
} // namespace
