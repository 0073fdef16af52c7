/*
 * Turns a choice from either popup menu into a device operation, a file transfer or an override
 * edit. A start call only begins a copy; when it ends, onLayoutCopied or onSwitchCopied takes the
 * result from the device manager's clipboards into this object's own, which the paste items read.
 * An export is a layout copy with exportPending set, which sends the result to a file instead of
 * the layout clipboard. Layout clears, the switch reset and both imports ask for confirmation
 * first, while the pastes and the override items act without asking here.
 */
#include "footcontroller/KwSwitchEditorMenus.h"

#include "footcontroller/KwFunctionClipboard.h"
#include "footcontroller/KwSwitchEditor.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELDrawableButton.h"

namespace
{
using SwitchEditorSupport::confirm;
using SwitchEditorSupport::warn;

/** Shows the menu at the component (at the mouse when there is none) and redraws the component
    in its normal state afterwards, whatever was chosen. */
int runMenu (const juce::PopupMenu& menu, juce::Component* target)
{
    auto options = juce::PopupMenu::Options();

    if (target != nullptr)
        options = options.withTargetComponent (target);

    // The component can be deleted while the menu is open, so it is reached afterwards only
    // through a pointer that turns null with it.
    const juce::Component::SafePointer<juce::Component> button (target);
    const auto item = PopupMenuRunner::show (menu, options);

    // The cast gives null for a deleted or absent component and for any other kind of widget, and
    // the redraw is then skipped.
    if (auto* drawable = dynamic_cast<QELDrawableButton*> (button.getComponent()))
        drawable->refreshEnabledState();

    return item;
}
} // namespace

// The services and the identity are held by reference, so later changes to them are seen here. In
// the class, services has to stay declared before transfer, whose initialiser reads it.
KwSwitchEditorMenus::KwSwitchEditorMenus (KwSwitchEditor& owner, const Z3ComponentComm::Services& servicesToUse,
                                          const DeviceVersionInfo& deviceIdentity) noexcept
    : editor (owner), services (servicesToUse), identity (deviceIdentity)
{
}

//==============================================================================
void KwSwitchEditorMenus::showLayoutMenu (juce::Component* target)
{
    juce::PopupMenu menu;
    menu.addItem (copyLayoutItem, "Copy Layout");
    menu.addItem (pasteLayoutItem, "Paste Layout");
    menu.addSeparator();
    menu.addItem (clearLayoutItem, "Clear Layout");
    menu.addItem (clearAllLayoutsItem, "Clear All Layouts");
    menu.addSeparator();
    menu.addItem (importLayoutItem, "Import Layout...");
    menu.addItem (exportLayoutItem, "Export Layout...");
    menu.addSeparator();
    menu.addItem (importAllLayoutsItem, "Import All Layouts...");
    menu.addItem (exportAllLayoutsItem, "Export All Layouts...");

    // The editor owns this object, so if it is deleted while the menu is open, this object is gone
    // too. The local pointer is what can still be tested, and no member may be touched before that
    // test.
    const juce::Component::SafePointer<juce::Component> alive (&editor);
    const auto item = runMenu (menu, target);

    if (alive != nullptr)
        performLayoutMenuItem (item);
}

void KwSwitchEditorMenus::performLayoutMenuItem (int item)
{
    auto* devices = services.devices;

    // Without a device manager none of the items does anything, file imports included.
    if (devices == nullptr)
        return;

    auto& starters = devices->getSwitches();

    switch (item)
    {
        case copyLayoutItem:
            // The old layout is dropped before the copy starts, so a copy that fails leaves no
            // earlier layout to be pasted by mistake.
            layoutClipboard = KwLayout();
            starters.startCopyLayout (editor.getCurrentLayout());
            break;

        case pasteLayoutItem:
            // The menu keeps "Paste Layout" enabled at all times, so an empty clipboard is caught
            // here.
            if (layoutClipboard.valid == 0)
            {
                warn ("Layout clipboard has no data.");
            }
            else
            {
                KwLayoutArray one;
                // The array gets a duplicate of its own, which leaves the clipboard intact for
                // further pastes.
                one.add (new KwLayout (layoutClipboard));
                starters.startPasteLayout (editor.getCurrentLayout(), one);
            }
            break;

        case clearLayoutItem:
            if (confirm ("Are you sure you want to reset ALL tap and hold switches in the current layout?"))
                starters.startClearLayout (editor.getCurrentLayout());
            break;

        case clearAllLayoutsItem:
            // The starters take -1 in place of a layout index to mean all layouts.
            if (confirm ("Are you sure you want to reset ALL tap and hold switches in ALL layouts?"))
                starters.startClearLayout (-1);
            break;

        case importLayoutItem:
            if (confirm ("Importing a layout will completely overwrite the current layout. Continue?"))
                transfer.importLayouts (false, editor.getCurrentLayout(), identity);
            break;

        case importAllLayoutsItem:
            if (confirm ("Importing 'All Layouts' will completely overwrite all 9 layouts. Continue?"))
                transfer.importLayouts (true, editor.getCurrentLayout(), identity);
            break;

        // Both exports begin with a copy from the device and differ only in the index, the current
        // layout or -1 for all. The file is written later, from onLayoutCopied.
        case exportLayoutItem:
        case exportAllLayoutsItem:
            // The flag waits for the end of this copy only: a copy that did not start leaves it clear.
            if (starters.startCopyLayout (item == exportLayoutItem ? editor.getCurrentLayout() : -1))
                exportPending = true;
            break;

        default:
            break;
    }
}

