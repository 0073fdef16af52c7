/*
 * Drives the cab name label, the cab number readout and a two-axis drag control with synthetic
 * mouse, key and file-drag events and checks what they show and report. The label tests run
 * against a simulated KR5: an import or export starts an operation, settle() ticks it to its end,
 * and the result is read from the simulator's memory or the temporary folder. Prompts and menus
 * are scripted, so an answer has to be queued before the click that needs it. Change reports
 * arrive through the message loop, so the tests pump messages before they read a recorder.
 */
#include "controls/CabNameLabel.h"
#include "controls/CabNumReadout.h"
#include "controls/PelvoxControl.h"
#include "device/DeviceTestFixture.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/CabTestHelpers.h"
#include "files/cabs/IrConverter.h"
#include "files/cabs/WavTestHelpers.h"
#include "simulator/SimulatedMemory.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"

using namespace WidgetTesting;

namespace
{
constexpr int factoryBank = KR5CabinetBanks::factory1CabBank;
constexpr int userBank = KR5CabinetBanks::userCabBank;
constexpr int scratchBank = KR5CabinetBanks::scratchCabBank;

/** A cab label over the KR5 device manager of a simulated KR5 that knows the firmware, with
    settings whose folders lie in a temporary folder. */
class CabLabelTest : public KR5DeviceTest
{
protected:
    CabLabelTest()
    {
        folder.createDirectory();
        // Identification has to succeed before a test builds cab files: writeCabFile() takes the
        // model and version for its messages from the identity of this manager.
        EXPECT_TRUE (identifyKr5());
        settings.set (Setting::importFolder, folder);
        settings.set (Setting::mruFolder, folder);
        label.setDeviceManager (&kr5);
        label.setSettings (&settings);
        label.setBounds (0, 0, 120, 20);
    }

    // The destructor body runs before the members are destroyed, so the folder path is still valid
    // here. Everything a test wrote or exported below it goes with it.
    ~CabLabelTest() override { folder.deleteRecursively(); }

    /** Names and kinds of the user bank, as "Refresh Cabinet Names" leaves them. */
    void setUserCabs (const juce::StringArray& names, const juce::Array<int>& kinds)
    {
        // Neither call takes a slot, so the order of the calls decides it: the first name and kind
        // belong to slot 0. If kinds is shorter than names, the remaining slots get kind 0,
        // because juce::Array returns a default value for an index out of range.
        for (int i = 0; i < names.size(); ++i)
        {
            effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, names[i]);
            effects.addCabinetParamValue (0, 0xFFF3, kinds[i]);
        }
    }

    /** A cab .syx file of the image, written into the temporary folder. */
    juce::File writeCabFile (const juce::String& name, const CabImage& image)
    {
        juce::MemoryBlock sysEx;
        // The word count alone picks the builder: an image of plenexWords goes into the long
        // messages, which need the model, and any other size into the standard messages, which
        // need the whole version. A builder that fails marks the test as failed, but the file is
        // still written.
        const auto plenex = image.words.size() == (size_t) CabImage::plenexWords;
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        EXPECT_TRUE (plenex ? buildLongCabMessages (image, version.model, 4, 0, sysEx)
                            : buildCabMessages (image, 2, 0, version, nullptr, sysEx));
        return writeFile (name, sysEx);
    }

    juce::File writeFile (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    /** Ticks the KR5 manager until its operations have ended and their replies are in. The cab
        sender runs on the message thread, and the clock moves so that a lost reply times out. */
    bool settle()
    {
        // All three end conditions must hold in the same tick, because an operation may have ended
        // while a reply or an event is still on its way. Each tick runs the message loop first, so
        // that the cab sender can move on, then the clock, the events and the operations.
        return tickUntil ([&]
                          {
                              juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                              clock.advance (20);
                              kr5.getEvents().dispatchPendingEvent();
                              kr5.runOperations (false);
                              return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0
                                     && ! kr5.getEvents().isEventPending();
                          });
    }

    /** Right-clicks the label with the menu answering the item. */
    void chooseFromMenu (int item)
    {
        // The answer must be in place before the click, because the label acts on the choice
        // before mouseDown() returns: the export test finds the label waiting straight after this
        // call. An answer of 0 is a dismissed menu.
        menus.answer = item;
        label.mouseDown (mouseEventIn (label, juce::ModifierKeys::rightButtonModifier));
    }

    /** A label of a style that was read, so that it reports clicks. */
    static std::unique_ptr<CabNameLabel> makeLabel()
    {
        LabelStyle style;
        style.valid = true;
        return CabNameLabel::create (style);
    }

    // createTempFile() only finds an unused name; the constructor turns it into a folder.
    juce::File folder { juce::File::createTempFile ("cabs") };
    ScriptedPromptService prompts;
    ScriptedMenuRunner menus;
    // Declared after the scripted prompts and menus, so the label is destroyed before them, and
    // before the reference below, which binds to the object held here.
    std::unique_ptr<CabNameLabel> labelOwner = makeLabel();
    CabNameLabel& label = *labelOwner;
};

TEST_F (CabLabelTest, NamesAreColouredByTheirKindWithTheResolutionAsTooltip)
{
    setUserCabs ({ " Standard ", "Fine", "Plenty", "Unknown" }, { 0, 1, 2, 255 });

    struct Case { int slot; bool colourByKind; juce::uint32 colour; const char* tooltip; };

    // Kind 0 is green, and kinds 1 and 2 share one violet and differ only by tooltip. The unknown
    // kind 255 takes the violet too but has no tooltip. With colouring by kind off the text is
    // white, while the tooltip still follows the kind.
    for (auto c : { Case { 0, true, 0xff008000, "" }, Case { 1, true, 0xff9361e6, "Finedex (tm)" },
                    Case { 2, true, 0xff9361e6, "Plenex (tm)" }, Case { 3, true, 0xff9361e6, "" },
                    Case { 0, false, 0xffffffff, "" }, Case { 2, false, 0xffffffff, "Plenex (tm)" } })
    {
        label.setColourByKind (c.colourByKind);
        label.setBank (userBank);
        label.setSlot (c.slot);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (c.colour)) << c.slot;
        EXPECT_EQ (label.getTooltip(), c.tooltip) << c.slot;
    }

