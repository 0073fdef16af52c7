#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/**
    The look of a grid cell in one of its two roles (empty cell, or a cell holding a block).
    A new style is all zero: no borders, transparent colours, no font.
*/
struct BlockStyle
{
    int borderWidth = 0;
    juce::Colour borderColor;
    int borderWidthOver = 0;
    juce::Colour borderColorOver;
    int borderWidthDown = 0;
    juce::Colour borderColorDown;
    int borderWidthBypassed = 0;
    juce::Colour borderColorBypassed;
    float borderRadius = 0.0f;
    juce::Colour fillColor;
    bool hasFont = false;
    juce::Font font;
    int fontSize = 0;
    juce::Colour fontColor;

    /** The widest of the four borders. */
    int getLargestBorderWidth() const noexcept;
};

/** Reads a style from a skin element; nothing is read without an element. The border colours
    are always assigned (a missing one is transparent); the fill and font colours and the font
    only when their attribute is set. */
void readBlockStyle (SkinManager& skin, const juce::XmlElement* element, BlockStyle& style);

/**
    One cell of a block grid: a button that shows the block in the cell with the empty-cell
    style or the block style, and keeps the state that chooses the look (block id, engaged,
    channel, highlights, dimming). Its accessible title names the cell and the block.

    A cell is a drag source and a drop target: dragging an occupied cell starts a drag of its
    description in the nearest drag-and-drop container, and a drag from another cell lights it
    up while it is over it. What a drop does, the drag cursor and the context menu that a right
    click opens are left to the concrete cell.

    The palette of the quick-build panel uses the same cells; it keeps there whether the
    block may still be placed and whether the cell's look must be refreshed.
*/
class BlockComponent : public juce::Button,
                       public juce::DragAndDropTarget,
                       public QELResizableComponent
{
public:
    /** A cell of the grid at (row, column); negative sizes of the bounds become 0. */
    BlockComponent (int row, int column, juce::Rectangle<int> bounds);
    ~BlockComponent() override;

    /** Copies the styles of an empty cell and of a cell holding a block; no repaint. A shunt
        takes the block style until it is given one of its own. */
    void setStyles (const BlockStyle& empty, const BlockStyle& block);

    /** Gives shunts a style of their own, so that their outline is not a bypassed block's; no
        repaint. */
    void setShuntStyle (const BlockStyle& shunt);

    /** Stores the block id (0 empty, 1024-1087 shunts); retitles and repaints when it changed. */
    virtual void setBlockId (juce::uint16 id);
    juce::uint16 getBlockId() const noexcept { return blockId; }

    /** Stores whether the block is engaged and whether a bypassed block shows its bypassed icon;
        retitles and repaints when either changed. */
    void setEngaged (bool isEngaged, bool shouldShowBypassedIcon);
    bool isEngaged() const noexcept { return engaged; }

    /** Stores the block's current channel (0 = A); retitles and repaints unless it is already
        known and unchanged. */
    void setChannel (int newChannel);
    int getChannel() const noexcept { return channel; }

    /** Draws the cell with its Over border although the mouse is elsewhere. */
    void setOverHighlight (bool shouldHighlight);
    bool isOverHighlighted() const noexcept { return overHighlight; }

    /** Draws the cell with its Down border although the button is not pressed. */
    void setDownHighlight (bool shouldHighlight);
    bool isDownHighlighted() const noexcept { return downHighlight; }

    /** Draws the cell's background image faded. */
    void setDimmed (bool shouldBeDimmed);
    bool isDimmed() const noexcept { return dimmed; }

    /** True while something this cell accepts is dragged over it. */
    bool isDragOver() const noexcept { return dragOver; }

    /** True while a drag started from this cell runs. */
    bool isDragging() const noexcept { return dragging; }

    /** Stops a right click from opening the context menu. */
    void disablePopupMenu() noexcept { popupMenuEnabled = false; }
    /** False once disablePopupMenu() has been called. */
    bool isPopupMenuEnabled() const noexcept { return popupMenuEnabled; }

    void getCell (int& rowOut, int& columnOut) const noexcept;

    /** The description of drags started from this cell. */
    void setDragDescription (const juce::String& description) { dragDescription = description; }
    const juce::String& getDragDescription() const noexcept { return dragDescription; }

    /** Rebuilds the title that accessibility clients read: the cell, the block's name and, for
        a block that is not a shunt, its channel letter and whether it is active. */
    void updateAccessibleTitle();

    /** Palette state: whether the block may still be placed on the grid. */
    bool isAvailable() const noexcept { return available; }
    void setAvailable (bool isNowAvailable) noexcept { available = isNowAvailable; }

    /** Palette state: the cell's title and look are to be refreshed at the next availability check. */
    bool isRefreshForced() const noexcept { return refreshForced; }
    void setRefreshForced (bool shouldRefresh) noexcept { refreshForced = shouldRefresh; }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    //==============================================================================
    /** Starts a drag of an occupied cell once per drag, then keeps the drag cursor current. */
    void mouseDrag (const juce::MouseEvent& event) override;

    /** Ends the cell's own drag and opens the context menu after a right click. */
    void mouseUp (const juce::MouseEvent& event) override;

    /** Switches the drag cursor at once when Ctrl is pressed or released during a drag. */
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    /** Any source other than the cell itself. */
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;

    /** The opacities of the background image while normal and while dimmed. */
    static constexpr float normalOpacity = 1.0f, dimmedOpacity = 0.4f;

protected:
    /** Opens the cell's context menu. */
    virtual void showContextMenu() = 0;

    /** Sets the drag cursor that fits the drag under way. */
    virtual void updateDragCursor() = 0;

    /** A drag from another cell entered this one. */
    virtual void onDragEnter() = 0;

    /** A drag from another cell left this one. */
    virtual void onDragExit() = 0;

    /** A drag of this cell began. */
    virtual void onDragStart() = 0;

    /** Sets or clears the drop highlight, repainting when it changed. */
    void setDragOver (bool isOver);

    /** The style that applies now: the block style while a block is in the cell, the shunt
        style (when given) while a shunt is. */
    const BlockStyle& getCurrentStyle() const noexcept;

    const int row, column;
    BlockStyle emptyStyle, blockStyle, shuntStyle;
    bool hasShuntStyle = false;
    juce::uint16 blockId = 0;
    bool engaged = false;
    bool showBypassedIcon = true;
    bool dragOver = false;
    bool dragging = false;
    bool overHighlight = false;
    bool downHighlight = false;
    bool dimmed = false;
    bool popupMenuEnabled = true;
    bool channelKnown = false;
    int channel = 0;
    juce::String dragDescription { "BlockComponent" };
    bool available = false;
    bool refreshForced = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockComponent)
};
