#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

class Ded3DeviceManager;
class ExclusivePortLock;
class ParamMessageCodec;
class PresetStateMachine;
class SysExTransaction;

/**
    The request steps of the device operations: each builds its message with the manager's codec
    and queues it as a kept request, which the step then waits for. Also takes the exclusive port
    lock, and searches the supported models for the one that answers "Query device version".
*/
class RequestStepRunner
{
public:
    /** The request steps of a manager, built with its codec; the manager outlives them. */
    RequestStepRunner (Ded3DeviceManager& ownerToUse, ParamMessageCodec& codecToUse);

    /** Sends the request of a request step and returns it; null when the step sends nothing (or
        no MIDI engine takes it) and for codes outside the catalogue. */
    std::unique_ptr<SysExTransaction> runRequestStep (PresetStateMachine& operation, int code);

    /** Takes the exclusive port lock for the one supported model on the current ports; a lock
        held by another program posts DeviceEvent::portLockFailed. */
    void takePortLock();

    /** The exclusive port lock takePortLock() takes (may be absent). */
    void setPortLock (ExclusivePortLock* lockToUse) noexcept { portLock = lockToUse; }

    /** Starts the search for the answering model again at the first supported model. */
    void restartModelSearch() noexcept { candidateIndex = 0; }

private:
    std::unique_ptr<SysExTransaction> send (int timeoutMs = 3000);
    std::unique_ptr<SysExTransaction> sendParam (int kind, int a, int b, juce::uint32 value, int timeoutMs = 3000);
    std::unique_ptr<SysExTransaction> queryDeviceVersion (PresetStateMachine& operation);

    Ded3DeviceManager& owner;
    ParamMessageCodec& codec;
    ExclusivePortLock* portLock = nullptr;
    juce::MidiMessage messageBuffer;
    int candidateIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (RequestStepRunner)
};
