/*
 * Turns received SysEx messages into plain values. The parsers test the function byte before they
 * read any payload, and most then fetch a payload layout and read its numbered fields; result,
 * 0x38 and third-generation version replies are read at fixed offsets, with the payload starting
 * at byte 6. A false return means the message gave no data of the wanted kind, and whether the
 * output was already changed by then differs between parsers. The two count functions at the end
 * read no message but choose by the shared currentSysExModel.
 */
#include "protocol/DeviceReplies.h"

#include "protocol/PayloadLayout.h"
#include "protocol/SysExFunctions.h"

#include <cstring>

namespace
{
// False covers both a message that is no result reply and one with a nonzero code, because the
// code is looked at only after the parse succeeds.
bool isAcceptedResult (const SysExReader& in)
{
    ResultReply result;
    return parseResultReply (in, result) && result.code == 0;
}

void readThirdGenerationVersion (const SysExReader& in, DeviceVersionInfo& out)
{
    out.major = in.byteAt (6);
    out.minor = in.byteAt (7);

    // This form carries two extra bytes where the other has five, so everything behind them lies
    // three bytes earlier: text at 10 instead of 13, flags at 41 instead of 44, minimum size 43
    // instead of 46.
    if (in.getModel() == DeviceModel::kr2)
    {
        out.extra4 = in.byteAt (8);
        out.extra5 = in.byteAt (9);

        // memcpy checks no length itself, so the size test must come first. A shorter reply leaves
        // text and flags as the caller passed them.
        if (in.getSize() >= 43)
        {
            std::memcpy (out.text, in.getData() + 10, sizeof (out.text));
            out.flags = in.byteAt (41);
        }

        return;
    }

    out.extra1 = in.byteAt (8);
    out.extra2 = in.byteAt (9);
    out.extra3 = in.byteAt (10);
    out.extra4 = in.byteAt (11);
    out.extra5 = in.byteAt (12);

    if (in.getSize() >= 46)
    {
        std::memcpy (out.text, in.getData() + 13, sizeof (out.text));
        out.flags = in.byteAt (44);
    }
}

// Fills six fields through the layout of the sending model; extra3, text and flags keep the values
// the caller passed.
void readEarlierGenerationVersion (const SysExReader& in, DeviceVersionInfo& out)
{
    auto layout = getPayloadLayout (SysExFunction::version, in.getModel());
    out.major = (juce::int32) readLayoutField (in, layout, 0);
    out.minor = (juce::int32) readLayoutField (in, layout, 1);
    out.extra1 = (juce::int32) readLayoutField (in, layout, 2);
    out.extra2 = (juce::int32) readLayoutField (in, layout, 3);
    out.extra4 = (juce::int32) readLayoutField (in, layout, 4);
    out.extra5 = (juce::int32) readLayoutField (in, layout, 5);
}
} // namespace

bool parseResultReply (const SysExReader& in, ResultReply& out)
{
    // Eight bytes guarantee that bytes 6 and 7 exist. A refused message leaves out unchanged.
    if (! in.hasFunction (SysExFunction::result) || in.getSize() < 8)
        return false;

    out.function = in.byteAt (6);
    out.code = in.byteAt (7);
    return true;
}

bool parseStatusReply (const SysExReader& in, DeviceSystemInfo& system, ResultReply& result)
{
    // Clearing before the function test means that a refused message leaves no values of an
    // earlier reply behind.
    system = {};

    if (in.hasFunction (SysExFunction::systemInfo))
    {
        auto layout = getPayloadLayout (SysExFunction::systemInfo, in.getModel());
        system.first = (juce::uint8) readLayoutField (in, layout, 0);
        system.second = (juce::uint16) readLayoutField (in, layout, 1);
        system.third = (juce::uint16) readLayoutField (in, layout, 2);
        system.fourth = (juce::uint16) readLayoutField (in, layout, 3);

        if (in.getSize() > 16)
            system.presetCount = (juce::uint16) readLayoutField (in, layout, 4);

        return true;
    }

    // A message that is no result reply either leaves result as it was, so a caller that must tell
    // the two apart has to reset it beforehand.
    parseResultReply (in, result);
    return false;
}

bool parseFirmwareVersionReply (const SysExReader& in, DeviceVersionInfo& out)
{
    if (! in.isSysEx())
        return false;

    out.model = in.getModel();

    if (in.getFunction() != SysExFunction::version)
        return false;

    switch (out.model)
    {
        case DeviceModel::zibFx3:
        case DeviceModel::kr2:
        case DeviceModel::kr5:
        case DeviceModel::jd7:
        case DeviceModel::pl6: readThirdGenerationVersion (in, out); break;
        // Unknown model bytes also land here, so a version reply is never refused for its model.
        default: readEarlierGenerationVersion (in, out); break;
    }

    // The minor number counts hundredths: major 1 with minor 5 gives 1.05, with minor 20 gives
    // 1.2.
    out.version = (float) out.major + (float) out.minor / 100.0f;
    return true;
}

