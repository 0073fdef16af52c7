/*
 * Serves one request at a time out of state held by the SimulatedParameters owner, adding only two
 * counters of its own. Value writes are split off first: storeValue turns the written bits into
 * device units, limits and stores them under block, channel and parameter, then builds the echo
 * and its display text from what was stored. The other kinds pass through one switch that reads
 * the owner, changes scenes or links, or makes up moving data. That data depends on the two
 * counters rather than on time, so meters and the analyzer advance only when they are polled.
 * Floats travel as raw bits in the message's value field.
 */
#include "SimulatedPanelRequests.h"

#include "SimulatedBlockTypes.h"
#include "SimulatedParameters.h"
#include "protocol/BlockTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/** The value kind of an on/off parameter. */
constexpr int onOffKind = 13;

/** True for a parameter of whole values: one with value names or of an integer value kind. */
bool holdsWholeValues (const SimulatedDefinitions::Definition& definition)
{
    // Kind 13, the on/off kind, is left out because stepping tests for it first and jumps straight
    // to one end of the range.
    constexpr int wholeKinds[] { 1, 2, 10, 11, 12, 14 };
    return ! definition.valueNames.isEmpty()
           || std::find (std::begin (wholeKinds), std::end (wholeKinds), definition.kind) != std::end (wholeKinds);
}

/** The block of the device's global settings. */
constexpr int globalBlock = 1, footControllerBlock = 199;

/** The modes of a global-block command. */
constexpr int linkMode = 0, loadMode = 1, linkAndLoadMode = 2;

// Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f, where a cast
// would give 1065353216.0f.
float toFloat (juce::uint32 bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

using Parameters = SimulatedParameters;
constexpr auto tunerBlock = Parameters::tunerBlock, firstTunerReading = Parameters::firstTunerReading,
               lastTunerReading = Parameters::lastTunerReading;
constexpr auto tunerOffsetsParameter = Parameters::tunerOffsetsParameter,
               tunerNoteNameParameter = Parameters::tunerNoteNameParameter;
constexpr auto modifierMarkerParameter = Parameters::modifierMarkerParameter,
               modifierMinParameter = Parameters::modifierMinParameter,
               modifierMaxParameter = Parameters::modifierMaxParameter;
constexpr auto tempoBlock = Parameters::tempoBlock, tempoParameter = Parameters::tempoParameter;
constexpr auto deviceNameParameter = Parameters::deviceNameParameter, deviceNameLength = Parameters::deviceNameLength;
constexpr auto sceneCount = Parameters::sceneCount, graphPoints = Parameters::graphPoints,
               graphTraces = Parameters::graphTraces, globalBlockCount = Parameters::globalBlockCount;
constexpr auto switchTextsLayoutParameter = Parameters::switchTextsLayoutParameter;
constexpr auto unsupportedStatus = Parameters::unsupportedStatus;
} // namespace

// Only a reference is kept, so the parameters must outlive this object.
SimulatedPanelRequests::SimulatedPanelRequests (SimulatedParameters& parametersToServe) : owner (parametersToServe) {}

