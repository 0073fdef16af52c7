/*
 * Takes blocks through library files and back to the simulated KR5, checking that the values
 * pasted are those the file held, or their converted form. The fixture's library needs the folder,
 * the version rows and the connected device's version before a load, since these decide where
 * files are found and which are accepted or converted. Entries then pass from the files into the
 * library, and from there through a paste into the device's memory.
 */
#include "BlockJobFixture.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "support/TestFolder.h"

namespace
{
constexpr int amp = 58, secondAmp = 59, ampType = 10;

/** A block library on a folder of its own that knows the simulated KR5 as the connected device. */
class BlockLibraryRoundTripTest : public BlockJobTest
{
protected:
    void SetUp() override
    {
        // Has to run first: it identifies the device whose version is read below.
        BlockJobTest::SetUp();
        settings.set (Setting::blocksFolder, folder["blocks"]);
        library.setConfiguration (&settings);

        const ModelRecord rows[] { { 18, 3, 0, 0 }, { 18, 1, 0, 0 }, { 17, 1, 0, 1 }, { 16, 1, 0, 1 }, { -1, 0, 0, 0 } };
        library.addModelVersionRows (rows);

        DeviceVersionInfo version;
        devices.getIdentity().getVersionInfo (version, false);
        library.setConnectedDevice (version.model, (juce::uint8) version.major, (juce::uint8) version.minor);
        devices.setBlockLibraryManager (&library);
    }

    // Declared before the library, so the folder is destroyed after it.
    TestFolder folder;
    KR5BlockLibraryManager library;
};
} // namespace

TEST_F (BlockLibraryRoundTripTest, ABlockCopiedIntoTheLibrarySavedAndLoadedAgainPastesItsValuesIntoAnotherBlock)
{
    place (20, amp);
    place (21, secondAmp);
    // The ranges 7000 to 7591 and 100 to 691 do not overlap, so values left from before the paste
    // cannot pass for pasted ones.
    setDeviceValues (amp, countingValues (592, 7000));
    setDeviceValues (secondAmp, countingValues (592, 100));

    ASSERT_TRUE (runOperation (ops.libraryCopyBlock, block (amp)));
    juce::OwnedArray<BlockLibraryEntry> copied;
    devices.getClipboards().copyBlockLibraryEntries (copied);
    ASSERT_EQ (copied.size(), 1);

    // A copy, because the library takes ownership of what is inserted while the array still owns
    // the original.
    auto entry = std::make_unique<BlockLibraryEntry> (*copied[0]);
    entry->setName ("Stage Lead");
    library.insertEntry (std::move (entry), true, true);
    ASSERT_TRUE (library.saveModifiedEntries());
    ASSERT_EQ (folder["blocks/Amplifier"].getNumberOfChildFiles (juce::File::findFiles, "*.blk"), 1);

    // A broken file beside it does not stop the load.
    ASSERT_TRUE (folder["blocks/Amplifier/broken.blk"].replaceWithText ("broken"));

    ASSERT_TRUE (runOperation (ops.libraryLoad));
    // One, not two: the load replaces the entry in memory with the one read from its file.
    EXPECT_EQ (library.getNumEntries(), 1);
    EXPECT_TRUE (library.getLog().hasLoggedErrors());
    EXPECT_TRUE (folder["blocks/block_library.log"].loadFileAsString().contains ("broken.blk: Not a valid block file (bad checksum)"));

    // Looked up after the load, which removes the earlier entries; the pointer belongs to the
    // library.
    const auto* loaded = library.findEntryByName (ampType, "Stage Lead");
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (valuesIn (firstDataOf (*loaded)), countingValues (592, 7000));

    // This call starts the operation itself, so it is only finished below; runOperation would
    // start it again.
    ASSERT_TRUE (devices.getBlocks().startBlockPaste (secondAmp, loaded));
    ASSERT_TRUE (finishOperation (ops.blockPaste));
    EXPECT_EQ (deviceValues (secondAmp), valuesIn (firstDataOf (*loaded)));
    EXPECT_EQ (deviceValues (secondAmp), countingValues (592, 7000));
}

TEST_F (BlockLibraryRoundTripTest, AKR2BlockLoadsConvertedForTheKR5AndPastesItsConvertedValuesWhileANewerFirmwaresBlockIsLogged)
{
    DeviceVersionInfo version;
    devices.getIdentity().getVersionInfo (version, false);
    // The test rests on version 12.0: it is what makes the 12.05 file below the newer one.
    ASSERT_EQ (version.major, 12);
    ASSERT_EQ (version.minor, 0);

    place (20, amp);
    setDeviceValues (amp, countingValues (588, 100));

    // A KR2 amp of 4 channels, and a KR5 block of a firmware newer than the device's.
    const auto kr2Values = countingValues (4 * 147, 2000);
    BlockLibraryEntry kr2 (ampType);
    kr2.setName ("Kr2 Crunch");
    kr2.setDeviceVersion (17, 11, 1);
    juce::MemoryBlock kr2Data;
    // Built for the KR2 explicitly, as blockStream would use the current model.
    buildBlockDataStream (DeviceModel::kr2, amp, kr2Values, kr2Data);
    kr2.addDataBlock (kr2Data, false);
    ASSERT_TRUE (kr2.writeFile (folder["blocks/Amplifier/kr2.blk"].getFullPathName()));

    BlockLibraryEntry newer (ampType);
    newer.setName ("Newer");
    // Minor version 5 appears in the log with two digits, as 12.05.
    newer.setDeviceVersion (18, 12, 5);
    newer.addDataBlock (blockStream (amp, countingValues (588, 0)), false);
    ASSERT_TRUE (newer.writeFile (folder["blocks/Amplifier/newer.blk"].getFullPathName()));

    ASSERT_TRUE (runOperation (ops.libraryLoad));
    EXPECT_EQ (library.getNumEntries(), 1);
    EXPECT_TRUE (library.getLog().hasLoggedErrors());
    EXPECT_TRUE (folder["blocks/block_library.log"].loadFileAsString().contains (
        folder["blocks/Amplifier/newer.blk"].getFullPathName() + ": The block was saved using KR5 firmware version 12.05"));

    const auto* loaded = library.findEntryByName (ampType, "Kr2 Crunch");
    ASSERT_NE (loaded, nullptr);
    const auto converted = valuesIn (firstDataOf (*loaded));
    ASSERT_EQ (converted.size(), 588);
    // The source counts up from 2000, so 2006 is its value at index 6, now found at index 10.
    EXPECT_EQ (converted[10], 2000 + 6) << "the KR2's first amp parameter is the KR5's parameter 10";
    // Both arrays have 588 values (4 * 147), so the size alone would not show that a conversion
    // took place.
    EXPECT_NE (converted, kr2Values);

    ASSERT_TRUE (devices.getBlocks().startBlockPaste (amp, loaded));
    ASSERT_TRUE (finishOperation (ops.blockPaste));
    EXPECT_EQ (deviceValues (amp), converted);
}
