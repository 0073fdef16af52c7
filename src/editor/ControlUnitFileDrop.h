#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ControlUnitContent;

/**
    The control bar as the drop target of a single file while the device is connected: the
    dropped file goes to the command target's file opening. While it hovers, the preset and scene
    fields are outlined and the five entries do not take it.

    The bar owns one and hands it its drag-and-drop calls.
*/
class ControlUnitFileDrop final
{
public:
    /** The drop target part of the bar (which outlives it). */
    explicit ControlUnitFileDrop (ControlUnitContent& bar) noexcept : owner (bar) {}

    /** True while connected, for exactly one file. */
    bool isInterestedInFileDrag (const juce::StringArray& files) const;

    /** A file entered the bar: the fields are outlined and the entries set aside. */
    void fileDragEnter();

    /** The file left the bar or was dropped: the outline goes and the entries come back. */
    void fileDragExit();

    /** The file was dropped: the command target opens it. */
    void filesDropped (const juce::StringArray& files);

    /** True while a file hovers over the bar. */
    bool isFileDragHovering() const noexcept { return fileDragHovering; }

    /** The area outlined while a file hovers: the preset and scene fields together. */
    juce::Rectangle<int> getDropHighlightArea() const noexcept { return dropHighlightArea; }

    /** Draws the dashed outline 2 units around the highlight area. */
    void paintDropHighlight (juce::Graphics& g);

private:
    void setEntriesEnabled (bool enabled);

    ControlUnitContent& owner;
    juce::Rectangle<int> dropHighlightArea;
    bool fileDragHovering = false;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitFileDrop)
};
