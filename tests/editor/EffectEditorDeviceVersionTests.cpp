/*
 * Tests what the block editor panel does with cached definitions and the block library when
 * "Initialization" ends on a simulated KR5. A test arranges the cache folder, the effect manager's
 * memory, the settings and the device, then connects. The end event reaches the panel's router,
 * and the panel either asks its host to have all definitions queried or takes the cache and lets
 * the name reads start. The request is only recorded in the fake host's pending codes, so the
 * query runs just where a test starts it. One fixture serves several table rows, so each row
 * resets what the one before left behind.
 */
#include "commands/Ded3CommandTarget.h"
#include "device/DeviceTestFixture.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorHost.h"
#include "effects/EffectDefinitionsCache.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "support/FakeEffectEditorHost.h"
#include "support/TestFolder.h"
#include "support/TickUntil.h"

namespace
{
namespace Event = DeviceEvent;

constexpr int ampId = 58, ampType = 10, ampTypeParameter = 10;

/** The block editor panel on the KR5 device manager of the fixture, its definitions cache in a
    folder of the test's own; the device is identified, and "Initialization" ends with the panel
    listening, as when the program connects. */
class DeviceVersionTest : public KR5DeviceTest
{
protected:
    DeviceVersionTest()
    {
        settings.set (Setting::effectDefinitionsFolder, folder.getFile());
        settings.set (Setting::editorVersion, Ded3CommandTarget::editorVersionCode);
        // The router hears the device manager's events only through this registration; without it
        // the end of "Initialization" would pass the panel by.
        kr5.addChangeListener (&editor.getRouter());
    }

    ~DeviceVersionTest() override
    {
        // The panel is a member and is destroyed after this body, so its router has to leave the
        // listener list while both still exist.
        kr5.removeChangeListener (&editor.getRouter());
        kr5.getWorkers().signalWorkerThreadsToExit();
        settings.set (Setting::effectDefinitionsFolder, juce::File());
    }

    /** A definitions cache for the firmware, as an earlier run saved it: a definition of the
        amplifier's type and the user cab names. The effect manager then knows nothing again. */
    void writeCache (int major, int minor, const juce::String& build = "KR5 (simulated)")
    {
        DeviceVersionInfo version;
        version.major = major;
        version.minor = minor;
        build.copyToUTF8 (version.text, sizeof (version.text));
        // The identity is derived from the version and build text together, so a different build
        // gives the cache another identity under the same version number.
        const auto identity = version.getFirmwareIdentity();

        // Version and identity are set before the write, so the cache is saved while the manager
        // stands for that firmware.
        effects.setFirmwareVersion (major, minor);
        effects.setFirmwareIdentity (&identity);
        holdDefinitions();
        ASSERT_TRUE (effects.getDefinitionsCache().write (folder.getFile().getFullPathName(), SimulatedKR5::model, major,
                                                          minor));
        forgetDefinitions();
    }

    /** What the effect manager holds once definitions and user cab names were read. */
    void holdDefinitions()
    {
        ASSERT_TRUE (effects.setParamDefinition ({ ampId, ampTypeParameter, 0, 0.0f, 3.0f, 0, 0 }, 0));
        // As the first name added, "Clean" becomes the name of value 0, which the tests look up to
        // tell whether the cached definitions are in use.
        ASSERT_TRUE (effects.addParamValueName (ampId, ampTypeParameter, "Clean"));
        ASSERT_TRUE (effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::userCabNamesList,
                                                "My Cab"));
    }

    void forgetDefinitions()
    {
        // Version and identity are reset along with the definitions, or the manager would still
        // pass for one that knows its firmware.
        effects.clearDefinitions();
        effects.setFirmwareVersion (0, 0);
        effects.setFirmwareIdentity (nullptr);
    }

    /** Identifies the device and runs "Initialization" to its end event; the events the panel
        heard are recorded from then on. */
    void connect()
    {
        ASSERT_TRUE (identifyKr5());
        // Cleared after the identification, so the log covers "Initialization" and what follows
        // it.
        device.clearRequestLog();
        auto& initialization = kr5.getOperations().initialization;
        ASSERT_EQ (kr5.startOperation (&initialization), Ded3DeviceManager::StartResult::started);
        // The operation stops running before its end event is delivered. Waiting for the event
        // queue as well makes sure the panel has reacted when this returns.
        ASSERT_TRUE (tickKr5Until ([&] { return ! initialization.isRunning() && ! kr5.getEvents().isEventPending(); }));
    }

