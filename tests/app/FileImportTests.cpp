/*
 * Feeds files to the program through its open command, its menu commands and a drop on the control
 * bar, and checks what reaches the simulated KR5's edit buffer and what the user is told. The
 * fixture makes its input from the device's own stored presets, so an import is proved by
 * comparing the edit buffer's words with those of the source preset. A single preset starts a
 * paste at once, while a bank first fills the picker and keeps its blocks until the list closes.
 * Prompts and file choosers are answered from queues filled before the action. A paste runs on
 * after the call, so tests wait for idle before the next import.
 */
#include "SimulatedWindowTest.h"
#include "app/FirmwareUtilityRunner.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PresetCommandTarget.h"
#include "menus/CommandTables.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitFileDrop.h"
#include "editor/ControlUnitDisplay.h"
#include "files/presets/PresetFileHelpers.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "support/TestFolder.h"
#include "tools/PickerWindow.h"
#include "updates/VandrelBotDialog.h"

#include <algorithm>

namespace
{
namespace Ids = CommandTables;

constexpr auto unsupportedText = "Unable to import file.\nThe selected file format is not supported.";
constexpr auto invalidText = "Unable to import.\nThe selected file is not a valid preset file.";
constexpr auto cabText = "Unable to import.\nThe selected file is a User Cab.\nPlease use Manage Cabs, found in the Tools "
                         "menu of the main KR5-Edit window.";
constexpr auto systemText = "Unable to import.\nThe selected file is a System Bank.\nPlease use Vandrel-Bot to update "
                            "the System Bank.";
constexpr auto firmwareNotice = "A firmware file was detected. Vandrel-Bot will launch with this file pre-loaded and "
                                "ready to send to your device.";
constexpr auto editedQuestion = "The current preset is edited.\nDo you want to import the preset?";

// findDeviceModelName fills name through its argument and its result is not looked at, so for a
// model it does not know the text holds whatever was left in name.
juce::String wrongModelText (int model)
{
    juce::String name;
    findDeviceModelName (model, name);
    return "Unable to import.\nThe selected file contains data for the " + name + " and is not compatible with this firmware.";
}

/** A firmware file of the model: start, one data message, end. */
juce::MemoryBlock firmwareFile (juce::uint8 model)
{
    Bytes file = makeFrame (model, Fn::firmwareStart, { 1 });
    append (file, makeFrame (model, 0x7E, { 1, 2, 3 }));
    append (file, makeFrame (model, Fn::firmwareEnd, { 1 }));
    return toBlock (file);
}

/** A cab of the model, as its header, one data message and its end. */
Bytes cabMessages (juce::uint8 model)
{
    Bytes file = makeFrame (model, Fn::cabHeader, { 1, 0, 0, 0 });
    append (file, makeFrame (model, Fn::cabData, { 0, 0 }));
    append (file, makeFrame (model, Fn::cabEnd, { 0, 0, 0, 0, 0 }));
    return file;
}

/** A blank preset of a related model, as the translator writes it. */
juce::MemoryBlock blankPresetOf (juce::uint8 model)
{
    PresetTranslatorDed3 writer ({});
    juce::MemoryBlock file;

    // The three steps run in this order and stop at the first that fails. ADD_FAILURE marks the
    // test as failed without leaving the function, so the caller still gets a block.
    if (! writer.initImage (model) || ! writer.translate (model) || ! writer.buildPresetSysEx (file))
        ADD_FAILURE() << "no blank preset of model " << (int) model;

    return file;
}

/** The program against the simulated KR5, connected, initialised and idle. */
struct FileImportTest : public SimulatedWindowTest
{
    // Borrowed from app in SetUp, as settings is; both are null until then.
    Ded3CommandTarget* target = nullptr;
    KR5GlobalConfiguration* settings = nullptr;
    // Holds the files the tests write; indexing it with a relative path gives a File whether or
    // not anything exists there.
    TestFolder folder;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // Without this check a fatal failure in the base's SetUp would let the lines below use an
        // app that may not be there.
        ASSERT_FALSE (HasFatalFailure());
        target = app->getCommandTarget();
        settings = app->getConfiguration();
        ASSERT_NE (target, nullptr);
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());
        // Gives each test the same start, with the question switched on. Tests that are not about
        // the question turn it off themselves, as an import over an edited preset would otherwise
        // stop at a prompt.
        settings->set (Setting::promptEdited, true);
    }


    PickerWindow& picker() { return *content->getPanels().getPickerWindow(); }

    // Returns a copy of the words, so a test can hold on to them while the device's memory
    // changes.
    std::vector<juce::uint16> storedWords (int preset) const
    {
        return device->readMemory ([preset] (const SimulatedMemory& m) { return m.getPreset (preset).words; });
    }

    std::vector<juce::uint16> editBufferWords() const
    {
        return device->readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().words; });
    }

    juce::String storedName (int preset) const
    {
        return device->readMemory ([preset] (const SimulatedMemory& m) { return m.getPreset (preset).getName(); });
    }

    /** The simulated KR5's stored preset as a preset file of its own model. */
    juce::MemoryBlock presetFile (int preset, juce::uint32 checkChange = 0) const
    {
        return PresetFileMessages (DeviceModel::kr5, storedWords (preset), 0, 0, -1, checkChange).file();
    }

    // Creates the parent folders first, so a path such as "presets/lead.syx" works, and replaces a
    // file already there. A failed write is recorded but does not stop the test, and the File is
    // returned either way.
    juce::File write (const char* relativePath, const juce::MemoryBlock& data)
    {
        const auto file = folder[relativePath];
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize())) << relativePath;
        return file;
    }

    /** Edits the edit buffer on the simulated KR5 as the front panel would, and waits until the
        editor knows the preset is edited. */
    void editThePreset()
    {
        ASSERT_TRUE (device->frontPanelEditValue (58, 1, 0, 0.5f));
        // The edit is made on the device, so the editor learns of it later. The && keeps isEdited
        // from being asked of a status that getPresetStatus did not fill in.
        ASSERT_TRUE (tickUntil ([this] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.isEdited(); }, 3000));
    }

    /** Waits until the import has ended and the edit buffer holds the words. */
    bool editBufferBecomes (const std::vector<juce::uint16>& words)
    {
        return tickUntil ([&] { return editBufferWords() == words; }, 3000) && waitUntilIdle();
    }

    /** Chooses the value in the shown picker, as a click on its cell does. */
    void choose (int value)
    {
        clock.advance (PickerWindow::choiceGuardMs + 1);
        picker().selectValue (value);
        picker().commitSelection (1);
        tick();
    }

    /** A bank of four of the simulated KR5's presets (20-23) whose third does not read. */
    juce::File writeBankWithGarbledThird()
    {
        juce::MemoryBlock bank;

        for (int i = 0; i < 4; ++i)
            bank.append (presetFile (20 + i, i == 2 ? 1u : 0u).getData(), presetFile (20 + i, i == 2 ? 1u : 0u).getSize());

        return write ("bank.syx", bank);
    }

    // Takes the texts as shown, trailing spaces included, so expected values have to be written as
    // "1  " and not "1".
    juce::StringArray pickerNumbers()
    {
        juce::StringArray numbers;

        for (auto* item : picker().getItemCopies())
            numbers.add (item->numberText);

        return numbers;
    }
};
} // namespace

