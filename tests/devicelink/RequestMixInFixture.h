#pragma once

#include "device/DeviceTestFixture.h"
#include "devicelink/Z3ComponentComm.h"
#include "effects/EffectInstanceRecord.h"

#include <vector>

/** What reached one of the mix-in's callbacks. */
struct Received
{
    juce::String callback;
    int a = 0, b = 0;
    juce::uint32 value = 0;
    ParamInfo info;
    juce::String text;
    std::vector<float> floats;
};

/** A request mix-in that records every callback. */
class RecordingComm final : public Z3ComponentComm
{
public:
    using Z3ComponentComm::Z3ComponentComm;

    std::vector<Received> received;

    /** The callbacks of one name. */
    std::vector<Received> named (const juce::String& callback) const
    {
        std::vector<Received> found;

        for (auto& r : received)
            if (r.callback == callback)
                found.push_back (r);

        return found;
    }

protected:
    void onParamValueText (const ParamInfo& info) override { addInfo ("valueText", info); }
    void onParamNormalizedValue (const ParamInfo& info) override { addInfo ("normalized", info); }
    void onParamIntegerValue (const ParamInfo& info) override { addInfo ("integer", info); }
    void onGraphValue (int a, int b, juce::uint32 value) override { add ("graphValue", a, b, value); }

    void onGraphData (int a, int b, const float* values, int count) override
    {
        add ("graphData", a, b, 0);
        received.back().floats.assign (values, values + count);
    }

    void onParamState (int a, int b, juce::uint32 value) override { add ("paramState", a, b, value); }
    void onParamDefinition (int a, int b) override { add ("definition", a, b, 0); }
    void onKind122Reply (int a, juce::uint32 value) override { add ("globalLink", a, 0, value); }
    void onResult (int status) override { add ("result", 0, 0, (juce::uint32) status); }

    void onBlockData (juce::uint16 id, const BlockData& data, const juce::MemoryBlock& bytes) override
    {
        add ("blockData", id, data.values.size(), (juce::uint32) bytes.getSize());
    }

    void onNamedItem (int a, int b, int zero, const juce::String& name) override
    {
        add ("namedItem", a, b, (juce::uint32) zero);
        received.back().text = name;
    }

    void onNameReply (const juce::String& name, int value) override
    {
        add ("name", 0, 0, (juce::uint32) value);
        received.back().text = name;
    }

    void onKind88Reply (int a, juce::uint32 value) override { add ("sceneChannel", a, 0, value); }
    void onKind90Reply (int a, juce::uint32 value) override { add ("sceneBypass", a, 0, value); }
    void onObjectValue (int a, juce::uint32 value) override { add ("objectValue", a, 0, value); }
    void onOtherReply (SysExTransaction*) override { add ("other", 0, 0, 0); }

private:
    void add (const juce::String& callback, int a, int b, juce::uint32 value)
    {
        Received r;
        r.callback = callback;
        r.a = a;
        r.b = b;
        r.value = value;
        received.push_back (r);
    }

    void addInfo (const juce::String& callback, const ParamInfo& info)
    {
        add (callback, info.effectId, info.parameterId, 0);
        received.back().info = info;
    }
};

/**
    A request mix-in over the program's MIDI engine and the simulated KR5 (model 18), with the
    fixture's effect manager, settings and device manager. The clock is manual: the simulated
    KR5 answers at once unless a test gives it a reply latency, and requests time out only when a
    test moves the clock.
*/
class RequestMixInTest : public KR5DeviceTest
{
protected:
    RequestMixInTest() { comm.setModel (SimulatedKR5::model); }

    /** The services of the mix-in under test. */
    Z3ComponentComm::Services services() { return { &engine, &effects, &settings, &devices }; }

    /** Waits in real time until the transaction has ended (the engine let go of it). */
    static bool waitUntilEnded (SysExTransaction* transaction)
    {
        for (int i = 0; i < 3000 && transaction->getState() == SysExTransaction::pending; ++i)
            juce::Thread::sleep (1);

        return transaction->getState() != SysExTransaction::pending;
    }

    /** Runs the mix-in's poll until nothing is outstanding; false when that takes 3000 polls. */
    static bool serviceUntilIdle (Z3ComponentComm& component)
    {
        for (int i = 0; i < 3000; ++i)
        {
            component.pollRequests();

            if (component.getOutstandingRequests().isEmpty())
                return true;

            juce::Thread::sleep (1);
        }

        return false;
    }

    bool serviceUntilIdle() { return serviceUntilIdle (comm); }

    /** Waits until the simulated KR5 has received count requests in all and answered (or dropped)
        each: only then may the clock move on without overtaking a reply still to be scheduled. */
    bool waitUntilAnswered (int count) { return waitForRequests (count) && device.waitUntilIdle(); }

    /** The parameter writes the simulated KR5 received, as {kind, block, parameter, value}. */
    struct Write
    {
        int kind, block, parameter;
        float value;

        bool operator== (const Write& other) const
        {
            return kind == other.kind && block == other.block && parameter == other.parameter && value == other.value;
        }
    };

    std::vector<Write> receivedWrites() const
    {
        std::vector<Write> writes;

        for (auto& message : receivedParamMessages())
        {
            float value = 0.0f;
            std::memcpy (&value, &message.value, sizeof (value));
            writes.push_back ({ message.kind, message.a, message.b, value });
        }

        return writes;
    }

    /** A stored value of the simulated KR5 (channel 0). */
    float deviceValue (int block, int parameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** A stored value of the simulated KR5 (channel 0) as its place in the parameter's range,
        what a kind-82 write sets. */
    float deviceNormalisedValue (int block, int parameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p)
                                      { return p.getNormalisedValue (block, 0, parameter); });
    }

    /** Gives the effect manager a definition of the parameter with the type, range and, when
        named, one value name. */
    void defineParameter (int effectId, int parameterId, int type, float minimum, float maximum, bool named = false)
    {
        ASSERT_TRUE (effects.addParamValueName (effectId, parameterId, "First"));
        auto definition = effects.getParamDefinition (effectId, parameterId);
        ASSERT_NE (definition, nullptr);

        if (! named)
            definition->clearValueNames();

        ParamDefinition::Properties properties;
        properties.info = type << 4;
        properties.minimum = minimum;
        properties.maximum = maximum;
        definition->setProperties (properties);
    }

    static ParamEdit edit (int block, int parameter, int kind, float value)
    {
        ParamEdit e;
        e.effectId = (juce::uint16) block;
        e.parameterId = (juce::uint16) parameter;
        e.kind = kind;
        e.value = value;
        return e;
    }

    RecordingComm comm { services() };
};
