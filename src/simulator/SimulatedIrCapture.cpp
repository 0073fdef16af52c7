/*
 * Simulates a capture from start to pick-up: a request starts a busy period, and when that has run
 * out, the finished capture becomes an IR and a cab image that later requests fetch or save. No
 * timer runs; answer calls refresh first, and that call turns an elapsed busy time into a stored
 * result. The IR and the cab are set and cleared together, so both belong to the same capture. Cab
 * and raw IR messages are laid out by SimulatedDumps, the short results here.
 */
#include "SimulatedIrCapture.h"

#include "platform/MillisecondClock.h"
#include "protocol/IrCaptureMessages.h"
#include "protocol/IrScrambler.h"
#include "protocol/SysExFunctions.h"

#include <cmath>
#include <cstring>

namespace
{
namespace Fn = SysExFunction;

/** The header words of a cab image, and its tags. */
constexpr int headerWords = 8, nameBytes = 31;
constexpr juce::uint8 standardTag = SimulatedMemory::standardTag, fullResolutionTag = SimulatedMemory::highResTag;

/** The value of a reply that did what was asked, and of one that could not. */
constexpr int done = 0, notDone = 1;

juce::uint32 floatBits (float value)
{
    // Copies the bit pattern instead of converting the number, so 1.0 becomes 0x3F800000.
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The device's cab of an IR: the name blank-padded in bytes 0-30, the tag in byte 31, then the
    samples as singles. */
std::vector<juce::uint32> makeCabImage (const std::vector<float>& ir, int wordCount, juce::uint8 tag, const juce::String& name)
{
    std::vector<juce::uint32> words ((size_t) wordCount, 0);
    auto* header = reinterpret_cast<juce::uint8*> (words.data());

    for (int i = 0; i < nameBytes; ++i)
        header[i] = (juce::uint8) (i < name.length() ? name[i] : ' ');

    header[nameBytes] = tag;

    // Stops at whichever ends first, the image or the IR; words without a sample stay zero.
    for (int i = headerWords; i < wordCount && (size_t) (i - headerWords) < ir.size(); ++i)
        words[(size_t) i] = floatBits (ir[(size_t) (i - headerWords)]);

    return words;
}
} // namespace

SimulatedIrCapture::SimulatedIrCapture (SimulatedMemory& memoryToUse, const SimulatedDumps& dumpsToUse, juce::uint8 modelToUse)
    : memory (memoryToUse), dumps (dumpsToUse), model (modelToUse)
{
}

bool SimulatedIrCapture::isCaptureRequest (juce::uint8 function) noexcept
{
    return function == Fn::function40 || function == Fn::function3F;
}

std::vector<float> SimulatedIrCapture::makeSyntheticIr (int sampleCount)
{
    // A 1 kHz tone at 48 kHz that decays to about -60 dB in 2000 samples, after a short delay.
    constexpr int delay = 12;
    constexpr double decay = 290.0, cyclesPerSample = 1000.0 / 48000.0;
    std::vector<float> samples ((size_t) juce::jmax (0, sampleCount), 0.0f);

    // The first sample after the delay is 0.9. The envelope has fallen to exp (-2000 / 290), about
    // a thousandth of that, at sample 2012.
    for (int i = delay; i < sampleCount; ++i)
    {
        const auto t = (double) (i - delay);
        samples[(size_t) i] = (float) (0.9 * std::exp (-t / decay) * std::cos (juce::MathConstants<double>::twoPi * cyclesPerSample * t));
    }

    return samples;
}

void SimulatedIrCapture::clearFaults() noexcept
{
    statusSilent = false;
    rawIrCutShort = false;
    captureStoresNothing = false;
}

void SimulatedIrCapture::refresh()
{
    // busyMs is read here and not when the run starts, so setBusyMs also changes a run in
    // progress. A sweep merely stops being busy, while a capture goes on to store.
    if (! running || MillisecondClock::elapsedSince (startedAt) < busyMs)
        return;

    running = false;

    if (capturing)
        store();
}

void SimulatedIrCapture::store()
{
    if (captureStoresNothing)
    {
        ir.clear();
        cab.clear();
        return;
    }

    const auto samples = runFullResolution ? fullIrSamples : standardIrSamples;
    ir = makeSyntheticIr (samples);
    cab = runFullResolution ? makeCabImage (ir, SimulatedMemory::highResCabWords, fullResolutionTag, captureName)
                            : makeCabImage (ir, SimulatedMemory::standardCabWords, standardTag, captureName);
}

juce::MidiMessage SimulatedIrCapture::result (juce::uint8 function, int code, int value) const
{
    const juce::uint8 payload[] { function, (juce::uint8) (code & 0x7F), (juce::uint8) (value & 0x7F) };
    juce::MidiMessage out;
    buildSysEx (out, Fn::result, payload, sizeof (payload), model);
    return out;
}

void SimulatedIrCapture::answer (const SysExReader& request, bool fullResolution, Replies& replies)
{
    refresh();

    if (request.getFunction() == Fn::function3F)
    {
        answerSave (request, replies);
        return;
    }

    const int code = request.byteAt (SysExFrame::payloadPosition);

    switch (code)
    {
        case IrCaptureCode::testSweep:
        case IrCaptureCode::capture:
            // A second start is turned down and leaves the running one's start time and type as
            // they are.
            if (running)
            {
                replies.push_back (result (Fn::function40, code, notDone));
                return;
            }

            running = true;
            capturing = code == IrCaptureCode::capture;
            // Kept from the start, because the IR type may be changed before store runs.
            runFullResolution = fullResolution;
            startedAt = MillisecondClock::getMilliseconds();
            replies.push_back (result (Fn::function40, code, done));
            return;

        case IrCaptureCode::status:
            if (! statusSilent)
                replies.push_back (result (Fn::function40, code, running ? 1 : 0));

            return;

        case IrCaptureCode::fetchCab:
        case IrCaptureCode::fetchPlenexCab:
        case IrCaptureCode::fetchRawIr:
        case IrCaptureCode::fetchPlenexRawIr:
            answerFetch (code, replies);
            return;

        default:
            replies.push_back (result (Fn::function40, code, notDone));
            return;
    }
}

void SimulatedIrCapture::answerFetch (int code, Replies& replies) const
{
    const auto fullResolutionAsked = code == IrCaptureCode::fetchPlenexCab || code == IrCaptureCode::fetchPlenexRawIr;
    // The IR's length tells its type: after a standard capture the comparison with fullIrSamples
    // is false, which matches only the codes that do not ask for full resolution.
    const auto stored = ! ir.empty() && ((int) ir.size() == fullIrSamples) == fullResolutionAsked;

    if (! stored)
    {
        replies.push_back (result (Fn::function40, code, notDone));
        return;
    }

    if (code == IrCaptureCode::fetchCab)
    {
        dumps.appendCab (0, cab, replies);
        return;
    }

    if (code == IrCaptureCode::fetchPlenexCab)
    {
        dumps.appendHighResCab (0, 0, cab, replies);
        return;
    }

    const auto count = rawIrCutShort ? ir.size() / 2 : ir.size();
    std::vector<juce::uint32> words (count);

    for (size_t i = 0; i < count; ++i)
        words[i] = floatBits (ir[i]);

    // Scrambles the copy, so the stored IR stays plain for the next fetch.
    IrScrambler::scrambleWords (words.data(), words.size());
    dumps.appendSecondLayoutCab (words, replies);
}

void SimulatedIrCapture::answerSave (const SysExReader& request, Replies& replies)
{
    const auto location = (int) request.septets (SysExFrame::payloadPosition, 2);
    juce::String name;

    for (int i = 0; i < irCaptureNameLength; ++i)
        name += juce::String::charToString ((juce::juce_wchar) (request.byteAt (SysExFrame::payloadPosition + 2 + i) & 0x7F));

    // The new name goes into a copy, so the captured cab keeps its own for later fetches and
    // saves. Byte 31, the tag, is left alone.
    auto image = cab;
    auto* header = reinterpret_cast<juce::uint8*> (image.data());

    if (! image.empty())
        for (int i = 0; i < nameBytes; ++i)
            header[i] = (juce::uint8) name[i];

    // The tests run from left to right, so storeCab is reached only with an image and a writable
    // location.
    const auto saved = ! image.empty() && SimulatedMemory::isWritableCab (location) && memory.storeCab (location, image);
    replies.push_back (result (Fn::function3F, IrCaptureCode::stored, saved ? done : notDone));
}
