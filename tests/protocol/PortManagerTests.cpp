/*
 * Exercises the port manager against a fake provider whose ports can be made to refuse opening,
 * vanish or deliver messages. The fixture registers the provider and scans once, so each of its
 * tests starts with filled lists and no open port. Ports are then opened by name or index, and the
 * tests follow messages both ways through the activity flags and the receive queue. One test runs
 * without the fake and must hold whatever ports the system has.
 */
#include "FakePortProvider.h"
#include "protocol/PortManager.h"

#include <gtest/gtest.h>

namespace
{
juce::MidiMessage sysEx (std::initializer_list<juce::uint8> bytes)
{
    std::vector<juce::uint8> data (bytes);
    return juce::MidiMessage (data.data(), (int) data.size());
}

// The destructor unregisters the provider before any member is destroyed. As fake is declared
// before ports, it also outlives the manager.
struct PortManagerTest : ::testing::Test
{
    PortManagerTest()
    {
        fake.inputs = { { "KR5 In", "fake-in-1" }, { "Other In", "fake-in-2" } };
        fake.outputs = { { "KR5 Out A", "fake-out-1" }, { "KR5 Out B", "fake-out-2" } };
        ports.addPortProvider (fake);
        ports.scanPorts();
    }

    ~PortManagerTest() override { ports.removePortProvider (fake); }

    FakePortProvider fake;
    PortManager ports;
};
} // namespace

TEST (PortManagerWithoutMidiService, ListsNothingAndOpensNothing)
{
    // No ALSA sequencer exists here, so the system's lists stay empty; nothing may crash.
    PortManager ports;
    ports.scanPorts();

    for (const auto& entry : ports.copyInputPorts())
        EXPECT_FALSE (entry.identifier.isEmpty());

    // The checks for failure apply just when the list is empty, so a machine with real MIDI ports
    // does not break the test.
    if (ports.copyInputPorts().isEmpty())
    {
        EXPECT_FALSE (ports.openInputByIndex (0));
        EXPECT_FALSE (ports.openInputByName ("KR5", false));
        EXPECT_FALSE (ports.isCurrentInputListed());
    }

    if (ports.copyOutputPorts().isEmpty())
    {
        EXPECT_FALSE (ports.openOutputByIndex (0));
        EXPECT_FALSE (ports.openOutputByName ("KR5", false));
    }

    // With no output open the message is dropped and must not count as sent activity.
    ports.sendMessage (sysEx ({ 0xF0, 0x01, 0xF7 }));
    EXPECT_FALSE (ports.takeSentActivity());
    EXPECT_FALSE (ports.closeInput());
    EXPECT_FALSE (ports.closeOutput());
}

TEST_F (PortManagerTest, ScanListsEveryProvidersPortsWithTheNameTwice)
{
    const auto inputs = ports.copyInputPorts();
    // The system's own ports may be listed too, so the count is a minimum and the fake entries are
    // looked for at the end.
    ASSERT_GE (inputs.size(), 2);
    const auto& last = inputs.getReference (inputs.size() - 1);
    EXPECT_EQ (last.name, "Other In");
    EXPECT_EQ (last.secondName, "Other In");
    EXPECT_EQ (last.identifier, "fake-in-2");
    EXPECT_EQ (last.portType, 0);
}

TEST_F (PortManagerTest, OpeningAnOpenOutputAgainClosesAndReopensIt)
{
    ASSERT_TRUE (ports.openOutputByName ("KR5 Out A", true));
    ASSERT_TRUE (ports.openOutputByName ("KR5 Out A", true));
    // Two entries show that the second call really reopened the port instead of keeping the open
    // one.
    EXPECT_EQ (fake.openedIdentifiers, juce::StringArray ({ "fake-out-1", "fake-out-1" }));
    EXPECT_TRUE (ports.isOutputOpen());
}

TEST_F (PortManagerTest, PartialNameTriesTheNextMatchWhenTheFirstFails)
{
    // Set after the scan, so the refusal appears when the port is opened. "KR5" matches both
    // outputs, and the search must go on to the second.
    fake.outputs[0].opens = false;
    ASSERT_TRUE (ports.openOutputByName ("KR5", false));

    juce::String name;
    ASSERT_TRUE (ports.getCurrentOutputName (true, name));
    EXPECT_EQ (name, "KR5 Out B");
}

TEST_F (PortManagerTest, ExactNameMatchesOnlyAnEqualName)
{
    EXPECT_FALSE (ports.openInputByName ("KR5", true));
    EXPECT_TRUE (ports.openInputByName ("KR5 In", true));
}

TEST_F (PortManagerTest, FailedOpenByIndexLeavesTheDirectionClosed)
{
    // Opening B first shows that a failed switch to A does not leave or put B back in use.
    ASSERT_TRUE (ports.openOutputByName ("KR5 Out B", true));
    fake.outputs[0].opens = false;
    EXPECT_FALSE (ports.openOutputByName ("KR5 Out A", true));
    EXPECT_FALSE (ports.isOutputOpen());
    EXPECT_FALSE (ports.openOutputByIndex (99));
}

TEST_F (PortManagerTest, ClosedOutputNameLeavesOutUnchanged)
{
    juce::String name ("unchanged");
    EXPECT_FALSE (ports.getCurrentOutputName (true, name));
    EXPECT_EQ (name, "unchanged");
}

TEST_F (PortManagerTest, SentActivityIsReportedOnce)
{
    // The last index is the fake "KR5 Out B", even if system ports come before it.
    ASSERT_TRUE (ports.openOutputByIndex (ports.copyOutputPorts().size() - 1));
    ports.sendMessage (sysEx ({ 0xF0, 0x01, 0xF7 }));
    EXPECT_TRUE (ports.takeSentActivity());
    EXPECT_FALSE (ports.takeSentActivity());
    EXPECT_EQ (fake.sent.size(), 1);
}

TEST_F (PortManagerTest, ReceivedMessagesAreCollectedInArrivalOrder)
{
    ASSERT_TRUE (ports.openInputByName ("KR5 In", true));
    fake.deliver (sysEx ({ 0xF0, 0x01, 0xF7 }));
    fake.deliver (sysEx ({ 0xF0, 0x02, 0xF7 }));
    // Reading the flag clears it but leaves the queued messages for takeReceived, which in turn
    // empties the queue.
    EXPECT_TRUE (ports.takeReceivedActivity());
    EXPECT_FALSE (ports.takeReceivedActivity());

    juce::MidiBuffer collected;
    ASSERT_TRUE (ports.takeReceived (collected));
    std::vector<int> seconds;

    for (const auto metadata : collected)
        seconds.push_back (metadata.data[1]);

    EXPECT_EQ (seconds, (std::vector<int> { 1, 2 }));
    EXPECT_FALSE (ports.takeReceived (collected));
}

TEST_F (PortManagerTest, UnplugLeavesThePortOpenUntilTheNextScan)
{
    ASSERT_TRUE (ports.openInputByName ("KR5 In", true));
    fake.inputs.clear();
    // The check uses the list from the last scan, so the removal is not noticed yet. Scanning
    // updates the list but does not close the port.
    EXPECT_TRUE (ports.isCurrentInputListed());
    ports.scanPorts();
    EXPECT_TRUE (ports.isInputOpen());
    EXPECT_FALSE (ports.isCurrentInputListed());
}
