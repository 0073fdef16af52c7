/*
 * Orders versions number by number: 2.0.0 is later than 1.9.9, equal versions are not.
 */
#include "UpdateReleaseInfo.h"

bool ReleaseVersion::isLaterThan (const ReleaseVersion& other) const noexcept
{
    if (major != other.major)
        return major > other.major;

    if (minor != other.minor)
        return minor > other.minor;

    return revision > other.revision;
}
