/*
 * Runs the browser's scan worker over files written into a temporary folder and checks which items
 * come out, in what order and in what state. The fixture's write() puts bytes on disk, scan()
 * configures the worker, runs it and empties it into taken, and scanFile() joins the two for a
 * single file. Tests then look at the returned kind and name pairs, or at taken for the full
 * items. Settings have to be in place before the run begins, and items are fetched after it ends.
 * The last test goes round scan(), since it needs a stop request ahead of the run and then a real
 * thread.
 */
#include "BrowserScanFiles.h"
#include "manager/browser/BrowserWorkerThread.h"
#include "protocol/SysExFileKind.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace BrowserScanFiles;

/** What a scan found: kind and name of each item, in order. */
using Found = std::vector<std::pair<int, juce::String>>;

/** The worker against files in a temporary folder, run on the test's own thread. */
struct BrowserWorkerTest : public ::testing::Test
{
    TestFolder folder;
    // One worker serves all scans of a test, so its id counter carries over from one scan to the
    // next. Each test gets a new fixture and with it a new worker.
    BrowserWorkerThread worker;
    // Owns the items of the latest scan. The next scan() deletes them, so copy out whatever must
    // outlive it.
    juce::OwnedArray<BrowserItem> taken;

    void SetUp() override
    {
        DeviceVersionInfo kr5;
        kr5.model = DeviceModel::kr5;
        // The device affects which presets are listed: with a KR5 set, the table below expects
        // presets of the KR5 and the KR2 but none of the JD7.
        worker.setDeviceInfo (kr5);
    }

    // The path may name folders that do not exist yet, such as sub/deeper/low.syx; they are
    // created first. A failed write is recorded but does not end the test, because the fatal
    // assertions cannot be used in a function that returns a value.
    juce::File write (const char* relativePath, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder[relativePath];
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    /** Scans the paths in a mode and takes what was found. */
    Found scan (int mode, const juce::StringArray& paths, bool subFolders = false, bool bankFiles = false,
                int wavFormat = BrowserWorkerThread::bothChannels)
    {
        worker.setMode (mode);
        worker.setFiles (paths, subFolders, bankFiles);
        worker.setWavImportFormat (wavFormat);
        // A direct call instead of startThread(), so the scan is complete when it returns and the
        // items can be taken without waiting.
        worker.run();

        taken.clear();
        worker.takeItems (taken);
        Found found;

        for (auto* item : taken)
            found.emplace_back (item->kind, item->name);

        return found;
    }

    // Deletes the file after the scan, so table rows can reuse a name such as p.syx with other
    // bytes. The items stay in taken.
    Found scanFile (int mode, const char* name, const juce::MemoryBlock& bytes, bool bankFiles = false,
                    int wavFormat = BrowserWorkerThread::bothChannels)
    {
        const auto file = write (name, bytes);
        const auto found = scan (mode, { file.getFullPathName() }, false, bankFiles, wavFormat);
        file.deleteFile();
        return found;
    }
};

constexpr int presets = BrowserWorkerThread::presetMode, cabs = BrowserWorkerThread::cabMode,
              plenexCabs = BrowserWorkerThread::plenexCabMode, fourth = BrowserWorkerThread::fourthMode;
} // namespace

