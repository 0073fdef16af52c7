/*
 * Drives the KR5: it reads the device's preset numbering, sorts SysEx files into kinds, prepares
 * them for sending and requests backups. classifySysexFile counts the functions in a file and
 * stores the resulting kind, which prepareFileSend and firmwareNoticeText later read, so
 * classification has to come first. For a backup, startBackup fills a queue from the panel's
 * options and each call of requestNextBackupItem yields one request until the queue is empty. The
 * first preset number read from the device shifts the panel's labels and range as well as the
 * preset numbers used in backup requests.
 */
#include "updates/KR5Device.h"

#include "desktop/PromptService.h"
#include "files/cabs/CabSysEx.h"
#include "protocol/CabTransfer.h"
#include "protocol/ParamMessage.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "protocol/SysExTransaction.h"
#include "updates/KR5BackupDialog.h"

namespace
{
/** The functions the driver counts in a file, in the order they are registered. */
namespace Function
{
    constexpr juce::uint8 preset = 0x77, cab = 0x7A, firmware = 0x7D, system = 0x51, firmwareType = 0x6D,
                          footController = 0x04, otherProgram = 0x46, pelvox = 0x5D;
}

constexpr int maximumCabs = 1024;
constexpr int presetsPerBank = 128, cabsPerBank = 1024;
constexpr juce::uint8 betaFlag = 0x40;

// The size is checked before any byte is read. A true result therefore also lets classifySysexFile
// read the model byte from the header.
bool startsWithOurHeader (const juce::MemoryBlock& file)
{
    if (file.getSize() < (size_t) SysExFrame::headerSize || (juce::uint8) file[0] != SysExFrame::start)
        return false;

    for (size_t i = 0; i < sysExManufacturerId.size(); ++i)
        if ((juce::uint8) file[i + 1] != sysExManufacturerId[i])
            return false;

    return true;
}
} // namespace

KR5Device::KR5Device()
{
    needsInput = true;
    needsOutput = true;
    queriesVersion = true;
    queriesDeviceStatus = true;
    checksFeed = true;

    // The entry is added only if the model is not listed yet, which keeps it from appearing twice.
    if (! hasModel (servedModel))
    {
        DeviceModelEntry entry;
        entry.modelId = servedModel;
        entry.displayName = "KR5";
        entry.inputPortName = "KR5";
        entry.outputPortName = "KR5";
        modelList.add (entry);
    }

    // countFunctions can only supply decideKind with counts for functions registered here, so a
    // new file kind needs its function in this list too.
    for (auto function : { Function::preset, Function::cab, Function::firmware, Function::system, Function::firmwareType,
                           Function::footController, Function::otherProgram, Function::pelvox })
        registerFunction (function);

    // The index in this list is the bank number that prepareFileSend multiplies by 128, so the
    // order matters. Bank 1, for example, reads "Bank B (Presets 128 - 255)".
    for (int bank = 0; bank < 4; ++bank)
        bankDestinations.add (juce::String::formatted ("Bank %c (Presets %03d - %03d)", 'A' + bank, bank * presetsPerBank,
                                                       (bank + 1) * presetsPerBank - 1));

    userCabDestinations.add ("User");
    userCabBankDestinations.add ("User Bank (1-1024)");
}

// Defined here, where KR5BackupDialog is a complete type, as destroying the panel requires.
KR5Device::~KR5Device() = default;

// The backup panel exists only from this call on. Until then getBackupPanel returns null and
// startBackup does nothing.
void KR5Device::loadSkin (SkinManager& skinToUse)
{
    backupPanel = std::make_unique<KR5BackupDialog> (skinToUse);
    vbDevice::loadSkin (skinToUse);
}

vbBackupPanel* KR5Device::getBackupPanel() const
{
    return backupPanel.get();
}

