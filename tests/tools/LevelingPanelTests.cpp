#include "controls/Z3MeterCtrl.h"
#include "device/DeviceTestFixture.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/ControlManager.h"
#include "controls/factory/PageLayoutReader.h"
#include "platform/XmlReader.h"
#include "support/BuiltInResources.h"
#include "support/PanelServices.h"
#include "tools/PresetLevelingWindow.h"
#include "widgets/QELLedComponent.h"
#include "widgets/QELPaintedButton.h"

#include <set>

namespace
{
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

constexpr int amp1 = 58, output1 = 42, output2 = 43;

/**
    The levelling window on a KR5 device manager identified against the simulated KR5, with the
    built-in skin, the block layouts and the control factory. The preset status is set by the
    test; the clock is the fixture's manual one.
*/
class LevelingTest : public KR5DeviceTest
{
protected:
    LevelingTest()
    {
        addLayoutVocabularies (layouts);
        auto archive = BuiltInResources::openArchive();
        auto document = XmlReader::parse (BuiltInResources::readEntry (*archive, "__block_layout.xml").toString());
        EXPECT_NE (document, nullptr);

        if (document != nullptr)
            layouts.loadLayouts (*document);

        readPageLayouts (skin(), *skin().getSkinXml(), layouts);
        controls.loadControlStyles (&skin());
        settings.updatePollIntervals();
    }

    static SkinManager& skin() { return *KR5SkinManager::getInstanceWithoutCreating(); }

    /** Identifies the KR5, teaches the effect manager the definitions of the levels and gives
        the device model a status with these blocks on the grid. */
    void connect (std::initializer_list<int> blocksOnGrid)
    {
        ASSERT_TRUE (identifyKr5());
        panel().setModel (SimulatedKR5::model);

        for (auto [block, parameter] : { std::pair { amp1, 1 }, { 59, 1 }, { output1, 12 }, { output2, 12 } })
            panel().requestParamDefinition (block, parameter);

        ASSERT_TRUE (settle());
        ASSERT_NE (effects.getParamDefinition (amp1, 1), nullptr);
        setGrid (blocksOnGrid);
    }

    /** Services the panel's requests until every one is answered. */
    bool settle()
    {
        return tickUntil ([&]
                          {
                              panel().pollRequests();
                              return panel().getOutstandingRequests().isEmpty() && device.getNumPendingReplies() == 0;
                          });
    }

    void setGrid (std::initializer_list<int> blocksOnGrid)
    {
        PresetStatus status;
        int cell = 0;

        for (auto block : blocksOnGrid)
            status.setRoutingEntry (cell++ * 6, { (juce::uint16) block, 0 });

        kr5.getRecords().setPresetStatus (status);
    }

    /** Ticks the panel's poll, as the main window does, until the condition holds. */
    template <typename Condition>
    bool pollUntil (Condition&& condition)
    {
        return tickUntil ([&]
                          {
                              clock.advance (33);
                              panel().pollParameters();
                              return condition();
                          });
    }

    LevelingPanel& panel() { return window.getPanel(); }

    /** The kinds of the panel's requests still waiting to be sent or answered. */
    std::multiset<int> waitingKinds()
    {
        std::multiset<int> kinds;

        for (auto* transaction : window.getPanel().getOutstandingRequests())
        {
            ParamMessage message;

            if (transaction != nullptr && parseParamMessage (transaction->getRequest(), message))
                kinds.insert (message.kind);
        }

        return kinds;
    }

    KR5EffectLayoutManager layouts;
    KR5ControlManager controls { Ded3ControlManager::Services { &skin(), &effects, &layouts, &settings, &kr5, nullptr } };
    LevelingPanel::Services panelServices { { &engine, &effects, &settings, &kr5 }, &skin(), &controls, &layouts, nullptr };
    PresetLevelingWindow window { panelServices, &settings };
};
} // namespace

TEST_F (LevelingTest, BuildsTheLevellingPageBelowItsLayoutPositionsAndDeletesItOnClose)
{
    connect ({ 37, amp1, output1, output2 });
    EXPECT_FALSE (window.isOnDesktop()) << "a hidden window holds no native window";
    window.showWindow (SimulatedKR5::model);
    EXPECT_TRUE (window.isOnDesktop());

    EXPECT_EQ (window.getName(), "Preset Leveling - KR5-Edit");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xff000000));
    EXPECT_EQ (window.getContentComponent()->getWidth(), 580);
    EXPECT_EQ (window.getContentComponent()->getHeight(), 500);
    ASSERT_EQ (panel().getControls().size(), 11);

    auto* knob = Ded3ControlManager::asComponent (panel().findControl (amp1, 1));
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getPosition(), juce::Point<int> (54, 36 + LevelingPanel::controlsTop));
    EXPECT_EQ (knob->getExplicitFocusOrder(), 2) << "after the first caption";

    auto* meter = dynamic_cast<Z3MeterCtrl*> (panel().findControl (output2, 17));
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (meter->getRangeMin(), -40.0f);
    EXPECT_EQ (meter->getRangeMax(), 10.0f);

    ASSERT_NE (panel().getSaveButton(), nullptr);
    EXPECT_EQ (panel().getSaveButton()->getButtonText(), "Save");
    EXPECT_FALSE (panel().getSaveButton()->getClickingTogglesState());
    ASSERT_NE (panel().getSaveLed(), nullptr);
    EXPECT_EQ (panel().getSaveLed()->getParentComponent(), panel().getSaveButton());
    EXPECT_FALSE (panel().getSaveLed()->isEnabled());

    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_TRUE (panel().getControls().isEmpty());
    EXPECT_TRUE (settings.get (Setting::levelingWindowState).isNotEmpty());
}

