#pragma once

#include "platform/MillisecondClock.h"
#include "protocol/DeviceReplies.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessageCodec.h"
#include "protocol/ProtocolTestHelpers.h"
#include "simulator/SimulatedKR5.h"
#include "simulator/SimulatedTestLayout.h"

#include <gtest/gtest.h>

/** The model byte of the simulated device. */
inline constexpr juce::uint8 kr5 = SimulatedKR5::model;

/** What a test sends as one parameter message: the kind, the block or number fields a and b, the
    value and the data part. */
struct ParamRequest
{
    ParamRequest (int kindToSend, int aToSend = 0, int bToSend = 0, juce::uint32 valueToSend = 0, Bytes dataToSend = {})
        : kind (kindToSend), a (aToSend), b (bToSend), value (valueToSend), data (std::move (dataToSend))
    {
    }

    int kind, a, b;
    juce::uint32 value;
    Bytes data;
};

/** The bytes of a text, as a name message carries it. */
inline Bytes textBytes (const juce::String& text)
{
    return Bytes (text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8());
}

/** The engine on its own thread, connected to a simulated KR5 that answers at once and whose
    presets hold the test layout (SimulatedTestLayout); the clock is manual, so time-outs and delays
    happen only when a test advances it. */
struct SimulatedKR5Test : ::testing::Test
{
    SimulatedKR5Test()
    {
        SimulatedTestLayout::load (device);
        device.setReplyLatencyMs (0);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        EXPECT_TRUE (engine.openPortsByName ("KR5", "KR5", false));
    }

    ~SimulatedKR5Test() override
    {
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    /** Queues the transaction and waits (in real time, briefly) until it has ended. */
    int run (SysExTransaction& transaction)
    {
        engine.queueTransaction (&transaction);
        return waitForEnd (transaction);
    }

    static int waitForEnd (SysExTransaction& transaction)
    {
        for (int i = 0; i < 5000 && transaction.getState() == SysExTransaction::pending; ++i)
            juce::Thread::sleep (1);

        return transaction.getState();
    }

    /** Waits until the transaction is on the wire and the device has dealt with the request:
        every reply that is due has been handed over, the rest waits for the clock. */
    void waitUntilSentAndAnswered (SysExTransaction& transaction)
    {
        for (int i = 0; i < 5000 && (! transaction.hasBeenSent() || device.getRequestLog().isEmpty()); ++i)
            juce::Thread::sleep (1);

        EXPECT_TRUE (device.waitUntilIdle()) << "the device answered";
    }

    /** Runs a dump request the device refuses: its one reply is a 0x64 with the code for a
        location that does not exist, which cannot complete a request expecting a whole dump, so
        the request times out. Gives that code and the state it ended in. */
    std::pair<int, int> runRefusedDump (SysExTransaction& transaction)
    {
        engine.queueTransaction (&transaction);
        waitUntilSentAndAnswered (transaction);

        for (int i = 0; i < 5000 && transaction.getNumResponses() == 0; ++i)
            juce::Thread::sleep (1);

        EXPECT_EQ (transaction.getNumResponses(), 1);
        juce::MidiMessage reply;
        ResultReply result;
        transaction.getResponse (0, reply);
        parseResultReply (SysExReader (reply), result);
        clock.advance (SysExTransaction::defaultTimeoutMs + 1);
        return { result.code, waitForEnd (transaction) };
    }

    /** Sends the messages as one stream through the engine's multi-message sender, ticking it by
        hand, and gives the state the run ended in. */
    int sendStream (const std::vector<juce::MidiMessage>& messages)
    {
        juce::MemoryOutputStream stream;

        for (const auto& message : messages)
            stream.write (message.getRawData(), (size_t) message.getRawDataSize());

        auto& sender = engine.getMultiMessageSender();
        EXPECT_TRUE (sender.setData (stream.getData(), stream.getDataSize(), kr5));
        EXPECT_TRUE (sender.start (0));

        for (int i = 0; i < 20000 && sender.getState() == SysExMultiMsgTimer::running; ++i)
        {
            sender.tick();
            juce::Thread::sleep (1);
        }

        return sender.getState();
    }

    /** Sends one parameter message and gives the device's reply (status -1 when none arrived). */
    std::unique_ptr<ParamMessage> exchange (const ParamRequest& request)
    {
        auto message = std::make_unique<ParamMessage>();
        message->kind = request.kind;
        message->a = request.a;
        message->b = request.b;
        message->value = request.value;
        message->length = (juce::int32) request.data.size();
        std::copy (request.data.begin(), request.data.end(), message->data);

        ParamMessageCodec codec;
        codec.setModel (kr5);
        juce::MidiMessage sent;
        codec.buildMessage (sent, *message);
        SysExTransaction transaction (sent);
        run (transaction);

        juce::MidiMessage reply;
        message->status = -1;

        if (transaction.getResponse (0, reply))
        {
            EXPECT_TRUE (parseParamMessage (reply, *message));
        }

        return message;
    }

    static std::unique_ptr<SysExTransaction> request (juce::uint8 function, juce::uint8 model = kr5, Bytes payload = {})
    {
        return std::make_unique<SysExTransaction> (toMidi (makeFrame (model, function, payload)));
    }

    ManualClock clock;
    MillisecondClock::ScopedOverride clockOverride { clock };
    ScopedSysExModel sysExModel { kr5 };
    SimulatedKR5 device;
    MidiProcessing engine;
};

inline ResultReply resultOf (const SysExTransaction& transaction)
{
    juce::MidiMessage reply;
    ResultReply result;
    EXPECT_TRUE (transaction.getResponse (0, reply));
    EXPECT_TRUE (parseResultReply (SysExReader (reply), result));
    return result;
}

