/*
 * Builds the block editor's pop-up menus and acts on their results, prepares a control's value for
 * writing into several presets, and puts page controls on the performance panel. The build
 * functions turn plain values into a menu, while the show functions gather those values, run the
 * menu and read the chosen id. Ids carry the meaning: channel numbers in a control's context menu,
 * packed command and block ids in the block list. Device state is read again after a choice where
 * it may have changed while the menu was open. A performance assignment looks the control up,
 * checks that the device knows its parameter, and writes an indexed record through the panel.
 */
#include "EffectEditorMenus.h"

#include "EffectEditorContent.h"
#include "EffectEditorDispatch.h"
#include "EffectEditorEdits.h"
#include "EffectEditorHost.h"
#include "EffectEditorPages.h"
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "controls/CabNumReadout.h"
#include "controls/DropDownCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "desktop/PromptService.h"
#include "protocol/BlockTypes.h"
#include "protocol/ShuntIds.h"
#include "tools/ParamBatchSetter.h"
#include "tools/PickerWindow.h"
#include "tools/SequencerDialog.h"
#include "tools/SortedBlockList.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/QELSliderComponent.h"
#include "widgets/TablePopupMenus.h"

namespace
{
constexpr const char* productName = "KR5-Edit";

/** The question before a batch discards the preset's unsaved changes; its three parts are
    joined as they stand. */
const juce::String batchWarning = juce::String ("Warning: If you use Set in Multiple Presets your unsaved changes will be discarded.\n")
                                  + "Do you wish to continue?\n\n"
                                  + "The current preset has unsaved changes.If you continue these will be lost.";

// Used when there is no command manager to supply the command's own text.
constexpr const char* softResetName = "Soft Reset Amp Channel";

constexpr juce::uint16 globalBlock = 1, controllersBlock = 2;
// Both ends belong to the range, so it covers nine block ids; getPerformBlockLabel() labels these
// by their catalogue names.
constexpr juce::uint16 firstInputOrOutput = 37, lastInputOrOutput = 45;
constexpr int tenTapLearnParam = 46;
// Labels are cut to 15 characters, and slots run from 0 to 9 inclusive.
constexpr int maxPerformLabel = 15, highestPerformSlot = 9;

/** A parameter's name as one line: each line break a blank. */
juce::String asOneLine (const juce::String& name)
{
    // Characters are replaced one for one, so the length stays the same and a "\r\n" pair becomes
    // two blanks.
    return name.replaceCharacters ("\r\n", "  ");
}

juce::String channelLetter (int channel)
{
    // Channels count from 0 here: 0 gives "A" and 3 gives "D".
    return juce::String::charToString ((juce::juce_wchar) ('A' + channel));
}
} // namespace

const char* const EffectEditorMenus::performDragDescription = "EFFECT_TO_PERFORM";

EffectEditorMenus::EffectEditorMenus (EffectEditorContent& panel) : owner (panel) {}

EffectEditorMenus::~EffectEditorMenus() = default;

//==============================================================================
void EffectEditorMenus::showParamContextMenu (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    const auto modifiable = control->isModifierAssignable();

    // Without Shift there is no menu: the modifier editor opens at once for a control that can
    // take a modifier, and other controls do nothing.
    if (! juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        if (modifiable)
            owner.getEdits().openModifierEditorFor (control);

        return;
    }

    GridBlockRecord record;
    const auto block = owner.resolveBlock (control->getEffectId());
    // A block that has no grid record counts as having 0 channels, which gives the menu without a
    // channel choice.
    const auto numChannels = owner.deviceManager != nullptr && owner.deviceManager->getRecords().getGridBlock (block, record)
                                 ? record.getChannelCount()
                                 : 0;

    // The menu's nested loop may clear the page, and the control with it.
    juce::Component::SafePointer<juce::Component> component (KR5ControlManager::asComponent (control));
    const auto result = PopupMenuRunner::show (buildParamContextMenu (numChannels, modifiable),
                                               juce::PopupMenu::Options().withTargetComponent (component.getComponent()));

    // 0 means that the menu was dismissed. The component test has to come before any use of
    // control, which is a plain pointer and would dangle if the page had been cleared.
    if (result == 0 || component == nullptr)
        return;

    // The two fixed ids are tested before the channel range. Channel ids count from 1, so the item
    // "Channel C..." returns 3 and is passed on as channel 2; -1 stands for all channels.
    if (result == editModifierItem)
    {
        control->setEditEnabled (true);
        owner.getEdits().openModifierEditorFor (control);
    }
    else if (result == allChannelsItem)
        setInMultiplePresets (control, -1);
    else if (result >= 1 && result <= numChannels)
        setInMultiplePresets (control, result - 1);
}

