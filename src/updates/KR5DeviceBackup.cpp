// The KR5 driver's backup: the queue of items the panel chose, and one request after another.

#include "updates/KR5Device.h"

#include "protocol/CabTransfer.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExTransaction.h"
#include "updates/KR5BackupDialog.h"

namespace
{
constexpr juce::uint32 requestTimeoutMs = 3000;
// Both bank loops run their counter from 0 up to these sizes, and a single preset's number is
// split into bank and place with the first one.
constexpr int presetsPerBank = 128, cabsPerBank = 1024;

/** The request number of the first cab of user cab bank 1. */
constexpr juce::uint32 firstUserCab = 2048;
} // namespace

// The queue and the counter are rebuilt from scratch, so a backup started before another has
// finished drops what was left of it. Without a panel nothing changes, and the old queue stays as
// it was.
void KR5Device::startBackup()
{
    if (backupPanel == nullptr)
        return;

    backupPanel->getOptions (backupOptions);
    makeTimestamp (backupTimestamp);
    backupQueue.clear();
    backupCounter = 0;

    const auto& o = backupOptions;
    // onePreset and oneUserCab are tested against 0, so a value other than 0 chooses the item.
    const std::pair<bool, BackupItem> items[] = {
        { o.system, systemItem },         { o.currentPreset, currentPresetItem },   { o.bankA, bankAItem },
        { o.bankB, bankBItem },           { o.bankC, bankCItem },                   { o.bankD, bankDItem },
        { o.userCabBank, userCabBankItem }, { o.onePreset != 0, onePresetItem }, { o.oneUserCab != 0, oneUserCabItem },
    };

    for (const auto& [chosen, item] : items)
        if (chosen)
            backupQueue.add (item);
}

// Builds one request per call. A bank item stays at the head of the queue for many calls, with
// backupCounter as the place reached in it, while the other items leave after one call. An empty
// queue gives null.
std::unique_ptr<SysExTransaction> KR5Device::requestNextBackupItem (BackupRequest& request)
{
    // Some items set only fileName and others only suggestedName, so what an earlier call left in
    // the request must go first.
    request = {};

    if (backupQueue.isEmpty())
        return nullptr;

    const auto item = backupQueue.getFirst();
    auto transaction = std::make_unique<SysExTransaction> (requestTimeoutMs);
    const auto prefix = juce::String ("KR5-");
    // Only the bank items, which need many requests, work this out again below.
    auto done = true;

    switch (item)
    {
        case bankAItem: case bankBItem: case bankCItem: case bankDItem:
        {
            // The bank codes run from 1 to 4 without a gap: bankCItem is 3, which gives bank 2 and
            // the letter C.
            const auto bank = item - bankAItem;
            const auto letter = (char) ('A' + bank);
            buildPresetRequest (*transaction, { bank, backupCounter, 0 });
            request.fileName = prefix + backupTimestamp + "-bank-" + juce::String::charToString (letter) + ".syx";
            // With a first preset number of 1, the first request of bank B reads "Bank B, patch
            // 129 (1 of 128)", from 1 * 128 + 1 + 0.
            request.description = juce::String::formatted ("Bank %c, patch %d (%d of %d)", letter,
                                                           bank * presetsPerBank + firstPresetNumber + backupCounter,
                                                           backupCounter + 1, presetsPerBank);
            // Counted up only after the request and its text have used the old value. The last
            // call goes from 127 to 128, which gives a progress of 1.0 and completes the item.
            ++backupCounter;
            request.progress = backupCounter / (double) presetsPerBank;
            done = backupCounter >= presetsPerBank;
            break;
        }

        case onePresetItem:
        {
            // The panel's number counts from the device's first preset number, the request from 0.
            // With a first number of 1, preset 300 has index 299, which is bank 2, preset 43.
            const auto index = backupOptions.presetNumber - firstPresetNumber;
            buildPresetRequest (*transaction, { index / presetsPerBank, index % presetsPerBank, 1 });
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
            // The 1024 slots take the request numbers 2048 to 3071.
            buildCabRequest (*transaction, firstUserCab + backupCounter);
            request.fileName = prefix + backupTimestamp + "-user-cab-bank-" + juce::String (item - 7) + ".syx";
            request.description = juce::String::formatted ("User Cab Bank %d: slot %d of %d", item - 7, backupCounter + 1,
                                                           cabsPerBank);
            ++backupCounter;
            request.progress = backupCounter / (double) cabsPerBank;
            done = backupCounter >= cabsPerBank;
            break;

        case oneUserCabItem:
            buildCabRequest (*transaction, (juce::uint32) (backupOptions.userCabNumber - 1));
            request.suggestedName = prefix;
            request.description = "User Cab";
            break;

        default:
            return nullptr;
    }

    transaction->setTimeoutMs (requestTimeoutMs);

    if (done)
    {
        // The counter must go back to 0 with the item, or the next bank would start where this one
        // ended. The item is dropped when its last request is made, before any reply to it is
        // known.
        backupQueue.remove (0);
        backupCounter = 0;
        request.itemDone = true;
    }

    return transaction;
}
