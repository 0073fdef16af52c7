#pragma once

#include "effects/SongSetListAddresses.h"
#include "params/TrackedValue.h"

#include <juce_core/juce_core.h>

#include <array>

/** One section of a song: a name, a preset (0 none, n = preset n - 1) and a scene (0 the
    preset's default scene, n = scene n). */
struct SongSection
{
    juce::String name;
    int preset = 0;
    int scene = 0;

    bool operator== (const SongSection& other) const noexcept
    {
        return name == other.name && preset == other.preset && scene == other.scene;
    }
};

/** A song of the device: its number (0-127), its name and its six sections. */
struct SongRecord
{
    SongRecord() = default;
    SongRecord (const SongRecord&) = default;
    SongRecord& operator= (const SongRecord&) = default;

    /** Moving copies the number and the section values and trades the texts with the other record. */
    SongRecord (SongRecord&& other) noexcept;
    SongRecord& operator= (SongRecord&& other) noexcept;

    bool operator== (const SongRecord& other) const noexcept
    {
        return number == other.number && name == other.name && sections == other.sections;
    }

    int number = 0;
    juce::String name;
    std::array<SongSection, numSongSections> sections;
};

/** A set list of the device: its number (0-3), its name and its 32 slot values (0 empty,
    n = song n - 1). */
struct SetListRecord
{
    bool operator== (const SetListRecord& other) const noexcept
    {
        return number == other.number && name == other.name && songIds == other.songIds;
    }

    int number = 0;
    juce::String name;
    std::array<int, numSetListPositions> songIds {};
};

/** The song the user copied, waiting to be pasted. */
struct SongClipboard
{
    bool hasData = false;
    SongRecord song;
};

/**
    The scene names of one preset as the device reports them (640 bytes): bytes 0-3 the preset
    number, bytes 8-11 its default scene (counted from 0), and the 32-byte name of scene n (1-8)
    at byte 48 + 32 * (n - 1).
*/
struct PresetSceneNames
{
    static constexpr int dataSize = 640;
    static constexpr int defaultSceneOffset = 8;
    static constexpr int firstNameOffset = 48;
    static constexpr int nameSize = 32;
    static constexpr int numScenes = 8;

    /** Copies up to dataSize bytes of a reply; the rest is zero. Marks the record valid. */
    void store (const juce::uint8* bytes, int numBytes);

    /** The name of scene 1-8, trimmed; empty for another number or before a reply. */
    juce::String getSceneName (int scene) const;

    /** The default scene counted from 0 (0 before a reply). */
    int getDefaultScene() const;

    TrackedValue request;
    bool valid = false;
    std::array<juce::uint8, dataSize> data {};
};

/**
    The device values the songs and set lists window shows and keeps current: the scene
    fallback, the current set list, the set-list names, the slots of the set list shown, the
    song names, the selected song (the window's own value), the names, presets and scenes of the
    selected song's sections, and the scene names of every preset number.
*/
struct SongSetListValues
{
    static constexpr int numPresetSceneNames = 1024;

    SongSetListValues();

    TrackedValue sceneFallback;
    TrackedValue currentSetList;
    std::array<TrackedValue, numSetLists> setListNames;
    std::array<TrackedValue, numSetListPositions> slots;
    std::array<TrackedValue, numSongs> songNames;
    TrackedValue selectedSong;
    std::array<TrackedValue, numSongSections> sectionNames;
    std::array<TrackedValue, numSongSections> sectionPresets;
    std::array<TrackedValue, numSongSections> sectionScenes;
    std::vector<PresetSceneNames> presetSceneNames;
};
