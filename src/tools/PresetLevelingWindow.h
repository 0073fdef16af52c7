#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset levelling panel inside its window. It has no controls yet. */
class LevelingPanel final : public juce::Component,
                            public QELResizableComponent
{
public:
    LevelingPanel();

    /** The per-tick poll; without controls there is nothing to read. */
    void pollParameters() {}

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    JUCE_DECLARE_NON_COPYABLE (LevelingPanel)
};

/**
    The preset levelling tool: a top-level window of its own beside the main window, built once
    and hidden, off the desktop until the command that shows it puts it there; closing it only
    hides it.
*/
class PresetLevelingWindow final : public juce::DocumentWindow
{
public:
    PresetLevelingWindow();
    ~PresetLevelingWindow() override;

    /** Hides the window. */
    void closeButtonPressed() override;

    LevelingPanel& getPanel() noexcept { return panel; }

private:
    LevelingPanel panel;

    JUCE_DECLARE_NON_COPYABLE (PresetLevelingWindow)
};
