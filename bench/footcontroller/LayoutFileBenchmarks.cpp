// Layout files (.kwlayout). exportAllLayouts copies all nine layouts out of the simulated KR5
// ("Clear Layout" with the copy step, about 3,700 requests) at a set reply throughput and then
// takes the export's file step: the document built, formatted and written through the safe
// writer. It reports the copy's wall time (copy_ms), the simulated wire time of its requests
// and replies (wire_ms), the file step (file_ms) and the file step as a share of the wire time
// (file_percent; goal: under 5). readAllLayouts reads a nine-layout file (parse, read, remap
// to another firmware) again and again (goal: 200 files a second or more).

#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectManager.h"
#include "footcontroller/KwLayoutFile.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedKR5.h"
#include "simulator/SimulatedParameters.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
/** A KR5 device manager, the MIDI engine and a simulated KR5 at a reply throughput, identified. */
struct LayoutCopyRig
{
    explicit LayoutCopyRig (int bytesPerSecond)
    {
        currentSysExModel = SimulatedKR5::model;
        device.setReplyLatencyMs (0);
        device.setThroughput (bytesPerSecond);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        manager.getIdentity().addSupportedModel ({ SimulatedKR5::model, 0, 0, 0 });
        auto& identify = manager.getOperations().queryDeviceVersion;
        linked = engine.openPortsByName ("KR5", "KR5", false)
                 && manager.startOperation (&identify) == Ded3DeviceManager::StartResult::started && finish (identify);
    }

    ~LayoutCopyRig()
    {
        manager.getWorkers().signalWorkerThreadsToExit();
        engine.stopForShutdown();
        manager.getWorkers().stopWorkerThreads();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    /** Copies all nine layouts; true when the copy completed. */
    bool copyAllLayouts()
    {
        return manager.getSwitches().startCopyLayout (-1) && finish (manager.getOperations().copyLayout);
    }

    /** Ticks until no operation runs; true when this one completed. */
    bool finish (const PresetStateMachine& operation)
    {
        while (operation.isRunning() || ! manager.getRunningOperations().isEmpty())
        {
            manager.getEvents().dispatchPendingEvent();
            manager.runOperations (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return operation.getState() == QelStateMachine::complete;
    }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5EffectManager effects;
    KR5DeviceManager manager { &settings, &engine, &effects };
    bool linked = false;
};

DeviceVersionInfo kr5At (int major, int minor)
{
    DeviceVersionInfo identity;
    identity.major = major;
    identity.minor = minor;
    identity.model = SimulatedKR5::model;
    return identity;
}

/** Nine layouts with every switch set, as a full export gives them. */
KwLayoutArray nineLayouts()
{
    KwLayoutArray layouts;

    for (int l = 0; l < 9; ++l)
    {
        auto* layout = layouts.add (new KwLayout());
        layout->valid = 1;
        layout->name = "Layout " + juce::String (l + 1);

        for (int s = 0; s < KwLayout::numSwitches; ++s)
        {
            auto& record = layout->switches[(size_t) s];
            record.perPresetOverride = s % 3 == 0 ? -1 : s;

            for (auto* half : { &record.tap, &record.hold })
            {
                half->valid = 1;
                half->category = 4;
                half->function = s % 2;
                half->displayFunc = 1;
                half->displayCustom = "Switch " + juce::String (s + 1);
                half->ringColor = half == &record.tap ? s % 13 : 0;
                half->params = { l + s, 1, 2, 3, 4, 5 };
                half->links = { l, s % 9, 0 };
                half->views = { 0, 1, 2 };
            }
        }
    }

    return layouts;
}

void exportAllLayouts (benchmark::State& state)
{
    const auto bytesPerSecond = (int) state.range (0);
    LayoutCopyRig rig (bytesPerSecond);

    if (! rig.linked)
    {
        state.SkipWithError ("the simulated KR5 was not identified");
        return;
    }

    DeviceVersionInfo identity;
    rig.manager.getIdentity().getVersionInfo (identity, false);
    const auto file = juce::File::createTempFile (".kwlayout");
    double copyMs = 0.0, fileMs = 0.0;
    juce::int64 bytes = 0, requests = 0;
    int runs = 0;

    for (auto _ : state)
    {
        rig.device.clearRequestLog();
        const auto before = rig.device.getRepliedBytes() + rig.device.getReceivedBytes();
        const auto start = juce::Time::getMillisecondCounterHiRes();

        if (! rig.copyAllLayouts() || rig.manager.getClipboards().getLayoutClipboard().size() != 9)
        {
            state.SkipWithError ("the copy did not give nine layouts");
            break;
        }

        const auto copied = juce::Time::getMillisecondCounterHiRes();

        if (KwLayoutFile::write (file, rig.manager.getClipboards().getLayoutClipboard(), identity).isNotEmpty())
        {
            state.SkipWithError ("the file was not written");
            break;
        }

        fileMs += juce::Time::getMillisecondCounterHiRes() - copied;
        copyMs += copied - start;
        bytes += rig.device.getRepliedBytes() + rig.device.getReceivedBytes() - before;
        requests += (int) rig.device.getRequestCount();
        ++runs;
    }

    file.deleteFile();
    runs = juce::jmax (1, runs);
    const auto wireMs = (double) bytes * 1000.0 / juce::jmax (1, bytesPerSecond) / runs;
    state.counters["requests"] = (double) requests / runs;
    state.counters["copy_ms"] = copyMs / runs;
    state.counters["wire_ms"] = wireMs;
    state.counters["file_ms"] = fileMs / runs;
    state.counters["file_percent"] = fileMs / runs / wireMs * 100.0;
}

void readAllLayouts (benchmark::State& state)
{
    const auto file = juce::File::createTempFile (".kwlayout");

    if (KwLayoutFile::write (file, nineLayouts(), kr5At (8, 1)).isNotEmpty())
    {
        state.SkipWithError ("the file was not written");
        return;
    }

    const auto device = kr5At (8, 2);

    for (auto _ : state)
    {
        KwLayoutArray layouts;
        DeviceVersionInfo fromFile;

        if (KwLayoutFile::read (file, layouts, fromFile, device).isNotEmpty() || layouts.size() != 9)
        {
            state.SkipWithError ("the file was not read");
            break;
        }

        benchmark::DoNotOptimize (layouts.getFirst()->switches[0].tap.params[0]);
    }

    file.deleteFile();
    state.counters["files_per_second"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

// Argument: the simulated reply throughput in bytes per second.
BENCHMARK (exportAllLayouts)->Arg (31250)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (readAllLayouts)->Unit (benchmark::kMillisecond)->UseRealTime();