    label.setSlot (0);
    EXPECT_EQ (label.getText(), "Standard") << "the name is trimmed";

    // A bank the device does not have changes nothing.
    label.setBank (9);
    EXPECT_EQ (label.getText(), "Standard");
}

TEST_F (CabLabelTest, TheMenuIsEnabledOnTheUserBankOnlyAndAClickIsReported)
{
    setUserCabs ({ "One" }, { 0 });
    ChangeRecorder<CabNameLabel> changes (label);

    for (auto bank : { factoryBank, userBank, scratchBank })
    {
        label.setBank (bank);
        chooseFromMenu (0);
        ASSERT_EQ (menus.lastMenu().size(), 2u);
        EXPECT_EQ (menus.lastMenu()[0].text, "Import Cab...");
        EXPECT_EQ (menus.lastMenu()[1].text, "Export Cab...");

        // Both entries are listed on every one of the three banks; only their enabled flag depends
        // on the bank.
        for (auto& entry : menus.lastMenu())
            EXPECT_EQ (entry.enabled, bank == userBank) << bank;
    }

    // The report of the click is delivered by the message loop and not inside mouseDown(), so the
    // recorder may still be empty at this point.
    pumpUntil ([&] { return changes.calls > 0; });
    ASSERT_FALSE (changes.kinds.empty());
    EXPECT_EQ (changes.kinds.back(), ParamChangeKind::click);
    EXPECT_TRUE (prompts.fileRequests.empty()) << "a dismissed menu asks for nothing";
}

TEST_F (CabLabelTest, ImportsThatCannotBeDoneWarnAndStartNothing)
{
    const auto standard = writeCabFile ("standard.syx", patternImage (CabImage::standardWords));
    const auto plenex = writeCabFile ("plenex.syx", patternImage (CabImage::plenexWords, CabImage::plenexTag));
    // The size is passed along because the literal contains zero bytes, at which a plain C string
    // would end.
    const auto garbled = writeFile ("garbled.syx", juce::MemoryBlock ("\xf0\x00\x01\x74\x12\x7a\x00\xf7", 8));
    const auto empty = writeFile ("empty.syx", {});
    const auto foreign = writeFile ("notes.txt", juce::MemoryBlock ("some text", 9));
    const auto missing = folder.getChildFile ("missing.syx");

    struct Case { juce::File file; int bank; const char* warning; };

    // The rows go by obstacle: first banks that take no import whatever the file holds, then a cab
    // whose length does not suit its bank (Plenex on the user bank, standard on the scratchpad),
    // then paths that yield no cab at all, among them a missing file and a folder.
    for (auto c : { Case { standard, factoryBank, CabNameLabel::notAnImportBankText },
                     Case { plenex, 3, CabNameLabel::notAnImportBankText },
                     Case { plenex, userBank, CabNameLabel::notAPlenexBankText },
                     Case { standard, scratchBank, CabNameLabel::notAStandardBankText },
                     Case { garbled, userBank, CabNameLabel::notACabText },
                     Case { empty, userBank, CabNameLabel::notACabText },
                     Case { foreign, userBank, CabNameLabel::notACabText },
                     Case { missing, userBank, CabNameLabel::notACabText },
                     Case { folder, userBank, CabNameLabel::notACabText } })
    {
        // Emptied for each row, so that the size check below proves exactly one warning per
        // refused import.
        prompts.shown.clear();
        label.setBank (c.bank);
        label.setSlot (3);
        label.importCabFile (c.file.getFullPathName());

        ASSERT_EQ (prompts.shown.size(), 1u) << c.file.getFileName() << " on bank " << c.bank;
        EXPECT_EQ (prompts.shown[0].prompt.text, c.warning) << c.file.getFileName() << " on bank " << c.bank;
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
        EXPECT_FALSE (kr5.getOperations().importUserCab.isRunning());
    }
}