juce::PopupMenu EffectEditorMenus::buildParamContextMenu (int numChannels, bool modifiable)
{
    juce::PopupMenu menu;

    // With no channel or just one there is nothing to choose, so a single item stands in for the
    // submenu and uses the id for all channels.
    if (numChannels < 2)
        menu.addItem (allChannelsItem, "Set In Multiple Presets...");
    else
    {
        juce::PopupMenu channels;

        // Item ids start at 1 because JUCE keeps 0 for a dismissed menu.
        for (int i = 1; i <= numChannels; ++i)
            channels.addItem (i, "Channel " + channelLetter (i - 1) + "...");

        channels.addSeparator();
        channels.addItem (allChannelsItem, "All Channels...");
        menu.addSubMenu ("Set In Multiple Presets", channels);
    }

    if (modifiable)
    {
        menu.addSeparator();
        juce::PopupMenu::Item item ("Edit Modifier...");
        item.itemID = editModifierItem;
        // This text is only displayed beside the item; it does not bind the key.
        item.shortcutKeyDescription = "M";
        menu.addItem (std::move (item));
    }

    return menu;
}

//==============================================================================
void EffectEditorMenus::setInMultiplePresets (QELEffectParam* control, int channel)
{
    auto* devices = owner.deviceManager;
    auto* effects = owner.getServices().effects;
    auto* picker = owner.host != nullptr ? owner.host->getPickerWindow() : nullptr;

    // All four are needed: the effects supply the value, and the batch setter is built on the
    // picker window and the device manager.
    if (control == nullptr || devices == nullptr || effects == nullptr || picker == nullptr)
        return;

    // The question is put only when a preset status is at hand and reports edits. Without a status
    // the batch goes ahead unasked.
    if (PresetStatus status; devices->getRecords().getPresetStatus (status) && status.isEdited()
                             && ! PromptService::confirm (PromptService::Icon::info, productName, batchWarning))
        return;

    // The value of the block's current channel as the device last reported it; without one
    // there is nothing to hand on.
    const auto block = owner.resolveBlock (control->getEffectId());
    ParamInfo info;

    if (! effects->getParamInfo (block, control->getParamId(), owner.getBlockChannelOrZero (block), info))
        return;

    // Made on first use and kept, so later batches reuse the picker window, device manager and
    // settings given to it here, until releaseBatchSetter().
    if (batchSetter == nullptr)
        batchSetter = std::make_unique<ParamBatchSetter> (*picker, devices, owner.settings);

    // The parameter's stored value is handed on in both forms, normalised and integer, since the
    // kind of control decides which one is written.
    batchSetter->start (makeBatchWrite (*control, block, info.value, info.intValue), channel);
}

