/*
 * Runs the enumerator thread against simulated port pairs and checks what it opened, sent and
 * found. The test thread drives everything: the search thread sleeps on a manual clock, and each
 * step lets the devices answer, runs one engine pass and then moves that clock by one poll
 * interval. Devices and fault pairs have to be added before listPorts(), and the thread is started
 * after that. The open log, the sent log and the found rows are the evidence, and most of it is
 * read once the thread has ended.
 */
#include "DeviceSearchFixture.h"

#include "protocol/SysExChecksums.h"

#include <atomic>

namespace
{
using Fault = SimulatedPortPairs::FaultPair;

TEST_F (DeviceSearchTest, EmptyFiltersTryEveryPairAndAFilterOnlyPortsWhoseNameOrElseIdentifierHoldsIt)
{
    // Silent pairs open but never answer, so the open log alone shows which pairs the filters let
    // through.
    pairs.addFaultPair (Fault::silent, "KR5 A In", "KR5 A Out");
    pairs.addFaultPair (Fault::silent, "USB MIDI In", "USB MIDI Out");
    // Listed under a plain name, but its identifier names the product.
    pairs.addFaultPair (Fault::silent, "", "Port 3");
    listPorts();
    // The last case filters the outputs by "out-2", which occurs only in this identifier, so the
    // identifier is pinned before the cases rely on it.
    ASSERT_EQ (midi.getPortManager().copyOutputPorts()[2].identifier, "fault-pair-out-2");

    struct Case
    {
        juce::String inputFilter, outputFilter;
        juce::StringArray opened;
    };

    // The inputs form the outer loop and the outputs the inner one, and both ports are opened anew
    // for each pair: 2 inputs times 3 outputs give 6 pairs and 12 log entries. The third pair has
    // an empty input name and adds no input to the list.
    const Case cases[] {
        { "", "", { "in KR5 A In", "out KR5 A Out", "in KR5 A In", "out USB MIDI Out", "in KR5 A In", "out Port 3",
                "in USB MIDI In", "out KR5 A Out", "in USB MIDI In", "out USB MIDI Out", "in USB MIDI In",
                "out Port 3" } },
        { "KR5", "KR5", { "in KR5 A In", "out KR5 A Out" } },
        { "USB", "out-2", { "in USB MIDI In", "out Port 3" } },
    };

    for (const auto& testCase : cases)
    {
        pairs.clearLogs();
        DeviceEnumeratorThread thread (&midi);
        EXPECT_EQ (search (thread, testCase.inputFilter, testCase.outputFilter).size(), 0);
        EXPECT_EQ (pairs.getOpenLog(), testCase.opened) << "filters \"" << testCase.inputFilter << "\", \""
                                                        << testCase.outputFilter << "\"";
        EXPECT_FALSE (midi.isInputOpen() || midi.isOutputOpen()) << "the search closes the ports at its end";
    }
}

// Two inputs and three outputs make six pairs. With the filter "KR5" both inputs pass but "Other
// Out" does not, so pairs 2 and 5 are skipped and the probes fall at steps 1, 3, 4 and 6.
TEST_F (DeviceSearchTest, ProgressStepsThroughEveryPairAndOneProbeGoesToEachPassingPair)
{
    pairs.addFaultPair (Fault::silent, "KR5 A In", "KR5 A Out");
    pairs.addFaultPair (Fault::silent, "KR5 B In", "Other Out");
    pairs.addFaultPair (Fault::silent, "", "KR5 C Out");
    listPorts();

    for (const auto& filter : { juce::String(), juce::String ("KR5") })
    {
        pairs.clearLogs();
        DeviceEnumeratorThread thread (&midi);
        std::vector<double> progressAtProbe;
        size_t probesSeen = 0;

        ASSERT_TRUE (thread.startSearch (DeviceEnumeratorThread::search, filter, filter));
        ASSERT_TRUE (finish (thread, [&]
                             {
                                 // The probe count rises once for each probed pair. The progress
                                 // is sampled at that step, while the thread still waits for an
                                 // answer, and the factor 6 turns the fraction into the number of
                                 // the pair. A thread that has ended is left out because its
                                 // progress is back at 0.
                                 const auto probes = sentWithFunction (SysExFunction::probe).size();

                                 if (probes > probesSeen && thread.isThreadRunning())
                                     progressAtProbe.push_back (thread.getProgress() * 6.0);

                                 probesSeen = probes;
                             }));

        // The output that fails the filter counts towards the progress, unprobed.
        const std::vector<double> expected = filter.isEmpty() ? std::vector<double> { 1, 2, 3, 4, 5, 6 }
                                                              : std::vector<double> { 1, 3, 4, 6 };
        ASSERT_EQ (progressAtProbe.size(), expected.size()) << "filter \"" << filter << "\"";

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (progressAtProbe[i], expected[i], 1.0e-9);

        EXPECT_EQ (probesSeen, expected.size());
        EXPECT_EQ (thread.getProgress(), 0.0) << "no progress once the thread has ended";
    }
}

TEST_F (DeviceSearchTest, TheProbeGoesToAnyModelAndTheVersionAndNameRequestsToTheModelThatAnswered)
{
    addDevice ("KR2", DeviceModel::kr2, "Second");
    addDevice ("JD7", DeviceModel::jd7, "Third");
    listPorts();

    Ded3DeviceEnumeratorThread thread (&midi);
    const auto found = search (thread);
    ASSERT_EQ (found.size(), 2);

    // The expected probe is built by hand: 0x7F stands where a device's own model number would go,
    // followed by function 0 and no payload. The checksum covers everything before it, including
    // the leading 0xF0, so it has to be computed before the closing 0xF7 is added.
    std::vector<juce::uint8> probe { 0xF0, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2], 0x7F, 0x00 };
    probe.push_back (sysExChecksum (probe.data(), probe.size()));
    probe.push_back (0xF7);

