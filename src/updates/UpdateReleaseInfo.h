#pragma once

#include <juce_core/juce_core.h>

/** A version as three numbers, compared unsigned: major, then minor, then revision. */
struct ReleaseVersion
{
    juce::uint32 major = 0, minor = 0, revision = 0;

    /** True when this version is later than the other: the first number that differs is larger. */
    bool isLaterThan (const ReleaseVersion& other) const noexcept;
};

/** The release of the program that the application feed offers. */
struct UpdateReleaseInfo
{
    /** The offered version (VERSION major, minor, revision). */
    ReleaseVersion version;

    /** The device firmware the release needs (FIRMWARE major, minor, revision). */
    ReleaseVersion firmware;

    /** This is the final version (VERSION eol). */
    bool eol = false;

    /** The installer file is enciphered (VERSION encrypted). */
    bool encrypted = false;

    /** The release may be downloaded and installed from the program (VERSION compatibility). */
    bool compatibility = false;

    /** The installer of this platform, its extension and its SHA-256 sum in hexadecimal (URL
        element); the sum is empty when the feed gives none. */
    juce::String installerUrl, installerExtension, installerSha256;

    juce::String releaseNotes, eolNotes;
};
