#pragma once

#include "commands/CommandLibraryContent.h"

#include <juce_core/juce_core.h>

class MainContentComponent;

/**
    What the commands read of the main window's block library and preset and cab manager and ask
    of them: the block editor's library entry and its save, rename, delete and folder commands,
    the manager and its file browser. Part of MainContentCommands.
*/
class MainContentLibraryCommands final : public CommandLibraryContent
{
public:
    /** Serves the content, which outlives it. */
    explicit MainContentLibraryCommands (MainContentComponent& content);

    bool isManagerVisible() const override;
    bool hasLibraryEntrySelected() const override;
    BrowserState getBrowserState() const override;
    bool performBrowserCommand (int commandId) override;
    bool showManager (ManagerListener& listener, int tab) override;
    bool beginSaveToLibrary (int mode) override;
    bool renameLibraryItem() override;
    bool deleteLibraryItem() override;
    bool showLibraryItemFolder() override;

private:
    MainContentComponent& content;

    JUCE_DECLARE_NON_COPYABLE (MainContentLibraryCommands)
};