//==============================================================================
TEST_F (FileImportTest, EachKindOfFileIsTakenOrRefusedWithItsMessage)
{
    juce::MemoryBlock kr5Preset = presetFile (9), kr2Preset = blankPresetOf (DeviceModel::kr2),
                      zibFx3Preset = blankPresetOf (DeviceModel::zibFx3);
    // Made from pattern words and not from a stored preset, since its model is refused and the
    // contents never need to reach the device.
    const auto jd7Preset = PresetFileMessages (DeviceModel::jd7, patternWords (64)).file();

    Bytes system = makeFrame (DeviceModel::zibFx2, Fn::presetHeader, { 3, 1, 0, 0, 0 });
    append (system, makeFrame (DeviceModel::zibFx2, Fn::presetData, { 1, 0, 5, 0, 0 }));
    append (system, makeFrame (DeviceModel::zibFx2, Fn::presetEnd, { 5, 0, 0 }));

    // Puts one presetCab message in front of a normal preset and a cab behind it. The preset in
    // the middle is one that is taken on its own, so the refusal comes from what surrounds it.
    Bytes presetWithCab = makeFrame (DeviceModel::kr5, Fn::presetCab, { 3, 0 });
    append (presetWithCab, toBytes (kr5Preset));
    append (presetWithCab, cabMessages (DeviceModel::kr5));
    // Copies the single set before appending it once more, which leaves presetWithCab unchanged
    // for its own case in the table.
    Bytes twoPresetsWithCabs = presetWithCab;
    append (twoPresetsWithCabs, presetWithCab);
    Bytes twentyCabs;

    for (int i = 0; i < 20; ++i)
        append (twentyCabs, cabMessages (DeviceModel::kr5));

    settings->set (Setting::promptEdited, false); // each import leaves an edit buffer that may count as edited

    // One row of the table below: a file, whether openFile should return true, the warning
    // expected if not, and whether a paste should be running straight afterwards.
    struct Case
    {
        const char* what;
        juce::File file;
        bool taken;
        juce::String message;      ///< the refusal's text; empty for a taken file
        bool startsPaste = false;
    };

    // Only the path is made; nothing is written there, which is the point of the case.
    const auto missing = folder["missing.syx"];

    // The files are written while the table is built, in the order of its rows, so they exist
    // before the loop starts. The "a folder" row relies on this: my.presets was created by the
    // earlier row that wrote my.presets/preset. The bundle row holds a good KR5 preset yet expects
    // the bundle's message, so there the extension decides and not the contents. The lengths 9 and
    // 5 are the characters of the two literals without their closing zero.
    const Case cases[] {
        { "a parameter script, not read yet", write ("Settings.XML", juce::MemoryBlock ("<PARAMS/>", 9)), false, unsupportedText },
        { "a bundle that is not an archive", write ("a.QELBUNDLE", kr5Preset), false, "Bundle map file not found" },
        { "a dot only in the folder name", write ("my.presets/preset", kr5Preset), true, {}, true },
        { "a KR5 preset", write ("kr5.syx", kr5Preset), true, {}, true },
        { "a KR2 preset", write ("kr2.syx", kr2Preset), true, {}, true },
        { "a Zib-Fx III preset", write ("zibfx3.syx", zibFx3Preset), true, {}, true },
        { "a model-20 preset", write ("jd7.syx", jd7Preset), false, wrongModelText (DeviceModel::jd7) },
        { "a Zib-Fx III firmware", write ("fw16.syx", firmwareFile (DeviceModel::zibFx3)), false, wrongModelText (DeviceModel::zibFx3) },
        { "a cab", write ("cab.syx", toBlock (cabMessages (DeviceModel::kr5))), false, cabText },
        { "a cab bank", write ("cabs.syx", toBlock (twentyCabs)), false, cabText },
        { "a system bank", write ("system.syx", toBlock (system)), false, systemText },
        { "an unknown file", write ("notes.syx", juce::MemoryBlock ("hello", 5)), false, unsupportedText },
        { "a preset with cabs", write ("presetcab.syx", toBlock (presetWithCab)), false, unsupportedText },
        { "a bank of presets with cabs", write ("presetcabs.syx", toBlock (twoPresetsWithCabs)), false, unsupportedText },
        { "a missing file", missing, false, "Unable to locate file: " + missing.getFullPathName() },
        { "a folder", folder["my.presets"], false, "Unable to locate file: " + folder["my.presets"].getFullPathName() },
        { "an empty file", [this] { const auto f = folder["empty.syx"]; f.create(); return f; }(), false, invalidText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        prompts.shown.clear();
        const auto pastesBefore = devices->getOperations().pastePreset.isRunning();
        // Must be false beforehand, or a paste left over from the previous row could pass for one
        // started by this row.
        ASSERT_FALSE (pastesBefore);

        EXPECT_EQ (target->openFile (c.file.getFullPathName(), false), c.taken);
        // Asked before any message loop has run, so the paste has to begin inside openFile itself.
        EXPECT_EQ (devices->getOperations().pastePreset.isRunning(), c.startsPaste);

        if (c.taken)
        {
            EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
        }
        else
        {
            // Fatal, because the lines below index the first prompt and need it to exist.
            ASSERT_EQ (prompts.shown.size(), 1u);
            EXPECT_EQ (prompts.shown[0].prompt.text, c.message);
            EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
            EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
            EXPECT_TRUE (prompts.shown[0].modal);
        }

        // Holds for taken and refused files alike: blocks and a file model are kept for a bank's
        // list, not for a single preset.
        EXPECT_TRUE (target->getPresets().getFileBlocks().isEmpty());
        EXPECT_EQ (target->getPresets().getFileModel(), PresetCommandTarget::noFileModel);
        // Lets the paste end before the next row, whose first assertion is that none is running.
        ASSERT_TRUE (waitUntilIdle());
        EXPECT_TRUE (notices.takeAll().empty()) << "every import ended well";
    }

    // The KR5 preset was the last one sent as it is: the edit buffer holds its words.
    target->openFile (folder["kr5.syx"].getFullPathName(), false);
    // kr5.syx was written from stored preset 9, so an unchanged transfer leaves exactly that
    // preset's words in the edit buffer.
    EXPECT_TRUE (editBufferBecomes (storedWords (9)));
}

TEST_F (FileImportTest, TheFirmwareNoticeHandsTheFileToTheUtilityOnlyOnOk)
{
    const auto file = write ("firmware.syx", firmwareFile (DeviceModel::kr5));
    auto& runner = content->getUtilityRunner();
    juce::String fileInRun;
    int runs = 0;
    // The dialog last counted. The timer may fire again before the run has ended, and comparing
    // with this keeps one dialog from being counted twice.
    VandrelBotDialog* lastSeen = nullptr;

    // The utility runs modally; a timer looks at it from inside the run and ends it.
    struct Watcher final : private juce::Timer
    {
        // The callback is stored before the timer starts, so a tick never finds it empty.
        explicit Watcher (std::function<void()> onTimer) : callback (std::move (onTimer)) { startTimer (5); }
        // Stops the timer while the callback member still exists.
        ~Watcher() override { stopTimer(); }
        void timerCallback() override { callback(); }
        std::function<void()> callback;
    } watcher ([&]
               {
                   if (auto* utility = runner.getFirmwareUtility(); utility != nullptr && utility != lastSeen)
                   {
                       lastSeen = utility;
                       // The path is copied out before endFirmwareUtility is called, as the dialog
                       // need not outlive the run.
                       fileInRun = utility->getSendFile().getPath();
                       ++runs;
                       runner.endFirmwareUtility();
                   }
               });

    // Answers are positions in the button list, which is OK then Cancel: 1 cancels here and 0
    // accepts below.
    prompts.queueAnswer (1);
    EXPECT_TRUE (target->openFile (file.getFullPathName(), false)) << "cancelled, the file still counts as taken";
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.text, firmwareNotice);
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
    EXPECT_EQ (prompts.shown[0].prompt.buttons, juce::StringArray ({ "OK", "Cancel" }));
    EXPECT_FALSE (runner.isFirmwareUtilityAskedFor());

    prompts.queueAnswer (0);
    EXPECT_TRUE (target->openFile (file.getFullPathName(), false));
    // Only the request is visible at this point. The utility itself starts from the message loop,
    // which the loop below turns.
    EXPECT_TRUE (runner.isFirmwareUtilityAskedFor());

    // Gives the utility up to 400 turns of 5 ms, about 2 seconds, and leaves as soon as the
    // watcher has counted a run. If none comes, the loop still ends and the count below fails.
    for (int i = 0; i < 400 && runs == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (runs, 1);
    EXPECT_EQ (fileInRun, file.getFullPathName());
}

TEST_F (FileImportTest, ABankFileListsThePresetsThatReadAndImportsTheChosenOne)
{
    // The edited-preset question has a test of its own.
    settings->set (Setting::promptEdited, false);
    const auto bank = writeBankWithGarbledThird();

    EXPECT_TRUE (target->openFile (bank.getFullPathName(), false));
    ASSERT_TRUE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerFileList);
    // The block that does not read is counted too: four blocks are kept although three rows are
    // shown, so a row's value can index the blocks directly.
    EXPECT_EQ (target->getPresets().getFileBlocks().size(), 4);
    EXPECT_EQ (target->getPresets().getFileModel(), DeviceModel::kr5);
    EXPECT_FALSE (devices->getOperations().pastePreset.isRunning()) << "nothing is sent before the choice";

    // Numbers follow the place in the file and not the row, so the gap left by the garbled third
    // preset stays visible.
    EXPECT_EQ (pickerNumbers(), juce::StringArray ({ "1  ", "2  ", "4  " }));
    const auto& items = picker().getItemCopies();
    ASSERT_EQ (items.size(), 3);
    // The third row stands for the fourth block, so its value is 3 and its name is that of preset
    // 20 + 3 = 23.
    EXPECT_EQ (items[2]->value, 3);
    EXPECT_EQ (items[2]->nameText, storedName (23).trim());
    auto* title = dynamic_cast<juce::Label*> (picker().findWidget ("labelTitle"));
    // The cast gives null both for a missing widget and for one that is not a label, and this line
    // catches either.
    ASSERT_NE (title, nullptr);
    EXPECT_TRUE (title->isVisible());
    EXPECT_EQ (title->getText(), "Import : Select a Preset from the Bank file");
    EXPECT_FALSE (picker().isJumpBarVisible());

    // A button that the picker does not have counts as hidden; one that exists must not be
    // visible.
    for (auto* hidden : { "btnManage", "btnSave", "btnCancel", "btnRefresh" })
    {
        if (auto* widget = picker().findWidget (hidden))
        {
            EXPECT_FALSE (widget->isVisible()) << hidden;
        }
    }

    // The fourth preset goes into the edit buffer at once, and the list closes.
    choose (3);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
    // The right preset shows that value 3 was used as the block's index. Taking the row's
    // position, 2, would have picked the garbled block.
    EXPECT_TRUE (editBufferBecomes (storedWords (23)));
    EXPECT_FALSE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);
    EXPECT_TRUE (target->getPresets().getFileBlocks().isEmpty());
    EXPECT_EQ (target->getPresets().getFileModel(), PresetCommandTarget::noFileModel);
}

