// KR5Device: preparing a file send (dialogs, renumbering, re-addressing, time-outs).

#include "updates/KR5Device.h"

#include "files/cabs/CabSysEx.h"
#include "desktop/PromptService.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExSplitting.h"
#include "protocol/SysExFunctions.h"

namespace Fn = SysExFunction;

namespace
{
constexpr int presetsPerBank = 128;
constexpr int cabsPerBank = 1024;
constexpr int presetTimeoutMs = 10000, cabTimeoutMs = 10000, firmwareTimeoutMs = 120000;
constexpr int footControllerWaitMs = 3000;

/** The location kinds of a cab's address: a scratchpad and a user slot. */
constexpr int scratchpadLocation = 1, userLocation = 2;

/** The model byte from which preset headers carry a three-septet word count. */
constexpr juce::uint8 firstThirdGenerationModel = 16;

constexpr auto warningStart = "Warning!\n\n";
constexpr auto unrenumberableText = "The selected file contains a preset that Vandrel-Bot cannot renumber.";
constexpr auto cabBankErrorText = "An error occurred while processing the cab bank.";
constexpr auto cabErrorText = "An error occurred while processing the cab.";

void warn (const juce::String& text)
{
    PromptService::get().ask ({ PromptService::Icon::warning, "KR5-Edit", text, { "OK" } });
}

/** The bytes that start a preset header of the model. */
std::array<juce::uint8, 6> presetHeaderPattern (juce::uint8 model)
{
    // Six bytes: F0, the three manufacturer bytes, the model and the function. A header of another
    // model does not match, so it is passed over.
    return { SysExFrame::start, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2], model,
             Fn::presetHeader };
}

/** The size of a preset header of the model, from F0 to F7. */
int presetHeaderSize (juce::uint8 model)
{
    // Measures a header made with default values, so the size follows whatever buildPresetHeader()
    // makes for the model and needs no table of its own.
    juce::MidiMessage header;
    buildPresetHeader (header, model, {});
    return header.getRawDataSize();
}

/** Whether the message at the offset ends with its F7 exactly at the given size. */
bool hasSizeUpToItsEnd (const juce::uint8* bytes, int size, int offset, int expectedSize)
{
    // For an offset of 10 and a size of 13 the F7 must be at 22, and none may come at 11 to 21.
    // The range test comes first, so a header cut off by the end of the file is not read past it.
    const auto last = offset + expectedSize - 1;

    if (last >= size || bytes[last] != SysExFrame::end)
        return false;

    // An earlier F7 means a shorter message, with the F7 at the expected place belonging to a
    // later one. Writing a new header over that would damage both.
    for (int i = offset + 1; i < last; ++i)
        if (bytes[i] == SysExFrame::end)
            return false;

    return true;
}

/** Calls found with the offset of each header of the pattern, moving on past each header. */
template <typename Found>
void forEachHeader (const juce::MemoryBlock& data, const std::array<juce::uint8, 6>& pattern, Found&& found)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = (int) data.getSize();

    // The search starts at from, so the offset it gives is relative and has to be added to from
    // before it is used as a place in the file.
    for (int from = 0; from < size;)
    {
        const auto offset = findBytePattern (bytes + from, size - from, pattern.data(), (int) pattern.size());

        // The callback ends the walk by returning false, which the callers use to stop at the
        // first header that does not fit.
        if (offset < 0 || ! found (from + offset))
            return;

        from += offset + (int) pattern.size();
    }
}

juce::String overwriteWarning (int count, const char* what, const juce::String& model)
{
    return juce::String (warningStart) + "If you continue, you will permanently overwrite " + juce::String (count) + " "
           + what + " in your " + model + ".";
}

juce::String systemFileWarning()
{
    return juce::String (warningStart)
           + "If you continue, you will overwrite Global Blocks, Global Settings (Global, I/O, MIDI/Remote, and Tuner), "
             "and Foot Control Settings. A System Backup file does NOT overwrite presets or firmware.\n\n"
             "Please ensure the target system has the same firmware version as the system where the backup was created.";
}
} // namespace

