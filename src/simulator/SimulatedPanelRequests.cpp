#include "SimulatedParameters.h"

#include "SimulatedAmpTypes.h"
#include "SimulatedBlockTypes.h"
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
    constexpr int wholeKinds[] { 1, 2, 10, 11, 12, 14 };
    return ! definition.valueNames.isEmpty()
           || std::find (std::begin (wholeKinds), std::end (wholeKinds), definition.kind) != std::end (wholeKinds);
}

/** The block of the device's global settings. */
constexpr int globalBlock = 1, footControllerBlock = 199;

/** The modes of a global-block command. */
constexpr int linkMode = 0, loadMode = 1, linkAndLoadMode = 2;

float toFloat (juce::uint32 bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

bool SimulatedParameters::answerPanelRequest (const ParamMessage& request, ParamMessage& reply)
{
    const auto kind = request.kind;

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
                if (! tunerActive)
                    return false;

                const float readings[] { tunerReading.note, tunerReading.frequency, tunerReading.cents,
                                         tunerReading.string };
                std::memcpy (&reply.value, &readings[request.b - firstTunerReading], sizeof (float));
                return true;
            }

            // The tuner page reads the offsets switch and the note-name style as places 0..1 of
            // their ranges, though the Global block keeps records.
            if (request.a == globalBlock && (request.b == tunerOffsetsParameter || request.b == tunerNoteNameParameter))
            {
                SimulatedDefinitions::Definition definition;
                const auto value = getValue (request.a, 0, request.b);
                const auto place = findDefinition (request.a, request.b, definition) && definition.maximum > definition.minimum
                                       ? (value - definition.minimum) / (definition.maximum - definition.minimum)
                                       : value;
                std::memcpy (&reply.value, &place, sizeof (place));
                return true;
            }

            if (isModifierAttached (request.a) && request.b == modifierMarkerParameter)
            {
                // The modifier's input as its controller moves: a position that wanders 0..1.
                const auto position = 0.5f + 0.5f * std::sin (0.3f * (float) ++meterSteps);
                std::memcpy (&reply.value, &position, sizeof (position));
                return true;
            }

            if (isMeterParameter (request.a, request.b))
            {
                // An output meters only what reaches it: off the grid it has nothing to report.
                if (isOutputMeter (request.a, request.b) && ! hasBlock (request.a))
                    return false;

                // A level that swings between 0.05 and 0.95 as the meter is polled.
                const auto level = 0.5f + 0.45f * std::sin (0.9f * (float) ++meterSteps + (float) request.b);
                std::memcpy (&reply.value, &level, sizeof (level));
                return true;
            }

            {
                const auto normalised = getNormalisedValue (request.a, blockState (request.a).channel, request.b);
                std::memcpy (&reply.value, &normalised, sizeof (normalised));
            }
            return true;

        case paramKindBlockShown: return hasBlock (request.a);

        case paramKindResult: return true;

        case paramKindCpuLoad:
        {
            const auto load = getCpuLoad();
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
            const auto scene = kind != paramKindGlobalLink && request.length > 0 ? (int) request.data[0] : currentScene;

            if (! hasBlock (request.a) || ! juce::isPositiveAndBelow (scene, sceneCount))
                return false;

            // An unlinked block answers -1 to the link query.
            const auto block = blockState (request.a, scene);
            const auto link = getGlobalNumber (request.a);
            reply.value =
                (juce::uint32) (kind == paramKindSceneChannel
                                    ? block.channel
                                    : (kind == paramKindSceneBypass ? block.bypassed : (link != 0 ? link : -1)));
            return true;
        }

        case paramKindGraphChange:
        case paramKindGraphData:
        {
            if ((! hasBlock (request.a) && ! isModifierAttached (request.a)) || ! juce::isPositiveAndBelow (request.b, graphTraces))
                return false;

            if (kind == paramKindGraphChange)
            {
                // The analyzer's spectrum is live: a new frame with every look.
                reply.value = (juce::uint32) (isAnalyzer (request.a) ? ++analyzerFrames : getChangeCounter (request.a));
                return true;
            }

            const auto trace = getGraphTrace (request.a, request.b);
            reply.length = (juce::int32) (trace.size() * sizeof (float));
            std::memcpy (reply.data, trace.data(), (size_t) reply.length);
            return true;
        }

        case paramKindSetSceneChannel:
        case paramKindSetSceneBypass:
            return request.length > 0
                   && (kind == paramKindSetSceneChannel ? setSceneChannel (request.a, (int) request.data[0], request.value)
                                                        : setSceneBypass (request.a, (int) request.data[0], request.value != 0));

        case paramKindBlockCommand: linkGlobalBlock (request, reply); return true;

        case paramKindObjectValue:
            // The global settings and the objects that keep records (the per-preset switches
            // among them) count their changes too.
            if (! hasBlock (request.a) && ! isGlobalBlock (request.a) && ! keepsRecords (request.a))
                return false;

            reply.value = (juce::uint32) getChangeCounter (request.a);
            return true;

        default:
            return false;
    }
}

