#pragma once

#include "effects/EditorControl.h"
#include "effects/EditorFieldAndImage.h"

/**
    Controls that a page stacks in one column from a common origin, each at an exact position,
    shown for some values of a selector parameter.
*/
class ControlTable : public VersionControl
{
public:
    ControlTable() = default;

    juce::OwnedArray<EditorControl> controls;
    juce::uint16 effectId = 0;               ///< the effect the table addresses; 0 = the edited block
    std::optional<juce::uint16> parameterId; ///< the selector parameter
    SelectorValues values;
};

/**
    One editor page of a block: its tab, the page geometry that places its controls, and what it
    shows.

    A page with a selector parameter applies only for the values listed for it (for every value
    when none is listed).
*/
class EffectPage : public VersionControl
{
public:
    EffectPage() = default;

    juce::String name;        ///< the tab title
    int pageNumber = 0;       ///< the tab slot; several pages may share one
    int layoutId = 0;         ///< the page geometry's id; 0 = none
    juce::String typeContains;
    juce::uint16 effectId = 0; ///< the block whose parameters the page addresses; 0 = the edited block
    juce::uint8 graphIndex = 0;

    juce::OwnedArray<EditorControl> pageControls;         ///< placed on the page itself
    juce::OwnedArray<EditorControl> parameterRowControls; ///< in the parameter rows
    juce::OwnedArray<EditorControl> mixerRowControls;     ///< in the mixer rows
    juce::OwnedArray<ControlTable> tables;
    juce::OwnedArray<EditorImage> images;
    juce::OwnedArray<EditorField> fields;

    std::optional<juce::uint16> selectorParameterId;
    SelectorValues values;
    bool showBlockLibrary = true;

    /** Whether the page applies while its selector parameter holds the value: false without a
        selector parameter, true for every value when none is listed, else whether the value's low
        16 bits are listed. The firmware range is the caller's to test. */
    bool appliesToType (int value) const;
};
