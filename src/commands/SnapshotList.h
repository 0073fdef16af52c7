#pragma once

#include "platform/SingletonHolder.h"

#include <juce_core/juce_core.h>

/**
    The list of preset snapshots the user has taken, newest first.
*/
class SnapshotList
{
public:
    SnapshotList() = default;

    /** The number of snapshots in the list. */
    int size() const noexcept { return snapshots.size(); }

    KR5_DECLARE_SINGLETON (SnapshotList)

private:
    juce::Array<juce::File> snapshots;

    JUCE_DECLARE_NON_COPYABLE (SnapshotList)
};
