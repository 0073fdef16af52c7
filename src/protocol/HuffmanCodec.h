#pragma once

#include <juce_core/juce_core.h>

/**
    The static Huffman code in which preset images keep their packed bodies.

    A packed block is a bit stream, most significant bit first within each byte: first the code
    tree in pre-order (bit 1 and an 8-bit symbol for a leaf, bit 0 for an inner node followed by
    its left and its right subtree), then the code of every symbol with no separators (0 steps
    left, 1 steps right). A tree of one leaf has no code bits: every symbol is that leaf. The
    number of symbols is not in the stream; the image that holds the block stores it.

    Both directions work in fixed tables on the stack and allocate nothing.
*/
namespace HuffmanCodec
{
    /** The most nodes a code tree of 256 symbols has. */
    constexpr int maxTreeNodes = 511;

    /** The most bytes huffmanEncode writes for count input bytes: the largest tree (256 leaves
        and 255 inner nodes, 2559 bits) and at most 8 bits a symbol, since no Huffman code is longer
        on average than the plain 8-bit one. */
    constexpr size_t maxPackedSize (size_t count) noexcept
    {
        return count + (256 * 9 + 255 + 7) / 8;
    }
} // namespace HuffmanCodec

/**
    Decodes count symbols from the packed block of packedLength bytes into output, which must hold
    count bytes.

    Returns false, having written at most the symbols decoded so far, when the tree has more than
    511 nodes or the stream ends before the tree or all count symbols are read. A packed length of
    0 reads and writes nothing (true only when no symbol is asked for). Nothing outside the two
    buffers is ever read or written.
*/
bool huffmanDecode (const juce::uint8* packed, size_t packedLength, juce::uint8* output, size_t count);

/**
    Packs count bytes into output and returns the length of the packed block in bytes, counting a
    last, partly used byte; 0 for an empty input, for which nothing is written. The same input
    always gives the same bytes.

    output must hold HuffmanCodec::maxPackedSize (count) bytes; count must be below 2^32, which
    keeps every code within 46 bits (preset bodies are at most 65536 bytes). Bits are set and cleared one by
    one, so the unused low bits of the last byte keep what output held there: pass a zero-filled
    buffer to get them as 0.
*/
size_t huffmanEncode (const juce::uint8* input, size_t count, juce::uint8* output);
