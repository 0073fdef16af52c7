#include "footcontroller/KwSwitchEditor.h"

KwSwitchEditor::KwSwitchEditor()
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setVisible (false);
}

void KwSwitchEditor::hidePanel()
{
    setVisible (false);
}
