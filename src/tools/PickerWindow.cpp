#include "tools/PickerWindow.h"

PickerWindow::PickerWindow (int width, int height, const juce::String& sectionName)
    : skinSectionName (sectionName)
{
    setBounds (0, 0, width, height);
    setUnscaledBounds (0, 0, width, height);
    setVisible (false);
}

void PickerWindow::hidePicker()
{
    if (! isVisible())
        return;

    removeAllChangeListeners();
    setVisible (false);
}
