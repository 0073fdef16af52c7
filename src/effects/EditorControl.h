#pragma once

#include "effects/LayoutRecordParts.h"
#include "effects/VersionControl.h"

/**
    One control of an editor page as the layout documents describe it: its kind, the parameter it
    is bound to and where it sits, within its firmware range.

    The control stands in a grid cell (row, column) measured from its page layout's origin, moved
    by its offsets, unless it has an exact position of its own.
*/
class EditorControl : public VersionControl
{
public:
    EditorControl() = default;

    juce::String name;     ///< the label; a line break in it is a real line break
    juce::String longName; ///< the label used where a long one is asked for

    std::optional<juce::uint16> effectId;            ///< addresses this effect in place of the edited block
    std::optional<juce::uint16> parameterId;         ///< the bound parameter
    std::optional<juce::uint16> modifierParameterId; ///< the parameter whose modifier the control shows
    bool dynamicParameterInfo = false;

    int controlType = 0; ///< the product's control type id; 0 = none
    int row = -1;        ///< -1 until the row is assigned
    int column = -1;     ///< -1 until the column is assigned

    std::optional<int> offsetX, offsetY;      ///< pixels added to the computed position
    std::optional<LayoutPoint> exactPosition; ///< absolute position; the control then takes no column

    /** The parameter whose value decides whether the block editor creates the control. */
    ControllingParameter controlling;

    /** The parameters by which the block editor disables the control. */
    juce::Array<juce::uint16> lockParameterIds;
};

/**
    The product's control record: what its meters, graphs, labels and knobs need beyond the
    generic record.
*/
class Z3EditorControl : public EditorControl
{
public:
    /** The ways a knob's arc runs. */
    static constexpr int knobForward = 0, knobReverse = -1, knobBipolar = 1;

    Z3EditorControl() = default;

    juce::Array<int> graphIndexes; ///< the graphs the control feeds
    bool graphOscilloscope = false;
    bool graphConcatenate = false;
    std::optional<juce::uint16> graphMarkerX, graphMarkerY; ///< parameters that place the graph marker

    float minDb = 0.0f, maxDb = 0.0f; ///< the display range of meters and graphs
    bool useMarker = false;
    juce::uint32 markerColour = 0; ///< ARGB

    int sectionLabelColumnCount = 0; ///< a section label's width in columns
    int sectionLabelPixelCount = 0;  ///< a section label's width in pixels
    int separatorHeight = 0;
    int knobDirection = knobForward;
    juce::String disabledText; ///< shown while the control is disabled
    int messageId = -1;        ///< the message the control sends; -1 = none

    std::optional<juce::uint16> secondaryParameterId;
    std::optional<juce::uint16> dynamicParameterId; ///< parameter id + offset, when the control asks for it
    juce::uint16 parameterOffset = 0;              ///< added to the parameter id for dynamic parameters
    std::optional<juce::uint32> controlLabelColour; ///< ARGB; overrides the label colour
};
