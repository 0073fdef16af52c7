#include "SimulatedParameters.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int channelCount = 4;
constexpr int parameterCount = 64;
constexpr int deviceNameBlock = 1, deviceNameParameter = 1348;
constexpr int fixedBlocks[] { 2, 199, 201 };
constexpr int gridRows = 6;

template <size_t size>
void copyName (std::array<char, size>& field, const juce::String& text)
{
    field.fill (0);
    const auto* utf8 = text.toRawUTF8();
    std::memcpy (field.data(), utf8, std::min (size, std::strlen (utf8)));
}

template <size_t size>
juce::String readName (const std::array<char, size>& field)
{
    return juce::String (std::string (field.data(), ::strnlen (field.data(), size)));
}

void putInt (juce::uint8* data, int offset, juce::int32 value)
{
    std::memcpy (data + offset, &value, sizeof (value));
}

void putText (ParamMessage& reply, const juce::String& text)
{
    const auto length = juce::jmin ((int) text.getNumBytesAsUTF8(), ParamMessage::maxDataLength);
    std::memcpy (reply.data, text.toRawUTF8(), (size_t) length);
    reply.length = length;
}
} // namespace

const std::vector<juce::uint16>& SimulatedParameters::getStartingBlocks()
{
    static const std::vector<juce::uint16> starting { 3, 10, 42 };
    return starting;
}

SimulatedParameters::SimulatedParameters() : presetNames ((size_t) presetCount)
{
    for (int i = 0; i < presetCount; ++i)
        copyName (presetNames[(size_t) i], "Preset " + juce::String (i));

    for (int i = 0; i < sceneCount; ++i)
        copyName (sceneNames[(size_t) i], "Scene " + juce::String (i + 1));

    const auto& starting = getStartingBlocks();

    for (size_t cell = 0; cell < starting.size(); ++cell)
    {
        grid[cell] = starting[cell];
        inputMasks[cell] = 1;
    }

    for (auto id : starting)
        blocks[id] = {};

    for (auto id : fixedBlocks)
        blocks[id] = {};
}

float SimulatedParameters::getValue (int block, int channel, int parameter) const
{
    const auto found = values.find ({ block, channel, parameter });
    float value = 0.0f;

    if (found != values.end())
        std::memcpy (&value, &found->second, sizeof (value));

    return value;
}

juce::uint32 SimulatedParameters::valueBits (int block, int parameter) const
{
    const auto channel = hasBlock (block) ? blocks.at (block).channel : 0;
    const auto found = values.find ({ block, channel, parameter });
    return found != values.end() ? found->second : 0;
}

void SimulatedParameters::answer (const ParamMessage& request, ParamMessage& reply)
{
    reply = request;
    reply.status = 0;
    reply.length = 0;

    switch (request.kind)
    {
        case blockRecord:
            if (hasBlock (request.a))
                writeBlockRecord (request.a, reply);
            else
                reply.status = unsupportedStatus;
            return;

        case presetStatus:
            writePresetStatus (reply);
            return;

        case setValue:
        {
            const auto channel = hasBlock (request.a) ? blocks[request.a].channel : 0;
            values[{ request.a, channel, request.b }] = request.value;
            edited = true;
            return;
        }

        case rawValue:
        {
            float value = 0.0f;
            const auto bits = valueBits (request.a, request.b);
            std::memcpy (&value, &bits, sizeof (value));
            reply.value = (juce::uint32) (juce::int32) value;
            return;
        }

        case valueWithText:
        {
            if (request.a == deviceNameBlock && request.b == deviceNameParameter)
            {
                putText (reply, deviceName);
                return;
            }

            float value = 0.0f;
            reply.value = valueBits (request.a, request.b);
            std::memcpy (&value, &reply.value, sizeof (value));
            putText (reply, juce::String (value, 2));
            return;
        }

        case bypass:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
                blocks[request.a].bypassed = request.value != 0 ? 1 : 0;
            return;

        case setChannel:
            if (! hasBlock (request.a) || request.value >= (juce::uint32) channelCount)
                reply.status = unsupportedStatus;
            else
                blocks[request.a].channel = (juce::int32) request.value;
            return;

        case changeScene:
            if (request.value >= (juce::uint32) sceneCount)
                reply.status = unsupportedStatus;
            else
                currentScene = (int) request.value;
            return;

        case changePreset:
            if (request.value >= (juce::uint32) presetCount)
                reply.status = unsupportedStatus;
            else
            {
                currentPreset = (int) request.value;
                edited = false;
            }
            return;

        case toggleBypass:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
                blocks[request.a].bypassed ^= 1;
            return;

        case readChannel:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
                reply.value = (juce::uint32) blocks[request.a].channel;
            return;

        case savePreset:
            if (request.value >= (juce::uint32) presetCount)
                reply.status = unsupportedStatus;
            else
            {
                presetNames[(size_t) request.value] = presetNames[(size_t) currentPreset];
                currentPreset = (int) request.value;
                edited = false;
            }
            return;

        case sceneName:
            if (! juce::isPositiveAndBelow (request.b, sceneCount))
                reply.status = unsupportedStatus;
            else
            {
                auto& name = sceneNames[(size_t) request.b];
                name.fill (0);
                std::memcpy (name.data(), request.data, (size_t) juce::jlimit (0, nameLength, (int) request.length));
                edited = true;
            }
            return;

        case selectCell:
        case insertBlock:
        case deleteBlock:
        case resetBlock:
        case connectCells:
        case moveBlock:
        case swapBlocks:
            answerGridEdit (request, reply);
            return;

        case presetName:
        {
            const auto length = juce::jlimit (0, nameLength, (int) request.length);
            auto& name = presetNames[(size_t) currentPreset];
            name.fill (0);
            std::memcpy (name.data(), request.data, (size_t) length);
            edited = true;
            return;
        }

        default:
            reply.status = unsupportedStatus;
            return;
    }
}

