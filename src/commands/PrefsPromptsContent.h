#pragma once

#include "PreferencesCategory.h"

class Ded3CommandTarget;
class Ded3DeviceManager;
class KR5GlobalConfiguration;
class LanguageTextFile;
class QELCheckBox;
class QELLabelComponent;

/**
    The Options page: a column of check boxes, each switching one flag of the settings (which
    prompts appear, tooltips, the update check, the picker search, some defaults of the editor,
    which names are read at start-up). A click stores the flag at once. The texts come from the
    text store, so that they can be translated.

    While the device is identified or initialised the boxes are disabled; they keep showing
    their values.
*/
class PrefsPromptsContent : public PreferencesCategory,
                            public juce::Button::Listener,
                            public juce::ChangeListener
{
public:
    PrefsPromptsContent (const juce::String& name, PreferencesDialog& owner);
    ~PrefsPromptsContent() override;

    /** The texts from the text store, then every box's flag, without notification. */
    void refreshFromSettings() override;

    /** Every check box; not the labels. */
    void setControlsEnabled (bool shouldBeEnabled) override;

    /** A box stores its flag; the tooltip box also applies it ("Tooltip Status"). */
    void buttonClicked (juce::Button* button) override;

    /** The device manager's identification and initialisation. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    struct Entry;
    static const Entry entries[];

    KR5GlobalConfiguration* settings = nullptr;
    LanguageTextFile* texts = nullptr;
    Ded3DeviceManager* devices = nullptr;
    Ded3CommandTarget* commands = nullptr;

    std::vector<std::pair<const Entry*, std::unique_ptr<QELLabelComponent>>> labels;
    std::vector<std::pair<const Entry*, std::unique_ptr<QELCheckBox>>> boxes;

    JUCE_DECLARE_NON_COPYABLE (PrefsPromptsContent)
};
