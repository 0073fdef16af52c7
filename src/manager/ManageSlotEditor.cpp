/*
 * Turns menu commands, keys and list events into changes of the current pane's items and of the
 * cells that show them. Copy, cut, drop, swap and sort take two steps: startOperation stores the
 * code, sources and target in the pane and calls the window's jobs, and completePendingOperation
 * later does the work from those fields, provided the slots' data is there. Paste, clear and
 * revert work at once. Helpers such as emptySlot and place change the item first and the cell
 * after it, so the two agree. isBusy keeps edits from starting while a job's worker exists.
 */
#include "ManageSlotEditor.h"

#include "ManageSlotExport.h"
#include "ManageSlotLists.h"
#include "ZibManageDialog.h"
#include "ZibManageDialogShared.h"

#include "device/Ded3DeviceManager.h"
#include "device/PresetStarters.h"
#include "manager/browser/Z3BrowserList.h"
#include "desktop/PromptService.h"
#include "settings/UiTextTables.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"
#include "widgets/ZibFxReadout.h"

#include "menus/CommandTables.h"

namespace
{
/** The texts of the editing refusals and questions. */
enum EditText
{
    tooFewTargetsText = 53,
    notQueryableText = 55,
    clipboardTooLongText = 58,
    pasteSelectionText = 59,
    pasteOneToManyText = 60,
    cabRenameText = 61,
    undoAllText = 64
};

// Only the cell shows this text: after clearSlot the item's own name is an empty string.
constexpr const char* emptyName = "<EMPTY>";

/** The shortcut that the context menu shows beside a command; an invalid key for none. */
juce::KeyPress shortcutOf (int commandId)
{
    const auto ctrl = juce::ModifierKeys::commandModifier;

    // This only labels the menu. A key changed here must also be changed where it is handled, as
    // in keyPressed.
    switch (commandId)
    {
        case ManageSlotEditor::cutCommand: return { 'X', ctrl, 0 };
        case ManageSlotEditor::copyCommand: return { 'C', ctrl, 0 };
        case ManageSlotEditor::pasteCommand: return { 'V', ctrl, 0 };
        case ManageSlotEditor::clearCommand: return { juce::KeyPress::deleteKey, 0, 0 };
        case ManageSlotEditor::renameCommand: return { juce::KeyPress::F2Key, 0, 0 };
        case ManageSlotEditor::importCommand: return { 'I', ctrl, 0 };
        case ManageSlotEditor::exportCommand: return { 'E', ctrl, 0 };
        case ManageSlotEditor::loadCommand: return { juce::KeyPress::returnKey, 0, 0 };
        case ManageSlotEditor::selectAllCommand: return { 'A', ctrl, 0 };
        case ManageSlotEditor::revertCommand: return { 'Z', ctrl, 0 };
        default: return {};
    }
}
/** A component's child (at any depth) of the name, or null. */
juce::Component* findNamedChild (juce::Component* parent, const juce::String& name)
{
    if (parent == nullptr)
        return nullptr;

    for (auto* child : parent->getChildren())
    {
        // A child's own name is tested before its descendants, and the first hit in child order
        // wins; the parent itself is not tested.
        if (child->getName() == name)
            return child;

        if (auto* found = findNamedChild (child, name))
            return found;
    }

    return nullptr;
}
} // namespace

ManageSlotEditor::ManageSlotEditor (ZibManageDialog& windowToEdit)
    : window (windowToEdit)
{
}

//==============================================================================
ManagePane* ManageSlotEditor::pane() const
{
    return window.getCurrentPane();
}

juce::Array<int> ManageSlotEditor::selectedSlots() const
{
    juce::Array<int> slots;

    if (auto* list = window.getSlotList())
        list->getSelection().getSelectedIndices (slots);

    return slots;
}

