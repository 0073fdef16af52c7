#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KR5BlockLibraryManager;
class KR5DeviceManager;
class KR5ImageDepot;

/**
    Builds the application's Insert and Library menus: the block types the device offers, and
    the block library's entries by block type, each with its icon from the image depot.
*/
class BlockMenuBuilder final
{
public:
    /** Builds from the device manager's records, the depot's icons and the block library; any of
        them may be missing. */
    BlockMenuBuilder (KR5DeviceManager* devices, KR5ImageDepot* images, KR5BlockLibraryManager* library);

    /** The shunt, the input and output blocks and the effect blocks the device offers, the
        instances of a type grouped in a submenu; a block on the grid is disabled, and every item
        unless inserting is enabled. Nullptr without a device manager. */
    std::unique_ptr<juce::PopupMenu> buildInsertBlockMenu (bool insertEnabled) const;

    /** The library commands (through the command manager when there is one), then "Recall" with
        the library's entries by block type: an entry is enabled when recalling is and its type
        is that of the selected block or has a free block on the device. Nullptr without a block
        library. */
    std::unique_ptr<juce::PopupMenu> buildLibraryMenu (int selectedBlockId, bool recallEnabled,
                                                       juce::ApplicationCommandManager* commandManager) const;

private:
    KR5DeviceManager* devices;
    KR5ImageDepot* images;
    KR5BlockLibraryManager* library;
};
