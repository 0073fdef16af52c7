#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The KR5's backup-options panel of the firmware utility, in which the user picks what to back
    up. It has no options yet. */
class KR5BackupDialog final : public juce::Component
{
public:
    explicit KR5BackupDialog (SkinManager& skin);

private:
    JUCE_DECLARE_NON_COPYABLE (KR5BackupDialog)
};
