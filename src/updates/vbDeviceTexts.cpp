/*
 * Turns model ids, file kinds and device status codes into the sentences the utility shows, by
 * table lookup or by a switch over SendFileKind. No state is kept between calls: the caller passes
 * in the device's name, and the two transfer functions write the text through a reference and tell
 * by their result whether the kind has one. A caller must test that result, since the text is left
 * as it was when it is false.
 */
#include "updates/vbDeviceTexts.h"

#include "updates/vbDevice.h"

namespace vbDeviceTexts
{
// The ids have gaps (9, 11 to 15 and 19) and 10 stands between 5 and 6, so an id cannot serve as
// an index and modelName() compares row by row. A new row goes before the -1 row, where the scan
// stops.
const ModelNameEntry utilityModelNames[] = {
    { 0, "Zib-Fx Standard" },
    { 1, "Zib-Fx Ultra" },
    { 2, "Dask-202 Original/MK II" },
    { 3, "Zib-Fx II Original/MK II" },
    { 4, "Dask-202 MK3" },
    { 5, "WQ3" },
    { 10, "WQ3 MK II" },
    { 6, "Zib-Fx II XL" },
    { 7, "Zib-Fx II XL+" },
    { 8, "TZ6" },
    { 16, "Zib-Fx III" },
    { 17, "KR2" },
    { 18, "KR5" },
    { 20, "JD7" },
    { 21, "PL6" },
    { -1, nullptr },
};

namespace
{
// The position is the status code: 0 is "Success" and 30 the incompatible firmware. Inserting or
// removing a line in the middle would shift the meaning of every later code.
const char* const statusTexts[] = {
    "Success",
    "Bad checksum",
    "Wrong sysex id",
    "Wrong Model Number",
    "Bad Argument",
    "Message not recognized",
    "Invalid effect id",
    "Invalid parameter id",
    "Effect not in use",
    "No Modifiers left",
    "Wrong count",
    "Effect not routable",
    "Bad grid position",
    "DSP Overload",
    "Function failed",
    "Invalid patch number",
    "Illegal message",
    "Bad message length",
    "Image size incorrect",
    "Bad image checksum",
    "Not ready for firmware update",
    "Buffer overrun",
    "Invalid cab number",
    "Invalid modifier id",
    "Invalid bank number",
    "Firmware already current",
    "Command not supported",
    "Null data",
    "Flash write failed",
    "IR Capture busy",
    "This firmware is not compatible with your unit. It was not installed.",
};

// Ends with a line break because a sentence follows in each use; the cancelled text has none, as
// it is also shown alone.
const juce::String complete ("Transfer complete!\n");
const juce::String cancelled ("Transfer cancelled!");
} // namespace

juce::String modelName (int modelId)
{
    // The id -1 ends the loop before it is compared, so asking for -1 gives the empty string and
    // the null name of that row is not read.
    for (auto* row = utilityModelNames; row->modelId != -1; ++row)
        if (row->modelId == modelId)
            return row->name;

    return {};
}

bool transferComplete (int fileKind, const juce::String& name, juce::String& text)
{
    // firmwareFile and pelvoxFile have no text here and take the default, as do the unrecognised
    // and refused kinds 0 to 2.
    switch (fileKind)
    {
        case presetFile:
            text = complete + "Your preset has been sent to the edit buffer of the " + name + ".\n\n"
                 + "If you wish to store the preset, please do so before continuing.";
            return true;
        case presetBankFile: text = complete + "The bank has been sent to the " + name + "."; return true;
        case allPresetBanksFile: text = complete + "All banks have been sent to the " + name + "."; return true;
        case factoryBanksFile: text = complete + "All factory banks have been sent to the " + name + "."; return true;
        case cabFile: text = complete + "The cab IR has been sent to the " + name + "."; return true;
        case cabBankFile:
        case allCabBanksFile: text = complete + "The cab bank has been sent to the " + name + "."; return true;
        case footControllerFile: text = complete + "Please reboot the connected foot-controller."; return true;
        case systemBackupFile:
        case firmwareTypeFile:
        case firmwareFile2:
        case firmwareFile3: text = complete + "Please reboot the " + name + "."; return true;
        default: return false;
    }
}

bool transferCancelled (int fileKind, const juce::String& name, juce::String& text)
{
    const auto withNote = cancelled + "\n";

    // Unlike the completion texts, this covers each kind from presetFile (3) to firmwareFile3
    // (16); just the kinds 0 to 2 give false.
    switch (fileKind)
    {
        // A single preset or cab gets the bare text; the banks below add a note, since a cancelled
        // bank may already have replaced some of its entries.
        case presetFile:
        case cabFile: text = cancelled; return true;
        case presetBankFile:
        case allPresetBanksFile:
        case factoryBanksFile: text = withNote + "Note that some of the presets have been overwritten."; return true;
        case cabBankFile:
        case allCabBanksFile: text = withNote + "Note that some of the cab IRs have been overwritten"; return true;
        case systemBackupFile:
            text = withNote + "Reboot the " + name + " before attempting another system restore.";
            return true;
        case footControllerFile:
            text = withNote + "Please reboot the connected foot-controller before attempting another update.";
            return true;
        case firmwareFile:
        case firmwareTypeFile:
        case pelvoxFile:
        case firmwareFile2:
        case firmwareFile3: text = withNote + "Reboot the " + name + " before attempting another update."; return true;
        default: return false;
    }
}

void firmwareNotice (int fileKind, const juce::String& name, juce::String& text)
{
    // The last sentence is left open after the device's name; one of the two branches below
    // completes it, so a new branch must do so too.
    text = "IMPORTANT!\n\nThe transfer is complete but the " + name
         + " needs time to process and program the new firmware.\n\nPlease watch the screen of your " + name;

    // Any kind outside these three, such as firmwareTypeFile, gets the "Programming..." wording.
    if (fileKind == firmwareFile || fileKind == firmwareFile2 || fileKind == firmwareFile3)
        text << " for the \"UPDATE COMPLETE\" message with further instructions.";
    else
        text << " and wait until the \"Programming...\" message disappears before rebooting.";
}

juce::String status (int code)
{
    // The check also keeps out negative codes, so the table is read from 0 to 30 only: 31 gives
    // "Unkown error 31" and -1 gives "Unkown error -1".
    if (juce::isPositiveAndBelow (code, (int) std::size (statusTexts)))
        return statusTexts[code];

    return "Unkown error " + juce::String (code);
}
} // namespace vbDeviceTexts
