#pragma once

#include "device/KwLayout.h"
#include "footcontroller/SwitchFunctionValues.h"

#include <array>

class Ded3DeviceManager;
class PPSwitchEditor;
struct ParamInfo;

/**
    The per-preset switch editor's clipboards and the menu of its current definition.

    The function clipboard holds one half (tap or hold) of a definition as the device last
    reported it to the editor; pasting writes it to the same half of the current definition. The
    switch clipboard holds a whole definition, which the device manager copies, pastes and resets
    on the device; the editor hands over its copy when the device manager reports it ended.
*/
class PPSwitchClipboards
{
public:
    /** The items of the switch menu. */
    enum SwitchMenuItem
    {
        copySwitchItem = 1,
        pasteSwitchItem = 2,
        resetSwitchItem = 3
    };

    /** Serves the editor, whose current definition, values and device link it uses, with the
        device manager that copies, pastes and resets whole switches (may be null). */
    PPSwitchClipboards (PPSwitchEditor& editorToServe, Ded3DeviceManager* deviceManager);

    /** Copy takes what the device last reported of the half, paste writes it to the current
        definition (or tells that the clipboard is empty), reset asks and then resets the half's
        drop-downs (not its custom label). */
    void copyFunction (bool tap);
    void pasteFunction (bool tap);
    void resetFunction (bool tap);

    /** The menu of the current definition: Copy, Paste and Reset Switch. */
    void showSwitchMenu();

    /** Carries out an item of the switch menu on the current definition. */
    void performSwitchMenuItem (int item);

    /** Takes the switch the device manager has copied. */
    void takeCopiedSwitch (const KwSwitchRecord& record) { switchClipboard = record; }

    /** True, once, for the device's answer to the last write of a function paste, after which
        the editor asks everything of its page again. */
    bool isPasteEcho (const ParamInfo& info);

private:
    /** The last write of a function paste, whose echo forces a full poll. */
    struct PasteVerification
    {
        bool armed = false;
        int parameterId = 0;
    };

    PPSwitchEditor& editor;
    Ded3DeviceManager* devices;
    CopiedSwitchFunction functionClipboard; ///< the function clipboard
    KwSwitchRecord switchClipboard;
    PasteVerification pasteVerification;

    JUCE_DECLARE_NON_COPYABLE (PPSwitchClipboards)
};
