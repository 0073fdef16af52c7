/*
 * Runs the manager's block export job against a simulated KR5 and checks what arrives in a block
 * library and on disk. The tests first store presets in the simulator's memory, then queue their
 * numbers on a manage thread, start the job and compare the library's entries with the simulator's
 * own values. The library reads its folder from the fixture's settings and takes its device
 * version from the identified KR5, so both are set up before a job starts. Besides the plain
 * export, the cases cover shifted preset numbers, a refused status, modifiers, a stop midway and a
 * preset name with path parts.
 */
#include "ManageThreadFixture.h"
#include "manager/ManageBlockExportJob.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "protocol/BlockDataTransfer.h"
#include "simulator/SimulatedDefinitions.h"
#include "support/TestFolder.h"

namespace
{
// The first two and the shunt are placed in grid cells by the tests. The controllers and
// performance ids are not put in a cell, yet a fully read preset gives an entry for each of them.
constexpr int amp = 58, cab = 62, controllers = 2, performance = 201, shunt = 1024;

juce::String effectName (int id)
{
    juce::String name;
    getEffectName ((juce::uint16) id, name);
    return name;
}

/** The values of a stored block-data sequence (empty when it does not parse). */
std::vector<int> valuesIn (const juce::MemoryBlock& stream)
{
    // A stream that does not parse gives an empty vector, so comparing it with non-empty device
    // values fails instead of passing unnoticed.
    BlockData data;
    std::vector<int> values;

    if (parseBlockDataMessages (stream, data))
        for (auto value : data.values)
            values.push_back (value);

    return values;
}

/** A block library on a folder of its own that knows the simulated KR5 as the connected device;
    the worker hands its entries to it. */
class BlockExportTest : public ManageThreadTest
{
protected:
    void SetUp() override
    {
        ManageThreadTest::SetUp();
        settings.set (Setting::blocksFolder, folder["blocks"]);
        // The library gets the address of the base fixture's settings. Base class members are
        // destroyed after this class's own, so the settings outlive the library.
        library.setConfiguration (&settings);

        // No row count is passed along; both row lists in these tests end with a row whose first
        // field is -1.
        const ModelRecord rows[] { { 18, 3, 0, 0 }, { 18, 1, 0, 0 }, { 17, 1, 0, 1 }, { 16, 1, 0, 1 }, { -1, 0, 0, 0 } };
        library.addModelVersionRows (rows);

        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        library.setConnectedDevice (version.model, (juce::uint8) version.major, (juce::uint8) version.minor);
    }

    /** A stored preset of the name with the blocks in the cells (all other cells empty). */
    void storePreset (int number, const juce::String& name, std::initializer_list<std::pair<int, int>> cellsAndBlocks)
    {
        device.changeMemory ([&] (SimulatedMemory& m)
                             {
                                 // The preset must be taken by reference, because changes to a
                                 // copy would leave the simulated memory as it was.
                                 auto& stored = m.getPreset (number);
                                 stored.setName (name);
                                 stored.grid = {};

                                 for (auto [cell, block] : cellsAndBlocks)
                                     stored.grid[(size_t) cell].blockId = (juce::uint16) block;
                             });
    }

    std::vector<int> deviceValues (int block) const
    {
        // The iterator pair widens the words to int, so the result compares directly with that of
        // valuesIn.
        const auto words = device.readMemory ([block] (const SimulatedMemory& m) { return m.getBlockData (block); });
        return { words.begin(), words.end() };
    }

    /** The library's entries in the order they were added. */
    std::vector<const BlockLibraryEntry*> entries() const
    {
        // Indices start at 1 and run up to and including the entry count, and an index without an
        // entry is skipped. The pointers are borrowed from the library, so fetch the list again
        // after the library changes.
        std::vector<const BlockLibraryEntry*> found;

        for (juce::uint16 index = 1; index <= (juce::uint16) library.getNumEntries(); ++index)
            if (const auto* entry = library.findEntryByIndex (index))
                found.push_back (entry);

        return found;
    }

    static std::vector<juce::String> namesOf (const std::vector<const BlockLibraryEntry*>& list)
    {
        std::vector<juce::String> names;

        for (const auto* entry : list)
            names.push_back (entry->getName());

        return names;
    }