bool ManageSlotEditor::isCellValid (int slot) const
{
    auto* list = window.getSlotList();
    auto* cell = list != nullptr ? list->getCell (slot) : nullptr;
    return cell != nullptr && cell->getSlot().isNonEmpty();
}

bool ManageSlotEditor::isBusy() const
{
    // A missing pane or list counts as busy too, so code that has passed this check may use both
    // without testing them for null.
    return window.getJobs().getWorker() != nullptr || pane() == nullptr || window.getSlotList() == nullptr;
}

bool ManageSlotEditor::isCabTab() const
{
    return ZibManageShared::isCabTab (window.getTab());
}

void ManageSlotEditor::refuse (int textId) const
{
    PromptService::showMessage (PromptService::Icon::warning, window.getWindowTitle(), getUiText (textId));
}

void ManageSlotEditor::startOperation (int code, const juce::Array<int>& sources, int target)
{
    auto* p = pane();

    if (p == nullptr || isBusy())
        return;

    // completePendingOperation has only these fields to work from, so they are all set before the
    // jobs are called; fetchSlots is emptied to drop the slots of an earlier operation.
    p->opPending = true;
    p->opCode = code;
    p->fetchSlots.clearQuick();
    p->opSlots = sources;
    p->opTarget = target;
    window.getJobs().preparePendingOperation();
}

bool ManageSlotEditor::lacksData (const ManagePane& p, int slot) const
{
    const auto* item = p.items.getItem (slot);
    // A cleared slot and an empty cab slot need no data, as there is nothing of their own to
    // carry; any other slot without bytes lacks it.
    return item != nullptr && (item->flags & ManageListItem::cleared) == 0 && item->data.isEmpty() && ! window.slotView->isEmptyCabSlot (slot);
}

//==============================================================================
void ManageSlotEditor::setCellName (int slot, const juce::String& name, bool hasColour, juce::int32 colourIndex, bool italic)
{
    auto* list = window.getSlotList();
    auto* cell = list != nullptr ? list->getCell (slot) : nullptr;

    if (cell == nullptr)
        return;

    auto shown = cell->getSlot().getItem();
    shown.colourMarkSet = hasColour;
    // The stored number is used as an ARGB colour value here, not as an index into a table.
    shown.colourMark = juce::Colour ((juce::uint32) colourIndex);
    shown.italic = italic;
    cell->getSlot().setItem (&shown);
    cell->setTexts (shown.numberText, name);
}

void ManageSlotEditor::showItem (int slot)
{
    auto* p = pane();
    const auto* item = p != nullptr ? p->items.getItem (slot) : nullptr;

    if (item == nullptr)
        return;

    const auto cleared = (item->flags & ManageListItem::cleared) != 0;
    // The cleared flag decides the text, since clearSlot leaves the item without a name. Finedex
    // cabs are set in italics.
    setCellName (slot, cleared ? juce::String (emptyName) : item->name, item->hasColour, item->colourIndex,
                 ! cleared && p->items.isFinedexCab (slot));
    window.slotView->showSlotModified (slot);
}

void ManageSlotEditor::emptySlot (int slot)
{
    auto* p = pane();

    if (p == nullptr || ! p->items.clearSlot (slot))
        return;

    setCellName (slot, emptyName, false, 0, false);
    window.slotView->showSlotModified (slot);
}

void ManageSlotEditor::place (int slot, const ManageListItem& item)
{
    if (auto* p = pane(); p != nullptr && p->items.assign (slot, item))
        showItem (slot);
}

void ManageSlotEditor::deselectAll()
{
    // selectedSlots returns its own array, so deselecting does not disturb the loop.
    if (auto* list = window.getSlotList())
        for (auto slot : selectedSlots())
            list->getSelection().setCellSelected (slot, false, false, true);
}

//==============================================================================
void ManageSlotEditor::copySelected (bool cut)
{
    const auto slots = selectedSlots();

    // The clipboard is filled only in finishCopy, when the operation completes; -1 stands for no
    // target.
    if (! slots.isEmpty())
        startOperation (cut ? cutOperation : copyOperation, slots, -1);
}

