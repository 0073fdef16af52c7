#pragma once

#include "SimulatedDefinitions.h"

/**
    The definitions of the parameters the blocks' editor pages show that the hand-written ones of
    SimulatedDefinitions leave out, so that every page can be tried against the simulated KR5.

    A parameter chosen from a list has four value names (eight for a type) made from its label
    ("Type 1", "Voices 2"), or the device's usual lists for tempos, bypass modes and LFO
    waveforms. A continuous parameter has the range and units of its scale: levels and gains in
    dB, frequencies and rates in Hz, times in ms, balances from -100 to 100 % and the rest from 0
    to 100 %, each starting where a new block starts (a high cut fully open, a balance centred).
*/
namespace SimulatedPageDefinitions
{
    /** The definition of a parameter of a block type; false for one this table does not hold. */
    bool find (int blockType, int parameterId, SimulatedDefinitions::Definition& out);
} // namespace SimulatedPageDefinitions