TEST_F (CabLabelTest, TheImportWayFollowsTheFileAndTheSettings)
{
    // With these two values the standard way plans minimumPhase at finedex resolution, and the
    // table shows which files leave that way.
    settings.set (Setting::irProcessingMode, 3);
    settings.set (Setting::irOutputFormat, 2);

    struct Case { int fileKind; int samples; int bank; bool plenex; IrProcessingMode mode; CabResolution resolution; bool refused; };

    using Mode = IrProcessingMode;
    using Res = CabResolution;

    // A .syx or IR file of 65536 samples takes the Plenex way, where mode 3 means autoTrim and the
    // output format setting is overruled. A WAV stays on the standard way even at 65536 samples.
    // The scratchpad accepts just the Plenex way, so the WAV and the 2040-sample cab are refused
    // there.
    for (auto c : { Case { CabFileInfo::wavFile, 65536, userBank, false, Mode::minimumPhase, Res::finedex, false },
                    Case { CabFileInfo::wavFile, 65536, scratchBank, false, Mode::minimumPhase, Res::finedex, true },
                    Case { CabFileInfo::cabSysExFile, 65536, scratchBank, true, Mode::autoTrim, Res::plenex, false },
                    Case { CabFileInfo::irFile, 65536, scratchBank, true, Mode::autoTrim, Res::plenex, false },
                    Case { CabFileInfo::irFile, 2040, userBank, false, Mode::minimumPhase, Res::finedex, false },
                    Case { CabFileInfo::cabSysExFile, 2040, scratchBank, false, Mode::minimumPhase, Res::finedex, true } })
    {
        CabFileInfo record;
        record.fileKind = c.fileKind;
        record.sampleCount = c.samples;
        record.channelSelect = CabFileInfo::bothChannels;

        // planImport() also writes to the record it is given: a WAV comes back with its first
        // channel selected, while other kinds keep bothChannels. That happens for a refused WAV as
        // well, so the channel is checked in every row.
        const auto plan = CabNameLabel::planImport (record, c.bank, kr5, &settings);
        EXPECT_EQ (plan.plenex, c.plenex) << c.fileKind << " " << c.samples;
        EXPECT_EQ (plan.refusal.isNotEmpty(), c.refused) << c.fileKind << " " << c.samples;
        EXPECT_EQ (record.channelSelect,
                   c.fileKind == CabFileInfo::wavFile ? CabFileInfo::firstChannel : CabFileInfo::bothChannels);

        // A refused plan is not carried out, so its mode and resolution are left unchecked.
        if (! c.refused)
        {
            EXPECT_EQ (plan.mode, c.mode) << c.fileKind << " " << c.samples;
            EXPECT_EQ (plan.resolution, c.resolution) << c.fileKind << " " << c.samples;
        }
    }

    // Without settings: no processing, standard resolution; a mode other than 3 stays on the Plenex way.
    CabFileInfo wav;
    wav.fileKind = CabFileInfo::wavFile;
    const auto plain = CabNameLabel::planImport (wav, userBank, kr5, nullptr);
    EXPECT_EQ (plain.mode, IrProcessingMode::none);
    EXPECT_EQ (plain.resolution, CabResolution::standard);

    settings.set (Setting::irProcessingMode, 1);
    CabFileInfo cab;
    cab.fileKind = CabFileInfo::cabSysExFile;
    cab.sampleCount = 65536;
    // The same kind of file got autoTrim in the table above, where the mode setting was 3. With 1
    // the Plenex way does no processing.
    EXPECT_EQ (CabNameLabel::planImport (cab, scratchBank, kr5, &settings).mode, IrProcessingMode::none);
}

TEST_F (CabLabelTest, OneDroppedFileIsImportedAndOutlinedWhileItIsDragged)
{
    setUserCabs ({ "Old" }, { 0 });
    label.setBank (userBank);
    label.setSlot (0);

    // Only the number of files counts here: neither name exists on disk, yet the single one is
    // accepted.
    EXPECT_FALSE (label.isInterestedInFileDrag ({ "a.syx", "b.syx" }));
    EXPECT_TRUE (label.isInterestedInFileDrag ({ "a.syx" }));

    label.fileDragEnter ({ "a.syx" }, 5, 5);
    EXPECT_TRUE (label.isDragOver());
    const auto outlined = paintToImage (label);
    const auto corner = outlined.getPixelAt (1, 1);
    EXPECT_GT (corner.getAlpha(), 0) << "the dashed outline starts at (1, 1)";
    // More red than blue tells the outline's colour from a grey or white pixel without fixing its
    // exact value.
    EXPECT_GT (corner.getRed(), corner.getBlue());

    label.fileDragExit ({ "a.syx" });
    EXPECT_FALSE (label.isDragOver());
    // The pixel is fully transparent again, so the label paints nothing there by itself and the
    // alpha above came from the outline.
    EXPECT_EQ (paintToImage (label).getPixelAt (1, 1).getAlpha(), 0);

    const auto file = writeCabFile ("dropped.syx", patternImage (CabImage::standardWords));
    label.fileDragEnter ({ file.getFullPathName() }, 5, 5);
    // A drop is not followed by fileDragExit(), so filesDropped() has to clear the drag state
    // itself; otherwise the outline would stay.
    label.filesDropped ({ file.getFullPathName() }, 5, 5);
    EXPECT_FALSE (label.isDragOver());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");
    // The drop merely starts the import. The simulator's memory may be read for the result once
    // the operation has ended.
    ASSERT_TRUE (settle());

    const auto stored = device.readMemory ([] (const SimulatedMemory& memory)
                                           { return memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 0)); });
    EXPECT_EQ (SimulatedMemory::getCabName (stored), "Pattern 4x12");
    // The test asks for no refresh of the names here: after the import has ended, updateCabName()
    // is enough to replace "Old" with the name carried in the cab, which is the one patternImage()
    // gives its images.
    label.updateCabName();
    EXPECT_EQ (label.getText(), "Pattern 4x12");
}

