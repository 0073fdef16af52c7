#pragma once

#include "controls/BlockGridGeometry.h"
#include "controls/Z3BlockComponent.h"
#include "device/PresetStatus.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class Ded3DeviceManager;
class EffectEditorContent;
class SkinManager;

/**
    The panel that shows the device's current preset as a grid of 6 rows by 14 columns of
    blocks. Its geometry and looks come from the skin section "GridUnitSkin".

    The main window drives it: on every tick while connected the grid refreshes the block
    states from the device's cell records and, when the preset, the scene or the routing
    changed, stores the new status as its copy and rebuilds itself from it. A click selects
    one block (the blocks are one radio group) and shows it in the block editor panel.

    The panel hears the device manager's events once registered with it (the main content does
    that): it disables its blocks while operations that change or read the preset run and
    enables them again when they end.
*/
class GridUnitContent final : public juce::Component,
                              public QELResizableComponent,
                              public juce::Button::Listener,
                              public juce::ChangeListener
{
public:
    static constexpr int numRows = 6, numColumns = 14, numCells = numRows * numColumns;

    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 375;

    /** The radio group of the block buttons. */
    static constexpr int blockRadioGroup = 2;

    /** Builds the panel on the program's skin and device manager (either may be absent); the
        selected block is shown in the given block editor panel (may be null). */
    explicit GridUnitContent (EffectEditorContent* editorPanel);
    ~GridUnitContent() override;

    //==============================================================================
    /** The link state last applied. */
    bool isConnected() const noexcept { return connected; }

    /** Applies a change of the link state. A drop forgets the status copy, deselects, empties
        every cell, returns to the normal display and disables the blocks; the first valid
        status after the link comes up rebuilds the grid. */
    void setConnected (bool linkUp);

    /** The per-tick refresh while the device is connected: the cells' records, a rebuild
        when the preset, the scene or the routing changed (then the selected block is shown in
        the editor), and the display mode for the Alt key. */
    void refreshFromDevice();

    /** The preset status the grid was last rebuilt from. */
    bool hasStatusCopy() const noexcept { return statusCopyValid; }
    const PresetStatus& getStatusCopy() const noexcept { return statusCopy; }
    void setStatusCopy (const PresetStatus& status);

    /** Forgets the status copy (zeroed), so that the next valid status rebuilds the grid. */
    void forgetStatusCopy();

    //==============================================================================
    /** Gives every cell the device's record of it (all zero while the device is not
        connected) and the connected flag. Does nothing while a block drag runs. */
    void refreshBlockStates();

    /** Places the block of every cell from the status copy's routing table (every cell empty
        without a copy). The selected cell stays selected. */
    void rebuildGrid();

    /** True while a drag runs in the drag-and-drop container the grid sits in. */
    bool isBlockDragInProgress() const;

    //==============================================================================
    /** The row and column of the selected block; false when none is selected. */
    bool getSelectedCell (int& row, int& column) const;

    /** The id of the selected block; 0 when none is selected. */
    juce::uint16 getSelectedBlockId() const;

    /** Starts "Insert Block" of the block type at the selected cell; false when no cell is
        selected or the device manager refuses (the operation runs already). */
    bool insertBlockAtSelection (juce::uint16 blockId);

    /** Tells the block editor to show the selected block; nothing when none is selected. */
    void showSelectedBlockInEditor();

    /** Selects no block and shows no block in the block editor. */
    void deselectBlocks();

    /** Clears every block's highlight. */
    void clearHighlights();

    /** The block of a cell; null outside the grid. */
    Z3BlockComponent* getBlock (int row, int column) const;

    //==============================================================================
    /** Gives every block the display mode: 0 normal, 2 block information. */
    void setBlockDisplayMode (int mode);

    /** Whether the "Block Information" display is on. */
    bool isBlockInfoShown() const noexcept { return blockInfoShown; }

    /** Stores the flag and shows block information (on) or the normal display (off). */
    void setBlockInfoShown (bool shouldShow);

    /** Shows block information when exactly one of the flag and the Alt key is on, so that
        holding Alt shows the other display. */
    void applyBlockInfoMode (bool altHeld);

    /** Enables or disables every block; the panel itself stays enabled. */
    void setGridEnabled (bool shouldBeEnabled);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void applyScale (bool apply) override;

    /** The device manager's events. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void readSkin();
    void createBlocks();
    Z3BlockComponent* findBlock (const juce::Component* component) const;
    void handleDeviceEvent (int code);
    void clearSelection();
    bool statusChanged (const PresetStatus& latest) const;

    static int widgetIndex (int row, int column) noexcept { return row * numColumns + column; }

    Ded3DeviceManager* devices = nullptr;
    SkinManager* skin = nullptr;
    EffectEditorContent* editor = nullptr;

    BlockGridGeometry geometry;
    BlockStyle emptyBlockStyle, effectBlockStyle;
    std::array<std::unique_ptr<Z3BlockComponent>, numCells> blocks;

    bool connected = false;
    bool blockInfoShown = false;
    bool statusCopyValid = false;
    PresetStatus statusCopy;

    JUCE_DECLARE_NON_COPYABLE (GridUnitContent)
};
