#pragma once

#include "device/KwLayout.h"
#include "devicelink/Z3ComponentComm.h"
#include "footcontroller/KwLayoutTransfer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KwSwitchEditor;

/**
    The switch editor's layout and switch menus: copy, paste and clear of layouts and switches
    on the device, the export and import of layout files, and the per-preset override items.
    It keeps the layout and switch clipboards, which the ends of the device's copies fill, and
    whether the running layout copy is an export.
*/
class KwSwitchEditorMenus
{
public:
    /** The items of the layout menu (the Layout group's menu button). */
    enum LayoutMenuItem
    {
        copyLayoutItem = 1,
        pasteLayoutItem,
        clearLayoutItem,
        clearAllLayoutsItem,
        importLayoutItem,
        exportLayoutItem,
        importAllLayoutsItem,
        exportAllLayoutsItem
    };

    /** The items of the switch menu (the Switches group's menu button). */
    enum SwitchMenuItem
    {
        copySwitchItem = 1,
        pasteSwitchItem,
        resetSwitchItem,
        copyOverrideItem,
        pasteOverrideItem,
        clearOverrideItem
    };

    /** The menus of the editor, which owns them; the services and the identity of the device
        (which the editor updates as it opens) outlive them. */
    KwSwitchEditorMenus (KwSwitchEditor& owner, const Z3ComponentComm::Services& servicesToUse,
                         const DeviceVersionInfo& deviceIdentity) noexcept;

    /** Shows the layout menu at the component and carries out the chosen item. */
    void showLayoutMenu (juce::Component* target);

    /** Shows the switch menu at the component (at the mouse when null) and carries out the chosen
        item on the editor's current switch. */
    void showSwitchMenu (juce::Component* target);

    /** The device's layout copy ended: the copy is exported when an export waits for it,
        otherwise its first layout fills the layout clipboard. */
    void onLayoutCopied();

    /** The device's switch copy ended: it fills the switch clipboard. */
    void onSwitchCopied();

    /** A device operation failed: an export whose copy failed writes nothing. */
    void onOperationFailed();

    /** Gives up an export whose copy still runs (the editor closed). */
    void cancelExport() noexcept { exportPending = false; }

private:
    void performLayoutMenuItem (int item);
    void performSwitchMenuItem (int item);

    KwSwitchEditor& editor;
    const Z3ComponentComm::Services& services;
    const DeviceVersionInfo& identity;
    KwLayoutTransfer transfer { services };

    KwLayout layoutClipboard;
    KwSwitchRecord switchClipboard;
    bool exportPending = false;

    JUCE_DECLARE_NON_COPYABLE (KwSwitchEditorMenus)
};
