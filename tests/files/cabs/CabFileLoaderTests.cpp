/*
 * Writes cab SysEx, IR, WAV and unusable files to a temporary folder, loads them through the
 * converter and checks the records that come back. The helpers build valid bytes from a decaying
 * signal; tests then damage, shorten or relabel them. A record carries its outcome in ok,
 * errorCode and name, and its content in left or, for a finedex cab, in raw. One test walks a
 * whole file list with loadAll, others load single files or hand SysEx over in memory.
 */
#include "CabTestHelpers.h"
#include "WavTestHelpers.h"
#include "files/cabs/CabSysEx.h"
#include "files/cabs/IrFile.h"
#include "protocol/IrScrambler.h"

#include <cmath>
#include <limits>

namespace
{
// Each value depends only on its index, so a short signal equals the start of a longer one. The
// values are rounded to single, so they survive formats that store singles and can be compared
// exactly after loading.
std::vector<double> decaying (int count)
{
    std::vector<double> samples ((size_t) count);

    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = (double) (float) (std::cos (i * 0.3) * std::exp (-i / 200.0));

    return samples;
}

// The word count doubles as the sample count, which is 8 more than fit behind the header.
// Comparisons therefore go through cabImageToSamples and not through the signal itself.
CabImage cabImage (juce::uint8 tag, int words, const juce::String& name)
{
    CabImage image;
    EXPECT_TRUE (buildCabImage (decaying (words), tag, name, words, image));
    return image;
}

juce::MemoryBlock standardCabFile (const CabImage& image)
{
    juce::MemoryBlock out;
    EXPECT_TRUE (buildCabMessages (image, 2, 5, deviceOf (Model::kr5), nullptr, out));
    return out;
}

// Plenex images have their own message builder; standardCabFile serves the 2048 word images,
// finedex ones included.
juce::MemoryBlock plenexCabFile (const CabImage& image)
{
    juce::MemoryBlock out;
    EXPECT_TRUE (buildLongCabMessages (image, Model::kr5, 2, 5, out));
    return out;
}

juce::MemoryBlock irFile (const juce::String& name, const std::vector<double>& samples)
{
    juce::MemoryBlock file;
    EXPECT_TRUE (writeIrFile (name, samples, file));
    return file;
}

/** The words of a legacy cab: 8192 singles, scrambled as the device sends them. */
std::vector<juce::uint32> scrambledSamples (const std::vector<double>& samples)
{
    std::vector<juce::uint32> words;

    for (const auto sample : samples)
        words.push_back (singleBits ((float) sample));

    // Scrambled in place over the whole run. A legacy cab has no header words, so the first pair
    // of samples is also the first scrambled pair.
    IrScrambler::scrambleWords (words.data(), words.size());
    return words;
}
} // namespace

//==============================================================================
TEST (CabFileKind, ComesFromTheExtensionAfterTheLastSeparator)
{
    // Letter case is ignored and only the last extension counts. A name that is nothing but an
    // extension still qualifies, while a dot in a folder name, as in /a.wav/mic, does not.
    const std::pair<const char*, CabFileInfo::FileKind> cases[] {
        { "/a/cab.syx", CabFileInfo::cabSysExFile },
        { "/a/CAB.SYX", CabFileInfo::cabSysExFile },
        { "/a/room.Ir", CabFileInfo::irFile },
        { "/a/mic.WAV", CabFileInfo::wavFile },
        { "/a/.wav", CabFileInfo::wavFile },
        { "/a/mic.bwf", CabFileInfo::otherFile },
        { "/a/mic.wav.txt", CabFileInfo::otherFile },
        { "/a.wav/mic", CabFileInfo::otherFile },
        { "/a/mic", CabFileInfo::otherFile },
        { "", CabFileInfo::otherFile },
    };

    for (const auto& [path, kind] : cases)
        EXPECT_EQ (classifyCabFile (path), kind) << path;
}