void ManageSlotEditor::paste()
{
    auto* p = pane();

    if (p == nullptr || isBusy())
        return;

    const auto slots = selectedSlots();
    const auto k = (int) p->clipboard.size(), s = slots.size(), n = p->items.getNumSlots();

    // One copied item fills all the selected slots after a question. Otherwise a single selected
    // slot is the start of a run that takes the whole clipboard. Anything else is refused, such as
    // an empty clipboard or 3 items for 2 slots.
    if (k == 1 && s > 1)
    {
        if (! PromptService::confirm (PromptService::Icon::warning, window.getWindowTitle(), getUiText (pasteOneToManyText)))
            return;

        const auto item = p->clipboard.front();

        for (auto slot : slots)
            place (slot, item);
    }
    else if (s == 1 && k >= 1)
    {
        const auto first = slots.getFirst();

        // Tested before the first write, so a refusal changes nothing: with 128 slots, 10 items
        // fit from slot 118 but not from 119.
        if (first + k > n)
        {
            refuse (clipboardTooLongText);
            return;
        }

        const auto clipboard = p->clipboard;

        for (int i = 0; i < k; ++i)
            place (first + i, clipboard[(size_t) i]);
    }
    else
    {
        refuse (pasteSelectionText);
    }
}

void ManageSlotEditor::clearSelected()
{
    if (isBusy())
        return;

    // Empty cab slots are passed over, so they do not get the cleared flag and count as edited.
    for (auto slot : selectedSlots())
        if (! (isCabTab() && window.slotView->isEmptyCabSlot (slot)))
            emptySlot (slot);
}

void ManageSlotEditor::revertSlots (bool all, bool ask)
{
    auto* p = pane();

    if (p == nullptr || isBusy())
        return;

    juce::Array<int> slots;

    if (all)
    {
        if (p->items.getFirstFlaggedIndex() < 0)
            return;

        if (ask && ! PromptService::confirm (PromptService::Icon::warning, window.getWindowTitle(), getUiText (undoAllText)))
            return;

        for (int slot = 0; slot < window.getSlotList()->getNumCells(); ++slot)
            slots.add (slot);
    }
    else
    {
        slots = selectedSlots();
    }

    for (auto slot : slots)
    {
        if (! ManageSlotLists::revertSlot (*p, slot))
            continue;

        const auto* item = p->items.getItem (slot);
        setCellName (slot, item->name, item->hasColour, item->colourIndex, false);
        window.slotView->showSlotSaved (slot);
    }
}

bool ManageSlotEditor::beginRename()
{
    const auto slots = selectedSlots();

    if (isBusy() || slots.size() != 1)
        return false;

    // The menu disables this case, but F2 and the list's rename request come here without that
    // check.
    if (isCabTab() && window.slotView->isEmptyCabSlot (slots.getFirst()))
    {
        refuse (cabRenameText);
        return false;
    }

    // The editor opens in the cell in view.
    window.getSlotList()->scrollToSlot (slots.getFirst());
    auto* cell = window.getSlotList()->getCell (slots.getFirst());
    return cell != nullptr && cell->showEditor();
}

void ManageSlotEditor::commitRename()
{
    auto* p = pane();
    const auto slots = selectedSlots();

    if (p == nullptr || isBusy() || slots.size() != 1)
        return;

    const auto slot = slots.getFirst();
    const auto* shown = window.getSlotList()->getModel().getSlotItem (slot);

    if (shown == nullptr)
        return;

    // The cell already shows the edited name; here the item takes it over with nameChanged. The
    // read operation then only requests the slot's data: completePendingOperation has no further
    // step for it.
    p->items.setName (slot, shown->nameText, true);
    window.slotView->showSlotModified (slot);
    startOperation (readOperation, { slot }, -1);
}

