// Splitting and classifying a stream of SysEx messages, as a .syx file or a burst of replies holds
// them. Beyond the sanitizers it checks that:
// - the pieces of splitSysExMessages put together again are the stream;
// - the messages of SysExStreamSplitter follow each other without gaps from the first header to
//   the end of the stream (but for a bare header at the very end, which yields no message), and
//   there are no more of them than counted headers;
// - rewriting the model of a rewritten stream again changes nothing.

#include "FuzzSupport.h"

#include "protocol/DeviceInfo.h"
#include "protocol/SysExFileKind.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExSplitting.h"

#include <cstring>

namespace
{
using FuzzSupport::require;

constexpr juce::uint8 anyFunction = 0xFF;

/** True when the bytes of the piece follow in the stream at the offset, which then moves past them. */
bool followsInStream (const juce::MemoryBlock& stream, size_t& offset, const void* piece, size_t size)
{
    if (size > stream.getSize() - offset
        || std::memcmp (static_cast<const juce::uint8*> (stream.getData()) + offset, piece, size) != 0)
        return false;

    offset += size;
    return true;
}

void checkSplitPieces (const juce::MemoryBlock& stream, juce::uint8 function, juce::uint8 model)
{
    juce::OwnedArray<juce::MemoryBlock> pieces;
    splitSysExMessages (stream, function, model, pieces);
    size_t offset = 0;

    for (auto* piece : pieces)
        require (piece->getSize() > 0 && followsInStream (stream, offset, piece->getData(), piece->getSize()),
                 "the pieces of splitSysExMessages are the stream's bytes in order");

    require (offset == stream.getSize(), "the pieces of splitSysExMessages make up the whole stream");
}

bool endsWithBareHeader (const juce::MemoryBlock& stream, const SysExHeaderPattern& pattern)
{
    const auto size = stream.getSize();
    return size >= (size_t) pattern.length
        && std::memcmp (static_cast<const juce::uint8*> (stream.getData()) + size - (size_t) pattern.length,
                        pattern.bytes, (size_t) pattern.length) == 0;
}

void checkStreamSplitter (const juce::MemoryBlock& stream, juce::uint8 model)
{
    SysExStreamSplitter splitter;

    if (! splitter.setData (stream.getData(), stream.getSize(), model))
        return;

    const SysExHeaderPattern pattern (model);
    const SysExMessageScanner scanner (stream.getData(), stream.getSize(), pattern);
    int firstStart = 0, firstEnd = 0;
    auto offset = scanner.findNext (0, firstStart, firstEnd) ? (size_t) firstStart : stream.getSize();
    int count = 0;

    for (juce::MemoryBlock message; splitter.getNextMessage (message); message.reset())
    {
        require (message.getSize() > (size_t) pattern.length
                     && std::memcmp (message.getData(), pattern.bytes, (size_t) pattern.length) == 0,
                 "every message of SysExStreamSplitter starts with a header and has a byte after it");
        require (++count <= splitter.getMessageCount(), "SysExStreamSplitter finds no more messages than headers");
        require (followsInStream (stream, offset, message.getData(), message.getSize()),
                 "the messages of SysExStreamSplitter follow each other in the stream from the first header on");
    }

    require (offset == stream.getSize()
                 || (stream.getSize() - offset == (size_t) pattern.length && endsWithBareHeader (stream, pattern)),
             "the messages of SysExStreamSplitter reach the end of the stream, but for a bare header");
}

void checkModelRewrite (const juce::MemoryBlock& stream, juce::uint8 model)
{
    juce::MemoryBlock once, twice;
    rewriteSysExModel (stream, model, once);
    const auto lastModel = rewriteSysExModel (once, model, twice);

    require (FuzzSupport::sameBytes (once, twice), "rewriting the model of a rewritten stream again changes nothing");
    require (once.isEmpty() || lastModel == model, "every message of a rewritten stream has the new model");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto stream = FuzzSupport::toBlock (data, size);
    const SysExReader first (data, (int) size);

    for (auto model : { DeviceModel::kr5, first.getModel() })
    {
        checkSplitPieces (stream, anyFunction, model);
        checkSplitPieces (stream, first.getFunction(), model);
    }

    for (juce::uint8 model : { SysExHeaderPattern::anySysEx, SysExHeaderPattern::anyModelOfOurs, DeviceModel::kr5 })
        checkStreamSplitter (stream, model);

    for (juce::uint8 model : { DeviceModel::kr5, DeviceModel::zibFx3 })
        checkModelRewrite (stream, model);

    juce::String description;
    describeSysExFileType (stream, description);
    require (description.contains (getSysExFileKindText (classifySysExData (stream))),
             "the description of a file names its kind");
    return 0;
}
