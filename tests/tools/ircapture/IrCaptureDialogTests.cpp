/*
 * Drives the IR capture window against a simulated device. Clicks go into the dialog, pollUntil
 * lets the replies come in, and outcomes are read from several sides: the dialog's state and
 * result, the device's request log and memory, and the scripted picker and prompts. A test needs a
 * finished capture before it saves or exports, because both buttons depend on the results held.
 * Dialog, device and picker are shared by the whole of a test, so tests that loop over cases close
 * the dialog and clear the log to keep one case from counting towards the next.
 */
#include "IrCaptureFixture.h"

#include "controls/CabNameLabel.h"
#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrConverter.h"
#include "tools/ircapture/IrCaptureHelp.h"
#include "tools/ircapture/IrCaptureWidgets.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"

namespace
{
// Converts a slot of the user bank to the number getCab takes, so the save test can read slot 5
// straight from the simulated memory instead of asking the dialog.
int userSlot (int slot)
{
    return SimulatedMemory::cabNumber (SimulatedMemory::user, slot);
}
} // namespace

TEST_F (IrCaptureTest, ShowingBuildsEverySkinWidgetAndTheSettingsControls)
{
    dialog.show();

    for (auto* name : { "labelTitle", "labelMainDescription", "labelStep1", "labelStep2", "labelStep3", "labelDescription1",
                        "labelDescription2", "labelDescription3", "imageMethod0", "imageMethod1", "labelName", "editName",
                        "btnTest", "btnCapture", "btnSave", "btnExport", "graphTime", "graphTimePlenex", "graphFreq",
                        "progressBar", "labelExit", "labelCabName" })
        EXPECT_NE (dialog.findWidget (name), nullptr) << name;

    for (auto& name : IrCaptureHelp::getButtonNames())
        EXPECT_NE (dialog.findWidget (name), nullptr) << name;

    // Guards the loop above, which would pass without checking anything if the list of names were
    // empty.
    EXPECT_EQ (IrCaptureHelp::getButtonNames().size(), 13);

    // These controls are found by block and parameter rather than by widget name, so they need a
    // lookup of their own.
    for (auto parameter : { IrCaptureDialog::irTypeParam, IrCaptureDialog::methodParam, IrCaptureDialog::processingParam })
        EXPECT_NE (dialog.getSettingsControls().find (IrCaptureDialog::globalBlock, parameter), nullptr) << parameter;

    EXPECT_TRUE (dialog.getPanelBounds().contains (dialog.findWidget ("btnCapture")->getBounds()));
}

TEST_F (IrCaptureTest, TheMethodPicturesGoWithTheWidgetsThatShowThem)
{
    // The window and the pointers are declared outside the inner block, so at the final check only
    // the IrCaptureWidgets object is gone. A picture still alive then would have outlived its
    // owner.
    juce::Component window;
    // A SafePointer turns null when its component is deleted, which lets the test look at a
    // picture after its death without touching freed memory.
    juce::Array<juce::Component::SafePointer<juce::Component>> pictures;

    {
        IrCaptureWidgets widgets;
        widgets.build (&skin, *skin.getSection ("IrCaptureDialog"), window, {}, dialog);

        for (auto* name : { "imageMethod0", "imageMethod1" })
        {
            auto* holder = widgets.find (name);
            ASSERT_NE (holder, nullptr) << name;
            // Must stop the test here: with no child, getChildComponent gives null, and a pointer
            // that was null from the start would pass the final check.
            ASSERT_EQ (holder->getNumChildComponents(), 1) << name;
            pictures.add (holder->getChildComponent (0));
        }
    }

    for (auto& picture : pictures)
        EXPECT_EQ (picture.getComponent(), nullptr) << "a picture is deleted with its widgets";
}

TEST_F (IrCaptureTest, AnEmptyNameRefusesTestAndCaptureAndSendsNothing)
{
    // Three spaces, not an empty string, so the refusal has to look at the trimmed name.
    showNamed ("   ");
    click ("btnTest");
    click ("btnCapture");
    // Gives a wrongly sent request time to go out and be answered; counting straight after the
    // clicks could find zero too early.
    pollUntil ([&] { return dialog.getOutstandingRequests().isEmpty(); });

    EXPECT_EQ (count (IrCaptureCode::testSweep), 0);
    EXPECT_EQ (count (IrCaptureCode::capture), 0);
    EXPECT_TRUE (dialog.isNameFlashing());
    EXPECT_EQ (dialog.getCaptureState(), IrCaptureDialog::idle);
}

