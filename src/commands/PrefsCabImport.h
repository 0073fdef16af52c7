#pragma once

#include "ChoiceTable.h"
#include "PreferencesCategory.h"

class KR5GlobalConfiguration;
class QELDrawableButton;
class QELLabelComponent;

/**
    The Cabinet Import page: how an imported IR or WAV file becomes a user cab (the processing
    of the IR, the resolution of the cab, the channels taken from a stereo WAV file). A choice is
    stored at once; the importers read the settings when they run.
*/
class PrefsCabImport : public PreferencesCategory,
                       public juce::Button::Listener
{
public:
    PrefsCabImport (const juce::String& name, PreferencesDialog& owner);

    /** Each button's caption from its setting; a value outside the table keeps the caption. */
    void refreshFromSettings() override;

    /** The three menu buttons. */
    void setControlsEnabled (bool shouldBeEnabled) override;

    /** Shows the table's menu at the button; the chosen value (its caption set), or 0 for a
        dismissed menu. */
    int showChoiceMenu (QELDrawableButton& button, const ChoiceTable* table);

    void buttonClicked (juce::Button* button) override;

private:
    KR5GlobalConfiguration* settings = nullptr;

    std::vector<std::unique_ptr<QELLabelComponent>> labels;
    std::unique_ptr<QELDrawableButton> btnIrProcessing, btnIrOutput, btnWavImport;

    JUCE_DECLARE_NON_COPYABLE (PrefsCabImport)
};