//==============================================================================
bool KR5Device::prepareFileSend (const juce::String& fileName, const juce::MemoryBlock& fileData, FileSendJob& job)
{
    // The cases below add to the job, such as the list of time-outs, so it has to start empty.
    job.reset();
    const auto model = getConnectedModel();
    const auto modelName = getConnectedModelName();
    auto& dialogs = getSendDialogs();
    // Pairs a function with the time allowed for it. The cases for system backups and
    // foot-controller files add no pair and leave the list empty.
    const auto timeout = [&job] (juce::uint8 function, int ms) { job.timeouts.push_back ({ function, ms }); };

    // A case that is ready returns true from inside the switch. A cancelled dialog or a failure
    // breaks out to the reset at the end, so the caller gets an empty job with the false.
    switch (getFileKind())
    {
        case presetFile:
            if (! prepareOnePreset (fileData, job))
            {
                refuseUnrenumberable();
                break;
            }

            timeout (Fn::presetEnd, presetTimeoutMs);
            return true;

        case presetBankFile:
        case allPresetBanksFile:
        {
            // Checked before the dialog, so the user is not asked to confirm an overwrite for a
            // file that is then refused.
            if (! presetHeadersFit (fileData, model))
            {
                refuseUnrenumberable();
                break;
            }

            // A single bank goes to the bank the user picks: choice 2 starts at preset 256. A file
            // of all banks gets an empty list of destinations and is numbered from 0.
            const auto isBank = getFileKind() == presetBankFile;
            const auto text = overwriteWarning (getFunctionCount (Fn::presetHeader), "presets", modelName);
            auto chosen = 0;

            // The order matters: the choice is range-checked before it is turned into a preset
            // number, and job.data is filled only once the user has agreed.
            if (dialogs.setupBankSendDialog (model, getFileKind(), fileName, text,
                                             isBank ? bankDestinations : juce::StringArray(), chosen)
                    == 0
                || ! juce::isPositiveAndBelow (chosen, bankDestinations.size())
                || ! renumberPresets (fileData, isBank ? chosen * presetsPerBank : 0, job.data))
                break;

            timeout (Fn::presetEnd, presetTimeoutMs);
            return true;
        }

        case cabFile:
        {
            if (dialogs.showCabSendDialog (model, fileName, userCabDestinations, cabDestination) == 0)
                break;

            // A user slot counts from 1 within its bank, the address from 0 across the banks: bank
            // 1, slot 5 gives 1 * 1024 + 5 - 1 = 1028. A scratchpad's slot is passed on as it is.
            const auto kind = cabDestination.isUser ? userLocation : scratchpadLocation;
            const auto number = cabDestination.isUser ? cabDestination.bank * cabsPerBank + cabDestination.slot - 1
                                                      : cabDestination.slot;

            if (! buildCabSysExForLocation (fileData, kind, (juce::uint32) number, getConnectedVersion(), nullptr, job.data))
            {
                warn (cabErrorText);
                break;
            }

            timeout (Fn::cabEnd, cabTimeoutMs);
            return true;
        }

        case cabBankFile:
        {
            const auto text = overwriteWarning (getFunctionCount (Fn::cabHeader), "cabs", modelName);
            auto chosen = 0;

            // Cancelling and a choice outside the list both end the send before a cab is
            // converted.
            if (dialogs.setupBankSendDialog (model, cabBankFile, fileName, text, userCabBankDestinations, chosen) == 0
                || ! juce::isPositiveAndBelow (chosen, userCabBankDestinations.size()))
                break;

            // Cabs that fail are reported one by one; the others still go, but an empty send does not.
            convertCabBankFile (fileData, chosen, job.data);

            if (job.data.isEmpty())
                break;

            timeout (Fn::cabEnd, cabTimeoutMs);
            return true;
        }

        case systemBackupFile:
            if (dialogs.showSystemSendDialog (model, fileName, systemFileWarning()) == 0)
                break;

            job.data = fileData;
            return true;

        case firmwareFile:
        case firmwareTypeFile:
        case pelvoxFile:
            job.data = fileData;
            // Firmware, its second file kind and Pelvox data go out unchanged, without a dialog
            // here. They differ only in the function whose reply gets the 120 seconds.
            timeout (getFileKind() == firmwareFile       ? Fn::firmwareEnd
                     : getFileKind() == firmwareTypeFile ? Fn::firmwareTypeEnd
                                                         : Fn::pelvoxEnd,
                     firmwareTimeoutMs);
            return true;

        case footControllerFile:
        {
            // The file may name another model in its messages, so they are addressed to the
            // connected one before sending.
            rewriteSysExModel (fileData, model, job.data);
            const juce::uint8 payload[] = { 0x04, 0x04, 0x00, 0x00 };
            juce::MidiMessage leadIn;
            buildSysEx (leadIn, Fn::function04, payload, sizeof (payload), model);
            // The lead-in goes ahead of the data. No reply to it is awaited; the job carries a
            // fixed wait of 3000 ms instead.
            replaceMessage (job.leadIn, leadIn);
            job.leadInAwaitsReply = false;
            job.leadInWaitMs = footControllerWaitMs;
            return true;
        }

        default:
            break;
    }

    // Clears what a case had already put in, such as cab data from a build that failed.
    job.reset();
    return false;
}