//==============================================================================
TEST_F (ConverterTest, EveryKindOfFileLoadsIntoARecord)
{
    struct Case
    {
        const char* file;
        juce::MemoryBlock bytes;
        bool ok;
        juce::uint32 error;
        const char* name;
    };

    const auto standard = standardCabFile (cabImage (CabImage::standardTag, 2048, "Green 25"));
    auto brokenCab = standard;
    // Flipping the lowest bit keeps the byte below 0x80, so the message framing stays intact and
    // only the checksum can reject it.
    brokenCab[20] = (char) (brokenCab[20] ^ 1); // the first data message's checksum no longer holds
    auto truncatedIr = irFile ("Cut", decaying (100));
    // Cuts bytes off the end, so the file still begins as a proper IR file and the failure comes
    // from its missing samples.
    truncatedIr.setSize (truncatedIr.getSize() - 600);
    auto rateZero = wavBytes ({ samplesWith (100, { { 0, 1.0f } }) });
    setWavRate (rateZero, 0);
    const auto text = juce::MemoryBlock ("RIFF but not a WAV file", 23);

    // Cabs and IR files take the name stored inside them, WAVs the file name without extension,
    // and failures the full file name. A file that starts as a cab but fails to parse has error 0,
    // unlike one that is no cab at all, which has 5. The extension decides first: notes.txt holds
    // a valid cab and is refused. The order of the rows matters, since paths and records are
    // matched by index.
    const Case cases[] {
        { "Cab.SYX", standard, true, 0, "Green 25" },
        { "Big.syx", plenexCabFile (cabImage (CabImage::plenexTag, 65536, "Full Stack")), true, 0, "Full Stack" },
        { "Fine.syx", standardCabFile (cabImage (CabImage::finedexTag, 2048, "Fine")), false, 4, "Fine.syx" },
        { "Legacy.syx", legacySequence (scrambledSamples (decaying (8192))), true, 0, "" },
        { "Preset.syx", toBlock (makeFrame (Model::kr5, Fn::presetHeader, { 1, 2, 3 })), false, 5, "Preset.syx" },
        { "Data first.syx", toBlock (makeFrame (Model::kr5, Fn::cabData, { 0, 0 })), false, 5, "Data first.syx" },
        { "Other maker.syx", toBlock ({ 0xF0, 0x41, 0x10, 0x42, 0x12, 0x7A, 0x00, 0xF7 }), false, 5, "Other maker.syx" },
        { "Short.syx", toBlock ({ 0xF0, 0x00, 0x7E, 0x4B, 0x12 }), false, 5, "Short.syx" },
        { "Empty.syx", {}, false, 5, "Empty.syx" },
        { "Broken.syx", brokenCab, false, 0, "Broken.syx" },
        { "Room.ir", irFile ("Room Mic", decaying (500)), true, 0, "Room Mic" },
        { "Cut.ir", truncatedIr, false, 0, "Cut.ir" },
        { "Mono.wav", wavBytes ({ samplesWith (100, { { 0, 1.0f } }) }), true, 0, "Mono" },
        { "Three.wav", wavBytes ({ samplesWith (10), samplesWith (10), samplesWith (10) }), false, 6, "Three.wav" },
        { "Text.wav", text, false, 7, "Text.wav" },
        { "Rate 0.wav", rateZero, false, 7, "Rate 0.wav" },
        { "notes.txt", standard, false, 2, "notes.txt" },
    };

    juce::StringArray paths;

    for (const auto& c : cases)
        paths.add (write (c.file, c.bytes).getFullPathName());

    // These three go behind the table, so their records are found at its size, plus 1 and plus 2.
    // Each still gets a record, even the empty path.
    folder["Folder"].createDirectory();
    paths.add (folder["Folder"].getFullPathName());
    paths.add (folder["missing.wav"].getFullPathName());
    paths.add ({});

    converter.setFileList (paths);
    converter.loadAll();
    const auto& list = converter.getCabList();
    ASSERT_EQ (list.size(), (size_t) paths.size());

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& info = *list[i];
        SCOPED_TRACE (cases[i].file);
        EXPECT_EQ (info.path, paths[(int) i]);
        EXPECT_EQ (info.fileKind, classifyCabFile (cases[i].file));
        EXPECT_EQ (info.ok, cases[i].ok);
        EXPECT_EQ (info.errorCode, cases[i].error);
        EXPECT_EQ (info.name, cases[i].name);
        // Set for SysEx and IR files even when decoding fails, and not for WAVs.
        EXPECT_EQ (info.fileRead, info.fileKind == CabFileInfo::cabSysExFile || info.fileKind == CabFileInfo::irFile);
        // Covers WAVs as well as IR files, but only those that loaded; a cab from SysEx is left
        // out.
        EXPECT_EQ (info.isIrFile, info.ok && (info.fileKind == CabFileInfo::irFile || info.fileKind == CabFileInfo::wavFile));

        if (info.ok)
        {
            EXPECT_EQ (info.channels, 1);
        }
    }

    const auto& folderRecord = *list[std::size (cases)];
    EXPECT_FALSE (folderRecord.ok);
    EXPECT_EQ (folderRecord.errorCode, (juce::uint32) CabFileInfo::notAFile);
    EXPECT_EQ (folderRecord.name, "Folder");

    const auto& missing = *list[std::size (cases) + 1];
    EXPECT_EQ (missing.errorCode, (juce::uint32) CabFileInfo::unreadableWav);
    EXPECT_EQ (missing.name, "missing.wav");

    const auto& empty = *list[std::size (cases) + 2];
    EXPECT_EQ (empty.errorCode, (juce::uint32) CabFileInfo::notAFile);
    EXPECT_EQ (empty.name, "");

    // The list is walked once; a new list starts from its first file with no records.
    CabFileInfo info;
    // loadAll has used up the list, so there is no further file to give.
    EXPECT_FALSE (CabFileLoader (converter, info));
    // This empties the record list, so the references taken from it above must not be used from
    // here on.
    converter.setFileList (juce::StringArray (paths[0]));
    EXPECT_TRUE (converter.getCabList().empty());
    EXPECT_TRUE (CabFileLoader (converter, info));
    EXPECT_EQ (info.name, "Green 25");
    converter.clearCabList();
    EXPECT_TRUE (converter.getCabList().empty());
}

