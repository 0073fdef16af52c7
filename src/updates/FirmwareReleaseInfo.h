#pragma once

#include <juce_core/juce_core.h>

/** One file of a zipped multi-file firmware release (a zipAsset element). */
struct FirmwareZipAsset
{
    juce::String filename, name, description, releaseNotes;
};

/** The firmware file of a release (the FIRMWARE element). */
struct FirmwareFileInfo
{
    juce::String url;
    bool isZip = false;
    juce::Array<FirmwareZipAsset> zipAssets;
};

/** The firmware release the firmware feed offers for one device model. */
struct FirmwareReleaseInfo
{
    /** PRODUCT modelID and name. */
    juce::uint16 modelId = 0;
    juce::String productName;

    /** VERSION major and revision: the offered firmware (the revision is the device's minor). */
    juce::uint32 major = 0, revision = 0;

    /** VERSION eol (the final firmware), compatibility (installable through the utility) and
        encrypted. */
    bool eol = false, compatibility = false, encrypted = false;

    FirmwareFileInfo firmware;

    /** FACTORYPRESETS url, and the VERSION it belongs to as the presets' version. */
    bool hasFactoryPresets = false;
    juce::String factoryPresetUrl;
    juce::uint32 factoryPresetMajor = 0, factoryPresetRevision = 0;

    juce::String releaseNotes, eolNotes;
};
