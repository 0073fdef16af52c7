#include "files/presets/HuffmanCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr int symbolCount = 256;
constexpr int noNode = -1;

//==============================================================================
/** Reads a byte block bit by bit, most significant bit first; never past its end. */
class BitReader
{
public:
    BitReader (const juce::uint8* bytesToRead, size_t length) noexcept : bytes (bytesToRead), totalBits ((juce::uint64) length * 8) {}

    bool hasBits (juce::uint64 count) const noexcept { return count <= totalBits - position; }

    /** The next bit; the caller has checked that there is one. */
    int readBit() noexcept
    {
        const auto bit = (bytes[position >> 3] >> (7 - (position & 7))) & 1;
        ++position;
        return bit;
    }

    /** The next 8 bits as a byte; the caller has checked that there are 8. */
    juce::uint8 readByte() noexcept
    {
        juce::uint8 value = 0;

        for (int i = 0; i < 8; ++i)
            value = (juce::uint8) ((value << 1) | readBit());

        return value;
    }

    /** The next bits bits without moving, bits past the end reading 0 (1 to 24 bits). */
    juce::uint32 peek (int bits) const noexcept
    {
        const auto first = (size_t) (position >> 3);
        const auto length = (size_t) (totalBits >> 3);
        juce::uint32 window = 0;

        if (first + 4 <= length)
        {
            window = ((juce::uint32) bytes[first] << 24) | ((juce::uint32) bytes[first + 1] << 16)
                   | ((juce::uint32) bytes[first + 2] << 8) | bytes[first + 3];
        }
        else
        {
            for (size_t i = 0; i < 4; ++i)
                window = (window << 8) | (first + i < length ? bytes[first + i] : 0u);
        }

        return (window << (position & 7)) >> (32 - bits);
    }

    void skip (int bits) noexcept { position += (juce::uint64) bits; }

private:
    const juce::uint8* bytes;
    juce::uint64 totalBits;
    juce::uint64 position = 0;
};

//==============================================================================
/** A code tree read from a packed block: node 0 is the root. */
struct DecodingTree
{
    std::array<juce::int16, HuffmanCodec::maxTreeNodes> left, right, symbol;
    int nodeCount = 0;

    bool isLeaf (int node) const noexcept { return symbol[(size_t) node] >= 0; }

    /** Reads the tree in pre-order without recursion; false for more than 511 nodes or a stream
        that ends inside the tree. */
    bool read (BitReader& reader) noexcept
    {
        // Each entry is the node that waits for a child, and which child (0 left, 1 right); the
        // root waits in the entry of no node. An inner node adds one entry net, so the stack never
        // holds more entries than there are nodes, plus one.
        std::array<juce::int16, HuffmanCodec::maxTreeNodes + 1> parents;
        std::array<juce::uint8, HuffmanCodec::maxTreeNodes + 1> sides;
        int waiting = 0;
        parents[(size_t) waiting] = noNode;
        sides[(size_t) waiting++] = 0;

        while (waiting > 0)
        {
            --waiting;

            if (nodeCount == HuffmanCodec::maxTreeNodes || ! reader.hasBits (1))
                return false;

            const auto node = (juce::int16) nodeCount++;
            attach (parents[(size_t) waiting], sides[(size_t) waiting], node);

            if (reader.readBit() == 1)
            {
                if (! reader.hasBits (8))
                    return false;

                symbol[(size_t) node] = reader.readByte();
                continue;
            }

            symbol[(size_t) node] = noNode;
            parents[(size_t) waiting] = node;
            sides[(size_t) waiting++] = 1;
            parents[(size_t) waiting] = node;
            sides[(size_t) waiting++] = 0;
        }

        return true;
    }

private:
    void attach (int parent, int side, juce::int16 node) noexcept
    {
        if (parent == noNode)
            return;

        (side == 0 ? left : right)[(size_t) parent] = node;
    }
};

//==============================================================================
/**
    Decodes the first lookupBits bits of a code at once: an entry holds the symbol and the code
    length of a code that short, or the inner node that those bits lead to, from which decoding
    goes on bit by bit.
*/
class LookupTable
{
public:
    static constexpr int lookupBits = 11;

