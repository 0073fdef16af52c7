/*
 * Takes update messages and records what arrives. takeMessage() sends foot-controller messages one
 * way and image messages the other; the two paths share no state, so one does not disturb the
 * other. An image header opens a stream for its family, data messages fill it, and a good end
 * moves the bytes into the map of received images. A good firmware end also starts the delay after
 * which takeProgrammedVersion() reports the new version.
 */
#include "simulator/SimulatedUpdates.h"

#include "protocol/SysExFunctions.h"

namespace Fn = SysExFunction;

namespace
{
constexpr int sizeSeptets = 4;
constexpr int firstPelvoxMajor = 5;
// Masked out before the version is compared, so a major number of 0x45 counts as 5 and passes the
// Pelvox check.
constexpr juce::uint8 betaFlag = 0x40;
constexpr juce::uint8 leadInPayload[] { 0x04, 0x04, 0x00, 0x00 };

/** The first function of the image family a message belongs to, or 0. */
juce::uint8 familyOf (juce::uint8 function) noexcept
{
    // A family is three consecutive functions: start, data and end. 0x7E therefore gives 0x7D.
    for (auto start : { Fn::firmwareStart, Fn::firmwareTypeStart, Fn::pelvoxStart })
        if (function >= start && function <= start + 2)
            return start;

    return 0;
}

juce::MemoryBlock payloadOf (const SysExReader& message)
{
    // A message shorter than the frame overhead gives an empty payload instead of a negative size.
    const auto size = juce::jmax (0, message.getSize() - SysExFrame::overhead);
    return { message.getData() + SysExFrame::payloadPosition, (size_t) size };
}
} // namespace

SimulatedUpdates::SimulatedUpdates (juce::uint8 modelToUse) : model (modelToUse)
{
}

bool SimulatedUpdates::isUpdateMessage (juce::uint8 function) noexcept
{
    return familyOf (function) != 0 || function == Fn::function04;
}

int SimulatedUpdates::takeMessage (const SysExReader& message, int firmwareMajor, juce::uint32 now)
{
    if (message.getFunction() == Fn::function04)
        return takeFootControllerMessage (message, now);

    return takeImageMessage (message, firmwareMajor, now);
}

juce::uint8 SimulatedUpdates::takeImageMessage (const SysExReader& message, int firmwareMajor, juce::uint32 now)
{
    const auto function = message.getFunction();
    const auto family = familyOf (function);

    if (function == family)
    {
        // A new header drops an unfinished image even if the header itself is then refused.
        incoming.abandon();
        header = {};
        header.targetModel = message.byteAt (SysExFrame::payloadPosition);
        header.major = message.byteAt (SysExFrame::payloadPosition + 1);
        header.minor = message.byteAt (SysExFrame::payloadPosition + 2);

        auto code = (int) SimulatedImageStream::accepted;

        // A code that was set comes before the checks of the header and is used up here; -1 means
        // none is set.
        if (nextHeaderCode >= 0)
            code = std::exchange (nextHeaderCode, -1);
        else if (header.targetModel != model)
            code = notCompatible;
        else if (family == Fn::pelvoxStart && (firmwareMajor & ~betaFlag) < firstPelvoxMajor)
            code = notSupported;

        // After a refusal this is 0, which no data or end message has as its family, so those are
        // refused below.
        incomingFamily = code == SimulatedImageStream::accepted ? family : 0;

        if (code == SimulatedImageStream::accepted)
            incoming.begin (message.septets (SysExFrame::payloadPosition + 3, sizeSeptets));

        return (juce::uint8) code;
    }

    // Data or an end of another family than the one coming in is out of turn.
    if (family != incomingFamily)
    {
        incoming.abandon();
        return SimulatedImageStream::refused;
    }

    if (function == family + 1)
        return incoming.addData (message);

    juce::MemoryBlock image;
    const auto code = incoming.finish (message, image);

    if (code == SimulatedImageStream::accepted)
    {
        header.bytes.swapWith (image);
        // A later image of the same family replaces the earlier one.
        received[family] = header;

        if (family == Fn::firmwareStart)
        {
            programming = true;
            programmedAt = now + programmingDelayMs;
            programmedMajor = header.major;
            programmedMinor = header.minor;
        }
    }

    return code;
}

int SimulatedUpdates::takeFootControllerMessage (const SysExReader& message, juce::uint32 now)
{
    const auto payload = payloadOf (message);

    // The lead-in clears the record of any earlier update, so the payloads belong to one run.
    if (payload.matches (leadInPayload, sizeof (leadInPayload)))
    {
        footController = {};
        footController.leadInArrived = true;
        footController.leadInAt = now;
        return -1;
    }

    // Must be tested before the payload is added, or the time would never be set.
    if (footController.payloads.empty())
        footController.firstMessageAt = now;

    footController.payloads.push_back (payload);
    return SimulatedImageStream::accepted;
}

const SimulatedUpdates::Image* SimulatedUpdates::getReceivedImage (juce::uint8 startFunction) const
{
    const auto found = received.find (startFunction);
    // The pointer is to the map's own entry, whose contents change when the family's next good
    // image arrives.
    return found != received.end() ? &found->second : nullptr;
}

bool SimulatedUpdates::takeProgrammedVersion (juce::uint32 now, int& major, int& minor)
{
    // The signed difference stays right when the millisecond counter wraps: with programmedAt
    // 0xFFFFFFF0 and now 5 it is 21, so the time has passed.
    if (! programming || (juce::int32) (now - programmedAt) < 0)
        return false;

    programming = false;
    major = programmedMajor;
    minor = programmedMinor;
    return true;
}
