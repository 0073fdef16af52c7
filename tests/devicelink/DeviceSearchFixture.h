#pragma once

#include "devicelink/DeviceEnumeratorThread.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedPortPairs.h"

#include <gtest/gtest.h>

/**
    Port pairs of simulated devices and fault pairs behind a MIDI engine that the test drives
    (no engine thread), on a clock that moves only when the search thread sleeps with nothing
    else to happen: one step of pollIntervalMs each time. So a silent pair costs ten steps of
    the clock and no real time.
*/
class DeviceSearchTest : public ::testing::Test
{
protected:
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    MidiProcessing midi { MidiProcessing::Drive::caller };
    SimulatedPortPairs pairs;
    std::vector<std::unique_ptr<SimulatedKR5>> devices;
    bool listed = false;

    ~DeviceSearchTest() override
    {
        midi.closePorts();

        if (listed)
            midi.getPortManager().removePortProvider (pairs);
    }

    /** A simulated device with its own ports "<name> In" and "<name> Out". */
    SimulatedKR5& addDevice (const juce::String& portName, juce::uint8 model = SimulatedKR5::model,
                             const std::string& deviceName = "KR5")
    {
        SimulatedKR5::Identity identity;
        identity.model = model;
        identity.inputName = portName + " In";
        identity.outputName = portName + " Out";
        identity.inputIdentifier = "in-" + portName;
        identity.outputIdentifier = "out-" + portName;
        identity.deviceName = deviceName;
        devices.push_back (std::make_unique<SimulatedKR5> (identity));
        devices.back()->setReplyLatencyMs (0);
        pairs.addDevice (*devices.back());
        return *devices.back();
    }

    /** Lists every pair added so far with the engine. */
    void listPorts()
    {
        if (! listed)
            midi.getPortManager().addPortProvider (pairs);

        listed = true;
        midi.scanPorts();
    }

    /** One step: the devices answer what they got, the engine carries it, and when the thread
        then sleeps on the clock, the clock moves one poll interval. */
    void step (const juce::Thread& thread)
    {
        for (auto& device : devices)
            device->waitUntilIdle();

        midi.runPass();

        if (thread.isThreadRunning() && clock.waitUntilAsleep (thread, 100))
            clock.advance (DeviceEnumeratorThread::pollIntervalMs);
    }

    /** Steps until the thread has ended; false when it runs on after many steps. */
    bool finish (const juce::Thread& thread, const std::function<void()>& afterEachStep = {})
    {
        for (int i = 0; i < 5000 && thread.isThreadRunning(); ++i)
        {
            step (thread);

            if (afterEachStep)
                afterEachStep();
        }

        return thread.waitForThreadToExit (5000);
    }

    /** Runs a whole search with these filters and returns the devices found. */
    juce::OwnedArray<FoundDevice> search (DeviceEnumeratorThread& thread, const juce::String& inputFilter = {},
                                          const juce::String& outputFilter = {})
    {
        juce::OwnedArray<FoundDevice> found;
        EXPECT_TRUE (thread.startSearch (DeviceEnumeratorThread::search, inputFilter, outputFilter));
        EXPECT_TRUE (finish (thread));
        EXPECT_TRUE (thread.copyFoundDevices (found));
        return found;
    }

    /** The messages that reached the outputs with this function, as {output, message}. */
    std::vector<SimulatedPortPairs::SentMessage> sentWithFunction (juce::uint8 function) const
    {
        std::vector<SimulatedPortPairs::SentMessage> sent;

        for (auto& entry : pairs.getSentLog())
            if (SysExReader (entry.message).hasFunction (function))
                sent.push_back (entry);

        return sent;
    }

    /** The bytes of a message. */
    static std::vector<juce::uint8> bytesOf (const juce::MidiMessage& message)
    {
        return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
    }
};
