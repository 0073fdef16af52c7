/*
 * Lets the command target run against a bare grid in tests. One object plays the main window, its
 * content and the content's panel, grid and library parts, so the part getters hand back the
 * object itself. Cell queries and block insertion go on to the grid; the other answers are fixed,
 * apart from the tool panel's visibility, which a test can set. A second struct ties such a window
 * to a target for a scope.
 */
#pragma once

#include "commands/CommandContent.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/MainWindowControls.h"
#include "editor/GridUnitContent.h"

/** A main window whose content is only the grid: the command target's insertion reaches the grid
    through it. */
struct GridOnlyWindow final : public MainWindowControls,
                              public CommandContent,
                              public CommandPanelContent,
                              public CommandGridContent,
                              public CommandLibraryContent
{
    /* Keeps only a reference, so the grid has to outlive the window. */
    explicit GridOnlyWindow (GridUnitContent& gridToUse) : grid (gridToUse) {}

    void setFullScreen() override {}
    void setNormalSize() override {}
    void requestPauseToggle() override {}
    void addPendingCode (int) override {}
    void showAboutBox() override {}
    void setCommSuspended (bool) override {}
    void reopenMidiInput() override {}
    void reopenMidiOutput() override {}
    void setTooltipsEnabled (bool) override {}

    CommandPanelContent& getPanelContent() override { return *this; }
    CommandGridContent& getGridContent() override { return *this; }
    CommandLibraryContent& getLibraryContent() override { return *this; }

    bool isToolPanelVisible() const override { return toolPanelVisible; }
    bool isManagerVisible() const override { return false; }
    bool isPerformPanelVisible() const override { return false; }
    int getEditorBlockId() const override { return 0; }
    bool getSelectedCell (int& row, int& column) const override { return grid.getSelectedCell (row, column); }
    bool hasLibraryEntrySelected() const override { return false; }
    BrowserState getBrowserState() const override { return {}; }
    UndoManagerClient* getFocusedUndoClient() const override { return nullptr; }
    bool closePanels (bool, bool) override { return true; }
    DeviceSearchControls* getDeviceSearch() const override { return nullptr; }
    PreferencesDialog* getPreferencesDialog() const override { return nullptr; }
    /* The cast keeps the id's low sixteen bits: 65537 would reach the grid as 1. */
    bool insertBlockAtSelection (int blockId) override { return grid.insertBlockAtSelection ((juce::uint16) blockId); }

    GridUnitContent& grid;

    /** What isToolPanelVisible() answers. */
    bool toolPanelVisible = false;
};

/** Hands a grid-only window to the command target as its main window and content, for its
    lifetime. */
struct AttachedWindow
{
    AttachedWindow (Ded3CommandTarget& targetToUse, GridUnitContent& grid) : target (targetToUse), window (grid)
    {
        /* The target receives the address of a member, so this object has to stay in place while
           attached. */
        target.setMainWindow (&window);
        target.setContent (&window);
    }

    ~AttachedWindow()
    {
        /* Runs before the window member is destroyed, so the target keeps no pointer to it; the
           target has to outlive this object. */
        target.setMainWindow (nullptr);
        target.setContent (nullptr);
    }

    Ded3CommandTarget& target;
    GridOnlyWindow window;
};