TEST_F (LevelingTest, ValuesAndStatesWaitWhileFiftyMessagesAreQueuedButTheMetersGoOn)
{
    connect ({ 37, amp1, output1, output2 });
    window.showWindow (SimulatedKR5::model);
    ASSERT_TRUE (settle());

    // The panel polls only while it is on the screen, which a loaded display may take a moment for.
    ASSERT_TRUE (tickUntil ([&]
                            {
                                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                return panel().isShowing();
                            }));

    // The waits below are for the engine and the simulated KR5 only: the clock stands still
    // while they last, so no request times out however slowly the machine answers, and no
    // poll falls due in between.
    const auto answeredAndEmpty = [&] (Z3ComponentComm& other)
    {
        return tickUntil ([&]
                          {
                              other.pollRequests();
                              panel().pollRequests();
                              return other.getOutstandingRequests().isEmpty() && panel().getOutstandingRequests().isEmpty()
                                     && engine.getNumQueuedTransactions() == 0 && device.getNumPendingReplies() == 0;
                          });
    };

    struct Row
    {
        int queued;
        bool valuesAsked, metersAsked;
    };

    for (const auto& row : { Row { 0, true, true }, Row { 49, true, true }, Row { 50, false, true }, Row { 60, false, true } })
    {
        Z3ComponentComm filler ({ &engine, &effects, &settings, &kr5 });

        // Each row starts with every request answered and the queue empty; the blocks' change
        // counters are forgotten, so that the value poll has every value to ask.
        ASSERT_TRUE (answeredAndEmpty (filler)) << row.queued;
        panel().getWatchedObjects().resetAll();

        // Every poll (values, states and meters) falls due before the queue fills.
        panel().resetValuePollTime();
        clock.advance (10000);

        // One request whose reply never comes holds the others in the queue, so that what the
        // poll asks still waits there when the test looks (also with none queued before it).
        device.dropRepliesToParameter (paramKindValueWithText, 1, 0, 0);

        for (int i = 0; i <= row.queued; ++i)
            filler.requestParamValueText (1, 0);

        ASSERT_TRUE (tickUntil ([&] { return engine.getNumQueuedTransactions() == row.queued; })) << row.queued;

        panel().pollParameters();
        const auto kinds = waitingKinds();

        EXPECT_EQ (kinds.count (paramKindValueWithText) > 0, row.valuesAsked) << row.queued << " queued";
        EXPECT_EQ (kinds.count (paramKindModifierId) > 0, row.valuesAsked) << row.queued << " queued";
        EXPECT_EQ (kinds.count (paramKindNormalizedValue) > 0, row.metersAsked) << row.queued << " queued";

        // The held request ends by its time-out, one step of the clock; the rest are answered.
        filler.cancelOutstandingRequests();
        device.clearFaults();
        clock.advance (10000);
        ASSERT_TRUE (answeredAndEmpty (filler)) << row.queued;
    }
}

TEST_F (LevelingTest, AnOutputOffTheGridIsDisabledUntilItIsOnTheGridAgain)
{
    connect ({ 37, amp1, output1 });
    window.showWindow (SimulatedKR5::model);
    auto* level = Ded3ControlManager::asComponent (panel().findControl (output2, 12));
    auto* otherLevel = Ded3ControlManager::asComponent (panel().findControl (output1, 12));
    ASSERT_NE (level, nullptr);

    ASSERT_TRUE (pollUntil ([&] { return ! level->isEnabled() && otherLevel->isEnabled(); }));
    EXPECT_EQ (panel().getOutputCell (output2), -1);
    EXPECT_FALSE (Ded3ControlManager::asComponent (panel().findControl (59, 1))->isEnabled()) << "Amp 2 neither";

    setGrid ({ 37, amp1, output1, output2 });
    int polls = 0;
    ASSERT_TRUE (pollUntil ([&] { return ++polls, level->isEnabled(); }));
    EXPECT_LE (polls * 33, 100 + 33) << "within one value poll";
    EXPECT_EQ (panel().getOutputCell (output2), 18);
}

TEST_F (LevelingTest, ASavedPlaceOffEveryDisplayIsMovedOntoTheMainOneAndANonsenseStateIsIgnored)
{
    const auto main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    for (const auto* stored : { "-30000 -30000 600 540", "not a window state", "" })
    {
        settings.set (Setting::levelingWindowState, stored);
        PresetLevelingWindow restored (panelServices, &settings);
        EXPECT_TRUE (main.intersects (restored.getBounds())) << stored << " gave " << restored.getBounds().toString();
        EXPECT_EQ (restored.getContentComponent()->getWidth(), 580) << stored;
    }

    settings.set (Setting::levelingWindowState, "120 140 600 540");
    PresetLevelingWindow restored (panelServices, &settings);
    EXPECT_EQ (restored.getPosition(), juce::Point<int> (120, 140)) << "a place on the display is kept";
}
