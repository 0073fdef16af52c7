/*
 * Maps a SysEx function byte and a model byte to a constant table that tells where each payload
 * field sits, and reads, writes and sizes payloads through such tables. getPayloadLayout chooses
 * the table; the helpers below it walk the rows until they meet the closing one. A null layout
 * counts as an empty table, so its result can go straight into the helpers. Positions count from
 * the start of the frame while payload blocks start at frame byte 6, so writing has to shift them.
 * The tables have static storage, so a returned pointer stays valid.
 */
#include "protocol/PayloadLayout.h"

#include "protocol/SysExFunctions.h"

namespace
{
namespace Fn = SysExFunction;

// The helpers get no row count and stop only at field -1, so a table without this last row would
// be read past its end.
constexpr PayloadField endOfLayout { -1, -1, -1 };

// clang-format off
constexpr PayloadField presetRequestEarlier[] { { 0, 6, 1 }, { 1, 7, 1 }, endOfLayout };
// In each table the first row starts at byte 6 and each later row starts where the one before it
// ends. Keep this when editing: layoutPayloadLength adds up widths only, so a gap would make the
// built payload too short for its last field.
constexpr PayloadField presetRequestThird[]   { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 1 }, endOfLayout };
constexpr PayloadField versionReplyEarlier[]  { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 1 }, { 3, 9, 1 }, { 4, 10, 1 }, { 5, 11, 1 }, endOfLayout };
constexpr PayloadField threeBytes[]           { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 1 }, endOfLayout };
constexpr PayloadField twoBytes[]             { { 0, 6, 1 }, { 1, 7, 1 }, endOfLayout };
constexpr PayloadField oneByte[]              { { 0, 6, 1 }, endOfLayout };
constexpr PayloadField oneWord[]              { { 0, 6, 2 }, endOfLayout };
// Field numbers need not start at 0. Here field 0 has no row, so reading it gives 0 and writing it
// does nothing.
constexpr PayloadField reply23[]              { { 1, 6, 1 }, { 2, 7, 1 }, endOfLayout };
constexpr PayloadField reply32[]              { { 0, 6, 1 }, { 1, 7, 2 }, endOfLayout };
constexpr PayloadField reply38[]              { { 1, 6, 2 }, { 2, 8, 1 }, endOfLayout };
constexpr PayloadField reply39[]              { { 2, 6, 1 }, endOfLayout };
constexpr PayloadField systemInfoReply[]      { { 0, 6, 2 }, { 1, 8, 2 }, { 2, 10, 2 }, { 3, 12, 2 }, { 4, 14, 2 }, endOfLayout };
constexpr PayloadField dataSize[]             { { 0, 6, 3 }, endOfLayout };
// Five septets hold 35 bits, enough for a 32-bit value; four would hold only 28.
constexpr PayloadField checkWord32[]          { { 0, 6, 5 }, endOfLayout };
constexpr PayloadField cabHeader67Earlier[]   { { 0, 6, 1 }, { 1, 7, 2 }, endOfLayout };
// The second row spans the whole data area, far more than one juce::uint32 can hold. It serves to
// find where the data starts and to get the total length, here 2 + 160 = 162.
constexpr PayloadField cabDataEarlier[]       { { 0, 6, 2 }, { 1, 8, 160 }, endOfLayout };
constexpr PayloadField cabDataThird[]         { { 0, 6, 2 }, { 1, 8, 1280 }, endOfLayout };
constexpr PayloadField blockHeaderEarlier[]   { { 0, 6, 2 }, { 1, 8, 2 }, { 2, 10, 1 }, endOfLayout };
constexpr PayloadField blockHeaderThird[]     { { 0, 6, 2 }, { 1, 8, 2 }, endOfLayout };
constexpr PayloadField blockValuesEarlier[]   { { 0, 6, 2 }, { 1, 8, 192 }, endOfLayout };
constexpr PayloadField blockValuesThird[]     { { 0, 6, 2 }, { 1, 8, 768 }, endOfLayout };
constexpr PayloadField presetHeaderEarlier[]  { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 2 }, endOfLayout };
constexpr PayloadField presetHeaderThird[]    { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 3 }, endOfLayout };
constexpr PayloadField presetDataEarlier[]    { { 0, 6, 2 }, { 1, 8, 192 }, endOfLayout };
constexpr PayloadField presetDataThird[]      { { 0, 6, 2 }, { 1, 8, 3072 }, endOfLayout };
// Three septets hold 21 bits, enough for a 16-bit value, which two (14 bits) could not carry.
constexpr PayloadField checkWord16[]          { { 0, 6, 3 }, endOfLayout };
constexpr PayloadField cabHeaderSplitNumber[] { { 0, 6, 1 }, { 1, 7, 1 }, { 2, 8, 2 }, endOfLayout };
constexpr PayloadField cabHeaderEarlier[]     { { 0, 6, 1 }, { 1, 7, 2 }, endOfLayout };
constexpr PayloadField cabHeaderThird[]       { { 0, 6, 2 }, { 1, 8, 2 }, endOfLayout };
constexpr PayloadField highResCabHeader[]     { { 0, 6, 1 }, { 1, 7, 2 }, { 2, 9, 3 }, endOfLayout };
// clang-format on
} // namespace

