/*
 * Exercises the scan panel against real files in a test folder while its worker thread reads them.
 * The fixture builds the panel, scripts the folder chooser's answers and stands in for the panel's
 * timer by calling pollScan() itself. A test calls runScan(), supplies a folder through the
 * arguments or a click on Browse, polls until the scan has ended, then clicks Close or Cancel and
 * checks the result. The order matters: a chooser answer has to be queued before the click that
 * asks for it, and results are taken after the panel has been closed. A named pipe keeps one scan
 * from ending before it can be cancelled.
 */
#include "BrowserScanFiles.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "settings/GlobalConfiguration.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "support/TickUntil.h"
#include "support/WidgetTesting.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace BrowserScanFiles;

/** A change listener that counts the panel's change messages. */
struct EndCounter final : public juce::ChangeListener
{
    // Tests read this after click() has run the dispatch loop, so a change message that was posted
    // rather than sent directly has arrived by then.
    int ends = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++ends; }
};

/** A named pipe posing as a preset file: a read of it waits until letReadOn() has opened it for
    writing and closed it again, and then finds it empty. */
class HeldFile
{
public:
    // mkfifo fails when the parent folder is missing or the name is taken. The outcome is stored
    // rather than raised, so a test has to ask isMade() before relying on the pipe.
    explicit HeldFile (const juce::File& fileToHold)
        : file (fileToHold), made (mkfifo (fileToHold.getFullPathName().toRawUTF8(), 0600) == 0)
    {
    }

    ~HeldFile()
    {
        // Released before the name goes: once the pipe is deleted nobody can open it by path any
        // more, and a worker still waiting on it would wait for good.
        letReadOn();
        file.deleteFile();
    }

    bool isMade() const { return made; }

    /** Ends the read that waits for the file, if one does; without a reader it does nothing. */
    void letReadOn() const
    {
        // With O_NONBLOCK, opening for writing fails at once when no reader has the pipe open,
        // where a plain open would block the test thread. When a reader is waiting, the open lets
        // it through and the close that follows gives it end of file.
        if (const auto writer = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close (writer);
    }

private:
    juce::File file;
    bool made;
};

/** The scan panel over the built-in skin, with a scripted folder chooser; its poll is run by the
    test until the scan ends. */
struct BrowserChooserDlgTest : public WidgetTesting::BuiltInSkinTest
{
    // Members are destroyed in reverse order, so the panel goes before the settings it points to,
    // the prompts and the folder its worker reads from.
    TestFolder folder;
    ScriptedPromptService prompts;
    GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    std::unique_ptr<BrowserChooserDlg> panel;
    EndCounter owner;
    DeviceVersionInfo kr5;

    void SetUp() override
    {
        kr5.model = DeviceModel::kr5;
        // The constructor wants a pointer to a mutable skin while the fixture's skin is const,
        // hence the cast.
        panel = std::make_unique<BrowserChooserDlg> (nullptr, &settings, const_cast<SkinManager*> (&skin()));
        panel->addChangeListener (&owner);

        // Both presets go into a subfolder, so tests can put other folders next to it and still
        // count on exactly two presets here.
        for (auto* name : { "a.syx", "b.syx" })
            write (juce::String ("presets/") + name, presetFile (DeviceModel::kr5, name));
    }

    // The counter is declared after the panel and so is destroyed first. It has to be unregistered
    // while both still exist.
    void TearDown() override { panel->removeChangeListener (&owner); }