void ManageSlotEditor::dropCells (int listEvent)
{
    auto* p = pane();
    auto* list = window.getSlotList();

    if (p == nullptr || list == nullptr || isBusy())
        return;

    // An earlier operation is dropped first, so that a drop which returns early below leaves
    // nothing pending.
    p->opPending = false;
    p->opCode = readOperation;
    p->fetchSlots.clearQuick();
    p->opSlots.clearQuick();
    p->opTarget = -1;

    // Entries dragged in from the browser are imported by the browser's side of the window.
    juce::Array<int> dragged;
    int target = -1;

    auto& dragAndDrop = list->getDragAndDrop();

    if (! dragAndDrop.isInternalDrop() || ! dragAndDrop.getInternalDrop (dragged, target) || dragged.isEmpty())
        return;

    const auto code = listEvent == QelScrollableListCtrl::copyDropEvent   ? dropCopyOperation
                      : listEvent == QelScrollableListCtrl::swapDropEvent ? swapOperation
                                                                          : dropMoveOperation;
    auto ontoItself = true;

    // A drop does nothing when every target is itself a dragged slot: slots 4, 5, 6 dropped on 4
    // stay, while on 5 the last target is 7 and the operation starts.
    for (int i = 0; i < dragged.size(); ++i)
        ontoItself = ontoItself && dragged.contains (target + i);

    if (! ontoItself)
        startOperation (code, dragged, target);
}

void ManageSlotEditor::alphabetizeSelected()
{
    const auto slots = selectedSlots();

    // finishSort takes the slots as one run from the first; isCommandEnabled offers the command
    // only for a contiguous selection.
    if (slots.size() >= 2)
        startOperation (sortOperation, slots, -1);
}

void ManageSlotEditor::loadSelectedPreset()
{
    auto* p = pane();
    const auto slots = selectedSlots();
    auto* devices = window.getServices().devices;

    if (p == nullptr || isBusy() || devices == nullptr || window.getTab() != ZibManageDialog::presetsTab || slots.size() != 1)
        return;

    const auto slot = slots.getFirst();

    // A modified slot holds other data than the device, so the device would load something else
    // than the window shows. The range test protects the entries lookups below.
    if ((p->items.getFlags (slot) & ManageListItem::modified) != 0 || ! juce::isPositiveAndBelow (slot, (int) p->entries.size()))
        return;

    if (! devices->getPresets().startChangePreset (p->entries[(size_t) slot].value, false))
        return;

    window.getSlotList()->getSelection().selectItemById (p->entries[(size_t) slot].value, true);

    if (auto* browser = window.getBrowserPane().getBrowser())
        browser->clearCurrentMarks();
}

//==============================================================================
void ManageSlotEditor::completePendingOperation (ManagePane& p)
{
    if (! p.opPending)
        return;

    // Reset before the work, so a refusal ends the operation too and a second call does nothing.
    p.opPending = false;
    const auto code = p.opCode;

    // Slots whose data did not arrive are never carried: a Save would write them empty.
    if (code != readOperation)
    {
        juce::Array<int> needed (p.opSlots);

        // A swap carries the target items back to the sources, so their data is needed as well:
        // sources 2 and 3 with target 10 need 2, 3, 10 and 11. A drop overwrites its targets and
        // needs only the sources.
        if (code == swapOperation)
            for (int i = 0; i < p.opSlots.size(); ++i)
                needed.add (p.opTarget + i);

        for (auto slot : needed)
        {
            // One slot without data refuses the whole operation before any item has changed.
            if (lacksData (p, slot))
            {
                refuse (notQueryableText);
                return;
            }
        }
    }

    switch (code)
    {
        case copyOperation: finishCopy (p, false); break;
        case cutOperation: finishCopy (p, true); break;
        case dropCopyOperation: finishDrop (p, false); break;
        case dropMoveOperation: finishDrop (p, true); break;
        case swapOperation: finishSwap (p); break;
        case sortOperation: finishSort (p); break;
        // readOperation ends here, as fetching the data was all it asked for.
        default: break;
    }

    // The selection goes by slot and does not follow the items to their new places.
    if (code == dropCopyOperation || code == dropMoveOperation || code == swapOperation)
        deselectAll();
}

