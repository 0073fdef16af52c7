/*
 * Tests how the program's settings are loaded, corrected, saved and reported on when something
 * goes wrong. The fixture places each path in a temporary folder and collects notices on its own
 * board, so a test can write a settings file, load it, change values and read the keys back from
 * disk. A save only reaches the disk after a delay or when the settings object is destroyed, which
 * is why many tests reset the object before they look at the file. The helpers ahead of the
 * fixture supply, for each type of key, values to store and the values expected in the next run.
 */
#include "platform/NoticeBoard.h"
#include "platform/ProgramVersion.h"
#include "settings/KR5GlobalConfiguration.h"
#include "support/JuceXmlBreakers.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <limits>
#include <map>
#include <set>
#include <type_traits>

#if JUCE_LINUX
 #include <fcntl.h>
 #include <linux/fs.h>
 #include <sys/ioctl.h>
 #include <unistd.h>
#endif

namespace
{
using KeyValues = std::map<juce::String, juce::String>;

/** Makes a folder read-only while it lives: by its mode, and for a process that ignores modes
    (root) by the file system's immutable flag where the file system has one. */
class ReadOnlyFolder
{
public:
    // The mode has to change before the flag is set, because an immutable folder refuses a change
    // of mode.
    explicit ReadOnlyFolder (const juce::File& folderToProtect) : folder (folderToProtect)
    {
        folder.setReadOnly (true);
        setImmutable (true);
    }

    // Undoes the constructor's steps in reverse: while the flag is set, the mode cannot be
    // restored. The folder must be writable again before the next case or the temporary folder's
    // cleanup can delete what is in it.
    ~ReadOnlyFolder()
    {
        setImmutable (false);
        folder.setReadOnly (false);
    }

    /** True when no file can be made in the folder. */
    bool isReadOnly() const
    {
        // Tries to create a real file rather than asking for permissions, since the mode bits say
        // nothing about what root may do and the flag may not have been set.
        const auto probe = folder.getChildFile ("probe");

        if (probe.create().failed())
            return true;

        probe.deleteFile();
        return false;
    }

private:
    // Failures are ignored here, as not every file system has the flag. A caller finds out through
    // isReadOnly whether the protection took hold.
    void setImmutable (bool shouldBeImmutable) const
    {
       #if JUCE_LINUX
        // Other users are already stopped by the folder's mode, and changing this flag needs
        // privileges they normally lack.
        if (::geteuid() != 0)
            return;

        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

        if (fd < 0)
            return;

        // The current flags are read first and written back with one bit changed, so that the
        // folder's other attributes survive. If they cannot be read, nothing is written.
        int flags = 0;

        if (::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags = shouldBeImmutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl (fd, FS_IOC_SETFLAGS, &flags);
        }

        ::close (fd);
       #else
        // Elsewhere the mode set by the constructor is the only protection.
        juce::ignoreUnused (shouldBeImmutable);
       #endif
    }

