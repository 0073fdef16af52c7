/*
 * Stores song, section and set list names as integer parameters, two UTF-8 bytes in each, and
 * answers requests for them. Writes go through the same storeValue as a set request, and reads
 * come back through getStoredInteger. Scene names take another path: they are read from the preset
 * memory and laid out in a fixed-size reply.
 */
#include "SimulatedParameters.h"

#include "SimulatedMemory.h"

#include <cstring>

namespace
{
/** Songs and set lists are values of the Global block. */
constexpr int songBlock = 1;

// True only for the parameter where a name begins, not for those inside it. The range test comes
// first, so the remainder is never taken of a negative offset.
bool isFirstOfName (int parameter, int first, int count) noexcept
{
    const auto offset = parameter - first;
    return juce::isPositiveAndBelow (offset, count * SimulatedParameters::nameParameterCount)
           && offset % SimulatedParameters::nameParameterCount == 0;
}
} // namespace

juce::String SimulatedParameters::getStoredName (int firstParameter) const
{
    // One byte more than a name can fill, so strlen finds a zero even after a full-length name.
    char bytes[2 * nameParameterCount + 1] {};

    for (int j = 0; j < nameParameterCount; ++j)
    {
        const auto value = (juce::uint32) getStoredInteger (firstParameter + j);
        bytes[2 * j] = (char) (value & 0xFF);
        bytes[2 * j + 1] = (char) ((value >> 8) & 0xFF);
    }

    return juce::String::fromUTF8 (bytes, (int) std::strlen (bytes));
}

void SimulatedParameters::storeName (int firstParameter, const juce::String& name)
{
    juce::uint8 bytes[2 * nameParameterCount] {};
    const auto utf8 = name.toStdString();
    std::memcpy (bytes, utf8.data(), juce::jmin (utf8.size(), sizeof (bytes)));

    // Writes every parameter of the name, zeros included, so a shorter name leaves no tail of a
    // longer one. "AB" is stored as 65 + 256 * 66 = 16961.
    for (int j = 0; j < nameParameterCount; ++j)
        storeInteger (firstParameter + j, bytes[2 * j] + 256 * bytes[2 * j + 1]);
}

int SimulatedParameters::getStoredInteger (int parameter) const
{
    return (int) getValue (songBlock, blockState (songBlock).channel, parameter);
}

void SimulatedParameters::storeInteger (int parameter, int value)
{
    ParamMessage request, reply;
    request.kind = paramKindSetValue;
    request.a = songBlock;
    request.b = parameter;
    // The value travels as the bit pattern of a float, which holds the largest byte pair, 65535,
    // exactly.
    const auto asFloat = (float) value;
    std::memcpy (&request.value, &asFloat, sizeof (asFloat));
    storeValue (request, reply);
}

bool SimulatedParameters::answerSongSetListName (const ParamMessage& request, ParamMessage& reply) const
{
    if (request.a != songBlock
        || ! (isFirstOfName (request.b, firstSongNameParameter, songCount)
              || isFirstOfName (request.b, firstSectionNameParameter, songCount * sectionCount)
              || isFirstOfName (request.b, firstSetListNameParameter, setListCount)))
        return false;

    reply.value = (juce::uint32) getStoredInteger (request.b);
    reply.length = 0;

    for (int j = 0; j < nameParameterCount; ++j)
    {
        const auto value = (juce::uint32) getStoredInteger (request.b + j);

        for (const auto byte : { value & 0xFF, (value >> 8) & 0xFF })
        {
            // The first zero byte ends the name and is not sent; an empty name gives length 0.
            if (byte == 0)
                return true;

            reply.data[reply.length++] = (juce::uint8) byte;
        }
    }

    return true;
}

void SimulatedParameters::answerSceneNames (const ParamMessage& request, ParamMessage& reply) const
{
    // A plain integer here, not float bits as in storeInteger.
    const auto preset = (int) request.value;

    if (! juce::isPositiveAndBelow (preset, presetCount))
    {
        reply.status = unsupportedStatus;
        return;
    }

    // The zeros also end the names and fill the bytes not written below.
    std::memset (reply.data, 0, (size_t) sceneNamesSize);
    const auto defaultScene = defaultScenes.count (preset) != 0 ? defaultScenes.at (preset) : 0;

    for (int i = 0; i < 4; ++i)
    {
        // Low byte first: preset 300 gives 0x2C, 0x01, 0, 0.
        reply.data[i] = (juce::uint8) ((preset >> (8 * i)) & 0xFF);
        reply.data[8 + i] = (juce::uint8) ((defaultScene >> (8 * i)) & 0xFF);
    }

    const auto& stored = memory.getPreset (preset);

    for (int scene = 0; scene < sceneCount; ++scene)
    {
        const auto name = stored.getSceneName (scene).toStdString();
        // Each scene has a 32-byte slot from byte 48, so scene 2 starts at 112. Copying at most 31
        // bytes keeps a closing zero.
        std::memcpy (reply.data + 48 + 32 * scene, name.data(), juce::jmin (name.size(), (size_t) 31));
    }

    reply.length = sceneNamesSize;
}