TEST_F (ConverterTest, ARelativePathIsTakenFromTheWorkingFolder)
{
    write ("Relative.syx", standardCabFile (cabImage (CabImage::standardTag, 2048, "Relative")));
    // The working folder belongs to the whole process, so it is put back straight after the load
    // and before any check. The load has to happen in between, as that is when the relative path
    // is resolved.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.getFile().setAsCurrentWorkingDirectory();
    const auto info = load ("Relative.syx");
    previous.setAsCurrentWorkingDirectory();

    EXPECT_TRUE (info.ok);
    EXPECT_EQ (info.path, folder["Relative.syx"].getFullPathName());
}

TEST_F (ConverterTest, CabSysExGivesItsSamplesAndName)
{
    const auto image = cabImage (CabImage::standardTag, 2048, "Green 25");
    const auto standard = load ("Standard.syx", standardCabFile (image));

    std::vector<double> samples;
    ASSERT_TRUE (cabImageToSamples (image, samples));
    EXPECT_EQ (standard.left, samples);
    // The count covers the 2040 samples behind the header, while left is filled up to 2048.
    EXPECT_EQ (standard.sampleCount, 2040);
    EXPECT_FALSE (standard.legacyFormat);
    // Once the samples are decoded the SysEx is not kept; raw is filled for a cab that cannot be
    // decoded, as the finedex test below shows.
    EXPECT_TRUE (standard.raw.isEmpty());

    const auto plenexImage = cabImage (CabImage::plenexTag, 65536, "Full Stack");
    const auto plenex = load ("Plenex.syx", plenexCabFile (plenexImage));
    ASSERT_TRUE (cabImageToSamples (plenexImage, samples));
    EXPECT_EQ (plenex.left, samples);
    EXPECT_EQ (plenex.sampleCount, 65536);

    // A legacy cab comes unscrambled, its 8192 samples without a name; a short one is padded.
    const auto original = decaying (8192);
    const auto legacy = load ("Legacy.syx", legacySequence (scrambledSamples (original)));
    EXPECT_TRUE (legacy.legacyFormat);
    // The count stays at that of a standard cab although left holds all 8192 samples.
    EXPECT_EQ (legacy.sampleCount, 2040);
    EXPECT_EQ (legacy.left, original);

    const auto shortLegacy = load ("Short legacy.syx", legacySequence (scrambledSamples (decaying (300))));
    ASSERT_TRUE (shortLegacy.ok);
    ASSERT_EQ (shortLegacy.left.size(), 8192u);
    // Index 299 is the last sample sent and 300 the first one padded. The longer signal serves as
    // reference because its values depend on the index alone.
    EXPECT_EQ (shortLegacy.left[299], original[299]);
    EXPECT_EQ (shortLegacy.left[300], 0.0);
}

TEST_F (ConverterTest, AFinedexCabIsKeptAsItsSysEx)
{
    const auto bytes = standardCabFile (cabImage (CabImage::finedexTag, 2048, "Fine"));
    const auto info = load ("Fine.syx", bytes);

    EXPECT_EQ (info.errorCode, (juce::uint32) CabFileInfo::finedexCab);
    // The complete SysEx is kept, byte for byte, because a later conversion takes the scrambled
    // words from it. The load still counts as an error, with no samples.
    EXPECT_EQ (info.raw, bytes);
    EXPECT_TRUE (info.left.empty());
}