TEST_F (FileImportTest, AnEditedPresetAsksFirstWhenTheSettingSaysSoAndThePinKeepsTheList)
{
    const auto bank = writeBankWithGarbledThird();

    // Asked, and Cancel sends nothing; pinned, the list and its blocks stay.
    editThePreset();
    // Taken after the front panel edit, so the comparison after Cancel shows that the edit itself
    // survived and not just the stored preset.
    const auto editedBuffer = editBufferWords();
    ASSERT_TRUE (target->openFile (bank.getFullPathName(), false));
    picker().setPinned (true);
    prompts.queueAnswer (1);
    choose (1);
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, editedQuestion);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_FALSE (devices->getOperations().pastePreset.isRunning());
    // Gives a paste started by mistake a chance to run before the buffer is compared.
    tick();
    EXPECT_EQ (editBufferWords(), editedBuffer);
    EXPECT_TRUE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getFileBlocks().size(), 4);

    // OK imports, and the pinned list stays for another choice.
    prompts.shown.clear();
    prompts.queueAnswer (0);
    // The same row as before, this time accepted. Value 1 is the second block, made from preset
    // 21.
    choose (1);
    EXPECT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (editBufferBecomes (storedWords (21)));
    EXPECT_TRUE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerFileList);
    EXPECT_EQ (target->getPresets().getFileBlocks().size(), 4);

    // Without the setting an edited preset is replaced without a question.
    settings->set (Setting::promptEdited, false);
    // Edits once more, so the absence of a question is due to the setting and not to a preset that
    // counts as unedited.
    editThePreset();
    prompts.shown.clear();
    choose (0);
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_TRUE (editBufferBecomes (storedWords (20)));

    // Refresh reads the device's names; the bank's list stays.
    picker().buttonClicked (dynamic_cast<juce::Button*> (picker().findWidget ("btnRefresh")));
    // The refresh is checked after one tick, while it is still running, and then waited for with a
    // longer limit than the default.
    tick();
    EXPECT_TRUE (devices->getOperations().refreshPresetNames.isRunning());
    ASSERT_TRUE (waitUntilIdle (5000));
    EXPECT_TRUE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerFileList);
    // The refreshed device names must not replace the rows that came from the file, gap included.
    EXPECT_EQ (pickerNumbers(), juce::StringArray ({ "1  ", "2  ", "4  " }));

    // Closing frees the blocks.
    clock.advance (PickerWindow::choiceGuardMs + 1);
    pressOn (*picker().findWidget ("btnClose"));
    tick();
    // The picker is still pinned here: the pin keeps the list through choices and does not hold it
    // open against btnClose.
    EXPECT_FALSE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);
    EXPECT_TRUE (target->getPresets().getFileBlocks().isEmpty());
    EXPECT_EQ (target->getPresets().getFileModel(), PresetCommandTarget::noFileModel);
}