// Writes only the reply fields that a kind needs and leaves the reply untouched whenever it
// returns false. True means that an answer was made, not that the request succeeded: a refused
// global-block command also returns true and carries its refusal in reply.status.
bool SimulatedPanelRequests::answer (const ParamMessage& request, ParamMessage& reply)
{
    const auto kind = request.kind;

    // Writes are taken before the switch and are always answered, even for a parameter without a
    // definition. The plain set kinds must stay one unbroken run of numbers for this range test to
    // hold.
    if ((kind >= paramKindSetValue && kind <= paramKindLastSetValue) || kind == paramKindSetNormalizedValue)
    {
        storeValue (request, reply);
        return true;
    }

    switch (kind)
    {
        case paramKindNormalizedValue:
            if (request.a == tunerBlock && request.b >= firstTunerReading && request.b <= lastTunerReading)
            {
                if (! owner.tunerActive)
                    return false;

                // The order here must follow the parameter ids, since the id minus
                // firstTunerReading is the index: the third id gives cents.
                const float readings[] { owner.tunerReading.note, owner.tunerReading.frequency, owner.tunerReading.cents,
                                         owner.tunerReading.string };
                std::memcpy (&reply.value, &readings[request.b - firstTunerReading], sizeof (float));
                return true;
            }

            // The tuner page reads the offsets switch and the note-name style as places 0..1 of
            // their ranges, though the Global block keeps records.
            if (request.a == globalBlock && (request.b == tunerOffsetsParameter || request.b == tunerNoteNameParameter))
            {
                SimulatedDefinitions::Definition definition;
                const auto value = owner.getValue (request.a, 0, request.b);
                // In a range of 0 to 4 a value of 3 becomes 0.75. Without a definition, or with an
                // empty range, the value goes out as it is, which also avoids dividing by zero.
                const auto place = owner.findDefinition (request.a, request.b, definition) && definition.maximum > definition.minimum
                                       ? (value - definition.minimum) / (definition.maximum - definition.minimum)
                                       : value;
                std::memcpy (&reply.value, &place, sizeof (place));
                return true;
            }

            // This has to come before the general normalised answer, which would return a fixed
            // stored value. The step of 0.3 radians gives a full swing in about 21 requests, and
            // the first one answers about 0.65. The counter is shared with the level meters, so
            // polling those moves this position too.
            if (owner.isModifierAttached (request.a) && request.b == modifierMarkerParameter)
            {
                // The modifier's input as its controller moves: a position that wanders 0..1.
                const auto position = 0.5f + 0.5f * std::sin (0.3f * (float) ++meterSteps);
                std::memcpy (&reply.value, &position, sizeof (position));
                return true;
            }

            // The parameter id is added to the phase so that an output's left and right meters, 16
            // and 17, do not move in step. At 0.9 radians per request a swing takes about seven
            // requests, counted over all meters together.
            if (isMeterParameter (request.a, request.b))
            {
                // An output meters only what reaches it: off the grid it has nothing to report.
                if (isOutputMeter (request.a, request.b) && ! owner.hasBlock (request.a))
                    return false;

                // A level that swings between 0.05 and 0.95 as the meter is polled.
                const auto level = 0.5f + 0.45f * std::sin (0.9f * (float) ++meterSteps + (float) request.b);
                std::memcpy (&reply.value, &level, sizeof (level));
                return true;
            }

            {
                // The remaining parameters answer from the block's current channel, the same one
                // storeValue writes to.
                const auto normalised = owner.getNormalisedValue (request.a, owner.blockState (request.a).channel, request.b);
                std::memcpy (&reply.value, &normalised, sizeof (normalised));
            }
            return true;

        // The return value is the whole answer here; reply.value is not filled in.
        case paramKindBlockShown: return owner.hasBlock (request.a);

        case paramKindResult: return true;

        case paramKindCpuLoad:
        {
            const auto load = owner.getCpuLoad();
            std::memcpy (&reply.value, &load, sizeof (load));
            return true;
        }

        // Kind 0 on the tempo or a character of the device name asks the device to report it
        // again; nothing else is asked so.
        case 0:
            return (request.a == tempoBlock && request.b == tempoParameter)
                   || (request.a == 1 && request.b >= deviceNameParameter && request.b < deviceNameParameter + deviceNameLength);

        case paramKindSceneChannel:
        case paramKindSceneBypass:
        case paramKindGlobalLink:
        {
            // A scene byte asks about that scene; without one the current scene is meant.
            const auto scene = kind != paramKindGlobalLink && request.length > 0 ? (int) request.data[0] : owner.currentScene;

            // The scene byte comes from the request, so it is checked before it is used to look up
            // the block's state.
            if (! owner.hasBlock (request.a) || ! juce::isPositiveAndBelow (scene, sceneCount))
                return false;

            // An unlinked block answers -1 to the link query.
            const auto block = owner.blockState (request.a, scene);
            const auto link = owner.getGlobalNumber (request.a);
            // The field is unsigned, so -1 leaves as 0xFFFFFFFF and must be read back as a signed
            // number. A bypassed block answers 1.
            reply.value =
                (juce::uint32) (kind == paramKindSceneChannel
                                    ? block.channel
                                    : (kind == paramKindSceneBypass ? block.bypassed : (link != 0 ? link : -1)));
            return true;
        }

        case paramKindGraphChange:
        case paramKindGraphData:
        {
            // A modifier is not a block on the grid, so it needs its own test to be allowed a
            // graph.
            if ((! owner.hasBlock (request.a) && ! owner.isModifierAttached (request.a)) || ! juce::isPositiveAndBelow (request.b, graphTraces))
                return false;

            // Asking for the change number is what advances the analyzer's frame. Asking for the
            // data alone draws the same frame again.
            if (kind == paramKindGraphChange)
            {
                // The analyzer's spectrum is live: a new frame with every look.
                reply.value = (juce::uint32) (isAnalyzer (request.a) ? ++analyzerFrames : owner.getChangeCounter (request.a));
                return true;
            }

            const auto trace = getGraphTrace (request.a, request.b);
            // The length counts bytes, four for each float, and the whole trace must fit in
            // reply.data. Keep that in mind before raising graphPoints.
            reply.length = (juce::int32) (trace.size() * sizeof (float));
            std::memcpy (reply.data, trace.data(), (size_t) reply.length);
            return true;
        }

        case paramKindSetSceneChannel:
        case paramKindSetSceneBypass:
            // The first data byte names the scene and the value carries the channel or bypass
            // state. Unlike the queries, a write without a scene byte is refused and does not fall
            // back to the current scene. The length is tested first so that the byte is read only
            // when it was sent.
            return request.length > 0
                   && (kind == paramKindSetSceneChannel ? owner.setSceneChannel (request.a, (int) request.data[0], request.value)
                                                        : owner.setSceneBypass (request.a, (int) request.data[0], request.value != 0));

        case paramKindBlockCommand: linkGlobalBlock (request, reply); return true;

        case paramKindObjectValue:
            // The global settings and the objects that keep records (the per-preset switches
            // among them) count their changes too.
            if (! owner.hasBlock (request.a) && ! SimulatedParameters::isGlobalBlock (request.a) && ! SimulatedParameters::keepsRecords (request.a))
                return false;

            reply.value = (juce::uint32) owner.getChangeCounter (request.a);
            return true;

        default:
            return false;
    }
}

