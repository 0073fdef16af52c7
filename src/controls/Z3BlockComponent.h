#pragma once

#include "controls/BlockComponent.h"
#include "menus/MenuTableEntry.h"
#include "controls/GlobalBlockLabel.h"
#include "device/GridBlockRecord.h"

class BlockCommands;
class BlockLibraryManager;
class Ded3DeviceManager;
class ImageDepot;

/**
    A grid cell that shows the block the device reports for it: its icons from the image depot,
    the border of its state, the block information or instance number of the display mode, and
    the global-block badge.

    It moves, swaps and inserts blocks when a grid or palette block is dropped on it, inserts a
    block-library file dropped on it, and opens the block menu on a right click. It takes the
    device manager, the command target and the block library from the program's services when it
    is built; without them the drops that need them do nothing.

    Display modes: 0 normal, 1 instance numbers (the quick-build palette), 2 block information.
*/
class Z3BlockComponent final : public BlockComponent,
                               public juce::FileDragAndDropTarget
{
public:
    /** What a cell asks of the grid that holds it. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The id of the block under the dragged item; 0 over an empty cell or off the grid. */
        virtual juce::uint16 getDragTargetBlockId() = 0;
        virtual void setDragTargetBlockId (juce::uint16 id) = 0;

        /** Whether the cell's input (inputSide) or output jack is a target of the selected jack. */
        virtual bool isJackTargeted (int row, int column, bool inputSide) = 0;

        /** Selects a block or a cell now, or after the next rebuild of the grid (deferred). */
        virtual void selectBlockById (juce::uint16 id, bool deferred) = 0;
        virtual void selectCell (int row, int column, bool deferred) = 0;

        /** Whether a jack of the cell (which lies behind it) takes a press at this point of the
            cell; none by default. */
        virtual bool isJackAt (int /*row*/, int /*column*/, juce::Point<int> /*cellPoint*/) { return false; }
    };

    /** The drag descriptions of grid cells and of the quick-build palette's blocks. */
    static constexpr const char* gridBlockDescription = "Grid Block";
    static constexpr const char* quickBlockDescription = "Quick Block";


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

    /** Draws the block pictures from this depot in place of the program's (null: none), and
        loads the icons of the block shown from it. */
    void setImageDepot (ImageDepot* depot);

    /** The icons of the block, null where the image depot has none. */
    juce::Drawable* getNormalIcon() const noexcept { return normalIcon.get(); }
    juce::Drawable* getBypassedIcon() const noexcept { return bypassedIcon.get(); }

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    /** A press where a jack of the cell takes it goes to the jack. */
    bool hitTest (int x, int y) override;

    //==============================================================================
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    Listener* getListener() const noexcept { return listener; }

    /** Replaces the services the cell took at construction (any may be null). */
    void setServices (Ded3DeviceManager* devices, BlockCommands* commands, BlockLibraryManager* library) noexcept;

    /** Accepts drops of drags with this description (exact, case-sensitive). */
    void addAcceptedDragDescription (const juce::String& description);
    bool isDragDescriptionAccepted (const juce::String& description) const;

    /** The cursor set during this cell's own drag: 0 none, 1 move, 3 swap. */
    int getDragCursorMode() const noexcept { return dragCursorMode; }

    void mouseUp (const juce::MouseEvent& event) override;

    /** Another cell, with a description this cell accepts. */
    bool isInterestedInDragSource (const SourceDetails& details) override;

    /** Moves, swaps or inserts the dropped block (see the drop table in the source). */
    void itemDropped (const SourceDetails& details) override;

    /** Exactly one file, while the device is connected. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    /** Imports the dropped block-library file and inserts it at this cell. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The block menu (command items) with the Library and Insert menus; runs modally. */
    void showContextMenu() override;

    /** The rows of the block menu. */
    static const MenuTableEntry* getBlockMenuTable() noexcept;

protected:
    void updateDragCursor() override;
    void onDragEnter() override;
    void onDragExit() override;
    void onDragStart() override;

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
    void drawIcons (juce::Graphics& g) const;
    void loadIcons();
    bool isMoveMode() const;
    void drawInstanceNumber (juce::Graphics& g, const BlockStyle& style) const;
    bool showsInstanceNumber() const noexcept;

    Ded3DeviceManager* deviceManager = nullptr;
    BlockCommands* commandTarget = nullptr;
    BlockLibraryManager* libraryManager = nullptr;
    Listener* listener = nullptr;
    int dragCursorMode = 0;
    juce::StringArray acceptedDragDescriptions;
    ImageDepot* imageDepot = nullptr;
    std::unique_ptr<juce::Drawable> normalIcon, bypassedIcon;
    std::unique_ptr<GlobalBlockLabel> globalLabel;
    GridBlockRecord record;
    int displayMode = 0;
    bool connected = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3BlockComponent)
};
