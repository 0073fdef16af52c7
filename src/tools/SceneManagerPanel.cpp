#include "tools/SceneManagerPanel.h"

SceneManagerPanel::SceneManagerPanel()
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setVisible (false);
}

void SceneManagerPanel::hidePanel()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
}