void ManageSlotEditor::finishCopy (ManagePane& p, bool cut)
{
    p.clipboard.clear();

    // Whole items are copied, flags included, so a cleared slot is pasted as a cleared slot.
    for (auto slot : p.opSlots)
        if (const auto* item = p.items.getItem (slot))
            p.clipboard.push_back (*item);

    // Emptying waits until all the items are copied, as it erases their data.
    if (cut)
        for (auto slot : p.opSlots)
            emptySlot (slot);
}

void ManageSlotEditor::finishDrop (ManagePane& p, bool move)
{
    // The items are copied aside because sources and targets may overlap: with 4 and 5 dropped on
    // 5, writing item 4 into slot 5 would destroy item 5 before it reached slot 6.
    p.dropBuffer.clear();

    for (auto slot : p.opSlots)
        if (const auto* item = p.items.getItem (slot))
            p.dropBuffer.push_back (*item);

    // Checked before any slot is emptied, so a refused drop loses nothing: target 126 with 3 items
    // gives 129, more than 128 slots.
    if (p.opTarget + (int) p.dropBuffer.size() > p.items.getNumSlots())
    {
        refuse (tooFewTargetsText);
        return;
    }

    // Emptying must come before placing. With 4 and 5 moved to 5, slot 4 ends empty and slots 5
    // and 6 filled; the other way round slot 5 would be emptied again.
    if (move)
        for (auto slot : p.opSlots)
            emptySlot (slot);

    for (size_t j = 0; j < p.dropBuffer.size(); ++j)
        place (p.opTarget + (int) j, p.dropBuffer[j]);
}

void ManageSlotEditor::finishSwap (ManagePane& p)
{
    const auto count = p.items.getNumSlots();

    for (int i = 0; i < p.opSlots.size(); ++i)
    {
        const auto source = p.opSlots[i], target = p.opTarget + i;

        // A pair that reaches outside the list is skipped, and the other pairs are still swapped.
        if (! juce::isPositiveAndBelow (source, count) || ! juce::isPositiveAndBelow (target, count) || ! p.items.swap (source, target))
            continue;

        showItem (source);
        showItem (target);
    }
}

void ManageSlotEditor::finishSort (ManagePane& p)
{
    if (p.opSlots.isEmpty())
        return;

    const auto first = p.opSlots.getFirst();

    if (! p.items.sortRangeByName (first, p.opSlots.size()))
        return;

    // sortRangeByName flags each item it moves with both bits, so unmoved items without edits are
    // not redrawn. Past the end of the list getFlags gives 0, which needs no extra range test.
    for (int slot = first; slot < first + p.opSlots.size(); ++slot)
        if ((p.items.getFlags (slot) & (ManageListItem::modified | ManageListItem::nameChanged)) != 0)
            showItem (slot);
}

