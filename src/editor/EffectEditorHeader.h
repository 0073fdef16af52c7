#pragma once

#include "device/PresetStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EffectEditorContent;
struct QELPaintedButtonStyle;

/**
    The block editor's header and preset overview as they follow the device: the block's name,
    icon (with the bypassed art while the block is bypassed), menu arrows, type drop-down,
    channel caption and buttons, block library and global-block link; without a block, the
    preset's number and name and its eight scenes, whose names are edited in place.

    The panel reads the widgets from its skin and lays them out; this part keeps them in step
    with the current block and the preset status. The panel owns one.
*/
class EffectEditorHeader final
{
public:
    /** The header of the panel (which outlives it). */
    explicit EffectEditorHeader (EffectEditorContent& panel) noexcept : owner (panel) {}

    /** Refreshes the header for the block: name, icon, arrows, type drop-down, global-block
        link, channel caption and the overview labels. The current block stays as it is. */
    void setCurrentBlock (juce::uint16 blockId);

    /** Makes the six channel buttons of the skin's style, as children of the panel. */
    void createChannelButtons (const QELPaintedButtonStyle& style);

    /** Shows, places and toggles the channel buttons for the current block. */
    void updateChannelButtons();

    /** Shows the preset overview's texts from the preset status. */
    void updatePresetLabels();

    /** Shows the bypassed or the normal icon as the block's record says. */
    void updateBypassLook();

    /** Shows the global-block link of a block that can be linked, with its global number. */
    void updateGlobalBlockLink();

    /** Follows the performance panel: the block arrow's colour, the page controls' input and the
        warning. */
    void updatePerformLook();

    /** Starts the renaming of the preset or a scene after its label's edit. */
    void labelTextChanged (juce::Label* label);

    /** Drops an open scene name edit. */
    void closeSceneNameEdits();

    /** The block's icon without the art: nothing is drawn into the icon any more. */
    void clearBlockIcon();

private:
    void showBlockIcon (juce::uint16 blockId);
    bool isBlockBypassed (juce::uint16 blockId) const;
    void updateTypeDropDown();

    EffectEditorContent& owner;
    bool blockBypassShown = false; ///< the icon shows the bypassed art
    std::unique_ptr<juce::Drawable> blockIconDrawable;

    // What the preset and scene labels were last made from (updatePresetLabels).
    PresetStatus labelledStatus;
    bool presetLabelsMade = false, labelledStatusValid = false, labelEditedThen = false;
    int labelledOffset = 0;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorHeader)
};
