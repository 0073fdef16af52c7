#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The preferences window: a full-window dialog whose pages edit the settings.
*/
class PreferencesDialog final : public juce::Component,
                                public juce::ChangeBroadcaster,
                                public QELResizableComponent
{
public:
    PreferencesDialog();

    void applyScale (bool useTransform) override { applyScaleToComponent (*this, useTransform); }
};