void KR5Device::setConnectedDevice (juce::uint8 modelId, const DeviceVersionInfo& version, const DeviceSystemInfo& status)
{
    vbDevice::setConnectedDevice (modelId, version, status);
    // The beta flag is masked out before the comparison, so a beta of version 5 counts as 5: 0x45
    // & ~0x40 gives 5, while 0x44 gives 4 and is too old.
    pelvoxSupported = version.model == servedModel && (version.major & ~betaFlag) >= 5;
}

//==============================================================================
void KR5Device::buildSettingsRequest (const DeviceVersionInfo& version, juce::MidiMessage& message)
{
    // Addressed to the connected model; the kind numbering is the one models 16-18 share.
    codec.setModel (version.model);
    // handleSettingsReply compares the reply with these same three values, so the two methods must
    // be changed together.
    ParamMessage request;
    request.kind = paramKindRawValue;
    request.a = settingsBlock;
    request.b = firstPresetParameter;
    codec.buildMessage (message, request);
}

// Takes the first preset number from a reply to buildSettingsRequest. Replies to other requests,
// and replies that are missing, short or not parseable, are ignored and leave the current number
// as it is.
void KR5Device::handleSettingsReply (SysExTransaction& request)
{
    if (request.getRequestFunction() != SysExFunction::parameter)
        return;

    juce::MidiMessage reply;
    ParamMessage parsed;

    // The length test has to come before the function byte is read, because a reply may be shorter
    // than a header.
    if (! request.getResponse (0, reply) || reply.getRawDataSize() <= SysExFrame::functionPosition
        || reply.getRawData()[SysExFrame::functionPosition] != SysExFunction::parameter || ! parseParamMessage (reply, parsed))
        return;

    if (parsed.kind == paramKindRawValue && parsed.status == 0 && parsed.a == settingsBlock
        && parsed.b == firstPresetParameter)
        setFirstPresetNumber ((int) parsed.value);
}

// Passes the numbering on to the panel, if there is one, and keeps it for later backup requests.
// With first = 1 the panel's range becomes 1 to 512; with first = 0 it is 0 to 511.
void KR5Device::setFirstPresetNumber (int first)
{
    if (backupPanel != nullptr)
    {
        const auto lowest = first != 0 ? 1 : 0;
        backupPanel->setBankLabels (first);
        backupPanel->setPresetRange (lowest, lowest + presetsPerBank * 4 - 1);
    }

    firstPresetNumber = first;
}

//==============================================================================
int KR5Device::classifySysexFile (const juce::MemoryBlock& fileData, juce::String& message)
{
    message.clear();
    auto kind = (int) notRecognisedFile;

    if (startsWithOurHeader (fileData))
    {
        // decideKind works from these counts alone and never sees the file itself, so counting
        // must come first.
        countFunctions (fileData);
        kind = decideKind (message);

        // Cabs and foot-controller updates go to any model; the rest must be the device's own.
        const auto checksModel = kind != refusedFile && kind != cabFile && kind != cabBankFile && kind != footControllerFile;
        const auto fileModel = (juce::uint8) fileData[SysExFrame::modelPosition];

        // An unrecognised file takes this test too, so one from a foreign model is reported as
        // such rather than as unrecognised.
        if (checksModel && ! hasModel (fileModel))
        {
            kind = otherModelFile;
            message = "The selected file is for the " + getModelName (fileModel) + " and is not valid for the "
                      + getConnectedModelName() + ".";
        }
    }

    setFileKind (kind);
    return kind;
}

