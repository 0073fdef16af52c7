#include "protocol/HuffmanCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr int symbolCount = 256;
constexpr int noNode = -1;

//==============================================================================
/**
    Reads a byte block most significant bit first, through a 64-bit window whose top bits are the
    next bits of the stream; bits past the end of the block read 0 there, and hasBits tells
    whether the stream really holds them. It never reads outside the block.
*/
class BitReader
{
public:
    BitReader (const juce::uint8* bytesToRead, size_t lengthInBytes) noexcept
        : bytes (bytesToRead), length (lengthInBytes), totalBits ((juce::uint64) lengthInBytes * 8)
    {
    }

    bool hasBits (juce::uint64 count) const noexcept { return count <= totalBits - consumed; }

    /** The next bits (1 to 32) without moving on. */
    juce::uint32 peek (int bits) noexcept
    {
        if (windowBits < 32)
            refill();

        return (juce::uint32) (window >> (64 - bits));
    }

    /** Moves on by up to 32 bits, after a peek of at least as many. */
    void skip (int bits) noexcept
    {
        window <<= bits;
        windowBits -= bits;
        consumed += (juce::uint64) bits;
    }

    int readBit() noexcept
    {
        const auto bit = (int) peek (1);
        skip (1);
        return bit;
    }

    juce::uint8 readByte() noexcept
    {
        const auto value = (juce::uint8) peek (8);
        skip (8);
        return value;
    }

private:
    /** Fills the window to at least 56 bits. Bits loaded ahead of the count lie where the same
        stream bits will be loaded again, so loading them twice changes nothing. */
    void refill() noexcept
    {
        if (nextByte + 8 <= length)
        {
            window |= juce::ByteOrder::bigEndianInt64 (bytes + nextByte) >> windowBits;
            const auto taken = (63 - windowBits) / 8;
            nextByte += (size_t) taken;
            windowBits += 8 * taken;
            return;
        }

        for (; windowBits <= 56; windowBits += 8, ++nextByte)
            if (nextByte < length)
                window |= (juce::uint64) bytes[nextByte] << (56 - windowBits);
    }

    const juce::uint8* bytes;
    size_t length;
    juce::uint64 totalBits;
    juce::uint64 consumed = 0;
    juce::uint64 window = 0;
    int windowBits = 0;
    size_t nextByte = 0;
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
    Decodes the next lookupBits bits of the stream at once. An entry holds the symbol and code
    length of the code that starts there when it is that short, and also the symbol and the total
    length of the code behind it when both fit; otherwise it holds the inner node that those bits
    lead to, from which decoding goes on bit by bit.
*/
class LookupTable
{
public:
    static constexpr int lookupBits = 11;

    explicit LookupTable (const DecodingTree& tree) noexcept
    {
        fillSingleCodes (tree);
        addSecondCodes();
    }

    juce::uint32 operator[] (juce::uint32 bits) const noexcept { return entries[bits]; }

    static bool isNode (juce::uint32 entry) noexcept { return (entry & nodeFlag) != 0; }
    static int nodeOf (juce::uint32 entry) noexcept { return (int) (entry & 0x1FF); }
    static juce::uint8 firstSymbol (juce::uint32 entry) noexcept { return (juce::uint8) entry; }
    static juce::uint8 secondSymbol (juce::uint32 entry) noexcept { return (juce::uint8) (entry >> 8); }
    static int firstLength (juce::uint32 entry) noexcept { return (int) (entry >> 16) & 0x0F; }
    static int bothLength (juce::uint32 entry) noexcept { return (int) (entry >> 20) & 0x0F; }
    static bool hasSecond (juce::uint32 entry) noexcept { return (entry & secondFlag) != 0; }

private:
    static constexpr juce::uint32 nodeFlag = 0x80000000u, secondFlag = 0x01000000u;

