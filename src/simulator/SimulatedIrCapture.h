#pragma once

#include "SimulatedDumps.h"
#include "SimulatedMemory.h"
#include "protocol/SysExFrame.h"

#include <vector>

/**
    The simulated KR5's own IR capture, answering functions 0x40 and 0x3F
    (protocol/IrCaptureMessages.h for the layout of requests and replies).

    A test sweep (code 1) or a capture (code 2) makes the device busy for a set time on the
    program's clock: the status (code 6) reads 1 until that time has passed, then 0. A capture
    that ends stores a synthetic IR, a decaying tone, of 8192 samples, or 65536 when the Global
    block's IR type (parameter 48) reads 2 (full resolution), and the cab the device builds from
    it: a standard image (2048 words, tag 0x80) of its first 2040 samples, or a full-resolution
    one (65536 words, tag 0xB0) of its first 65528, named captureName.

    Fetches: code 4 the standard cab as 0x7A-0x7C, code 10 the full-resolution cab as
    0x5A-0x5C, code 5 the 8192-sample IR and code 8 the 65536-sample one as 0x67, 0x68..., 0x69
    with the samples scrambled. A fetch of what the last capture did not store (or with no capture
    at all) is answered 0x64 {0x40, code, 1}.

    A save (0x3F) stores the captured cab under the name it carries into the User or Scratchpad
    slot its location names, where the cab-name requests (kind 75) find it, and answers
    0x64 {0x3F, 3, 0}; 1 in place of the 0 when there is no capture or the slot cannot be written.

    The caller serialises calls.
*/
class SimulatedIrCapture
{
public:
    using Replies = std::vector<juce::MidiMessage>;

    /** The Global block's parameter that sets the IR type, and its full-resolution value. */
    static constexpr int globalBlock = 1, irTypeParameter = 48, fullResolutionType = 2;

    /** The IR lengths of a standard and a full-resolution capture. */
    static constexpr int standardIrSamples = 8192, fullIrSamples = 65536;

    /** The name of the cab the device builds from a capture. */
    static constexpr const char* captureName = "IR Capture";

    /** How long a sweep or capture keeps the device busy unless set (default 2000 ms). */
    static constexpr juce::uint32 defaultBusyMs = 2000;

    SimulatedIrCapture (SimulatedMemory& memoryToUse, const SimulatedDumps& dumpsToUse, juce::uint8 modelToUse);

    /** True for the functions answered here. */
    static bool isCaptureRequest (juce::uint8 function) noexcept;

    /** Answers a 0x40 or 0x3F request; fullResolution tells the IR type a capture started now
        takes. */
    void answer (const SysExReader& request, bool fullResolution, Replies& replies);

    //==============================================================================
    /** The time a sweep or capture keeps the device busy. */
    void setBusyMs (juce::uint32 milliseconds) noexcept { busyMs = milliseconds; }

    /** The cab image the last finished capture stored (empty before one). */
    const std::vector<juce::uint32>& getCapturedCab() const noexcept { return cab; }

    /** The synthetic IR a capture of that many samples stores. */
    static std::vector<float> makeSyntheticIr (int sampleCount);

    //==============================================================================
    // Fault controls, all cleared by clearFaults.

    /** The status request goes unanswered. */
    void setStatusSilent (bool silent) noexcept { statusSilent = silent; }

    /** The raw IR is sent with only half its samples (a whole, well-checked sequence). */
    void setRawIrCutShort (bool cutShort) noexcept { rawIrCutShort = cutShort; }

    /** A capture that ends stores nothing (and forgets an earlier one), so that the fetches
        find nothing. */
    void setCaptureStoresNothing (bool storesNothing) noexcept { captureStoresNothing = storesNothing; }

    void clearFaults() noexcept;

private:
    void refresh();
    void store();
    void answerFetch (int code, Replies& replies) const;
    void answerSave (const SysExReader& request, Replies& replies);
    juce::MidiMessage result (juce::uint8 function, int code, int value) const;

    SimulatedMemory& memory;
    const SimulatedDumps& dumps;
    const juce::uint8 model;

    juce::uint32 busyMs = defaultBusyMs, startedAt = 0;
    bool running = false, capturing = false, runFullResolution = false;

    std::vector<float> ir;
    std::vector<juce::uint32> cab;

    bool statusSilent = false, rawIrCutShort = false, captureStoresNothing = false;
};
