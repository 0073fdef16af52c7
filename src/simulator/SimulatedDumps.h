#pragma once

#include "SimulatedMemory.h"
#include "protocol/SysExFrame.h"

#include <functional>

/**
    The simulated KR5's transfers of whole items, in the message layouts the editor's codecs use:
    it answers dump requests from the memory and takes incoming streams into it.

    Dumps: 0x03 preset -> 0x77, 0x78..., 0x79; 0x19 cab -> 0x7A, 0x7B..., 0x7C; 0x1A
    high-resolution cab -> 0x5A, 0x5B..., 0x5C; 0x1F block data -> 0x74, 0x75..., 0x76.

    Streams: the same sequences sent to the device, one message at a time. Every message gets a
    result code; the item is stored only when its end message arrives with a good check (for
    block data: as many values as the header announced).

    Locations: presets 0-511 as bank * 128 + number, the edit buffer as bank 127 with number 0 or
    127; cabs as SimulatedMemory numbers (for high-resolution cabs the bank byte and the index);
    block data by block id, for blocks in the edit buffer, the fixed blocks and the attached
    modifiers.
*/
class SimulatedDumps
{
public:
    /** Result codes of stream messages. */
    enum Code : juce::uint8
    {
        accepted = 0,
        refused = 1,   //< a location that does not exist or cannot be written, or a message out of turn
        badCheck = 19  //< the end message's check does not match what arrived ("Bad image checksum")
    };

    using Replies = std::vector<juce::MidiMessage>;

    /** blockExists tells whether the edit buffer holds a block; editBufferReplaced, when given,
        hears of every preset stored into the edit buffer. */
    SimulatedDumps (SimulatedMemory& memoryToUse, juce::uint8 modelToUse, std::function<bool (int)> blockExists,
                    std::function<void()> editBufferReplaced = {});

    /** True for the dump requests answered here. */
    static bool isDumpRequest (juce::uint8 function) noexcept;

    /** Appends the dump a request asks for; false (nothing appended) for a location that does
        not exist or an item that the requested layout cannot carry. */
    bool answerRequest (const SysExReader& request, Replies& replies) const;

    /** True for the messages of incoming streams. */
    static bool isStreamMessage (juce::uint8 function) noexcept;

    /** Takes one message of an incoming stream and gives its result code. */
    juce::uint8 takeStreamMessage (const SysExReader& message);

    /** Appends a cab image as 0x7A, 0x7B..., 0x7C with the cab number in its header. */
    void appendCab (int number, const std::vector<juce::uint32>& words, Replies& replies) const;

    /** Appends a cab image as 0x5A, 0x5B..., 0x5C with the bank and index in its header. */
    void appendHighResCab (int bank, int index, const std::vector<juce::uint32>& words, Replies& replies) const;

    /** Appends words as the second cab layout, 0x67, 0x68..., 0x69 (the third generation's
        header: the word count alone). */
    void appendSecondLayoutCab (const std::vector<juce::uint32>& words, Replies& replies) const;

private:
    enum class ItemKind
    {
        none,
        preset,
        cab,
        highResCab,
        blockData
    };

    struct IncomingItem
    {
        ItemKind kind = ItemKind::none;
        int location = 0;
        juce::uint32 announced = 0;
        std::vector<juce::uint32> words;
    };

    SimulatedPreset* findPreset (juce::uint32 bank, juce::uint32 number) const;
    bool answerPresetRequest (const SysExReader& request, Replies& replies) const;
    bool answerCabRequest (const SysExReader& request, Replies& replies) const;
    bool answerHighResCabRequest (const SysExReader& request, Replies& replies) const;
    bool answerBlockDataRequest (const SysExReader& request, Replies& replies) const;

    juce::uint8 startItem (const SysExReader& message);
    juce::uint8 addToItem (const SysExReader& message);
    juce::uint8 finishItem (const SysExReader& message);
    void store (IncomingItem& item);

    juce::MidiMessage frame (juce::uint8 function, const juce::MemoryBlock& payload) const;

    /** A message of the function's layout whose fields 0, 1, ... hold the values given. */
    juce::MidiMessage layoutMessage (juce::uint8 function, std::initializer_list<juce::uint32> fields) const;

    SimulatedMemory& memory;
    const juce::uint8 model;
    std::function<bool (int)> hasBlock;
    std::function<void()> onEditBufferReplaced;
    IncomingItem incoming;
};
