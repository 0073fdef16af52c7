#include "footcontroller/KwSwitchEditor.h"

KwSwitchEditor::KwSwitchEditor()
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setVisible (false);
}

void KwSwitchEditor::showPanel()
{
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);

    if (isShowing())
        grabKeyboardFocus();
}

void KwSwitchEditor::hidePanel()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
}
