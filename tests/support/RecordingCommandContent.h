#pragma once

#include "commands/CommandContent.h"

#include <vector>

/** A window content without panels that records what the commands ask of it. */
struct RecordingCommandContent final : public CommandContent,
                                       public CommandPanelContent,
                                       public CommandGridContent,
                                       public CommandLibraryContent
{
    CommandPanelContent& getPanelContent() override { return *this; }
    CommandGridContent& getGridContent() override { return *this; }
    CommandLibraryContent& getLibraryContent() override { return *this; }

    bool isToolPanelVisible() const override { return false; }
    bool isManagerVisible() const override { return false; }
    bool isPerformPanelVisible() const override { return false; }
    int getEditorBlockId() const override { return 0; }
    bool getSelectedCell (int&, int&) const override { return false; }
    bool hasLibraryEntrySelected() const override { return false; }
    BrowserState getBrowserState() const override { return {}; }
    UndoManagerClient* getFocusedUndoClient() const override { return nullptr; }
    bool closePanels (bool, bool) override { return true; }
    bool insertBlockAtSelection (int) override { return false; }
    PreferencesDialog* getPreferencesDialog() const override { return nullptr; }
    DeviceSearchControls* getDeviceSearch() const override { return nullptr; }

    /** Records the panel; the content has none. */
    bool hasTogglePanel (TogglePanel panel) const override
    {
        askedPanels.push_back (panel);
        return false;
    }

    bool showSetLists (int model, const DeviceVersionInfo& version) override
    {
        setListsShown.push_back ({ model, version });
        return true;
    }

    /** Records the browser command; there is no manager. */
    bool performBrowserCommand (int commandId) override
    {
        browserCommands.push_back (commandId);
        return false;
    }

    /** Records the slot and the flag; the content has no block editor to assign from. */
    bool assignPerformControl (int slot, bool global) override
    {
        performAssignments.push_back ({ slot, global });
        return false;
    }

    /** Records the save mode; the content has no block editor to save from. */
    bool beginSaveToLibrary (int mode) override
    {
        librarySaves.push_back (mode);
        return false;
    }

    mutable std::vector<TogglePanel> askedPanels;
    std::vector<int> browserCommands;
    std::vector<std::pair<int, bool>> performAssignments;
    std::vector<int> librarySaves;
    std::vector<std::pair<int, DeviceVersionInfo>> setListsShown;
};
