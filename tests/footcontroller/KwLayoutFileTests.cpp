/*
 * Exercises saving foot-switch layouts as XML and reading them back: round trips, a byte
 * comparison, partial or broken documents, and the translation of block positions between devices.
 * Generated layouts vary their fields, so that a swapped or dropped one shows up in a comparison.
 * Writing and reading answer with an error text, empty on success, and reading also reports the
 * device version found in the file. The translation is tested on its own, with both device
 * versions handed to it directly.
 */
#include "footcontroller/KwLayoutFile.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
/** The KR5 on firmware 8.02. */
DeviceVersionInfo kr5At (int major, int minor, int model = 18)
{
    DeviceVersionInfo identity;
    identity.major = major;
    identity.minor = minor;
    identity.model = (juce::uint8) model;
    return identity;
}

/** A layout whose every field tells it apart (seed), negative numbers and marked-up text included. */
KwLayout sampleLayout (int seed)
{
    // The values come from the seed and the switch number alone, so a seed gives the same layout
    // each time. The checked-in file was made for seed 1, so a change to these formulas needs a
    // new expected file.
    KwLayout layout;
    // Seeds 3 and 7 give layouts marked not valid, so the nine-layout test carries those through a
    // file too.
    layout.valid = seed % 4 == 3 ? 0 : 1;
    // The angle brackets, ampersand and quotes have to be escaped in an XML attribute.
    layout.name = "Layout <" + juce::String (seed) + "> & \"Co\"";

    for (int s = 0; s < KwLayout::numSwitches; ++s)
    {
        auto& record = layout.switches[(size_t) s];
        // -1 means no override and comes up where seed + s is a multiple of 5, such as switch 4 of
        // seed 1; other switches get 0 to 23.
        record.perPresetOverride = (seed + s) % 5 == 0 ? -1 : (seed + s) % 24;

        for (auto* half : { &record.tap, &record.hold })
        {
            // The hold half is offset by 3 so that swapped halves are noticed: seed 1, switch 2
            // gives 114 for tap and 117 for hold.
            const auto k = seed * 100 + s * 7 + (half == &record.tap ? 0 : 3);
            // Adding 3 does not change the remainder by 3, so both halves of a switch share this
            // flag; 114 and 117 both give 0.
            half->valid = (juce::uint8) (k % 3 != 0);
            half->category = k % 14;
            half->function = k % 97;
            half->displayFunc = k % 5;
            // Even switches get a text, "Sw 114" for k 114, and odd ones cover the empty string.
            half->displayCustom = s % 2 == 0 ? "Sw " + juce::String (k % 1000) : juce::String();
            // The reader leaves a hold half's ring colour at 0, as the version 1 case checks, so
            // the sample does not set one.
            half->ringColor = half == &record.tap ? k % 13 : 0;

            // For k 114 the six params are 2, 3, 4, -4, -3 and -2.
            for (int i = 0; i < 6; ++i)
                half->params[(size_t) i] = (k + i) % 9 - 4;

            for (int i = 0; i < 3; ++i)
            {
                // For k 114 the links are 4, 5, 6 and the views 2, 0, 2.
                half->links[(size_t) i] = (k + i) % 10;
                half->views[(size_t) i] = (k + 2 * i) % 4;
            }
        }
    }

    return layout;
}

void expectSameLayouts (const KwLayoutArray& a, const KwLayoutArray& b)
{
    // Differing sizes must stop here, before the loop indexes both arrays. The ASSERT leaves this
    // helper only; the calling test goes on.
    ASSERT_EQ (a.size(), b.size());

    for (int i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i]->valid, b[i]->valid) << i;
        EXPECT_EQ (a[i]->name, b[i]->name) << i;

        for (int s = 0; s < KwLayout::numSwitches; ++s)
            EXPECT_TRUE (a[i]->switches[(size_t) s] == b[i]->switches[(size_t) s]) << "layout " << i << " switch " << s;
    }
}