// The first matching test wins, so the order is part of the rule: a file holding one cab and 128
// presets is a cab file, and one holding system data and presets is a system backup. Presets are
// looked at last.
int KR5Device::decideKind (juce::String& message) const
{
    // Negative counts are treated as none, so the tests below need to deal only with zero and up.
    const auto count = [this] (juce::uint8 function) { return juce::jmax (0, getFunctionCount (function)); };
    const auto model = getConnectedModelName();
    const auto cabs = count (Function::cab);

    if (count (Function::otherProgram) > 0)
    {
        message = "The selected file is not supported by Vandrel-Bot. Please use Zib-Edit to transfer this file.";
        return refusedFile;
    }

    if (cabs == 1)
        return cabFile;

    if (cabs > 1 && cabs <= maximumCabs)
        return cabBankFile;

    if (cabs > maximumCabs)
    {
        message = "The " + model + " does not support Cab bank files with more than " + juce::String (maximumCabs) + " cabs.";
        return refusedFile;
    }

    if (count (Function::pelvox) > 0)
    {
        if (pelvoxSupported)
            return pelvoxFile;

        message = "The connected " + model
                  + " version does not support Pelvox(tm) files. Please install firmware 5.00 or greater.";
        return refusedFile;
    }

    if (count (Function::system) > 0)
        return systemBackupFile;

    if (count (Function::firmware) > 0)
        return firmwareFile;

    if (count (Function::firmwareType) > 0)
        return firmwareTypeFile;

    if (count (Function::footController) > 0)
        return footControllerFile;

    // One preset is a single file, 2 to 128 make a bank, and 129 or more are taken as all banks.
    // With no presets either, nothing has matched and the file is unrecognised.
    const auto presets = count (Function::preset);

    if (presets == 1)
        return presetFile;

    if (presets > 1 && presets <= presetsPerBank)
        return presetBankFile;

    return presets > presetsPerBank ? allPresetBanksFile : notRecognisedFile;
}

// Only firmware and Pelvox files get the notice about waiting for the device. Firmware type files,
// like the rest, use the base class text.
void KR5Device::firmwareNoticeText (juce::String& text) const
{
    const auto kind = getFileKind();

    if (kind != firmwareFile && kind != pelvoxFile)
    {
        vbDevice::firmwareNoticeText (text);
        return;
    }

    const auto model = getConnectedModelName();
    const juce::String what (kind == firmwareFile ? "firmware" : "Pelvox data");
    text = "IMPORTANT!\n\nThe transfer is complete but the " + model + " may need time to process and program the new "
           + what + ".\n\nPlease watch the screen of your " + model
           + " for the \"UPDATE COMPLETE\" message with further instructions.\n\nNOTE: Don't forget to also update the "
             "editor software for your product. If you have any issues, try \"Refresh After New Firmware\" in the "
             "editor's Settings menu as a first step.";
}

// The KR5 driver's backup: the queue of items the panel chose, and one request after another.

namespace
{
constexpr juce::uint32 requestTimeoutMs = 3000;

/** The request number of the first cab of user cab bank 1. */
constexpr juce::uint32 firstUserCab = 2048;
} // namespace

// Builds the queue for a new backup and drops whatever an earlier one left behind. The options are
// copied, so later changes on the panel do not affect a running backup.
void KR5Device::startBackup()
{
    if (backupPanel == nullptr)
        return;

    backupPanel->getOptions (backupOptions);
    // Taken once per backup, so all files named with it share the same timestamp.
    makeTimestamp (backupTimestamp);
    backupQueue.clear();
    backupCounter = 0;

    const auto& o = backupOptions;
    // The order of the rows is the order in which the items are requested. The two single items
    // are numeric choices, where 0 means not chosen.
    const std::pair<bool, BackupItem> items[] = {
        { o.system, systemItem },         { o.currentPreset, currentPresetItem },   { o.bankA, bankAItem },
        { o.bankB, bankBItem },           { o.bankC, bankCItem },                   { o.bankD, bankDItem },
        { o.userCabBank, userCabBankItem }, { o.onePreset != 0, onePresetItem }, { o.oneUserCab != 0, oneUserCabItem },
    };

    for (const auto& [chosen, item] : items)
        if (chosen)
            backupQueue.add (item);
}

