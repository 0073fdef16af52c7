// The grid panel as the main window shows it, drawn from a device model filled here: a full
// preset (grid-panel.png), the same in keyboard navigation mode (grid-panel-navigation.png),
// while a connection is made (grid-panel-connect.png), while a column and a row are dragged
// (grid-panel-column-drag.png, grid-panel-row-drag.png) and after the link dropped
// (grid-panel-disconnected.png).

#include "GridPanelPictures.h"

#include "device/KR5DeviceManager.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "editor/GridUnitKeys.h"
#include "editor/GridUnitMoves.h"

namespace
{
struct Placed
{
    int row, column;
    juce::uint16 id;
    juce::uint16 mask;
    bool bypassed = false;
    int global = 0;
};

/** Two inputs into a chain with a parallel pair, a shunt, a crossing and four outputs. */
const Placed preset[] = {
    { 2, 0, 37, 0 },          { 4, 0, 38, 0 },          { 2, 1, 46, 0b010100 },  { 4, 1, 118, 0b010000 },
    { 2, 2, 58, 0b010100, false, 5 },                   { 2, 3, 62, 0b000100 },  { 1, 4, 70, 0b000100 },
    { 3, 4, 66, 0b000100, true },                       { 2, 5, 1024, 0b001010 }, { 2, 6, 78, 0b000100 },
    { 3, 6, 86, 0b000100 },   { 2, 7, 54, 0b001100 },   { 0, 7, 1025, 0b000100 }, { 2, 8, 102, 0b000101 },
    { 2, 9, 1026, 0b000100 }, { 2, 10, 1027, 0b000100 }, { 2, 11, 150, 0b000100 }, { 5, 11, 1028, 0b000100 },
    { 1, 12, 1029, 0b000100 }, { 2, 12, 1030, 0b000100 }, { 5, 12, 1031, 0b100000 }, { 1, 13, 42, 0b000010 },
    { 2, 13, 43, 0b000100 },  { 3, 13, 44, 0b000100 },  { 5, 13, 45, 0b100000 },
};

bool writePanel (GridUnitContent& grid, const juce::File& file)
{
    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff2a2c30));
        grid.paintEntireComponent (g, false);
    }

    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

bool renderGridPanel (const juce::File& folder)
{
    auto& devices = *KR5DeviceManager::getInstance();
    devices.getWorkers().setModelSyncEnabled (true);

    PresetStatus status;

    for (const auto& block : preset)
        status.setRoutingEntry (block.row + block.column * GridUnitContent::numRows, { block.id, block.mask });

    devices.getRecords().setPresetStatus (status);

    for (const auto& block : preset)
    {
        GridBlockRecord record;
        record.setBlockId (block.id);
        record.setBypassed (block.bypassed);
        record.setChannelCount (block.id >= 1024 ? 0 : 4);
        record.setChannel (block.column % 4);
        record.setGlobalNumber (block.global);
        record.setInformationFlag (1);
        devices.getRecords().placeBlockRecord (record);
    }

    bool ok = true;
    {
        KR5EffectEditorContent editor;
        GridUnitContent grid (&editor);
        grid.setConnected (true);
        grid.refreshFromDevice();
        grid.selectCell (2, 2);
        ok = writePanel (grid, folder.getChildFile ("grid-panel.png"));

        grid.getKeys().setKeyboardNavigation (true);
        grid.selectCell (2, 2); // the click that navigation posts needs a message loop
        ok = ok && writePanel (grid, folder.getChildFile ("grid-panel-navigation.png"));
        grid.getKeys().setKeyboardNavigation (false);

        // A connection being made from the input of (2, 6): the jacks it can take and their blocks.
        grid.getJack (2, 6, true)->setToggleState (true, juce::sendNotification);
        ok = ok && writePanel (grid, folder.getChildFile ("grid-panel-connect.png"));
        grid.clearSelection();

        // Column 10 dragged onto slot 7: columns 7-9 shift right, the snapshot follows the handle.
        if (auto* selector = grid.getColumnSelector())
        {
            auto& handle = *selector->getHandle (10);
            grid.getMoves().sliderDragStarted (handle);
            handle.setTopLeftPosition (selector->getHomePosition (7));
            handle.setCurrentIndex (7);
            grid.getMoves().sliderDragMoved (handle);
            ok = ok && writePanel (grid, folder.getChildFile ("grid-panel-column-drag.png"));

            grid.getMoves().removeDragImage();
            grid.getMoves().setBlocksDimmed (false);
            auto& row = *grid.getRowSelector()->getHandle (1);
            grid.getMoves().sliderDragStarted (row);
            row.setTopLeftPosition (grid.getRowSelector()->getHomePosition (4));
            row.setCurrentIndex (4);
            grid.getMoves().sliderDragMoved (row);
            ok = ok && writePanel (grid, folder.getChildFile ("grid-panel-row-drag.png"));
            grid.getMoves().removeDragImage();
            grid.getMoves().setBlocksDimmed (false);
        }

        devices.getWorkers().setModelSyncEnabled (false);
        grid.setConnected (false);
        ok = ok && writePanel (grid, folder.getChildFile ("grid-panel-disconnected.png"));
    }

    KR5DeviceManager::deleteInstance();
    return ok;
}
