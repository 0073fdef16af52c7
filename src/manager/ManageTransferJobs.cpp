/*
 * Runs the batch jobs that write presets and cabs to the device and read them for export, working
 * through thread.items one at a time. A failed item is left unmarked and the job goes on with the
 * next; markDone records those that succeeded. Between items a job stops when the thread is asked
 * to exit or waitWhilePaused returns false, and the writes also test for exit between their steps.
 * The name read-backs share the thread's one request object, so each exchange must finish before
 * the next is filled in.
 */
#include "ManageTransferJobs.h"

#include "ZibManageThread.h"

#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "effects/CatalogueText.h"
#include "protocol/CabTransfer.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExTransaction.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
constexpr int cabsPerBank = 1024;

// The step positions of one item of the write jobs, by which their progress advances.
constexpr int presetWritePositions = 6, cabWritePositions = 3;

/** Counts the step positions of a write job and publishes the fraction passed. */
class StepCounter
{
public:
    // An item passes the same number of positions whether it fails or not, which keeps the
    // fraction in step: two presets make 12 positions, and after the first the fraction is 6 / 12
    // = 0.5.
    StepCounter (ZibManageThread& threadToUse, int totalPositions) : thread (threadToUse), total (totalPositions) {}

    /** The fraction of the positions passed so far. */
    double fraction() const noexcept { return total > 0 ? (double) passed / total : 0.0; }

    /** Passes one position, keeping the status text. */
    void advance (const juce::String& status)
    {
        ++passed;
        thread.setProgress (fraction(), status);
    }

private:
    ZibManageThread& thread;
    const int total;
    int passed = 0;
};
} // namespace

//==============================================================================
void ManageTransferJobs::writePresets()
{
    const auto count = (int) thread.items.size();
    StepCounter steps (thread, presetWritePositions * count);

    for (int i = 0; i < count && ! thread.threadShouldExit(); ++i)
    {
        if (! thread.waitWhilePaused())
            return;

        const auto status = juce::String::formatted ("Writing preset %d", thread.shownPresetNumber (thread.items[(size_t) i].location));
        // Publishes the new preset's text at the unchanged fraction, before its first position is
        // passed.
        thread.setProgress (steps.fraction(), status);

        if (writePreset (thread.items[(size_t) i], [&] { steps.advance (status); }))
            thread.markDone (i);
    }
}

bool ManageTransferJobs::writePreset (const ZibManageJobItem& item, const std::function<void()>& advance)
{
    // An empty item, or a preset the connected device cannot take, fails before anything is sent.
    auto data = item.data;
    // Conversion and retargeting alter the bytes, so they work on a copy and the item keeps its
    // own. The device manager is tested before it is asked, and the preset is converted before it
    // is addressed to the edit buffer.
    auto ok = thread.services.devices != nullptr && data.getSize() > 0
              && thread.services.devices->getIdentity().convertPresetForDevice (data)
              && thread.services.devices->getIdentity().retargetPresetDump (PresetLocation::editBufferBank,
                                                                     PresetLocation::editBufferBank, data);
    // advance runs after each stage whether it worked or not; the six calls in this method must
    // match presetWritePositions.
    advance();

    ok = ok && ! thread.threadShouldExit() && thread.changePreset (item.location);
    advance();

    ok = ok && ! thread.threadShouldExit() && thread.sendSysExStream (data);
    advance();

    if (ok && ! thread.threadShouldExit() && item.nameChanged != 0)
    {
        // The name travels with the preset; a refused name does not fail the write.
        juce::MidiMessage message, first;
        thread.codec.buildPresetNameMessage (message, item.name);
        thread.requests->exchangeMessage (message, first);
    }

    advance();

    // Only a save the device confirmed stores the preset.
    const auto saved = ok && ! thread.threadShouldExit()
                       && thread.requests->savePreset (item.location, ZibManageThread::longRequestTimeoutMs);
    advance();

    // Reading the name back does not affect the result: a saved preset counts as done even if its
    // name cannot be read.
    if (saved && ! thread.threadShouldExit())
        readBackPresetName (item.location);

    advance();
    return saved;
}

void ManageTransferJobs::readBackPresetName (int location)
{
    const auto value = (juce::uint32) location;
    // Kind, a, b, value and length are all set again, since the request object is shared and could
    // still hold an earlier request.
    thread.request.kind = thread.requests->kindForModel (paramKindPresetNameByIndex);
    thread.request.a = thread.request.b = 0;
    thread.request.value = value;
    thread.request.length = 0;

    juce::MidiMessage first;
    juce::String name;
    juce::int32 ignored = 0;

    // A parse result of 0 means a usable reply; otherwise the name held for the preset stays as it
    // was.
    if (thread.requests->exchange (first) && thread.codec.parseNameReply (first, name, ignored) == 0 && thread.services.devices != nullptr)
        thread.services.devices->getNames().setPresetNameAt (location, name);
}