TEST_F (CabLabelTest, AnExportedCabIsWrittenWithItsExtensionAndImportedIntoAnotherSlotShowsThere)
{
    const auto cab = patternImage (CabImage::standardWords);
    device.changeMemory ([&] (SimulatedMemory& memory)
                         { memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 3), cab.words); });
    setUserCabs ({ "a", "b", "c", "Pattern 4x12", "e", "f" }, { 0, 0, 0, 0, 0, 0 });
    label.setBank (userBank);
    label.setSlot (3);

    struct Case { juce::String chosen; juce::String written; };

    // The extension is added only if it is lacking, and the comparison ignores case: "Mine"
    // becomes "Mine.syx", while "Loud.SYX" keeps its capitals and gets no second ending.
    for (auto c : { Case { "Mine", "Mine.syx" }, Case { "Loud.SYX", "Loud.SYX" }, Case { "Two.syx", "Two.syx" } })
    {
        prompts.queueFiles ({ folder.getChildFile (c.chosen) });
        chooseFromMenu (CabNameLabel::exportItem);
        // An export has two stages. The device must first send the cab, and the label waits for
        // that; the chooser opens afterwards. The file request is therefore looked at only after
        // settle().
        EXPECT_TRUE (label.isWaitingForExport());
        ASSERT_TRUE (settle());
        EXPECT_FALSE (label.isWaitingForExport()) << "the label listens only until the export ends";

        ASSERT_FALSE (prompts.fileRequests.empty());
        const auto& request = prompts.fileRequests.back();
        EXPECT_EQ (request.title, "Export Cab");
        EXPECT_EQ (request.patterns, "*.syx");
        EXPECT_EQ (request.mode, PromptService::FileRequest::Mode::saveFile);
        EXPECT_EQ (request.initialLocation, folder.getChildFile ("Pattern 4x12")) << "named after the device's cab";

        const auto written = folder.getChildFile (c.written);
        ASSERT_TRUE (written.existsAsFile()) << c.chosen;
        CabImage read;
        juce::MemoryBlock bytes;
        written.loadFileAsData (bytes);
        // The file is compared through the parser and not byte by byte, so the check covers the
        // cab words and leaves the message framing open.
        ASSERT_TRUE (parseCabSysEx (bytes, read));
        EXPECT_EQ (read.words, cab.words);
    }

    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");

    // The exported file goes into slot 5 at standard resolution, and a refresh of the names shows
    // it there with its kind.
    settings.set (Setting::irOutputFormat, (int) CabResolution::standard);
    // An import passes the file through a conversion, so slot 5 is compared with the converter's
    // own result for Mine.syx, not with the words stored in slot 3. Mode and resolution here have
    // to match what the import uses.
    IrConverter converter;
    converter.setFileList (juce::StringArray (folder.getChildFile ("Mine.syx").getFullPathName()));
    converter.loadAll();
    CabImage expected;
    ASSERT_TRUE (buildCabSysEx (converter, *converter.getCabList().front(), IrProcessingMode::minimumPhase,
                                CabResolution::standard, expected));

    label.setSlot (5);
    label.importCabFile (folder.getChildFile ("Mine.syx").getFullPathName());
    ASSERT_TRUE (settle());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");

    const auto slot5 = device.readMemory ([] (const SimulatedMemory& memory)
                                          { return memory.getCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 5)); });
    EXPECT_EQ (slot5, expected.words);

    // getCabName() answers from the names the manager holds, so they are fetched from the device
    // again first. setUserCabs() listed six names, slots 0 to 5, with "f" at slot 5; the "EMPTY"
    // found at slot 6 below can thus only come from this refresh.
    ASSERT_TRUE (kr5.getCabinets().startRefreshCabNames (false));
    ASSERT_TRUE (settle());
    juce::String name;
    int kind = -1;
    ASSERT_TRUE (kr5.getCabinets().getCabName (userBank, 5, name, kind));
    EXPECT_EQ (name, "Pattern 4x12");
    EXPECT_EQ (kind, 0);
    ASSERT_TRUE (kr5.getCabinets().getCabName (userBank, 6, name, kind));
    EXPECT_EQ (name, "EMPTY") << "the device's name of an empty slot";
}

