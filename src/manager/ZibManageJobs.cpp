// The four jobs that move whole presets and cabs between the manager and the device.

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
// Bank and slot are packed into one location with this factor: location 2053 is bank 2 (2053 /
// 1024), slot 5 (the remainder).
constexpr int cabsPerBank = 1024;

// The step positions of one item of the write jobs, by which their progress advances.
constexpr int presetWritePositions = 6, cabWritePositions = 3;

/** Counts the step positions of a write job and publishes the fraction passed. */
class StepCounter
{
public:
    // The counter holds a reference, so it must not outlive the worker. A total of 0 makes
    // fraction() return 0 instead of dividing by it.
    StepCounter (ZibManageThread& threadToUse, int totalPositions) : thread (threadToUse), total (totalPositions) {}

    /** The fraction of the positions passed so far. */
    double fraction() const noexcept { return total > 0 ? (double) passed / total : 0.0; }

    /** Passes one position, keeping the status text. */
    void advance (const juce::String& status)
    {
        // Counts first and publishes second, so the step just passed is included: two presets have
        // 12 positions, and the third call shows 3 / 12 = 0.25.
        ++passed;
        thread.setProgress (fraction(), status);
    }

private:
    ZibManageThread& thread;
    const int total;
    int passed = 0;
};
} // namespace

int ZibManageThread::shownPresetNumber (int location) const noexcept
{
    // The jobs below put this number in status texts only; the requests take the bare location.
    // Without settings the offset is 0.
    return location + (services.settings != nullptr ? (int) services.settings->getPresetNumberOffset() : 0);
}

//==============================================================================
void ZibManageThread::writePresets()
{
    // The list is read without its lock because addJob and clearJobs do nothing while the thread
    // runs. Only the done flag, which can be polled meanwhile, is set under the lock.
    const auto count = (int) items.size();
    StepCounter steps (*this, presetWritePositions * count);

    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        // The pause is looked at between presets, so it never falls between the change, the stream
        // and the save of one preset.
        if (! waitWhilePaused())
            return;

        const auto status = juce::String::formatted ("Writing preset %d", shownPresetNumber (items[(size_t) i].location));
        setProgress (steps.fraction(), status);

        if (writePreset (items[(size_t) i], [&] { steps.advance (status); }))
            markDone (i);
    }
}

// Writes by way of the edit buffer: select the location, stream the dump, send the name if it
// changed, then save to the location. advance() runs six times whatever fails, matching
// presetWritePositions, so a failed item still moves the progress by its full share.
bool ZibManageThread::writePreset (const ZibManageJobItem& item, const std::function<void()>& advance)
{
    // An empty item, or a preset the connected device cannot take, fails before anything is sent.
    auto data = item.data;
    // Conversion and retargeting work on the local copy, so the item keeps its own bytes.
    auto ok = services.devices != nullptr && data.getSize() > 0
              && services.devices->getIdentity().convertPresetForDevice (data)
              && services.devices->getIdentity().retargetPresetDump (PresetLocation::editBufferBank,
                                                                     PresetLocation::editBufferBank, data);
    advance();

    // The stop flag is asked again before each request: a stop skips the requests that remain,
    // while their positions are still passed.
    ok = ok && ! threadShouldExit() && changePreset (item.location);
    advance();

    ok = ok && ! threadShouldExit() && sendSysExStream (data);
    advance();

    if (ok && ! threadShouldExit() && item.nameChanged != 0)
    {
        // The name travels with the preset; a refused name does not fail the write.
        juce::MidiMessage message, first;
        codec.buildPresetNameMessage (message, item.name);
        requests->exchangeMessage (message, first);
    }

    advance();

    // Only a save the device confirmed stores the preset.
    const auto saved = ok && ! threadShouldExit() && requests->savePreset (item.location, longRequestTimeoutMs);
    advance();

    // The preset is already stored at this point, so a failed read-back does not change the
    // result.
    if (saved && ! threadShouldExit())
        readBackPresetName (item.location);

    advance();
    return saved;
}

void ZibManageThread::readBackPresetName (int location)
{
    const auto value = (juce::uint32) location;
    // The request record is shared with the worker's other requests, so every field is set here; a
    // leftover value would otherwise go out with this one.
    request.kind = requests->kindForModel (paramKindPresetNameByIndex);
    request.a = request.b = 0;
    request.value = value;
    request.length = 0;

    juce::MidiMessage first;
    juce::String name;
    juce::int32 ignored = 0;

    // The held name is replaced only when the exchange succeeds and the reply parses (result 0);
    // otherwise it stays as it was.
    if (requests->exchange (first) && codec.parseNameReply (first, name, ignored) == 0 && services.devices != nullptr)
        services.devices->getNames().setPresetNameAt (location, name);
}

