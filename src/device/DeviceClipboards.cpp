#include "DeviceClipboards.h"

#include "effects/EffectCatalogue.h"

juce::String DeviceClipboards::getChannelClipboardName() const
{
    if (! hasChannelClipboard())
        return {};

    juce::String name;
    getEffectName (channelClipboard.effectId, name);
    return name + juce::String::formatted ("-%c", (char) ('A' + channelClipboard.channel));
}

void DeviceClipboards::copyBlockLibraryEntries (juce::OwnedArray<BlockLibraryEntry>& out) const
{
    for (auto* entry : blockLibraryEntries)
        out.add (new BlockLibraryEntry (*entry));
}
