#pragma once

#include "simulator/SimulatedImageStream.h"

#include <map>

/**
    The simulated KR5's update streams: firmware, firmware-type data and Pelvox dynamic-cabinet
    data, and the foot-controller update. Every message is answered with a 0x64 result
    {function, code}, except the foot-controller update's lead-in.

    Firmware (0x7D, 0x7E..., 0x7F), firmware-type data (0x6D, 0x6E..., 0x6F) and Pelvox data
    (0x5D, 0x5E..., 0x5F) share one layout (SimulatedImageStream): the header's payload is the
    target model, the version's major and minor number (one septet each) and the image's byte
    count (four septets, low first); the data messages carry the bytes, two septets each; the end
    carries their XOR. The header is refused with:
    - 30 (not compatible) when its target model is not the device's;
    - 26 (command not supported) for Pelvox data while the firmware is older than 5.00;
    - a code set with refuseNextHeader (20 not ready, 25 already current, 30, ...).
    A refused header drops the image, and its data and end are then refused as out of turn (1).
    An end with a bad check answers 19. A good end records the image; after firmware, the version
    request reports the header's version once the programming delay has passed.

    The foot-controller update is a run of 0x04 messages led in by 0x04 with the payload
    04 04 00 00, which is not answered; every other 0x04 message is answered with code 0 and
    recorded, as are the times at which the lead-in and the first message arrived.
*/
class SimulatedUpdates
{
public:
    static constexpr juce::uint8 notReady = 20, alreadyCurrent = 25, notSupported = 26, notCompatible = 30;

    /** An image that arrived whole. */
    struct Image
    {
        juce::uint8 targetModel = 0;
        int major = 0, minor = 0;
        juce::MemoryBlock bytes;
    };

    /** What arrived of the foot-controller update. */
    struct FootControllerUpdate
    {
        bool leadInArrived = false;
        juce::uint32 leadInAt = 0, firstMessageAt = 0;

        /** The payloads of the messages after the lead-in, in order. */
        std::vector<juce::MemoryBlock> payloads;
    };

    /** The streams of a device of the model. */
    explicit SimulatedUpdates (juce::uint8 model);

    /** True for the messages of the streams handled here. */
    static bool isUpdateMessage (juce::uint8 function) noexcept;

    /** Takes one message at the time now, with the device's firmware major number; gives its
        result code, or -1 when it is not answered. */
    int takeMessage (const SysExReader& message, int firmwareMajor, juce::uint32 now);

    /** The image of the family (its first function: 0x7D, 0x6D or 0x5D) that arrived last, or null. */
    const Image* getReceivedImage (juce::uint8 startFunction) const;

    const FootControllerUpdate& getFootControllerUpdate() const noexcept { return footController; }

    /** Refuses the next image header with the code. */
    void refuseNextHeader (juce::uint8 code) noexcept { nextHeaderCode = code; }

    /** How long after a good firmware end the device reports the new version. */
    void setProgrammingDelayMs (juce::uint32 milliseconds) noexcept { programmingDelayMs = milliseconds; }

    /** Gives the version of firmware that has finished programming by now (once). */
    bool takeProgrammedVersion (juce::uint32 now, int& major, int& minor);

    /** Forgets a refusal that was set. */
    void clearFaults() noexcept { nextHeaderCode = -1; }

private:
    juce::uint8 takeImageMessage (const SysExReader& message, int firmwareMajor, juce::uint32 now);
    int takeFootControllerMessage (const SysExReader& message, juce::uint32 now);

    const juce::uint8 model;
    SimulatedImageStream incoming;
    juce::uint8 incomingFamily = 0;
    Image header;
    std::map<juce::uint8, Image> received;
    FootControllerUpdate footController;
    int nextHeaderCode = -1;
    juce::uint32 programmingDelayMs = 0;
    bool programming = false;
    juce::uint32 programmedAt = 0;
    int programmedMajor = 0, programmedMinor = 0;
};