    std::unique_ptr<RecordingManageThread> runExport (std::initializer_list<int> presets)
    {
        // Jobs are keyed by their position in the list, not by preset number: runExport ({ 12 })
        // queues preset 12 under key 0, which is why callers ask isJobDone (0).
        auto thread = makeThread (nullptr, &library);
        int key = 0;

        for (auto number : presets)
            thread->addJob (key++, number);

        // EXPECT is needed here because ASSERT returns without a value, which does not compile in
        // a function that returns the thread. The caller gets the thread back to inspect its
        // texts, fractions and job states.
        EXPECT_TRUE (runJob (*thread, zibJobExportBlocks));
        return thread;
    }

    /** Every file under the test folder, relative to it. */
    juce::StringArray filesUnderFolder() const
    {
        juce::StringArray found;

        for (const auto& entry : juce::RangedDirectoryIterator (folder.getFile(), true, "*", juce::File::findFiles))
            found.add (entry.getFile().getRelativePathFrom (folder.getFile()));

        // Directory iteration gives no fixed order, so sorting keeps the failure output the same
        // from run to run.
        found.sort (false);
        return found;
    }

    // Declared before the library so that it is destroyed after it: the folder still exists while
    // the library is torn down.
    TestFolder folder;
    KR5BlockLibraryManager library;
};
} // namespace

TEST_F (BlockExportTest, APresetsBlocksBecomeEntriesOfItsFolderInCellOrderThenControllersAndPerformance)
{
    // The cab is listed first but sits in the later cell, 13 against 7, so the expected
    // amp-then-cab order can come only from the cells. The spaces around the name must not reach
    // the entry or folder names.
    storePreset (12, " Clean Tone ", { { 13, cab }, { 7, amp } });
    // The folder name has a resolution of one second and the clock may pass a second during the
    // export, so the times before and after the run are both taken and either may match.
    const auto before = juce::Time::getCurrentTime();
    auto thread = runExport ({ 12 });
    const auto after = juce::Time::getCurrentTime();
    EXPECT_TRUE (thread->isJobDone (0));

    // The run folder is the local start time.
    const auto run = thread->getBlockExportJob().getExportFolderName();
    EXPECT_TRUE (run == before.formatted ("%Y%m%d-%H%M%S") || run == after.formatted ("%Y%m%d-%H%M%S")) << run;

    const auto made = entries();
    // Stops the test on a wrong count, since the loop below uses the same index for the entries
    // and the four expected ids.
    ASSERT_EQ (made.size(), 4u);
    EXPECT_EQ (namesOf (made), (std::vector<juce::String> { "0012_Clean Tone-" + effectName (amp), "0012_Clean Tone-" + effectName (cab),
                                                            "0012_Clean Tone-" + effectName (controllers),
                                                            "0012_Clean Tone-" + effectName (performance) }));

    // The preset number is padded to four digits, so 12 with the trimmed name gives "0012_Clean
    // Tone". The same text starts the entry names and names the folder inside the run's folder.
    const auto expectedFolder = run + juce::File::getSeparatorString() + "0012_Clean Tone";
    const int ids[] { amp, cab, controllers, performance };

    for (size_t i = 0; i < made.size(); ++i)
    {
        SCOPED_TRACE (made[i]->getName());
        EXPECT_EQ (made[i]->getEffectId(), ids[i]);
        EXPECT_EQ (made[i]->getFolder(), expectedFolder);
        EXPECT_FALSE (made[i]->isModified()) << "saved";
        EXPECT_FALSE (made[i]->getTimestampOnSave());

        juce::uint16 model = 0;
        juce::uint8 major = 0, minor = 0;
        made[i]->getDeviceVersion (model, major, minor);
        EXPECT_EQ (model, SimulatedKR5::model);
        EXPECT_EQ (major, 12);

        juce::MemoryBlock data;
        ASSERT_TRUE (made[i]->getFirstDataBlock (data));
        EXPECT_EQ (valuesIn (data), deviceValues (ids[i]));

        // Saved under its plain name in the preset's folder of the run.
        const juce::File file (made[i]->getFile());
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (file.getParentDirectory(), folder["blocks"].getChildFile (run).getChildFile ("0012_Clean Tone"));
        EXPECT_EQ (file.getFileName(), juce::File::createLegalFileName (made[i]->getName()) + ".blk");
    }

    // The status names each block as it is read.
    EXPECT_EQ (thread->getTexts()[1], "Exporting Preset Blocks: Initializing...");
    EXPECT_TRUE (thread->getTexts().contains ("Exporting Blocks: 0012_Clean Tone: " + effectName (amp)));
    EXPECT_EQ (thread->getFractions().back(), 0.5);

    // The files read back through a library of their own.
    KR5BlockLibraryManager reread;
    // This library shares the settings, and so the blocks folder, but none of the entries in
    // memory. What it finds must come from the saved files.
    reread.setConfiguration (&settings);
    const ModelRecord rows[] { { 18, 3, 0, 0 }, { -1, 0, 0, 0 } };
    reread.addModelVersionRows (rows);
    reread.setConnectedDevice (SimulatedKR5::model, 12, 0);
    ASSERT_TRUE (reread.beginLibraryScan());
    juce::String fileName, problem;

    while (reread.loadNextLibraryFile (fileName, problem))
        EXPECT_TRUE (problem.isEmpty()) << fileName << ": " << problem;

    EXPECT_EQ (reread.getNumEntries(), 4);

    for (const auto* entry : made)
    {
        const auto* loaded = reread.findEntryByName (entry->getEffectType(), entry->getName());
        ASSERT_NE (loaded, nullptr) << entry->getName();

        // Compares the stored streams byte for byte rather than their parsed values, so saving and
        // loading must not change the encoding either.
        juce::MemoryBlock original, back;
        entry->getFirstDataBlock (original);
        loaded->getFirstDataBlock (back);
        EXPECT_EQ (original, back);
    }
}