//==============================================================================
TEST_F (BrowserWorkerTest, EachKindOfFileGivesItsItemsInTheModesThatListThem)
{
    const auto bank = joined ({ presetFile (DeviceModel::kr5, "One", 1), presetFile (DeviceModel::kr5, "Two", 2),
                                presetFile (DeviceModel::kr5, "Three", 3) });
    const auto cabBank = joined ({ cabFile ("Left Cab", false), cabFile ("Right Cab", false) });
    // Holds one preset and two standard cabs. Unlike the plain banks above, it is expected to give
    // its contents with bank files switched off.
    const auto bundle = bundleFile ("Bundled", { "Cab A", "Cab B" });

    struct Case
    {
        const char* what;
        int mode;
        const char* fileName;
        juce::MemoryBlock bytes;
        // The first number is the item's kind. In the rows below 1 is a preset, 2 a standard cab,
        // 3 a Plenex cab, 4 and 5 an .ir file in the cab and the Plenex list, 6 a mono WAV, 7 and
        // 8 the left and right channel of a stereo one. An empty list means the file gives no
        // item.
        Found expected;
        // Rows that leave out the last two values run with bank files off and both WAV channels.
        bool bankFiles = false;
        int wavFormat = BrowserWorkerThread::bothChannels;
    };

    // Some rows pin down naming: "  Room  " is trimmed to "Room", a blank .ir name and an empty
    // cab slot both become "EMPTY", and "Take.01.wav" loses only its last extension. ".wav" keeps
    // its whole name, as nothing would be left otherwise.
    const Case cases[] = {
        { "a preset", presets, "p.syx", presetFile (DeviceModel::kr5, "Crunch"), { { 1, "Crunch" } } },
        { "a preset of the KR2 on a KR5", presets, "p.syx", presetFile (DeviceModel::kr2, "Older"), { { 1, "Older" } } },
        { "a preset of another family", presets, "p.syx", presetFile (DeviceModel::jd7, "Other"), {} },
        { "a preset in the cab list", cabs, "p.syx", presetFile (DeviceModel::kr5, "Crunch"), {} },
        { "a bank without bank files", presets, "bank.syx", bank, {} },
        { "a bank with bank files", presets, "bank.syx", bank, { { 1, "One" }, { 1, "Two" }, { 1, "Three" } }, true },
        { "upper-case extension", presets, "PRESET.SYX", presetFile (DeviceModel::kr5, "Loud"), { { 1, "Loud" } } },
        { "a cab", cabs, "c.syx", cabFile ("Greenback", false), { { 2, "Greenback" } } },
        { "an empty cab slot", cabs, "c.syx", cabFile ("Ignored", false, true), { { 2, "EMPTY" } } },
        { "a cab bank with bank files", cabs, "cb.syx", cabBank, { { 2, "Left Cab" }, { 2, "Right Cab" } }, true },
        { "a cab bank without bank files", cabs, "cb.syx", cabBank, {} },
        { "a Plenex cab in the cab list", cabs, "pc.syx", cabFile ("Wide", true), {} },
        { "a Plenex cab in its own list", plenexCabs, "pc.syx", cabFile ("Wide", true), { { 3, "Wide" } } },
        { "a standard cab in the Plenex list", plenexCabs, "c.syx", cabFile ("Greenback", false), {} },
        { "an .ir file with presets", presets, "r.ir", irFile ("Room"), {} },
        { "an .ir file with cabs", cabs, "r.ir", irFile ("  Room  "), { { 4, "Room" } } },
        { "a Plenex .ir file", plenexCabs, "r.ir", irFile ("Hall", 65536), { { 5, "Hall" } } },
        { "an unnamed .ir file", cabs, "r.ir", irFile (""), { { 4, "EMPTY" } } },
        { "a stereo WAV, both channels", cabs, "Take.01.wav", wavFile (2), { { 7, "Take.01 (L)" }, { 8, "Take.01 (R)" } } },
        { "a stereo WAV, right channel", cabs, "st.wav", wavFile (2), { { 8, "st (R)" } }, false, BrowserWorkerThread::rightChannelOnly },
        { "a stereo WAV, left channel", plenexCabs, "st.wav", wavFile (2), { { 7, "st (L)" } }, false, BrowserWorkerThread::leftChannelOnly },
        { "a mono WAV", cabs, "mono.wav", wavFile (1), { { 6, "mono" } } },
        { "a WAV named only by its extension", cabs, ".wav", wavFile (1), { { 6, ".wav" } } },
        { "a four-channel WAV", cabs, "quad.wav", wavFile (4), {} },
        { "a WAV with presets", presets, "mono.wav", wavFile (1), {} },
        { "a broken WAV", cabs, "broken.wav", presetFile (DeviceModel::kr5, "Crunch"), {} },
        { "a bundle with presets", presets, "b.syx", bundle, { { 1, "Bundled" } } },
        { "a bundle with cabs", cabs, "b.syx", bundle, { { 2, "Cab A" }, { 2, "Cab B" } } },
        { "a bundle with Plenex cabs", plenexCabs, "b.syx", bundle, {} },
        { "a bundle in the fourth list", fourth, "b.syx", bundle, {} },
        { "a preset in the fourth list", fourth, "p.syx", presetFile (DeviceModel::kr5, "Crunch"), {} },
        { "another extension", presets, "p.txt", presetFile (DeviceModel::kr5, "Crunch"), {} },
        { "garbage", presets, "g.syx", joined ({ irFile ("Room"), wavFile (1) }), {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scanFile (c.mode, c.fileName, c.bytes, c.bankFiles, c.wavFormat), c.expected) << c.what;
}

TEST_F (BrowserWorkerTest, ItemsCarryTheirOwnBytesPathAndFreshState)
{
    const auto bank = joined ({ presetFile (DeviceModel::kr5, "One", 1), presetFile (DeviceModel::kr5, "Two", 2) });
    const auto file = write ("bank.syx", bank);
    // Fatal on a wrong count, because taken[0] is dereferenced further down.
    ASSERT_EQ (scan (presets, { file.getFullPathName() }, false, true).size(), 2u);

    for (auto* item : taken)
    {
        EXPECT_EQ (classifySysExData (item->data), SysExFileKind::preset) << item->name;
        EXPECT_EQ (item->path, file.getFullPathName());
        EXPECT_FALSE (item->favourite || item->current);
        EXPECT_EQ (item->number, 0);
        EXPECT_TRUE (item->visible);
    }

    // The item must hold exactly the first preset's bytes, with nothing of the second. This relies
    // on presetFile() giving equal bytes for equal arguments.
    EXPECT_EQ (taken[0]->data, presetFile (DeviceModel::kr5, "One", 1));
    EXPECT_EQ (worker.getNumItems(), 0) << "taken items leave the worker";
    EXPECT_TRUE (worker.getCurrentFile().isEmpty());
}

TEST_F (BrowserWorkerTest, FoldersAreWalkedIntoSubFoldersOnlyWhenAskedAndEachFolderOnce)
{
    write ("top.syx", presetFile (DeviceModel::kr5, "Top"));
    write ("sub/deeper/low.syx", presetFile (DeviceModel::kr5, "Low"));
    write ("sub/.hidden.syx", presetFile (DeviceModel::kr5, "Hidden"));

    // A link back to the top would loop for ever if folders were entered again.
    std::error_code error;
    // The overload with an error code does not throw, so a system that refuses symbolic links ends
    // the test at the assertion below with its own message.
    std::filesystem::create_directory_symlink (folder.getFile().getFullPathName().toStdString(),
                                               folder["sub/deeper/loop"].getFullPathName().toStdString(), error);
    ASSERT_FALSE (error) << error.message();

    // Sorts the names, so the expectations do not depend on the order in which a folder is listed.
    // Duplicates are kept: a folder entered twice would show up as "Low,Low".
    const auto names = [] (const Found& found)
    {
        juce::StringArray result;

        for (auto& [kind, name] : found)
            result.add (name);

        result.sort (false);
        return result.joinIntoString (",");
    };

    EXPECT_EQ (names (scan (presets, { folder.getFile().getFullPathName() })), "Top");
    EXPECT_EQ (names (scan (presets, { folder.getFile().getFullPathName() }, true)), "Hidden,Low,Top");
    // An empty path and a missing file are passed over without stopping the scan of the paths
    // after them.
    EXPECT_EQ (names (scan (presets, { "", folder["missing"].getFullPathName(), folder["top.syx"].getFullPathName() })), "Top");
    EXPECT_TRUE (scan (fourth, { folder.getFile().getFullPathName() }, true).empty());
}

TEST_F (BrowserWorkerTest, IdsKeepGrowingAcrossScans)
{
    const auto file = write ("bank.syx", joined ({ presetFile (DeviceModel::kr5, "One", 1), presetFile (DeviceModel::kr5, "Two", 2) }));
    scan (presets, { file.getFullPathName() }, false, true);
    // Copied before the second scan, which deletes these items.
    const auto firstIds = std::make_pair (taken[0]->id, taken[1]->id);
    EXPECT_EQ (firstIds, std::make_pair (0, 1));

    scan (presets, { file.getFullPathName() }, false, true);
    EXPECT_EQ (std::make_pair (taken[0]->id, taken[1]->id), std::make_pair (2, 3));
}

TEST_F (BrowserWorkerTest, AStopRequestEndsTheWalkAndKeepsWhatWasFound)
{
    for (int i = 0; i < 40; ++i)
        write (("many/p" + juce::String (i) + ".syx").toRawUTF8(), presetFile (DeviceModel::kr5, "P" + juce::String (i)));

    // Asked to stop before it starts: nothing is read.
    worker.setMode (presets);
    worker.setFiles ({ folder["many"].getFullPathName() }, false, false);
    // Sets the exit flag without any thread running; run() is then called directly and has to
    // notice it.
    worker.signalThreadShouldExit();
    worker.run();
    EXPECT_EQ (worker.getNumItems(), 0);

    // Stopped while it runs: the thread ends and every item found so far can be taken.
    ASSERT_TRUE (worker.startThread());
    // Starting the thread cleared the earlier exit flag. How far the scan gets before this stop is
    // a matter of timing, so the checks below accept any count from 0 to 40.
    worker.stopThread (5000);
    EXPECT_FALSE (worker.isThreadRunning());
    const auto found = worker.getNumItems();
    worker.takeItems (taken);
    EXPECT_EQ (taken.size(), found);
    EXPECT_LE (found, 40);
}