ParamEdit EffectEditorMenus::makeBatchWrite (QELEffectParam& control, juce::uint16 blockId, float normalisedValue, int integerValue)
{
    ParamEdit edit;
    edit.effectId = blockId;
    edit.parameterId = control.getParamId();
    // Plain "set value" is the default kind. A control that matches none of the types tested below
    // keeps it together with the normalised value.
    edit.kind = paramKindSetValue;
    edit.value = normalisedValue;

    // Knobs and sliders send the normalised value unchanged and just switch the kind, so that the
    // receiver reads it as normalised.
    if (dynamic_cast<QELRotaryKnob*> (&control) != nullptr || dynamic_cast<QELSliderComponent*> (&control) != nullptr)
        edit.kind = paramKindSetNormalizedValue;
    else if (auto* toggle = dynamic_cast<Z3ToggleCtrl*> (&control))
    {
        edit.kind = paramKindSetNormalizedValue;
        // A toggle sends the state its button shows, not the value passed in: on gives 1.0, off
        // gives 0.0.
        edit.value = toggle->getToggleState() ? 1.0f : 0.0f;
    }
    else if (dynamic_cast<Z3DropDownCtrl*> (&control) != nullptr || dynamic_cast<CabNumReadout*> (&control) != nullptr)
        edit.value = (float) integerValue;

    // Drop-downs and the cab readout have by now swapped the normalised value for the integer one
    // under the plain kind, so choice 12 goes out as 12.0.
    return edit;
}

void EffectEditorMenus::releaseBatchSetter()
{
    // The next batch then builds a new setter from the picker window, device manager and settings
    // current at that time.
    batchSetter.reset();
}

//==============================================================================
void EffectEditorMenus::showHeaderMenu (juce::Component* arrow)
{
    const auto& widgets = owner.widgets;
    auto* devices = owner.deviceManager;
    auto* manager = owner.commandTarget != nullptr ? owner.commandTarget->getCommandManager() : nullptr;
    juce::PopupMenu menu;

    if (arrow == nullptr)
        return;

    if (arrow == widgets.labelChannelArrow.get())
    {
        GridBlockRecord record;

        // A failed read falls back to an empty record, so the menu is still built, from that
        // record's default channel count.
        if (devices == nullptr || ! devices->getRecords().getGridBlock (owner.currentBlockId, record))
            record = {};

        // The soft reset is offered just for amplifier blocks, and only when the connected
        // device's capabilities include the firmware it asks for.
        const auto offerSoftReset = devices != nullptr && devices->getCapabilities().hasFirmware902()
                                    && owner.currentBlockType == BlockType::amplifier;
        const auto clipboard = devices != nullptr ? devices->getClipboards().getChannelClipboardName() : juce::String();
        menu = buildChannelMenu (record.getChannelCount(), offerSoftReset, clipboard, manager);
    }
    else if (arrow == widgets.labelBlockLibArrow.get())
        buildPopupMenuFromTable (menu, CommandTables::blocksLibraryCommands(), manager);
    else if (arrow == widgets.labelBlockArrow.get())
    {
        juce::Array<GridRoutingEntry> routing;
        juce::Array<juce::uint16> blocks;

        if (devices != nullptr)
            devices->getRecords().getGridRouting (routing);

        // Grid order does not matter here, as buildBlockListMenu() sorts the names.
        for (const auto& entry : routing)
            blocks.add (entry.blockId);

        menu = buildBlockListMenu (blocks, owner.currentBlockId);
    }
    else
        return;

    const auto result = PopupMenuRunner::show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (arrow));

    // Only the block list's result is acted on here, since its items are plain ids without a
    // command manager behind them. The other two menus are built with the manager.
    if (arrow == widgets.labelBlockArrow.get())
        selectListedBlock (result);
}

juce::PopupMenu EffectEditorMenus::buildChannelMenu (int numChannels, bool offerSoftReset, const juce::String& clipboardName,
                                                     juce::ApplicationCommandManager* commandManager)
{
    juce::PopupMenu menu;
    // Five or more channels use the full channel command table; four or fewer, including an
    // unknown count of 0, use the editor's shorter one.
    buildPopupMenuFromTable (menu, numChannels > 4 ? CommandTables::channelCommands() : CommandTables::editorChannelMenu(),
                             commandManager);

    if (offerSoftReset)
    {
        // With a manager, JUCE takes the item's text and state from the registered command and
        // invokes it when chosen. The plain item carries the same id.
        if (commandManager != nullptr)
            menu.addCommandItem (commandManager, CommandTables::softResetAmpChannel);
        else
            menu.addItem (CommandTables::softResetAmpChannel, softResetName);
    }

    menu.addSeparator();
    // A section header cannot be chosen, so this line just tells the user what a paste would draw
    // on.
    menu.addSectionHeader (clipboardName.isEmpty() ? juce::String ("[Clipboard empty]") : "[Clipboard: " + clipboardName + "]");
    return menu;
}