// Builds the next request and describes it to the caller. A null result means there is nothing
// more to ask for. Banks stay at the head of the queue over many calls while backupCounter walks
// through their slots; the other items are finished after one call.
std::unique_ptr<SysExTransaction> KR5Device::requestNextBackupItem (BackupRequest& request)
{
    request = {};

    if (backupQueue.isEmpty())
        return nullptr;

    const auto item = backupQueue.getFirst();
    auto transaction = std::make_unique<SysExTransaction> (requestTimeoutMs);
    const auto prefix = juce::String ("KR5-");
    // Items that need a single request leave this set; only the bank cases turn it into a test of
    // the counter.
    auto done = true;

    switch (item)
    {
        case bankAItem: case bankBItem: case bankCItem: case bankDItem:
        {
            // This relies on the four bank items having consecutive values from bankAItem on.
            const auto bank = item - bankAItem;
            const auto letter = (char) ('A' + bank);
            buildPresetRequest (*transaction, { bank, backupCounter, 0 });
            // The name is the same for all 128 requests of a bank, so their replies belong to one
            // file.
            request.fileName = prefix + backupTimestamp + "-bank-" + juce::String::charToString (letter) + ".syx";
            // The patch number follows the device's own numbering. With a first preset of 1, the
            // first request of bank B reads "Bank B, patch 129 (1 of 128)".
            request.description = juce::String::formatted ("Bank %c, patch %d (%d of %d)", letter,
                                                           bank * presetsPerBank + firstPresetNumber + backupCounter,
                                                           backupCounter + 1, presetsPerBank);
            // Counted up after the request and the description are built but before the progress,
            // which therefore runs from 1/128 to exactly 1.
            ++backupCounter;
            request.progress = backupCounter / (double) presetsPerBank;
            done = backupCounter >= presetsPerBank;
            break;
        }

        case onePresetItem:
        {
            // The panel's number becomes an index from 0 before it is split into bank and slot.
            // With a first preset of 1, preset 300 gives index 299, which is bank 2, slot 43.
            const auto index = backupOptions.presetNumber - firstPresetNumber;
            buildPresetRequest (*transaction, { index / presetsPerBank, index % presetsPerBank, 1 });
            // Single items offer only the start of a name, whereas banks and system data come with
            // a complete file name.
            request.suggestedName = prefix;
            request.description = "Preset";
            break;
        }

        case currentPresetItem:
            buildPresetRequest (*transaction, { PresetLocation::editBufferBank, 0, 0 });
            request.suggestedName = prefix;
            request.description = "Preset";
            break;

        case systemItem:
        {
            juce::MidiMessage message;
            buildSysEx (message, SysExFunction::systemDataRequest, nullptr, 0, currentSysExModel.load());
            transaction->setRequest (message);
            request.fileName = prefix + backupTimestamp + "-system+gb+kw.syx";
            request.description = "System + Global Blocks + KW";
            break;
        }

        case userCabBankItem:
            // Slots are requested in ascending order from 2048, so the last of the 1024 requests
            // asks for cab 3071.
            buildCabRequest (*transaction, firstUserCab + backupCounter);
            request.fileName = prefix + backupTimestamp + "-user-cab-bank-" + juce::String (item - 7) + ".syx";
            request.description = juce::String::formatted ("User Cab Bank %d: slot %d of %d", item - 7, backupCounter + 1,
                                                           cabsPerBank);
            ++backupCounter;
            request.progress = backupCounter / (double) cabsPerBank;
            done = backupCounter >= cabsPerBank;
            break;

        case oneUserCabItem:
            // The option counts cabs from 1, while the request counts from 0.
            buildCabRequest (*transaction, (juce::uint32) (backupOptions.userCabNumber - 1));
            request.suggestedName = prefix;
            request.description = "User Cab";
            break;

        default:
            return nullptr;
    }

    transaction->setTimeoutMs (requestTimeoutMs);

    // Moves on to the next item. The counter has to be cleared along with the removal, or the next
    // bank would start in the middle.
    if (done)
    {
        backupQueue.remove (0);
        backupCounter = 0;
        request.itemDone = true;
    }

    return transaction;
}