    void fillSingleCodes (const DecodingTree& tree) noexcept
    {
        struct Step
        {
            juce::int16 node;
            juce::uint8 depth;
            juce::uint16 prefix;
        };

        // A node is pushed only when its depth is at most lookupBits, so the stack holds at most
        // one waiting sibling per level.
        std::array<Step, lookupBits + 2> steps;
        int count = 0;
        steps[(size_t) count++] = { 0, 0, 0 };

        while (count > 0)
        {
            const auto step = steps[(size_t) --count];

            if (tree.isLeaf (step.node) || step.depth == lookupBits)
            {
                const auto shift = lookupBits - step.depth;
                const auto entry = tree.isLeaf (step.node) ? (juce::uint32) ((step.depth << 16) | tree.symbol[(size_t) step.node])
                                                           : (nodeFlag | (juce::uint32) step.node);
                const auto first = (size_t) step.prefix << shift;
                std::fill (entries.begin() + (std::ptrdiff_t) first, entries.begin() + (std::ptrdiff_t) (first + ((size_t) 1 << shift)), entry);
                continue;
            }

            const auto depth = (juce::uint8) (step.depth + 1);
            steps[(size_t) count++] = { tree.right[(size_t) step.node], depth, (juce::uint16) ((step.prefix << 1) | 1) };
            steps[(size_t) count++] = { tree.left[(size_t) step.node], depth, (juce::uint16) (step.prefix << 1) };
        }
    }

    /** Behind a short code, the bits left over may hold a whole second code: the entry of those
        bits (followed by anything) tells, through its first symbol and length. */
    void addSecondCodes() noexcept
    {
        constexpr juce::uint32 mask = (1u << lookupBits) - 1;

        for (juce::uint32 bits = 0; bits <= mask; ++bits)
        {
            const auto entry = entries[bits];

            if (isNode (entry))
                continue;

            const auto length = firstLength (entry);
            const auto next = entries[(bits << length) & mask];

            if (isNode (next) || length + firstLength (next) > lookupBits)
                continue;

            entries[bits] = (entry & 0x000F00FFu) | secondFlag | (juce::uint32) ((length + firstLength (next)) << 20)
                          | ((juce::uint32) firstSymbol (next) << 8);
        }
    }

    std::array<juce::uint32, (size_t) 1 << lookupBits> entries;
};

//==============================================================================
/**
    The encoder's tree: leaves first, in ascending symbol order, then the merged nodes.

    Each merge joins the lightest node not yet merged (left) with the next lightest (right), where
    among nodes of equal weight the one created later counts as lighter. That is what scanning
    every node in creation order gives when a node that weighs no more than the lightest so far
    takes its place (and the former lightest becomes the second), and a node that weighs no more
    than the second so far becomes the second; a heap finds the same two without the scan.
*/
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
                push (add (counts[(size_t) value], noNode, noNode, (juce::int16) value));

        while (heapSize > 1)
        {
            const auto smallest = pop();
            const auto second = pop();
            push (add (weight[(size_t) smallest] + weight[(size_t) second], smallest, second, noNode));
        }

        return nodeCount > 0;
    }

    int root() const noexcept { return nodeCount - 1; }

private:
    juce::int16 add (juce::int64 nodeWeight, juce::int16 leftChild, juce::int16 rightChild, juce::int16 symbolValue) noexcept
    {
        const auto node = (size_t) nodeCount++;
        weight[node] = nodeWeight;
        left[node] = leftChild;
        right[node] = rightChild;
        symbol[node] = symbolValue;
        return (juce::int16) node;
    }

    bool lighter (juce::int16 a, juce::int16 b) const noexcept
    {
        return weight[(size_t) a] < weight[(size_t) b] || (weight[(size_t) a] == weight[(size_t) b] && a > b);
    }

    void push (juce::int16 node) noexcept
    {
        auto at = heapSize++;

        for (; at > 0 && lighter (node, heap[(size_t) (at - 1) / 2]); at = (at - 1) / 2)
            heap[(size_t) at] = heap[(size_t) (at - 1) / 2];

        heap[(size_t) at] = node;
    }

    juce::int16 pop() noexcept
    {
        const auto top = heap[0];
        const auto last = heap[(size_t) --heapSize];
        int at = 0;

        for (auto child = 1; child < heapSize; at = child, child = 2 * at + 1)
        {
            if (child + 1 < heapSize && lighter (heap[(size_t) child + 1], heap[(size_t) child]))
                ++child;

            if (! lighter (heap[(size_t) child], last))
                break;

            heap[(size_t) at] = heap[(size_t) child];
        }

        heap[(size_t) at] = last;
        return top;
    }

    /** The nodes not yet merged; never more than the 256 leaves. */
    std::array<juce::int16, symbolCount> heap;
    int heapSize = 0;
};