void SimulatedParameters::answerGridEdit (const ParamMessage& request, ParamMessage& reply)
{
    const auto isCell = [] (juce::int64 cell) { return juce::isPositiveAndBelow (cell, (juce::int64) gridCells); };

    switch (request.kind)
    {
        case selectCell:
            if (! isCell (request.value))
                reply.status = unsupportedStatus;
            else
                selectedCell = (int) request.value;
            break;

        case insertBlock:
            if (request.a <= 0 || hasBlock (request.a) || grid[(size_t) selectedCell] != 0)
                reply.status = unsupportedStatus;
            else
            {
                grid[(size_t) selectedCell] = (juce::uint16) request.a;
                blocks[request.a] = {};
            }
            break;

        case deleteBlock:
            removeBlockAt (selectedCell);
            break;

        case resetBlock:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
            {
                for (auto it = values.begin(); it != values.end();)
                    it = std::get<0> (it->first) == request.a ? values.erase (it) : std::next (it);

                blocks[request.a] = {};
            }
            break;

        case connectCells:
        {
            const auto from = request.length >= 2 ? (int) request.data[0] : -1;
            const auto to = request.length >= 2 ? (int) request.data[1] : -1;

            if (! isCell (from) || ! isCell (to) || to / gridRows != from / gridRows + 1
                || (request.value != connect && request.value != disconnect))
            {
                reply.status = unsupportedStatus;
                break;
            }

            const auto bit = (juce::uint16) (1 << (from % gridRows));
            auto& mask = inputMasks[(size_t) to];
            mask = (juce::uint16) (request.value == connect ? (mask | bit) : (mask & ~bit));
            break;
        }

        case moveBlock:
            lastMove = request.value;
            break;

        case swapBlocks:
        {
            const auto first = request.length >= 2 ? (int) request.data[0] : -1;
            const auto second = request.length >= 2 ? (int) request.data[1] : -1;

            if (! isCell (first) || ! isCell (second))
                reply.status = unsupportedStatus;
            else
                std::swap (grid[(size_t) first], grid[(size_t) second]);
            break;
        }

        default:
            reply.status = unsupportedStatus;
            break;
    }

    if (reply.status == 0 && request.kind != selectCell)
        edited = true;
}

void SimulatedParameters::removeBlockAt (int cell)
{
    const auto id = grid[(size_t) cell];
    grid[(size_t) cell] = 0;
    inputMasks[(size_t) cell] = 0;

    if (id != 0 && std::find (grid.begin(), grid.end(), id) == grid.end())
        blocks.erase (id);
}

int SimulatedParameters::getBlockAt (int cell) const
{
    return juce::isPositiveAndBelow (cell, gridCells) ? grid[(size_t) cell] : 0;
}

int SimulatedParameters::getInputMask (int cell) const
{
    return juce::isPositiveAndBelow (cell, gridCells) ? inputMasks[(size_t) cell] : 0;
}

int SimulatedParameters::getBlockChannel (int block) const
{
    return hasBlock (block) ? blocks.at (block).channel : -1;
}

int SimulatedParameters::getBlockBypassed (int block) const
{
    return hasBlock (block) ? blocks.at (block).bypassed : -1;
}

juce::String SimulatedParameters::getPresetName (int preset) const
{
    if (! juce::isPositiveAndBelow (preset, presetCount))
        return {};

    return readName (presetNames[(size_t) preset]);
}

juce::String SimulatedParameters::getSceneName (int scene) const
{
    if (! juce::isPositiveAndBelow (scene, sceneCount))
        return {};

    return readName (sceneNames[(size_t) scene]);
}

void SimulatedParameters::writeBlockRecord (int id, ParamMessage& reply) const
{
    const auto& block = blocks.at (id);
    std::memset (reply.data, 0, blockRecordSize);
    const auto blockId = (juce::uint16) id;
    std::memcpy (reply.data, &blockId, sizeof (blockId));
    putInt (reply.data, 16, block.channel);
    putInt (reply.data, 20, block.bypassed);
    putInt (reply.data, 24, channelCount);
    putInt (reply.data, 28, parameterCount);
    reply.length = blockRecordLength;
}

void SimulatedParameters::writePresetStatus (ParamMessage& reply) const
{
    std::memset (reply.data, 0, presetStatusSize);
    putInt (reply.data, 0, currentPreset);
    putInt (reply.data, 4, edited ? 1 : 0);
    putInt (reply.data, 8, currentScene);
    std::memcpy (reply.data + 16, presetNames[(size_t) currentPreset].data(), nameLength);

    for (int scene = 0; scene < sceneCount; ++scene)
        std::memcpy (reply.data + 48 + nameLength * scene, sceneNames[(size_t) scene].data(), nameLength);

    for (int cell = 0; cell < gridCells; ++cell)
    {
        const juce::uint16 entry[2] { grid[(size_t) cell], inputMasks[(size_t) cell] };
        std::memcpy (reply.data + 304 + 4 * cell, entry, sizeof (entry));
    }

    reply.length = presetStatusSize;
}
