/*
 * Moves song records by trading their texts, and decodes a preset's raw scene-name reply, whose
 * getters give empty or 0 until a reply is stored.
 */
#include "setlists/SongSetListRecords.h"

SongRecord::SongRecord (SongRecord&& other) noexcept
{
    *this = std::move (other);
}

SongRecord& SongRecord::operator= (SongRecord&& other) noexcept
{
    number = other.number;
    std::swap (name, other.name);

    for (size_t i = 0; i < sections.size(); ++i)
    {
        sections[i].preset = other.sections[i].preset;
        sections[i].scene = other.sections[i].scene;
        std::swap (sections[i].name, other.sections[i].name);
    }

    return *this;
}

//==============================================================================
void PresetSceneNames::store (const juce::uint8* bytes, int numBytes)
{
    data.fill (0);
    // A null pointer or a count of 0 or less still leaves a valid record, with empty names and
    // default scene 0.
    const auto count = juce::jlimit (0, dataSize, numBytes);

    if (bytes != nullptr && count > 0)
        std::memcpy (data.data(), bytes, (size_t) count);

    valid = true;
}

juce::String PresetSceneNames::getSceneName (int scene) const
{
    if (! valid || scene < 1 || scene > numScenes)
        return {};

    // Scene 3 starts at 48 + 32 * 2 = 112. A name filling all 32 bytes has no terminator, so the
    // scan below also stops at nameSize.
    const auto* start = reinterpret_cast<const char*> (data.data() + firstNameOffset + nameSize * (scene - 1));
    size_t length = 0;

    while (length < (size_t) nameSize && start[length] != 0)
        ++length;

    return juce::String::fromUTF8 (start, (int) length).trim();
}

int PresetSceneNames::getDefaultScene() const
{
    if (! valid)
        return 0;

    return (int) juce::ByteOrder::littleEndianInt (data.data() + defaultSceneOffset);
}

//==============================================================================
SongSetListValues::SongSetListValues() : presetSceneNames ((size_t) numPresetSceneNames)
{
}