/** Reads a document written as text into a file of the folder. */
juce::String openText (const TestFolder& folder, const juce::String& text, KwLayoutArray& layouts, DeviceVersionInfo& fromFile,
                       const DeviceVersionInfo& device = kr5At (8, 2))
{
    // The one file name is reused, so each call replaces the document of the call before.
    const auto file = folder.getFile().getChildFile ("test.kwlayout");
    EXPECT_TRUE (file.replaceWithText (text));
    return KwLayoutFile::read (file, layouts, fromFile, device);
}

/** The expected file of one layout, checked in beside this test. */
juce::File expectedOneLayoutFile()
{
    // The macro has to hold an absolute path, as juce::File expects one.
    return juce::File (KR5_FOOTCONTROLLER_TEST_DATA).getChildFile ("one-layout.kwlayout");
}
} // namespace

//==============================================================================
TEST (KwLayoutFilesTest, NineLayoutsWrittenAndReadBackAreTheSame)
{
    TestFolder folder;
    KwLayoutArray layouts;

    for (int i = 0; i < 9; ++i)
        layouts.add (new KwLayout (sampleLayout (i + 1)));

    const auto file = folder["all.kwlayout"];
    ASSERT_EQ (KwLayoutFile::write (file, layouts, kr5At (8, 2)), "");

    KwLayoutArray read;
    DeviceVersionInfo fromFile;
    ASSERT_EQ (KwLayoutFile::read (file, read, fromFile, kr5At (8, 2)), "");
    expectSameLayouts (read, layouts);
    EXPECT_EQ (fromFile.model, 18);
    EXPECT_EQ (fromFile.major, 8);
    EXPECT_EQ (fromFile.minor, 2);
}

TEST (KwLayoutFilesTest, OneLayoutIsWrittenByteForByteAsTheExpectedFile)
{
    TestFolder folder;
    KwLayoutArray layouts;
    layouts.add (new KwLayout (sampleLayout (1)));
    const auto file = folder["one.kwlayout"];

    // The beta flag of the device's major is not written.
    ASSERT_EQ (KwLayoutFile::write (file, layouts, kr5At (0x40 | 8, 2)), "");

    // Both files are loaded as raw bytes, so that line endings and attribute order count as well.
    juce::MemoryBlock written, expected;
    ASSERT_TRUE (file.loadFileAsData (written));
    ASSERT_TRUE (expectedOneLayoutFile().loadFileAsData (expected)) << expectedOneLayoutFile().getFullPathName();
    EXPECT_EQ (written, expected);

    // The comparison above does not stop the test, so these checks still run and help to show
    // whether the header, the line endings or the indentation differ.
    const auto text = written.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KW-Layouts version=\"2\" deviceId=\"18\" deviceMajor=\"8\""));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    EXPECT_TRUE (text.contains ("\r\n    <Switch>\r\n      <tap "));
    EXPECT_TRUE (text.contains ("\r\n        <layout-link link1="));
}

TEST (KwLayoutFilesTest, AFailedWriteTellsSoAndLeavesTheEarlierFile)
{
    TestFolder folder;
    KwLayoutArray layouts;
    layouts.add (new KwLayout (sampleLayout (2)));

    // A file under a plain file cannot be created; a folder cannot be replaced by a file.
    const auto blocker = folder["blocker"];
    ASSERT_TRUE (blocker.replaceWithText ("earlier"));
    ASSERT_TRUE (folder["a folder"].createDirectory());

    // The third target, an empty File, names no path at all and must give the same error.
    for (auto target : { blocker.getChildFile ("x.kwlayout"), folder["a folder"], juce::File() })
        EXPECT_EQ (KwLayoutFile::write (target, layouts, kr5At (8, 2)), "Unable to create file.") << target.getFullPathName();

    EXPECT_EQ (blocker.loadFileAsString(), "earlier");
    EXPECT_TRUE (folder["a folder"].isDirectory());
}

