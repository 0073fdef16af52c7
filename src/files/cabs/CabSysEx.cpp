/*
 * Converts between cab images and the SysEx sequences that carry them. Reading goes through
 * forEachCheckedMessage, which finds and verifies each message and hands it to a visitor that
 * collects the words and compares them with the header's count and the end's XOR. Writing cuts the
 * words into data messages between a header and an end message and appends them to the output
 * block through a MessageWriter. buildCabSysExForLocation joins both directions: it parses a
 * sequence into an image and writes it again in a family chosen from the device, the location kind
 * and the first message.
 */
#include "files/cabs/CabSysEx.h"

#include "protocol/IrScrambler.h"
#include "protocol/CabTransfer.h"
#include "protocol/SysExChecksums.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "protocol/TransferCodec.h"

#include <limits>
#include <utility>

namespace
{
namespace Fn = SysExFunction;

constexpr int highResWordsPerMessage = 256;

/** From this firmware major on, model 16 takes every cab as a 0x5A sequence. */
constexpr int firstModel16HighResFirmware = 22;

/** The banks of 0x5A addresses that model 16 gets for the location kinds. */
constexpr int editedCabBank = 127, editedCabSlot = 0x3FFF, userCabBank = 2, otherCabBank = 5;

/** A location's bank (bits 10-15) and slot (bits 0-9) in 0x5A addresses. */
constexpr int bankOf (juce::uint32 location) noexcept { return (int) ((location >> 10) & 0x3F); }
constexpr int slotOf (juce::uint32 location) noexcept { return (int) (location & 0x3FF); }

//==============================================================================
/** Appends messages to a block, which it leaves at the size written. */
class MessageWriter
{
public:
    // The false makes the stream overwrite the block from its start. The block may be larger than
    // its contents until the stream is destroyed, so it must not be read while a writer on it
    // lives.
    MessageWriter (juce::MemoryBlock& target, size_t expectedSize) : stream (target, false)
    {
        stream.preallocate (expectedSize);
    }

    void write (const juce::MidiMessage& message)
    {
        stream.write (message.getRawData(), (size_t) message.getRawDataSize());
    }

private:
    juce::MemoryOutputStream stream;
};

// The header words count too, so a changed name or tag changes the check just as a changed sample
// does.
juce::uint32 checkOf (const CabImage& image) noexcept
{
    return xorChecksum32 (image.words.data(), image.words.size());
}

//==============================================================================
/** True for a whole frame, ending in F7, whose checksum byte matches the bytes before it. */
bool isCheckedFrame (const SysExReader& message) noexcept
{
    const auto size = message.getSize();
    // The length test comes first so that both reads from the end stay inside the message. The
    // checksum covers everything from the first byte up to itself.
    return size >= SysExFrame::overhead && message.byteAt (size - 1) == SysExFrame::end
        && message.byteAt (size - 2) == sysExChecksum (message.getData(), (size_t) size - 2);
}

/** Visits the messages of the model that byte 4 of the data names, in order. False as soon as one is
    not a checked frame or the visitor refuses it, and for data whose byte 4 is no model byte. */
template <typename Visitor>
bool forEachCheckedMessage (const juce::MemoryBlock& data, Visitor&& visit)
{
    // SysExReader takes its length as an int, so a larger block could not be described without
    // overflow.
    if (data.getSize() > (size_t) std::numeric_limits<int>::max())
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const SysExReader whole (bytes, (int) data.getSize());
    const auto model = whole.getSize() >= SysExFrame::headerSize ? whole.getModel() : (juce::uint8) 0;

    // SysEx data bytes have 7 bits, so no frame can carry such a model. Data too short for a
    // header goes on with model 0.
    if (model > 0x7F)
        return false;

    const SysExMessageScanner scanner (bytes, data.getSize(), SysExHeaderPattern (model));
    int start = 0, end = 0;

    // Data in which the scanner finds no message leaves the loop at once and counts as accepted,
    // which is why both parsers test for an empty image afterwards.
    for (int from = 0; scanner.findNext (from, start, end); from = end + 1)
    {
        const SysExReader message (bytes + start, end - start + 1);

        if (! isCheckedFrame (message) || ! visit (message))
            return false;
    }

    return true;
}

/** Appends the words of a 0x7B, 0x5B or 0x68 message (its count, words past its end reading 0);
    false when the words would outgrow any cab. */
bool appendDataWords (const SysExReader& message, std::vector<juce::uint32>& words, std::vector<juce::uint32>& scratch)
{
    int count = 0;
    TransferCodec::readDataWords (message, TransferCodec::septetsPerWord32, count, scratch);

    // Tested before the words are appended, so the image never grows past the limit, whatever
    // number of data messages follows. The caller's scratch vector serves all messages of a
    // sequence.
    if (words.size() + scratch.size() > largestCabWordCount)
        return false;

    words.insert (words.end(), scratch.begin(), scratch.end());
    return true;
}

/** The check that an end message carries: bytes 6-10. */
juce::uint32 endCheckOf (const SysExReader& message) noexcept
{
    return message.septets (SysExFrame::payloadPosition, TransferCodec::septetsPerWord32);
}

/** parseCabSysEx, which also gives the function of the first message. */
bool readCabSequence (const juce::MemoryBlock& sysEx, CabImage& image, juce::uint8& firstFunction)
{
    image.words.clear();
    firstFunction = 0;
    bool headerSeen = false, endSeen = false, first = true;
    juce::uint32 announced = 0;
    std::vector<juce::uint32> scratch;

    const auto accepted = forEachCheckedMessage (sysEx, [&] (const SysExReader& message)
    {
        // Only the first message sets this, and it does so before its contents are examined, so
        // the function is known even when that message is then refused.
        if (std::exchange (first, false))
            firstFunction = message.getFunction();

        switch (message.getFunction())
        {
            case Fn::cabHeader:
            {
                CabHeader header;

                // The flag is set before parsing, so a second header is refused whatever it holds.
                if (std::exchange (headerSeen, true) || ! parseCabHeader (message, header))
                    return false;

                announced = header.sampleCount;
                image.words.reserve (announced);
                return true;
            }

            case Fn::highResCabHeader:
            {
                HighResCabHeader header;

                if (std::exchange (headerSeen, true) || ! parseHighResCabHeader (message, header))
                    return false;

                announced = header.wordCount;
                image.words.reserve (announced);
                return true;
            }

            case Fn::cabData:
            case Fn::highResCabData:
                return appendDataWords (message, image.words, scratch);

            case Fn::cabEnd:
            case Fn::highResCabEnd:
                // The count is compared before the XOR, because words that are 0 leave an XOR
                // unchanged and would go unnoticed by it. Without a header announced stays 0, so
                // an end message that follows data words fails.
                return ! std::exchange (endSeen, true) && image.words.size() == announced
                    && checkOf (image) == endCheckOf (message);

            default:
                return false;
        }
    });

    // A header and a matching end without data words would pass the visitor, but they make no cab.
    return accepted && ! image.isEmpty();
}
} // namespace

