#pragma once

#include "commands/CommandGridContent.h"

class MainContentComponent;

/**
    What the commands read of the main window's grid and block editor and ask of them: the
    selected cell and the block shown, inserting, deleting, disconnecting and reselecting blocks,
    the grid's focus and block information, the editor's pages, fixed blocks, parameter import
    scripts and performance assignments. Part of MainContentCommands.
*/
class MainContentGridCommands final : public CommandGridContent
{
public:
    /** Serves the content, which outlives it. */
    explicit MainContentGridCommands (MainContentComponent& content);

    int getEditorBlockId() const override;
    juce::String getEditorChannelLabel (int blockId, int channel) const override;
    bool getSelectedCell (int& row, int& column) const override;
    bool insertBlockAtSelection (int blockId) override;
    bool stepEditorPage (int step) override;
    bool deleteSelectedBlock() override;
    bool disconnectSelectedBlock() override;
    bool selectGridBlock (int blockId) override;
    bool reselectGridCell (int row, int column) override;
    bool reselectGridBlock (int blockId) override;
    bool focusGrid() override;
    bool toggleBlockInformation() override;
    void clearGridSelection() override;
    bool clickGridCell (int row, int column) override;
    bool importParamScript (const juce::String& filePath) override;
    bool showFixedBlock (int blockId) override;

    /** Hands the performance slot command to the block editor (the control it was last given). */
    bool assignPerformControl (int slot, bool global) override;

private:
    MainContentComponent& content;

    JUCE_DECLARE_NON_COPYABLE (MainContentGridCommands)
};
