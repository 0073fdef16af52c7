#pragma once

#include "DeviceModels.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/**
    The model byte that every message builder writes into its frames and by which it picks a
    payload layout. Set when a device is identified (and, for the length of a write, by writers of
    files for another model, which restore it afterwards). Starts as the KR5's.
*/
extern std::atomic<juce::uint8> currentSysExModel;

/** One row of the device-model table. */
struct DeviceModelRow
{
    int id;
    const char* name;
};

/** Every model of the maker's family with its display name, ended by a row of id -1. */
extern const DeviceModelRow deviceModelTable[];

/** The display name of a model; false (and name untouched) when the model is not in the table. */
bool findDeviceModelName (int model, juce::String& name);

/** The reply to the system information request (function 0x47). */
struct DeviceSystemInfo
{
    juce::uint8 first = 0;
    juce::uint16 second = 0, third = 0, fourth = 0;

    /** The number of presets the device holds, when the reply carries it; else 0. */
    juce::uint16 presetCount = 0;
};

/** The bit of a third-generation firmware major number that flags a beta firmware; versions are
    compared without it. */
constexpr juce::int32 firmwareBetaFlag = 0x40;

/** The reply to the version request (function 0x08). */
struct DeviceVersionInfo
{
    /** The firmware major number; on third-generation devices bit 6 flags a beta firmware. */
    juce::int32 major = 0;
    juce::int32 minor = 0;
    juce::int32 extra1 = 0, extra2 = 0, extra3 = 0, extra4 = 0, extra5 = 0;

    /** A text the device reports, not terminated. */
    char text[31] {};
    juce::uint8 flags = 0;

    /** major + minor / 100, computed on reading. */
    float version = 0.0f;
    juce::uint8 model = 0;

    /** The display name and firmware text of the device; false (with "Device Id n" as the name)
        when the model is not in the table. The system record, when given, adds the mk II suffix
        of the model-16 units with 1024 presets. */
    bool getDescription (juce::String& name, juce::String& firmware, const DeviceSystemInfo* system) const;

    /** The identity of the firmware build: the text followed by the flags byte, 32 bytes. */
    std::array<juce::uint8, 32> getFirmwareIdentity() const;
};

/** The number of presets of the device described by version (-1 when unknown). */
juce::int32 getPresetCountForModel (const DeviceVersionInfo& version, const DeviceSystemInfo* system);

/** True when presets of model from can be used on model to: without translation when the models
    are equal, with translation when both are of the translatable set. */
bool canTranslatePreset (juce::uint8 from, juce::uint8 to, bool& needsTranslation);
