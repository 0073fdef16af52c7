#pragma once

#include <juce_core/juce_core.h>

#include <utility>

/**
    The firmware range of a layout record: an optional lowest version admitted and an optional
    first version no longer admitted. A record without bounds applies to every firmware.

    Versions are pairs (major, minor), compared major first and both as unsigned numbers.
*/
class VersionControl
{
public:
    VersionControl() = default;
    virtual ~VersionControl() = default;

    /** Admits no firmware below majorVersion.minorVersion (the layout's "version_gtet"). */
    void setLowerBound (int majorVersion, int minorVersion) noexcept;

    /** Admits no firmware at or above majorVersion.minorVersion (the layout's "version_lt"). */
    void setUpperBound (int majorVersion, int minorVersion) noexcept;

    bool hasLowerBound() const noexcept { return (flags & lowerBoundFlag) != 0; }
    bool hasUpperBound() const noexcept { return (flags & upperBoundFlag) != 0; }

    /** The lowest version admitted as (major, minor); (0, 0) without a lower bound. */
    std::pair<int, int> getLowerBound() const noexcept { return { lowerMajor, lowerMinor }; }

    /** The first version no longer admitted as (major, minor); (0, 0) without an upper bound. */
    std::pair<int, int> getUpperBound() const noexcept { return { upperMajor, upperMinor }; }

    /** True when the firmware majorVersion.minorVersion lies inside the record's range. */
    bool appliesToFirmware (int majorVersion, int minorVersion) const noexcept;

private:
    static constexpr juce::int32 upperBoundFlag = 1, lowerBoundFlag = 2;

    juce::int32 flags = 0;
    juce::int32 lowerMajor = 0, lowerMinor = 0;
    juce::int32 upperMajor = 0, upperMinor = 0;
};
