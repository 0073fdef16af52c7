#pragma once

#include "updates/BackupOptions.h"
#include "updates/vbBackupPanel.h"

#include <array>
#include <optional>

class QELMultiLineLabelComponent;
class QELPaintedButton;
class QELSpinControl;

/**
    The KR5's backup-options panel, in which the user picks one of four sections: a whole backup
    of any of banks A-D, user cab bank 1 and the system settings; one preset by number; the
    current preset; or one user cab by bank and slot. OK checks the choice and, when it is
    complete, reports it to the window; the driver then reads it with getOptions().

    Its controls come from the skin's section "KR5BackupSkin"; one the skin lacks is absent. The
    driver tells it the device's first preset number (0 or 1), so that the bank labels and the
    preset range match the device's numbering.
*/
class KR5BackupDialog final : public vbBackupPanel,
                              public juce::ChangeListener,
                              public juce::ChangeBroadcaster
{
public:
    static constexpr juce::uint32 dividerColour = 0xff000000;

    /** The panel with its controls built from the skin, the whole backup selected. */
    explicit KR5BackupDialog (SkinManager& skin);
    ~KR5BackupDialog() override;

    /** The base's buttons, then the controls of "KR5BackupSkin". */
    void loadSkin (SkinManager& skin) override;

    /** Nothing: the panel does not depend on the device's version or status. */
    void deviceInfoChanged() override {}

    /** True when the chosen options are complete; otherwise shows why (without waiting) and
        gives the number field in question the keyboard focus. */
    bool canAccept() override;
    bool canCancel() override { return true; }

    /** The choice as the controls show it. */
    void getOptions (BackupOptions& options) const;

    /** The bank toggles' texts for a device whose first preset is numbered first. */
    void setBankLabels (int first);

    /** The preset field's range; a value outside it becomes the minimum. */
    void setPresetRange (int minimum, int maximum);

    /** Turns the section of the first true argument on and the others off, and gives that
        section's control the keyboard focus. */
    void selectSection (bool wholeBackup, bool onePreset, bool currentPreset, bool oneUserCab);

    /** Sets the six whole-backup toggles on (1) or off (0), or inverts each (-1). */
    void setBankToggles (int state);

    /** The controls, for the window's tests and the gallery; null when the skin lacks them. */
    struct Controls
    {
        std::array<std::optional<juce::Point<float>>, 3> dividers;
        std::unique_ptr<QELPaintedButton> selectAll, deselectAll, invertSelection;
        std::unique_ptr<juce::ToggleButton> backUpAll, bankA, bankB, bankC, bankD, cabBank1, system;
        std::unique_ptr<QELMultiLineLabelComponent> systemDescription;
        std::unique_ptr<juce::ToggleButton> preset;
        std::unique_ptr<QELSpinControl> presetSpin;
        std::unique_ptr<juce::ToggleButton> currentPreset, userCab;
        std::unique_ptr<juce::ComboBox> userCabBank;
        std::unique_ptr<QELSpinControl> userCabSlot;

        /** The six toggles of the whole backup, null ones included. */
        std::array<juce::ToggleButton*, 6> wholeBackupToggles() const;
    };

    const Controls& getControls() const noexcept { return controls; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    bool refuse (const juce::String& text, QELSpinControl* toFocus);

    Controls controls;

    JUCE_DECLARE_NON_COPYABLE (KR5BackupDialog)
};
