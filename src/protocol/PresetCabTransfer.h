#pragma once

#include "protocol/SysExTransaction.h"

#include <array>

/** Replaces out by the 0x46 preset-and-cab request for the current model. */
void buildPresetCabRequest (juce::MidiMessage& out);

/**
    Reads the replies of a completed 0x46 transaction: start receives the two values of the 0x46
    start message, and items one block of raw messages per preset (0x77 .. 0x79) and per cab
    (0x7A .. 0x7C). False at the first reply that is not part of such a sequence.
*/
bool parsePresetCabReply (const SysExTransaction& transaction, std::array<juce::uint8, 2>& start,
                          juce::OwnedArray<juce::MemoryBlock>& items);

/**
    Reads a preset-and-cab file of the given model: item 0 is the preset, the further items its
    cabs. On failure, including an empty stream or stray bytes before the first message, items is
    left empty.
*/
bool readPresetCabFile (const juce::MemoryBlock& stream, juce::uint8 model, std::array<juce::uint8, 2>& start,
                        juce::OwnedArray<juce::MemoryBlock>& items);
