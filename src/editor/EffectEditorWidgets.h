#pragma once

#include "skin/FieldProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class GlobalBlockCtrl;
class ParamValueBubble;
class QELLabelComponent;
class QELPaintedButton;
class Z3DropDownCtrl;

/**
    The block editor's own widgets, read from its skin: the preset overview (preset number and
    name, eight scene numbers and names), the block header (icon, name, menu arrows, channel
    caption and buttons, type drop-down, block library, global-block link) and the value bubble.
    Each is null when the skin lacks it. The panel owns them and shows them as its children.
*/
struct EffectEditorWidgets
{
    /** The number of channel buttons and of scene labels. */
    static constexpr int numChannels = 6, numScenes = 8;

    std::unique_ptr<QELLabelComponent> labelInstructions, labelPresetNumber, labelPresetName;
    std::array<std::unique_ptr<QELLabelComponent>, numScenes> labelSceneNumber, labelSceneName;
    std::unique_ptr<QELLabelComponent> labelPerformWarning, blockName;
    std::unique_ptr<juce::ImageComponent> blockIcon;
    std::unique_ptr<QELLabelComponent> labelBlockArrow, labelChannel, labelChannelArrow;
    FieldProperties fieldChannels;
    std::array<std::unique_ptr<QELPaintedButton>, numChannels> btnChannel;
    std::unique_ptr<Z3DropDownCtrl> dropdownType;
    std::unique_ptr<QELLabelComponent> labelBlockLibArrow;
    std::unique_ptr<Z3DropDownCtrl> dropdownBlockLib;
    std::unique_ptr<GlobalBlockCtrl> dropdownGlobalBlock;
    std::unique_ptr<ParamValueBubble> valueBubble;
};
