#pragma once

#include "BlockJobFixture.h"

#include <cstring>

/** One parameter request as these tests compare them: kind, a and b. */
using Address = std::array<int, 3>;

inline juce::uint32 floatBitsOf (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/**
    The block-job fixture with what the preset, scene and foot-controller jobs look at: requests
    answered by the simulated KR5 directly (to prepare its state), its values and the addresses of
    the requests it received.
*/
class PresetJobTest : public BlockJobTest
{
protected:
    /** Has the simulated KR5 answer a request as if it had been sent (no log entry). */
    ParamMessage ask (int kind, int a, int b, juce::uint32 value, std::initializer_list<juce::uint8> data = {})
    {
        ParamMessage request, reply;
        request.kind = kind;
        request.a = a;
        request.b = b;
        request.value = value;

        for (auto byte : data)
            request.data[request.length++] = byte;

        device.changeParameters ([&] (SimulatedParameters& p) { p.answer (request, reply); });
        return reply;
    }

    /** Sets a value as a float in the block's current channel. */
    void setValue (int block, int parameter, float value) { ASSERT_EQ (ask (paramKindSetValue, block, parameter, floatBitsOf (value)).status, 0); }

    float valueOf (int block, int parameter, int channel = 0) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, channel, parameter); });
    }

    /** The kind, a and b of every parameter request received. */
    std::vector<Address> sentAddresses() const
    {
        std::vector<Address> found;

        for (const auto& message : receivedParamMessages())
            found.push_back ({ message.kind, message.a, message.b });

        return found;
    }

    /** The values of the received requests of a kind, as floats. */
    std::vector<float> floatsOfKind (int kind) const
    {
        std::vector<float> found;

        for (const auto& message : requestsOfKind (kind))
        {
            float value = 0.0f;
            std::memcpy (&value, &message.value, sizeof (value));
            found.push_back (value);
        }

        return found;
    }

    /** The requests of a kind to a block, as (parameter, float value) pairs in order. */
    std::vector<std::pair<int, float>> writesTo (int block, int kind = paramKindSetValue) const
    {
        std::vector<std::pair<int, float>> found;

        for (const auto& message : requestsOfKind (kind))
        {
            if (message.a != block)
                continue;

            float value = 0.0f;
            std::memcpy (&value, &message.value, sizeof (value));
            found.push_back ({ message.b, value });
        }

        return found;
    }

    juce::String sceneName (int scene) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getSceneName (scene); }).trimEnd();
    }
};
