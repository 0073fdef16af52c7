#pragma once

#include "protocol/MidiProcessing.h"

/** The mean time in milliseconds of one parameter request through the MIDI engine to the device
    on its open ports and back, over the given number of requests sent one after another. A job
    that waits for each reply cannot be faster than its requests times this round trip, so the
    job benchmarks measure their wire time with it rather than assuming the device's latency. */
double measureParamRoundTripMs (MidiProcessing& engine, int model, int count);
