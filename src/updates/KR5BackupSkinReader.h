#pragma once

#include "updates/KR5BackupDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QELSpinControl;
class SkinManager;

/**
    Builds the KR5 backup-options panel's controls from the skin's section "KR5BackupSkin": each
    control the section names is made, placed on the panel and kept in the panel's controls; the
    toggles report to the button listener, the buttons and spin fields to the change listener.
*/
class KR5BackupSkinReader
{
public:
    /** The reader of the skin into the panel's controls. */
    KR5BackupSkinReader (SkinManager& skin, juce::Component& panel, KR5BackupDialog::Controls& controls,
                         juce::Button::Listener& buttonListener, juce::ChangeListener& changeListener);

    /** Makes the controls the section names. */
    void read (const juce::XmlElement& section);

private:
    void readWidget (const juce::String& name, const juce::XmlElement& widget);
    std::unique_ptr<juce::ToggleButton> makeToggle (const juce::XmlElement& widget, int radioGroup, bool on);
    std::unique_ptr<QELSpinControl> makeSpin (const juce::XmlElement& widget, int minimum, int maximum, int initialValue);
    std::unique_ptr<juce::ComboBox> makeCombo (const juce::XmlElement& widget);

    SkinManager& skin;
    juce::Component& panel;
    KR5BackupDialog::Controls& controls;
    juce::Button::Listener& buttonListener;
    juce::ChangeListener& changeListener;

    JUCE_DECLARE_NON_COPYABLE (KR5BackupSkinReader)
};
