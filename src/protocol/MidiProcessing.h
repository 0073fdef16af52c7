#pragma once

#include "PortManager.h"
#include "platform/SingletonHolder.h"

/**
    The process-wide MIDI engine: it owns the ports and the thread that carries requests to the
    device and replies back.
*/
class MidiProcessing : private juce::Thread
{
public:
    MidiProcessing();
    ~MidiProcessing() override;

    /** Marks the engine as serving a device editor (as opposed to a stand-alone utility). */
    void setDeviceOptionFlag (bool shouldServeDevice) noexcept { deviceOptionFlag = shouldServeDevice; }

    /** True once setDeviceOptionFlag (true) was called. */
    bool getDeviceOptionFlag() const noexcept { return deviceOptionFlag; }

    /** Stops the engine's thread, waiting up to the given time for it to end. */
    void stopCommunication (int timeoutMilliseconds);

    /** True while the engine's thread runs. */
    bool isCommunicating() const { return isThreadRunning(); }

    /** The engine's ports. */
    PortManager& getPortManager() noexcept { return ports; }

    KR5_DECLARE_SINGLETON (MidiProcessing)

private:
    void run() override;

    PortManager ports;
    std::atomic<bool> deviceOptionFlag { false };

    JUCE_DECLARE_NON_COPYABLE (MidiProcessing)
};