TEST_F (CabLabelTest, AWavIrGoesToTheUserBankAndAPlenexCabToTheScratchpadWhereTheirNamesShow)
{
    settings.set (Setting::irOutputFormat, (int) CabResolution::standard);
    // The two channels differ, but planImport() selects the first one for a WAV. The file holds no
    // cab name, so the name expected in the device is the file name without its extension.
    const auto wav = writeFile ("Room Mic.wav", wavBytes ({ samplesWith (4800, { { 0, 0.9f }, { 40, -0.3f } }),
                                                            samplesWith (4800, { { 0, 0.1f } }) }));
    const auto plenexImage = patternImage (CabImage::plenexWords, CabImage::plenexTag);
    const auto plenex = writeCabFile ("plenex.syx", plenexImage);

    struct Case { juce::File file; int bank; int slot; SimulatedMemory::CabBank memoryBank; int words; juce::uint8 tag; juce::String name; };

    // Each row names its bank twice, because the label's bank numbers and the simulator's CabBank
    // are separate types. The word count and the resolution tag together show that the cab was
    // stored in the form its bank takes.
    for (const auto& c : { Case { wav, userBank, 7, SimulatedMemory::user, CabImage::standardWords, CabImage::standardTag, "Room Mic" },
                           Case { plenex, scratchBank, 2, SimulatedMemory::scratchpad, CabImage::plenexWords, CabImage::plenexTag,
                                  "Pattern 4x12" } })
    {
        label.setBank (c.bank);
        label.setSlot (c.slot);
        label.importCabFile (c.file.getFullPathName());
        ASSERT_TRUE (settle());
        EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");

        CabImage stored;
        stored.words = device.readMemory ([&] (const SimulatedMemory& memory)
                                          { return memory.getCab (SimulatedMemory::cabNumber (c.memoryBank, c.slot)); });
        ASSERT_EQ ((int) stored.words.size(), c.words) << c.file.getFileName();
        EXPECT_EQ (stored.getResolutionTag(), c.tag);
        juce::String name;
        unpackCabName (stored, name);
        EXPECT_EQ (name, c.name);
    }

    ASSERT_TRUE (kr5.getCabinets().startRefreshCabNames (false));
    ASSERT_TRUE (settle());

    // Colouring by kind was not switched on in this test, so the colours expected below also show
    // that it is on from the start.
    for (const auto& [bank, slot, name] : { std::tuple<int, int, juce::String> { userBank, 7, "Room Mic" },
                                            std::tuple<int, int, juce::String> { scratchBank, 2, "Pattern 4x12" } })
    {
        label.setBank (bank);
        label.setSlot (slot);
        EXPECT_EQ (label.getText(), name);
        EXPECT_EQ (label.findColour (juce::Label::textColourId),
                   juce::Colour (bank == userBank ? CabNameLabel::standardColour : CabNameLabel::highResolutionColour));
    }
}

TEST_F (CabLabelTest, ExportFailuresAreShownAndACancelledChooserWritesNothing)
{
    device.changeMemory ([&] (SimulatedMemory& memory)
                         {
                             // The name patternImage() gave the image is overwritten with one that
                             // contains characters a file name may not have.
                             auto image = patternImage (CabImage::standardWords);
                             packCabName (image, "Bad/Name?");
                             memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 0), image.words);
                         });
    setUserCabs ({ "Bad/Name?" }, { 0 });
    label.setBank (userBank);
    label.setSlot (0);

    // Before the device sent a cab there is nothing to write: a warning, and no chooser.
    label.exportCabFile();
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, CabNameLabel::noCabFromDeviceText);
    EXPECT_TRUE (prompts.fileRequests.empty());
    prompts.shown.clear();

    // Cancelled: nothing written, nothing shown. The device's name is made a legal file name.
    chooseFromMenu (CabNameLabel::exportItem);
    ASSERT_TRUE (settle());
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    // The slash in the cab's name must not act as a path separator, or the chooser would start in
    // a subfolder "Bad". createLegalFileName() drops both the slash and the question mark, which
    // leaves "BadName" directly in the folder.
    EXPECT_EQ (prompts.fileRequests[0].initialLocation.getParentDirectory(), folder);
    EXPECT_EQ (prompts.fileRequests[0].initialLocation.getFileName(), juce::File::createLegalFileName ("Bad/Name?"));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_TRUE (prompts.shown.empty());

    // A folder that cannot be made: the writer's error text is shown.
    const auto blocker = writeFile ("blocker", juce::MemoryBlock ("x", 1));
    // "blocker" is an ordinary file, so no folder of that name can be made and the write below it
    // fails on any platform.
    prompts.queueFiles ({ blocker.getChildFile ("inside") });
    chooseFromMenu (CabNameLabel::exportItem);
    ASSERT_TRUE (settle());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_TRUE (prompts.shown[0].prompt.text.isNotEmpty());
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);

    // An export already running refuses another: the label does not wait for it.
    ASSERT_TRUE (kr5.getCabinets().exportUserCab (userBank, 1));
    // The running export was started on the manager directly, for slot 1. If the label waited for
    // it, it would take the end of a foreign export for its own and offer the wrong cab.
    chooseFromMenu (CabNameLabel::exportItem);
    EXPECT_FALSE (label.isWaitingForExport());
    // Nothing ticks the manager any more in this test, so the export is ended by hand and does not
    // stay running into the teardown.
    kr5.getOperations().exportUserCab.finish (QelStateMachine::aborted);
}