//==============================================================================
bool buildCabMessages (const CabImage& image, int locationKind, int slot, const DeviceVersionInfo& device,
                       const CabSlotCounts* counts, juce::MemoryBlock& out)
{
    out.reset();

    if (image.isEmpty() || image.words.size() > largestCabWordCount)
        return false;

    const auto model = device.model;
    const CabHeader header { cabNumberForLocation (device, counts, locationKind, slot), (juce::uint32) image.words.size() };
    juce::MidiMessage message;
    buildCabHeader (message, model, header);

    // The header's count has 14 bits; a longer image cannot be sent this way.
    CabHeader written;

    // Reading the header back shows whether the count survived: 2048 does, while the 65536 words
    // of a Plenex image cannot, and no data message is built for them.
    if (! parseCabHeader (message, written) || written.sampleCount != header.sampleCount)
        return false;

    // The words that one data message of this model holds: at 256 a 2048-word image takes 8
    // messages, at 32 it takes 64.
    const auto capacity = (size_t) TransferCodec::dataCapacity (getPayloadLayout (Fn::cabData, model),
                                                                TransferCodec::septetsPerWord32);
    const auto total = image.words.size();
    // An estimate for preallocation: each data message has 8 frame bytes, 2 for its count and 5
    // septets per word, and the 32 leaves room for the header and end messages. For 2048 words at
    // 256 each it is 9 x 1290 + 32 = 11642 bytes.
    MessageWriter writer (out, (total / capacity + 1) * (size_t) (8 + 2 + 5 * capacity) + 32);
    writer.write (message);

    for (size_t first = 0; first < total; first += capacity)
    {
        // The last message gets the words that are left, so no read goes past the image when the
        // total is no multiple of the capacity. A failure here returns with the earlier messages
        // already in out.
        if (! buildCabDataMessage (message, model, (int) juce::jmin (capacity, total - first), image.words.data() + first))
            return false;

        writer.write (message);
    }

    // The check is taken over the image's own words, just as the parser takes it over the words it
    // collected.
    buildCabEndMessage (message, model, checkOf (image));
    writer.write (message);
    return true;
}