TEST_F (BlockExportTest, ThePrefixCountsFromTheShownPresetNumberAndAStatusWithoutRoutingGivesTheFixedBlocksOnly)
{
    // The offset affects the text alone: the job is still given preset 7, and 7 + 1 appears as
    // "0008".
    settings.setPresetNumberOffset (1);
    storePreset (7, "Seven", { { 7, amp } });
    runExport ({ 7 });
    EXPECT_EQ (namesOf (entries()).front(), "0008_Seven-" + effectName (amp));

    // A status reply the device refuses: no routing and no name.
    library.resetLibrary();
    settings.setPresetNumberOffset (0);
    // Set after the first export, which needs the status reply for its name and routing. The
    // library was emptied above, so the entries checked next belong to the second run. With no
    // name, the prefix ends at the underscore: "0007_".
    device.answerKindWithStatus (paramKindPresetStatus, 1);
    auto thread = runExport ({ 7 });
    EXPECT_TRUE (thread->isJobDone (0));
    EXPECT_EQ (namesOf (entries()),
               (std::vector<juce::String> { "0007_-" + effectName (controllers), "0007_-" + effectName (performance) }));
}

TEST_F (BlockExportTest, AModifierBecomesAKeyedRecordAndAShuntANamedEntryWithoutData)
{
    storePreset (12, "Mod", { { 7, amp }, { 8, shunt } });

    // Amp parameter 12 can carry a modifier, and one is attached to it.
    SimulatedDefinitions::Definition definition;
    definition.maximum = 10.0f;
    definition.flags = ParamDefinition::modifierAssignableFlag;
    ParamMessage request, reply;
    request.kind = paramKindDefinition;
    request.a = amp;
    request.b = 12;
    // The simulator encodes the definition as the reply to this request, and the catalogue then
    // takes those bytes as it would take a device's answer.
    SimulatedDefinitions::answerWith (definition, request, reply);
    ASSERT_TRUE (effects.storeParamDefinition (amp, 12, juce::MemoryBlock (reply.data, (size_t) reply.length)));

    ASSERT_TRUE (device.frontPanelChangePreset (12));
    // Receives the number of the attached modifier, which deviceValues later uses to read the
    // modifier's own data from the simulator.
    int modifier = 0;
    device.changeParameters ([&] (SimulatedParameters& p) { modifier = p.attachModifier (amp, 12); });
    ASSERT_NE (modifier, 0);

    runExport ({ 12 });
    const auto made = entries();
    ASSERT_EQ (made.size(), 4u);

    // The modifier adds no entry of its own. It becomes a record of the amp's entry under the
    // parameter number, 12, and its data parses like a block's.
    EXPECT_EQ (made[0]->getNumDataBlocks(), 1);
    ASSERT_EQ (made[0]->getNumRecords(), 1);
    EXPECT_EQ (made[0]->getRecord (0)->key, 12);
    EXPECT_EQ (valuesIn (made[0]->getRecord (0)->data), deviceValues (modifier));

    EXPECT_EQ (made[1]->getName(), "0012_Mod-Shunt");
    EXPECT_EQ (made[1]->getNumDataBlocks(), 0);
    EXPECT_EQ (made[1]->getNumRecords(), 0);
}

