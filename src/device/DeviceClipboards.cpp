/*
 * Builds the display name of the copied channel and gives out separate copies of the block-library
 * entries, which the receiving array then owns.
 */
#include "DeviceClipboards.h"

#include "effects/EffectCatalogue.h"

juce::String DeviceClipboards::getChannelClipboardName() const
{
    if (! hasChannelClipboard())
        return {};

    juce::String name;
    int channel = 0;
    channelClipboard.getChannel (channel);
    getEffectName (channelClipboard.getEffectId(), name);
    // Channel 0 ends the name in "-A" and channel 3 in "-D".
    return name + juce::String::formatted ("-%c", (char) ('A' + channel));
}

void DeviceClipboards::copyBlockLibraryEntries (juce::OwnedArray<BlockLibraryEntry>& out) const
{
    for (auto* entry : blockLibraryEntries)
        out.add (new BlockLibraryEntry (*entry));
}