bool buildLongCabMessages (const CabImage& image, juce::uint8 model, int bank, int slot, juce::MemoryBlock& out)
{
    out.reset();

    if (image.isEmpty() || image.words.size() > largestCabWordCount)
        return false;

    const auto total = image.words.size();
    MessageWriter writer (out, (total / highResWordsPerMessage + 1) * (8 + 2 + 5 * highResWordsPerMessage) + 32);
    juce::MidiMessage message;
    buildHighResCabHeader (message, model, { (juce::uint32) bank, (juce::uint32) slot, (juce::uint32) total });
    writer.write (message);

    for (size_t first = 0; first < total; first += highResWordsPerMessage)
    {
        const auto count = juce::jmin ((size_t) highResWordsPerMessage, total - first);

        // This builder takes its length in bytes where buildCabDataMessage takes words: a full
        // message of 256 words passes 1024.
        if (! buildHighResCabDataMessage (message, model, image.words.data() + first, (int) (count * sizeof (juce::uint32))))
            return false;

        writer.write (message);
    }

    buildHighResCabEndMessage (message, model, checkOf (image));
    writer.write (message);
    return true;
}

bool parseCabSysEx (const juce::MemoryBlock& sysEx, CabImage& image)
{
    juce::uint8 firstFunction = 0;
    return readCabSequence (sysEx, image, firstFunction);
}

bool parseLegacyCabSysEx (const juce::MemoryBlock& sysEx, CabImage& image)
{
    image.words.clear();
    bool headerSeen = false, endSeen = false;
    juce::int32 announced = 0;
    std::vector<juce::uint32> scratch;

    const auto accepted = forEachCheckedMessage (sysEx, [&] (const SysExReader& message)
    {
        switch (message.getFunction())
        {
            case Fn::secondCabHeader:
            {
                juce::int32 unusedValue = 0;
                // Only the first header is parsed. For later ones the exchange yields true and the
                // parse is skipped, so announced keeps the first count.
                return std::exchange (headerSeen, true) || parseFunction67Message (message, unusedValue, announced);
            }

            case Fn::secondCabData:
                return appendDataWords (message, image.words, scratch);

            case Fn::secondCabEnd:
                // As with the header, only the first end is checked. A negative announced count
                // becomes a huge size_t and matches no word count, so it fails here.
                return std::exchange (endSeen, true)
                    || (image.words.size() == (size_t) announced && checkOf (image) == endCheckOf (message));

            default:
                return false;
        }
    });

    if (! accepted || image.isEmpty())
        return false;

    // Only the words received are unscrambled: a zero word would unscramble to noise, so the padding
    // comes after.
    IrScrambler::unscrambleWords (image.words.data(), juce::jmin (image.words.size(), (size_t) CabImage::legacyWords));

    // This only lengthens the image. Words past 8192 stay in it as received, still scrambled, so
    // callers should read just the first legacyWords.
    if (image.words.size() < (size_t) CabImage::legacyWords)
        image.words.resize ((size_t) CabImage::legacyWords, 0);

    return true;
}

bool buildCabSysExForLocation (const juce::MemoryBlock& sysEx, int locationKind, juce::uint32 location,
                               const DeviceVersionInfo& device, const CabSlotCounts* counts, juce::MemoryBlock& out)
{
    out.reset();
    CabImage image;
    juce::uint8 firstFunction = 0;

    // The messages are rebuilt from the words, so the address, model and message lengths of the
    // input do not carry over into the output.
    if (! readCabSequence (sysEx, image, firstFunction))
        return false;

    // The beta flag is masked off first; left in, it would take part in the comparison and distort
    // the major.
    if (device.model == DeviceModel::zibFx3 && (device.major & ~firmwareBetaFlag) >= firstModel16HighResFirmware)
    {
        switch (locationKind)
        {
            // Kind 0 has one fixed address, so the location is ignored.
            case 0: return buildLongCabMessages (image, device.model, editedCabBank, editedCabSlot, out);
            case 2: return buildLongCabMessages (image, device.model, userCabBank, (int) location, out);
            // Location 0x0C05 gives bank 3 and slot 5.
            case 3: return buildLongCabMessages (image, device.model, bankOf (location), slotOf (location), out);
            default: return buildLongCabMessages (image, device.model, otherCabBank, (int) (location & 0xFFFF), out);
        }
    }

    // The input's family decides here, not its length: a sequence that starts with a data message
    // instead of a 0x5A header goes on to the 0x7A family below.
    if (firstFunction == Fn::highResCabHeader)
        return buildLongCabMessages (image, device.model, bankOf (location), slotOf (location), out);

    return buildCabMessages (image, locationKind, (int) (location & 0xFFFF), device, counts, out);
}
