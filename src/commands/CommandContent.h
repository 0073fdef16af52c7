#pragma once

#include "CommandGridContent.h"
#include "CommandLibraryContent.h"
#include "CommandPanelContent.h"

/**
    What the commands read of the main window's content and ask of it, in three parts: its tool
    panels and dialogs, its grid and block editor, and its block library and preset manager. The
    content implements it and the main window hands it to the command target when the content is
    built.
*/
class CommandContent
{
public:
    virtual ~CommandContent() = default;

    /** The tool panels, popups and dialogs, and the control bar's readouts. */
    virtual CommandPanelContent& getPanelContent() = 0;

    /** The grid and the block editor. */
    virtual CommandGridContent& getGridContent() = 0;

    /** The block editor's library and the preset and cab manager with its file browser. */
    virtual CommandLibraryContent& getLibraryContent() = 0;
};