TEST_F (ConverterTest, SysExInMemoryReadsLikeAFile)
{
    const auto image = cabImage (CabImage::standardTag, 2048, "Browser Cab");
    CabFileInfo info;
    // A marker: reading from memory has to leave the path to the caller, and fileRead stays false
    // as no file was involved.
    info.path = "kept";
    converter.readCabSysEx (standardCabFile (image), info);

    EXPECT_TRUE (info.ok);
    EXPECT_EQ (info.name, "Browser Cab");
    EXPECT_EQ (info.path, "kept");
    EXPECT_EQ (info.left.size(), 2048u);
    EXPECT_FALSE (info.fileRead);

    // A parse that fails leaves ok and the error as they were; a start that is no cab is error 5.
    auto broken = standardCabFile (image);
    // The byte just ahead of the final F7. Changing its lowest bit keeps the message complete but
    // makes the parse fail.
    broken[broken.getSize() - 2] = (char) (broken[broken.getSize() - 2] ^ 1);

    CabFileInfo previous;
    previous.ok = true;
    // Preset to values a fresh record would not have, so the checks can tell untouched fields from
    // fields that were reset.
    previous.errorCode = 3;
    converter.readCabSysEx (broken, previous);
    EXPECT_TRUE (previous.ok);
    EXPECT_EQ (previous.errorCode, 3u);

    converter.readCabSysEx (toBlock (makeFrame (Model::kr5, Fn::presetHeader)), previous);
    EXPECT_FALSE (previous.ok);
    EXPECT_EQ (previous.errorCode, (juce::uint32) CabFileInfo::notACab);
}

TEST_F (ConverterTest, HostileCabSysExGivesNoSamples)
{
    const auto standard = standardCabFile (cabImage (CabImage::standardTag, 2048, "Green 25"));
    const auto header = messagesOf (standard).front();

    std::vector<juce::MemoryBlock> hostile;
    hostile.push_back (juce::MemoryBlock (standard.getData(), standard.getSize() - 1));       // no final F7
    hostile.push_back (toBlock (header));                                                   // a header alone
    hostile.push_back (joined ({ header, header }));                                       // two headers
    hostile.push_back (joined ({ header, makeFrame (Model::kr5, Fn::presetData, { 0 }) })); // a stranger
    hostile.push_back (toBlock (makeFrame (Model::kr5, Fn::cabHeader, { 0x7F, 0x7F, 0x7F, 0x7F }))); // 2^14 words announced, none sent

    Bytes garbage (5000);

    // The mask keeps the bytes below 0x80, so none can start or end a message. Index 1 gives 7919
    // & 0x7F = 111 and index 2 gives 94.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (juce::uint8) ((i * 7919) & 0x7F);

    hostile.push_back (joined ({ header, garbage }));

    for (size_t i = 0; i < hostile.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto info = load ("Hostile.syx", hostile[i]);
        EXPECT_FALSE (info.ok);
        EXPECT_TRUE (info.left.empty());
        EXPECT_EQ (info.name, "Hostile.syx");
        CabImage out;
        // A record that failed to load must not convert either, whatever it kept of the file.
        EXPECT_FALSE (buildCabSysEx (converter, info, IrProcessingMode::none, CabResolution::standard, out));
    }
}

//==============================================================================
TEST_F (ConverterTest, IrFilesGiveTheirSamples)
{
    const auto samples = decaying (700);
    const auto info = load ("Room.ir", irFile ("Room Mic", samples));

    EXPECT_EQ (info.left, samples);
    EXPECT_EQ (info.sampleCount, 700);
    EXPECT_FALSE (info.skipProcessing);

    // Samples that are not numbers do not decode.
    auto notNumbers = samples;
    // Writing accepts this value, so the refusal has to come from reading. Like the shortened IR
    // file above, it fails with error 0 and keeps its file name.
    notNumbers[10] = std::numeric_limits<double>::quiet_NaN();
    const auto broken = load ("Broken.ir", irFile ("Broken", notNumbers));
    EXPECT_FALSE (broken.ok);
    EXPECT_EQ (broken.errorCode, 0u);
    EXPECT_EQ (broken.name, "Broken.ir");
}
