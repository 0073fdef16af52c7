#pragma once

#include <juce_core/juce_core.h>

/**
    The function bytes (byte 5 of a frame) that this program sends, reads or matches. A request is
    what the editor sends, a reply what the device answers; the transfer messages travel both ways
    and also make up SysEx files.
*/
namespace SysExFunction
{
    /** Asks any device (model byte 0x7F) for its model; answered by a result reply. */
    constexpr juce::uint8 probe = 0x00;

    /** The parameter message, both ways. */
    constexpr juce::uint8 parameter = 0x01;

    /** Asks for a preset; answered by a preset header, data and end. */
    constexpr juce::uint8 presetRequest = 0x03;

    /** Asks for the firmware version; the reply carries the same function. */
    constexpr juce::uint8 version = 0x08;

    /** Switches the tuner mode by its one data byte (TunerMode). */
    constexpr juce::uint8 tuner = 0x12;

    /** Asks for a cab; answered by a cab header, data and end. */
    constexpr juce::uint8 cabRequest = 0x19;

    /** Asks for a high-resolution cab; answered by a high-resolution header, data and end. */
    constexpr juce::uint8 highResCabRequest = 0x1A;

    /** Asks for a block's data; answered by a block data header, values and end. */
    constexpr juce::uint8 blockDataRequest = 0x1F;

    /** Asks for the system, global-block and foot-controller data; answered by a system data
        header, data and end of the device's generation. */
    constexpr juce::uint8 systemDataRequest = 0x43;

    /** Asks for a preset with its cabs, and starts such a sequence in replies and files. */
    constexpr juce::uint8 presetCab = 0x46;

    /** Asks for the system information; the reply carries the same function. */
    constexpr juce::uint8 systemInfo = 0x47;

    /** The system data of a third-generation device: header (with the data size), data, end. */
    constexpr juce::uint8 systemDataHeader = 0x51;
    constexpr juce::uint8 systemData = 0x52;
    constexpr juce::uint8 systemDataEnd = 0x53;

    /** A high-resolution cab: header, data, end. */
    constexpr juce::uint8 highResCabHeader = 0x5A;
    constexpr juce::uint8 highResCabData = 0x5B;
    constexpr juce::uint8 highResCabEnd = 0x5C;

    /** The system data of an earlier-generation device: header (with the data size), data, end. */
    constexpr juce::uint8 earlierSystemDataHeader = 0x61;
    constexpr juce::uint8 earlierSystemData = 0x62;
    constexpr juce::uint8 earlierSystemDataEnd = 0x63;

    /** The device's result for a request: the request's function and a status code. */
    constexpr juce::uint8 result = 0x64;

    /** A cab in the second cab layout: header, data, end. */
    constexpr juce::uint8 secondCabHeader = 0x67;
    constexpr juce::uint8 secondCabData = 0x68;
    constexpr juce::uint8 secondCabEnd = 0x69;

    /** A block's data: header, values, end. */
    constexpr juce::uint8 blockDataHeader = 0x74;
    constexpr juce::uint8 blockDataValues = 0x75;
    constexpr juce::uint8 blockDataEnd = 0x76;

    /** A preset: header, data, end. */
    constexpr juce::uint8 presetHeader = 0x77;
    constexpr juce::uint8 presetData = 0x78;
    constexpr juce::uint8 presetEnd = 0x79;

    /** A cab: header, data, end. */
    constexpr juce::uint8 cabHeader = 0x7A;
    constexpr juce::uint8 cabData = 0x7B;
    constexpr juce::uint8 cabEnd = 0x7C;

    /** The first and the last message of a firmware file. */
    constexpr juce::uint8 firmwareStart = 0x7D;
    constexpr juce::uint8 firmwareEnd = 0x7F;

    /** The first and the last message of a firmware-type file of its own family. */
    constexpr juce::uint8 firmwareTypeStart = 0x6D;
    constexpr juce::uint8 firmwareTypeEnd = 0x6F;

    /** The first and the last message of Pelvox dynamic-cabinet data. */
    constexpr juce::uint8 pelvoxStart = 0x5D;
    constexpr juce::uint8 pelvoxEnd = 0x5F;

    /** Functions known by their byte only: replies that are read field by field (see the
        parseFunction...Message readers) or only matched to their requests, mostly of the earlier
        generation, and requests of other programs of the maker whose replies arrive here. */
    constexpr juce::uint8 function02 = 0x02;
    constexpr juce::uint8 function04 = 0x04;
    constexpr juce::uint8 function07 = 0x07;
    constexpr juce::uint8 function0D = 0x0D;
    constexpr juce::uint8 function0E = 0x0E;
    constexpr juce::uint8 function10 = 0x10;
    constexpr juce::uint8 function14 = 0x14;
    constexpr juce::uint8 function1C = 0x1C;
    constexpr juce::uint8 function23 = 0x23;
    constexpr juce::uint8 function29 = 0x29;
    constexpr juce::uint8 function2B = 0x2B;
    constexpr juce::uint8 function2C = 0x2C;
    constexpr juce::uint8 function2E = 0x2E;
    constexpr juce::uint8 function32 = 0x32;
    constexpr juce::uint8 function33 = 0x33;
    constexpr juce::uint8 function38 = 0x38;
    constexpr juce::uint8 function39 = 0x39;
    constexpr juce::uint8 function3B = 0x3B;

    /** Stores the IR the device captured last into a user cab slot, under a name
        (IrCaptureMessages.h); answered by a result reply. */
    constexpr juce::uint8 function3F = 0x3F;

    /** The device's IR capture: a request code runs, polls or fetches it (IrCaptureMessages.h). */
    constexpr juce::uint8 function40 = 0x40;
    constexpr juce::uint8 function44 = 0x44;
} // namespace SysExFunction

/** The data bytes of the tuner message (SysExFunction::tuner). */
namespace TunerMode
{
    /** Puts the device into tuner mode. */
    constexpr juce::uint8 enter = 0x1E;

    /** Takes the device out of tuner mode. */
    constexpr juce::uint8 leave = 0x08;

    /** Makes the characters written to the device-name parameters the device's name; the device
        sends no reply. */
    constexpr juce::uint8 takeDeviceName = 27;
} // namespace TunerMode
