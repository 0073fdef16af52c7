#include "tools/ModifierDialog.h"

ModifierDialog::ModifierDialog()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}

void ModifierDialog::requestUpdate (int reason)
{
    {
        const juce::ScopedLock sl (updateLock);
        updateReason = reason;
    }

    sendChangeMessage();
}

int ModifierDialog::getUpdateReason() const
{
    const juce::ScopedLock sl (updateLock);
    return updateReason;
}
