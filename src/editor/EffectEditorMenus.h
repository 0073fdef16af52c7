#pragma once

#include "device/ParamEdit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EffectEditorContent;
class ParamBatchSetter;
class QELEffectParam;

/**
    The block editor's menus and what they start: the context menu of a page control ("Set In
    Multiple Presets" and "Edit Modifier..."), Set In Multiple Presets itself with the batch setter
    it owns, the three menus behind the header's arrows (channel, block library, the preset's
    blocks), and the performance controls: the drag of a page control onto the performance panel
    and the assignment of a control to a performance slot.

    The panel owns one; the menus are modal, and what they choose is carried out after they close.
*/
class EffectEditorMenus final
{
public:
    /** The context menu's own item ids; a channel's item is its index + 1. */
    static constexpr int editModifierItem = 100, allChannelsItem = 101;

    /** The drag description of a page control dragged onto a performance slot. */
    static const char* const performDragDescription;

    /** The menus of the panel (which outlives them). */
    explicit EffectEditorMenus (EffectEditorContent& panel);
    ~EffectEditorMenus();

    //==============================================================================
    /** A right click on a page control (change kind 13). Without Shift, the modifier editor of a
        control that can carry a modifier, else nothing; with Shift, the menu of
        buildParamContextMenu(), whose choice sets the value in multiple presets (a channel, or
        all of them) or opens the modifier editor, editing re-enabled first. */
    void showParamContextMenu (QELEffectParam* control);

    /** The context menu for a block with the number of channels: "Set In Multiple Presets..."
        for fewer than two, else a sub-menu of the channels and "All Channels..."; then "Edit
        Modifier..." (shortcut "M") when the parameter can carry a modifier. */
    static juce::PopupMenu buildParamContextMenu (int numChannels, bool modifiable);

    /** Lets the user write the control's value into presets of the device (channel -1: every
        channel), through the batch setter: asks first when the preset has unsaved changes, which
        the batch would discard. The value is the block's current channel's cached one, sent as
        the control's class sends it. Nothing happens without the window's picker. */
    void setInMultiplePresets (QELEffectParam* control, int channel);

    /** The write Set In Multiple Presets hands the batch setter for the control and the cached
        normalised and integer values: a normalised position (kind 82) for knobs, sliders and
        toggles (1 or 0 by the toggle's state), an item value (kind 9) for drop-downs and cab
        numbers, the normalised value as kind 9 for any other control. */
    static ParamEdit makeBatchWrite (QELEffectParam& control, juce::uint16 blockId, float normalisedValue, int integerValue);

    /** The batch setter, once Set In Multiple Presets was first used; else nullptr. */
    ParamBatchSetter* getBatchSetter() const noexcept { return batchSetter.get(); }

    /** Deletes the batch setter, which hides the picker when it has it open: the window calls it
        before its picker goes. */
    void releaseBatchSetter();

    //==============================================================================
    /** A click on one of the header's arrows: the channel menu, the block-library menu or the
        list of the preset's blocks, shown at the arrow. A block chosen from the list is selected
        through the command target, unless it has left the preset meanwhile. Any other component:
        nothing. */
    void showHeaderMenu (juce::Component* arrow);

    /** The channel menu's commands: the four-channel table, or the six-channel one for more than
        four channels; the amp's soft reset when offered; then a header naming the channel
        clipboard ("[Clipboard: Amp 1-B]", "[Clipboard empty]"). Command items with a command
        manager, plain items without one. */
    static juce::PopupMenu buildChannelMenu (int numChannels, bool offerSoftReset, const juce::String& clipboardName,
                                             juce::ApplicationCommandManager* commandManager);

    /** The list of the preset's blocks: the routing's blocks (none of 0 and the shunts) by
        their names, inputs and outputs first by id, the others by name, each item (id << 16) +
        2004, the current block's disabled; then "Controllers" and "Global". */
    static juce::PopupMenu buildBlockListMenu (const juce::Array<juce::uint16>& routingBlocks, juce::uint16 currentBlock);

    //==============================================================================
    /** A mouse drag on the panel or a page control: while the performance panel shows, the drag
        of a page control whose editing is off starts the drag "EFFECT_TO_PERFORM" with the
        control as its source. True when a drag started. */
    bool startPerformDrag (const juce::MouseEvent& event);

    /** Assigns a control to a performance slot (0-9), global or the preset's: the control the
        sequencer dialog's focus is on while it shows, else (blockId or paramId -1) the page
        control touched last, else the first page control bound to the parameter. Knobs and
        sliders, drop-downs, toggles and painted buttons are assigned, with the block's and the
        parameter's labels (at most 15 characters); false, writing nothing, for any other control,
        none, the Ten-Tap Delay's tap learn and a parameter of the editor's own. The third
        argument is not used. */
    bool assignPerformControl (int slot, bool global, int unused, int blockId, int paramId);

private:
    QELEffectParam* findPerformControl (int blockId, int paramId) const;
    juce::String getPerformBlockLabel (juce::uint16 blockId) const;
    void selectListedBlock (int result);

    EffectEditorContent& owner;
    std::unique_ptr<ParamBatchSetter> batchSetter;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorMenus)
};