    void write (const juce::String& relativePath, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder.getFile().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // A failed assertion leaves this helper but not the test that called it. The failure is
        // still recorded.
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    const BrowserChooserDlg::Widgets& w() const { return panel->getWidgets(); }

    /** Runs the panel's poll, as its timer does, until the scan has ended; the step given runs
        before each poll. */
    bool pollUntilEnded (const std::function<void()>& beforeEachPoll = {})
    {
        // Both conditions are needed: the worker may be through while the panel still has a poll
        // to do that brings its texts and buttons up to date.
        return TestTicks::tickUntil ([this] { return ! panel->isScanning() && ! panel->isPolling(); },
                                     [this, &beforeEachPoll]
                                     {
                                         // The default argument is an empty function, and calling
                                         // an empty std::function throws.
                                         if (beforeEachPoll != nullptr)
                                             beforeEachPoll();

                                         panel->pollScan();
                                         juce::Thread::sleep (1); // the worker reads files meanwhile
                                     },
                                     20000);
    }

    /** Clicks a painted button as the mouse does. */
    static void click (QELPaintedButton& painted)
    {
        // Called through the Component base, where the mouse callbacks are public whatever access
        // the button class gives its overrides.
        auto& button = static_cast<juce::Component&> (painted);
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        button.mouseDown (WidgetTesting::mouseEventIn (button, left));
        button.mouseUp (WidgetTesting::mouseEventIn (button, left));
        // Gives posted messages a few milliseconds to be delivered, so the effects of the click
        // can be checked as soon as this returns.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Which of Browse, Cancel, Close and the two boxes take input, as "B C X r b" with "-" for off. */
    juce::String enabledControls() const
    {
        juce::String text;

        // The list type is deduced from the first pair, which is why that one alone spells it out.
        // The letters keep this order, so "BC-rb" reads as everything on but Close, and "-C---" as
        // Cancel alone.
        for (auto [component, letter] : { std::pair<juce::Component*, const char*> { w().btnBrowse.get(), "B" },
                                          { w().btnCancel.get(), "C" }, { w().btnClose.get(), "X" },
                                          { w().checkRecursive.get(), "r" }, { w().checkBankFiles.get(), "b" } })
            text << (component->isEnabled() ? letter : "-");

        return text;
    }

    juce::String status() const { return w().progressBar->getStatusText(); }
    juce::String found() const { return w().progressLabel->getText(); }
};
} // namespace

TEST_F (BrowserChooserDlgTest, BrowseScansTheChosenFolderAndCloseHandsTheEntriesOver)
{
    EXPECT_FALSE (w().progressBar->isVisible()) << "a hidden panel's bar runs no timer";
    // With no paths the panel opens and waits for Browse; with paths it starts scanning at once.
    // The last two arguments are the state of the subfolder box and the append flag that
    // getAppendFlag() returns.
    ASSERT_TRUE (panel->runScan (kr5, BrowserWorkerThread::presetMode, {}, true, false));
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (w().progressBar->isVisible());
    EXPECT_EQ (w().labelTitle->getText(), "BROWSE FOR PRESETS");
    EXPECT_EQ (enabledControls(), "BC-rb") << "waiting";

    // Queued first, because the click runs the message loop and the chooser is asked for its
    // answer during it.
    prompts.queueFiles ({ folder.getFile().getChildFile ("presets") });
    click (*w().btnBrowse);
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].mode, PromptService::FileRequest::Mode::chooseFolder);
    EXPECT_EQ (prompts.fileRequests[0].title, "Choose a directory. KR5-Edit will automatically scan it for Presets.");
    EXPECT_EQ (w().labelDirectory->getText(), folder.getFile().getChildFile ("presets").getFullPathName());

    ASSERT_TRUE (pollUntilEnded());
    EXPECT_EQ (status(), "Scan Complete.");
    EXPECT_EQ (found(), "2 Presets Found");
    EXPECT_EQ (enabledControls(), "BCXrb") << "finished";
    EXPECT_EQ (settings.get (Setting::importFolder), folder.getFile().getChildFile ("presets"))
        << "the folder is remembered";

    click (*w().btnClose);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_FALSE (w().progressBar->isVisible());
    EXPECT_EQ (panel->getResult(), BrowserChooserDlg::done);
    // One message for the whole run: neither the start, the polls nor the end of the scan is
    // announced, just the closing of the panel.
    EXPECT_EQ (owner.ends, 1);

    juce::OwnedArray<BrowserItem> items;
    panel->takeResults (items);
    ASSERT_EQ (items.size(), 2);
    juce::StringArray names { items[0]->name, items[1]->name };
    // The order in which a directory is read is not fixed, so the names are sorted before they are
    // compared.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "a.syx,b.syx");
}

