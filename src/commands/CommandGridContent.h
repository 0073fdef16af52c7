#pragma once

#include <juce_core/juce_core.h>

/**
    What the commands read of the main window's grid and block editor and ask of them: the
    selected cell and the block shown, the block operations, the editor's pages, parameter
    import script and performance assignment. Part of CommandContent.
*/
class CommandGridContent
{
public:
    virtual ~CommandGridContent() = default;

    /** The block the block editor shows; 0 for none. */
    virtual int getEditorBlockId() const = 0;

    /** The block editor's label of a channel (0 for A) of the block it shows, as the device names
        it; empty when the editor shows another block or knows no label. */
    virtual juce::String getEditorChannelLabel (int /*blockId*/, int /*channel*/) const { return {}; }

    /** The grid's selected cell (row 0-5, column 0-13); false when none is selected. */
    virtual bool getSelectedCell (int& row, int& column) const = 0;

    /** Starts inserting a block of this type at the grid's selected cell; false when no cell is
        selected or the device refuses to start. */
    virtual bool insertBlockAtSelection (int blockId) = 0;

    /** Opens the block editor's next (step 1) or previous (step -1) filled page, wrapping past
        either end; false where no editor pages show. */
    virtual bool stepEditorPage (int /*step*/) { return false; }

    //==============================================================================
    // What the block commands ask of the grid and the block editor; each is false where the
    // content has no grid or editor.

    /** Deletes the block of the grid's selected cell (a shunt too) and reselects the cell after
        the grid's next rebuild; false when no block is selected. */
    virtual bool deleteSelectedBlock() { return false; }

    /** Removes every cable of the grid's selected block; false when there is none to remove. */
    virtual bool disconnectSelectedBlock() { return false; }

    /** Selects the grid cell holding the block, as a click on it does; false when no cell
        holds it. */
    virtual bool selectGridBlock (int /*blockId*/) { return false; }

    /** After the grid's next rebuild, selects the cell again, or the cell then holding the block. */
    virtual bool reselectGridCell (int /*row*/, int /*column*/) { return false; }
    virtual bool reselectGridBlock (int /*blockId*/) { return false; }

    /** Unless a tool panel shows, gives the keyboard to the grid in navigation mode. */
    virtual bool focusGrid() { return false; }

    /** Switches the grid between block information and the normal display. */
    virtual bool toggleBlockInformation() { return false; }

    /** Clears the grid's selection. */
    virtual void clearGridSelection() {}

    /** Switches the block of the grid cell on with notification, as a click does, so that the
        block editor shows it again; false when the cell holds no block. */
    virtual bool clickGridCell (int /*row*/, int /*column*/) { return false; }

    /** Has the block editor apply a parameter import script (an XML file naming parameters and
        their values) to the device; false when it was not read and applied, or without one. */
    virtual bool importParamScript (const juce::String& /*filePath*/) { return false; }

    /** Hides the popup panels, clears the grid's selection and has the block editor show the
        fixed block (1 Setup, 2 Controllers), asking the device for it unless it shows already. */
    virtual bool showFixedBlock (int /*blockId*/) { return false; }

    /** Has the block editor assign the control it was last given (the sequencer's focused one
        while that shows) to performance slot 0-9, global or the preset's; false when nothing
        was assigned. */
    virtual bool assignPerformControl (int /*slot*/, bool /*global*/) { return false; }
};