// KR5Device: preparing a file send (dialogs, renumbering, re-addressing, time-outs).

namespace Fn = SysExFunction;

namespace
{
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
    return { SysExFrame::start, sysExManufacturerId[0], sysExManufacturerId[1], sysExManufacturerId[2], model,
             Fn::presetHeader };
}

/** The size of a preset header of the model, from F0 to F7. */
int presetHeaderSize (juce::uint8 model)
{
    juce::MidiMessage header;
    buildPresetHeader (header, model, {});
    return header.getRawDataSize();
}

/** Whether the message at the offset ends with its F7 exactly at the given size. */
bool hasSizeUpToItsEnd (const juce::uint8* bytes, int size, int offset, int expectedSize)
{
    const auto last = offset + expectedSize - 1;

    if (last >= size || bytes[last] != SysExFrame::end)
        return false;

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

    for (int from = 0; from < size;)
    {
        const auto offset = findBytePattern (bytes + from, size - from, pattern.data(), (int) pattern.size());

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
    job.reset();
    const auto model = getConnectedModel();
    const auto modelName = getConnectedModelName();
    auto& dialogs = getSendDialogs();
    // Each time-out belongs to the function that ends a transfer, so kinds whose last message
    // takes the device longer can be given more time.
    const auto timeout = [&job] (juce::uint8 function, int ms) { job.timeouts.push_back ({ function, ms }); };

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
            // Checked before the dialog opens, so the user is not asked to confirm overwriting
            // presets that cannot be renumbered.
            if (! presetHeadersFit (fileData, model))
            {
                refuseUnrenumberable();
                break;
            }

            const auto isBank = getFileKind() == presetBankFile;
            const auto text = overwriteWarning (getFunctionCount (Fn::presetHeader), "presets", modelName);
            auto chosen = 0;

            // The tests run in this order: the dialog, the range of the choice, then the
            // renumbering, which writes job.data. For a bank file, choice 2 starts at preset 256;
            // a file with all banks starts at 0 and is offered no destinations.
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

            const auto kind = cabDestination.isUser ? userLocation : scratchpadLocation;
            // User slots are shown from 1 but addressed from 0, so bank 0, slot 5 becomes number
            // 4. A scratchpad slot is used as it is.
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
            // These files go out unchanged and without a dialog; only the function that ends the
            // transfer differs.
            job.data = fileData;
            timeout (getFileKind() == firmwareFile       ? Fn::firmwareEnd
                     : getFileKind() == firmwareTypeFile ? Fn::firmwareTypeEnd
                                                         : Fn::pelvoxEnd,
                     firmwareTimeoutMs);
            return true;

        case footControllerFile:
        {
            // Such a file may have been made for another model, so its messages are addressed to
            // the connected one.
            rewriteSysExModel (fileData, model, job.data);
            const juce::uint8 payload[] = { 0x04, 0x04, 0x00, 0x00 };
            juce::MidiMessage leadIn;
            buildSysEx (leadIn, Fn::function04, payload, sizeof (payload), model);
            replaceMessage (job.leadIn, leadIn);
            // The lead-in goes out without waiting for an answer; the job asks for a fixed pause
            // of 3000 ms instead.
            job.leadInAwaitsReply = false;
            job.leadInWaitMs = footControllerWaitMs;
            return true;
        }

        default:
            break;
    }

    // Clears anything a case wrote before it gave up, so a caller never gets a half-filled job
    // along with false.
    job.reset();
    return false;
}

