#pragma once

#include "manager/browser/BrowserItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IrConverter;
class ManageSlotExport;
class PresetTranslatorDed3;
class ZibManageDialog;

/**
    The manager window's files: what goes into its slots from outside the device and what leaves
    them for files or an audition.

    Into the slots: Import... (one .syx file into the selected slot), files dropped from the
    desktop on a slot and the browser's rows dropped on the slot list. Each file is checked
    against the current tab first (one message for the first refusal, nothing placed); a preset
    of another model is translated for the connected one, an impulse response or cab converted
    into the tab's cab format. Placed slots are flagged and shown changed until Save.

    Out of the slots (ManageSlotExport, which it owns): Export... and Audition to Scratchpad.
*/
class ManageSlotFiles
{
public:
    /** The files of the window's slots. */
    explicit ManageSlotFiles (ZibManageDialog& windowToFill);

    ~ManageSlotFiles();

    /** Whether a file's bytes may go into the current tab (one of several files when several is
        set); a refusal shows its message, except without a text store. A ".qelBundle" file is
        always refused with its message. */
    bool checkFileForTab (const juce::String& path, const juce::MemoryBlock& bytes, bool several);

    /** Import...: one .syx file chosen from MRU_DIR_IMPORT into the selected slot. */
    void importFileToSlot();

    /** The slot data of the current tab for a file or browser entry: a preset translated to the
        connected model, a cab or IR converted (the tab's empty slot when that fails). True when
        it translated or converted. */
    bool prepareSlotData (const BrowserItem& item, juce::MemoryBlock& out);

    /** Converts a browser entry into a cab image of the current cab tab (with the IR processing
        and output settings); false on the presets tab and when the entry does not convert. */
    bool convertItemToCab (const BrowserItem& item, juce::MemoryBlock& out);

    /** Puts a file or browser entry into a slot: its data and name, the slot flagged modified.
        False when the slot has no cell, or a preset that the connected model cannot read (with a
        message). */
    bool placeItemInSlot (const BrowserItem& item, int slot);

    /** The browser's selected rows dropped on the slot list's drop target. */
    void dropBrowserItems();

    /** The browser's selected rows placed from the slot on and selected; a warning, and nothing
        placed, when they would run past the tab's last slot. */
    void dropBrowserItems (int start);

    /** Files dropped on a slot's cell: each checked, then all placed from that slot on. */
    void dropFilesOnSlot();
    void dropFilesOnSlot (int slot, juce::StringArray paths);

    /** The slots out to files and the audition scratchpad: Export... and Audition to Scratchpad. */
    ManageSlotExport& getExport() noexcept { return *slotExport; }

private:
    PresetTranslatorDed3& getTranslator();

    ZibManageDialog& window;
    std::unique_ptr<ManageSlotExport> slotExport;
    std::unique_ptr<IrConverter> irConverter;
    std::unique_ptr<PresetTranslatorDed3> slotTranslator; // the placements' own: the device manager's may be busy

    JUCE_DECLARE_NON_COPYABLE (ManageSlotFiles)
};
