#pragma once

#include "files/cabs/CabImage.h"
#include "files/cabs/CabLocation.h"

/**
    Cab SysEx: the message sequences that carry a cab image to and from the device and in cab .syx
    files. Every message is one of our frames; a sequence is one header, the data messages in order
    and one end message that carries the XOR of all words.

    - The 0x7A family (0x7A header, 0x7B data, 0x7C end) carries standard and Finedex images, and every
      image of the models before the third generation. Its data messages have the model's full
      length: 256 words from model 16 on, 32 before.
    - The 0x5A family (0x5A header, 0x5B data, 0x5C end) carries Plenex images: data messages of at
      most 256 words, no padding.
    - The 0x67 family (0x67 header, 0x68 data, 0x69 end) is only read: a legacy cab of 8192
      scrambled words without a header.

    The builders write frames of the model they are given and keep nothing between calls; the
    parsers keep all their state in locals. Any thread may call them.
*/

/** The most words a cab sequence may carry: the largest count a 0x5A header can announce. Longer
    sequences fail to parse. */
constexpr size_t largestCabWordCount = (1u << 21) - 1;

/** Empties out and writes the image as a 0x7A family sequence for the device's model, addressed to
    cabNumberForLocation (device, counts, locationKind, slot). False for an empty image or one with
    more words than the header's count can carry. */
bool buildCabMessages (const CabImage& image, int locationKind, int slot, const DeviceVersionInfo& device,
                       const CabSlotCounts* counts, juce::MemoryBlock& out);

/** Empties out and writes the image as a 0x5A family sequence for the model, addressed to the bank
    (7 bits) and slot (14 bits). False for an empty image or one with more than largestCabWordCount
    words. */
bool buildLongCabMessages (const CabImage& image, juce::uint8 model, int bank, int slot, juce::MemoryBlock& out);

/**
    Reads a 0x7A or 0x5A family sequence into the image, which is emptied first.

    The messages are those of the model in byte 4 of the data. Each must be a whole frame with a
    correct checksum. At most one header and one end may appear; the end's check must equal the
    XOR of the words read before it, and their number the header's count. Any other function fails.
    Neither header nor end is required: the result is true when nothing failed and at least one word
    was read. After a failure the image holds what was read before it.
*/
bool parseCabSysEx (const juce::MemoryBlock& sysEx, CabImage& image);

/**
    Reads a 0x67 family sequence into the image, which is emptied first, and unscrambles it.

    Messages are checked as by parseCabSysEx. The first 0x67 header gives the word count and the
    first 0x69 end is checked against the words before it; later ones are passed over. The words
    received (the first 8192 of them) are unscrambled as one run, and a sequence of fewer than 8192
    words is then padded with zero words (0.0 as samples) to 8192.
*/
bool parseLegacyCabSysEx (const juce::MemoryBlock& sysEx, CabImage& image);

/**
    Reads a cab sequence with parseCabSysEx and writes it into out again for a location of the device:
    - model 16 with a firmware major above 21: always the 0x5A family for model 16; location kind 0
      to bank 127, slot 0x3FFF; kind 2 to bank 2, slot = location; kind 3 to bank = bits 10-15 of the
      location, slot = bits 0-9; other kinds to bank 5, slot = location;
    - otherwise a sequence that starts with a 0x5A header: the 0x5A family for the device's model,
      bank = bits 10-15 of the location, slot = bits 0-9;
    - otherwise the 0x7A family (buildCabMessages) with the location kind and the location's low 16
      bits as the slot.
    out is emptied first. False when the input does not parse or the output cannot be built.
*/
bool buildCabSysExForLocation (const juce::MemoryBlock& sysEx, int locationKind, juce::uint32 location,
                               const DeviceVersionInfo& device, const CabSlotCounts* counts, juce::MemoryBlock& out);
