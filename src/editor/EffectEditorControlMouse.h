#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EffectEditorContent;

/**
    The mouse on the page controls that the performance panel can take: the value bubble over a
    knob while the mouse is on it (not right after a release on a knob), and the drag of a control
    onto the open performance panel.

    The panel owns one; the page build makes it a mouse listener of those controls.
*/
class EffectEditorControlMouse final : public juce::MouseListener
{
public:
    /** The mouse listener of the panel's controls (the panel outlives it). */
    explicit EffectEditorControlMouse (EffectEditorContent& panel) noexcept : owner (panel) {}

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

private:
    void showValueBubble (bool show, juce::Component* component);

    EffectEditorContent& owner;
    juce::uint32 knobMouseUpTime = 0;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorControlMouse)
};
