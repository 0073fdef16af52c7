#pragma once

#include <juce_core/juce_core.h>

/**
    What the scene manager panel asks of the window it lives in: the block selected in the
    preset grid (which its Tracking follows) and the modifier editor (which its Bypass buttons
    open). The main content implements it.
*/
class SceneManagerHost
{
public:
    virtual ~SceneManagerHost() = default;

    /** The block of the grid's selected cell; 0 when no cell is selected. */
    virtual int getSelectedGridBlockId() const = 0;

    /** Opens the modifier editor for a parameter of a block, for the device model, with the
        title given. */
    virtual void openModifierEditor (int model, juce::uint16 blockId, juce::uint16 parameterId, const juce::String& title) = 0;
};
