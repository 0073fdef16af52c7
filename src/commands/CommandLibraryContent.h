#pragma once

class ManagerListener;

/**
    What the commands read of the main window's block library and preset and cab manager and ask
    of them: the library entry selected in the block editor, the library's save, rename, delete
    and folder commands, the manager and its file browser. Part of CommandContent.
*/
class CommandLibraryContent
{
public:
    virtual ~CommandLibraryContent() = default;

    /** True while the preset and cab manager shows. */
    virtual bool isManagerVisible() const = 0;

    /** True while the block editor's library list has an entry selected. */
    virtual bool hasLibraryEntrySelected() const = 0;

    /** The manager's file browser as the browser commands see it. */
    struct BrowserState
    {
        bool exists = false;
        int numEntries = 0;
        int numSelectedRows = 0;
        bool favoritesOnly = false;
        bool autoAudition = false;
        int scratchpad = -1; ///< 0-15, -1 for none
    };

    virtual BrowserState getBrowserState() const = 0;

    /** Performs a command of the manager's file browser (2200-2224, 2497-2508) through the
        manager; false when there is no manager. */
    virtual bool performBrowserCommand (int /*commandId*/) { return false; }

    /** Shows the preset and cab manager on the tab (0 presets, 1 cabs, 2 full-resolution cabs,
        3 profiles), telling the listener when it closes and what it asks for; false without a
        manager. */
    virtual bool showManager (ManagerListener& /*listener*/, int /*tab*/) { return false; }

    //==============================================================================
    // What the block library commands ask of the block editor.

    /** Has the block editor start saving the block it shows into the block library (mode 0
        "Save", 1 "Save As..."): the device is asked for the block's data, and the editor stores
        it when it arrives. False when nothing started: no editor, no block, a shunt, or the
        device's copy running already. */
    virtual bool beginSaveToLibrary (int /*mode*/) { return false; }

    /** Has the block editor rename or delete the library entry selected in its drop-down, or
        show its folder (the library folder without a selection); each is false where the content
        has no block editor. */
    virtual bool renameLibraryItem() { return false; }
    virtual bool deleteLibraryItem() { return false; }
    virtual bool showLibraryItemFolder() { return false; }
};
