#include "tools/PresetLevelingWindow.h"

namespace
{
constexpr int panelWidth = 640, panelHeight = 400;
} // namespace

LevelingPanel::LevelingPanel()
{
    setSize (panelWidth, panelHeight);
}

PresetLevelingWindow::PresetLevelingWindow()
    : juce::DocumentWindow ("Preset Leveling", juce::Colour (0xff26282b), juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar (false);
    setContentNonOwned (&panel, true);
}

PresetLevelingWindow::~PresetLevelingWindow()
{
    clearContentComponent();
}

void PresetLevelingWindow::closeButtonPressed()
{
    setVisible (false);
}