void SimulatedPanelRequests::storeValue (const ParamMessage& request, ParamMessage& reply)
{
    const auto channel = owner.blockState (request.a).channel;
    const std::tuple<int, int, int> key { request.a, channel, request.b };
    SimulatedDefinitions::Definition definition;
    const auto defined = owner.findDefinition (request.a, request.b, definition);
    // A definition may run downwards, with its minimum above its maximum. Sorting the ends keeps
    // the limits valid for jlimit: 10 to -10 becomes low -10 and high 10.
    const auto low = juce::jmin (definition.minimum, definition.maximum);
    const auto high = juce::jmax (definition.minimum, definition.maximum);
    const auto span = high - low;
    const auto written = toFloat (request.value);
    // Read before the store is changed, because steps start from this value and a NaN write falls
    // back to it.
    const auto current = owner.getValue (request.a, channel, request.b);
    auto echoNormalised = true;
    float stored = written;

    switch (request.kind)
    {
        case paramKindSetNormalizedValue:
            // NaN is replaced first because it fails every comparison and would pass through
            // jlimit unchanged. In a range of -20 to 20, a written 0.75 stores 10.
            stored = low + span * juce::jlimit (0.0f, 1.0f, std::isnan (written) ? 0.0f : written);
            break;

        case paramKindResetValue: stored = defined ? SimulatedParameters::getDefaultValue (definition) : 0.0f; break;

        case paramKindStepUpCoarse:
        case paramKindStepDownCoarse:
        case paramKindStepUpFine:
        case paramKindStepDownFine:
        {
            const auto up = request.kind == paramKindStepUpCoarse || request.kind == paramKindStepUpFine;
            const auto fine = request.kind == paramKindStepUpFine || request.kind == paramKindStepDownFine;
            // An on/off value goes straight to an end of its range. Whole values move by one,
            // coarse or fine alike, after rounding away any fraction. Others move by a hundredth
            // or a thousandth of the range: from 0 to 10 that is 0.1 or 0.01. Steps past an end
            // are caught by the limit below, so they stop there and do not wrap round.
            if (definition.kind == onOffKind)
                stored = up ? high : low;
            else if (holdsWholeValues (definition))
                stored = std::round (current) + (up ? 1.0f : -1.0f);
            else
                stored = current + (up ? 1.0f : -1.0f) * span / (fine ? 1000.0f : 100.0f);

            break;
        }

        default: // 9, 14 and 16: a value in device units
            echoNormalised = false;
            stored = std::isnan (written) ? current : written;
            break;
    }

    // Only a write in device units can mean off by -1. A step or a normalised write that happens
    // to land on -1 stays an ordinary value.
    const auto switchedOff = ! echoNormalised && defined && definition.offValue.has_value() && stored == -1.0f;

    if (switchedOff)
        stored = *definition.offValue;

    // These two cases skip the limit below: an off value may lie outside the range and would
    // otherwise be pulled to its nearer end, and a record must keep exactly what was written.
    const auto keptAsWritten = switchedOff || (! echoNormalised && SimulatedParameters::keepsRecordAt (request.a, request.b));

    if (defined && ! keptAsWritten)
        stored = juce::jlimit (low, high, stored);

    // Stores the float's bits under block, channel and parameter; the first write to a key creates
    // its entry.
    std::memcpy (&owner.storeFor (request.a)[key], &stored, sizeof (stored));
    // Drops any raw value held under the same key, so it cannot remain beside the newly stored
    // one.
    owner.rawValues.erase (key);

    owner.noteEdit (request.a);

    // The layout whose switch texts the foot controller reports is a choice of what to read,
    // not a change of the layouts.
    if (request.a != footControllerBlock || request.b != switchTextsLayoutParameter)
        owner.noteChange (request.a);

    // Taken after the store, so the caller sees the limited value: writing 12 in device units to a
    // range of 0 to 10 echoes 10. The display text is read back from the store as well, so it must
    // also come after it.
    const auto echo = echoNormalised ? owner.getNormalisedValue (request.a, channel, request.b) : stored;
    std::memcpy (&reply.value, &echo, sizeof (echo));
    writeValueText (request.a, request.b, reply);
}

