#pragma once

#include "protocol/SysExTransaction.h"

#include <vector>

class SysExReader;

/** The 0x7A cab header. */
struct CabHeader
{
    juce::uint32 number = 0, sampleCount = 0;
};

/** The 0x5A high-resolution cab header: the slot byte (7 bits; the bank of the cab's location), the
    number (14 bits; the index in that bank) and the word count (21 bits). */
struct HighResCabHeader
{
    juce::uint32 slot = 0, number = 0, wordCount = 0;
};

/** A cab received from the device: its number and its 32-bit words in arrival order. */
struct CabDump
{
    juce::int32 number = 0;

    /** The cab's words, as uint32 in machine order. */
    juce::MemoryBlock words;
};

/** A high-resolution cab received from the device. */
struct HighResCabDump
{
    juce::int32 slot = 0, number = 0;

    /** The cab's words, as uint32 in machine order. */
    juce::MemoryBlock words;
};

/** Makes the transaction's request the 0x19 cab request for the current model (models 6-8 split
    the number into number / 128 and number % 128; other earlier models carry only 7 bits) and
    sets the number of replies that model sends. */
void buildCabRequest (SysExTransaction& transaction, juce::uint32 number);

/** Makes the transaction's request the 0x1A high-resolution cab request; it expects 3 replies
    until the reply matcher learns the real count from the 0x5A header. */
void buildHighResCabRequest (SysExTransaction& transaction, int slot, int number);

/** Replaces out by a 0x7A header for the given model. */
void buildCabHeader (juce::MidiMessage& out, juce::uint8 model, const CabHeader& header);

/** Replaces out by a 0x7B data message of the model's full length carrying count words; words the
    message cannot hold are not sent. False for missing words. */
bool buildCabDataMessage (juce::MidiMessage& out, juce::uint8 model, int count, const juce::uint32* words);

/** Replaces out by a 0x7C end message carrying the XOR check of the cab's words. */
void buildCabEndMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint32 check);

/** Replaces out by a 0x5B high-resolution data message of byteLength / 4 words. False for
    missing words. */
bool buildHighResCabDataMessage (juce::MidiMessage& out, juce::uint8 model, const juce::uint32* words, int byteLength);

/** Replaces out by a 0x5A header for the given model: byte 6 the slot, bytes 7-8 the number, bytes
    9-11 the word count, each cut to its width. */
void buildHighResCabHeader (juce::MidiMessage& out, juce::uint8 model, const HighResCabHeader& header);

/** Replaces out by a 0x5C end message carrying the XOR check of the cab's words in five septets. */
void buildHighResCabEndMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint32 check);

/** Reads a 0x7A header. */
bool parseCabHeader (const SysExReader& in, CabHeader& header);

/** Reads a 0x5A header; a field that runs past the end of the message reads 0. */
bool parseHighResCabHeader (const SysExReader& in, HighResCabHeader& header);

/** Reads the count and words of a 0x7B message: as many words as its count says, those past the
    end of the message reading as 0. */
bool parseCabDataMessage (const SysExReader& in, int& count, std::vector<juce::uint32>& words);

/** Reads a 0x67 header of the second cab layout: earlier models give a 7-bit value and the word
    count, third-generation models only a 21-bit word count (value is then left as it was). */
bool parseFunction67Message (const SysExReader& in, juce::int32& value, juce::int32& count);

/** Reads a 0x68 message as parseCabDataMessage reads a 0x7B message. */
bool parseFunction68Message (const SysExReader& in, int& count, std::vector<juce::uint32>& words);

/** Reads the replies of a completed 0x19 transaction; true only when every reply is part of the
    cab (0x64 replies are passed over) and the end check equals the XOR of the words. */
bool parseCabReply (const SysExTransaction& transaction, CabDump& dump);

/** Reads the replies of a completed 0x1A transaction, with the same rules. */
bool parseHighResCabReply (const SysExTransaction& transaction, HighResCabDump& dump);
