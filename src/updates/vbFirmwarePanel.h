#pragma once

#include "protocol/DeviceInfo.h"
#include "updates/FirmwareReleaseInfo.h"
#include "updates/vbFirmwarePanelLnF.h"
#include "updates/vbPanel.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

class SkinManager;

/**
    The firmware utility's offer of a newer firmware version, laid over the wizard: the title,
    which version is offered against the one installed, a warning, the release notes, DOWNLOAD,
    Cancel and "Don't ask again until there is a newer update.".

    DOWNLOAD reports the accept action to the window, Cancel (and the Escape key, as a click of
    Cancel) the cancel action; the window reads the check box when it is cancelled. Built from the
    skin section "vbFirmwarePanel"; each widget's component id is its skin name.
*/
class vbFirmwarePanel final : public vbPanel,
                              public juce::ChangeListener
{
public:
    explicit vbFirmwarePanel (const SkinManager& skin);
    ~vbFirmwarePanel() override;

    /** Builds the widgets of the skin's "vbFirmwarePanel" section; a second widget of the same
        name replaces the first. */
    void loadSkin (const SkinManager& skin);

    /** Shows the offered release against the installed firmware: the version sentence and the
        release notes; the check box is cleared. */
    void setRelease (const DeviceVersionInfo& installed, const FirmwareReleaseInfo& release);

    /** Whether "Don't ask again until there is a newer update." is ticked. */
    bool isSkipTicked() const { return checkSkip != nullptr && checkSkip->getToggleState(); }

    bool canAccept() override { return true; }
    bool canCancel() override { return true; }

    bool keyPressed (const juce::KeyPress& key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::unique_ptr<QELLabelComponent> labelTitle, labelVersion, labelImportant, labelDescription1, labelDescription2;
    std::unique_ptr<juce::TextEditor> editorReleaseNotes;
    std::unique_ptr<QELPaintedButton> btnDownload, btnSkip;
    std::unique_ptr<juce::ToggleButton> checkSkip;

private:
    void addLabel (const SkinManager& skin, const juce::XmlElement& widget, std::unique_ptr<QELLabelComponent>& label);
    void addCheckBox (const SkinManager& skin, const juce::XmlElement& widget);
    void adopt (juce::Component& child, const juce::String& name);

    vbFirmwarePanelLnF checkBoxLook;

    JUCE_DECLARE_NON_COPYABLE (vbFirmwarePanel)
};
