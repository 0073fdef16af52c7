#pragma once

#include <juce_core/juce_core.h>

class ZibManageDialog;

/**
    The manager window's slots out of the device: Export... reads the selected slots and writes
    each to a .syx file; Audition to Scratchpad reads the one selected cab slot and imports it into
    the browser's scratchpad. Both are pending operations of the tab that the window finishes once
    the data is read. The window's slot files own it.
*/
class ManageSlotExport
{
public:
    /** The export of the window's slots. */
    explicit ManageSlotExport (ZibManageDialog& windowToServe) noexcept : window (windowToServe) {}

    /** Export...: reads the selected slots and writes each to a .syx file. */
    void exportSelected();

    /** Writes the exported slots once they are read: the chooser, the files, the message. */
    void finishExport();

    /** Audition to Scratchpad: the one selected cab slot into the browser's scratchpad. */
    void auditionToScratchpad();

    /** Imports the auditioned slot into the scratchpad once it is read. */
    void finishAudition();

private:
    juce::MemoryBlock slotFileContent (const juce::MemoryBlock& data) const;

    ZibManageDialog& window;

    JUCE_DECLARE_NON_COPYABLE (ManageSlotExport)
};
