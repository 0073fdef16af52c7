/*
 * Turns the status codes of reading, testing and converting a block entry into sentences to show
 * or log; the entry itself is read for code 8 alone.
 */
#include "BlockLibraryStatus.h"

#include "BlockLibraryEntry.h"
#include "protocol/DeviceInfo.h"

juce::String blockLibraryStatusText (const BlockLibraryEntry& entry, int status)
{
    switch (status)
    {
        case BlockLibraryStatus::okay: return "Okay";
        case BlockLibraryStatus::cannotOpen: return "Unable to open file";
        case BlockLibraryStatus::invalidFormat: return "Invalid file format";
        case BlockLibraryStatus::incompatibleVersion: return "Incompatible file version";
        case BlockLibraryStatus::badChecksum: return "Not a valid block file (bad checksum)";
        case BlockLibraryStatus::invalidEffectType: return "Invalid effect type Id";
        case BlockLibraryStatus::invalidXyState: return "Invalid XY state value";
        case BlockLibraryStatus::deviceMismatch: return "The block's device Id did not match the connected device's Id.";
        case BlockLibraryStatus::incompatibleEffectType: return "Effect type is incompatible with the connected device.";

        // The one text built at run time: it names the model and firmware stored in the entry, not
        // those of the connected device.
        case BlockLibraryStatus::firmwareMismatch:
        {
            juce::String modelName, firmware;
            entry.getDeviceVersionInfo().getDescription (modelName, firmware, nullptr);
            return "The block was saved using " + modelName + " firmware version " + firmware
                 + " and is not compatible with the connected device's firmware.";
        }

        default: break;
    }

    // The code is printed in hexadecimal, so an unlisted status 10 reads "Unknown error (0xa)".
    return juce::String::formatted ("Unknown error (0x%x)", status);
}
