/*
 * Runs the whole program in a home folder without settings and checks what a new user meets: the
 * definitions are read from the simulated device, kept in a cache file and used from there at the
 * next start. Set-up starts the program and attaches an event log to its device manager; the tests
 * then advance it in ticks until a condition holds. Two tests settle first, so that start-up work
 * is finished, while the notice test looks during that work. A restart happens within one process,
 * so state that would survive in memory has to be cleared by hand.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3BlockComponent.h"
#include "controls/Z3BubbleMessage.h"
#include "editor/AmpInfoPopup.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitWidgets.h"
#include "editor/GridUnitContent.h"
#include "commands/Ded3CommandTarget.h"
#include "effects/KR5EffectManager.h"
#include "protocol/ParamMessage.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedAmpTypes.h"
#include "simulator/SimulatedParameters.h"
#include "widgets/QELRotaryKnob.h"

namespace
{
constexpr juce::uint16 amp1 = 58;

/** Records the code of every event of the device manager from its creation on. */
struct EventLog final : public juce::ChangeListener
{
    // The log must be destroyed before the device manager, because its destructor unregisters from
    // it through the reference.
    explicit EventLog (Ded3DeviceManager& d) : devices (d) { devices.addChangeListener (this); }
    ~EventLog() override { devices.removeChangeListener (this); }
    // The callback carries no event of its own, so the code is read from the device manager at the
    // moment of the call.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (devices.getEvents().getEventCode()); }
    bool contains (int code) const { return std::find (codes.begin(), codes.end(), code) != codes.end(); }

    Ded3DeviceManager& devices;
    std::vector<int> codes;
};

/** The program started in a home folder without settings, as a new user starts it, on the
    simulated KR5; and started once more after it has quit. */
