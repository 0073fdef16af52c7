/*
 * Starts and shuts down the application object on resource archives, built in or made up in
 * memory, and checks what it loads, what it refuses and what it tells the user. Prompts go to a
 * scripted service that records them, so an exact list of messages can be compared. startUp reads
 * the skin and shows the window, while layout documents wait until a lookup or a deferred step
 * needs them; several tests depend on that order. The later tests cover the simulated device and a
 * settings file that cannot be read.
 */
#include "AppTestFixture.h"
#include "app/DeferredStartUp.h"
#include "app/MainAppWindow.h"
#include "effects/KR5EffectLayoutManager.h"
#include "platform/ProgramVersion.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "support/JuceXmlBreakers.h"

#include <cstdlib>

namespace
{
const juce::String layoutHeader = "<?xml version=\"1.0\"?>\n";

juce::String layoutDocument (const juce::String& rootAttributes, const juce::String& devices)
{
    return layoutHeader + "<CONFIG " + rootAttributes + ">" + devices + "</CONFIG>";
}

constexpr int ampType = 10, reverbType = 12;
constexpr juce::uint16 amp1 = 58;

// A null variant becomes "(none)" so that it cannot be mistaken for the fallback, whose name is
// empty.
juce::String variantName (const EffectVariant* variant)
{
    return variant != nullptr ? variant->getName() : juce::String ("(none)");
}
} // namespace

TEST_F (AppTest, NamesAndVersion)
{
    EXPECT_EQ (app->getApplicationName(), "KR5-Edit");
    EXPECT_EQ (app->getApplicationVersion(), ProgramVersion::text);
}

TEST_F (AppTest, StartsFromTheBuiltInArchiveAndShowsTheMainWindow)
{
    auto archive = builtInArchive();

    ASSERT_TRUE (app->startUp (*archive));
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");

    auto* window = app->getMainWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "KR5-Edit");
    EXPECT_EQ (app->getEffectLayoutManager()->getBlockTypeNames().size(), 58u);
    EXPECT_EQ (app->getEffectLayoutManager()->getEffectIdNames().size(), 203u);
    EXPECT_EQ (app->getEffectLayoutManager()->getPageLayoutNames().size(), 14u);
    // Addresses are compared: the default must be the application's own object, not an equal one.
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &app->getLookAndFeel());

    app->shutdown();
    EXPECT_EQ (app->getMainWindow(), nullptr);
}