// Patches the header in place: it is copied out, pointed at the edit buffer, given a new checksum
// and written back at the same offset with the same length, so the rest of the file does not move.
// The model byte is read straight from the file, which must therefore be long enough to hold it.
bool KR5Device::prepareOnePreset (const juce::MemoryBlock& fileData, FileSendJob& job) const
{
    // The first preset header of the file's own model goes to the preset being edited.
    const auto fileModel = (juce::uint8) fileData[SysExFrame::modelPosition];
    // Uses the file's model, not the connected one, so a preset made for another model is found
    // too.
    const auto pattern = presetHeaderPattern (fileModel);
    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    const auto size = (int) fileData.getSize();
    const auto offset = findBytePattern (bytes, size, pattern.data(), (int) pattern.size());
    const auto headerSize = presetHeaderSize (fileModel);

    // The size is checked before the copy below, which reads headerSize bytes from the offset
    // without a check of its own.
    if (offset < 0 || ! hasSizeUpToItsEnd (bytes, size, offset, headerSize))
        return false;

    job.data = fileData;
    juce::MemoryBlock header (bytes + offset, (size_t) headerSize);
    // Only the first payload byte, the bank, is replaced; the bytes after it keep their values.
    header[SysExFrame::payloadPosition] = (char) PresetLocation::editBufferBank;
    // Has to follow the change of bank, which makes the old checksum wrong. The length is 11 from
    // model 16 on, because the longer word count takes one more byte.
    appendSysExChecksum (header, fileModel < firstThirdGenerationModel ? 10 : 11);
    job.data.copyFrom (header.getData(), offset, header.getSize());
    return true;
}

// Tests the same headers as renumberPresets() but changes nothing. A file without a header of this
// model passes, since there is nothing that fails to fit.
bool KR5Device::presetHeadersFit (const juce::MemoryBlock& fileData, juce::uint8 model) const
{
    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    const auto size = (int) fileData.getSize();
    const auto headerSize = presetHeaderSize (model);
    auto fits = true;

    // The assignment is meant: the result is kept for the caller and also returned, so the walk
    // stops at the first misfit.
    forEachHeader (fileData, presetHeaderPattern (model),
                   [&] (int offset) { return fits = hasSizeUpToItsEnd (bytes, size, offset, headerSize); });
    return fits;
}

// The stored kind changes as well, so the driver no longer holds the file as one of the kinds it
// can send.
void KR5Device::refuseUnrenumberable()
{
    setFileKind (refusedFile);
    warn (unrenumberableText);
}

// Works on a copy and swaps it in at the end, so a misfit halfway through leaves the caller's data
// as it was.
bool KR5Device::renumberPresets (const juce::MemoryBlock& fileData, int firstPreset, juce::MemoryBlock& data) const
{
    const auto model = getConnectedModel();
    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    const auto size = (int) fileData.getSize();
    juce::MemoryBlock copy (fileData);
    auto number = firstPreset;
    auto fits = true;

    // Walks the original and writes to the copy, so the search and the length checks see only
    // bytes that have not been changed.
    forEachHeader (fileData, presetHeaderPattern (model),
                   [&] (int offset)
                   {
                       // The header keeps its word count, which the device needs to take the preset.
                       PresetHeader found;
                       parsePresetHeader (SysExReader (bytes + offset, size - offset), found);
                       juce::MidiMessage header;
                       // Numbers run on across banks: starting from 256, the 45th preset has
                       // number 300 and goes to bank 2, place 44.
                       buildPresetHeader (header, model,
                                          { (juce::uint16) (number / presetsPerBank), (juce::uint16) (number % presetsPerBank),
                                            found.wordCount });
                       // The new header is written over the old one, so both must have the same
                       // length, or the bytes after it would be overwritten or left over.
                       fits = hasSizeUpToItsEnd (bytes, size, offset, header.getRawDataSize());

                       if (fits)
                           copy.copyFrom (header.getRawData(), offset, (size_t) header.getRawDataSize());

                       ++number;
                       return fits;
                   });

    if (fits)
        data.swapWith (copy);

    return fits;
}

bool KR5Device::convertCabBankFile (const juce::MemoryBlock& fileData, int bankIndex, juce::MemoryBlock& data) const
{
    // The model byte is read only if the file starts with a SysEx header. Otherwise the cabs are
    // looked for under any of the models the pattern accepts.
    const auto fileModel = startsWithSysExHeader (fileData.getData(), fileData.getSize())
                               ? (juce::uint8) fileData[SysExFrame::modelPosition]
                               : SysExHeaderPattern::anyModelOfOurs;
    juce::OwnedArray<juce::MemoryBlock> cabs;
    splitSysExMessages (fileData, Fn::cabHeader, fileModel, cabs);

    // The address of the bank's first slot: bank index 1 starts at 1024. Each cab found then moves
    // it on by one.
    auto number = bankIndex * cabsPerBank;
    auto allConverted = true;
    juce::MemoryBlock rebuilt;

    for (auto* cab : cabs)
    {
        juce::uint8 function = 0;

        // Bytes before the first cab are not a cab.
        if (! getSysExFunction (*cab, function) || function != Fn::cabHeader)
            continue;

        // A cab that fails keeps its number, so the cabs after it still reach their own slots.
        if (buildCabSysExForLocation (*cab, userLocation, (juce::uint32) number, getConnectedVersion(), nullptr, rebuilt))
        {
            // Adds to what data already holds, so the caller passes an empty block.
            // prepareFileSend() has reset the job before it gets here.
            data.append (rebuilt.getData(), rebuilt.getSize());
        }
        else
        {
            warn (cabBankErrorText);
            allConverted = false;
        }

        ++number;
    }

    return allConverted;
}
