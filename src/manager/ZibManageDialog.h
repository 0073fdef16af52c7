#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The preset and cab manager: a full-window dialog over the device's preset and cab memory.
*/
class ZibManageDialog : public juce::Component,
                        public QELResizableComponent
{
public:
    ZibManageDialog();

    /** Closes the dialog unless work in it must finish first. Returns true when it closed. */
    virtual bool tryClose();

    void applyScale (bool useTransform) override { applyScaleToComponent (*this, useTransform); }
};

/** The KR5's preset and cab manager. */
class KR5ZibManageDialog final : public ZibManageDialog
{
};