//==============================================================================
bool ManageSlotEditor::isCommandEnabled (int commandId) const
{
    const auto* p = pane();

    if (p == nullptr || window.getSlotList() == nullptr)
        return false;

    const auto slots = selectedSlots();
    const auto s = slots.size();
    const auto allValid = s >= 1 && std::all_of (slots.begin(), slots.end(), [this] (int slot) { return isCellValid (slot); });

    // A running job is not considered here; the editing methods test isBusy themselves.
    switch (commandId)
    {
        case cutCommand:
        case copyCommand:
            return allValid;
        case pasteCommand:
            // The selection is not looked at: paste itself refuses one that does not fit.
            return ! p->clipboard.empty();
        case clearCommand:
            // One cab slot with contents is enough, since clearSelected passes over the empty
            // ones.
            return isCabTab() ? std::any_of (slots.begin(), slots.end(), [this] (int slot) { return ! window.slotView->isEmptyCabSlot (slot); })
                              : s >= 1;
        case renameCommand:
        {
            const auto* shown = s == 1 ? window.getSlotList()->getModel().getSlotItem (slots.getFirst()) : nullptr;
            return shown != nullptr && shown->getNameEditFlag (PickerItem::editable)
                && ! (isCabTab() && window.slotView->isEmptyCabSlot (slots.getFirst()));
        }
        case alphabetizeCommand:
            return s >= 2 && window.getSlotList()->getSelection().isSelectionContiguous();
        case loadCommand:
            return s == 1 && (p->items.getFlags (slots.getFirst()) & ManageListItem::modified) == 0;
        case selectAllCommand:
            return true;
        case revertCommand:
            return s >= 1;
        case importCommand:
            return s == 1;
        case exportCommand:
            return allValid;
        case auditionCommand:
            return isCabTab() && s == 1 && ! window.slotView->isEmptyCabSlot (slots.getFirst()) && isCellValid (slots.getFirst());
        case resetAmpsCommand:
            return ! isCabTab() && s >= 1;
        case saveBlocksCommand:
            return ! isCabTab() && allValid;
        default:
            return false;
    }
}

juce::PopupMenu ManageSlotEditor::buildSlotMenu() const
{
    juce::PopupMenu menu;

    // The table named for presets holds the cab tab's rows, and the other way round.
    const auto* row = isCabTab() ? CommandTables::presetManagerMenu() : CommandTables::cabManagerMenu();

    // Rows are read up to the one with menuTableEndId, so each table must end with it.
    for (; row != nullptr && row->commandId != menuTableEndId; ++row)
    {
        if (row->commandId == menuSeparatorId)
        {
            menu.addSeparator();
            continue;
        }

        juce::PopupMenu::Item item (row->getName());
        item.itemID = row->commandId;
        item.isEnabled = isCommandEnabled (row->commandId);

        if (const auto key = shortcutOf (row->commandId); key.isValid())
            item.shortcutKeyDescription = key.getTextDescriptionWithIcons();

        menu.addItem (std::move (item));
    }

    return menu;
}

void ManageSlotEditor::showSlotMenu()
{
    auto* list = window.getSlotList();

    if (list == nullptr || pane() == nullptr)
        return;

    // The menu call returns before a choice is made, and the window may be gone by then; the
    // callback tests this pointer before it touches the editor.
    juce::Component::SafePointer<ZibManageDialog> safeWindow (&window);
    buildSlotMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (list).withMousePosition(),
                                   [this, safeWindow] (int chosen)
                                   {
                                       if (safeWindow == nullptr || chosen == 0)
                                           return;

                                       // True means that the rename editor has opened and needs
                                       // the keyboard focus; otherwise the list gets it back.
                                       if (! performCommand (chosen))
                                           if (auto* slots = safeWindow->getSlotList(); slots != nullptr && safeWindow->isShowing())
                                               slots->grabKeyboardFocus();
                                   });
}

bool ManageSlotEditor::performCommand (int commandId)
{
    // Tested again, as the state may have changed while the menu was open. The result is true only
    // when the rename editor opened; other commands return false even when they did their work.
    if (! isCommandEnabled (commandId))
        return false;

    switch (commandId)
    {
        case selectAllCommand: window.getSlotList()->getSelection().selectAll(); break;
        case renameCommand: return beginRename();
        case clearCommand: clearSelected(); break;
        case copyCommand: copySelected (false); break;
        case pasteCommand: paste(); break;
        case cutCommand: copySelected (true); break;
        case loadCommand: loadSelectedPreset(); break;
        case revertCommand: revertSlots (false, false); break;
        case alphabetizeCommand: alphabetizeSelected(); break;
        case importCommand: window.getSlotFiles().importFileToSlot(); break;
        case exportCommand: window.getSlotFiles().getExport().exportSelected(); break;
        case auditionCommand: window.getSlotFiles().getExport().auditionToScratchpad(); break;
        case resetAmpsCommand: window.getJobs().resetAmpBlocks(); break;
        case saveBlocksCommand: window.getJobs().exportPresetBlocks(); break;
        default: break;
    }

    return false;
}