TEST_F (IrCaptureTest, ACaptureRunsThroughItsStatesAndFetchesTheIrOfItsType)
{
    struct Case
    {
        int irType;
        // The first pair of codes must be sent once each, the other pair not at all: type 0
        // expects 8192 samples over the raw codes, type 2 expects 65536 over the Plenex ones.
        int samples, rawCode, cabCode, otherRawCode, otherCabCode;
    };

    for (const auto& c : { Case { 0, 8192, IrCaptureCode::fetchRawIr, IrCaptureCode::fetchCab, IrCaptureCode::fetchPlenexRawIr,
                                  IrCaptureCode::fetchPlenexCab },
                           Case { 2, 65536, IrCaptureCode::fetchPlenexRawIr, IrCaptureCode::fetchPlenexCab,
                                  IrCaptureCode::fetchRawIr, IrCaptureCode::fetchCab } })
    {
        SCOPED_TRACE (c.irType);
        setIrType (c.irType);
        // The log and the list of states outlive a pass of the loop, and the exact counts and
        // state sequences below hold only if both start empty.
        device.clearRequestLog();
        states.clear();
        showNamed ("Room");

        const auto statusBefore = count (IrCaptureCode::status);
        captureAndFetch();

        // "finished" lasts until the next poll, and the poll that takes the status reply may be
        // the one that fetches, so the window can go from running to idle between two looks.
        const auto runningThenIdle = std::vector<int> { IrCaptureDialog::running, IrCaptureDialog::idle };
        const auto throughFinished = std::vector<int> { IrCaptureDialog::running, IrCaptureDialog::finished, IrCaptureDialog::idle };
        EXPECT_TRUE (states == runningThenIdle || states == throughFinished) << ::testing::PrintToString (states);
        EXPECT_GE (count (IrCaptureCode::status) - statusBefore, 2) << "the status is asked again while busy";

        const auto codes = captureCodes();
        const auto captureAt = std::find (codes.begin(), codes.end(), (int) IrCaptureCode::capture);
        const auto fetchAt = std::find (codes.begin(), codes.end(), c.rawCode);
        // A missing capture gives end(), which is never less than fetchAt, so this fails. A
        // missing fetch also gives end() and passes here, but the count of exactly 1 below catches
        // it. The order also makes captureAt to fetchAt a valid range for std::count.
        ASSERT_TRUE (captureAt < fetchAt) << "the fetch follows the capture";
        EXPECT_GE (std::count (captureAt, fetchAt, (int) IrCaptureCode::status), 2) << "the fetch waits for the status to read 0";
        EXPECT_EQ (count (c.rawCode), 1);
        EXPECT_EQ (count (c.cabCode), 1);
        EXPECT_EQ (count (c.otherRawCode), 0);
        EXPECT_EQ (count (c.otherCabCode), 0);

        const auto expected = syntheticIr (c.samples);
        const auto& ir = dialog.getResult().getIr();
        // Equal sizes are required before the loop, which indexes both vectors by the length of
        // the first.
        ASSERT_EQ (ir.size(), expected.size());

        for (size_t i = 0; i < ir.size(); ++i)
            ASSERT_EQ (ir[i], (double) expected[i]) << "sample " << i;

        dialog.close();
    }
}

TEST_F (IrCaptureTest, SaveStoresTheCaptureUnderTheTrimmedNameAndReadsTheSlotsName)
{
    for (const auto& [typed, stored] : { std::pair<juce::String, juce::String> { "  Room 4x12  ", "Room 4x12" },
                                         std::pair<juce::String, juce::String> { "    ", "unnamed" } })
    {
        SCOPED_TRACE (typed);
        // The capture runs under a usable name because a blank one is refused. The name under test
        // is typed afterwards, so the blank case can reach the save, where it becomes "unnamed".
        showNamed ("Room 4x12");
        captureAndFetch();
        dialog.getNameEditor()->setText (typed);
        device.clearRequestLog();

        click ("btnSave");
        ASSERT_TRUE (picker.visible);
        ASSERT_EQ (picker.banks.size(), 1);
        EXPECT_EQ (picker.banks[0].name, "User 2");
        ASSERT_GT (picker.shown.size(), 5u);
        // The list index counts from 0 and the slot label from 1, so index 4 shows "U5.".
        EXPECT_EQ (picker.shown[4].numberText, "U5.");
        picker.answer (pickerChosen, IrCaptureSaveTarget::pickerValue (2, 5));
        EXPECT_FALSE (picker.visible);

        EXPECT_TRUE (pollUntil ([&] { return ! received (paramKindCabName).empty() && dialog.getOutstandingRequests().isEmpty(); }));

        const auto cab = device.readMemory ([] (const SimulatedMemory& m) { return m.getCab (userSlot (5)); });
        const auto captured = device.readIrCapture ([] (const SimulatedIrCapture& c) { return c.getCapturedCab(); });
        EXPECT_EQ (SimulatedMemory::getCabName (cab), stored);
        ASSERT_EQ (cab.size(), captured.size());
        // Compares from index 8 on; the name is checked on its own through getCabName. This form
        // of std::equal reads as many elements from the second range as the first has, so the size
        // check above must come first.
        EXPECT_TRUE (std::equal (cab.begin() + 8, cab.end(), captured.begin() + 8));

        const auto names = received (paramKindCabName);
        ASSERT_EQ (names.size(), 1u);
        // The bank is multiplied by 1024 and the slot added: bank 2, slot 5 gives 2048 + 5 = 2053.
        EXPECT_EQ (names[0].value, (juce::uint32) (2 * 1024 + 5));
        EXPECT_EQ (dialog.getTargetLabel()->getBank(), 2);
        EXPECT_EQ (dialog.getTargetLabel()->getSlot(), 5);
        EXPECT_EQ (dialog.getTargetLabel()->getText(), stored);
        dialog.close();
    }
}

