#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The links between foot-controller layouts and views, a dialog over the whole main content. The
    main window polls it at its own interval and stamps the time of each poll here. It has no
    parameter controls yet.
*/
class KwLayoutLinksDlg final : public juce::Component,
                               public QELResizableComponent,
                               public Z3ComponentComm
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    KwLayoutLinksDlg();

    /** The poll; without controls there is nothing to read. */
    void pollParameters() {}

    /** The time of the last poll, in milliseconds of the program's clock. */
    juce::uint32 getLastPollTime() const noexcept { return lastPollTime; }
    void setLastPollTime (juce::uint32 time) noexcept { lastPollTime = time; }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    juce::uint32 lastPollTime = 0;

    JUCE_DECLARE_NON_COPYABLE (KwLayoutLinksDlg)
};