juce::PopupMenu EffectEditorMenus::buildBlockListMenu (const juce::Array<juce::uint16>& routingBlocks, juce::uint16 currentBlock)
{
    SortedBlockList list;

    for (auto blockId : routingBlocks)
    {
        // Id 0 and shunts are passed over: they have no place in a list of blocks to edit.
        if (blockId == 0 || isShuntId (blockId))
            continue;

        juce::String name;
        getEffectName (blockId, name);
        list.addSorted ({ name, blockId });
    }

    juce::PopupMenu menu;
    // Command and block id are packed into the one item id that the menu returns, and
    // selectListedBlock() unpacks them again. The block already shown is listed but disabled.
    const auto addBlock = [&menu, currentBlock] (juce::uint16 blockId, const juce::String& name)
    { menu.addItem (packCommandId (CommandTables::selectEffect, blockId), name, blockId != currentBlock); };

    for (int i = 0; i < list.size(); ++i)
        addBlock (list[i].id, list[i].name);

    menu.addSeparator();
    // These two are added by fixed id after the sorted blocks, because they are offered whatever
    // the grid holds.
    addBlock (controllersBlock, "Controllers");
    addBlock (globalBlock, "Global");
    return menu;
}

void EffectEditorMenus::selectListedBlock (int result)
{
    int command = 0, blockId = 0;
    // A dismissed menu returns 0, which carries no block choice; the command test below turns away
    // results that are not a block selection.
    unpackCommandId (result, command, blockId);

    if (command != CommandTables::selectEffect || owner.commandTarget == nullptr)
        return;

    // The preset may have changed while the menu was open: a block that left it is not selected.
    if (blockId != globalBlock && blockId != controllersBlock)
    {
        juce::Array<GridRoutingEntry> routing;

        if (owner.deviceManager != nullptr)
            owner.deviceManager->getRecords().getGridRouting (routing);

        // Without a device manager the routing is empty, so a grid block is refused.
        if (std::none_of (routing.begin(), routing.end(), [blockId] (const GridRoutingEntry& entry) { return entry.blockId == blockId; }))
            return;
    }

    // The packed result is passed on whole, so the command target receives the block id along with
    // the command.
    owner.commandTarget->invokeCommand (result);
}

//==============================================================================
bool EffectEditorMenus::startPerformDrag (const juce::MouseEvent& event)
{
    auto* host = owner.host;

    // A drag makes sense only while the performance panel is there to receive it, and a mere click
    // must not start one.
    if (! owner.isEnabled() || ! event.mouseWasDraggedSinceMouseDown() || host == nullptr || ! host->isPerformPanelVisible())
        return false;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&owner);
    auto* source = event.eventComponent;

    if (container == nullptr || source == nullptr || source == &owner)
        return false;

    // The mouse event may come from a part deep inside a control. Climbing to the panel's direct
    // child finds the control itself; a component outside the panel ends the climb at nullptr, and
    // the cast below then yields nullptr too.
    while (source != nullptr && source->getParentComponent() != &owner)
        source = source->getParentComponent();

    auto* control = dynamic_cast<QELEffectParam*> (source);

    // A control with editing enabled keeps the mouse for itself, and a drag already under way is
    // not started a second time.
    if (control == nullptr || control->isEditEnabled() || container->isDragAndDropActive())
        return false;

    // Given an empty image, JUCE draws the dragged picture from the source component. The drag
    // stays within the application's windows and follows the mouse or touch source that began it.
    container->startDragging (performDragDescription, source, juce::ScaledImage(), false, nullptr, &event.source);
    // startDragging() returns nothing, so success is read from the container's state.
    return container->isDragAndDropActive();
}