TEST_F (AppTest, LoadsTheBuiltInLayoutsWithTheAmpVariantsOfEveryFirmware)
{
    auto archive = builtInArchive();
    ASSERT_TRUE (app->startUp (*archive));
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");

    auto* layouts = app->getEffectLayoutManager();
    ASSERT_NE (layouts->getEditorControls (ampType), nullptr);
    EXPECT_NE (layouts->getEditorControls (reverbType), nullptr);

    struct Case
    {
        int value, major, minor;
        const char* variant;
    };

    // Value 8 gives the vintage variant at 5.10 and the modern one at 6.0, because the second
    // file's variants take over from firmware 6.0 and still hold at 12.0. Values 4 and 11 match no
    // variant, which must yield an empty name and not null.
    const Case cases[] = {
        { 8, 5, 10, "Triple Rect Vintage" }, // from "__amp_layout.xml"
        { 9, 5, 99, "Triple Rect Vintage" },
        { 8, 6, 0, "Triple Rect Modern" },   // from "__amp_layout_v06p00.xml"
        { 9, 12, 0, "Triple Rect Modern" },
        { 0, 6, 0, "Studio Clean" },
        { 3, 5, 10, "British 50W Normal" },
        { 4, 5, 10, "" },                    // no variant lists 4: the fallback
        { 11, 6, 0, "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (variantName (layouts->selectVariantForEffect (amp1, c.value, c.major, c.minor)), c.variant)
            << c.value << " at " << c.major << "." << c.minor;

    app->shutdown();
}

TEST_F (AppTest, TooltipsFollowTheSetting)
{
    auto* settings = app->getConfiguration();
    auto archive = builtInArchive();

    settings->set (Setting::showTooltips, false);
    settings->saveSettings();
    ASSERT_TRUE (app->startUp (*archive));
    EXPECT_EQ (app->getTooltipWindow(), nullptr);

    settings->set (Setting::showTooltips, true);
    settings->saveSettings();
    // Started a second time without a shutdown between, the application must pick up the changed
    // setting.
    ASSERT_TRUE (app->startUp (*archive));
    EXPECT_NE (app->getTooltipWindow(), nullptr);
    app->shutdown();
}

TEST_F (AppTest, UnusableResourcesEndTheStartUpButShutdownStillSavesTheSettings)
{
    const auto goodSkin = builtInEntry ("__components.xml");
    // Guards the replacement below: if this text were missing, replace would change nothing and
    // the test would start from a good skin.
    ASSERT_TRUE (goodSkin.contains ("skinEngineVersion=\"2.0\""));

    // 2.01 shares its major number with 2.0, so a check of the major number alone would let it
    // through.
    InMemoryArchive archive ({ { "__components.xml",
                                 goodSkin.replace ("skinEngineVersion=\"2.0\"", "skinEngineVersion=\"2.01\"") } });

    EXPECT_FALSE (app->startUp (archive.get()));
    EXPECT_EQ (prompts.texts(), juce::StringArray ("Unable to load application resources."));
    EXPECT_EQ (prompts.shown.front().prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown.front().prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (app->getMainWindow(), nullptr);

    const auto settingsFile = app->getConfiguration()->getStorage().userSettingsFile;
    // No settings file may exist yet, or finding one after shutdown would prove nothing.
    ASSERT_FALSE (settingsFile.exists());
    app->shutdown();
    EXPECT_TRUE (settingsFile.existsAsFile());
}

TEST_F (AppTest, EverySortOfBrokenSkinIsRefusedOnce)
{
    const juce::String skins[] = {
        {},
        "not xml at all",
        "<?xml version=\"1.0\"?><NOTSKIN skinEngineVersion=\"2.0\"/>",
    };

    for (const auto& skin : skins)
    {
        // A new service for each skin collects the messages of that skin alone, so a second
        // message or none fails the case.
        ScriptedPromptService casePrompts;
        InMemoryArchive archive ({ { "__components.xml", skin } });

        EXPECT_FALSE (app->loadApplicationResources (archive.get(), "__components.xml", 2.0)) << skin;
        EXPECT_EQ (casePrompts.texts(), juce::StringArray ("Unable to load application resources.")) << skin;
    }

    // An archive without the entry at all is refused as well, again with one message.
    ScriptedPromptService missingPrompts;
    InMemoryArchive noSkin ({ { "other.xml", "<SKIN/>" } });
    EXPECT_FALSE (app->loadApplicationResources (noSkin.get(), "__components.xml", 2.0));
    EXPECT_EQ (missingPrompts.shown.size(), 1u);
}

TEST_F (AppTest, LayoutDocumentsAreCheckedForProgramModelAndFirmware)
{
    // Both attributes are right here; the cases then spoil the name, the version, the model or the
    // firmware. A document without a Device passes, and one wrong Device fails it even after a
    // right one.
    const juce::String good = "name=\"KR5-Edit\" version=\"1\"";

    struct Case
    {
        juce::String document;
        juce::String error; // empty when the document passes
    };

    const Case cases[] = {
        { layoutDocument (good, "<Device model=\"18\" majorVersion=\"3\" minorVersion=\"0\"/>"), {} },
        { layoutDocument (good, ""), {} },
        { layoutDocument ("name=\"Other\" version=\"1\"", ""), "Invalid application name." },
        { layoutDocument ("name=\"KR5-Edit\" version=\"2\"", ""), "Invalid application version." },
        { layoutDocument (good, "<Device model=\"17\" majorVersion=\"3\"/>"), "Invalid firmware model." },
        { layoutDocument (good, "<Device model=\"18\" majorVersion=\"67\"/>"), "Invalid firmware version." },
        { layoutDocument (good, "<Device model=\"18\" majorVersion=\"3\"/><Device model=\"17\" majorVersion=\"3\"/>"),
          "Invalid firmware model." },
        { "this is not a layout document", "" },
    };

    for (const auto& c : cases)
    {
        ScriptedPromptService casePrompts;
        InMemoryArchive archive ({ { "__block_layout.xml", c.document } });
        const auto document = app->readLayoutDocument (archive.get(), "__block_layout.xml");
        // An empty error is not enough to pass: the last case is no XML, so it is refused with a
        // message that gives no reason after the file name. The header tells it from the passing
        // cases.
        const auto passes = c.error.isEmpty() && c.document.startsWith (layoutHeader);

        EXPECT_EQ (document != nullptr, passes) << c.document;

        const auto expected = passes ? juce::StringArray()
                                     : juce::StringArray ("There was an error while trying to load the effect "
                                                          "layouts: __block_layout.xml: " + c.error);
        EXPECT_EQ (casePrompts.texts().joinIntoString ("|"), expected.joinIntoString ("|")) << c.document;
    }

    // The document now ends in "</CONFIG" without its closing bracket, a near miss to go with the
    // broken inputs already in the list.
    const auto truncated = layoutDocument (good, "").dropLastCharacters (1);
    auto unreadable = JuceXmlBreakers::all();
    unreadable.emplace_back (truncated.toRawUTF8(), truncated.getNumBytesAsUTF8());

    for (const auto& input : unreadable)
    {
        ScriptedPromptService casePrompts;
        InMemoryArchive archive ({ { juce::String ("__block_layout.xml"), input } });
        EXPECT_EQ (app->readLayoutDocument (archive.get(), "__block_layout.xml"), nullptr) << input.toString();
        EXPECT_EQ (casePrompts.texts(), juce::StringArray ("There was an error while trying to load the effect "
                                                           "layouts: __block_layout.xml: "));
    }

    // A missing entry ends like an unreadable one: null and a message without a reason.
    ScriptedPromptService missingPrompts;
    InMemoryArchive empty ({ { "x", "" } });
    EXPECT_EQ (app->readLayoutDocument (empty.get(), "__amp_layout.xml"), nullptr);
    EXPECT_EQ (missingPrompts.texts(),
               juce::StringArray ("There was an error while trying to load the effect layouts: __amp_layout.xml: "));
}

TEST_F (AppTest, ABadLayoutFileIsSkippedAndTheOthersStillLoad)
{
    auto builtIn = builtInArchive();
    // Version 2 makes the block layout the one bad document; the skin and both amp files are the
    // built-in ones.
    InMemoryArchive archive ({
        { "__components.xml", builtInEntry ("__components.xml") },
        { "__block_layout.xml", layoutDocument ("name=\"KR5-Edit\" version=\"2\"", "") },
        { "__amp_layout.xml", builtInEntry ("__amp_layout.xml") },
        { "__amp_layout_v06p00.xml", builtInEntry ("__amp_layout_v06p00.xml") },
    });

    ASSERT_TRUE (app->startUp (archive.get()));
    auto* layouts = app->getEffectLayoutManager();
    EXPECT_TRUE (layouts->hasPendingDocuments()) << "the documents are read after the window shows";
    EXPECT_TRUE (prompts.shown.empty());

    // Reverb is null for want of the block layout. This call also triggers the reading, which is
    // why no message was shown before it and exactly one is there after.
    EXPECT_EQ (layouts->getEditorControls (reverbType), nullptr) << "the first lookup reads them";
    EXPECT_EQ (prompts.texts(),
               juce::StringArray ("There was an error while trying to load the effect layouts: __block_layout.xml: "
                                  "Invalid application version."));
    ASSERT_NE (layouts->getEditorControls (ampType), nullptr);
    EXPECT_EQ (layouts->getEditorControls (ampType)->getNumVariants(), 2) << "one from each Amp file";
    EXPECT_EQ (variantName (layouts->selectVariantForEffect (amp1, 8, 5, 10)), "Triple Rect Vintage");
    EXPECT_NE (app->getMainWindow(), nullptr);
    app->shutdown();
}

TEST_F (AppTest, WhatTheFirstFrameDoesNotNeedIsLoadedInStepsOnceTheWindowShows)
{
    ASSERT_TRUE (app->startUp (*builtInArchive()));
    auto* skin = app->getSkinManager();
    auto* layouts = app->getEffectLayoutManager();
    auto* steps = app->getDeferredStartUp();
    ASSERT_NE (steps, nullptr);
    EXPECT_TRUE (layouts->hasPendingDocuments());
    // Taken before the first step, since the steps bring it down to zero.
    const auto waiting = skin->getNumPendingEntries();
    EXPECT_GT (waiting, 0) << "images and drawings the window does not show yet wait";

    int count = 0;

    // The last step returns false, so the loop counts one less than the steps run.
    while (steps->runStep())
        ++count;

    // One step for the layouts plus the waiting entries divided by the step size, rounded up. With
    // 10 entries at 4 a step this would be 1 + (10 + 3) / 4 = 4, and count would be 3.
    EXPECT_EQ (count + 1, 1 + (waiting + DeferredStartUp::skinEntriesPerStep - 1) / DeferredStartUp::skinEntriesPerStep)
        << "the layouts in one step, then the skin a few entries at a time";
    EXPECT_FALSE (layouts->hasPendingDocuments());
    EXPECT_EQ (skin->getNumPendingEntries(), 0);
    EXPECT_TRUE (skin->getProblems().isEmpty()) << skin->getProblems().joinIntoString ("\n");
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
    EXPECT_EQ (variantName (layouts->selectVariantForEffect (amp1, 8, 5, 10)), "Triple Rect Vintage");
    app->shutdown();
}

TEST_F (AppTest, ARunningInstanceWarnsWhenAnotherTriesToStart)
{
    app->anotherInstanceStarted ("");
    EXPECT_EQ (prompts.texts(), juce::StringArray ("Another instance of KR5-Edit was trying to start.\n"
                                                   "Only one instance can execute at a time."));
}

// Without an application object, whose threads (the skin read at start-up) read the environment
// while this test changes it.
TEST (SimulatorRequest, ComesFromTheArgumentOrTheEnvironment)
{
    ::unsetenv ("KR5_SIMULATOR");
    // The variable has been removed, so the argument alone decides; it is found behind another one
    // too.
    EXPECT_FALSE (ZibEditApplication::isSimulatorRequested ("--other"));
    EXPECT_TRUE (ZibEditApplication::isSimulatorRequested ("--other --simulator"));
    ::setenv ("KR5_SIMULATOR", "1", 1);
    // An empty command line leaves the variable as the one source. It is removed again below so
    // that later tests in this process do not inherit it.
    EXPECT_TRUE (ZibEditApplication::isSimulatorRequested (""));
    ::unsetenv ("KR5_SIMULATOR");
}

TEST_F (AppTest, SimulatedDeviceIsListedOnlyWhenRequested)
{
    auto* midi = app->getMidiProcessing();
    ASSERT_NE (midi, nullptr);
    auto isListed = [midi] { return midi->getPortManager().isInputListed ("KR5 In (simulated)"); };
    EXPECT_FALSE (isListed());

    app->connectSimulatedDevice();
    EXPECT_TRUE (isListed());
    EXPECT_TRUE (midi->getPortManager().isOutputListed ("KR5 Out (simulated)"));
    // The short name is enough to open the simulated ports.
    EXPECT_TRUE (midi->openPortsByName ("KR5", "KR5", false));

    app->shutdown();
    EXPECT_EQ (app->getSimulatedDevice(), nullptr);
    // midi is used after shutdown here, so the MIDI object must outlive the simulated device.
    EXPECT_FALSE (isListed());
}

namespace
{
/** An application built while its settings file could not be read. */
struct AppWithUnreadableSettingsTest : public ::testing::Test
{
    static bool writeUnreadableSettings()
    {
        const auto file = SettingsStorage::standard().userSettingsFile;
        return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText ("not settings");
    }

    ScriptedPromptService prompts;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    // Members are built in the order declared, and it matters: prompts and notices must be in
    // place, and the unreadable file written, before the application below is constructed and
    // meets its settings. On destruction the application goes first.
    const bool settingsWritten = writeUnreadableSettings();
    std::unique_ptr<ZibEditApplication> app = std::make_unique<ZibEditApplication>();
};
} // namespace

TEST_F (AppWithUnreadableSettingsTest, TheUserIsToldOnceWhenTheWindowShows)
{
    ASSERT_TRUE (settingsWritten);
    EXPECT_TRUE (prompts.shown.empty()) << "the settings show nothing themselves";

    ASSERT_TRUE (app->startUp (*AppTest::builtInArchive()));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_FALSE (prompts.shown[0].modal);
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_TRUE (prompts.shown[0].prompt.text.contains ("KR5-Edit.settings.bad")) << prompts.shown[0].prompt.text;

    // A second start finds the notice already given, so the count stays at one.
    ASSERT_TRUE (app->startUp (*AppTest::builtInArchive()));
    EXPECT_EQ (prompts.shown.size(), 1u);
    app->shutdown();
}