//==============================================================================
void KwSwitchEditorMenus::showSwitchMenu (juce::Component* target)
{
    // A switch can be pasted only when both of its halves were copied.
    const auto hasSwitch = switchClipboard.tap.valid != 0 && switchClipboard.hold.valid != 0;

    juce::PopupMenu menu;
    menu.addItem (copySwitchItem, "Copy Switch");
    menu.addItem (pasteSwitchItem, "Paste Switch", hasSwitch);
    menu.addItem (resetSwitchItem, "Reset Switch");
    menu.addSeparator();
    menu.addItem (copyOverrideItem, "Copy Override");
    menu.addItem (pasteOverrideItem, "Paste Override", editor.getFunctionClipboard().hasOverride());
    // Overrides count from 0 and a negative value means none, so the item is disabled when there
    // is nothing to clear.
    menu.addItem (clearOverrideItem, "Clear Override",
                  editor.getSwitchValues (editor.getCurrentSwitch()).perPresetOverride.value >= 0);

    const juce::Component::SafePointer<juce::Component> alive (&editor);
    const auto item = runMenu (menu, target);

    if (alive != nullptr)
        performSwitchMenuItem (item);
}

void KwSwitchEditorMenus::performSwitchMenuItem (int item)
{
    auto* devices = services.devices;

    if (devices == nullptr)
        return;

    auto& starters = devices->getSwitches();

    switch (item)
    {
        case copySwitchItem:
            // Both halves are emptied first, which also disables "Paste Switch" until the new copy
            // has arrived.
            switchClipboard.tap = {};
            switchClipboard.hold = {};
            starters.startCopyKwSwitch (editor.getCurrentLayout(), editor.getCurrentSwitch());
            break;

        case pasteSwitchItem:
            // The test is repeated because the item was enabled from the clipboard's state before
            // the menu opened, and that can change while the menu is up.
            if (switchClipboard.tap.valid == 0 || switchClipboard.hold.valid == 0)
                warn ("Switch clipboard has no data.");
            else
                starters.startPasteKwSwitch (editor.getCurrentLayout(), editor.getCurrentSwitch(), &switchClipboard);
            break;

        case resetSwitchItem:
            if (confirm ("Are you sure you want to reset the tap and hold in the current switch?"))
                starters.startClearKwSwitch (editor.getCurrentLayout(), editor.getCurrentSwitch());
            break;

        case copyOverrideItem:
            editor.getFunctionClipboard().copyOverride();
            break;

        case pasteOverrideItem:
            editor.getFunctionClipboard().pasteOverride();
            break;

        case clearOverrideItem:
            editor.setOverride (-1);
            break;

        default:
            break;
    }
}

//==============================================================================
void KwSwitchEditorMenus::onLayoutCopied()
{
    KwLayoutArray copied;

    // The layouts are duplicated because the device manager keeps its own, and the copies can then
    // be handed on or dropped freely.
    for (auto* layout : services.devices->getClipboards().getLayoutClipboard())
        copied.add (new KwLayout (*layout));

    if (exportPending)
    {
        // The flag is cleared before the export runs, so a further copy that ends meanwhile goes
        // to the clipboard and is not exported as well. The return leaves the layout clipboard as
        // it was.
        exportPending = false;
        transfer.exportLayouts (copied, identity);
        return;
    }

    // After a copy of several layouts only the first is kept; an empty result changes nothing.
    if (! copied.isEmpty())
        layoutClipboard = *copied.getFirst();
}

void KwSwitchEditorMenus::onSwitchCopied()
{
    switchClipboard = services.devices->getClipboards().getSwitchClipboard();
}

void KwSwitchEditorMenus::onOperationFailed()
{
    // An export whose copy failed writes nothing; the next copy fills the clipboard again.
    const auto& copy = services.devices->getOperations().copyLayout;

    // The failure may belong to another operation, so the layout copy's own state decides. While
    // it runs the export goes on waiting, and once it is complete its layouts are there to be
    // exported; in any other state the wait would never end, and the next plain copy would be
    // written to a file.
    if (exportPending && ! copy.isRunning() && copy.getState() != QelStateMachine::complete)
        exportPending = false;
}