bool EffectEditorMenus::assignPerformControl (int slot, bool global, int, int blockId, int paramId)
{
    // The ids passed in serve only to find the control. What is stored comes from the control
    // itself, which may be the focused or last touched one instead.
    auto* control = findPerformControl (blockId, paramId);

    // Slots 0 and 9 are both accepted; -1 and 10 are refused.
    if (control == nullptr || ! juce::isPositiveAndNotGreaterThan (slot, highestPerformSlot))
        return false;

    const auto kind = EffectEditorPages::getPerformKind (control);
    // The control's effect id is resolved to the actual block first, because the type test, the
    // parameter count and the stored record all need that block.
    const auto block = owner.resolveBlock (control->getEffectId());
    const auto param = (int) control->getParamId();

    // The Ten-Tap Delay's tap learn and the editor's own parameters never reach the device.
    if (kind == PerformControlRecord::none || (getEffectType (block) == BlockType::tenTapDelay && param == tenTapLearnParam)
        || param >= getParamCount (block))
        return false;

    PerformControlRecord record;
    record.index = slot;
    record.global = global;
    record.controlType = kind;
    record.effectId = block;
    record.parameterId = param;
    record.blockLabel = getPerformBlockLabel (block);
    // Line breaks are replaced before the cut, so the 15 characters kept are those of the one-line
    // text.
    record.parameterLabel = asOneLine (control->getParamName()).substring (0, maxPerformLabel);
    owner.writeIndexedRecord (record);
    return true;
}

QELEffectParam* EffectEditorMenus::findPerformControl (int blockId, int paramId) const
{
    auto* sequencer = owner.host != nullptr ? owner.host->getSequencerDialog() : nullptr;

    // A visible sequencer takes precedence over the panel. Only a focused control placed directly
    // in it counts, and if there is none the search ends without falling back to the page's
    // controls.
    if (sequencer != nullptr && sequencer->isVisible())
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && focused->getParentComponent() == sequencer ? dynamic_cast<QELEffectParam*> (focused) : nullptr;
    }

    if (! owner.isVisible())
        return nullptr;

    // A -1 in either id means that no particular control is named, so the one touched last is
    // used, which may be nullptr.
    if (blockId == -1 || paramId == -1)
        return owner.lastTouchedControl;

    juce::Array<QELEffectParam*> found;
    owner.getDispatch().findControls ((juce::uint16) blockId, (juce::uint16) paramId, found);

    // The first match that is not a PelvoxControl wins; if the matches are all of that type, the
    // result is nullptr.
    for (auto* control : found)
        if (dynamic_cast<PelvoxControl*> (control) == nullptr)
            return control;

    return nullptr;
}

juce::String EffectEditorMenus::getPerformBlockLabel (juce::uint16 blockId) const
{
    juce::String label;
    GridBlockRecord record;

    // The range is tested first, so these blocks use the catalogue name even when their grid
    // record has a short name.
    if (blockId >= firstInputOrOutput && blockId <= lastInputOrOutput)
        getEffectName (blockId, label);
    else if (owner.deviceManager != nullptr && owner.deviceManager->getRecords().getGridBlock (blockId, record)
             && record.getShortName().isNotEmpty())
    {
        label = record.getShortName();

        // The number is added only where the type allows several instances, and it counts from 1:
        // short name "AMP" with instance index 1 gives "AMP 2".
        if (getMaxInstances (getEffectType (blockId)) > 1)
            label << " " << (record.getInstanceIndex() + 1);
    }
    else
        getEffectName (blockId, label);

    // The cut comes last and covers the instance number too, so a label is at most 15 characters
    // in all.
    return label.substring (0, maxPerformLabel);
}
