#pragma once

#include "protocol/SysExTransaction.h"

#include <vector>

class SysExReader;

/** The 0x74 block data header. Earlier-generation headers carry a flags byte from which the four
    derived flags come; third-generation headers leave them 0. */
struct BlockDataHeader
{
    juce::uint16 id = 0, count = 0;
    juce::uint8 flags = 0;
    juce::uint8 flag0 = 0, flag1 = 0, flag2 = 0, flag3 = 0;
};

/** A block's full parameter data: its id, every value in arrival order and the derived flags. */
struct BlockData
{
    juce::uint16 id = 0;
    juce::Array<juce::int32> values;
    juce::uint8 flag0 = 0, flag1 = 0, flag2 = 0, flag3 = 0;
};

/** Makes the transaction's request the 0x1F block data request; it expects 3 replies until the
    reply matcher learns the real count from the 0x74 header. */
void buildBlockDataRequest (SysExTransaction& transaction, juce::uint16 blockId);

// The builders below frame their messages for the model they are given; device paths pass
// currentSysExModel, code that builds data for a known model (a converted library block) its own.

/** Replaces out by a 0x74 header for the model. */
void buildBlockDataHeader (juce::MidiMessage& out, juce::uint8 model, const BlockDataHeader& header);

/** Replaces out by a 0x75 message of count values (at most as many as one message of the model
    holds); values beyond the supplied ones are sent as 0. */
void buildBlockDataValues (juce::MidiMessage& out, juce::uint8 model, int count, const std::vector<juce::uint16>& values);

/** Replaces out by the 0x76 end message (no payload) for the model. */
void buildBlockDataEnd (juce::MidiMessage& out, juce::uint8 model);

/** The most values one 0x75 message carries for the model (256 for the third generation). */
int getBlockValuesPerMessage (juce::uint8 model);

/** Appends to out the messages that set a block's values, for the model: a 0x74 header with the
    id and the number of values, the low 16 bits of each value in 0x75 messages of as many values
    as one holds, in order, and a 0x76 end. */
void buildBlockDataStream (juce::uint8 model, juce::uint16 blockId, const juce::Array<juce::int32>& values,
                           juce::MemoryBlock& out);

/** Makes a stored block data stream address another block: when it starts with a 0x74 header,
    the header is built again, in the layout of the model it was stored for, with the new id and
    written over the old one. Returns whether the rewrite was made; any other stream is left as
    it was. */
bool retargetBlockDataStream (juce::uint16 blockId, juce::MemoryBlock& stream);

/** Reads a 0x74 header (the record is cleared first). */
bool parseBlockDataHeader (const SysExReader& in, BlockDataHeader& header);

/** Reads the values of a 0x75 message into values, which is emptied first: as many as its count
    says, those past the end of the message reading as 0. */
bool parseBlockDataValues (const SysExReader& in, int& count, std::vector<juce::uint16>& values);

/** Reads the replies of a completed 0x1F transaction; true only when every reply is a 0x74, 0x75
    or 0x76 message and the header's count equals the number of values received. */
bool parseBlockDataReply (const SysExTransaction& transaction, BlockData& data);

/** Reads a stored block data sequence (0x74, 0x75 messages, 0x76) of any model with the same
    rules as parseBlockDataReply. */
bool parseBlockDataMessages (const juce::MemoryBlock& stream, BlockData& data);
