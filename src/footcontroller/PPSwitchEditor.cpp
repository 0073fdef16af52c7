#include "footcontroller/PPSwitchEditor.h"

PPSwitchEditor::PPSwitchEditor()
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setVisible (false);
}

void PPSwitchEditor::hideEditor()
{
    setVisible (false);
}
