// The control bar as the drop target of a single file, which the command target opens.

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

bool ControlUnitContent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return connected && files.size() == 1;
}

void ControlUnitContent::fileDragEnter (const juce::StringArray&, int, int)
{
    if (! connected)
        return;

    const auto preset = wholeUnits (widgets.fieldPreset.bounds);
    const auto scene = wholeUnits (widgets.fieldScene.bounds);
    dropHighlightArea = preset.isEmpty() ? scene : (scene.isEmpty() ? preset : preset.getUnion (scene));
    fileDragHovering = true;
    setEntriesEnabled (false);
    repaint();
}

void ControlUnitContent::fileDragMove (const juce::StringArray&, int, int) {}

void ControlUnitContent::fileDragExit (const juce::StringArray&)
{
    fileDragHovering = false;
    setEntriesEnabled (true);
    repaint();
}

void ControlUnitContent::filesDropped (const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag (files) && commandTarget != nullptr)
        commandTarget->openFile (files[0], true);

    fileDragExit (files);
}

void ControlUnitContent::setEntriesEnabled (bool enabled)
{
    // Entries go back to what the bar's state allows, not further.
    for (auto* entry : widgets.getEntries())
        if (entry != nullptr)
            entry->setEnabled (enabled && controlsEnabled);
}

void ControlUnitContent::paintDropHighlight (juce::Graphics& g)
{
    const auto area = dropHighlightArea.toFloat().expanded (highlightMargin);
    juce::Path outline;
    outline.addRectangle (area.getX(), area.getY(), juce::jmax (0.0f, area.getWidth()), juce::jmax (0.0f, area.getHeight()));

    const float dashes[] = { dashLength, dashLength };
    juce::Path dashed;
    juce::PathStrokeType (highlightStroke).createDashedStroke (dashed, outline, dashes, 2);

    g.setColour (dropHighlightColour);
    g.fillPath (dashed);
}
