#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GlobalConfiguration;
class LanguageTextFile;
class SkinManager;

/**
    The dialog that scans folders for the manager's file browser. It tells its listener (the
    preset and cab manager) how it ended through a change message; the result stays readable
    until the next run. It has no scan yet.
*/
class BrowserChooserDlg final : public juce::Component,
                                public juce::ChangeBroadcaster,
                                public QELResizableComponent
{
public:
    /** How the dialog ended. */
    enum Result
    {
        none = 0,
        done = 2,
        cancelled = 3
    };

    /** The dialog at the bounds of the skin section "BrowserChooserDlg", or over the whole
        1280 x 932 design frame without one; hidden. Any pointer may be null. */
    BrowserChooserDlg (LanguageTextFile* texts, GlobalConfiguration* settings, SkinManager* skin);

    /** Hides the dialog with the result done, or cancelled with the flag set, and sends a
        change message. */
    void finish (bool cancel);

    /** The result of the last finish, read under the dialog's lock. */
    int getResult() const;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    juce::CriticalSection resultLock;
    int result = none;

    JUCE_DECLARE_NON_COPYABLE (BrowserChooserDlg)
};