TEST (KwLayoutFilesTest, TheReadersTakeWhatTheFileHoldsAndDefaultTheRest)
{
    const juce::String v2Head = "<KW-Layouts version=\"2\" deviceId=\"18\" deviceMajor=\"8\" deviceMinor=\"2\">";
    // Each case pairs a document with a check of what was read; all of them are expected to be
    // read without an error, however little they hold.
    const struct
    {
        const char* what;
        juce::String text;
        std::function<void (const KwLayoutArray&, const DeviceVersionInfo&)> check;
    } cases[] {
        { "a switch without override reads -1",
          v2Head + "<KW-Layout valid=\"1\" name=\"A\"><Switch><tap valid=\"1\" category=\"2\"/></Switch>"
                   "<Switch><per-preset-override/></Switch><Switch><per-preset-override value=\"7\"/></Switch></KW-Layout></KW-Layouts>",
          [] (const KwLayoutArray& l, const DeviceVersionInfo&)
          {
              ASSERT_EQ (l.size(), 1);
              // Switch 0 has no override element and switch 1 has one without a value; both count
              // as no override.
              EXPECT_EQ (l[0]->switches[0].perPresetOverride, -1);
              EXPECT_EQ (l[0]->switches[1].perPresetOverride, -1);
              EXPECT_EQ (l[0]->switches[2].perPresetOverride, 7);
              EXPECT_EQ (l[0]->switches[0].tap.category, 2);
          } },
        { "version 1 is one layout without links and overrides",
          "<Layout version=\"1\" deviceId=\"18\" deviceMajor=\"8\" deviceMinor=\"2\" valid=\"1\" name=\"Old\"><Switch>"
          "<tap valid=\"1\" category=\"3\" function=\"4\" displayFunc=\"1\" displayCustom=\"Hi\" ringColor=\"5\"><param value=\"9\"/>"
          "<layout-link link1=\"4\" view1=\"2\"/></tap><hold valid=\"1\" category=\"6\" ringColor=\"8\"/>"
          "<per-preset-override value=\"3\"/></Switch></Layout>",
          [] (const KwLayoutArray& l, const DeviceVersionInfo&)
          {
              ASSERT_EQ (l.size(), 1);
              const auto& s = l[0]->switches[0];
              EXPECT_EQ (l[0]->name, "Old");
              EXPECT_EQ (s.tap.category, 3);
              EXPECT_EQ (s.tap.function, 4);
              EXPECT_EQ (s.tap.displayCustom, "Hi");
              EXPECT_EQ (s.tap.ringColor, 5);
              EXPECT_EQ (s.tap.params[0], 9);
              // The document does hold a link of 4, a view of 2 and an override of 3, but a
              // version 1 file is read without them, so the defaults remain.
              EXPECT_EQ (s.tap.links[0], 0);
              EXPECT_EQ (s.tap.views[0], 0);
              EXPECT_EQ (s.hold.category, 6);
              EXPECT_EQ (s.hold.ringColor, 0) << "the hold half has no ring colour";
              EXPECT_EQ (s.perPresetOverride, -1);
          } },
        { "a 13th switch and a 7th param are ignored, a missing param reads 0, numbers are strict",
          [&]
          {
              // The lambda is called on the spot, because the text needs a loop that an
              // initializer cannot hold.
              juce::String switches;

              // The functions number the switches from 1 to 13, so index 11 must end up with 12
              // and the thirteenth has no place.
              for (int s = 0; s < 13; ++s)
                  switches << "<Switch><tap valid=\"1\" function=\"" << (s + 1) << "\"/></Switch>";

              return v2Head + "<KW-Layout valid=\"1\"><Switch><tap valid=\"1\" category=\"-12\" function=\"x\" displayFunc=\"+3\" "
                              "ringColor=\"12a\"><param value=\"1\"/><param value=\"2\"/><param/><param value=\"4\"/>"
                              "<param value=\"5\"/><param value=\"6\"/><param value=\"7\"/></tap></Switch></KW-Layout>"
                              "<KW-Layout valid=\"0\" name=\"B\">" + switches + "</KW-Layout></KW-Layouts>";
          }(),
          [] (const KwLayoutArray& l, const DeviceVersionInfo&)
          {
              ASSERT_EQ (l.size(), 2);
              const auto& tap = l[0]->switches[0].tap;
              EXPECT_EQ (tap.category, -12);
              // Text that is not wholly a number reads as 0: "x", and also "12a", which is not cut
              // down to 12. A leading sign is accepted, so "+3" gives 3.
              EXPECT_EQ (tap.function, 0);
              EXPECT_EQ (tap.displayFunc, 3);
              EXPECT_EQ (tap.ringColor, 0);
              // The third param has no value but keeps its place as 0, so those after it do not
              // move up; the seventh is dropped.
              EXPECT_EQ (tap.params, (std::array<juce::int32, 6> { 1, 2, 0, 4, 5, 6 }));
              EXPECT_EQ (l[1]->valid, 0) << "a layout not valid is still read";
              EXPECT_EQ (l[1]->switches[11].tap.function, 12);
          } },
        { "no deviceId counts as model 0, and a root without layouts gives none",
          "<Anything version=\"2\"/>",
          [] (const KwLayoutArray& l, const DeviceVersionInfo& fromFile)
          {
              // The root's tag name is not checked, so a version of 2 is enough for "Anything" to
              // be read as an empty set.
              EXPECT_EQ (l.size(), 0);
              EXPECT_EQ (fromFile.model, 0);
          } },
    };

    TestFolder folder;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KwLayoutArray layouts;
        DeviceVersionInfo fromFile;
        // A failed read has to end the test before the check looks into the layouts. An ASSERT
        // inside the check ends only that lambda.
        ASSERT_EQ (openText (folder, c.text, layouts, fromFile, kr5At (8, 2)), "");
        c.check (layouts, fromFile);
    }
}