    for (auto& sent : sentWithFunction (SysExFunction::probe))
        EXPECT_EQ (bytesOf (sent.message), probe);

    // Both devices are probed with the same bytes, but each version request carries the model its
    // device reported. The order follows the order in which the devices were added.
    const auto versions = sentWithFunction (SysExFunction::version);
    ASSERT_EQ (versions.size(), 2u);
    EXPECT_EQ (versions[0].outputName, "KR2 Out");
    EXPECT_EQ (SysExReader (versions[0].message).getModel(), DeviceModel::kr2);
    EXPECT_EQ (SysExReader (versions[1].message).getModel(), DeviceModel::jd7);
    EXPECT_EQ (versions[0].message.getRawDataSize(), SysExFrame::overhead) << "no payload";

    // The name request: kind 26 to models 16-18, kind 0 to any other.
    const auto names = sentWithFunction (SysExFunction::parameter);
    ASSERT_EQ (names.size(), 2u);

    // Index 0 is the KR2, asked with kind 26, and index 1 the JD7, asked with kind 0. The other
    // fields of the request are the same for both.
    for (const auto& [index, kind] : { std::pair { 0, 26 }, std::pair { 1, 0 } })
    {
        ParamMessage request;
        ASSERT_TRUE (parseParamMessage (names[(size_t) index].message, request));
        EXPECT_EQ (request.kind, kind);
        EXPECT_EQ (request.a, 1);
        EXPECT_EQ (request.b, 1348);
        EXPECT_EQ (request.length, 0);
    }

    // The JD7 was given the name "Third", yet its row has an empty one: a refused name request
    // leaves the name blank but does not drop the device.
    EXPECT_EQ (found[0]->versionInfo.model, DeviceModel::kr2);
    EXPECT_EQ (found[0]->name, "Second");
    EXPECT_EQ (found[1]->name, "") << "the model-20 device refuses a kind-0 name request";
}