void SimulatedPanelRequests::writeValueText (int block, int parameter, ParamMessage& reply) const
{
    const auto found = owner.displayTexts.find ({ block, parameter });

    // An entry wins over the value's description even when it is empty, which gives a reply with
    // no text.
    if (found != owner.displayTexts.end())
    {
        // Longer texts are cut to the bytes that a message can carry.
        reply.length = (juce::int32) juce::jmin (found->second.getSize(), (size_t) ParamMessage::maxDataLength);

        if (reply.length > 0) // an empty text's block holds no data to copy from
            std::memcpy (reply.data, found->second.getData(), (size_t) reply.length);

        return;
    }

    const auto text = owner.describeValue (block, parameter, toFloat (owner.valueBits (block, parameter)));
    // Counts UTF-8 bytes, not characters, and leaves out the closing zero: an é takes two.
    reply.length = (juce::int32) text.getNumBytesAsUTF8();
    std::memcpy (reply.data, text.toRawUTF8(), (size_t) reply.length);
}

void SimulatedPanelRequests::linkGlobalBlock (const ParamMessage& request, ParamMessage& reply)
{
    const auto mode = request.b;
    // Widened to 64 bits so that 0xFFFFFFFF is compared as 4294967295 and refused by the upper
    // bound.
    const auto number = (juce::int64) request.value;

    // All checks come before the first change, so a refused command alters nothing. Zero is
    // accepted as a number, and the link query reports it as unlinked.
    if (! owner.hasBlock (request.a) || mode < linkMode || mode > linkAndLoadMode || number < 0 || number > globalBlockCount)
    {
        reply.status = unsupportedStatus;
        return;
    }

    if (mode == linkMode || mode == linkAndLoadMode)
        owner.globalNumbers[request.a] = (int) number;

    // The global block's values are keyed by number and parameter. Each one is copied under this
    // block's current channel, so the other channels, and parameters the global block does not
    // hold, keep their values.
    if (mode == loadMode || mode == linkAndLoadMode)
    {
        auto& store = owner.storeFor (request.a);
        const auto channel = owner.blockState (request.a).channel;

        for (const auto& [key, bits] : owner.globalBlockValues)
            if (key.first == (int) number)
                store[{ request.a, channel, key.second }] = bits;
    }

    owner.noteChange (request.a);
}

bool SimulatedPanelRequests::isMeterParameter (int block, int parameter)
{
    // The same id can mean something else on another type of block, so these numbers count only
    // together with the block type: 22 is a meter on a looper alone.
    constexpr int gainMonitor = 125, toneMonitor = 126, looperLevel = 22;
    const auto* row = SimulatedBlockTypes::findByEffectId (block);

    if (row == nullptr)
        return false;

    return (row->type == BlockType::amplifier && (parameter == gainMonitor || parameter == toneMonitor))
           || (row->type == BlockType::looper && parameter == looperLevel) || isOutputMeter (block, parameter);
}

