#include "footcontroller/PPSwitchEditor.h"

PPSwitchEditor::PPSwitchEditor()
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setVisible (false);
}

void PPSwitchEditor::showEditor()
{
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);

    if (isShowing())
        grabKeyboardFocus();
}

void PPSwitchEditor::hideEditor()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
}
