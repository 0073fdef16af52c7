/*
 * Checks the keyboard focus order that a traverser gives for small component trees built by hand.
 * Each test places named children under a root, asks for the walk, and compares the names or
 * component pointers that come back. Bounds are relative to the parent and chosen so that a
 * simpler rule, such as sorting by top edge alone, would give a different answer.
 */
#include "widgets/ReadingOrderTraverser.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** A panel of named children, each placed and told whether it wants the keyboard focus. */
struct Panel
{
    juce::Component root;
    // Owns the components, since a JUCE parent keeps only plain pointers to its children. Declared
    // after root, so the children are destroyed first and detach themselves from a root that still
    // exists.
    std::map<juce::String, std::unique_ptr<juce::Component>> children;

    Panel() { root.setBounds (0, 0, 400, 300); }

    juce::Component& add (juce::Component& parent, const juce::String& name, juce::Rectangle<int> bounds, bool wantsFocus)
    {
        // Names must be unique within a panel: adding one again would destroy the earlier
        // component and leave references to it dangling.
        auto& child = children[name];
        child = std::make_unique<juce::Component> (name);
        child->setBounds (bounds);
        child->setWantsKeyboardFocus (wantsFocus);
        parent.addAndMakeVisible (*child);
        return *child;
    }

    // Throws std::out_of_range for a name that was not added, so a misspelt name cannot insert an
    // empty entry.
    juce::Component& operator[] (const juce::String& name) { return *children.at (name); }

    static juce::StringArray names (const std::vector<juce::Component*>& components)
    {
        juce::StringArray result;

        for (auto* component : components)
            result.add (component->getName());

        return result;
    }
};
} // namespace

TEST (ReadingOrderTraverser, ReadsLinesTopToBottomAndEachLineLeftToRight)
{
    Panel panel;
    // One line whose controls stand a few pixels apart in height, and a second line below.
    panel.add (panel.root, "right", { 200, 10, 40, 20 }, true);
    // The tops are 8, 10 and 14, so ordering by top alone would read middle, right, left.
    panel.add (panel.root, "left", { 10, 14, 40, 20 }, true);
    panel.add (panel.root, "middle", { 100, 8, 40, 30 }, true);
    panel.add (panel.root, "below", { 10, 60, 40, 20 }, true);
    panel.add (panel.root, "label", { 300, 10, 40, 20 }, false);

    ReadingOrderTraverser walk (panel.root);
    EXPECT_EQ (Panel::names (walk.getAllComponents (&panel.root)).joinIntoString (" "), "left middle right below");
}

TEST (ReadingOrderTraverser, EntersPanelsButNotStopsNorOtherFocusContainers)
{
    Panel panel;
    auto& top = panel.add (panel.root, "top", { 0, 0, 400, 100 }, false);
    panel.add (top, "a", { 10, 10, 20, 20 }, true);
    panel.add (top, "b", { 50, 10, 20, 20 }, true);
    // Wants the focus itself, so it is listed as one stop and its cell is not.
    auto& grid = panel.add (panel.root, "grid", { 0, 100, 400, 100 }, true);
    panel.add (grid, "cell", { 10, 10, 20, 20 }, true);
    auto& dialog = panel.add (panel.root, "dialog", { 0, 200, 200, 100 }, false);
    // Being a focus container keeps "ok" out of the root's walk, although "ok" wants the focus.
    dialog.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    panel.add (dialog, "ok", { 10, 10, 20, 20 }, true);
    auto& bottom = panel.add (panel.root, "bottom", { 200, 200, 200, 100 }, false);
    panel.add (bottom, "c", { 10, 10, 20, 20 }, true);
    panel.add (bottom, "hidden", { 50, 10, 20, 20 }, true).setVisible (false);
    panel.add (bottom, "disabled", { 90, 10, 20, 20 }, true).setEnabled (false);

    ReadingOrderTraverser walk (panel.root);
    EXPECT_EQ (Panel::names (walk.getAllComponents (&panel.root)).joinIntoString (" "), "a b grid c");
    EXPECT_EQ (walk.getDefaultComponent (&panel.root), &panel["a"]);
}

TEST (ReadingOrderTraverser, AnExplicitOrderIsOneRunWhereItsFirstMemberStands)
{
    Panel panel;
    panel.add (panel.root, "header", { 10, 10, 40, 20 }, true);
    // The highest of the three ordered controls, at y 50, so the whole run stands here, between
    // header and footer. Inside the run the numbers decide: 1, 2, 3 gives knob1, knob2, tab,
    // whereas position alone would put tab first.
    panel.add (panel.root, "tab", { 10, 50, 40, 20 }, true).setExplicitFocusOrder (3);
    panel.add (panel.root, "knob2", { 100, 100, 40, 40 }, true).setExplicitFocusOrder (2);
    panel.add (panel.root, "knob1", { 200, 100, 40, 40 }, true).setExplicitFocusOrder (1);
    panel.add (panel.root, "footer", { 10, 250, 40, 20 }, true);

    ReadingOrderTraverser walk (panel.root);
    EXPECT_EQ (Panel::names (walk.getAllComponents (&panel.root)).joinIntoString (" "), "header knob1 knob2 tab footer");
}

TEST (ReadingOrderTraverser, StepsFromTheStopThatHoldsTheFocusAndWrapsAtBothEnds)
{
    Panel panel;
    panel.add (panel.root, "first", { 10, 10, 40, 20 }, true);
    auto& grid = panel.add (panel.root, "grid", { 10, 50, 200, 100 }, true);
    panel.add (grid, "cell", { 10, 10, 20, 20 }, true);
    panel.add (panel.root, "last", { 10, 200, 40, 20 }, true);

    ReadingOrderTraverser walk (panel.root);
    // The cell is not a stop, so the step counts from the grid around it: forward to last, back to
    // first.
    EXPECT_EQ (walk.getNextComponent (&panel["cell"]), &panel["last"]);
    EXPECT_EQ (walk.getPreviousComponent (&panel["cell"]), &panel["first"]);
    EXPECT_EQ (walk.getNextComponent (&panel["last"]), &panel["first"]);
    EXPECT_EQ (walk.getPreviousComponent (&panel["first"]), &panel["last"]);
    EXPECT_EQ (walk.getNextComponent (&panel.root), &panel["first"]) << "from no stop, the walk begins";
    EXPECT_EQ (walk.getPreviousComponent (&panel.root), &panel["last"]);
}

TEST (ReadingOrderTraverser, AStopThatContainsItsPartsHandsOutItsParentsWalk)
{
    struct Root final : public juce::Component
    {
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
        {
            return std::make_unique<ReadingOrderTraverser> (*this);
        }
    };

    Root root;
    root.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // Declared after root, so it is destroyed first and leaves its parent while that is still
    // alive.
    juce::Component knob;
    root.addAndMakeVisible (knob);

    // The cast tells the parent's own traverser from any other type; a plain null check would pass
    // for both.
    EXPECT_NE (dynamic_cast<ReadingOrderTraverser*> (ReadingOrderTraverser::createForStopIn (knob).get()), nullptr);
    EXPECT_NE (ReadingOrderTraverser::createForStopIn (root), nullptr) << "the framework's walk without a parent";
}
