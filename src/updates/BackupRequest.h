#pragma once

#include <juce_core/juce_core.h>

/** What a driver says of the backup request it has just built: where its replies go, how the
    window words and measures it. */
struct BackupRequest
{
    /** The name prefix of a file named after what it holds (one preset or cab); used when
        fileName is empty. */
    juce::String suggestedName;

    /** The file of the item the request belongs to; empty for an item named after its content. */
    juce::String fileName;

    /** The status text of the request. */
    juce::String description;

    /** The item's progress (0-1); negative when the window counts the replies instead. */
    double progress = -1.0;

    /** True when this request completes its item: its file is written after the reply. */
    bool itemDone = false;
};