    juce::File folder;
};

/** A value given to a key and the value it reads back with in a new run. */
template <typename Value>
struct RoundTrip
{
    Value given;
    Value expected;
};

/** The value that a key reads back with: the saved program version for EDITOR_VERSION, the
    value its range rule makes of it for the rest, a blank text being the default. */
template <typename Value>
Value readBack (const SettingKey<Value>& key, const GlobalConfiguration& settings, const Value& given)
{
    // The type test has to be made at compile time, because the address of a key of another type
    // cannot be compared with that of an int key. The version is stamped by the save, so whatever
    // was given is lost.
    if constexpr (std::is_same_v<Value, int>)
        if (&key == &Setting::editorVersion)
            return ProgramVersion::packed;

    // A key without a limit function takes each value as it is. With one, the function gives the
    // corrected value: 9 for the knob contrast becomes 3.
    const auto value = key.limit != nullptr ? key.limit (given) : given;

    // Emptiness is tested after the rule has run, so a text that the rule reduces to nothing also
    // counts as blank.
    if constexpr (std::is_same_v<Value, juce::String>)
        if (value.isEmpty())
            return settings.getDefault (key);

    return value;
}

/** The other value, and the default again. */
std::vector<RoundTrip<bool>> roundTripsOf (const SettingKey<bool>& key, const GlobalConfiguration& settings,
                                           const juce::File&, const juce::File&)
{
    // The non-default value goes first, as a key that was not stored at all would still read back
    // as its default. The second trip then has to replace the value that the first one left in the
    // file.
    const auto other = ! settings.getDefault (key);
    return { { other, other }, { ! other, ! other } };
}

/** A value in range other than the default, and values out of range or at the ends of int. */
std::vector<RoundTrip<int>> roundTripsOf (const SettingKey<int>& key, const GlobalConfiguration& settings,
                                          const juce::File&, const juce::File&)
{
    std::vector<RoundTrip<int>> trips;

    // Takes the first candidate that is not the default and that the key's rule leaves unchanged.
    // For the IR output format, whose default is 2, the 2 is passed over and 1 is used. A key that
    // accepts none of the three gets only the values below.
    for (auto inRange : { 2, 1, 3 })
    {
        if (inRange != settings.getDefault (key) && (key.limit == nullptr || key.limit (inRange) == inRange))
        {
            trips.push_back ({ inRange, readBack (key, settings, inRange) });
            break;
        }
    }

    // Keys with a rule must bring these into range, while keys without one must return even the
    // two ends of int unchanged.
    for (auto outOfRange : { 9, 0, -5, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
        trips.push_back ({ outOfRange, readBack (key, settings, outOfRange) });

    return trips;
}

/** Doubles that only their shortest exact text brings back, and a far one. */
std::vector<RoundTrip<double>> roundTripsOf (const SettingKey<double>&, const GlobalConfiguration&,
                                             const juce::File&, const juce::File&)
{
    std::vector<RoundTrip<double>> trips;

    // 0.25 is exact in binary, but 0.1 + 0.2 is 0.30000000000000004 and needs 17 digits, so
    // rounding on the way to text would show up here. The expected value is the given one, as no
    // correction applies to these keys.
    for (auto value : { 0.25, 1.0 / 3.0, 0.1 + 0.2, -1.0e300 })
        trips.push_back ({ value, value });

    return trips;
}

/** A plain text, one with white space around it and the characters XML escapes, and a blank one. */
std::vector<RoundTrip<juce::String>> roundTripsOf (const SettingKey<juce::String>& key,
                                                   const GlobalConfiguration& settings, const juce::File&,
                                                   const juce::File&)
{
    std::vector<RoundTrip<juce::String>> trips;

    // The second text needs fromUTF8 because it holds a two-byte character, which the plain
    // constructor does not accept. Its outer spaces show whether a key's rule trims, and readBack
    // works out which result to expect.
    for (const auto& text : { juce::String ("1,7,300"), juce::String::fromUTF8 ("  <a \"b\" & 'c' \xc3\xa9> "),
                              juce::String ("   ") })
        trips.push_back ({ text, readBack (key, settings, text) });

    return trips;
}

/** A folder that exists, and one that does not: Documents for a key that falls back to it,
    except the templates folder, which reading the settings makes. */
std::vector<RoundTrip<juce::File>> roundTripsOf (const FolderSettingKey& key, const GlobalConfiguration&,
                                                 const juce::File& documents, const juce::File& scratch)
{
    const auto existing = scratch.getChildFile ("existing");
    // The key's name makes the path unique. Loading creates the templates folder, so with a shared
    // name a later key would find its "missing" folder in place.
    const auto missing = scratch.getChildFile (juce::String ("missing ") + key.name);
    existing.createDirectory();

    // The templates folder is created when the settings are loaded, so by the time it is read the
    // path exists and no fallback takes place.
    const auto missingReadsAsDocuments = key.fallsBackToDocuments && &key != &Setting::templatesFolder;
    return { { existing, existing }, { missing, missingReadsAsDocuments ? documents : missing } };
}

// Gives each test an empty folder and a notice board of its own. Member order matters: the
// override refers to the board, so it is declared after it and destroyed before it, and the folder
// outlives both.
struct SettingsTest : public ::testing::Test
{
    TestFolder folder;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };

    juce::File settingsFile() const { return folder["config/Vandrel Audio/KR5-Edit/KR5-Edit.settings"]; }
    juce::File documents() const { return folder["Documents"]; }

    // Builds a storage description whose paths lie inside the test folder, so that no real user
    // settings are touched. The default delay of 3000 ms is far longer than these tests should
    // take, so a test that needs the file destroys the settings object, calls saveIfNeeded or
    // passes a short delay.
    SettingsStorage storage (int saveDelay = 3000) const
    {
        SettingsStorage s;
        s.userSettingsFile = settingsFile();
        s.commonSettingsFile = folder["common/Vandrel Audio/KR5-Edit/KR5-Edit.settings"];
        s.documentsFolder = documents();
        s.applicationDataFolder = folder["config/Vandrel Audio/KR5-Edit"];
        s.saveDelayMilliseconds = saveDelay;
        return s;
    }

    // Writes the XML layout that JUCE's PropertiesFile uses, creating the parent folder if needed.
    // A failed ASSERT returns from this helper only, so the calling test is marked as failed but
    // carries on.
    static void writeKeys (const juce::File& file, const KeyValues& keys)
    {
        juce::XmlElement root ("PROPERTIES");

        for (auto& [key, value] : keys)
        {
            auto* entry = root.createNewChildElement ("VALUE");
            entry->setAttribute ("name", key);
            entry->setAttribute ("val", value);
        }

        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (root.writeTo (file));
    }

    // A file that is missing, unparsable or has another root tag gives an empty map. Indexing the
    // result with an absent key gives an empty string, so a test that must tell "absent" from
    // "empty" uses count instead.
    static KeyValues readKeys (const juce::File& file)
    {
        KeyValues keys;

        if (auto root = juce::parseXMLIfTagMatches (file, "PROPERTIES"))
            for (auto* entry : root->getChildWithTagNameIterator ("VALUE"))
                keys[entry->getStringAttribute ("name")] = entry->getStringAttribute ("val");

        return keys;
    }

    /** Loads the settings from a file holding the given keys. */
    std::unique_ptr<KR5GlobalConfiguration> loadFrom (const KeyValues& keys)
    {
        // Replaces the whole settings file, so keys from an earlier call in the same test do not
        // carry over.
        writeKeys (settingsFile(), keys);
        auto settings = std::make_unique<KR5GlobalConfiguration> (storage());
        settings->loadSettings();
        return settings;
    }

    /** Runs the message loop until the condition holds, for at most a few seconds. */
    static bool runUntil (std::function<bool()> condition)
    {
        // JUCE timers fire only while the message loop runs, so sleeping would not let a delayed
        // save happen. At most 250 slices of 20 ms are run, about 5 seconds, and a condition that
        // already holds returns without running the loop.
        for (int i = 0; i < 250 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return condition();
    }
};
} // namespace

TEST_F (SettingsTest, AFirstRunGivesEveryDefaultAndTheSaveWritesEveryKey)
{
    // Held by pointer so that the test can destroy it below and have the pending save written.
    auto settings = std::make_unique<KR5GlobalConfiguration> (storage());
    settings->loadSettings();

    const auto work = documents().getChildFile ("Vandrel Audio").getChildFile ("KR5-Edit");
    EXPECT_EQ (settings->getWorkFolder(), work);
    EXPECT_EQ (settings->get (Setting::snapshotsFolder), work.getChildFile ("presets").getChildFile ("snapshots"));
    EXPECT_EQ (settings->get (Setting::blocksFolder), work.getChildFile ("blocks"));
    EXPECT_EQ (settings->get (Setting::effectDefinitionsFolder), folder["config/Vandrel Audio/KR5-Edit"]);
    EXPECT_EQ (settings->get (Setting::midiIn), "KR5");
    EXPECT_EQ (settings->get (Setting::midiOut), "KR5");
    EXPECT_TRUE (settings->get (Setting::showTooltips));
    EXPECT_FALSE (settings->get (Setting::allowMoreThanOne));
    EXPECT_EQ (settings->get (Setting::irProcessingMode), 3);
    EXPECT_EQ (settings->get (Setting::irOutputFormat), 2);
    EXPECT_EQ (settings->get (Setting::wavImportFormat), 3);
    // The default is a float widened to double, 0.30000001192092896, so a comparison with the
    // double 0.3 would fail. The same digits are expected in the file further down.
    EXPECT_EQ (settings->get (Setting::browserSplitterPreset), (double) 0.3f);
    EXPECT_FALSE (settings->get (Setting::presetsPrompt));
    EXPECT_EQ (settings->get (Setting::kwDevice), 0);
    EXPECT_TRUE (settings->get (Setting::readPresetsAtStartup));
    EXPECT_FALSE (settings->get (Setting::readCabsAtStartup));
    EXPECT_EQ (settings->get (Setting::globalRefreshRate), 1);
    EXPECT_EQ (settings->get (Setting::knobContrast), 3);
    // Zero means that no version has been saved yet; the save below stores the running program's
    // version.
    EXPECT_EQ (settings->get (Setting::editorVersion), 0);
    EXPECT_EQ (settings->get (Setting::presetMru), "");
    EXPECT_EQ (settings->get (Setting::mainWindowState), "");

    // the templates folder is made at load
    EXPECT_TRUE (work.getChildFile ("presets").getChildFile ("templates").isDirectory());

    settings->saveSettings();
    // Destroying the object writes the pending changes at once, without waiting for the 3000 ms
    // delay.
    settings.reset();

    const auto keys = readKeys (settingsFile());
    EXPECT_EQ (keys.size(), 50u);

    const KeyValues expected{
        { "EDITOR_VERSION", juce::String (ProgramVersion::packed) },
        { "BROWSER_SPLITTER_PRESET", "0.30000001192092896" },
        { "BROWSER_SPLITTER_CAB", "0.30000001192092896" },
        { "MIDI_IN", "KR5" },
        { "SHOW_TOOLTIPS", "1" },
        { "ALLOW_MORE_THAN_ONE", "0" },
        { "READ_PRESETS_AT_STARTUP", "1" },
        { "READ_CABS_AT_STARTUP", "0" },
        { "GLOBAL_REFRESH_RATE", "1" },
        { "LANGUAGE", "1" },
        { "MRU_DIRECTORY", work.getFullPathName() },
        { "MRU_DIR_IMPORT", documents().getFullPathName() },
        { "PRESET_MRU", "" },
    };

    // The "<absent>" text separates a key that was not written from one written as empty, which
    // matters for PRESET_MRU.
    for (auto& [key, value] : expected)
        EXPECT_EQ (keys.count (key) ? keys.at (key) : "<absent>", value) << key;

    // the empty colour store is written beside the settings
    EXPECT_TRUE (settingsFile().getSiblingFile ("color-assignments_iii.dat").existsAsFile());
}

TEST_F (SettingsTest, ValuesSurviveARestart)
{
    {
        // The inner scope ends the first run. Its destructor must have written the file before the
        // second object loads it.
        KR5GlobalConfiguration settings (storage());
        settings.loadSettings();
        settings.set (Setting::showTooltips, false);
        settings.set (Setting::midiIn, "  USB Port 2 ");
        settings.set (Setting::presetMru, "1,7,300");
        settings.set (Setting::globalRefreshRate, 2);
        settings.set (Setting::browserSplitterCab, 0.25);
        settings.set (Setting::mainWindowState, "12 34 1280 932");
        settings.getColourAssignments().assign (0, "Lead", 0xff112233);
        settings.saveSettings();
    }

    KR5GlobalConfiguration settings (storage());
    settings.loadSettings();
    EXPECT_FALSE (settings.get (Setting::showTooltips));
    // Outer spaces are removed from a port name.
    EXPECT_EQ (settings.get (Setting::midiIn), "USB Port 2");
    EXPECT_EQ (settings.get (Setting::presetMru), "1,7,300");
    EXPECT_EQ (settings.get (Setting::globalRefreshRate), 2);
    EXPECT_EQ (settings.get (Setting::browserSplitterCab), 0.25);
    EXPECT_EQ (settings.get (Setting::mainWindowState), "12 34 1280 932");
    EXPECT_EQ (settings.getColourAssignments().find (0, "Lead"), 0xff112233);
    EXPECT_EQ (settings.get (Setting::editorVersion), ProgramVersion::packed);
}

TEST_F (SettingsTest, AChangeReachesTheDiskAfterTheSaveDelay)
{
    EXPECT_EQ (SettingsStorage::standard().saveDelayMilliseconds, 3000);

    // A short delay keeps the wait brief yet leaves room to see the state before the write.
    KR5GlobalConfiguration settings (storage (150));
    settings.loadSettings();
    settings.saveSettings();
    // The message loop has not run since the save was requested, so the delayed write cannot have
    // happened yet.
    EXPECT_FALSE (settingsFile().exists());
    ASSERT_TRUE (runUntil ([this] { return settingsFile().existsAsFile(); }));

    settings.set (Setting::showTooltips, false);
    settings.saveSettings();
    // The second save is still pending at this point, so the file holds the value of the first
    // one.
    EXPECT_EQ (readKeys (settingsFile())["SHOW_TOOLTIPS"], "1");
    EXPECT_TRUE (runUntil ([this] { return readKeys (settingsFile())["SHOW_TOOLTIPS"] == "0"; }));
}

TEST_F (SettingsTest, AnUnchangedSaveWritesNothing)
{
    auto settings = std::make_unique<KR5GlobalConfiguration> (storage());
    settings->loadSettings();
    settings->saveSettings();
    // Writes the settings file now, so that nothing is pending when the second save is made.
    ASSERT_TRUE (settings->getUserSettings()->saveIfNeeded());
    ASSERT_TRUE (settingsFile().existsAsFile());
    const auto colourFile = settings->getColourFile();
    ASSERT_TRUE (colourFile.existsAsFile());

    // With the file gone, a write of any kind would bring it back, so its absence at the end
    // proves that nothing was written.
    ASSERT_TRUE (settingsFile().deleteFile());
    const auto colourFileTime = colourFile.getLastModificationTime();
    // Moving the time back by an hour makes a rewrite visible even where the file system keeps
    // coarse time stamps.
    ASSERT_TRUE (colourFile.setLastModificationTime (colourFileTime - juce::RelativeTime::hours (1)));

    settings->saveSettings();
    // The destructor is part of the test: it would write the file if the second save had marked
    // something as changed.
    settings.reset();

    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (colourFile.getLastModificationTime(), colourFileTime - juce::RelativeTime::hours (1));
}

TEST_F (SettingsTest, AnUnreadableFileIsKeptAsBadOnceAndAFreshFileTakesItsPlace)
{
    // A file cut short, as a full disk or a crash while writing leaves it.
    writeKeys (settingsFile(), { { "SHOW_TOOLTIPS", "0" }, { "MIDI_IN", "Mine" }, { "KNOB_CONTRAST", "2" } });
    const auto whole = settingsFile().loadFileAsString();
    const auto truncated = whole.substring (0, whole.length() / 2);

    struct Case
    {
        const char* name;
        juce::MemoryBlock oldBytes;
        // When set, a .bad file from an earlier failure is already there, and the new one has to
        // take its place.
        bool olderBadFileExists;
    };

    const auto bytesOf = [] (const juce::String& text)
    { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };

    // Two inputs are plain damage and two are made to upset JUCE's own XML parser, so a load that
    // handed them straight to it could crash or hang.
    for (const auto& c : { Case { "garbage", bytesOf ("PK\x03\x04 not a settings file"), false },
                           Case { "truncated", bytesOf (truncated), true },
                           Case { "JUCE's over-read", JuceXmlBreakers::overRead(), false },
                           Case { "JUCE's endless loop", JuceXmlBreakers::endlessLoop(), true } })
    {
        SCOPED_TRACE (c.name);
        const auto badFile = settingsFile().getSiblingFile ("KR5-Edit.settings.bad");
        badFile.deleteFile();

        if (c.olderBadFileExists)
        {
            ASSERT_TRUE (badFile.replaceWithText ("an older bad file"));
        }

        const auto& oldBytes = c.oldBytes;
        ASSERT_TRUE (settingsFile().replaceWithData (oldBytes.getData(), oldBytes.getSize()));

        auto settings = std::make_unique<KR5GlobalConfiguration> (storage());
        settings->loadSettings();
        settings->loadSettings(); // start-up reads the settings twice

        // Reads the file anew on each call, as the set-aside copy is checked once after loading
        // and again after saving.
        const auto setAsideBytes = [&badFile]
        {
            juce::MemoryBlock bytes;
            badFile.loadFileAsData (bytes);
            return bytes;
        };

        // The copy must match byte for byte, also where an older bad file was in the way and after
        // the second load, which must not replace it with the fresh file.
        EXPECT_EQ (setAsideBytes(), oldBytes);
        // The replacement is a valid settings file without keys, so the second load finds nothing
        // to complain about and posts no second notice.
        EXPECT_TRUE (readKeys (settingsFile()).empty());
        EXPECT_NE (juce::parseXMLIfTagMatches (settingsFile(), "PROPERTIES"), nullptr) << "a fresh file";
        EXPECT_TRUE (settings->get (Setting::showTooltips));
        EXPECT_EQ (settings->get (Setting::midiIn), "KR5");

        const auto posted = notices.takeAll();
        ASSERT_EQ (posted.size(), 1u) << "posted once, though read twice";
        EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
        EXPECT_EQ (posted[0].title, "KR5-Edit");
        EXPECT_TRUE (posted[0].text.contains (badFile.getFullPathName())) << posted[0].text;

        settings->saveSettings();
        settings.reset();
        // The first save after the failure fills the fresh file with the complete set of keys.
        EXPECT_EQ (readKeys (settingsFile()).size(), 50u);
        EXPECT_EQ (setAsideBytes(), oldBytes);
    }
}

TEST_F (SettingsTest, AReadOnlySettingsFolderIsReportedOnceAndLosesNothing)
{
    struct Case
    {
        const char* name;
        bool fileIsReadable;
    };

    for (const auto& c : { Case { "readable file", true }, Case { "unreadable file", false } })
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty place. This works on the second pass because the guard
        // from the first has been destroyed by then.
        settingsFile().getParentDirectory().deleteRecursively();

        if (c.fileIsReadable)
        {
            writeKeys (settingsFile(), { { "SHOW_TOOLTIPS", "0" } });
        }
        else
        {
            ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (settingsFile().replaceWithText ("not settings"));
        }

        const auto before = settingsFile().loadFileAsString();
        // Must come after the files are written, since nothing can be created in the folder from
        // here on. The protection ends with each pass of the loop.
        const ReadOnlyFolder readOnly (settingsFile().getParentDirectory());

        if (! readOnly.isReadOnly())
            GTEST_SKIP() << "this process can write into any folder";

        auto settings = std::make_unique<KR5GlobalConfiguration> (storage());
        settings->loadSettings();
        settings->loadSettings();
        // The readable file holds "0" and must still be honoured although it cannot be written.
        // The unreadable one gives the default, which is true.
        EXPECT_EQ (settings->get (Setting::showTooltips), ! c.fileIsReadable);

        const auto posted = notices.takeAll();
        ASSERT_EQ (posted.size(), 1u);
        EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
        // The notice names the folder when only saving is affected, and the file itself when its
        // content could not be read.
        EXPECT_TRUE (posted[0].text.contains (c.fileIsReadable ? settingsFile().getParentDirectory().getFullPathName()
                                                               : settingsFile().getFullPathName()))
            << posted[0].text;

        settings->set (Setting::midiIn, "Changed");
        settings->saveSettings();
        // Destruction attempts the pending write, which the folder refuses, and the old text must
        // come through unharmed.
        settings.reset();
        EXPECT_EQ (settingsFile().loadFileAsString(), before);
        // Setting the unreadable file aside would need a new file in the folder, so it stays where
        // it is.
        EXPECT_FALSE (settingsFile().getSiblingFile ("KR5-Edit.settings.bad").exists());
    }
}

TEST_F (SettingsTest, ReadingAppliesTheRangeRules)
{
    struct Case
    {
        const char* key;
        const char* stored;
        // A function rather than a key, so that the table can also hold a conversion if a setting
        // is not read as a plain int.
        std::function<int (KR5GlobalConfiguration&)> read;
        int expected;
    };

    const auto refreshRate = [] (KR5GlobalConfiguration& s) { return s.get (Setting::globalRefreshRate); };
    const auto irMode = [] (KR5GlobalConfiguration& s) { return s.get (Setting::irProcessingMode); };

    // The refresh rate moves to the nearest end of 1 to 3, so 7 gives 3 and -2 gives 1. The other
    // corrected keys fall back to one fixed value, which need not be the first-run default: an IR
    // processing mode of 4 gives 1, although a first run starts at 3. KW_DEVICE 4 comes back
    // unchanged.
    const Case cases[] = {
        { "GLOBAL_REFRESH_RATE", "7", refreshRate, 3 },
        { "GLOBAL_REFRESH_RATE", "0", refreshRate, 1 },
        { "GLOBAL_REFRESH_RATE", "-2", refreshRate, 1 },
        { "GLOBAL_REFRESH_RATE", "2", refreshRate, 2 },
        { "IR_PROCESSING_MODE", "0", irMode, 1 },
        { "IR_PROCESSING_MODE", "4", irMode, 1 },
        { "IR_PROCESSING_MODE", "2", irMode, 2 },
        { "IR_OUTPUT_FORMAT", "3", [] (auto& s) { return s.get (Setting::irOutputFormat); }, 2 },
        { "IR_OUTPUT_FORMAT", "1", [] (auto& s) { return s.get (Setting::irOutputFormat); }, 1 },
        { "WAV_IMPORT_FORMAT", "0", [] (auto& s) { return s.get (Setting::wavImportFormat); }, 3 },
        { "WAV_IMPORT_FORMAT", "1", [] (auto& s) { return s.get (Setting::wavImportFormat); }, 1 },
        { "KNOB_TRACKING", "3", [] (auto& s) { return s.get (Setting::knobTracking); }, 1 },
        { "KNOB_TRACKING", "2", [] (auto& s) { return s.get (Setting::knobTracking); }, 2 },
        { "KNOB_CONTRAST", "9", [] (auto& s) { return s.get (Setting::knobContrast); }, 3 },
        { "KNOB_CONTRAST", "1", [] (auto& s) { return s.get (Setting::knobContrast); }, 1 },
        { "MOUSE_SCROLLING", "4", [] (auto& s) { return s.get (Setting::mouseScrolling); }, 1 },
        { "MOUSE_SCROLLING", "3", [] (auto& s) { return s.get (Setting::mouseScrolling); }, 3 },
        { "LANGUAGE", "5", [] (auto& s) { return s.get (Setting::language); }, 1 },
        { "KW_DEVICE", "4", [] (auto& s) { return s.get (Setting::kwDevice); }, 4 },
    };

    for (auto& c : cases)
    {
        auto settings = loadFrom ({ { c.key, c.stored } });
        EXPECT_EQ (c.read (*settings), c.expected) << c.key << " = " << c.stored;
    }

    // a corrected value is what the next save writes
    auto settings = loadFrom ({ { "GLOBAL_REFRESH_RATE", "7" } });
    settings->saveSettings();
    settings.reset();
    EXPECT_EQ (readKeys (settingsFile())["GLOBAL_REFRESH_RATE"], "3");
}

TEST_F (SettingsTest, PortNamesAndStartupReadsFallBackToTheProductDefaults)
{
    // An empty text and texts of white space alone count as no port name, even though the key is
    // present in the file.
    for (auto* stored : { "   ", "", "\t" })
    {
        auto settings = loadFrom ({ { "MIDI_IN", stored }, { "MIDI_OUT", stored } });
        EXPECT_EQ (settings->get (Setting::midiIn), "KR5");
        EXPECT_EQ (settings->get (Setting::midiOut), "KR5");
    }

    // The file exists but lacks the start-up keys, so they must take the same defaults as in a
    // first run.
    auto settings = loadFrom ({ { "SHOW_TOOLTIPS", "0" } });
    EXPECT_TRUE (settings->get (Setting::readPresetsAtStartup));
    EXPECT_FALSE (settings->get (Setting::readCabsAtStartup));

    // A changed value must not alter what getDefault reports.
    settings->set (Setting::midiIn, "Other In");
    settings->set (Setting::midiOut, "Other Out");
    EXPECT_EQ (settings->getDefault (Setting::midiIn), "KR5");
    EXPECT_EQ (settings->getDefault (Setting::midiOut), "KR5");
}

TEST_F (SettingsTest, EveryKeyRoundTripsThroughASaveAndALoad)
{
    // Plays two runs of the program: the first loads, applies the change and saves on leaving the
    // inner scope, the second loads and reads the key. The value is returned by copy, since the
    // second settings object ends with the call.
    const auto inNewRun = [this] (const auto& key, const auto& change)
    {
        {
            KR5GlobalConfiguration settings (storage());
            settings.loadSettings();
            change (settings);
            settings.saveSettings();
        }

        KR5GlobalConfiguration settings (storage());
        settings.loadSettings();
        EXPECT_TRUE (readKeys (settingsFile()).count (key.name) == 1);
        return settings.get (key);
    };

    std::set<juce::String> names;

    Setting::forEachKey ([&] (const auto& key)
    {
        SCOPED_TRACE (key.name);
        names.insert (key.name);

        // Removing the file gives each key a true first run, free of values stored for the key
        // before it. The trips of one key, in contrast, share a file, so each must overwrite the
        // last.
        settingsFile().deleteFile();
        KR5GlobalConfiguration firstRun (storage());
        firstRun.loadSettings();
        const auto defaultValue = firstRun.get (key);

        // Folder defaults depend on the storage paths and on which folders exist, so they are
        // compared with what the first run read instead of with getDefault.
        if constexpr (std::is_same_v<std::decay_t<decltype (key)>, FolderSettingKey>)
        {
            EXPECT_EQ (inNewRun (key, [] (auto&) {}), defaultValue) << "the default";
        }
        else
        {
            EXPECT_EQ (defaultValue, firstRun.getDefault (key));
            // The default goes through readBack because the editor version reads as 0 in the first
            // run but as the program's version after a save.
            EXPECT_EQ (inNewRun (key, [] (auto&) {}), readBack (key, firstRun, defaultValue)) << "the default";
        }

        const auto trips = roundTripsOf (key, firstRun, documents(), folder.getFile());

        for (size_t i = 0; i < trips.size(); ++i)
        {
            const auto& trip = trips[i];
            const auto read = inNewRun (key, [&] (auto& settings) { settings.set (key, trip.given); });
            EXPECT_EQ (read, trip.expected) << "value " << i;
        }
    });

    // The set drops repeated names, so two keys that shared one would leave it short of 50.
    EXPECT_EQ (names.size(), 50u) << "every key once";
}

TEST_F (SettingsTest, ADeletedRecentFolderBecomesDocuments)
{
    documents().createDirectory();
    // The "gone" folder is not created, while the import folder is the test folder itself and
    // exists, so only the first may fall back.
    auto settings = loadFrom ({ { "MRU_DIRECTORY", folder["gone"].getFullPathName() },
                                { "MRU_DIR_IMPORT", folder.getFile().getFullPathName() } });

    EXPECT_EQ (settings->get (Setting::mruFolder), documents());
    EXPECT_EQ (settings->get (Setting::importFolder), folder.getFile());

    settings->saveSettings();
    settings.reset();
    // The fallback replaces the lost path in the file too, so the old folder does not return if it
    // is created again later.
    EXPECT_EQ (readKeys (settingsFile())["MRU_DIRECTORY"], documents().getFullPathName());
}

TEST_F (SettingsTest, AKeyMissingFromTheUserFileComesFromTheAllUsersFile)
{
    const auto common = storage().commonSettingsFile;
    // SHOW_TOOLTIPS stands in both files with opposite values to show that the user's file wins,
    // while CHECK_FOR_UPDATE is found only here.
    writeKeys (common, { { "CHECK_FOR_UPDATE", "0" }, { "SHOW_TOOLTIPS", "0" } });
    const auto commonText = common.loadFileAsString();

    auto settings = loadFrom ({ { "SHOW_TOOLTIPS", "1" } });
    EXPECT_FALSE (settings->get (Setting::checkForUpdate));
    EXPECT_TRUE (settings->get (Setting::showTooltips));

    settings->set (Setting::allowMoreThanOne, true);
    settings->saveSettings();
    settings.reset();
    // The all-users file is only read. The value taken from it ends up in the user's file with the
    // next save, as the following line shows.
    EXPECT_EQ (common.loadFileAsString(), commonText);
    EXPECT_EQ (readKeys (settingsFile())["CHECK_FOR_UPDATE"], "0");
}

TEST_F (SettingsTest, WithoutASettingsFileNothingIsReadOrWritten)
{
    auto noFile = storage();
    // An empty File means that there is no place to store settings, so getUserSettings returns
    // null.
    noFile.userSettingsFile = juce::File();

    {
        KR5GlobalConfiguration settings (noFile);
        settings.loadSettings();
        EXPECT_EQ (settings.getUserSettings(), nullptr);
        // These are the values held before any load, not the first-run defaults: 0.0 instead of
        // 0.3, true instead of false, and 12 instead of 0.
        EXPECT_EQ (settings.get (Setting::browserSplitterPreset), 0.0);
        EXPECT_TRUE (settings.get (Setting::presetsPrompt));
        EXPECT_EQ (settings.get (Setting::kwDevice), 12);
        settings.getColourAssignments().assign (0, "Lead", 2);
        settings.saveSettings();
    }

    // Counts folders as well as files, so neither the templates folder nor the colour store may
    // have been created.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (SettingsTest, AnEmptyColourFileNameGivesTheGenericName)
{
    // The base class takes the two port names and the colour file's name. The empty third argument
    // selects the generic file, while the product class below supplies its own.
    Ded3GlobalConfiguration settings ("In", "Out", "", storage());
    EXPECT_EQ (settings.getColourFile(), settingsFile().getSiblingFile ("color-assignments.dat"));

    KR5GlobalConfiguration product (storage());
    EXPECT_EQ (product.getColourFile(), settingsFile().getSiblingFile ("color-assignments_iii.dat"));
}

TEST_F (SettingsTest, ABrokenColourFileLeavesTheStoreEmpty)
{
    // The colour file must be in place before loadFrom runs, as the store is read during the load.
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().getSiblingFile ("color-assignments_iii.dat").replaceWithText ("not a store"));

    auto settings = loadFrom ({});
    EXPECT_TRUE (settings->getColourAssignments().getLists().isEmpty());
}

TEST_F (SettingsTest, TheTemplatesFolderIsMadeOrANoticeSaysWhyNot)
{
    const auto wanted = folder["mine/templates"];
    auto settings = loadFrom ({ { "TEMPLATES_DIR", wanted.getFullPathName() } });
    EXPECT_TRUE (wanted.isDirectory());
    EXPECT_EQ (settings->get (Setting::templatesFolder), wanted);
    // Taking the notices also empties the board, so the count after the second load belongs to
    // that load alone.
    EXPECT_TRUE (notices.takeAll().empty());

    // A plain file where a parent folder is needed makes creating the templates folder fail,
    // whatever rights the process has.
    ASSERT_TRUE (folder["plain"].replaceWithText ("a file"));
    const auto blocked = folder["plain/templates"].getFullPathName();
    settings = loadFrom ({ { "TEMPLATES_DIR", blocked } });

    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
    EXPECT_EQ (posted[0].title, "Preset Templates");
    EXPECT_TRUE (posted[0].text.startsWith ("Unable to create Templates directory: ")) << posted[0].text;
    EXPECT_TRUE (posted[0].text.endsWith ("\nPlease correct the Preset Templates path in the Preferences::Workspace."));

    settings->saveSettings();
    settings.reset();
    // The path that failed is kept as the user wrote it, so that it can be corrected in the
    // preferences.
    EXPECT_EQ (readKeys (settingsFile())["TEMPLATES_DIR"], blocked);
}

TEST_F (SettingsTest, PollIntervalsFollowTheRefreshRate)
{
    KR5GlobalConfiguration settings (storage());

    // Collects the intervals in a fixed order: status, block, param, both live ones, slow, panel
    // and switch. The lists below rely on that order.
    const auto intervals = [&settings]
    {
        return std::vector<juce::uint32>{ settings.getStatusPollInterval(), settings.getBlockPollInterval(),
                                          settings.getParamPollInterval(),  settings.getLivePollInterval(),
                                          settings.getLivePollInterval2(),  settings.getSlowPollInterval(),
                                          settings.getPanelPollInterval(),  settings.getSwitchPollInterval() };
    };

    settings.set (Setting::globalRefreshRate, 1);
    EXPECT_EQ (intervals(), (std::vector<juce::uint32>{ 750, 500, 100, 33, 33, 600, 100, 500 }));

    // The status and block intervals stay at 750 and 500, and the others are multiplied by the
    // rate: 33 becomes 99, 600 becomes 1800 and the switch interval goes from 500 to 1500.
    settings.set (Setting::globalRefreshRate, 3);
    EXPECT_EQ (intervals(), (std::vector<juce::uint32>{ 750, 500, 300, 99, 99, 1800, 300, 1500 }));

    // Clearing sets the intervals to zero but keeps the refresh rate, so the update below can work
    // them out again: 500 times 3 is 1500.
    settings.clearPollIntervals();
    EXPECT_EQ (intervals(), std::vector<juce::uint32> (8, 0));

    settings.updatePollIntervals();
    EXPECT_EQ (settings.getSwitchPollInterval(), 1500u);

    // The range rule applies when a value is set, not just when it is loaded.
    settings.set (Setting::globalRefreshRate, 9);
    EXPECT_EQ (settings.get (Setting::globalRefreshRate), 3);
}

TEST_F (SettingsTest, PollingStaysHeldUntilEveryHoldIsReleased)
{
    KR5GlobalConfiguration settings (storage());
    EXPECT_FALSE (settings.isPollingHeld());

    // False adds a hold and true releases one. After two holds, the first release leaves a count
    // of 1 and polling stays held.
    settings.holdPolling (false);
    settings.holdPolling (false);
    settings.holdPolling (true);
    EXPECT_TRUE (settings.isPollingHeld());
    settings.holdPolling (true);
    EXPECT_FALSE (settings.isPollingHeld());

    // A release without a hold must leave the count at 0. If it fell to -1, the next hold would
    // only bring it back to 0 and polling would go on.
    settings.holdPolling (true);
    EXPECT_EQ (settings.getPollHoldCount(), 0);
    settings.holdPolling (false);
    EXPECT_TRUE (settings.isPollingHeld());
}

TEST_F (SettingsTest, RunTimeFieldsStartAtTheirDefaults)
{
    // Nothing is loaded here, so the values come from construction alone.
    KR5GlobalConfiguration settings (storage());
    EXPECT_EQ (settings.getMidiChannel(), 1);
    EXPECT_EQ (settings.getPresetNumberOffset(), 0);
    EXPECT_EQ (settings.getPresetsPerBank(), 0);
    EXPECT_FALSE (settings.getUseChosenPortIndexes());
    EXPECT_EQ (settings.getChosenInputIndex(), -1);
    EXPECT_EQ (settings.getChosenOutputIndex(), -1);
    EXPECT_FALSE (settings.getDeviceChanged());
    EXPECT_FALSE (settings.get (Setting::presetPickerSort));
}
