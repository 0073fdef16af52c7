#pragma once

#include <atomic>

#include "protocol/MidiPortProvider.h"

/** A port provider with scripted ports: it records what is sent and can refuse to open a port. */
class FakePortProvider final : public MidiPortProvider
{
public:
    struct Port
    {
        juce::String name, identifier;
        bool opens = true;
    };

    std::vector<Port> inputs, outputs;
    juce::Array<juce::MidiMessage> sent;
    juce::StringArray openedIdentifiers;
    juce::MidiInputCallback* callback = nullptr;

    /** How often the inputs were listed: each port scan lists them once. */
    std::atomic<int> inputListings { 0 };

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override
    {
        ++inputListings;
        return toInfos (inputs);
    }
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return toInfos (outputs); }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback& cb) override
    {
        if (! opens (inputs, identifier))
            return {};

        callback = &cb;
        return std::make_unique<Input>();
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        if (! opens (outputs, identifier))
            return {};

        return std::make_unique<Output> (*this);
    }

    /** The function bytes of the sent frames, in order. */
    juce::Array<int> sentFunctions() const
    {
        juce::Array<int> functions;

        for (const auto& message : sent)
            functions.add (message.getRawData()[5]);

        return functions;
    }

    /** Delivers a message as if it arrived on the open input. */
    void deliver (const juce::MidiMessage& message) { callback->handleIncomingMidiMessage (nullptr, message); }

private:
    struct Input final : MidiInputPort
    {
        void start() override {}
        void stop() override {}
    };

    struct Output final : MidiOutputPort
    {
        explicit Output (FakePortProvider& o) : owner (o) {}
        void sendMessageNow (const juce::MidiMessage& m) override { owner.sent.add (m); }
        FakePortProvider& owner;
    };

    bool opens (const std::vector<Port>& ports, const juce::String& identifier)
    {
        for (const auto& port : ports)
            if (port.identifier == identifier && port.opens)
            {
                openedIdentifiers.add (identifier);
                return true;
            }

        return false;
    }

    static juce::Array<juce::MidiDeviceInfo> toInfos (const std::vector<Port>& ports)
    {
        juce::Array<juce::MidiDeviceInfo> infos;

        for (const auto& port : ports)
            infos.add ({ port.name, port.identifier });

        return infos;
    }
};
