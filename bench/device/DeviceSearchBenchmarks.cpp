// The device search against simulated port pairs, in real time on the program's clock: a search
// over one answering pair, and over four pairs of which three stay silent. A silent pair costs
// the probe's 1000 ms time-out (read every 100 ms), so the second search takes about three seconds
// more than the first. Each reports the devices found.

#include "devicelink/DeviceEnumeratorThread.h"
#include "protocol/MidiProcessing.h"
#include "simulator/SimulatedPortPairs.h"

#include <benchmark/benchmark.h>

namespace
{
/** A search over the simulated device's pair and the given number of silent pairs. */
void search (benchmark::State& state)
{
    const auto silentPairs = (int) state.range (0);
    SimulatedKR5 device;
    SimulatedPortPairs pairs;
    pairs.addDevice (device);

    // Silent pairs with an output only, so that the device's input meets nothing but its own
    // output: the pairs tried are the device's and one per silent output.
    for (int i = 0; i < silentPairs; ++i)
        pairs.addFaultPair (SimulatedPortPairs::FaultPair::silent, {}, "Silent Out " + juce::String (i + 1));

    MidiProcessing midi;
    midi.getPortManager().addPortProvider (pairs);
    midi.scanPorts();

    int found = 0;

    for (auto _ : state)
    {
        Ded3DeviceEnumeratorThread thread (&midi);
        thread.startSearch (DeviceEnumeratorThread::search, {}, {});
        thread.waitForThreadToExit (-1);

        juce::OwnedArray<FoundDevice> devices;
        thread.copyFoundDevices (devices);
        found = devices.size();
    }

    state.counters["pairs"] = 1 + silentPairs;
    state.counters["found"] = found;
    midi.closePorts();
    midi.getPortManager().removePortProvider (pairs);
}
} // namespace

BENCHMARK (search)->Arg (0)->Arg (3)->UseRealTime()->Unit (benchmark::kMillisecond)->Iterations (3);