struct FirstRunTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        const auto storage = SettingsStorage::standard();
        // This has to be read before the base set-up, or files written by the starting program
        // would count as earlier settings. A missing folder and an existing empty one are both
        // accepted.
        settingsFolderWasEmpty = ! storage.applicationDataFolder.exists()
                                 || storage.applicationDataFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0;
        SimulatedWindowTest::SetUp();
        // A fatal assertion in a called function ends just that function, so without this check
        // the lines below would go on after a failed start.
        ASSERT_FALSE (HasFatalFailure());
        device->setReplyLatencyMs (0);
        events = std::make_unique<EventLog> (*devices);
    }

    void TearDown() override
    {
        // The log unregisters from the device manager when it goes, so it is released while that
        // manager still exists.
        events.reset();
        SimulatedWindowTest::TearDown();
    }

    bool startsWithPreparedDefinitions() const override { return false; }

    /** Quits, forgets what a new process would not know, and starts again on a new simulated KR5. */
    void restart()
    {
        // The order matters: the log lets go of the old device manager before the shutdown, and
        // the effect manager is emptied before the next start. Definitions left in memory could
        // otherwise serve the second start, and the test would prove nothing about the cache file.
        events.reset();
        app->shutdown();
        auto* effects = app->getEffectManager();
        effects->clearDefinitions();
        effects->setFirmwareVersion (0, 0);
        effects->setFirmwareIdentity (nullptr);
        // Calling the base set-up and not this fixture's own keeps settingsFolderWasEmpty as the
        // first start found it.
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        device->setReplyLatencyMs (0);
        events = std::make_unique<EventLog> (*devices);
    }

    /** This start's "Initialization" ended, every queued job done and no operation running. */
    bool settle (int maximumTicks)
    {
        return tickUntil ([this]
                          {
                              // The log remembers the end of the initialization, while the other
                              // conditions describe the present moment and must all hold in the
                              // same check. Since restart() makes a new log, an event of the
                              // previous start cannot satisfy this one.
                              auto& link = window->getLinkSupervisor();
                              return events->contains (DeviceEvent::initializationEnded) && app->getCommandTarget()->isReady()
                                     && devices->getRunningOperations().isEmpty()
                                     && link.getCurrentCode() == 0 && link.getQueuedCodes().isEmpty();
                          },
                          maximumTicks);
    }

    /** Clicks Amp 1 on the grid; true once its page shows. */
    bool showAmp1()
    {
        auto* grid = content->getGridPanel();
        Z3BlockComponent* block = nullptr;

        // Both loop conditions test the result, so the search stops at the first cell that holds
        // the amp; cells without a block component are passed over.
        for (int row = 0; row < GridUnitContent::numRows && block == nullptr; ++row)
            for (int column = 0; column < GridUnitContent::numColumns && block == nullptr; ++column)
                if (auto* b = grid->getBlock (row, column); b != nullptr && b->getBlockRecord().getBlockId() == amp1)
                    block = b;

        if (block == nullptr)
            return false;

        block->triggerClick();
        // The current block alone is not enough: callers look up knobs right afterwards, so the
        // page's controls must exist too.
        return tickUntil ([this] { return editor->getCurrentBlock() == amp1 && ! editor->getPageControls().isEmpty(); });
    }

    QELRotaryKnob* knobNamed (const juce::String& caption) const
    {
        // The comparison is exact and case-sensitive, and the first match wins. Controls that are
        // not rotary knobs are skipped by the cast.
        for (auto* control : editor->getPageControls())
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->getParamName() == caption)
                return knob;

        return nullptr;
    }

    /** The knob of the page shown that is bound to the parameter. */
    QELRotaryKnob* knobOf (int parameterId) const
    {
        // Looking up by parameter id works where the caption changes with the amp type.
        for (auto* control : editor->getPageControls())
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->getParamId() == parameterId)
                return knob;

        return nullptr;
    }

    juce::StringArray typeNames() const
    {
        juce::StringArray names;

        // Before the drop-down exists the result is an empty list, so the function can be polled
        // while the page is still being built.
        if (auto* type = editor->getWidgets().dropdownType.get())
            for (int i = 0; i < type->getItemCount(); ++i)
                names.add (type->getItem (i)->name);

        // False makes the sort case-sensitive; a list compared with this one must be sorted with
        // the same flag.
        names.sort (false); // the list shows them sorted
        return names;
    }

    int definitionRequests() const
    {
        int count = 0;

        for (auto& message : device->getRequestLog())
        {
            ParamMessage parsed;

            // The kind is looked at after a successful parse, so messages of another form are not
            // counted. Requests for definitions and for value names both count as reading
            // definitions.
            if (parseParamMessage (message, parsed) && (parsed.kind == paramKindDefinition || parsed.kind == paramKindValueName))
                ++count;
        }

        return count;
    }

    juce::Array<juce::File> cacheFiles() const
    {
        return app->getConfiguration()
            ->get (Setting::effectDefinitionsFolder)
            .findChildFiles (juce::File::findFiles, false, "effectDefinitions*.cache");
    }

    bool settingsFolderWasEmpty = false;
    std::unique_ptr<EventLog> events;
};
} // namespace

TEST_F (FirstRunTest, TheFirstStartReadsTheDefinitionsAndTheSecondReadsTheCache)
{
    ASSERT_TRUE (settingsFolderWasEmpty);
    ASSERT_TRUE (cacheFiles().isEmpty());

    // The first start reads the definitions from the device by itself and keeps them.
    ASSERT_TRUE (settle (20000));
    EXPECT_EQ (devices->getOperations().queryAllParamDefinitions.getState(), QelStateMachine::complete);
    EXPECT_GT (definitionRequests(), 0);
    // Exactly one file is expected, so a start that split or duplicated the cache would fail here.
    EXPECT_EQ (cacheFiles().size(), 1);

    ASSERT_TRUE (showAmp1());
    juce::StringArray simulatedTypes (SimulatedAmpTypes::names, SimulatedAmpTypes::count);
    simulatedTypes.sort (false);
    EXPECT_TRUE (tickUntil ([&] { return typeNames() == simulatedTypes; }, 100)) << typeNames().joinIntoString (", ");

    auto* level = knobNamed ("Level");
    auto* balance = knobNamed ("Balance");
    auto* drive = knobOf (11); // Drive, Gain or Volume, as the amp type names it
    ASSERT_NE (level, nullptr);
    ASSERT_NE (balance, nullptr);
    ASSERT_NE (drive, nullptr);
    // The value text ends with a space and the unit, as in " dB", whereas the units text checked
    // below is the bare "dB".
    EXPECT_TRUE (tickUntil ([&] { return level->getValueText().endsWith (" dB") && balance->getValueText().endsWith (" %")
                                         && drive->getValueText().endsWith (" dB"); }, 100))
        << level->getValueText() << " / " << balance->getValueText() << " / " << drive->getValueText();
    EXPECT_EQ (level->getUnitsText(), "dB");
    EXPECT_EQ (balance->getUnitsText(), "%");
    EXPECT_EQ (drive->getUnitsText(), "dB");

    // The second start finds the cache and asks the device for no definition.
    restart();
    ASSERT_FALSE (HasFatalFailure());
    // The limit is far below the 20000 ticks of the first start because no definitions have to be
    // read from the device.
    ASSERT_TRUE (settle (3000));
    EXPECT_FALSE (events->contains (DeviceEvent::queryAllParamDefinitionsStarted));
    // Without this check a device that was never contacted would also pass the test for zero
    // definition requests.
    EXPECT_GT (device->getRequestLog().size(), 0) << "the device was identified and initialised";
    EXPECT_EQ (definitionRequests(), 0);
    EXPECT_EQ (cacheFiles().size(), 1);

    ASSERT_TRUE (showAmp1());
    EXPECT_TRUE (tickUntil ([&] { return typeNames() == simulatedTypes; }, 100)) << typeNames().joinIntoString (", ");
    // Counted again because opening the page could itself have asked the device for missing
    // definitions.
    EXPECT_EQ (definitionRequests(), 0);
}

