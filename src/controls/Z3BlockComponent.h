#pragma once

#include "controls/BlockComponent.h"
#include "controls/GlobalBlockLabel.h"
#include "device/GridBlockRecord.h"

class ImageDepot;

/**
    A grid cell that shows the block the device reports for it: its icon from the image depot
    (or, for a block without an icon, its name), the border of its state, the block information
    or instance number of the display mode, and the global-block badge.

    Display modes: 0 normal, 1 instance numbers (the quick-build palette), 2 block information.
*/
class Z3BlockComponent final : public BlockComponent
{
public:
    /** A cell of the grid at (row, column), drawing its icons from the program's image depot. */
    Z3BlockComponent (int row, int column, juce::Rectangle<int> bounds);
    ~Z3BlockComponent() override;

    /** Takes the device's record of the cell: the block, its bypass state, channel and global
        link. A record equal to the one held changes nothing. */
    void setBlockRecord (const GridBlockRecord& newRecord);
    const GridBlockRecord& getBlockRecord() const noexcept { return record; }

    /** Whether the device is connected. */
    void setConnected (bool isConnected) noexcept { connected = isConnected; }
    bool isConnected() const noexcept { return connected; }

    /** Empties the cell before the grid is rebuilt; the display mode and highlight stay. */
    void clearBlock();

    /** Switches the display mode; refreshes the badge and repaints when it changed. */
    void setDisplayMode (int mode);
    int getDisplayMode() const noexcept { return displayMode; }

    /** Replaces the global-block badge by a new, hidden one of this style. */
    void createGlobalBlockLabel (const GlobalBlockLabelStyle& style);

    /** Shows the badge with the global block's number while the block is linked in display
        mode 0, and sets the cell's tooltip to match. Does nothing without a badge. */
    void updateGlobalBlockLabel();
    GlobalBlockLabel* getGlobalBlockLabel() const noexcept { return globalLabel.get(); }

    /** Loads the icons of the new block from the image depot. */
    void setBlockId (juce::uint16 id) override;

    /** The icons of the block, null where the image depot has none. */
    juce::Drawable* getNormalIcon() const noexcept { return normalIcon.get(); }
    juce::Drawable* getBypassedIcon() const noexcept { return bypassedIcon.get(); }

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    enum class BorderState
    {
        normal,
        over,
        down,
        bypassed
    };

    BorderState getBorderState (bool isMouseOver, bool isButtonDown) const noexcept;
    void drawBackgroundImage (juce::Graphics& g) const;
    void drawBlockInformation (juce::Graphics& g, const BlockStyle& style, int borderWidth, juce::Colour borderColour) const;
    void drawIcons (juce::Graphics& g, const BlockStyle& style) const;
    void drawNameInPlaceOfIcon (juce::Graphics& g, const BlockStyle& style) const;
    void drawInstanceNumber (juce::Graphics& g, const BlockStyle& style) const;
    bool showsInstanceNumber() const noexcept;

    ImageDepot* imageDepot = nullptr;
    std::unique_ptr<juce::Drawable> normalIcon, bypassedIcon;
    std::unique_ptr<GlobalBlockLabel> globalLabel;
    GridBlockRecord record;
    int displayMode = 0;
    bool connected = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3BlockComponent)
};