TEST_F (IrCaptureTest, ExportWritesTheCabAndTheIrAndRemembersTheFolder)
{
    TestFolder folder;
    ScriptedPromptService prompts;
    showNamed ("Room");
    captureAndFetch();

    const auto target = folder["exports/Room.syx"];
    folder["exports"].createDirectory();
    // The answer is queued before the click, since the export asks for its file while the click is
    // handled.
    prompts.queueFiles ({ target });
    click ("btnExport");

    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Save");
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.syx");
    EXPECT_EQ (prompts.fileRequests[0].initialLocation.getFileName(), "Room.syx");

    juce::MemoryBlock syx;
    ASSERT_TRUE (target.loadFileAsData (syx));
    CabImage image;
    ASSERT_TRUE (parseCabSysEx (syx, image));
    EXPECT_EQ (image.words, device.readIrCapture ([] (const SimulatedIrCapture& c) { return c.getCapturedCab(); }));

    juce::MemoryBlock irFile;
    // Only one file was asked for; the IR goes beside it under the same base name with the
    // extension .ir.
    ASSERT_TRUE (folder["exports/Room.ir"].loadFileAsData (irFile));
    std::vector<double> samples;
    int count = 0;
    bool skip = false;
    juce::String name;
    ASSERT_TRUE (IrConverter::readIrFile (irFile, samples, count, skip, name));
    // Samples are compared exactly, so writing and reading back must not lose any precision.
    EXPECT_EQ (samples, dialog.getResult().getIr());
    EXPECT_EQ (settings.get (Setting::mruFolder), folder["exports"]);
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (IrCaptureTest, ExportFailuresAreNamedInABoxAndACancelWritesNothing)
{
    TestFolder folder;
    ScriptedPromptService prompts;
    showNamed ("Room");
    captureAndFetch();

    // An empty list of files plays the user cancelling the file dialog.
    prompts.queueFiles ({});
    click ("btnExport");
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // A plain file stands where the path needs a folder, so Room.syx cannot be created and the
    // first of the two writes fails.
    folder["plain"].replaceWithText ("a file");
    prompts.queueFiles ({ folder["plain/Room.syx"] });
    click ("btnExport");
    // Exactly one box: a failed sysex write is not followed by a second message about the IR. The
    // list keeps growing, so the next failure is found at index 1.
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "IR Capture");
    EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("Unable to write exported sysex file: "));

    folder["locked"].createDirectory();
    // A folder named Room.ir blocks the second file while Room.syx can still be written, which
    // brings the export as far as its other message.
    folder["locked/Room.ir"].createDirectory();
    prompts.queueFiles ({ folder["locked/Room.syx"] });
    click ("btnExport");
    ASSERT_EQ (prompts.shown.size(), 2u);
    EXPECT_TRUE (prompts.shown[1].prompt.text.startsWith ("Unable to write encrypted ir file: "));
}

