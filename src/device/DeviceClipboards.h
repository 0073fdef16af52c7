#pragma once

#include "KwLayout.h"
#include "files/blocklib/BlockLibraryEntry.h"
#include "files/BundleMap.h"

#include <juce_core/juce_core.h>

/**
    What the device operations copy and paste: the block and channel clipboards, the entry a
    paste writes, the foot-switch and layout clipboards, the preset bundle and the block-library
    entries last read from the device.

    The operation engine fills them when a copy operation's job has ended (its JobStepRunner is a
    friend for that); the message thread reads them.
*/
class DeviceClipboards
{
public:
    DeviceClipboards() = default;

    /** The block and channel clipboards; an effect type of 0 means empty. */
    bool hasBlockClipboard() const noexcept { return blockClipboard.getEffectType() != 0; }
    int getBlockClipboardType() const noexcept { return blockClipboard.getEffectType(); }
    bool hasChannelClipboard() const noexcept { return channelClipboard.getEffectType() != 0; }
    int getChannelClipboardType() const noexcept { return channelClipboard.getEffectType(); }
    const BlockLibraryEntry& getBlockClipboard() const noexcept { return blockClipboard; }
    const BlockLibraryEntry& getChannelClipboard() const noexcept { return channelClipboard; }

    /** The channel clipboard's block name with "-A".."-D"; empty when the clipboard is empty. */
    juce::String getChannelClipboardName() const;

    /** What block and channel paste operations write: the starters place a copy here. */
    BlockLibraryEntry& getPasteSource() noexcept { return pasteSource; }

    /** Appends a copy of every block-library entry read from the device. */
    void copyBlockLibraryEntries (juce::OwnedArray<BlockLibraryEntry>& out) const;

    /** The bundle "Import Preset Bundle" writes and "Export Preset Bundle" fills. */
    BundleMap& getBundleMap() noexcept { return bundleMap; }

    /** The foot-switch clipboard (override -1 until a switch is copied). */
    KwSwitchRecord& getSwitchClipboard() noexcept { return switchClipboard; }

    /** The layout clipboard (every copied layout). */
    KwLayoutArray& getLayoutClipboard() noexcept { return layoutClipboard; }

private:
    friend class JobStepRunner;

    KwSwitchRecord switchClipboard;
    KwLayoutArray layoutClipboard;
    BlockLibraryEntry blockClipboard, channelClipboard, pasteSource;
    juce::OwnedArray<BlockLibraryEntry> blockLibraryEntries;
    BundleMap bundleMap;

    JUCE_DECLARE_NON_COPYABLE (DeviceClipboards)
};