// Redirects a single preset to the edit buffer by changing its header in a copy of the file.
// Returns false, with the job's data untouched, if no header is found or its length is not the
// expected one.
bool KR5Device::prepareOnePreset (const juce::MemoryBlock& fileData, FileSendJob& job) const
{
    // The first preset header of the file's own model goes to the preset being edited.
    const auto fileModel = (juce::uint8) fileData[SysExFrame::modelPosition];
    const auto pattern = presetHeaderPattern (fileModel);
    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    const auto size = (int) fileData.getSize();
    const auto offset = findBytePattern (bytes, size, pattern.data(), (int) pattern.size());
    const auto headerSize = presetHeaderSize (fileModel);

    if (offset < 0 || ! hasSizeUpToItsEnd (bytes, size, offset, headerSize))
        return false;

    job.data = fileData;
    juce::MemoryBlock header (bytes + offset, (size_t) headerSize);
    header[SysExFrame::payloadPosition] = (char) PresetLocation::editBufferBank;
    // The bank byte has changed, so the checksum must be computed anew. The position is one byte
    // further on for models from 16 up, in line with their longer word count.
    appendSysExChecksum (header, fileModel < firstThirdGenerationModel ? 10 : 11);
    job.data.copyFrom (header.getData(), offset, header.getSize());
    return true;
}

bool KR5Device::presetHeadersFit (const juce::MemoryBlock& fileData, juce::uint8 model) const
{
    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    const auto size = (int) fileData.getSize();
    const auto headerSize = presetHeaderSize (model);
    auto fits = true;

    // The assignment inside the return both records the result and stops the search at the first
    // header that does not fit.
    forEachHeader (fileData, presetHeaderPattern (model),
                   [&] (int offset) { return fits = hasSizeUpToItsEnd (bytes, size, offset, headerSize); });
    return fits;
}

void KR5Device::refuseUnrenumberable()
{
    // Replaces the stored kind, so another call of prepareFileSend ends in its default case until
    // a file is classified again.
    setFileKind (refusedFile);
    warn (unrenumberableText);
}

// Gives the presets consecutive numbers from firstPreset in file order, whatever numbers they had.
// With firstPreset 256, the third one gets 258, which is bank 2, slot 2. All changes go into a
// copy that is handed over only if each header fitted, so data stays as it was on failure.
bool KR5Device::renumberPresets (const juce::MemoryBlock& fileData, int firstPreset, juce::MemoryBlock& data) const
{
    const auto model = getConnectedModel();
    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    const auto size = (int) fileData.getSize();
    juce::MemoryBlock copy (fileData);
    auto number = firstPreset;
    auto fits = true;

    forEachHeader (fileData, presetHeaderPattern (model),
                   [&] (int offset)
                   {
                       // The header keeps its word count, which the device needs to take the preset.
                       PresetHeader found;
                       parsePresetHeader (SysExReader (bytes + offset, size - offset), found);
                       juce::MidiMessage header;
                       buildPresetHeader (header, model,
                                          { (juce::uint16) (number / presetsPerBank), (juce::uint16) (number % presetsPerBank),
                                            found.wordCount });
                       // The new header overwrites the old one in place, so both must have the
                       // same length, or the bytes after it would be damaged.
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

// Appends each cab of the file, addressed to successive slots of the chosen bank, to data. False
// means at least one cab failed; data may still hold the others.
bool KR5Device::convertCabBankFile (const juce::MemoryBlock& fileData, int bankIndex, juce::MemoryBlock& data) const
{
    // Without a SysEx header at the start there is no model byte to go by, so cabs of any model
    // are accepted.
    const auto fileModel = startsWithSysExHeader (fileData.getData(), fileData.getSize())
                               ? (juce::uint8) fileData[SysExFrame::modelPosition]
                               : SysExHeaderPattern::anyModelOfOurs;
    juce::OwnedArray<juce::MemoryBlock> cabs;
    splitSysExMessages (fileData, Fn::cabHeader, fileModel, cabs);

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
            data.append (rebuilt.getData(), rebuilt.getSize());
        }
        else
        {
            warn (cabBankErrorText);
            allConverted = false;
        }

        // Counts converted and failed cabs alike, but not the skipped pieces. If the third cab
        // fails, the fourth still gets number 3 in bank 0.
        ++number;
    }

    return allConverted;
}