TEST_F (FileImportTest, ALinkDropWhileTheBankListShowsHidesItAndFreesTheBlocks)
{
    ASSERT_TRUE (target->openFile (writeBankWithGarbledThird().getFullPathName(), false));
    ASSERT_TRUE (picker().isVisible());

    device->unplug();
    // The supervisor notices the loss some ticks after the unplugging, so the picker is looked at
    // once the link is known to be down.
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    EXPECT_FALSE (picker().isVisible());
    EXPECT_EQ (target->getPresets().getPickerMode(), PresetCommandTarget::pickerIdle);
    // Nobody closed the list, yet the result must equal that of closing it by hand: no blocks, no
    // file model and an idle picker.
    EXPECT_TRUE (target->getPresets().getFileBlocks().isEmpty());
    EXPECT_EQ (target->getPresets().getFileModel(), PresetCommandTarget::noFileModel);
}

TEST_F (FileImportTest, TheCommandsChooseInTheirFoldersAndOnlyImportRemembersItsFolder)
{
    // Three separate folders, so that a chooser starting from the wrong setting is noticed.
    const auto importFolder = folder["import"], templates = folder["templates"], infoFolder = folder["info"];

    for (auto* f : { &importFolder, &templates, &infoFolder })
        ASSERT_TRUE (f->createDirectory());

    settings->set (Setting::importFolder, importFolder);
    settings->set (Setting::templatesFolder, templates);
    settings->set (Setting::sysExInfoFolder, infoFolder);

    // Both files lie outside the three configured folders, so a folder that was remembered differs
    // from the one set above.
    const auto cab = write ("elsewhere/cab.syx", toBlock (cabMessages (DeviceModel::kr5)));
    const auto preset = write ("presets/lead.syx", presetFile (12));

    // A cancelled chooser changes nothing.
    target->invokeCommand (Ids::importPreset);
    // No files were queued, so the chooser counts as cancelled. The request itself is still
    // recorded, which allows its title, patterns and start folder to be checked.
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Import Preset");
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.syx;*.qelBundle");
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, importFolder);
    EXPECT_EQ (prompts.fileRequests[0].mode, PromptService::FileRequest::Mode::openFile);
    EXPECT_EQ (settings->get (Setting::importFolder), importFolder);
    EXPECT_TRUE (prompts.shown.empty());

    // The folder is remembered before the file is read, even when the file is refused.
    prompts.queueFiles ({ cab });
    target->invokeCommand (Ids::importPreset);
    // Now the folder of the refused cab. It keeps this value to the end, so the later checks show
    // that neither the template nor a plain openFile changes it.
    EXPECT_EQ (settings->get (Setting::importFolder), cab.getParentDirectory());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, cabText);

    // New from Template starts in the templates folder and remembers nothing.
    prompts.queueFiles ({ preset });
    target->invokeCommand (Ids::newFromTemplate);
    // Requests pile up and are not cleared: the cancelled import is number 0, the refused cab
    // number 1 and this template number 2.
    ASSERT_EQ (prompts.fileRequests.size(), 3u);
    EXPECT_EQ (prompts.fileRequests[2].title, "New from Template");
    EXPECT_EQ (prompts.fileRequests[2].patterns, "*.syx");
    EXPECT_EQ (prompts.fileRequests[2].initialLocation, templates);
    EXPECT_TRUE (editBufferBecomes (storedWords (12)));
    EXPECT_EQ (settings->get (Setting::importFolder), cab.getParentDirectory());
    EXPECT_EQ (settings->get (Setting::templatesFolder), templates);

    // A caller that does not remember leaves the import folder too.
    EXPECT_TRUE (target->openFile (preset.getFullPathName(), false));
    EXPECT_EQ (settings->get (Setting::importFolder), cab.getParentDirectory());
    // The openFile call above started a paste, and the check further down that describing starts
    // none needs it to be over.
    ASSERT_TRUE (waitUntilIdle());

    // Get Sysex File Information describes the file and remembers its folder.
    prompts.shown.clear();
    prompts.queueFiles ({ preset });
    target->invokeCommand (Ids::getSysexFileInformation);
    ASSERT_EQ (prompts.fileRequests.size(), 4u);
    EXPECT_EQ (prompts.fileRequests[3].title, "Select File");
    EXPECT_EQ (prompts.fileRequests[3].patterns, "*.syx");
    EXPECT_EQ (prompts.fileRequests[3].initialLocation, infoFolder);
    EXPECT_EQ (settings->get (Setting::sysExInfoFolder), preset.getParentDirectory());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_FALSE (prompts.shown[0].modal);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Sysex Information");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
    // The text is compared whole, so the spaces that line up the two columns are part of what is
    // expected.
    EXPECT_EQ (prompts.shown[0].prompt.text,
               preset.getFullPathName() + "\n\nDevice:        KR5\nFile Type:    Preset File");
    EXPECT_FALSE (devices->getOperations().pastePreset.isRunning()) << "describing imports nothing";

    // A cancelled information chooser keeps its folder.
    target->invokeCommand (Ids::getSysexFileInformation);
    EXPECT_EQ (settings->get (Setting::sysExInfoFolder), preset.getParentDirectory());
    // Still the one prompt from the file described before; cancelling adds none.
    EXPECT_EQ (prompts.shown.size(), 1u);
}

