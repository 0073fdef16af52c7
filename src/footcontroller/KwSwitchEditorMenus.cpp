// The switch editor's layout and switch menus: copy, paste and clear of layouts and switches on
// the device, the per-preset override items, and what comes back when a copy has ended.

#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/KwFunctionClipboard.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "platform/gui/PromptService.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELDrawableButton.h"

namespace
{
constexpr auto boxTitle = "KR5-Edit";

void tell (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, boxTitle, text);
}

bool confirm (const juce::String& text)
{
    return PromptService::confirm (PromptService::Icon::warning, boxTitle, text);
}

/** Shows the menu at the component (at the mouse when there is none) and redraws the component
    in its normal state afterwards, whatever was chosen. */
int runMenu (const juce::PopupMenu& menu, juce::Component* target)
{
    auto options = juce::PopupMenu::Options();

    if (target != nullptr)
        options = options.withTargetComponent (target);

    const juce::Component::SafePointer<juce::Component> button (target);
    const auto item = PopupMenuRunner::show (menu, options);

    if (auto* drawable = dynamic_cast<QELDrawableButton*> (button.getComponent()))
        drawable->refreshEnabledState();

    return item;
}
} // namespace

//==============================================================================
void KwSwitchEditor::showLayoutMenu()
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

    const juce::Component::SafePointer<KwSwitchEditor> alive (this);
    const auto item = runMenu (menu, findWidget ("Layout", "btnEditMenu"));

    if (alive != nullptr)
        performLayoutMenuItem (item);
}

void KwSwitchEditor::performLayoutMenuItem (int item)
{
    auto* devices = getServices().devices;

    if (devices == nullptr)
        return;

    auto& starters = devices->getSwitches();

    switch (item)
    {
        case copyLayoutItem:
            layoutClipboard = KwLayout();
            starters.startCopyLayout (currentLayout);
            break;

        case pasteLayoutItem:
            if (layoutClipboard.valid == 0)
            {
                tell ("Layout clipboard has no data.");
            }
            else
            {
                KwLayoutArray one;
                one.add (new KwLayout (layoutClipboard));
                starters.startPasteLayout (currentLayout, one);
            }
            break;

        case clearLayoutItem:
            if (confirm ("Are you sure you want to reset ALL tap and hold switches in the current layout?"))
                starters.startClearLayout (currentLayout);
            break;

        case clearAllLayoutsItem:
            if (confirm ("Are you sure you want to reset ALL tap and hold switches in ALL layouts?"))
                starters.startClearLayout (-1);
            break;

        case importLayoutItem:
            if (confirm ("Importing a layout will completely overwrite the current layout. Continue?"))
                importLayouts (false);
            break;

        case importAllLayoutsItem:
            if (confirm ("Importing 'All Layouts' will completely overwrite all 9 layouts. Continue?"))
                importLayouts (true);
            break;

        case exportLayoutItem:
        case exportAllLayoutsItem:
            // The flag waits for the end of this copy only: a copy that did not start leaves it clear.
            if (starters.startCopyLayout (item == exportLayoutItem ? currentLayout : -1))
                exportPending = true;
            break;

        default:
            break;
    }
}

//==============================================================================
void KwSwitchEditor::showSwitchMenu (juce::Component* target)
{
    const auto hasSwitch = switchClipboard.tap.valid != 0 && switchClipboard.hold.valid != 0;

    juce::PopupMenu menu;
    menu.addItem (copySwitchItem, "Copy Switch");
    menu.addItem (pasteSwitchItem, "Paste Switch", hasSwitch);
    menu.addItem (resetSwitchItem, "Reset Switch");
    menu.addSeparator();
    menu.addItem (copyOverrideItem, "Copy Override");
    menu.addItem (pasteOverrideItem, "Paste Override", functionClipboard->hasOverride());
    menu.addItem (clearOverrideItem, "Clear Override", getSwitchValues (currentSwitch).perPresetOverride.value >= 0);

    const juce::Component::SafePointer<KwSwitchEditor> alive (this);
    const auto item = runMenu (menu, target);

    if (alive != nullptr)
        performSwitchMenuItem (item);
}

void KwSwitchEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto position = positionOf (event.eventComponent);

    if (position < 0 || ! event.mods.isPopupMenu() || ! event.eventComponent->isEnabled())
        return;

    // The menu acts on the switch it was opened on.
    for (auto& control : switchControls)
        control->setToggleState (control.get() == event.eventComponent, juce::dontSendNotification);

    if (const auto number = switchControls[(size_t) position]->getSwitchNumber(); number != currentSwitch)
    {
        selectSwitch (number);
        resetSwitchValues();
    }

    showSwitchMenu (nullptr);
}

void KwSwitchEditor::performSwitchMenuItem (int item)
{
    auto* devices = getServices().devices;

    if (devices == nullptr)
        return;

    auto& starters = devices->getSwitches();

    switch (item)
    {
        case copySwitchItem:
            switchClipboard.tap = {};
            switchClipboard.hold = {};
            starters.startCopyKwSwitch (currentLayout, currentSwitch);
            break;

        case pasteSwitchItem:
            if (switchClipboard.tap.valid == 0 || switchClipboard.hold.valid == 0)
                tell ("Switch clipboard has no data.");
            else
                starters.startPasteKwSwitch (currentLayout, currentSwitch, &switchClipboard);
            break;

        case resetSwitchItem:
            if (confirm ("Are you sure you want to reset the tap and hold in the current switch?"))
                starters.startClearKwSwitch (currentLayout, currentSwitch);
            break;

        case copyOverrideItem:
            functionClipboard->copyOverride();
            break;

        case pasteOverrideItem:
            functionClipboard->pasteOverride();
            break;

        case clearOverrideItem:
            setOverride (-1);
            break;

        default:
            break;
    }
}

//==============================================================================
void KwSwitchEditor::onLayoutCopied()
{
    KwLayoutArray copied;

    for (auto* layout : getServices().devices->getClipboards().getLayoutClipboard())
        copied.add (new KwLayout (*layout));

    if (exportPending)
    {
        exportPending = false;
        exportLayouts (copied);
        return;
    }

    if (! copied.isEmpty())
        layoutClipboard = *copied.getFirst();
}

void KwSwitchEditor::onSwitchCopied()
{
    switchClipboard = getServices().devices->getClipboards().getSwitchClipboard();
}

void KwSwitchEditor::onOperationFailed()
{
    // An export whose copy failed writes nothing; the next copy fills the clipboard again.
    const auto& copy = getServices().devices->getOperations().copyLayout;

    if (exportPending && ! copy.isRunning() && copy.getState() != QelStateMachine::complete)
        exportPending = false;
}