TEST_F (CabLabelTest, TheImportChooserStartsInTheImportFolderAndRemembersTheFilesFolder)
{
    setUserCabs ({ "Old" }, { 0 });
    label.setBank (userBank);
    label.setSlot (0);
    const auto inner = folder.getChildFile ("inner");
    inner.createDirectory();
    auto file = inner.getChildFile ("chosen.syx");
    auto image = patternImage (CabImage::standardWords);
    packCabName (image, "Chosen");
    // The slash is resolved by getChildFile(), so the file lands in the inner folder made above.
    // It has to differ from the folder in the settings, or the change of importFolder below could
    // not be seen.
    file = writeCabFile ("inner/chosen.syx", image);

    prompts.queueFiles ({ file });
    chooseFromMenu (CabNameLabel::importItem);
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Import User Cab");
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.syx");
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, folder);
    EXPECT_EQ (settings.get (Setting::importFolder), inner);
    // Unlike an export, an import needs nothing from the device first: the chooser, the new folder
    // setting and the start of the operation all happen within the menu choice, before any tick.
    EXPECT_TRUE (kr5.getOperations().importUserCab.isRunning());
    ASSERT_TRUE (settle());

    // Cancelled: nothing happens.
    chooseFromMenu (CabNameLabel::importItem);
    // No file is queued this time, which the scripted chooser answers as a cancel. The count of 2
    // shows that the chooser did open.
    EXPECT_EQ (prompts.fileRequests.size(), 2u);
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_FALSE (kr5.getOperations().importUserCab.isRunning());
}