    explicit LookupTable (const DecodingTree& tree) noexcept
    {
        struct Step
        {
            juce::int16 node;
            juce::uint8 depth;
            juce::uint16 prefix;
        };

        // A node below the root is pushed only when its depth is at most lookupBits, so the stack
        // holds at most one waiting sibling per level.
        std::array<Step, lookupBits + 2> steps;
        int count = 0;
        steps[(size_t) count++] = { 0, 0, 0 };

        while (count > 0)
        {
            const auto step = steps[(size_t) --count];

            if (tree.isLeaf (step.node) || step.depth == lookupBits)
            {
                const auto shift = lookupBits - step.depth;
                const auto entry = tree.isLeaf (step.node) ? leafEntry (tree.symbol[(size_t) step.node], step.depth)
                                                           : nodeEntry (step.node);
                const auto first = (size_t) step.prefix << shift;
                std::fill (entries.begin() + (std::ptrdiff_t) first, entries.begin() + (std::ptrdiff_t) (first + ((size_t) 1 << shift)), entry);
                continue;
            }

            const auto depth = (juce::uint8) (step.depth + 1);
            steps[(size_t) count++] = { tree.right[(size_t) step.node], depth, (juce::uint16) ((step.prefix << 1) | 1) };
            steps[(size_t) count++] = { tree.left[(size_t) step.node], depth, (juce::uint16) (step.prefix << 1) };
        }
    }

    juce::uint16 operator[] (juce::uint32 bits) const noexcept { return entries[bits]; }

    static bool isNode (juce::uint16 entry) noexcept { return (entry & nodeFlag) != 0; }
    static int nodeOf (juce::uint16 entry) noexcept { return entry & 0x1FF; }
    static juce::uint8 symbolOf (juce::uint16 entry) noexcept { return (juce::uint8) (entry & 0xFF); }
    static int lengthOf (juce::uint16 entry) noexcept { return (entry >> 8) & 0x0F; }

private:
    static constexpr juce::uint16 nodeFlag = 0x8000;

    static juce::uint16 leafEntry (int symbolValue, int length) noexcept { return (juce::uint16) ((length << 8) | symbolValue); }
    static juce::uint16 nodeEntry (int node) noexcept { return (juce::uint16) (nodeFlag | node); }

    std::array<juce::uint16, (size_t) 1 << lookupBits> entries;
};

//==============================================================================
/** The encoder's tree: leaves first, in ascending symbol order, then the merged nodes. */
struct EncodingTree
{
    std::array<juce::int64, HuffmanCodec::maxTreeNodes> weight;
    std::array<juce::int16, HuffmanCodec::maxTreeNodes> left, right, symbol;
    int nodeCount = 0;

    /** Builds the tree from the counts of the 256 byte values; false when no value occurs. */
    bool build (const std::array<juce::int64, symbolCount>& counts) noexcept
    {
        for (int value = 0; value < symbolCount; ++value)
            if (counts[(size_t) value] > 0)
                add (counts[(size_t) value], noNode, noNode, (juce::int16) value);

        const auto leaves = nodeCount;

        for (int merge = 0; merge < leaves - 1; ++merge)
            mergeTwoLightest();

        return nodeCount > 0;
    }

    int root() const noexcept { return nodeCount - 1; }

private:
    void add (juce::int64 nodeWeight, juce::int16 leftChild, juce::int16 rightChild, juce::int16 symbolValue) noexcept
    {
        const auto node = (size_t) nodeCount++;
        weight[node] = nodeWeight;
        left[node] = leftChild;
        right[node] = rightChild;
        symbol[node] = symbolValue;
    }

    /** Joins the lightest and the second lightest node that are not yet merged. Ties go to the node
        created later: a node that weighs no more than the lightest so far becomes the lightest. */
    void mergeTwoLightest() noexcept
    {
        int smallest = noNode, second = noNode;

        for (int node = 0; node < nodeCount; ++node)
        {
            const auto w = weight[(size_t) node];

            if (w == 0)
                continue;

            if (smallest == noNode || w <= weight[(size_t) smallest])
            {
                second = smallest;
                smallest = node;
            }
            else if (second == noNode || w <= weight[(size_t) second])
            {
                second = node;
            }
        }

        add (weight[(size_t) smallest] + weight[(size_t) second], (juce::int16) smallest, (juce::int16) second, noNode);
        weight[(size_t) smallest] = 0;
        weight[(size_t) second] = 0;
    }
};

//==============================================================================
/** Writes bits most significant first; whole bytes are stored as they fill, and the last, partly
    used byte keeps the bits of the output that were not written. */
class BitWriter
{
public:
    explicit BitWriter (juce::uint8* destination) noexcept : output (destination) {}

