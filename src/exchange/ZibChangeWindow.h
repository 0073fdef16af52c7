#pragma once

#include "exchange/Z3ZibChangeDlg.h"
#include "widgets/OnDemandDocumentWindow.h"

class GlobalConfiguration;
class ImageDepot;

/**
    The top-level window of the online exchange: it holds the exchange dialog at the dialog's
    fixed size and remembers its place on the screen in the settings
    (ZIBCHANGE_WINDOW_STATE).

    The main content builds it once, hidden, and keeps it until shutdown; the exchange
    command shows it. Closing stores the window state, deactivates the dialog and hides the
    window.
*/
class ZibChangeWindow : public OnDemandDocumentWindow
{
public:
    /** Builds the hidden window and its dialog from the skin and restores the window state
        kept in the settings. Any of the pointers may be null; the image depot gives the
        location picker its marks. */
    ZibChangeWindow (SkinManager* skin, GlobalConfiguration* settings, ImageDepot* imageDepot);
    ~ZibChangeWindow() override;

    /** Stores the window state in the settings, deactivates the dialog and hides the window. */
    void closeButtonPressed() override;

    /** True while the window is open for the connected device; the main window sets it on
        every tick from the link state and closes the window when the link drops. */
    bool isOpenForDevice() const noexcept { return openForDevice; }
    void setOpenForDevice (bool isOpen) noexcept { openForDevice = isOpen; }

    /** Forgets the dialog's last search, as when the device link drops. */
    void resetDialog() { dialog.resetSearch (true); }

    Z3ZibChangeDlg& getDialog() noexcept { return dialog; }

private:
    Z3ZibChangeDlg dialog;
    GlobalConfiguration* settings;
    juce::ComponentBoundsConstrainer constrainer;
    bool openForDevice = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibChangeWindow)
};
