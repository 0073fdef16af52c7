/*
 * Checks which parameter messages the KR5 block editor panel sends when a block is shown,
 * refreshed or given a global block action. Each test drives the panel directly, then polls its
 * requests until the simulated KR5's log holds the messages it waits for, and compares their
 * fields. The log is cumulative, so a test clears it before a phase whose traffic it wants to
 * judge alone.
 */
#include "controls/GlobalBlockCtrl.h"
#include "device/DeviceTestFixture.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/KR5EffectEditorContent.h"
#include "effects/EffectCatalogue.h"

namespace
{
/** The block editor panel on the KR5 device manager of the fixture, which talks to the simulated
    KR5 through the program's MIDI engine. */
class EditorDeviceTest : public KR5DeviceTest
{
protected:
    EditorDeviceTest()
    {
        EXPECT_TRUE (identifyKr5());
        device.clearRequestLog();
        editor.setModel (SimulatedKR5::model);
    }

    // Returns the lowest id from 2 to 1023 that has the type, or 0 if there is none.
    static juce::uint16 firstIdOfType (int type)
    {
        for (int id = 2; id < 1024; ++id)
            if (getEffectType ((juce::uint16) id) == type)
                return (juce::uint16) id;

        return 0;
    }

    /** Waits until the simulated KR5 has received the parameter messages that match, and returns
        them in order. */
    template <typename Predicate>
    std::vector<ParamMessage> waitForMessages (size_t count, Predicate&& matches)
    {
        std::vector<ParamMessage> found;

        tickUntil ([&]
                   {
                       editor.pollRequests();
                       // The whole log is read again on each pass, so matches from the pass before
                       // must go or they would be counted twice.
                       found.clear();

                       for (auto& message : receivedParamMessages())
                           if (matches (message))
                               found.push_back (message);

                       return found.size() >= count;
                   });

        // Returned even if the wait ended without enough matches, so callers assert the size
        // before they index the result.
        return found;
    }

    KR5EffectEditorContent editor { nullptr, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
};

// These are effect types as getEffectType() reports them, not block ids; for the controllers the
// type and the block id are both 2.
constexpr int amplifierType = 10, controllersType = 2;
} // namespace

TEST_F (EditorDeviceTest, AnAmplifierIsAnnouncedOnEveryShowAndBlockZeroSendsNothing)
{
    const auto amp = firstIdOfType (amplifierType);

    editor.showBlock (amp, false);
    editor.showBlock (amp, false);
    const auto shown = waitForMessages (2, [] (const ParamMessage& m) { return m.kind == paramKindBlockShown; });
    ASSERT_EQ (shown.size(), 2u);

    for (auto& message : shown)
    {
        EXPECT_EQ (message.a, amp);
        EXPECT_EQ (message.b, 0);
        EXPECT_EQ (message.value, 0u);
    }

    device.clearRequestLog();
    editor.showBlock (0, true);
    editor.showBlock (0, true);
    // An empty request queue means the panel has nothing left to send, so an empty log afterwards
    // is conclusive.
    tickUntil ([this] { editor.pollRequests(); return editor.getOutstandingRequests().isEmpty(); });
    EXPECT_TRUE (receivedParamMessages().empty());
}

TEST_F (EditorDeviceTest, RefreshingControllersAsksForTheModifiersAndBlock200)
{
    const auto controllers = firstIdOfType (controllersType);
    ASSERT_EQ (controllers, 2);

    editor.showBlock (controllers, true);
    const auto queries = waitForMessages (34, [] (const ParamMessage& m) { return m.kind == paramKindBlockQuery; });
    ASSERT_EQ (queries.size(), 34u);

    std::vector<int> blocks;

    for (auto& message : queries)
        blocks.push_back (message.a);

    // Block 2 itself, the 32 modifiers 3 to 34 and block 200 make the 34 queries, and their order
    // is compared too.
    std::vector<int> expected { 2 };

    for (int modifier = 3; modifier <= 34; ++modifier)
        expected.push_back (modifier);

    expected.push_back (200);
    EXPECT_EQ (blocks, expected);
}

TEST_F (EditorDeviceTest, TheGlobalBlockActionsSendTheBlockCommand)
{
    auto* control = editor.getWidgets().dropdownGlobalBlock.get();
    ASSERT_NE (control, nullptr);
    const auto amp = firstIdOfType (amplifierType);
    editor.showBlock (amp, false);

    struct Case
    {
        int action, index;
        juce::uint32 number;
        int mode;
    };

    // The control's index counts from 0 and the number sent from 1, so link with index 4 sends 5.
    // Unlink shares mode 0 with link and is told apart by the number 0, although its index here is
    // 4 as well.
    for (const auto& c : { Case { GlobalBlockCtrl::link, 4, 5, 0 }, Case { GlobalBlockCtrl::load, 1, 2, 1 },
                           Case { GlobalBlockCtrl::linkAndLoad, 7, 8, 2 }, Case { GlobalBlockCtrl::unlink, 4, 0, 0 } })
    {
        device.clearRequestLog();
        control->setAction (c.action, (juce::uint8) c.index);
        // Called directly, so the router handles the action at once instead of waiting for a
        // change message to be delivered.
        editor.getRouter().changeListenerCallback (control);
        const auto commands =
            waitForMessages (1, [] (const ParamMessage& m) { return m.kind == paramKindBlockCommand; });
        ASSERT_EQ (commands.size(), 1u) << c.action;
        EXPECT_EQ (commands[0].a, amp);
        EXPECT_EQ (commands[0].value, c.number) << c.action;
        EXPECT_EQ (commands[0].b, c.mode) << c.action;
    }

    // The last command's reply may still be on its way: let it arrive before looking.
    ASSERT_TRUE (tickUntil ([&]
    {
        editor.pollRequests();
        return editor.getOutstandingRequests().isEmpty();
    }));
    device.clearRequestLog();
    control->setAction (GlobalBlockCtrl::activated, 0);
    editor.getRouter().changeListenerCallback (control);
    editor.pollRequests();
    EXPECT_TRUE (editor.getOutstandingRequests().isEmpty()) << "action 5 sends nothing";
}