bool parseSystemDataHeader (const SysExReader& in, juce::int32& size)
{
    // The function chosen here serves both the test and the layout lookup, so a header with the
    // other generation's function byte is refused.
    const auto function = isThirdGenerationModel (in.getModel()) ? SysExFunction::systemDataHeader
                                                                 : SysExFunction::earlierSystemDataHeader;

    if (! in.hasFunction (function))
        return false;

    size = (juce::int32) readLayoutField (in, getPayloadLayout (function, in.getModel()), 0);
    return true;
}

bool parseFunction46Message (const SysExReader& in, std::array<juce::uint8, 2>& out)
{
    if (! in.hasFunction (SysExFunction::presetCab))
        return false;

    auto layout = getPayloadLayout (SysExFunction::presetCab, in.getModel());
    out[0] = (juce::uint8) readLayoutField (in, layout, 0);
    out[1] = (juce::uint8) readLayoutField (in, layout, 1);
    return true;
}

bool parseFunction0DMessage (const SysExReader& in, std::array<juce::int32, 3>& out)
{
    if (! in.hasFunction (SysExFunction::function0D))
        return false;

    auto layout = getPayloadLayout (SysExFunction::function0D, 0);

    for (int field = 0; field < 3; ++field)
        out[(size_t) field] = (juce::int32) readLayoutField (in, layout, field);

    return true;
}

bool parseFunction23Message (const SysExReader& in, std::array<juce::uint8, 2>& out)
{
    if (in.hasFunction (SysExFunction::result))
    {
        if (! isAcceptedResult (in))
            return false;

        out = {};
        return true;
    }

    if (! in.hasFunction (SysExFunction::function23))
        return false;

    // Fields 1 and 2 are taken and field 0 is skipped. The layout is asked for with model 0,
    // whatever model sent the message.
    auto layout = getPayloadLayout (SysExFunction::function23, 0);
    out[0] = (juce::uint8) readLayoutField (in, layout, 1);
    out[1] = (juce::uint8) readLayoutField (in, layout, 2);
    return true;
}

bool parseFunction32Message (const SysExReader& in, std::array<juce::int32, 2>& out)
{
    if (! in.hasFunction (SysExFunction::function32))
        return false;

    auto layout = getPayloadLayout (SysExFunction::function32, 0);
    out[0] = (juce::int32) readLayoutField (in, layout, 0);
    out[1] = (juce::int32) readLayoutField (in, layout, 1);
    return true;
}

bool parseFunction38Message (const SysExReader& in, Function38List& out)
{
    out = {};

    if (in.hasFunction (SysExFunction::result))
        return isAcceptedResult (in);

    if (! in.hasFunction (SysExFunction::function38) || in.getSize() < 8)
        return false;

    constexpr int entryBytes = 3;
    // Six bytes before the entries and two behind them are not entry data. A 14-byte message
    // leaves 6 bytes, so two entries, at offsets 6 and 9; a 15-byte one leaves 7 and is refused.
    const auto entryArea = in.getSize() - 8;

    if (entryArea % entryBytes != 0)
        return false;

    // The cap keeps the writes inside the fixed arrays; further entries are dropped and the reply
    // still succeeds.
    const auto entries = juce::jmin (entryArea / entryBytes, Function38List::maxEntries);

    for (int i = 0; i < entries; ++i)
    {
        out.wideValues[i] = (juce::uint16) in.septets (6 + entryBytes * i, 2);
        out.narrowValues[i] = (juce::uint8) in.septets (8 + entryBytes * i, 1);
        ++out.count;
    }

    return true;
}

juce::int32 getPresetReplyCount()
{
    using namespace DeviceModel;

    switch (currentSysExModel.load())
    {
        case zibFx2: case wq3: case wq3Mk2: return 34;
        case zibFx2Xl: case zibFx2XlPlus: case tz6: return 66;
        case zibFx3: return 18;
        case kr2: case kr5: return 10;
        case jd7: case pl6: return 6;
        default: return -1;
    }
}

juce::int32 getCabReplyCount()
{
    // The range test relies on the numeric model bytes: 16 to 18 give 10, while 20, 21 and unknown
    // models give 66, with no -1 as in getPresetReplyCount().
    const auto model = currentSysExModel.load();
    return model >= DeviceModel::zibFx3 && model <= DeviceModel::kr5 ? 10 : 66;
}