// Both generations share function bytes, so the model decides between two tables, or between a
// table and nullptr where only one generation has a layout.
PayloadLayout getPayloadLayout (juce::uint8 function, juce::uint8 model) noexcept
{
    const auto third = isThirdGenerationModel (model);

    switch (function)
    {
        case Fn::presetRequest: return third ? presetRequestThird : presetRequestEarlier;
        case Fn::version: return third ? nullptr : versionReplyEarlier;
        case Fn::function0D: return third ? nullptr : threeBytes;
        case Fn::function14: return third ? nullptr : twoBytes;
        // Three cases: model 16 gets one two-septet field at bytes 6 and 7, model 7 gets two
        // one-septet fields at those same bytes, and model 5 gets a single field at byte 6.
        case Fn::cabRequest: return third ? oneWord : (splitsCabNumbers (model) ? twoBytes : oneByte);
        case Fn::blockDataRequest: return oneWord;
        case Fn::function23: return third ? nullptr : reply23;
        case Fn::function32: return third ? nullptr : reply32;
        case Fn::function38: return third ? nullptr : reply38;
        case Fn::function39: return third ? nullptr : reply39;
        case Fn::presetCab: return twoBytes;
        case Fn::systemInfo: return systemInfoReply;
        case Fn::systemDataHeader: return third ? dataSize : nullptr;
        // Counterpart of systemDataHeader: both use the same table, but for a given model only one
        // of the two functions has a layout.
        case Fn::earlierSystemDataHeader: return third ? nullptr : dataSize;
        case Fn::result: return twoBytes;
        case Fn::secondCabHeader: return third ? nullptr : cabHeader67Earlier;
        case Fn::secondCabData: return third ? cabDataThird : cabDataEarlier;
        case Fn::secondCabEnd: return checkWord32;
        case Fn::blockDataHeader: return third ? blockHeaderThird : blockHeaderEarlier;
        case Fn::blockDataValues: return third ? blockValuesThird : blockValuesEarlier;
        case Fn::presetHeader: return third ? presetHeaderThird : presetHeaderEarlier;
        case Fn::presetData: return third ? presetDataThird : presetDataEarlier;
        case Fn::presetEnd: return checkWord16;
        case Fn::cabHeader:
            return third ? cabHeaderThird : (splitsCabNumbers (model) ? cabHeaderSplitNumber : cabHeaderEarlier);
        case Fn::cabData: return third ? cabDataThird : cabDataEarlier;
        case Fn::cabEnd: return checkWord32;
        case Fn::highResCabHeader: return highResCabHeader;
        case Fn::highResCabEnd: return checkWord32;
        default: return nullptr;
    }
}

// Returns a position in the frame, not an offset into the payload: field 2 of reply38 gives 8, and
// field 0, which has no row, gives -1.
int layoutFieldPosition (PayloadLayout layout, int field) noexcept
{
    for (auto* row = layout; row != nullptr && row->field != -1; ++row)
        if (row->field == field)
            return row->position;

    return -1;
}

int layoutFieldSeptets (PayloadLayout layout, int field) noexcept
{
    for (auto* row = layout; row != nullptr && row->field != -1; ++row)
        if (row->field == field)
            return row->septets;

    return -1;
}

// For systemInfoReply this is five rows of 2 septets, so 10; for a null layout it is 0.
int layoutPayloadLength (PayloadLayout layout) noexcept
{
    int length = 0;

    for (auto* row = layout; row != nullptr && row->field != -1; ++row)
        length += row->septets;

    return length;
}

juce::uint32 readLayoutField (const SysExReader& message, PayloadLayout layout, int field) noexcept
{
    // An absent field is caught here, so that a position of -1 never reaches the message reader.
    const auto position = layoutFieldPosition (layout, field);
    return position < 0 ? 0 : message.septets (position, layoutFieldSeptets (layout, field));
}

void writeLayoutField (juce::MemoryBlock& payload, PayloadLayout layout, int field, juce::uint32 value)
{
    const auto position = layoutFieldPosition (layout, field);

    // The test also rejects the -1 of an absent field. The subtraction turns a frame position into
    // a payload offset: field 2 of presetHeaderThird, at byte 8, is written at offset 2.
    if (position >= SysExFrame::payloadPosition)
        writeSeptets (payload, position - SysExFrame::payloadPosition, value, layoutFieldSeptets (layout, field));
}

juce::MemoryBlock makeLayoutPayload (PayloadLayout layout)
{
    // The second argument zeroes the block, so fields the caller does not write go out as 0
    // instead of leftover memory.
    return juce::MemoryBlock ((size_t) layoutPayloadLength (layout), true);
}
