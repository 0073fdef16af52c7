#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"
#include "widgets/UndoManagerClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3ControlManager;
class EffectPage;
class PageLayout;
class PickerWindow;
class QELEffectParam;

/**
    The step sequencer, a dialog over the whole main content with an undo history of its own.

    The block editor shows it embedded (mode 2) for the Control block's page "Sequencer": it
    builds the page's controls inside the dialog's content area. Its edits and its own skin parts
    are not built yet.
*/
class SequencerDialog final : public juce::Component,
                              public QELResizableComponent,
                              public UndoManagerClient,
                              public Z3ComponentComm
{
public:
    /** The ways the dialog is shown: on its own, or embedded by the block editor. */
    static constexpr int standaloneMode = 1, embeddedMode = 2;

    /** Where the page's controls sit: their layout position moved by this offset. */
    static constexpr int contentX = 38, contentY = 257;

    /** The dialog over the whole 1280 x 932 design frame, hidden. */
    SequencerDialog();
    ~SequencerDialog() override;

    /** The control factory and the picker window its drop-downs take (neither owned). */
    void setControlManager (Ded3ControlManager* manager, PickerWindow* pickerWindow) noexcept;

    /** The firmware whose range the controls' records must admit. */
    void setFirmware (int majorVersion, int minorVersion) noexcept;

    void setMode (int newMode) noexcept { mode = newMode; }
    int getMode() const noexcept { return mode; }

    /** The block whose parameters the controls address (the Control block by default). */
    void setBlockId (int newBlockId) noexcept { blockId = newBlockId; }
    int getBlockId() const noexcept { return blockId; }

    /**
        Builds the page's own controls, then those of its parameter rows, that the firmware admits,
        through the control factory for the dialog's block with the page layout; each is placed at
        its layout position moved by (contentX, contentY) and gets the next focus order from 1.
        Until the dialog writes edits, the controls are disabled.
        The previous controls go first. Nothing is built without a page, a page layout or a
        factory.
    */
    void buildControls (const EffectPage* page, const PageLayout* pageLayout);

    /** Removes and deletes the controls. */
    void clearControls();

    /** The controls built, in focus order. */
    const juce::OwnedArray<QELEffectParam>& getControls() const noexcept { return controls; }

    /** The per-tick poll; services its device requests. */
    void poll() { pollRequests(); }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    Ded3ControlManager* controlManager = nullptr;
    PickerWindow* picker = nullptr;
    int firmwareMajor = 0, firmwareMinor = 0;
    int mode = standaloneMode;
    int blockId = 2;
    juce::OwnedArray<QELEffectParam> controls;

    JUCE_DECLARE_NON_COPYABLE (SequencerDialog)
};
