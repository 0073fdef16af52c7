/*
 * Decides whether a firmware version lies in a record's range, lower bound included and upper
 * bound excluded: with 2.0 and 3.0 set, 2.9 passes and 3.0 does not.
 */
#include "VersionControl.h"

namespace
{
/** True when the version a.b comes before c.d, every number taken as unsigned. */
bool isBelow (int a, int b, int c, int d) noexcept
{
    // As unsigned, -1 becomes the largest number and so lies above ordinary versions.
    const auto u = [] (int number) { return (juce::uint32) number; };
    return u (a) < u (c) || (a == c && u (b) < u (d));
}
} // namespace

void VersionControl::setLowerBound (int majorVersion, int minorVersion) noexcept
{
    // The flag marks the bound as set, so 0.0 can be a real bound.
    flags |= lowerBoundFlag;
    lowerMajor = majorVersion;
    lowerMinor = minorVersion;
}

void VersionControl::setUpperBound (int majorVersion, int minorVersion) noexcept
{
    flags |= upperBoundFlag;
    upperMajor = majorVersion;
    upperMinor = minorVersion;
}

bool VersionControl::appliesToFirmware (int majorVersion, int minorVersion) const noexcept
{
    if (hasLowerBound() && isBelow (majorVersion, minorVersion, lowerMajor, lowerMinor))
        return false;

    if (hasUpperBound() && ! isBelow (majorVersion, minorVersion, upperMajor, upperMinor))
        return false;

    return true;
}