TEST_F (DeviceSearchTest, PairsThatDoNotAnswerAsADeviceGiveNoRow)
{
    using Answers = SimulatedKR5::IdentifyAnswers;

    struct Case
    {
        const char* what;
        Answers answers;
    };

    // The cases fail at different stages. The first two are turned down at the probe, by the
    // result code and by the function of the answer. The third passes the probe and fails at the
    // version reply, which is why exactly one version request is expected below.
    const Case cases[] {
        { "a non-zero result code", { SysExFunction::result, 1, true } },
        { "a probe answered with another function", { SysExFunction::systemInfo, 0, true } },
        { "a version reply that does not parse", { SysExFunction::result, 0, false } },
    };

    for (const auto& testCase : cases)
    {
        auto& device = addDevice (testCase.what);
        device.setIdentifyAnswers (testCase.answers);
    }

    pairs.addFaultPair (Fault::silent, "Silent In", "Silent Out");
    pairs.addFaultPair (Fault::outputFailsOpen, "Broken In", "Broken Out");
    listPorts();

    DeviceEnumeratorThread thread (&midi);
    EXPECT_EQ (search (thread).size(), 0);
    // The input is opened before the output, so a pair whose output fails still leaves its input
    // in the log.
    EXPECT_TRUE (pairs.getOpenLog().contains ("in Broken In"));
    EXPECT_FALSE (pairs.getOpenLog().contains ("out Broken Out"));
    EXPECT_EQ (sentWithFunction (SysExFunction::version).size(), 1u) << "asked only after an accepted probe";
}

TEST_F (DeviceSearchTest, TwoDevicesGiveTwoRowsAndTheModelOfTheLastThatAnswered)
{
    addDevice ("KR5", DeviceModel::kr5, "My KR5");
    addDevice ("KR2", DeviceModel::kr2, "");
    pairs.addFaultPair (Fault::silent, "Silent In", "Silent Out");
    listPorts();
    // This variable lives outside the fixture and is changed by a search. It starts as kr5 so that
    // the later kr2 can only come from the second device, the last to answer; the silent pair
    // after it changes nothing. The end of the test puts kr5 back for the tests that follow.
    currentSysExModel = DeviceModel::kr5;

    Ded3DeviceEnumeratorThread thread (&midi);
    const auto found = search (thread);
    ASSERT_EQ (found.size(), 2);

    EXPECT_EQ (found[0]->name, "My KR5");
    EXPECT_EQ (found[0]->inputName, "KR5 In");
    EXPECT_EQ (found[0]->inputIndex, 0);
    EXPECT_EQ (found[0]->outputName, "KR5 Out");
    EXPECT_EQ (found[0]->outputIndex, 0);
    EXPECT_EQ (found[0]->versionInfo.major, 12);
    EXPECT_EQ (found[1]->versionInfo.model, DeviceModel::kr2);
    EXPECT_EQ (found[1]->inputIndex, 1);
    EXPECT_EQ (found[1]->outputIndex, 1);
    EXPECT_EQ (currentSysExModel.load(), DeviceModel::kr2);
    currentSysExModel = DeviceModel::kr5;
}

TEST_F (DeviceSearchTest, DeviceNamesAreCutTo31BytesAndEndAtAZeroWithHighBytesAndControlsShownAsBlanks)
{
    // In the second case the high byte becomes a blank next to the blank already there, which
    // gives two. The last string needs its explicit length of 9, or it would end at the zero and
    // never hold the bytes after it.
    const std::pair<std::string, juce::String> cases[] {
        { std::string (40, 'x'), juce::String::repeatedString ("x", 31) },
        { "Caf\xe9 Rig", "Caf  Rig" },
        { "Two\nLines\tand a tab", "Two Lines and a tab" },
        { std::string ("Ends\0here", 9), "Ends" },
    };

    // The device count makes the port names unique, and the devices are found in the order they
    // were added, so row i belongs to case i.
    for (const auto& [bytes, shown] : cases)
        addDevice ("Device " + juce::String (devices.size()), DeviceModel::kr5, bytes);

    listPorts();

    Ded3DeviceEnumeratorThread thread (&midi);
    const auto found = search (thread);
    ASSERT_EQ (found.size(), (int) std::size (cases));

    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (found[(int) i]->name, cases[i].second);
}

