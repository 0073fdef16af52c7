/*
 * Works out the order in which keyboard focus moves through a component tree: line by line from
 * top to bottom, left to right within a line, with explicit focus orders taken into account.
 * stopsOf() and childrenInReadingOrder() call each other down the tree, and getAllComponents()
 * joins their results into one flat list of stops. Moving forwards or backwards looks up the
 * current component in that list for the root and wraps at the ends. The list is built anew on
 * each call, so a change of layout, visibility or enablement counts from the next key press.
 */
#include "widgets/ReadingOrderTraverser.h"

#include <algorithm>
#include <iterator>

namespace
{
/** The stops of one child: itself when it wants the focus, else those within it unless it is a
    focus container of its own. */
std::vector<juce::Component*> stopsOf (juce::Component& child)
{
    // A component that wants the focus hides whatever lies inside it, so its inner parts are never
    // separate stops.
    if (child.getWantsKeyboardFocus())
        return { &child };

    std::vector<juce::Component*> stops;

    if (! child.isKeyboardFocusContainer())
        for (auto* grandChild : ReadingOrderTraverser::childrenInReadingOrder (child))
            for (auto* stop : stopsOf (*grandChild))
                stops.push_back (stop);

    return stops;
}

/** Orders components by lines: top to bottom, and each line left to right. */
void sortIntoLines (std::vector<juce::Component*>& components)
{
    std::stable_sort (components.begin(), components.end(),
                      [] (const juce::Component* a, const juce::Component* b) { return a->getY() < b->getY(); });

    // Each component gets a line number before the final sort, because a pairwise test for "same
    // line" is not transitive and could not serve as a sort comparison.
    std::vector<std::pair<int, juce::Component*>> lined;
    int line = 0;
    juce::Range<int> lineSpan;

    for (auto* component : components)
    {
        const auto centre = component->getBounds().getCentreY();

        if (lined.empty() || ! lineSpan.contains (centre))
        {
            if (! lined.empty())
                ++line;

            // The first component of a line alone sets its span. With a top of 10 and a height of
            // 20 it covers 10 to 29: a next one at 14 of the same height (centre 24) joins it, one
            // at 25 (centre 35) starts a new line. The minimum of one pixel lets a component
            // without height contain its own centre.
            lineSpan = { component->getY(), juce::jmax (component->getBottom(), component->getY() + 1) };
        }

        lined.emplace_back (line, component);
    }

    std::stable_sort (lined.begin(), lined.end(),
                      [] (const auto& a, const auto& b)
                      { return std::make_pair (a.first, a.second->getX()) < std::make_pair (b.first, b.second->getX()); });

    std::transform (lined.begin(), lined.end(), components.begin(), [] (const auto& entry) { return entry.second; });
}
} // namespace

ReadingOrderTraverser::ReadingOrderTraverser (juce::Component& rootToWalk)
    : root (rootToWalk)
{
}

std::vector<juce::Component*> ReadingOrderTraverser::childrenInReadingOrder (const juce::Component& parent)
{
    // Only children that hold a stop take part: a label or a picture beside the controls (or
    // the outline window of the focused one) changes neither the lines nor their order.
    std::vector<juce::Component*> children;

    for (auto* child : parent.getChildren())
        if (child->isVisible() && child->isEnabled() && ! stopsOf (*child).empty())
            children.push_back (child);

    sortIntoLines (children);

    const auto firstOrdered = std::find_if (children.begin(), children.end(), [] (const juce::Component* child)
                                            { return child->getExplicitFocusOrder() > 0; });

    if (firstOrdered == children.end())
        return children;

    std::vector<juce::Component*> ordered;
    std::copy_if (children.begin(), children.end(), std::back_inserter (ordered),
                  [] (const juce::Component* child) { return child->getExplicitFocusOrder() > 0; });
    std::stable_sort (ordered.begin(), ordered.end(), [] (const juce::Component* a, const juce::Component* b)
                      { return a->getExplicitFocusOrder() < b->getExplicitFocusOrder(); });

    // The ordered run takes the place of the first of its members in reading order.
    std::vector<juce::Component*> result;

    // For A, B (order 2), C, D (order 1) the result is A, D, B, C: the run goes in at B, and D is
    // skipped when its own turn comes.
    for (auto* child : children)
    {
        if (child->getExplicitFocusOrder() <= 0)
            result.push_back (child);
        else if (child == *firstOrdered)
            result.insert (result.end(), ordered.begin(), ordered.end());
    }

    return result;
}

std::vector<juce::Component*> ReadingOrderTraverser::getAllComponents (juce::Component* parentComponent)
{
    std::vector<juce::Component*> stops;

    if (parentComponent != nullptr)
        for (auto* child : childrenInReadingOrder (*parentComponent))
            for (auto* stop : stopsOf (*child))
                stops.push_back (stop);

    return stops;
}

juce::Component* ReadingOrderTraverser::getDefaultComponent (juce::Component* parentComponent)
{
    const auto stops = getAllComponents (parentComponent);
    return stops.empty() ? nullptr : stops.front();
}

juce::Component* ReadingOrderTraverser::getNextComponent (juce::Component* current)
{
    return step (current, true);
}

juce::Component* ReadingOrderTraverser::getPreviousComponent (juce::Component* current)
{
    return step (current, false);
}

juce::Component* ReadingOrderTraverser::step (juce::Component* current, bool forwards)
{
    const auto stops = getAllComponents (&root);

    if (stops.empty())
        return nullptr;

    // The focus may sit on a component nested inside a stop, which then counts as that stop.
    const auto holder = std::find_if (stops.begin(), stops.end(), [current] (juce::Component* stop)
                                      { return stop == current || stop->isParentOf (current); });

    // A current component outside every stop enters the list at its first or last end, depending
    // on the direction.
    if (holder == stops.end())
        return forwards ? stops.front() : stops.back();

    if (forwards)
        return std::next (holder) != stops.end() ? *std::next (holder) : stops.front();

    return holder != stops.begin() ? *std::prev (holder) : stops.back();
}

std::unique_ptr<juce::ComponentTraverser> ReadingOrderTraverser::createForStopIn (juce::Component& component)
{
    // The parent is asked because a focus container would itself answer with a traverser for its
    // own contents.
    if (auto* parent = component.getParentComponent())
        return parent->createKeyboardFocusTraverser();

    return std::make_unique<juce::KeyboardFocusTraverser>();
}