TEST_F (BrowserChooserDlgTest, CancelStopsAScanThenCloseKeepsOrCancelDropsWhatWasFound)
{
    struct Case
    {
        const char* what;
        // Chooses the button that closes the panel once the scan has stopped: Close keeps what was
        // found, Cancel drops it.
        bool closeAfterwards;
        int result;
        bool itemsKept;
    };

    // The worker's read of this file waits until the test lets it go, so the scan is still
    // running when it is cancelled, however quickly the worker gets through the other files.
    const HeldFile held (folder.getFile().getChildFile ("presets/held.syx"));
    // Without the pipe the scan might be over before cancelScan() is called, and the test would
    // prove nothing.
    ASSERT_TRUE (held.isMade());

    // One pipe serves both rounds, since letReadOn() leaves the file in place and the next scan
    // blocks on it again.
    for (const auto& c : { Case { "Close", true, BrowserChooserDlg::done, true },
                           Case { "Cancel", false, BrowserChooserDlg::cancelled, false } })
    {
        ASSERT_TRUE (panel->runScan (kr5, BrowserWorkerThread::presetMode, { folder.getFile().getChildFile ("presets").getFullPathName() },
                                     false, true));
        EXPECT_EQ (enabledControls(), "-C---") << c.what << ": scanning";
        panel->cancelScan();
        // The pipe is released before each poll rather than once, because the worker may not have
        // reached it yet the first time, and a release without a reader has no effect.
        ASSERT_TRUE (pollUntilEnded ([&held] { held.letReadOn(); }));
        EXPECT_TRUE (panel->isVisible()) << c.what;
        EXPECT_EQ (status(), "Scan Canceled.") << c.what;
        EXPECT_TRUE (panel->getAppendFlag());

        click (c.closeAfterwards ? *w().btnClose : *w().btnCancel);
        EXPECT_EQ (panel->getResult(), c.result) << c.what;
        juce::OwnedArray<BrowserItem> items;
        panel->takeResults (items);
        // How many of the two presets were read before the cancel depends on timing, so after
        // Close anything from 0 to 2 entries passes. After Cancel the list has to be empty.
        EXPECT_EQ (items.size() <= 2 && (c.itemsKept || items.isEmpty()), true) << c.what;
    }
}

TEST_F (BrowserChooserDlgTest, EscapeWhileWaitingEndsCancelledAndARefusedChooserChangesNothing)
{
    ASSERT_TRUE (panel->runScan (kr5, BrowserWorkerThread::cabMode, {}, false, false));
    EXPECT_EQ (w().labelTitle->getText(), "BROWSE FOR CABS");

    // No answer was queued, which the scripted service treats as a dismissed chooser. The panel
    // has to stay in its waiting state.
    click (*w().btnBrowse); // the chooser is dismissed
    EXPECT_FALSE (panel->isScanning());
    EXPECT_EQ (enabledControls(), "BC-rb");

    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (panel->getResult(), BrowserChooserDlg::cancelled);
    // A key the panel has no use for is reported as unhandled, so that it can go on to other
    // components.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
}

TEST_F (BrowserChooserDlgTest, BankFilesPersistSubFoldersFollowTheCallerAndASecondBrowseDropsTheFirstScan)
{
    ASSERT_TRUE (panel->runScan (kr5, BrowserWorkerThread::presetMode, {}, false, false));
    EXPECT_FALSE (w().checkRecursive->getToggleState());
    EXPECT_TRUE (w().checkBankFiles->getToggleState());
    // triggerClick() posts the click instead of performing it, so the flag does not change until
    // the message loop has run.
    w().checkBankFiles->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_FALSE (panel->getIncludeBankFilesFlag());

    prompts.queueFiles ({ folder.getFile().getChildFile ("presets") });
    click (*w().btnBrowse);
    ASSERT_TRUE (pollUntilEnded());
    EXPECT_EQ (found(), "2 Presets Found");

    // Browse again, into a folder with one preset: the first two entries go.
    write ("one/c.syx", presetFile (DeviceModel::kr5, "c"));
    prompts.queueFiles ({ folder.getFile().getChildFile ("one") });
    click (*w().btnBrowse);
    ASSERT_TRUE (pollUntilEnded());
    // One and not three: the second scan starts from an empty result. The text keeps its plural
    // for a single preset.
    EXPECT_EQ (found(), "1 Presets Found");

    click (*w().btnClose);
    // This run passes true where the first passed false, and the subfolder box follows it. No
    // argument covers bank files, so that box still shows the user's click.
    ASSERT_TRUE (panel->runScan (kr5, BrowserWorkerThread::plenexCabMode, {}, true, false));
    EXPECT_TRUE (w().checkRecursive->getToggleState()) << "the caller's value";
    EXPECT_FALSE (w().checkBankFiles->getToggleState()) << "kept from the last scan";
}