// Covers all eight combinations of the three flags without a dialog or device. Busy turns
// everything off; otherwise test and capture are on, save needs the IR, and export needs both IR
// and cab. With an IR but no cab, for example, save is on and export off.
TEST (IrCaptureEnablement, ButtonsFollowTheBusyFlagAndTheResultsHeld)
{
    struct Case
    {
        bool busy, ir, cab;
        bool test, capture, save, exportFiles;
    };

    const Case cases[] {
        { false, false, false, true, true, false, false }, { false, true, false, true, true, true, false },
        { false, false, true, true, true, false, false },  { false, true, true, true, true, true, true },
        { true, false, false, false, false, false, false }, { true, true, false, false, false, false, false },
        { true, false, true, false, false, false, false },  { true, true, true, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        const auto e = IrCaptureDialog::getEnablement (c.busy, c.ir, c.cab);
        // The flags are streamed in the order busy, ir, cab, so a failure marked 010 means idle
        // with only an IR held.
        EXPECT_EQ (e.test, c.test) << c.busy << c.ir << c.cab;
        EXPECT_EQ (e.capture, c.capture) << c.busy << c.ir << c.cab;
        EXPECT_EQ (e.save, c.save) << c.busy << c.ir << c.cab;
        EXPECT_EQ (e.exportFiles, c.exportFiles) << c.busy << c.ir << c.cab;
    }
}

TEST_F (IrCaptureTest, WhileBusyTheButtonsAndSettingsAreDisabledAndTheProgressShows)
{
    showNamed ("Room");
    click ("btnCapture");
    // Checked straight after the click with no polling between, while the capture is still under
    // way.
    EXPECT_TRUE (dialog.isBusy());

    for (auto* name : { "btnTest", "btnCapture", "btnSave", "btnExport" })
        EXPECT_FALSE (dialog.findWidget (name)->isEnabled()) << name;

    for (auto* control : dialog.getSettingsControls().getControls())
        EXPECT_FALSE (Ded3ControlManager::asComponent (control)->isEnabled());

    EXPECT_TRUE (dialog.findWidget ("progressBar")->isVisible());
    captureAndFetch();
    EXPECT_FALSE (dialog.findWidget ("progressBar")->isVisible());
    EXPECT_TRUE (dialog.findWidget ("btnExport")->isEnabled());
}

TEST_F (IrCaptureTest, AStatusThatNeverComesIsAskedAgainAndKeepsTheWindowBusy)
{
    showNamed ("Room");
    device.changeIrCapture ([] (SimulatedIrCapture& c) { c.setStatusSilent (true); });
    click ("btnCapture");

    const auto before = count (IrCaptureCode::status);
    // Counting starts after the click, so two further requests prove that the window repeats its
    // question without having had an answer.
    EXPECT_TRUE (pollUntil ([&] { return count (IrCaptureCode::status) >= before + 2; })) << "asked again after its time-out";
    EXPECT_EQ (dialog.getCaptureState(), IrCaptureDialog::running);
    EXPECT_TRUE (dialog.isBusy());
    EXPECT_FALSE (dialog.findWidget ("btnCapture")->isEnabled());
    EXPECT_FALSE (dialog.getResult().hasIr());

    // The link returns: the window carries on.
    device.clearFaults();
    // Both conditions are needed: a window that is merely no longer busy may have ended without
    // keeping an IR, as the next test shows.
    EXPECT_TRUE (pollUntil ([&] { return dialog.getResult().hasIr() && ! dialog.isBusy(); }));
}

TEST_F (IrCaptureTest, AShortIrOrAFetchWithNothingStoredKeepsNoIr)
{
    struct Case
    {
        const char* what;
        std::function<void (SimulatedIrCapture&)> fault;
    };

    const Case cases[] {
        { "cut short", [] (SimulatedIrCapture& c) { c.setRawIrCutShort (true); } },
        { "nothing stored", [] (SimulatedIrCapture& c) { c.setCaptureStoresNothing (true); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showNamed ("Room");
        device.changeIrCapture (c.fault);
        click ("btnCapture");
        // Waiting for the cab fetch shows that the sequence goes on to its end even when the IR is
        // unusable. The buttons must then stay off, since a cab alone enables neither save nor
        // export.
        EXPECT_TRUE (pollUntil ([&] { return count (IrCaptureCode::fetchCab) > 0 && dialog.getOutstandingRequests().isEmpty(); }));
        EXPECT_FALSE (dialog.isBusy());
        EXPECT_FALSE (dialog.getResult().hasIr());
        EXPECT_FALSE (dialog.findWidget ("btnSave")->isEnabled());
        EXPECT_FALSE (dialog.findWidget ("btnExport")->isEnabled());
        device.clearFaults();
        // Without this the second case would find the first one's cab fetch in the log, and its
        // wait could end too soon.
        device.clearRequestLog();
        dialog.close();
    }
}

TEST_F (IrCaptureTest, OlderProcessingDefinitionsGetTheirValueNames)
{
    auto definition = effects.getParamDefinition (IrCaptureDialog::globalBlock, IrCaptureDialog::processingParam);
    ASSERT_NE (definition, nullptr);
    // The names are removed before the dialog is shown, because showing it is what fills them in.
    definition->clearValueNames();

    dialog.show();
    EXPECT_EQ (definition->getValueNames(), IrCaptureDialog::olderProcessingNames);
}

TEST_F (IrCaptureTest, EscapeClosesAndStartsTheCabNameRefresh)
{
    dialog.show();
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (dialog.getSettingsControls().isEmpty());
    // Closing only starts the refresh; the test checks that it is running and does not wait for it
    // to finish.
    EXPECT_TRUE (kr5.getOperations().refreshCabinetNames.isRunning());
}
