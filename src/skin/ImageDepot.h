#pragma once

#include "skin/BlockImages.h"
#include "skin/ColoredMenuItem.h"

#include <functional>

/**
    The shared store of the pictures that stand for effect blocks, looked up by effect id,
    plus the skin pictures that several windows share: the block grid's drag cursors, the
    cab-resolution and block-library menu icons and the colour-filter menu items.
*/
class ImageDepot
{
public:
    ImageDepot() = default;
    virtual ~ImageDepot() = default;

    /** Gives every block-image record the effect ids its name stands for on this device. */
    virtual void assignEffectIds() = 0;

    /** Appends a record; false, and nothing added, for nullptr. */
    bool addBlockImages (std::unique_ptr<Z3BLOCK_IMAGES> record);

    /** The first record (in skin order) holding the effect id, compared as 16 bits, with its
        pictures read (BLOCK_IMAGES::readPictures). */
    Z3BLOCK_IMAGES* findEffectImage (int effectId) const;

    /** The record of a block type: the one of the type's first effect id in the catalogue's
        id-to-type pairs. None when no pair holds the type, or before setBlockTypeCatalogue(). */
    Z3BLOCK_IMAGES* findBlockTypeImage (int blockType) const;

    /** Gives the depot the catalogue's lookup of a block type's first effect id (-1 for a type
        that no pair holds). The depot knows no device catalogue of its own; whoever creates it
        for the program hands it this one. */
    void setBlockTypeCatalogue (std::function<int (int blockType)> firstEffectIdOfType);

    /** Deletes every block-image record. */
    void clearBlockImages() { blockImages.clear(); }

    /** Deletes every colour-filter menu item; no popup menu may be showing them. */
    void clearObjects() { colourItems.clear(); }

    /** Every record, in skin order, with its pictures read. */
    const juce::OwnedArray<Z3BLOCK_IMAGES>& getBlockImages() const;

    //==============================================================================
    enum class GridCursor
    {
        move,
        swap,
        copy,
        notAllowed
    };

    /** Replaces one of the block grid's drag cursors. */
    void setGridCursor (GridCursor which, std::unique_ptr<juce::MouseCursor> cursor);
    juce::MouseCursor* getGridCursor (GridCursor which) const;

    //==============================================================================
    enum class CabResolution
    {
        standard,
        finedex,
        plenex
    };

    /** Replaces the icon of a cab resolution; the previous one is deleted. */
    void setCabResolutionIcon (CabResolution which, std::unique_ptr<juce::Drawable> icon);
    juce::Drawable* getCabResolutionIcon (CabResolution which) const;

    int cabPickerIconWidth = 0;

    /** Replaces the Library menu's icon for a whole block; the previous one is deleted. */
    void setWholeBlockLibraryIcon (std::unique_ptr<juce::Drawable> icon) { wholeBlockLibraryIcon = std::move (icon); }
    /** The Library menu's icon for a whole block; the menu shows copies. */
    juce::Drawable* getWholeBlockLibraryIcon() const noexcept { return wholeBlockLibraryIcon.get(); }

    /** Replaces the Library menu's icon for one channel; the previous one is deleted. */
    void setChannelLibraryIcon (std::unique_ptr<juce::Drawable> icon) { channelLibraryIcon = std::move (icon); }
    /** The Library menu's icon for one channel; the menu shows copies. */
    juce::Drawable* getChannelLibraryIcon() const noexcept { return channelLibraryIcon.get(); }

    //==============================================================================
    /** The ideal size of one colour-filter menu item. */
    int colourItemWidth = 0;
    int colourItemHeight = 0;

    /** The colour-filter menu items in skin order; popup menus borrow them while shown. */
    juce::OwnedArray<ColoredMenuItem> colourItems;

protected:
    juce::OwnedArray<Z3BLOCK_IMAGES> blockImages;

private:
    std::unique_ptr<juce::MouseCursor> gridCursors[4];
    std::unique_ptr<juce::Drawable> cabResolutionIcons[3];
    std::unique_ptr<juce::Drawable> wholeBlockLibraryIcon;
    std::unique_ptr<juce::Drawable> channelLibraryIcon;
    std::function<int (int)> firstEffectIdOfType;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageDepot)
};
