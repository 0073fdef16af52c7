#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/**
    The keyboard walk of a window's content: Tab and Shift+Tab step through the visible, enabled
    components under the root that want the keyboard focus, in reading order, and wrap at both
    ends.

    Among the children of one component that hold a stop the walk reads lines from top to bottom
    and each line from left to right; a child whose vertical centre lies within the first child of
    a line belongs to that line. Labels and pictures beside the controls do not take part. Children with an explicit focus order keep that order among
    themselves, as one run that the walk reaches where the first of them stands in reading
    order. A component that wants the focus is one stop: the walk does not enter it, so that it
    handles the keys of its parts itself (the block grid's cursor, a knob's value readout). A
    keyboard focus container that does not want the focus keeps its own walk and is left out; any
    other component is entered where it stands, so that its children follow one another and the
    walk goes on to the next panel after them.
*/
class ReadingOrderTraverser final : public juce::ComponentTraverser
{
public:
    /** A walk of the components under root. */
    explicit ReadingOrderTraverser (juce::Component& root);

    /** The first stop under the parent, or null when none wants the focus. */
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;

    /** The stop after the one that holds current (itself or the stop that contains it); the
        first one after the last, and also for a component that is no stop of the walk. */
    juce::Component* getNextComponent (juce::Component* current) override;

    /** The stop before the one that holds current; the last one before the first, and also for a
        component that is no stop of the walk. */
    juce::Component* getPreviousComponent (juce::Component* current) override;

    /** Every stop under the parent, in the walk's order. */
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;

    /** The children of a component that hold a stop of the walk, in reading order with the
        explicit focus orders applied as above; hidden and disabled children are left out. */
    static std::vector<juce::Component*> childrenInReadingOrder (const juce::Component& parent);

    /**
        The traverser of a component that is one stop of its parent's walk but a keyboard
        focus container of its own parts: the one its parent hands out, so that Tab leaves it
        for its parent's next stop. A component without a parent gets the framework's.
    */
    static std::unique_ptr<juce::ComponentTraverser> createForStopIn (juce::Component& component);

private:
    juce::Component* step (juce::Component* current, bool forwards);

    juce::Component& root;
};
