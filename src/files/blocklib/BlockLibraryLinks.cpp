/*
 * Keeps the list that ties an effect's channel to the index of a library entry, each link with an
 * inSync flag that starts true. A channel of -1 ties the effect as a whole, and setLinkedEntry
 * keeps such a link and links of single channels from standing side by side. Methods call each
 * other with lock held, which works because a juce::CriticalSection can be entered again by its
 * own thread.
 */
#include "BlockLibraryManager.h"

#include <algorithm>

// The links of grid blocks to library entries.

int BlockLibraryManager::findLinkedEntry (juce::uint16 effectId, int channel) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& link : links)
        if (link.effectId == effectId && link.channel == channel)
            return link.entryIndex;

    // Entry indexes are 16 bits without sign, so -1 cannot be mistaken for one.
    return -1;
}

void BlockLibraryManager::setLinkedEntry (juce::uint16 effectId, int channel, juce::uint16 entryIndex)
{
    const juce::ScopedLock sl (lock);

    if (channel < 0)
    {
        removeLinksOfEffect (effectId);
    }
    else
    {
        removeLink (effectId, channel);
        // With links for channels 0 and 1, linking channel 1 again replaces that one and keeps
        // channel 0; a link for -1 would cover both and has to go.
        removeLink (effectId, -1);
    }

    links.push_back ({ effectId, channel, entryIndex, true });
}

bool BlockLibraryManager::removeLink (juce::uint16 effectId, int channel)
{
    const juce::ScopedLock sl (lock);
    const auto found = std::find_if (links.begin(), links.end(), [&] (const LibraryBlockLink& link)
                                     { return link.effectId == effectId && link.channel == channel; });

    if (found == links.end())
        return false;

    links.erase (found);
    return true;
}

void BlockLibraryManager::removeLinksOfEffect (juce::uint16 effectId)
{
    const juce::ScopedLock sl (lock);
    links.erase (std::remove_if (links.begin(), links.end(),
                                 [effectId] (const LibraryBlockLink& link) { return link.effectId == effectId; }),
                 links.end());
}

void BlockLibraryManager::removeLinksToEntry (juce::uint16 entryIndex)
{
    const juce::ScopedLock sl (lock);
    links.erase (std::remove_if (links.begin(), links.end(),
                                 [entryIndex] (const LibraryBlockLink& link) { return link.entryIndex == entryIndex; }),
                 links.end());
}

bool BlockLibraryManager::setLinkInSync (juce::uint16 effectId, int channel)
{
    const juce::ScopedLock sl (lock);

    for (auto& link : links)
    {
        if (link.effectId == effectId && link.channel == channel)
        {
            link.inSync = true;
            return true;
        }
    }

    return false;
}

bool BlockLibraryManager::clearLinkInSync (juce::uint16 entryIndex)
{
    const juce::ScopedLock sl (lock);

    for (auto& link : links)
    {
        if (link.entryIndex == entryIndex)
        {
            // The first link to the entry is the one changed, and isLinkInSync reads the same one.
            link.inSync = false;
            return true;
        }
    }

    return false;
}

bool BlockLibraryManager::isLinkInSync (juce::uint16 entryIndex) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& link : links)
        if (link.entryIndex == entryIndex)
            return link.inSync;

    return false;
}

void BlockLibraryManager::clearLinks()
{
    const juce::ScopedLock sl (lock);
    links.clear();
}