//==============================================================================
void ManageTransferJobs::writeCabs()
{
    const auto count = (int) thread.items.size();
    StepCounter steps (thread, cabWritePositions * count);

    for (int i = 0; i < count && ! thread.threadShouldExit(); ++i)
    {
        const auto& item = thread.items[(size_t) i];
        // Undoes the packing of the id: location 2053 gives bank 2 and slot 5.
        const auto bank = item.location / cabsPerBank, slot = item.location % cabsPerBank;
        juce::String where;
        formatCabLocation (bank, slot, where);
        const auto status = "Writing cab " + where;
        thread.setProgress (steps.fraction(), status);

        juce::MemoryBlock stream;
        auto ok = thread.services.devices != nullptr && item.data.getSize() > 0
                  && thread.services.devices->getCabinets().buildCabImport (bank, slot, item.data, true, stream);
        steps.advance (status);

        ok = ok && ! thread.threadShouldExit() && thread.sendSysExStream (stream);
        steps.advance (status);

        if (ok && ! thread.threadShouldExit())
            readBackCabName (bank, slot, item.location);

        steps.advance (status);

        // The item is marked before any pause, so a cab already written stays recorded if the job
        // ends while waiting.
        if (ok)
            thread.markDone (i);

        if (! thread.waitWhilePaused())
            return;
    }
}

void ManageTransferJobs::readBackCabName (int bank, int slot, int location)
{
    thread.request.kind = thread.requests->kindForModel (paramKindCabName);
    thread.request.a = thread.request.b = 0;
    thread.request.value = (juce::uint32) location;
    thread.request.length = 0;

    juce::MidiMessage first;
    juce::String name;
    juce::int32 value = 0;

    if (thread.requests->exchange (first) && thread.codec.parseNameReply (first, name, value) == 0)
    {
        // The device manager needs no test here: writeCabs calls this only when ok is true, which
        // requires it.
        auto& cabinets = thread.services.devices->getCabinets();
        cabinets.setCabName (bank, slot, name, cabinets.getCabFormatClass ((juce::uint32) value));
    }
}

//==============================================================================
template <typename Parse>
void ManageTransferJobs::readDump (int index, SysExTransaction& transaction, Parse&& accepts)
{
    // The reply is tested before the item is touched, so a failed or unsuitable answer leaves the
    // item's data as it was.
    if (thread.requests->run (transaction) != SysExTransaction::complete || ! accepts (transaction))
        return;

    auto& item = thread.items[(size_t) index];
    item.data.reset();
    transaction.getResponseData (item.data);
    thread.markDone (index);
}

void ManageTransferJobs::exportPresets()
{
    const auto count = (int) thread.items.size();

    for (int i = 0; i < count && ! thread.threadShouldExit(); ++i)
    {
        if (! thread.waitWhilePaused())
            return;

        const auto location = thread.items[(size_t) i].location;
        // The fraction counts the items already passed: the third of four shows 2 / 4 = 0.5.
        thread.setProgress ((double) i / count, juce::String::formatted ("Exporting preset %d", thread.shownPresetNumber (location)));

        // An item with a negative location is left unmarked, and the export goes on with the next.
        if (location < 0)
            continue;

        SysExTransaction transaction (ZibManageThread::longRequestTimeoutMs);
        buildPresetRequest (transaction, PresetLocation::fromPresetNumber (location));
        readDump (i, transaction, [] (const SysExTransaction& t)
                  {
                      // The parse serves only as a test; its dump is dropped, and readDump stores
                      // the response data instead.
                      PresetDump dump;
                      return parsePresetReply (t, dump);
                  });
    }
}

void ManageTransferJobs::exportCabs()
{
    const auto count = (int) thread.items.size();

    for (int i = 0; i < count && ! thread.threadShouldExit(); ++i)
    {
        if (! thread.waitWhilePaused())
            return;

        thread.setProgress ((double) i / count, juce::String::formatted ("Exporting cabinet %d of %d", i + 1, count));

        const auto location = thread.items[(size_t) i].location;
        // Cabs are requested by a dump number, not by location; without a device manager it is -1,
        // which the check below catches.
        const auto number = thread.services.devices != nullptr
                                ? thread.services.devices->getCabinets().getCabDumpNumber (location / cabsPerBank, location % cabsPerBank)
                                : -1;

        // A cab outside the banks the device reads by number fails without a thread.request.
        if (location < 0 || number < 0)
            continue;

        SysExTransaction transaction (ZibManageThread::longRequestTimeoutMs);
        // The check for negative numbers must come before this cast, which would turn -1 into
        // 4294967295.
        buildCabRequest (transaction, (juce::uint32) number);
        readDump (i, transaction, [] (const SysExTransaction& t)
                  {
                      CabDump dump;
                      return parseCabReply (t, dump);
                  });
    }
}