TEST_F (DeviceSearchTest, APingSendsThreeProbes500MillisecondsApartThenClosesThePorts)
{
    addDevice ("KR5");
    addDevice ("Other");
    listPorts();

    DeviceEnumeratorThread thread (&midi);
    ASSERT_TRUE (thread.startSearch (DeviceEnumeratorThread::ping, "KR5 In", "KR5 Out"));
    EXPECT_FALSE (thread.startSearch (DeviceEnumeratorThread::search, {}, {})) << "refused while it runs";

    ASSERT_TRUE (finish (thread));
    const auto probes = sentWithFunction (SysExFunction::probe);
    ASSERT_EQ (probes.size(), 3u);

    // Each probe waits for its reply (a few steps of the test's clock), then 500 ms pass.
    for (size_t i = 1; i < probes.size(); ++i)
    {
        // The 500 ms start only after the reply has been taken in, so the gap is never shorter
        // than the interval. The upper bound leaves three polls for the reply.
        const auto apart = probes[i].time - probes[i - 1].time;
        EXPECT_GE (apart, DeviceEnumeratorThread::pingIntervalMs);
        EXPECT_LE (apart, DeviceEnumeratorThread::pingIntervalMs + 3 * DeviceEnumeratorThread::pollIntervalMs);
    }

    for (auto& sent : sentWithFunction (SysExFunction::probe))
        EXPECT_EQ (sent.outputName, "KR5 Out");

    // One entry for each port shows that the pair stays open across all three probes instead of
    // being reopened for each.
    EXPECT_EQ (pairs.getOpenLog(), juce::StringArray ({ "in KR5 In", "out KR5 Out" }));
    EXPECT_FALSE (midi.isInputOpen() || midi.isOutputOpen() || midi.isCommunicating());
}

TEST_F (DeviceSearchTest, AThreadDestroyedWhileItWaitsStopsAndLeavesNoRequestBehind)
{
    pairs.addFaultPair (Fault::silent, "Silent In", "Silent Out");
    listPorts();

    auto thread = std::make_unique<Ded3DeviceEnumeratorThread> (&midi);
    ASSERT_TRUE (thread->startSearch (DeviceEnumeratorThread::search, {}, {}));
    // The thread has to be asleep before the engine pass, so that its probe is already queued and
    // the pass can send it. The clock is not moved afterwards, which leaves the thread waiting for
    // a reply when it is destroyed.
    ASSERT_TRUE (clock.waitUntilAsleep (*thread));
    midi.runPass();
    ASSERT_EQ (sentWithFunction (SysExFunction::probe).size(), 1u);

    thread.reset();
    EXPECT_EQ (midi.getNumQueuedTransactions(), 0);
    EXPECT_FALSE (midi.isInputOpen() || midi.isOutputOpen());
}

TEST_F (DeviceSearchTest, AThreadSlowToLeaveItsStepIsWaitedForAndNeverKilled)
{
    // The name step notices the exit request and then takes a second of real time, far longer
    // than a stop used to wait before it killed the thread in the middle of the step.
    struct SlowNameThread : public DeviceEnumeratorThread
    {
        using DeviceEnumeratorThread::DeviceEnumeratorThread;
        // The thread has to be stopped here, while the events below and the override of
        // getDeviceName() still exist. The base destructor runs after they are gone.
        ~SlowNameThread() override { stop(); }

        void getDeviceName (juce::uint8, juce::String& name) override
        {
            entered.signal();

            // A wait of -1 ends only on a notification, and the loop goes back to waiting if that
            // was not the exit request.
            while (! threadShouldExit())
                wait (-1);

            juce::Thread::sleep (1000);
            name = "Slow";
            finished = true;
        }

        // Manual reset keeps the event signalled, so both the loop condition and the assertion
        // after it can see it. With automatic reset the first successful wait would use it up.
        juce::WaitableEvent entered { true };
        std::atomic<bool> finished { false };
    };

    addDevice ("KR5");
    listPorts();
    auto thread = std::make_unique<SlowNameThread> (&midi);
    ASSERT_TRUE (thread->startSearch (DeviceEnumeratorThread::search, {}, {}));

    for (int i = 0; i < 5000 && ! thread->entered.wait (0); ++i)
        step (*thread);

    ASSERT_TRUE (thread->entered.wait (0));
    // The sleep in the step runs on real time, not on the manual clock, so stop() has to block for
    // about a second. Reading the flag right afterwards shows that it did not return early.
    thread->stop();
    EXPECT_TRUE (thread->finished) << "the step ran to its end";
    EXPECT_FALSE (thread->isThreadRunning());
    EXPECT_FALSE (midi.isInputOpen() || midi.isOutputOpen()) << "the thread closed the ports itself";
}
} // namespace