    /** Ticks the KR5 device manager (a millisecond apart) until the condition holds; the name
        reads at start-up take a few thousand requests. */
    template <typename Condition>
    bool tickKr5Until (Condition&& condition)
    {
        return TestTicks::tickUntil (
            std::forward<Condition> (condition),
            [this]
            {
                // Events go out before the operations run, so an event raised by this pass's
                // operations stays pending until the next pass.
                kr5.getEvents().dispatchPendingEvent();
                kr5.runOperations (false);
                juce::Thread::sleep (1);
            },
            30000);
    }

    bool hasStarted (int startEvent) const { return std::find (events.codes.begin(), events.codes.end(), startEvent) != events.codes.end(); }

    bool wasAskedForDefinitions() const
    {
        // Covers the messages since the log was last cleared, which connect() does after
        // identifying the device.
        const auto messages = receivedParamMessages();
        return std::any_of (messages.begin(), messages.end(), [] (const ParamMessage& m) { return m.kind == paramKindDefinition; });
    }

    // Members are destroyed in reverse order, so the panel goes before the host it points to, and
    // the folder goes last.
    TestFolder folder;
    FakeEffectEditorHost host;
    KR5EffectEditorContent editor { &host, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
    DeviceEventRecorder events { kr5 };
};
} // namespace

