#pragma once

#include "footcontroller/KwLayoutPageDlg.h"

/**
    The global settings of the foot controllers ("KW Edit: Config"), built from the page "Config"
    of the foot controller's editor layout. Its panel is 790 x 470 in the built-in skin.
*/
class KwConfigDlg final : public KwLayoutPageDlg
{
public:
    /** The dialog on the program's services and skin, hidden. */
    KwConfigDlg();

    /** The same with the given services and tools (any may be null). */
    KwConfigDlg (const Services& deviceServices, const Tools& toolsToUse);

    /** Shows the dialog with the controls for the firmware of the connected device. */
    void show();

private:
    JUCE_DECLARE_NON_COPYABLE (KwConfigDlg)
};