//==============================================================================
void ZibManageThread::writeCabs()
{
    const auto count = (int) items.size();
    StepCounter steps (*this, cabWritePositions * count);

    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        const auto& item = items[(size_t) i];
        const auto bank = item.location / cabsPerBank, slot = item.location % cabsPerBank;
        juce::String where;
        formatCabLocation (bank, slot, where);
        const auto status = "Writing cab " + where;
        setProgress (steps.fraction(), status);

        juce::MemoryBlock stream;
        // An empty item or a failed build leaves ok false, so nothing is sent for this cab.
        auto ok = services.devices != nullptr && item.data.getSize() > 0
                  && services.devices->getCabinets().buildCabImport (bank, slot, item.data, true, stream);
        steps.advance (status);

        ok = ok && ! threadShouldExit() && sendSysExStream (stream);
        steps.advance (status);

        // ok can be true only when services.devices is not null, and readBackCabName relies on
        // that when it uses the pointer unchecked.
        if (ok && ! threadShouldExit())
            readBackCabName (bank, slot, item.location);

        steps.advance (status);

        // Done means built and sent; neither a failed name read-back nor a stop after the sending
        // takes it back.
        if (ok)
            markDone (i);

        // The pause is looked at after the cab, so one set during the last cab keeps the job alive
        // until it is cleared or the thread is asked to stop.
        if (! waitWhilePaused())
            return;
    }
}

void ZibManageThread::readBackCabName (int bank, int slot, int location)
{
    request.kind = requests->kindForModel (paramKindCabName);
    request.a = request.b = 0;
    request.value = (juce::uint32) location;
    request.length = 0;

    juce::MidiMessage first;
    juce::String name;
    juce::int32 value = 0;

    if (requests->exchange (first) && codec.parseNameReply (first, name, value) == 0)
    {
        auto& cabinets = services.devices->getCabinets();
        // The value that comes with the name determines the cab's format class, so both are stored
        // together.
        cabinets.setCabName (bank, slot, name, cabinets.getCabFormatClass ((juce::uint32) value));
    }
}

//==============================================================================
template <typename Parse>
void ZibManageThread::readDump (int index, SysExTransaction& transaction, Parse&& accepts)
{
    // The parser runs only on a completed transaction. If either check fails, the item keeps its
    // earlier data and stays not done.
    if (requests->run (transaction) != SysExTransaction::complete || ! accepts (transaction))
        return;

    auto& item = items[(size_t) index];
    item.data.reset();
    transaction.getResponseData (item.data);
    markDone (index);
}

void ZibManageThread::exportPresets()
{
    const auto count = (int) items.size();

    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        if (! waitWhilePaused())
            return;

        const auto location = items[(size_t) i].location;
        // The fraction counts the items before this one: with 4 items the third shows 2 / 4 = 0.5.
        setProgress ((double) i / count, juce::String::formatted ("Exporting preset %d", shownPresetNumber (location)));

        if (location < 0)
            continue;

        SysExTransaction transaction (longRequestTimeoutMs);
        buildPresetRequest (transaction, PresetLocation::fromPresetNumber (location));
        // The parsed dump serves only as a check and is dropped; the item receives the response
        // data itself.
        readDump (i, transaction, [] (const SysExTransaction& t)
                  {
                      PresetDump dump;
                      return parsePresetReply (t, dump);
                  });
    }
}

void ZibManageThread::exportCabs()
{
    const auto count = (int) items.size();

    for (int i = 0; i < count && ! threadShouldExit(); ++i)
    {
        if (! waitWhilePaused())
            return;

        setProgress ((double) i / count, juce::String::formatted ("Exporting cabinet %d of %d", i + 1, count));

        const auto location = items[(size_t) i].location;
        const auto number = services.devices != nullptr
                                ? services.devices->getCabinets().getCabDumpNumber (location / cabsPerBank, location % cabsPerBank)
                                : -1;

        // A cab outside the banks the device reads by number fails without a request.
        if (location < 0 || number < 0)
            continue;

        SysExTransaction transaction (longRequestTimeoutMs);
        buildCabRequest (transaction, (juce::uint32) number);
        readDump (i, transaction, [] (const SysExTransaction& t)
                  {
                      CabDump dump;
                      return parseCabReply (t, dump);
                  });
    }
}
