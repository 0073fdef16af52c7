#include "SimulatedWindowTest.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/Ded3CommandTarget.h"
#include "device/KR5DeviceManager.h"
#include "controls/Z3BlockComponent.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "platform/MillisecondClock.h"
#include "protocol/ParamMessage.h"
#include "simulator/SimulatedKR5.h"
#include "widgets/QELGraphDisplay.h"
#include "widgets/QELMeter.h"
#include "widgets/QELRotaryKnob.h"

#include <set>

namespace
{
constexpr juce::uint16 amp1 = 58;

/** The whole program against the simulated KR5, ticked on the test clock. */
struct ParameterValuesTest : public SimulatedWindowTest
{
    GridUnitContent* grid = nullptr;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        grid = content->getGridPanel();
        device->setReplyLatencyMs (0); // replies leave at once, not a tick of the test clock later
        ASSERT_TRUE (settleAfterConnecting());
        device->setReplyLatencyMs (0);
    }

    /** Connected and idle, then Amp 1 clicked on the grid; false when its page never came. */
    bool showAmp1()
    {
        if (! tickUntil ([this] { return app->getCommandTarget()->isReady() && devices->getRunningOperations().isEmpty(); }))
            return false;

        Z3BlockComponent* block = nullptr;

        const auto found = tickUntil ([&]
        {
            for (int row = 0; row < 6 && block == nullptr; ++row)
                for (int column = 0; column < 14 && block == nullptr; ++column)
                    if (auto* b = grid->getBlock (row, column); b != nullptr && b->getBlockRecord().getBlockId() == amp1)
                        block = b;

            return block != nullptr;
        });

        if (! found)
            return false;

        block->triggerClick();
        return tickUntil ([this] { return editor->getCurrentBlock() == amp1 && ! editor->getPageControls().isEmpty(); });
    }

    /** The page's first knob bound to a parameter of Amp 1. */
    QELRotaryKnob* firstKnob() const
    {
        for (auto* control : editor->getPageControls())
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->getParamId() != QELEffectParam::noParam
                                                                      && (knob->getEffectId() == amp1 || knob->getEffectId() == 0))
                return knob;

        return nullptr;
    }

    juce::String deviceText (int parameter) const
    {
        const auto bytes = device->readParameters ([parameter] (const SimulatedParameters& p) { return p.getDisplayText (amp1, parameter); });
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    }

    /** The value requests (kinds 26 and 27) the simulated KR5 received, as (block, parameter). */
    /** The control bar's own polls (the two amps' types and the tempo), which follow the bar's interval. */
    static bool isControlBarPoll (const ParamMessage& parsed)
    {
        return parsed.kind == paramKindValueWithText
               && ((parsed.a == 58 && parsed.b == 10) || (parsed.a == 59 && parsed.b == 10) || (parsed.a == 2 && parsed.b == 32));
    }

    std::vector<std::pair<int, int>> valueRequests() const
    {
        std::vector<std::pair<int, int>> found;

        for (auto& message : device->getRequestLog())
        {
            ParamMessage parsed;

            if (parseParamMessage (message, parsed)
                && (parsed.kind == paramKindValueWithText || parsed.kind == paramKindRawValue)
                && ! isControlBarPoll (parsed))
                found.push_back ({ (int) parsed.a, (int) parsed.b });
        }

        return found;
    }
};
} // namespace