TEST_F (CabLabelTest, KeysWheelAndFocusSendTheStepAndClickKinds)
{
    ChangeRecorder<CabNameLabel> changes (label);

    struct Case { int key; bool ctrl; int kind; };

    // Up and Right step one way with kinds 5 and 6, Down and Left the other way with 7 and 8. Ctrl
    // adds one to the kind: Left alone is 7, so with Ctrl it is 8.
    for (auto c : { Case { juce::KeyPress::upKey, false, 5 }, Case { juce::KeyPress::rightKey, true, 6 },
                    Case { juce::KeyPress::downKey, false, 7 }, Case { juce::KeyPress::leftKey, true, 8 } })
    {
        changes.kinds.clear();
        EXPECT_TRUE (label.keyPressed (juce::KeyPress (c.key, c.ctrl ? juce::ModifierKeys::ctrlModifier : 0, 0)));
        pumpUntil ([&] { return ! changes.kinds.empty(); });
        ASSERT_EQ (changes.kinds.size(), 1u);
        EXPECT_EQ (changes.kinds[0], c.kind);
    }

    EXPECT_FALSE (label.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "no Enter rule";

    // The wheel steps only when the setting allows it, and the other way when reversed.
    struct WheelCase { bool enabled, reversed; float delta; int kind; };

    // The same upward movement is used in each row, so only the two settings make the difference.
    // A kind of 0 stands for no report at all.
    for (auto c : { WheelCase { false, false, 1.0f, 0 }, WheelCase { true, false, 1.0f, label.getWheelStepCommand (true) },
                    WheelCase { true, true, 1.0f, label.getWheelStepCommand (false) } })
    {
        changes.kinds.clear();
        label.setWheelEnabled (c.enabled);
        label.setWheelReversed (c.reversed);
        label.mouseWheelMove (mouseEventIn (label), wheelDelta (c.delta));
        // A plain pump instead of pumpUntil(), because the first row expects silence and has no
        // condition to wait for.
        pumpMessages();
        EXPECT_EQ (changes.kinds.empty() ? 0 : changes.kinds[0], c.kind);
    }

    changes.kinds.clear();
    label.focusGained (juce::Component::focusChangedByTabKey);
    pumpUntil ([&] { return ! changes.kinds.empty(); });
    ASSERT_EQ (changes.kinds.size(), 1u);
    EXPECT_EQ (changes.kinds[0], ParamChangeKind::click);
}

//==============================================================================
TEST (CabNumberReadout, TypedNumbersCountFromOneAndANumberThatNamesNoCabIsNotSent)
{
    auto readout = CabNumReadout::create (CabNumReadoutProperties());
    ChangeRecorder<CabNumReadout> changes (*readout);
    readout->setValueText ("7");

    readout->getReadout()->setEnteredText ("12");
    readout->getReadout()->sendParamChange (ParamChangeKind::typedValue, true, 0);
    pumpUntil ([&] { return changes.calls > 0; });
    ASSERT_EQ (changes.kinds.size(), 1u);
    EXPECT_EQ (changes.kinds[0], ParamChangeKind::typedValue);
    // The text counts from 1 and the value from 0, so the typed 12 reads as 11. The "7" set above
    // is the device's number and stays in the background until the device sends another.
    EXPECT_EQ (readout->getFloatValue(), 11.0f);

    for (auto text : { "0", "" })
    {
        changes.kinds.clear();
        readout->getReadout()->setEnteredText (text);
        // Typed 0 gives 0 - 1 = -1, which is 65535 in 16 unsigned bits; an empty text ends at the
        // same value. Such a number is dropped on sending, and the readout falls back to the
        // device's 7, that is value 6.
        EXPECT_EQ (readout->getValue(), 65535) << "the value reads as -1";
        readout->getReadout()->sendParamChange (ParamChangeKind::typedValue, true, 0);
        pumpMessages();
        EXPECT_TRUE (changes.kinds.empty()) << text;
        EXPECT_EQ (readout->getReadout()->getValueText(), "7") << "the device's number comes back";
        EXPECT_EQ (readout->getFloatValue(), 6.0f);
    }
}

TEST (CabNumberReadout, EnterOpensTheEditorWithoutConsumingTheKeyAndArrowsStep)
{
    CabNumReadoutProperties props;
    props.bounds = { 0, 0, 100, 30 };
    props.readout.bounds = { 0, 0, 60, 20 };
    auto readout = CabNumReadout::create (props);
    ChangeRecorder<CabNumReadout> changes (*readout);

    // False leaves the key to whoever handles it next, although the editor has been opened by
    // then.
    EXPECT_FALSE (readout->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (readout->isTextEntryActive());

    // At most four digits: a fifth and letters are refused.
    auto* editor = readout->getReadout()->getEditorLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret ("12a345");
    // The selected text is replaced. From "12a345" the letter is dropped, leaving 12345, and the
    // limit of four digits cuts the 5.
    EXPECT_EQ (editor->getText(), "1234");
    // Lets reports caused by the typing arrive now, before the loop clears the recorder, so they
    // cannot be counted with the first key.
    pumpMessages();

    struct Case { int key; bool ctrl; int kind; };

    for (auto c : { Case { juce::KeyPress::upKey, false, 5 }, Case { juce::KeyPress::upKey, true, 6 },
                    Case { juce::KeyPress::leftKey, false, 7 }, Case { juce::KeyPress::downKey, true, 8 } })
    {
        changes.kinds.clear();
        EXPECT_TRUE (readout->keyPressed (juce::KeyPress (c.key, c.ctrl ? juce::ModifierKeys::ctrlModifier : 0, 0)));
        pumpUntil ([&] { return ! changes.kinds.empty(); });
        ASSERT_EQ (changes.kinds.size(), 1u);
        EXPECT_EQ (changes.kinds[0], c.kind);
    }
}

//==============================================================================
class PelvoxTest : public ::testing::Test
{
protected:
    PelvoxTest()
    {
        props.bounds = { 0, 0, 120, 120 };
        // The handle's centre moves within x 10 to 110 and y 20 to 100. A horizontal value v
        // stands at 10 + 100 * v, and a vertical one at 20 + 80 * v as long as the top is zero.
        // Parameter 40 drives the horizontal axis, 41 the vertical.
        props.travel = { 10, 20, 100, 80 };
        props.colour = juce::Colour (0xffff0000);
        props.ringDiameter = 16;
        props.centreDiameter = 6;
        props.topIsZero = true;
        pelvox = PelvoxControl::create (props);
        pelvox->setParamId (40);
        pelvox->setSecondaryParamId (41);
    }

    /** A mouse event on the handle at a position of the control. */
    juce::MouseEvent onHandle (juce::Point<int> inControl, int clicks = 1)
    {
        // Mouse events carry positions relative to the handle, so its current position is
        // subtracted. With the centre at (60, 40) the 18 pixel handle starts at (51, 31), and the
        // centre becomes (9, 9). Build each event right before it is used, since a drag moves the
        // handle.
        auto& handle = *pelvox->getHandle();
        return mouseEventAt (handle, (inControl - handle.getPosition()).toFloat(), {}, clicks);
    }

    PelvoxControlProperties props;
    std::unique_ptr<PelvoxControl> pelvox;
};

TEST_F (PelvoxTest, TheHandleIsARingAroundADotInEveryState)
{
    auto* handle = pelvox->getHandle();
    ASSERT_NE (handle, nullptr);
    // The ring of 16 plus one pixel on either side. The dot of 6 is centred in it at (18 - 6) / 2
    // = 6, and the ring starts at 1.
    EXPECT_EQ (handle->getWidth(), 18);
    EXPECT_EQ (pelvox->getHandleCentre(), juce::Point<int> (10, 20)) << "value 0 on both axes, top is zero";

    for (auto look : { RectTextButton::normalLook, RectTextButton::overLook, RectTextButton::downLook })
    {
        const auto& shapes = handle->getLook (look).shapes;
        ASSERT_EQ (shapes.size(), 2) << look;
        EXPECT_EQ (shapes[0].type, (int) RectButtonShape::filledEllipse);
        EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (6.0f, 6.0f, 6.0f, 6.0f));
        EXPECT_EQ (shapes[1].type, (int) RectButtonShape::outlinedEllipse);
        EXPECT_EQ (shapes[1].bounds, juce::Rectangle<float> (1.0f, 1.0f, 16.0f, 16.0f));
        EXPECT_EQ (shapes[1].colour, props.colour);
    }
}

TEST_F (PelvoxTest, DeviceValuesMoveTheHandleUnlessItIsDragged)
{
    // 10 + 0.5 * 100 = 60 across, and below 20 + 0.25 * 80 = 40 down.
    pelvox->setParamValue (40, 0.5f);
    EXPECT_EQ (pelvox->getHandleCentre().x, 60);
    pelvox->setParamValue (41, 0.25f);
    EXPECT_EQ (pelvox->getHandleCentre().y, 40);
    pelvox->setParamValue (7, 1.0f);
    EXPECT_EQ (pelvox->getHandleCentre(), juce::Point<int> (60, 40)) << "another parameter is ignored";

    pelvox->mouseDown (onHandle ({ 60, 40 }));
    EXPECT_TRUE (pelvox->isDragging());
    pelvox->setParamValue (40, 1.0f);
    EXPECT_EQ (pelvox->getHandleCentre().x, 60);
    // The value that came during the drag is not merely hidden but not stored either, so it has to
    // be sent again after the release to move the handle to 110.
    EXPECT_EQ (pelvox->getDeviceValue (PelvoxControl::horizontal), 0.5f);

    pelvox->mouseUp (onHandle ({ 60, 40 }));
    EXPECT_FALSE (pelvox->isDragging());
    pelvox->setParamValue (40, 1.0f);
    EXPECT_EQ (pelvox->getHandleCentre().x, 110);

    // Without a secondary parameter, 0xFFFF moves nothing.
    pelvox->setSecondaryParamId (QELEffectParam::noParam);
    // The id sent equals the secondary id, so a plain comparison would match and move the vertical
    // axis. noParam has to be ruled out before the ids are compared.
    pelvox->setParamValue (QELEffectParam::noParam, 1.0f);
    EXPECT_EQ (pelvox->getHandleCentre().y, 40);

    // With the bottom as zero, a quarter of the vertical travel stands 60 above its bottom.
    pelvox->setSecondaryParamId (41);
    pelvox->setupHandle (props.colour, props.ringDiameter, props.centreDiameter, props.travel, false);
    pelvox->setParamValue (41, 0.25f);
    // Counted up from the bottom edge at y = 100: 100 - 0.25 * 80 = 80.
    EXPECT_EQ (pelvox->getHandleCentre().y, 80);
}

TEST_F (PelvoxTest, DraggingGivesFractionsOfTheTravelAndADoubleClickResets)
{
    ChangeRecorder<PelvoxControl> changes (*pelvox);

    struct Case { bool topIsZero; juce::Point<int> mouse; float x, y; juce::Point<int> centre; };

    // Positions outside the travel are held to its edge: x = -30 gives 0 and x = 200 gives 1.
    // Inside, y = 40 is (40 - 20) / 80 = 0.25 from the top, and 1 - 0.25 = 0.75 when the bottom is
    // zero.
    for (auto c : { Case { true, { -30, 40 }, 0.0f, 0.25f, { 10, 40 } },
                    Case { true, { 200, 500 }, 1.0f, 1.0f, { 110, 100 } },
                    Case { false, { 35, 40 }, 0.25f, 0.75f, { 35, 40 } } })
    {
        pelvox->setupHandle (props.colour, props.ringDiameter, props.centreDiameter, props.travel, c.topIsZero);
        changes.kinds.clear();
        // Pressed exactly on the centre, so that no distance between the mouse and the centre
        // enters the expected positions.
        pelvox->mouseDown (onHandle (pelvox->getHandleCentre()));
        pelvox->mouseDrag (onHandle (c.mouse));
        EXPECT_EQ (pelvox->getPosition (PelvoxControl::horizontal), c.x);
        EXPECT_EQ (pelvox->getPosition (PelvoxControl::vertical), c.y);
        EXPECT_EQ (pelvox->getHandleCentre(), c.centre);
        pumpUntil ([&] { return ! changes.kinds.empty(); });
        ASSERT_EQ (changes.kinds.size(), 1u);
        EXPECT_EQ (changes.kinds[0], ParamChangeKind::continuousChange);
        pelvox->mouseUp (onHandle (c.mouse));
    }

    changes.kinds.clear();
    // The press event's click count of 2 marks the double click, and it is reported on the press,
    // before the button is released.
    pelvox->mouseDown (onHandle (pelvox->getHandleCentre(), 2));
    pumpUntil ([&] { return ! changes.kinds.empty(); });
    ASSERT_EQ (changes.kinds.size(), 1u);
    EXPECT_EQ (changes.kinds[0], ParamChangeKind::doubleClick);
    pelvox->mouseUp (onHandle (pelvox->getHandleCentre()));

    // A disabled control does not move.
    pelvox->setEnabled (false);
    const auto before = pelvox->getHandleCentre();
    // The handlers are called directly, past JUCE's own event delivery, so the control itself must
    // check whether it is enabled. The target (90, 90) lies inside the travel, so an enabled
    // control would move there.
    pelvox->mouseDown (onHandle (before));
    pelvox->mouseDrag (onHandle ({ 90, 90 }));
    EXPECT_EQ (pelvox->getHandleCentre(), before);
}
} // namespace
