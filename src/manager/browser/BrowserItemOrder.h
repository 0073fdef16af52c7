#pragma once

#include "BrowserItem.h"

/** The orders of the file browser's entries. */
namespace BrowserItemOrder
{
/** Sorts the entries stably: 1 by name, 2 by id (the order found), 3 by the file's last-write
    time (oldest first), 4 by the file name of the path. Names and file names compare in natural
    order without regard to case. In orders 3 and 4 entries whose files no longer exist go after
    the others, among themselves by id. Any other order leaves the list as it is. */
void sort (juce::OwnedArray<BrowserItem>& items, int order);

/** Moves the entries with the ids before (or after) the entry with the target id, keeping their
    order among themselves. False, with nothing moved, when the target is one of them or is not
    in the list, or no entry has one of the ids. */
bool moveItems (juce::OwnedArray<BrowserItem>& items, const juce::Array<int>& movedIds, int targetId, bool after);
} // namespace BrowserItemOrder