TEST_F (DeviceVersionTest, TheDefinitionsAreReadFromTheDeviceUnlessTheCacheAndEditorVersionAreCurrentAndTheDeviceAsksForNone)
{
    struct Case
    {
        const char* what;
        bool cache;              // a cache of the device's firmware in the folder
        bool heldFirmwareEqual;  // definitions in memory from this firmware (true) or another (false), none without a cache
        bool currentEditor;      // EDITOR_VERSION of this program, else 0
        bool refreshFlag;        // the device's editor-refresh flag
        bool readPresets, readCabs;
        bool expectRead;
    };

    // A read is expected as soon as one of three things holds: no cache, an editor version that
    // isn't current, or the device's refresh flag. The start-up read settings and the definitions
    // in memory don't change that.
    const Case cases[] = {
        { "first run", false, false, false, false, true, true, true },
        { "cache and version current", true, true, true, false, true, true, false },
        { "current, no start-up reads", true, true, true, false, false, false, false },
        { "current, presets only", true, true, true, false, true, false, false },
        { "current, cabs only", true, true, true, false, false, true, false },
        { "after an update of the editor", true, true, false, false, true, true, true },
        { "the device asks for a refresh", true, true, true, true, true, true, true },
        { "no cache, definitions of another firmware held", false, false, true, false, true, true, true },
        { "the cache loaded over definitions of another firmware", true, false, true, false, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes the cache of the row before, which would otherwise turn a row without a cache
        // into one with it.
        folder.getFile().deleteRecursively();
        folder.getFile().createDirectory();
        forgetDefinitions();

        if (c.cache)
            writeCache (12, 0);

        if (! c.heldFirmwareEqual && ! c.cache)
        {
            // Stands for definitions left in memory from firmware 11.0, which connecting to the
            // 12.0 device has to drop.
            effects.setFirmwareVersion (11, 0);
            holdDefinitions();
        }
        else if (! c.heldFirmwareEqual)
        {
            effects.setFirmwareVersion (11, 0);
            // Parameter 20 is not in the cache file, so finding it after the connection would mean
            // the cache was merged into the old definitions instead of replacing them.
            ASSERT_TRUE (effects.setParamDefinition ({ ampId, 20, 0, 0.0f, 1.0f, 0, 0 }, 0));
        }

        settings.set (Setting::editorVersion, c.currentEditor ? Ded3CommandTarget::editorVersionCode : 0);
        settings.set (Setting::readPresetsAtStartup, c.readPresets);
        settings.set (Setting::readCabsAtStartup, c.readCabs);
        device.changeParameters ([&c] (SimulatedParameters& p) { p.setEditorRefreshFlag (c.refreshFlag); });
        host.pendingCodes.clear();
        events.codes.clear();

        connect();
        // A failed ASSERT inside connect() only leaves connect(), so the test has to stop itself
        // here.
        ASSERT_FALSE (HasFatalFailure());

        EXPECT_EQ (kr5.getWorkers().isEditorRefreshPending(), c.refreshFlag) << "the flag as the device reported it";
        // Comparing the whole list also catches a request that is posted twice.
        EXPECT_EQ (host.pendingCodes, c.expectRead ? std::vector<int> { EffectEditorHost::queryAllParamDefinitionsCode } : std::vector<int>());

        // Operations queued behind another announce their start once they run.
        ASSERT_TRUE (tickKr5Until ([this] { return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0; }));
        // The name reads give way to a pending definitions read; otherwise each follows its own
        // setting. For "current, presets only" the preset read starts and the cabinet read
        // doesn't.
        EXPECT_EQ (hasStarted (Event::refreshPresetNamesStarted), ! c.expectRead && c.readPresets);
        EXPECT_EQ (hasStarted (Event::refreshCabinetNamesStarted), ! c.expectRead && c.readCabs);

        if (! c.expectRead)
        {
            juce::String name;
            EXPECT_TRUE (effects.getValueName (ampId, ampTypeParameter, 0, name)) << "the cache was read";
            EXPECT_EQ (name, "Clean");
            EXPECT_EQ (effects.getParamDefinition (ampId, 20), nullptr) << "another firmware's definitions were dropped";
        }
        else if (! c.cache)
        {
            // Nothing has refilled the manager, because the query was requested but not run.
            EXPECT_FALSE (effects.hasDefinitions()) << "another firmware's definitions were dropped";
        }

        int major = 0, minor = 0;
        effects.getFirmwareVersion (major, minor);
        EXPECT_EQ (std::pair (major, minor), std::pair (12, 0)) << "the device's firmware taken";
    }
}

TEST_F (DeviceVersionTest, UpToFirmware902TheBuildOfTheCachedDefinitionsMustBeTheDevicesOwn)
{
    struct Case
    {
        int major, minor;
        const char* cachedBuild;
        bool expectRead;
    };

    // The rows sit on both sides of the limit: at 9.2 a different build text forces a read, while
    // at 9.3 the same difference is accepted.
    const Case cases[] = {
        { 9, 2, "KR5 (simulated)", false },
        { 9, 2, "KR5 build B", true },
        { 9, 3, "KR5 build B", false },
        { 12, 0, "KR5 build B", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.major) + "." + juce::String (c.minor) + " " + c.cachedBuild);
        folder.getFile().deleteRecursively();
        folder.getFile().createDirectory();
        forgetDefinitions();
        // Device and cache get the same version number, so the build text is all that can differ
        // between them.
        device.setFirmwareVersion (c.major, c.minor);
        writeCache (c.major, c.minor, c.cachedBuild);
        host.pendingCodes.clear();

        connect();
        ASSERT_FALSE (HasFatalFailure());

        EXPECT_EQ (! host.pendingCodes.empty(), c.expectRead);
        EXPECT_EQ (effects.hasDefinitions(), ! c.expectRead);
        // Lets the name reads finish before the next row deletes the folder and changes the
        // firmware.
        ASSERT_TRUE (tickKr5Until ([this] { return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0; }));
    }
}