void SimulatedParameters::storeValue (const ParamMessage& request, ParamMessage& reply)
{
    const auto channel = blockState (request.a).channel;
    const std::tuple<int, int, int> key { request.a, channel, request.b };
    SimulatedDefinitions::Definition definition;
    const auto defined = findDefinition (request.a, request.b, definition);
    const auto low = juce::jmin (definition.minimum, definition.maximum);
    const auto high = juce::jmax (definition.minimum, definition.maximum);
    const auto span = high - low;
    const auto written = toFloat (request.value);
    const auto current = getValue (request.a, channel, request.b);
    auto echoNormalised = true;
    float stored = written;

    switch (request.kind)
    {
        case paramKindSetNormalizedValue:
            stored = low + span * juce::jlimit (0.0f, 1.0f, std::isnan (written) ? 0.0f : written);
            break;

        case paramKindResetValue: stored = defined ? getDefaultValue (definition) : 0.0f; break;

        case paramKindStepUpCoarse:
        case paramKindStepDownCoarse:
        case paramKindStepUpFine:
        case paramKindStepDownFine:
        {
            const auto up = request.kind == paramKindStepUpCoarse || request.kind == paramKindStepUpFine;
            const auto fine = request.kind == paramKindStepUpFine || request.kind == paramKindStepDownFine;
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

    const auto switchedOff = ! echoNormalised && defined && definition.offValue.has_value() && stored == -1.0f;

    if (switchedOff)
        stored = *definition.offValue;

    const auto keptAsWritten = switchedOff || (! echoNormalised && keepsRecordAt (request.a, request.b));

    if (defined && ! keptAsWritten)
        stored = juce::jlimit (low, high, stored);

    std::memcpy (&storeFor (request.a)[key], &stored, sizeof (stored));
    rawValues.erase (key);

    noteEdit (request.a);

    // The layout whose switch texts the foot controller reports is a choice of what to read,
    // not a change of the layouts.
    if (request.a != footControllerBlock || request.b != switchTextsLayoutParameter)
        noteChange (request.a);

    const auto echo = echoNormalised ? getNormalisedValue (request.a, channel, request.b) : stored;
    std::memcpy (&reply.value, &echo, sizeof (echo));
    writeValueText (request.a, request.b, reply);
}

bool SimulatedParameters::softResetAmpChannel (int block)
{
    const auto* type = SimulatedBlockTypes::findByEffectId (block);

    if (type == nullptr || type->type != BlockType::amplifier || ! hasBlock (block))
        return false;

    const auto channel = blockState (block).channel;
    auto& values = storeFor (block);

    for (int parameter = 0; parameter < type->parameterCount; ++parameter)
    {
        if (parameter == SimulatedAmpTypes::typeParameterId)
            continue;

        const std::tuple<int, int, int> key { block, channel, parameter };
        SimulatedDefinitions::Definition definition;
        rawValues.erase (key);

        if (! findDefinition (block, parameter, definition))
        {
            values.erase (key);
            continue;
        }

        const auto value = getDefaultValue (definition);
        std::memcpy (&values[key], &value, sizeof (value));
    }

    edited = true;
    noteChange (block);
    return true;
}

bool SimulatedParameters::copyChannel (int block, int sourceChannel, int destinationChannel)
{
    const auto count = getChannelCount (block);

    if (! hasBlock (block) || ! juce::isPositiveAndBelow (sourceChannel, count)
        || ! juce::isPositiveAndBelow (destinationChannel, count))
        return false;

    // A value never written reads as 0 in either channel, so the destination keeps only the
    // source's values.
    const auto copyInto = [&] (ValueStore& store)
    {
        std::vector<std::pair<std::tuple<int, int, int>, juce::uint32>> copied;

        for (auto it = store.begin(); it != store.end();)
        {
            const auto [storedBlock, channel, parameter] = it->first;

            if (storedBlock == block && channel == sourceChannel)
                copied.push_back ({ { block, destinationChannel, parameter }, it->second });

            it = storedBlock == block && channel == destinationChannel ? store.erase (it) : std::next (it);
        }

        store.insert (copied.begin(), copied.end());
    };

    copyInto (storeFor (block));
    copyInto (rawValues);
    edited = true;
    noteChange (block);
    return true;
}

bool SimulatedParameters::findDefinition (int block, int parameter, SimulatedDefinitions::Definition& out) const
{
    if (const auto replaced = replacedDefinitions.find ({ block, parameter }); replaced != replacedDefinitions.end())
    {
        out = replaced->second;
        return true;
    }

    return SimulatedDefinitions::find (block, parameter, out);
}

float SimulatedParameters::getNormalisedValue (int block, int channel, int parameter) const
{
    SimulatedDefinitions::Definition definition;
    const auto defined = findDefinition (block, parameter, definition);

    if (keepsRecordAt (block, parameter) && ! (defined && definition.ranged))
        return getValue (block, channel, parameter);

    if (! defined || ! (definition.maximum > definition.minimum))
        return 0.0f;

    // Not clamped: a value a front-panel edit placed beyond the range reads as it is.
    const auto value = getValue (block, channel, parameter);
    return (value - definition.minimum) / (definition.maximum - definition.minimum);
}

float SimulatedParameters::getDefaultValue (const SimulatedDefinitions::Definition& definition) noexcept
{
    if (definition.initial.has_value())
        return *definition.initial;

    return juce::jlimit (juce::jmin (definition.minimum, definition.maximum),
                         juce::jmax (definition.minimum, definition.maximum), 0.0f);
}

bool SimulatedParameters::keepsRecords (int block) noexcept
{
    constexpr int recordBlocks[] { 1, 2, 199, 200, 201 };
    return std::find (std::begin (recordBlocks), std::end (recordBlocks), block) != std::end (recordBlocks);
}

bool SimulatedParameters::keepsRecordAt (int block, int parameter) noexcept
{
    constexpr int firstSequencerParameter = 34, lastStepParameter = 69, dampingParameter = 111, stepParameter = 127;
    const auto ranged = block == tempoBlock
                        && (parameter == tempoParameter
                            || (parameter >= firstSequencerParameter && parameter <= lastStepParameter)
                            || parameter == dampingParameter || parameter == stepParameter);

    return keepsRecords (block) && ! ranged;
}

void SimulatedParameters::writeValueText (int block, int parameter, ParamMessage& reply) const
{
    const auto found = displayTexts.find ({ block, parameter });

    if (found != displayTexts.end())
    {
        reply.length = (juce::int32) juce::jmin (found->second.getSize(), (size_t) ParamMessage::maxDataLength);
        std::memcpy (reply.data, found->second.getData(), (size_t) reply.length);
        return;
    }

    const auto text = describeValue (block, parameter, toFloat (valueBits (block, parameter)));
    reply.length = (juce::int32) text.getNumBytesAsUTF8();
    std::memcpy (reply.data, text.toRawUTF8(), (size_t) reply.length);
}

void SimulatedParameters::linkGlobalBlock (const ParamMessage& request, ParamMessage& reply)
{
    const auto mode = request.b;
    const auto number = (juce::int64) request.value;

    if (! hasBlock (request.a) || mode < linkMode || mode > linkAndLoadMode || number < 0 || number > globalBlockCount)
    {
        reply.status = unsupportedStatus;
        return;
    }

    if (mode == linkMode || mode == linkAndLoadMode)
        globalNumbers[request.a] = (int) number;

    if (mode == loadMode || mode == linkAndLoadMode)
    {
        auto& store = storeFor (request.a);
        const auto channel = blockState (request.a).channel;

        for (const auto& [key, bits] : globalBlockValues)
            if (key.first == (int) number)
                store[{ request.a, channel, key.second }] = bits;
    }

    noteChange (request.a);
}

void SimulatedParameters::storeGlobalBlockValue (int number, int parameter, float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    globalBlockValues[{ number, parameter }] = bits;
}

bool SimulatedParameters::isMeterParameter (int block, int parameter)
{
    constexpr int gainMonitor = 125, toneMonitor = 126, looperLevel = 22;
    const auto* row = SimulatedBlockTypes::findByEffectId (block);

    if (row == nullptr)
        return false;

    return (row->type == BlockType::amplifier && (parameter == gainMonitor || parameter == toneMonitor))
           || (row->type == BlockType::looper && parameter == looperLevel) || isOutputMeter (block, parameter);
}

bool SimulatedParameters::isOutputMeter (int block, int parameter)
{
    constexpr int leftMeter = 16, rightMeter = 17;
    const auto* row = SimulatedBlockTypes::findByEffectId (block);

    return row != nullptr && row->type >= BlockType::output1 && row->type <= BlockType::output4
           && (parameter == leftMeter || parameter == rightMeter);
}

//==============================================================================
void SimulatedParameters::setDisplayText (int block, int parameter, const juce::MemoryBlock& bytes)
{
    displayTexts[{ block, parameter }] = bytes;
}

juce::MemoryBlock SimulatedParameters::getDisplayText (int block, int parameter) const
{
    ParamMessage reply;
    writeValueText (block, parameter, reply);
    return { reply.data, (size_t) reply.length };
}

int SimulatedParameters::getChangeCounter (int block) const
{
    const auto found = changes.find (block);
    return found != changes.end() ? found->second : 0;
}

int SimulatedParameters::getGlobalNumber (int block) const
{
    const auto found = globalNumbers.find (block);
    return found != globalNumbers.end() ? found->second : 0;
}

std::vector<float> SimulatedParameters::getGraphTrace (int block, int trace) const
{
    std::vector<float> points ((size_t) graphPoints);

    if (isAnalyzer (block))
    {
        // Power per band: a slope from about -20 dB down to -90 dB with a peak that wanders.
        const auto peak = (float) ((analyzerFrames * 5 + trace * 17) % graphPoints);

        for (int i = 0; i < graphPoints; ++i)
        {
            const auto distance = ((float) i - peak) / 6.0f;
            const auto db = -20.0f - 70.0f * (float) i / (float) graphPoints + 40.0f * std::exp (-distance * distance);
            points[(size_t) i] = std::pow (10.0f, db / 10.0f);
        }

        return points;
    }

    if (isModifierAttached (block))
    {
        // The modifier's mapping: its output from Min at the left to Max at the right.
        const auto low = getNormalisedValue (block, 0, modifierMinParameter);
        const auto high = getNormalisedValue (block, 0, modifierMaxParameter);

        for (int i = 0; i < graphPoints; ++i)
            points[(size_t) i] = low + (high - low) * (float) i / (float) (graphPoints - 1);

        return points;
    }

    if (const auto* row = SimulatedBlockTypes::findByEffectId (block); row != nullptr && row->type == BlockType::amplifier)
        return getAmpEqResponse (block);

    // A curve of the trace that moves with every change of the block.
    const auto offset = 0.01f * (float) getChangeCounter (block);

    for (int i = 0; i < graphPoints; ++i)
        points[(size_t) i] = (float) (trace + 1) * (float) i / (float) (graphPoints - 1) + offset;

    return points;
}

std::vector<float> SimulatedParameters::getAmpEqResponse (int block) const
{
    // Each band is a bell an octave wide around its centre, 80 Hz doubling up to 10 kHz, on a
    // logarithmic axis from 20 Hz to 20 kHz; a point is the sum of the bands' gains there, with
    // the top and bottom of the graph at +12 and -12 dB.
    constexpr int firstBand = 61, bandCount = 8;
    constexpr double lowest = 20.0, highest = 20000.0, firstCentre = 80.0, fullScaleDb = 12.0;
    const auto channel = blockState (block).channel;
    std::vector<float> points ((size_t) graphPoints);

    for (int i = 0; i < graphPoints; ++i)
    {
        const auto octaves = std::log2 (lowest / firstCentre) + std::log2 (highest / lowest) * i / (graphPoints - 1);
        double db = 0.0;

        for (int band = 0; band < bandCount; ++band)
        {
            const auto distance = octaves - band;
            db += (double) getValue (block, channel, firstBand + band) * std::exp (-2.0 * distance * distance);
        }

        points[(size_t) i] = (float) (db / fullScaleDb);
    }

    return points;
}

//==============================================================================
juce::String SimulatedParameters::describeValue (int block, int parameter, float value) const
{
    SimulatedDefinitions::Definition definition;

    if (! findDefinition (block, parameter, definition))
        return juce::String (value, 2);

    if (! definition.valueNames.isEmpty() && std::isfinite (value) && std::isfinite (definition.minimum))
    {
        const auto index = (juce::int64) std::llround (value) - (juce::int64) std::llround (definition.minimum);

        if (juce::isPositiveAndBelow (index, (juce::int64) definition.valueNames.size()))
            return definition.valueNames[(int) index];
    }

    constexpr int wholeKinds[] { 1, 2, 10, 11, 12, 13, 14 };
    const auto shown = value * (float) (definition.displayScale != 0 ? definition.displayScale : 1);
    const auto number = std::find (std::begin (wholeKinds), std::end (wholeKinds), definition.kind) != std::end (wholeKinds)
                            ? juce::String (std::isfinite (shown) ? (juce::int64) std::llround (shown) + definition.textOffset : 0)
                            : juce::String (shown, 2);

    return definition.units.isEmpty() ? number : number + " " + definition.units;
}

bool SimulatedParameters::isAnalyzer (int block)
{
    const auto* row = SimulatedBlockTypes::findByEffectId (block);
    return row != nullptr && row->type == BlockType::realtimeAnalyzer;
}