TEST (KwLayoutFilesTest, FilesThatCannotBeReadTellWhyAndGiveNoLayouts)
{
    TestFolder folder;
    ASSERT_TRUE (folder["a folder"].createDirectory());

    const struct
    {
        const char* what;
        juce::String text; ///< written to a file, unless the target below is used
        juce::File target;
        const char* error;
    } cases[] {
        { "an empty path", {}, juce::File(), "Unable to open file." },
        { "a folder", {}, folder["a folder"], "Unable to open file." },
        { "a missing file", {}, folder["missing.kwlayout"], "Unable to open file." },
        { "malformed XML", "<KW-Layouts version=\"2\"><KW-Layout>", {}, "Unable to open file." },
        { "no version", "<KW-Layouts deviceId=\"18\"><KW-Layout valid=\"1\"/></KW-Layouts>", {}, "Bad file version." },
        { "version 3", "<KW-Layouts version=\"3\"><KW-Layout valid=\"1\"/></KW-Layouts>", {}, "Bad file version." },
        { "a text version", "<KW-Layouts version=\"two\"><KW-Layout valid=\"1\"/></KW-Layouts>", {}, "Bad file version." },
    };

    for (auto& c : cases)
    {
        KwLayoutArray layouts;
        DeviceVersionInfo fromFile;
        // Rows without text read their target directly, since openText would create a file where
        // the row needs a missing one, a folder or no path.
        const auto error = c.text.isNotEmpty() ? openText (folder, c.text, layouts, fromFile)
                                               : KwLayoutFile::read (c.target, layouts, fromFile, kr5At (8, 2));
        EXPECT_EQ (error, c.error) << c.what;
        // The documents with a bad version do contain a layout, so an empty array shows that none
        // of it was handed over.
        EXPECT_TRUE (layouts.isEmpty()) << c.what;
    }

    KwLayout layout;
    KwLayoutArray layouts;
    // The two element readers can also be called directly, and answer a null element with an error
    // text.
    EXPECT_EQ (KwLayoutFile::readLayoutV1 (nullptr, layout), "Bad file.");
    EXPECT_EQ (KwLayoutFile::readLayoutsV2 (nullptr, layouts), "Bad file.");
}