//==============================================================================
bool ManageSlotEditor::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const auto ctrl = mods.isCommandDown();
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);
    const auto s = selectedSlots().size();

    // Escape and F3 are handled before the busy test, so they work during a job as well.
    if (code == juce::KeyPress::escapeKey)
    {
        window.tryClose();
        return true;
    }

    if (code == juce::KeyPress::F3Key && ! ctrl)
    {
        // F3 opens the window's search, Shift+F3 the browser's; the other one's editor closes.
        auto* browser = window.getBrowserPane().getBrowser();
        auto* windowSearch = dynamic_cast<ZibFxReadout*> (window.findWidget ("editSearch"));
        auto* browserSearch = browser != nullptr ? &browser->getSearchField() : nullptr;
        const auto inBrowser = mods.isShiftDown();
        auto* search = inBrowser ? browserSearch : windowSearch;

        if (search == nullptr || ! search->isShowing())
            return false;

        if (auto* other = inBrowser ? windowSearch : browserSearch)
            other->hideTextEditor();

        search->showTextEditor();

        if (auto* clear = findNamedChild (inBrowser ? static_cast<juce::Component*> (browser) : &window, "btnSearchClear"))
            clear->setVisible (false);

        return true;
    }

    // Every other key changes slots or starts an operation: none while a job runs.
    if (isBusy())
        return false;

    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && ! ctrl && s >= 1)
    {
        clearSelected();
        return true;
    }

    if (code == juce::KeyPress::F2Key && ! ctrl && s == 1)
    {
        beginRename();
        return true;
    }

    if (! ctrl)
        return false;

    if (letter == 'Z')
    {
        // Ctrl+Z reverts the selected slots at once, Ctrl+Shift+Z all of them after a question. It
        // must stand before the test below, which gives up every other Shift combination.
        revertSlots (mods.isShiftDown(), true);
        return true;
    }

    if (mods.isShiftDown())
        return false;

    switch (letter)
    {
        case 'C': if (s < 1) return false; copySelected (false); return true;
        case 'X': if (s < 1) return false; copySelected (true); return true;
        // pane() cannot be null here, as isBusy has ruled that out.
        case 'V': if (pane()->clipboard.empty()) return false; paste(); return true;
        case 'S': window.getJobs().save(); return true;
        case 'I': if (s != 1) return false; window.getSlotFiles().importFileToSlot(); return true;
        case 'E': if (! isCommandEnabled (exportCommand)) return false; window.getSlotFiles().getExport().exportSelected(); return true;
        // Letters not listed, Ctrl+A among them, are reported as unused.
        default: return false;
    }
}

bool ManageSlotEditor::handleListEvent (int listEvent)
{
    // True says that the event was taken, not that its action succeeded: a refused rename returns
    // true as well.
    switch (listEvent)
    {
        case QelScrollableListCtrl::activateEvent: loadSelectedPreset(); return true;
        case QelScrollableListCtrl::copyDropEvent:
        case QelScrollableListCtrl::moveDropEvent:
        case QelScrollableListCtrl::swapDropEvent: dropCells (listEvent); return true;
        case QelScrollableListCtrl::renameRequestEvent: beginRename(); return true;
        case QelScrollableListCtrl::nameEditedEvent: commitRename(); return true;
        case QelScrollableListCtrl::rightReleaseEvent: showSlotMenu(); return true;
        default: return false;
    }
}