TEST_F (FirstRunTest, TheAmpInformationPopupNamesEachChannelsTypeOnTheFirstStart)
{
    ASSERT_TRUE (settle (20000));
    auto* launcher = content->getControlBar()->getWidgets().labelInfoAmp1.get();
    ASSERT_NE (launcher, nullptr);
    ASSERT_TRUE (tickUntil ([launcher] { return launcher->isShowing(); }, 300));
    pressOn (*launcher);
    auto* popup = content->getPanels().getAmpInfoPopup();
    ASSERT_TRUE (popup->isVisible());

    const auto labelsNameTheTypes = [this, popup]
    {
        for (int channel = 0; channel < 4; ++channel)
        {
            // The expected type is read from the simulated device on each attempt, so the test
            // depends on no particular preset content.
            const auto type = device->readParameters ([channel] (const SimulatedParameters& p)
                                                      { return p.getValue (amp1, channel, AmpInfoPopup::ampTypeParameter); });
            // For channel 2, 'A' + 2 is 'C', which gives "Amp 1: (C) " followed by the type's
            // name. The cast is needed because adding an int to a char yields an int.
            const auto expected = "Amp 1: (" + juce::String::charToString ((juce::juce_wchar) ('A' + channel)) + ") "
                                  + SimulatedAmpTypes::names[(int) type];

            if (popup->getChannelLabel (0, channel)->getText() != expected)
                return false;
        }

        return true;
    };

    EXPECT_TRUE (tickUntil (labelsNameTheTypes, 300)) << popup->getChannelLabel (0, 0)->getText().quoted();
}

TEST_F (FirstRunTest, TheDefinitionsNoticeLeavesTheControlBarsButtonsFree)
{
    auto* bubble = content->getBubbleMessage();
    // There is no settling beforehand: the notice belongs to the running definitions read and has
    // to be caught while it shows.
    ASSERT_TRUE (tickUntil ([bubble] { return bubble->isVisible(); }, 300)) << "the definitions read shows its notice";

    auto* bar = content->getControlBar();
    const auto bubbleArea = bubble->getBoundsInParent();
    int buttonsChecked = 0;

    for (auto* button : bar->getWidgets().getToolButtons())
    {
        if (button != nullptr && button->isShowing())
        {
            ++buttonsChecked;
            // Subtracting the content's screen position brings the button into the content's
            // coordinates, the space in which the bubble's bounds are compared.
            EXPECT_FALSE (bubbleArea.intersects (button->getScreenBounds() - content->getScreenPosition()))
                << button->getName() << " under the notice at " << bubbleArea.toString();
        }
    }

    // At least 11 buttons must have been compared; with none showing, the loop would pass without
    // testing anything.
    EXPECT_GT (buttonsChecked, 10);
}