//==============================================================================
/** Writes bits most significant first, 32 at a time as they fill; the last, partly used byte
    keeps the bits of the output that were not written. */
class BitWriter
{
public:
    explicit BitWriter (juce::uint8* destination) noexcept : output (destination) {}

    /** Writes the low length bits of value (length at most 64). */
    void write (juce::uint64 value, int length) noexcept
    {
        if (length > 32)
        {
            write (value >> 32, length - 32);
            length = 32;
        }

        pending = (pending << length) | (value & ((juce::uint64 (1) << length) - 1));
        pendingBits += length;

        if (pendingBits >= 32)
        {
            pendingBits -= 32;
            const auto bits = (juce::uint32) (pending >> pendingBits);
            output[written++] = (juce::uint8) (bits >> 24);
            output[written++] = (juce::uint8) (bits >> 16);
            output[written++] = (juce::uint8) (bits >> 8);
            output[written++] = (juce::uint8) bits;
            pending &= (juce::uint64 (1) << pendingBits) - 1;
        }
    }

    /** Stores the bits still pending and returns the number of bytes touched. */
    size_t finish() noexcept
    {
        for (; pendingBits >= 8; written++)
        {
            pendingBits -= 8;
            output[written] = (juce::uint8) (pending >> pendingBits);
        }

        if (pendingBits == 0)
            return written;

        const auto shift = 8 - pendingBits;
        const auto kept = (juce::uint8) ((1 << shift) - 1);
        output[written] = (juce::uint8) ((output[written] & kept) | ((pending & ((1u << pendingBits) - 1)) << shift));
        return written + 1;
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

    for (size_t i = 0; i < count;)
    {
        const auto entry = table[reader.peek (LookupTable::lookupBits)];

        if (! LookupTable::isNode (entry))
        {
            if (LookupTable::hasSecond (entry) && i + 1 < count && reader.hasBits ((juce::uint64) LookupTable::bothLength (entry)))
            {
                reader.skip (LookupTable::bothLength (entry));
                output[i++] = LookupTable::firstSymbol (entry);
                output[i++] = LookupTable::secondSymbol (entry);
                continue;
            }

            if (! reader.hasBits ((juce::uint64) LookupTable::firstLength (entry)))
                return false;

            reader.skip (LookupTable::firstLength (entry));
            output[i++] = LookupTable::firstSymbol (entry);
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

        output[i++] = (juce::uint8) tree.symbol[(size_t) node];
    }

    return true;
}

size_t huffmanEncode (const juce::uint8* input, size_t count, juce::uint8* output)
{
    if (input == nullptr || count == 0)
        return 0;

    // Four tables, so that runs of one value do not wait on one counter.
    std::array<std::array<juce::uint32, symbolCount>, 4> partialCounts {};
    size_t i = 0;

    for (; i + 4 <= count; i += 4)
    {
        ++partialCounts[0][input[i]];
        ++partialCounts[1][input[i + 1]];
        ++partialCounts[2][input[i + 2]];
        ++partialCounts[3][input[i + 3]];
    }

    for (; i < count; ++i)
        ++partialCounts[0][input[i]];

    std::array<juce::int64, symbolCount> counts {};

    for (size_t value = 0; value < counts.size(); ++value)
        for (const auto& partial : partialCounts)
            counts[value] += partial[value];

    EncodingTree tree;
    tree.build (counts);

    BitWriter writer (output);
    std::array<Code, symbolCount> codes {};
    writeTree (tree, writer, codes);

    for (i = 0; i < count; ++i)
    {
        const auto& code = codes[input[i]];
        writer.write (code.bits, code.length);
    }

    return writer.finish();
}