TEST_F (DeviceVersionTest, EditorVersionZeroAfterAnUpdateMakesTheDefinitionsBeReadAgain)
{
    writeCache (12, 0);
    settings.set (Setting::editorVersion, 0);
    settings.set (Setting::readPresetsAtStartup, true);
    // The flag is set here so that the check at the end can see it fall back to 0 once the
    // definitions are read.
    device.changeParameters ([] (SimulatedParameters& p) { p.setEditorRefreshFlag (true); });

    connect();
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_EQ (host.pendingCodes, std::vector<int> { EffectEditorHost::queryAllParamDefinitionsCode });
    EXPECT_FALSE (hasStarted (Event::refreshPresetNamesStarted)) << "the definitions come first";
    EXPECT_FALSE (wasAskedForDefinitions()) << "the window starts the job";

    // The window's job: "Query All Param Definitions", whose start shows the bubble.
    ASSERT_TRUE (kr5.getNames().startQueryAllParamDefinitions());
    ASSERT_TRUE (tickKr5Until ([this] { return ! kr5.getOperations().queryAllParamDefinitions.isRunning() && ! kr5.getEvents().isEventPending(); }));
    EXPECT_TRUE (host.bubbles.contains (EffectEditorContent::readingDefinitionsText));
    EXPECT_EQ (kr5.getOperations().queryAllParamDefinitions.getState(), QelStateMachine::complete);
    EXPECT_TRUE (wasAskedForDefinitions());

    // The device's own definitions replaced the cached ones, and it was told they are read.
    juce::String name;
    ASSERT_TRUE (effects.getValueName (ampId, ampTypeParameter, 0, name));
    // Value 0 still has a name but no longer the cached one, so the definition now comes from the
    // device.
    EXPECT_NE (name, "Clean");
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p)
                                      { return p.getValue (1, 0, SimulatedParameters::editorRefreshParameter); }),
               0.0f);
}

TEST_F (DeviceVersionTest, ALibraryMadeForAnotherModelOrFirmwareIsReadAgainOnce)
{
    settings.set (Setting::blocksFolder, folder.getFile().getChildFile ("blocks"));
    KR5BlockLibraryManager library;
    library.setConfiguration (&settings);
    editor.setBlockLibrary (&library);
    kr5.setBlockLibraryManager (&library);

    // The library goes before the panel and the device manager that use it.
    struct Detach
    {
        // Runs on every return from the test body, a failed ASSERT included. Being declared after
        // the library, the object is destroyed before it.
        ~Detach()
        {
            editor.setBlockLibrary (nullptr);
            devices.setBlockLibraryManager (nullptr);
        }

        EffectEditorContent& editor;
        Ded3DeviceManager& devices;
    } detach { editor, kr5 };
    const auto deviceModel = (juce::uint16) SimulatedKR5::model;

    struct Row
    {
        const char* what;
        juce::uint16 model;
        juce::uint8 major, minor;
        bool reads;
    };

    // The device is identified first, because the rows are built from its real version. EXPECT is
    // used as ASSERT can't return from a lambda that yields a value.
    const auto [major, minor] = [this]
    {
        EXPECT_TRUE (identifyKr5());
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        return std::pair ((juce::uint8) version.major, (juce::uint8) version.minor);
    }();

    // The sum minor + 1 is an int, so it needs the cast to be allowed inside the braces.
    for (const auto& row : { Row { "another model", 16, major, minor, true }, Row { "another firmware", deviceModel, major, (juce::uint8) (minor + 1), true },
                             Row { "the device's", deviceModel, major, minor, false } })
    {
        SCOPED_TRACE (row.what);
        // Makes the library look as if it had been read from the row's device; connecting then
        // compares that with the simulated one.
        library.setConnectedDevice (row.model, row.major, row.minor);
        events.codes.clear();
        connect();
        ASSERT_TRUE (tickKr5Until ([this] { return kr5.getRunningOperations().isEmpty() && ! kr5.getEvents().isEventPending(); }));

        // Counted rather than searched for, so a second load of the library would fail the test
        // too.
        EXPECT_EQ (std::count (events.codes.begin(), events.codes.end(), (int) Event::libraryLoadStarted), row.reads ? 1 : 0);
        EXPECT_TRUE (library.isConnectedDevice (deviceModel, major, minor));
    }

    // The link drops before the end of "Initialization" reaches the panel: nothing is read.
    library.setConnectedDevice (16, major, minor);
    events.codes.clear();
    auto& initialization = kr5.getOperations().initialization;
    ASSERT_EQ (kr5.startOperation (&initialization), Ded3DeviceManager::StartResult::started);
    // Waits for the operation alone, unlike connect(), which would also deliver the end event
    // while the ports are still open.
    ASSERT_TRUE (tickKr5Until ([&] { return ! initialization.isRunning(); }));
    engine.closePorts();
    // Now the end event is delivered, with the ports already closed.
    ASSERT_TRUE (tickKr5Until ([this] { return ! kr5.getEvents().isEventPending(); }));

    EXPECT_EQ (std::count (events.codes.begin(), events.codes.end(), (int) Event::libraryLoadStarted), 0);
}
