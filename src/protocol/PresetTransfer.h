#pragma once

#include "protocol/SysExTransaction.h"

#include <vector>

class SysExReader;

/** What a preset request asks for: bank = preset number / 128, number = preset number % 128.
    Bank 127 (number 0) addresses the preset being edited. */
struct PresetLocation
{
    /** The bank of the preset being edited; bank and number 127 together also name it. */
    static constexpr juce::int32 editBufferBank = 127;

    juce::int32 bank = 0, number = 0;

    /** Passed through to third-generation devices as the caller gives it. */
    juce::int32 extra = 0;

    /** The location of a preset number. */
    static PresetLocation fromPresetNumber (int presetNumber, int extraByte = 0) noexcept
    {
        return { presetNumber / 128, presetNumber % 128, extraByte };
    }
};

/** The 0x77 preset header. */
struct PresetHeader
{
    juce::uint16 bank = 0, number = 0, wordCount = 0;
};

/** A preset received from the device: its location and its 16-bit words in arrival order. */
struct PresetDump
{
    juce::int32 bank = 0, number = 0;

    /** The preset's words, as uint16 in machine order. */
    juce::MemoryBlock words;
};

/** Makes the transaction's request the 0x03 preset request for the current model and sets the
    number of replies that model sends. */
void buildPresetRequest (SysExTransaction& transaction, const PresetLocation& location);

/** Replaces out by a 0x77 header for the given model. The builders take the model as an argument
    so that threads building messages for different models never meet. */
void buildPresetHeader (juce::MidiMessage& out, juce::uint8 model, const PresetHeader& header);

/** Replaces out by a 0x78 data message of the model's full length carrying count words; words the
    message cannot hold are not sent. False for missing words. */
bool buildPresetDataMessage (juce::MidiMessage& out, juce::uint8 model, int count, const juce::uint16* words);

/** Replaces out by a 0x79 end message carrying the XOR check of the preset's words. */
void buildPresetEndMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint32 check);

/** Reads a 0x77 header. */
bool parsePresetHeader (const SysExReader& in, PresetHeader& header);

/** Reads the count and words of a 0x78 message: as many words as its count says, those past the
    end of the message reading as 0. */
bool parsePresetDataMessage (const SysExReader& in, int& count, std::vector<juce::uint16>& words);

/** Reads the check of a 0x79 message. */
bool parsePresetEndMessage (const SysExReader& in, juce::uint32& check);

/** Reads the replies of a completed 0x03 transaction; true only when every reply is part of the
    preset and the end check equals the XOR of the words. */
bool parsePresetReply (const SysExTransaction& transaction, PresetDump& dump);
