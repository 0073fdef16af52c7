/*
 * Wraps the exchange dialog in a window of fixed size. The constructor sizes the window from the
 * dialog, attaches it and then restores the stored place; closing stores the place again and only
 * hides the window, so the dialog lives on.
 */
#include "exchange/ZibChangeWindow.h"

#include "settings/GlobalConfiguration.h"

ZibChangeWindow::ZibChangeWindow (SkinManager* skin, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot)
    : OnDemandDocumentWindow ("Zib-Change", juce::Colours::black, juce::DocumentWindow::closeButton)
    , dialog (skin, settingsToUse, imageDepot)
    , settings (settingsToUse)
{
    setResizable (false, false);
    setUsingNativeTitleBar (false);

    // The title bar's close button replaces the dialog's own.
    if (auto* dialogCloseButton = dialog.findWidget ("closeSmallX"))
    {
        dialogCloseButton->setVisible (false);
        dialogCloseButton->setEnabled (false);
    }

    // A skin without the dialog's section leaves it without a size; the window then keeps its own.
    const auto dialogHasSize = !dialog.getBounds().isEmpty();

    if (dialogHasSize)
    {
        setContentComponentSize (dialog.getWidth(), dialog.getHeight());
        // Equal minimum and maximum pin the window to its current size, which includes the title
        // bar and border around the dialog.
        constrainer.setSizeLimits (getWidth(), getHeight(), getWidth(), getHeight());
        setConstrainer (&constrainer);
    }

    setContentNonOwned (&dialog, dialogHasSize);

    if (settings != nullptr)
        restorePlace (settings->get (Setting::exchangeWindowState));
}

ZibChangeWindow::~ZibChangeWindow()
{
    // The dialog is a member and is destroyed before the base class, so it is detached while both
    // still exist.
    clearContentComponent();
}

void ZibChangeWindow::closeButtonPressed()
{
    if (settings != nullptr)
        settings->set (Setting::exchangeWindowState, getWindowStateAsString());

    dialog.deactivate();
    setVisible (false);
}