TEST_F (FileImportTest, ANewUserImportsAPresetFromTheMenuAndByDroppingItOnTheBar)
{
    settings->set (Setting::promptEdited, false);
    auto* bar = content->getControlBar();
    const auto nameShown = [bar] { return bar->getDisplay().getPresetNameText(); };
    // If the display already showed preset 30's name, the wait after the import would succeed
    // without any import.
    ASSERT_NE (storedName (30).trim(), nameShown().trim());

    // Preset > Import Preset... (its key) with the chooser answered.
    prompts.queueFiles ({ write ("first.syx", presetFile (30)) });
    pressKey (juce::KeyPress ('I', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier
                                       | juce::ModifierKeys::altModifier, 0));
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    // Uses contains because the display may show more than the bare name, and trim because stored
    // names can carry padding.
    EXPECT_TRUE (tickUntil ([&] { return nameShown().contains (storedName (30).trim()); }, 3000)) << nameShown();
    ASSERT_TRUE (waitUntilIdle());

    // One file dragged over the bar and dropped on it, through the window's peer.
    const auto dropped = write ("dropped.syx", presetFile (31));
    auto& peer = *window->getPeer();
    juce::ComponentPeer::DragInfo drag;
    drag.files.add (dropped.getFullPathName());
    // The drag position has to be in the peer's coordinates. The bar's centre is converted by way
    // of the screen, so the hover lands on the bar wherever it sits in the window.
    drag.position = peer.globalToLocal (bar->localPointToGlobal (bar->getLocalBounds().getCentre().toFloat())).toInt();

    // The move comes before the drop, as in a real drag: it is what makes the bar accept the file
    // and show the hover.
    EXPECT_TRUE (peer.handleDragMove (drag));
    EXPECT_TRUE (bar->getFileDrop().isFileDragHovering());
    EXPECT_TRUE (peer.handleDragDrop (drag));
    EXPECT_TRUE (tickUntil ([bar] { return ! bar->getFileDrop().isFileDragHovering(); })) << "the drop arrives by a message";
    EXPECT_EQ (settings->get (Setting::importFolder), dropped.getParentDirectory())
        << "a dropped file's folder is remembered";
    EXPECT_TRUE (tickUntil ([&] { return nameShown().contains (storedName (31).trim()); }, 3000)) << nameShown();
    EXPECT_TRUE (editBufferBecomes (storedWords (31)));

    // Two files are not taken.
    drag.files.add (dropped.getFullPathName());
    // The same path is listed twice, so what is refused is the number of files and not a file of
    // another kind.
    EXPECT_FALSE (peer.handleDragMove (drag));
    EXPECT_FALSE (bar->getFileDrop().isFileDragHovering());
    // Ends the refused drag, so the peer is not left in the middle of one.
    peer.handleDragExit (drag);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (FileImportTest, AnImportedPresetBringsItsGridToTheDeviceTheWindowAndTheEditor)
{
    settings->set (Setting::promptEdited, false);
    constexpr juce::uint16 reverb = 66;
    const auto gridOf = [this] (int preset) { return device->readMemory ([preset] (const SimulatedMemory& m) { return m.getPreset (preset).grid; }); };
    // Read from the stored preset before the import, as a copy that both the device's grid and the
    // window's grid are compared with.
    const auto imported = gridOf (0);

    // Preset 5 is loaded, its Reverb (which preset 0 lacks) in the block editor.
    ASSERT_TRUE (device->frontPanelChangePreset (5));
    // Waits until the editor, and not just the device, has preset 5, since the grid clicked below
    // is the editor's.
    ASSERT_TRUE (tickUntil ([this] { PresetStatus s; return devices->getRecords().getPresetStatus (s) && s.getPresetNumber() == 5; }, 3000));
    ASSERT_TRUE (waitUntilIdle());
    const auto replaced = gridOf (5);
    // With equal grids the checks after the import would pass even if nothing had changed.
    ASSERT_NE (imported, replaced);
    // Turns the iterator into a cell index. With no match it becomes the size of the grid, which
    // the next line rejects.
    const auto reverbCell = (int) (std::find_if (replaced.begin(), replaced.end(), [] (auto& c) { return c.blockId == reverb; }) - replaced.begin());
    ASSERT_LT (reverbCell, SimulatedPreset::gridCells);
    // Cells are numbered down the columns: the remainder by numRows is the row and the quotient is
    // the column. Index numRows + 1 is therefore row 1 of column 1.
    ASSERT_TRUE (clickGridBlock (reverbCell % GridUnitContent::numRows, reverbCell / GridUnitContent::numRows, reverb));

    // Preset > Import Preset... (its key) with preset 0's file chosen.
    prompts.queueFiles ({ write ("preset0.syx", presetFile (0)) });
    pressKey (juce::KeyPress ('I', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier
                                       | juce::ModifierKeys::altModifier, 0));
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    ASSERT_TRUE (editBufferBecomes (storedWords (0)));

    // The words compared above are the raw image. This checks that the device also derived its
    // grid from them.
    EXPECT_EQ (device->readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().grid; }), imported)
        << "the simulated KR5's edit buffer has the grid of the image it took";

    auto* grid = content->getGridPanel();
    // Compares block IDs cell by cell, using the same index split as the click above, and gives up
    // at the first difference. It is a function so that tickUntil can repeat it while the window
    // catches up with the device.
    const auto windowShows = [&]
    {
        for (int cell = 0; cell < SimulatedPreset::gridCells; ++cell)
            if (grid->getBlock (cell % GridUnitContent::numRows, cell / GridUnitContent::numRows)->getBlockId() != imported[(size_t) cell].blockId)
                return false;

        return true;
    };

    EXPECT_TRUE (tickUntil (windowShows, 3000)) << "the window's grid is preset 0's";
    // The editor had the Reverb open, and the imported grid has none, so it must move to another
    // block without being told by the user.
    EXPECT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() != reverb; }, 3000)) << "the editor left the Reverb the preset lost";
    EXPECT_TRUE (tickUntil ([this] { return content->getControlBar()->getDisplay().isEditedShown(); }, 3000)) << "the import is an edit";
    // The display is checked first and the device second, so the edited mark is known to come from
    // the KR5's own state as well.
    EXPECT_TRUE (readDevice ([] (const SimulatedParameters& p) { return p.isEdited(); }));
    EXPECT_TRUE (content->getControlBar()->getDisplay().getPresetNameText().contains ("Preset 0"));
}