TEST_F (BrowserChooserDlgTest, ARunningScanRefusesAnotherAndTheFoundTextFollowsTheMode)
{
    // Thirty files make it likely, though not certain, that the scan is still running at the check
    // below.
    for (int i = 0; i < 30; ++i)
        write ("many/p" + juce::String (i) + ".syx", presetFile (DeviceModel::kr5, "P"));

    ASSERT_TRUE (panel->runScan (kr5, BrowserWorkerThread::presetMode, { folder.getFile().getChildFile ("many").getFullPathName() },
                                 false, false));

    // A quick worker may already be through. The refusal is then skipped instead of failing the
    // test.
    if (panel->isScanning())
    {
        EXPECT_FALSE (panel->runScan (kr5, BrowserWorkerThread::cabMode, {}, false, false));
        EXPECT_EQ (w().labelTitle->getText(), "BROWSE FOR PRESETS") << "the running scan keeps its texts";
    }

    ASSERT_TRUE (pollUntilEnded());
    // All thirty are counted, so the refused call did not disturb the running scan or its mode.
    EXPECT_EQ (found(), "30 Presets Found");
    click (*w().btnCancel);

    // The folder holds presets alone, so the cab and IR modes find nothing and show a zero in
    // their own wording. The fourth mode shows no text at all.
    for (auto [mode, text] : { std::pair<int, const char*> { BrowserWorkerThread::cabMode, "0 User Cabs Found" },
                               { BrowserWorkerThread::plenexCabMode, "0 Plenex(tm) IRs Found" },
                               { BrowserWorkerThread::fourthMode, "" } })
    {
        ASSERT_TRUE (panel->runScan (kr5, mode, { folder.getFile().getChildFile ("presets").getFullPathName() }, false, false));
        ASSERT_TRUE (pollUntilEnded());
        EXPECT_EQ (found(), text) << mode;
        click (*w().btnCancel);
    }
}

TEST_F (BrowserChooserDlgTest, ThePanelIsCentredInTheBackgroundWhenTheSkinPlacesItAtTheOrigin)
{
    const juce::String text = "<SKIN skin=\"x.zip\" skinEngineVersion=\"2.0\"><BrowserDialog backgroudBounds=\"0,0,1280,932\" "
                              "dlgBounds=\"0,0,200,100\" backgroundColor=\"FF000000\" dlgColor=\"FFFFFFFF\"/></SKIN>";
    SkinManager small;
    // loadSkinXml() returns an error text, so an empty string means the skin was loaded.
    ASSERT_EQ (small.loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0), "");
    BrowserChooserDlg centred (nullptr, nullptr, &small);
    // The skin gives a 200 by 100 panel at 0,0 in a 1280 by 932 background. Centred, that is (1280
    // - 200) / 2 = 540 across and (932 - 100) / 2 = 416 down.
    EXPECT_EQ (centred.getPanelBounds(), juce::Rectangle<int> (540, 416, 200, 100));
    EXPECT_EQ (centred.getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));

    // The image starts out transparent, so a spot that paint() missed cannot pass for the opaque
    // black background.
    juce::Image image (juce::Image::ARGB, 1280, 932, true);
    juce::Graphics g (image);
    centred.paint (g);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xFF000000));
    // The middle of the panel: 540 + 100 and 416 + 50. The point checked before it lies outside
    // the panel.
    EXPECT_EQ (image.getPixelAt (640, 466), juce::Colour (0xFFFFFFFF));
}
