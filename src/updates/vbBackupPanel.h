#pragma once

#include "protocol/DeviceInfo.h"
#include "updates/vbPanel.h"

class QELDrawableButton;
class SkinManager;

/**
    The base of a device driver's backup-options panel: a panel with an OK and a Cancel button
    along a darker band at its foot, and copies of the connected device's version and status
    that the window writes into it before it shows it.

    OK reports the accept action when canAccept() agrees and a listener is set, Cancel the cancel
    action when canCancel() agrees.
*/
class vbBackupPanel : public vbPanel,
                      public juce::Button::Listener
{
public:
    static constexpr juce::uint32 bandColour = 0xffb0b0b0;
    static constexpr int bandY = 430, bandHeight = 35;

    vbBackupPanel();
    ~vbBackupPanel() override;

    /** Builds the buttons "btnOkay" and "btnCancel" of the skin's section "vbBackupPanel" (a
        later Widget of the same name replaces the earlier one); nothing when no skin is loaded. */
    virtual void loadSkin (SkinManager& skin);

    /** Called by the window after it has written both device copies. */
    virtual void deviceInfoChanged() = 0;

    /** The connected device, as the window copied it in. */
    DeviceVersionInfo versionInfo;
    DeviceSystemInfo statusInfo;

    QELDrawableButton* getOkayButton() const noexcept { return btnOkay.get(); }
    QELDrawableButton* getCancelButton() const noexcept { return btnCancel.get(); }

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

private:
    std::unique_ptr<QELDrawableButton> btnOkay, btnCancel;

    JUCE_DECLARE_NON_COPYABLE (vbBackupPanel)
};
