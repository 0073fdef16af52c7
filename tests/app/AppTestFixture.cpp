/*
 * Builds zip archives in memory for tests and brings a started application to rest. Both archive
 * constructors end in build(), which writes the zip bytes into the object and opens the archive
 * over them. settleAfterConnecting() works through the caller's tick function, so it runs no loop
 * of its own.
 */
#include "AppTestFixture.h"

#include "app/MainAppWindow.h"
#include "device/KR5DeviceManager.h"
#include "simulator/SimulatedKR5.h"

InMemoryArchive::InMemoryArchive (std::initializer_list<std::pair<juce::String, juce::String>> entries)
{
    std::vector<std::pair<juce::String, juce::MemoryBlock>> rawEntries;

    for (const auto& [name, contents] : entries)
        rawEntries.emplace_back (name, juce::MemoryBlock (contents.toRawUTF8(), contents.getNumBytesAsUTF8()));

    build (rawEntries);
}

InMemoryArchive::InMemoryArchive (std::initializer_list<std::pair<juce::String, juce::MemoryBlock>> entries)
{
    build (entries);
}

void InMemoryArchive::build (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    // The builder owns the streams it is given; compression level 0 stores the entries
    // uncompressed.
    juce::ZipFile::Builder builder;

    // The streams are read below, while the entries live, so they need no copy (and copying an
    // empty block would pass memcpy a null pointer).
    for (const auto& [name, contents] : entries)
        builder.addEntry (new juce::MemoryInputStream (contents, false), 0, name, juce::Time::getCurrentTime());

    {
        // The inner scope ends the stream before zipData is measured, because the stream trims the
        // block to the bytes written only when it is flushed or destroyed.
        juce::MemoryOutputStream out (zipData, false);
        builder.writeToStream (out, nullptr);
    }

    archive = std::make_unique<ResourceArchive> (zipData.getData(), zipData.getSize());
}

juce::String AppTest::builtInEntry (const juce::String& name)
{
    return builtInArchive()->readEntry (name).toString();
}

bool settleAfterConnecting (ZibEditApplication& app, const std::function<bool (const std::function<bool()>&, int)>& tickUntil,
                            int maximumTicks)
{
    auto* device = app.getSimulatedDevice();
    auto* devices = app.getDeviceManager();
    auto* window = app.getMainWindow();

    if (device == nullptr || devices == nullptr || window == nullptr)
        return false;

    const auto latency = device->getReplyLatencyMs();
    device->setReplyLatencyMs (0);
    // All four conditions must hold on the same tick, since a finished operation may leave link
    // codes queued.
    const std::function<bool()> settled = [devices, window]
    {
        auto& link = window->getLinkSupervisor();
        return devices->isDeviceReady() && devices->getRunningOperations().isEmpty() && link.getCurrentCode() == 0
               && link.getQueuedCodes().isEmpty();
    };
    const auto done = tickUntil (settled, maximumTicks);
    // The caller's latency comes back after a timeout too.
    device->setReplyLatencyMs (latency);
    return done;
}
