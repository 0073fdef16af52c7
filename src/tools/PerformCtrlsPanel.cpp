#include "tools/PerformCtrlsPanel.h"

PerformCtrlsPanel::PerformCtrlsPanel()
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setVisible (false);
}

void PerformCtrlsPanel::hidePanel()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
}