TEST_F (BlockExportTest, AStopDuringTheSecondPresetKeepsWhatWasReadAndLeavesLaterPresetsUntouched)
{
    storePreset (12, "First", { { 7, amp } });
    storePreset (13, "Second", { { 7, cab }, { 9, amp } });
    storePreset (14, "Third", { { 7, amp } });

    // The second preset's first block record goes unanswered; the stop comes meanwhile.
    device.dropRepliesToParameter (paramKindBlockRecord, cab, 0, 13);

    // Started by hand instead of through runExport, which waits for the end of the job and leaves
    // no moment for a stop.
    auto thread = makeThread (nullptr, &library);
    thread->addJob (0, 12);
    thread->addJob (1, 13);
    thread->addJob (2, 14);
    ASSERT_TRUE (thread->startJob (zibJobExportBlocks));
    // Once the latest block record request is for the cab, the worker has asked for the reply that
    // will not come, so the stop falls into that wait. The check for an empty list must come
    // first, as back() needs an element.
    ASSERT_TRUE (pumpUntil ([&] { return ! received (paramKindBlockRecord).empty() && received (paramKindBlockRecord).back().a == cab; }));
    thread->requestStop();
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                // Moving the test clock lets the wait for the dropped reply time
                                // out; the thread can then notice the stop and end.
                                clock.advance (1000);
                                return ! thread->isThreadRunning();
                            }));

    EXPECT_TRUE (thread->isJobDone (0));
    EXPECT_TRUE (thread->isJobDone (1)) << "what was read of it is saved";
    EXPECT_FALSE (thread->isJobDone (2));

    EXPECT_EQ (namesOf (entries()), (std::vector<juce::String> { "0012_First-" + effectName (amp), "0012_First-" + effectName (controllers),
                                                                 "0012_First-" + effectName (performance),
                                                                 "0013_Second-" + effectName (cab) }));
    // The cab's entry was made before its record was asked for, so it stays without data. The amp
    // in cell 9 and the two fixed blocks were not reached.
    EXPECT_EQ (entries().back()->getNumDataBlocks(), 0);
    EXPECT_TRUE (juce::File (entries().front()->getFile()).existsAsFile());

    // One change each for presets 12 and 13 shows that 14 was not selected on the device.
    const auto changes = received (paramKindChangePreset);
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes.back().value, 13u);
}

TEST_F (BlockExportTest, APresetNameThatClimbsOutStaysInsideTheLibraryFolder)
{
    storePreset (12, "../x", { { 7, amp } });
    runExport ({ 12 });

    const auto made = entries();
    ASSERT_EQ (made.size(), 3u);

    // The paths are relative to the test folder, so a file written beside the library folder would
    // start with another name.
    for (const auto& path : filesUnderFolder())
        EXPECT_TRUE (path.startsWith ("blocks" + juce::File::getSeparatorString())) << path;

    for (const auto* entry : made)
    {
        const juce::File file (entry->getFile());
        EXPECT_TRUE (file.isAChildOf (folder["blocks"])) << file.getFullPathName();
        // Three steps up lead from the file through the preset's folder and the run's folder to
        // the library folder. This fails if the "../" removes a level, even where the file is
        // still inside the library.
        EXPECT_EQ (file.getParentDirectory().getParentDirectory().getParentDirectory(), folder["blocks"]) << file.getFullPathName();
    }
}
