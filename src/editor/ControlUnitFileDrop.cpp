/*
 * Follows a file hovering over the bar and passes it on when it is dropped. fileDragEnter works
 * out the outline from the fields' current bounds and disables the entries; fileDragExit ends the
 * hover and gives the entries back, and filesDropped finishes with it too. paintDropHighlight
 * draws the area stored on entering.
 */
#include "ControlUnitFileDrop.h"

#include "ControlUnitContent.h"

#include "commands/Ded3CommandTarget.h"

namespace
{
constexpr float highlightMargin = 2.0f, dashLength = 3.0f, highlightStroke = 0.5f;

/** The field's rectangle rounded to whole units; empty for a field without width or height. */
juce::Rectangle<int> wholeUnits (const juce::Rectangle<float>& bounds)
{
    return bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f ? bounds.toNearestInt() : juce::Rectangle<int>();
}
} // namespace

bool ControlUnitFileDrop::isInterestedInFileDrag (const juce::StringArray& files) const
{
    return owner.connected && files.size() == 1;
}

void ControlUnitFileDrop::fileDragEnter()
{
    if (! owner.connected)
        return;

    const auto preset = wholeUnits (owner.widgets.fieldPreset.bounds);
    const auto scene = wholeUnits (owner.widgets.fieldScene.bounds);
    // An empty field is left out, so the outline fits the other one alone.
    dropHighlightArea = preset.isEmpty() ? scene : (scene.isEmpty() ? preset : preset.getUnion (scene));
    fileDragHovering = true;
    setEntriesEnabled (false);
    owner.repaint();
}

void ControlUnitFileDrop::fileDragExit()
{
    fileDragHovering = false;
    setEntriesEnabled (true);
    owner.repaint();
}

void ControlUnitFileDrop::filesDropped (const juce::StringArray& files)
{
    if (isInterestedInFileDrag (files) && owner.commandTarget != nullptr)
        owner.commandTarget->openFile (files[0], true);

    // Runs even when nothing was opened, or the entries would stay disabled and the outline would
    // remain.
    fileDragExit();
}

void ControlUnitFileDrop::setEntriesEnabled (bool enabled)
{
    // Entries go back to what the bar's state allows, not further.
    for (auto* entry : owner.widgets.getEntries())
        if (entry != nullptr)
            entry->setEnabled (enabled && owner.controlsEnabled);
}

// Does not check for a hover itself, so the caller has to ask isFileDragHovering first. The area
// grows by 2 on each side: 100 by 20 becomes 104 by 24.
void ControlUnitFileDrop::paintDropHighlight (juce::Graphics& g)
{
    const auto area = dropHighlightArea.toFloat().expanded (highlightMargin);
    juce::Path outline;
    outline.addRectangle (area.getX(), area.getY(), juce::jmax (0.0f, area.getWidth()), juce::jmax (0.0f, area.getHeight()));

    const float dashes[] = { dashLength, dashLength };
    juce::Path dashed;
    // The result already holds the dashes as shapes of the stroke's width, so it is filled, not
    // stroked.
    juce::PathStrokeType (highlightStroke).createDashedStroke (dashed, outline, dashes, 2);

    g.setColour (owner.dropHighlightColour);
    g.fillPath (dashed);
}