TEST_F (ParameterValuesTest, TheAmpPageShowsTheDevicesValuesAndFollowsTheFrontPanel)
{
    ASSERT_TRUE (showAmp1());
    auto* knob = firstKnob();
    ASSERT_NE (knob, nullptr);
    const auto parameter = (int) knob->getParamId();

    // 1. The page shows what the device holds.
    EXPECT_TRUE (tickUntil ([&] { return knob->getValueText() == deviceText (parameter) && knob->getValueText().isNotEmpty(); }))
        << knob->getValueText() << " / " << deviceText (parameter);

    // Settled: the block's counter stays, so a page poll asks no values of it.
    tickUntil ([] { return false; }, 30);
    device->clearRequestLog();
    tickUntil ([] { return false; }, 12); // several page polls (100 ms each)
    EXPECT_TRUE (valueRequests().empty()) << valueRequests().size() << " values asked of unchanged blocks";

    // 3. A front-panel edit: the knob follows within a page poll of the counter's move.
    const auto channel = device->readParameters ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1); });
    ASSERT_TRUE (device->frontPanelEditValue (amp1, parameter, channel, 7.5f));
    const auto expected = deviceText (parameter);
    // Two page polls of 100 ms: the one that reads the counter and the one that reads the value.
    EXPECT_TRUE (tickUntil ([&] { return knob->getValueText() == expected; }, 8)) << knob->getValueText() << " / " << expected;

    for (auto& [block, param] : valueRequests())
        EXPECT_EQ (block, amp1) << "only the block whose counter moved is asked";
}

TEST_F (ParameterValuesTest, ADroppedReplyIsAskedAgainAfterItsTimeOutNotBefore)
{
    ASSERT_TRUE (showAmp1());
    auto* knob = firstKnob();
    ASSERT_NE (knob, nullptr);
    const auto parameter = knob->getParamId();
    tickUntil ([] { return false; }, 30);

    // The device changes and drops the answers to this value.
    const auto asked = [&]
    {
        int count = 0;

        for (auto& [block, param] : valueRequests())
            count += block == amp1 && param == parameter ? 1 : 0;

        return count;
    };

    device->dropRepliesToParameter (26, amp1, parameter, 0);
    device->dropRepliesToParameter (27, amp1, parameter, 0);
    device->clearRequestLog();
    const auto channel = device->readParameters ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1); });
    ASSERT_TRUE (device->frontPanelEditValue (amp1, parameter, channel, 2.5f));
    ASSERT_TRUE (tickUntil ([&] { return asked() == 1; }, 20));
    const auto firstAsked = MillisecondClock::getMilliseconds();
    device->clearFaults();

    // Nothing changes any more: the time-out alone brings the second request.
    ASSERT_TRUE (tickUntil ([&] { return asked() == 2; }, 200));
    EXPECT_GE (MillisecondClock::getMilliseconds() - firstAsked, 3000u) << "not before 3000 ms";
    EXPECT_LT (MillisecondClock::getMilliseconds() - firstAsked, 3000u + 300u) << "within a page poll after it";
    EXPECT_TRUE (tickUntil ([&] { return knob->getValueText() == deviceText (parameter); }, 20));
}

TEST_F (ParameterValuesTest, AMeterMovesAndAGraphCurveAppears)
{
    ASSERT_TRUE (showAmp1());

    // The built-in Preamp page does not build its gain meter yet: one bound to the amplifier's
    // gain monitor stands in for it.
    constexpr juce::uint16 gainMonitor = 125;
    auto* meter = static_cast<Z3MeterCtrl*> (editor->getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release()));
    meter->setEffectId (amp1);
    meter->setParamId (gainMonitor);
    ASSERT_NE (meter->getMeter(), nullptr);

    // The device's level swings with every look: the meter follows it.
    std::set<float> levels;
    tickUntil ([&]
    {
        levels.insert (meter->getMeter()->getLevel());
        return levels.size() >= 3;
    }, 60);
    EXPECT_GE (levels.size(), 3u);

    // A graph (the EQ page's is not built yet either) asks for its change number, then its curve.
    auto* graph = static_cast<Z3GraphCtrl*> (editor->getPageControls().add (Z3GraphCtrl::create (Z3GraphCtrlProperties()).release()));
    graph->setEffectId (amp1);
    graph->getTrace (0).enabled = true;
    ASSERT_NE (graph->getDisplay(), nullptr);
    EXPECT_TRUE (tickUntil ([&]
    {
        auto* curve = graph->getDisplay()->getCurve (0);
        return curve != nullptr && curve->sampleCount == SimulatedParameters::graphPoints;
    }, 60));
    EXPECT_EQ (graph->getTrace (0).key,
               device->readParameters ([] (const SimulatedParameters& p) { return p.getChangeCounter (amp1); }));
}