    /** Writes the low length bits of value (length at most 56). */
    void write (juce::uint64 value, int length) noexcept
    {
        pending = (pending << length) | (value & ((juce::uint64 (1) << length) - 1));
        pendingBits += length;

        while (pendingBits >= 8)
        {
            pendingBits -= 8;
            output[written++] = (juce::uint8) (pending >> pendingBits);
        }

        pending &= (juce::uint64 (1) << pendingBits) - 1;
    }

    /** Stores the last, partly used byte and returns the number of bytes touched. */
    size_t finish() noexcept
    {
        if (pendingBits > 0)
        {
            const auto shift = 8 - pendingBits;
            const auto kept = (juce::uint8) ((1 << shift) - 1);
            output[written] = (juce::uint8) ((output[written] & kept) | (pending << shift));
            return written + 1;
        }

        return written;
    }

private:
    juce::uint8* output;
    size_t written = 0;
    juce::uint64 pending = 0;
    int pendingBits = 0;
};

/** A leaf's code: its bits, most significant first, and their number. */
struct Code
{
    juce::uint64 bits = 0;
    int length = 0;
};

/** Writes the tree in pre-order and gives every leaf its code; no recursion. */
void writeTree (const EncodingTree& tree, BitWriter& writer, std::array<Code, symbolCount>& codes) noexcept
{
    struct Step
    {
        juce::int16 node;
        Code code;
    };

    // At most one waiting sibling per level, and no code is longer than 255 bits.
    std::array<Step, HuffmanCodec::maxTreeNodes> steps;
    int count = 0;
    steps[(size_t) count++] = { (juce::int16) tree.root(), {} };

    while (count > 0)
    {
        const auto step = steps[(size_t) --count];
        const auto node = (size_t) step.node;

        if (tree.symbol[node] != noNode)
        {
            writer.write (0x100u | (juce::uint32) tree.symbol[node], 9);
            // A tree of one leaf codes it as the single bit 0.
            codes[(size_t) tree.symbol[node]] = step.code.length > 0 ? step.code : Code { 0, 1 };
            continue;
        }

        writer.write (0, 1);
        const auto length = step.code.length + 1;
        steps[(size_t) count++] = { tree.right[node], { (step.code.bits << 1) | 1, length } };
        steps[(size_t) count++] = { tree.left[node], { step.code.bits << 1, length } };
    }
}
} // namespace

//==============================================================================
bool huffmanDecode (const juce::uint8* packed, size_t packedLength, juce::uint8* output, size_t count)
{
    if (packed == nullptr || packedLength == 0)
        return count == 0;

    BitReader reader (packed, packedLength);
    DecodingTree tree;

    if (! tree.read (reader))
        return false;

    if (tree.isLeaf (0))
    {
        std::memset (output, tree.symbol[0], count);
        return true;
    }

    const LookupTable table (tree);

    for (size_t i = 0; i < count; ++i)
    {
        const auto entry = table[reader.peek (LookupTable::lookupBits)];

        if (! LookupTable::isNode (entry))
        {
            const auto length = LookupTable::lengthOf (entry);

            if (! reader.hasBits ((juce::uint64) length))
                return false;

            reader.skip (length);
            output[i] = LookupTable::symbolOf (entry);
            continue;
        }

        if (! reader.hasBits (LookupTable::lookupBits))
            return false;

        reader.skip (LookupTable::lookupBits);
        auto node = LookupTable::nodeOf (entry);

        while (! tree.isLeaf (node))
        {
            if (! reader.hasBits (1))
                return false;

            node = reader.readBit() == 0 ? tree.left[(size_t) node] : tree.right[(size_t) node];
        }

        output[i] = (juce::uint8) tree.symbol[(size_t) node];
    }

    return true;
}

size_t huffmanEncode (const juce::uint8* input, size_t count, juce::uint8* output)
{
    if (input == nullptr || count == 0)
        return 0;

    std::array<juce::int64, symbolCount> counts {};

    for (size_t i = 0; i < count; ++i)
        ++counts[input[i]];

    EncodingTree tree;
    tree.build (counts);

    BitWriter writer (output);
    std::array<Code, symbolCount> codes {};
    writeTree (tree, writer, codes);

    for (size_t i = 0; i < count; ++i)
    {
        const auto& code = codes[input[i]];
        writer.write (code.bits, code.length);
    }

    return writer.finish();
}