TEST (KwLayoutFilesTest, BlockReferencesMoveBetweenModelsAndFirmware)
{
    // A value is a position in the old device's list. It is looked up there as a block id, and the
    // first position of that id in the new list replaces it, or -1 if there is none. Position 50
    // on 8.01 is block 191, which 8.02 has at 51; position 50 on 8.02 is block 75, which 8.01
    // lacks, so it becomes -1.
    const struct
    {
        const char* what;
        DeviceVersionInfo from, to;
        // The function picks the list: with function 0, position 43 is an emptied entry holding 0,
        // and the first 0 in the other list is at 8.
        int category, function, value, expected;
        bool layoutValid = true, halfValid = true;
    } cases[] {
        { "8.01 block 191 into 8.02", kr5At (8, 1), kr5At (8, 2), 4, 3, 50, 51 },
        { "8.02 block 143 into 8.01", kr5At (8, 2), kr5At (8, 1), 4, 3, 83, 82 },
        { "a beta major counts as its release", kr5At (0x40 | 8, 1), kr5At (8, 2), 4, 3, 50, 51 },
        { "past the list", kr5At (8, 2), kr5At (8, 1), 4, 3, 84, -1 },
        { "negative", kr5At (8, 2), kr5At (8, 1), 4, 3, -2, -1 },
        { "block 75 is not before 8.02", kr5At (8, 2), kr5At (8, 1), 4, 3, 50, -1 },
        { "function 0 on a 0 position finds the first 0", kr5At (8, 2), kr5At (8, 1), 4, 0, 43, 8 },
        { "same model and firmware changes nothing", kr5At (8, 2), kr5At (8, 2), 4, 3, 200, 200 },
        { "another category is not a block", kr5At (8, 1), kr5At (8, 2), 5, 3, 50, 50 },
        { "a half not valid stays", kr5At (8, 1), kr5At (8, 2), 4, 3, 50, 50, true, false },
        { "a layout not valid stays", kr5At (8, 1), kr5At (8, 2), 4, 3, 50, 50, false, true },
        { "model 17 block 58 into the KR5", kr5At (8, 2, 17), kr5At (8, 2), 4, 3, 0, 0 },
        { "model 17 block 2 into the KR5", kr5At (8, 2, 17), kr5At (8, 2), 4, 3, 6, 8 },
        { "a model without a list", kr5At (8, 2, 7), kr5At (8, 2), 4, 3, 5, -1 },
        { "into a model without a list", kr5At (8, 2), kr5At (8, 2, 7), 4, 3, 5, -1 },
    };

    for (auto& c : cases)
    {
        KwLayoutArray layouts;
        auto* layout = layouts.add (new KwLayout());
        layout->valid = c.layoutValid ? 1 : 0;

        // Both halves get the same data, so a translation that handled only one of them would
        // fail.
        for (auto* half : { &layout->switches[7].tap, &layout->switches[7].hold })
        {
            half->valid = c.halfValid ? 1 : 0;
            half->category = c.category;
            half->function = c.function;
            // The first param holds the block position; 11 to 15 are markers for params that must
            // stay as they are.
            half->params = { c.value, 11, 12, 13, 14, 15 };
        }

        // Values change only for category 4, in a valid half of a valid layout. Equal versions
        // leave even 200 alone, though the list has 84 entries, while between different versions
        // 84, one past the last position, becomes -1.
        KwLayoutFile::remapBlockValues (layouts, c.from, c.to);

        for (auto* half : { &layout->switches[7].tap, &layout->switches[7].hold })
        {
            EXPECT_EQ (half->params[0], c.expected) << c.what;
            EXPECT_EQ (half->params[1], 11) << c.what;
            EXPECT_EQ (half->function, c.function) << c.what;
        }
    }
}
