#pragma once

#include "commands/CommandContent.h"

#include <juce_core/juce_core.h>

#include <memory>

class MainContentComponent;
class MainContentGridCommands;
class MainContentLibraryCommands;
class MainContentPanelCommands;

/**
    What the commands read of the main window's content and ask of it, one part for each area:
    the tool panels and dialogs (MainContentPanelCommands), the grid and the block editor
    (MainContentGridCommands) and the block library and the manager's file browser
    (MainContentLibraryCommands). The content owns one, which the main window hands to the
    command target.

    The content's panels are there for as long as the command target holds this.
*/
class MainContentCommands final : public CommandContent
{
public:
    /** Serves the content, which outlives it. */
    explicit MainContentCommands (MainContentComponent& content);
    ~MainContentCommands() override;

    /** The tool panels and dialogs (owned). */
    CommandPanelContent& getPanelContent() override;

    /** The grid and the block editor (owned). */
    CommandGridContent& getGridContent() override;

    /** The block library and the manager (owned). */
    CommandLibraryContent& getLibraryContent() override;

private:
    std::unique_ptr<MainContentPanelCommands> panels;
    std::unique_ptr<MainContentGridCommands> grid;
    std::unique_ptr<MainContentLibraryCommands> library;

    JUCE_DECLARE_NON_COPYABLE (MainContentCommands)
};
