/*
 * Holds the dialog's placement and its outcome: finish hides it, stores the result under the lock
 * and notifies listeners, who then call getResult.
 */
#include "manager/BrowserChooserDlg.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

BrowserChooserDlg::BrowserChooserDlg (LanguageTextFile*, GlobalConfiguration*, SkinManager* skin)
{
    juce::Rectangle<int> bounds { 0, 0, 1280, 932 };

    // A missing skin, section or attribute leaves the default frame in place.
    if (auto* section = skin != nullptr ? skin->getSection ("BrowserChooserDlg") : nullptr)
        if (const auto text = section->getStringAttribute ("bounds"); text.isNotEmpty())
            bounds = parseIntRectangle (text);

    setBounds (bounds);
    setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    setVisible (false);
}

void BrowserChooserDlg::finish (bool cancel)
{
    setVisible (false);

    {
        const juce::ScopedLock sl (resultLock);
        result = cancel ? cancelled : done;
    }

    // Sent after the result is stored and the lock released, so a listener reads the new outcome.
    sendChangeMessage();
}

int BrowserChooserDlg::getResult() const
{
    const juce::ScopedLock sl (resultLock);
    return result;
}