bool SimulatedPanelRequests::isOutputMeter (int block, int parameter)
{
    constexpr int leftMeter = 16, rightMeter = 17;
    const auto* row = SimulatedBlockTypes::findByEffectId (block);

    // Relies on the output types following one another in BlockType, from output1 to output4.
    return row != nullptr && row->type >= BlockType::output1 && row->type <= BlockType::output4
           && (parameter == leftMeter || parameter == rightMeter);
}

std::vector<float> SimulatedPanelRequests::getGraphTrace (int block, int trace) const
{
    std::vector<float> points ((size_t) graphPoints);

    // The peak moves five points per frame and wraps at the right edge, with the traces 17 points
    // apart: frame 2 of trace 1 puts it at point 27.
    if (isAnalyzer (block))
    {
        // Power per band: a slope from about -20 dB down to -90 dB with a peak that wanders.
        const auto peak = (float) ((analyzerFrames * 5 + trace * 17) % graphPoints);

        for (int i = 0; i < graphPoints; ++i)
        {
            // The peak adds 40 dB at its centre and about 15 dB six points away.
            const auto distance = ((float) i - peak) / 6.0f;
            const auto db = -20.0f - 70.0f * (float) i / (float) graphPoints + 40.0f * std::exp (-distance * distance);
            // Points are power ratios, hence the division by 10: -20 dB becomes 0.01.
            points[(size_t) i] = std::pow (10.0f, db / 10.0f);
        }

        return points;
    }

    if (owner.isModifierAttached (block))
    {
        // The modifier's mapping: its output from Min at the left to Max at the right.
        const auto low = owner.getNormalisedValue (block, 0, modifierMinParameter);
        // Both ends are read from channel 0. A Max below Min simply gives a falling line.
        const auto high = owner.getNormalisedValue (block, 0, modifierMaxParameter);

        for (int i = 0; i < graphPoints; ++i)
            points[(size_t) i] = low + (high - low) * (float) i / (float) (graphPoints - 1);

        return points;
    }

    if (const auto* row = SimulatedBlockTypes::findByEffectId (block); row != nullptr && row->type == BlockType::amplifier)
        return getAmpEqResponse (block);

    // A curve of the trace that moves with every change of the block.
    const auto offset = 0.01f * (float) owner.getChangeCounter (block);

    // Trace 0 climbs by 1 across the graph and trace 1 by 2. A change counter of 5 lifts either by
    // 0.05.
    for (int i = 0; i < graphPoints; ++i)
        points[(size_t) i] = (float) (trace + 1) * (float) i / (float) (graphPoints - 1) + offset;

    return points;
}

std::vector<float> SimulatedPanelRequests::getAmpEqResponse (int block) const
{
    // Each band is a bell an octave wide around its centre, 80 Hz doubling up to 10 kHz, on a
    // logarithmic axis from 20 Hz to 20 kHz; a point is the sum of the bands' gains there, with
    // the top and bottom of the graph at +12 and -12 dB.
    constexpr int firstBand = 61, bandCount = 8;
    constexpr double lowest = 20.0, highest = 20000.0, firstCentre = 80.0, fullScaleDb = 12.0;
    // The curve follows the current channel, so switching channels can change it without any edit
    // to a band.
    const auto channel = owner.blockState (block).channel;
    std::vector<float> points ((size_t) graphPoints);

    for (int i = 0; i < graphPoints; ++i)
    {
        // The position in octaves from the first centre, running from -2 at 20 Hz to about 7.97 at
        // 20 kHz. On this scale band n sits exactly at n, so the last centre is 80 times 2 to the
        // 7th, or 10240 Hz.
        const auto octaves = std::log2 (lowest / firstCentre) + std::log2 (highest / lowest) * i / (graphPoints - 1);
        double db = 0.0;

        for (int band = 0; band < bandCount; ++band)
        {
            const auto distance = octaves - band;
            // A band gives its full gain at its centre, about 61 % half an octave away and 14 % a
            // whole octave away.
            db += (double) owner.getValue (block, channel, firstBand + band) * std::exp (-2.0 * distance * distance);
        }

        // The sum is not limited, so a point can pass 1: two neighbouring bands at +12 dB reach
        // about 13.6 dB at either centre, or 1.14.
        points[(size_t) i] = (float) (db / fullScaleDb);
    }

    return points;
}

bool SimulatedPanelRequests::isAnalyzer (int block)
{
    const auto* row = SimulatedBlockTypes::findByEffectId (block);
    return row != nullptr && row->type == BlockType::realtimeAnalyzer;
}
