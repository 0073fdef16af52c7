#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "protocol/DeviceInfo.h"
#include "skin/QELResizableComponent.h"
#include "tools/SequencerStepEdits.h"
#include "widgets/UndoManagerClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3ControlManager;
class EffectPage;
class PageLayout;
class PickerWindow;
class QELDrawableButton;
class QELEffectParam;
class QELLabelComponent;
class SkinManager;

/**
    The Control block's 32-step sequencer, a dialog over the whole main content: it dims
    everything behind it and shows a panel with a title, a close button and the controls of the
    block's page "Sequencer", which the block editor opens it with.

    Every edit is written to the device as an undoable parameter edit on the dialog's own undo
    history (one mouse gesture, one undo step; Undo and Redo reach it while it holds the keyboard
    focus). "Set All" writes the value typed into its readout (a percentage, kept in the editor)
    to all 32 steps; "Grid Highlight" marks every Nth step; the steps beyond the stage count are
    dimmed. A control's context menu offers the performance-control commands and the modifier
    editor. The main content builds it once, hidden, and polls it on every tick.
*/
class SequencerDialog final : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ChangeListener,
                              public QELResizableComponent,
                              public UndoManagerClient,
                              public Z3ComponentComm
{
public:
    /** Where the page's controls sit: their layout position moved by this offset. */
    static constexpr int contentX = 38, contentY = 257;

    /** The Control block and its sequencer's parameters. */
    static constexpr int controlBlockId = 2;
    static constexpr juce::uint16 stagesParam = 36, firstStepParam = 38, lastStepParam = 69;
    static constexpr int numSteps = lastStepParam - firstStepParam + 1;

    /** The editor-only parameters: "Set All", its value and "Grid Highlight". */
    static constexpr juce::uint16 setAllParam = 0xFFF8, setAllValueParam = 0xFFF9, gridHighlightParam = 0xFFFA;

    /** The colour of a highlighted step, and the opacity of a step beyond the stage count. */
    static constexpr juce::uint32 stepHighlightColour = 0xff393939;
    static constexpr float dimmedStepAlpha = 168.0f / 255.0f;

    /** The context menu's item of the modifier editor. */
    static constexpr int editModifierItemId = -1;

    /** Opens the modifier editor of a parameter: the model byte, block id, parameter id and title. */
    using ModifierEditorOpener = SequencerStepEdits::ModifierEditorOpener;

    /** The dialog over the whole 1280 x 932 design frame, hidden, laid out from the program's skin. */
    SequencerDialog();

    /** The same, laid out from the given skin (none: no title or close button). */
    explicit SequencerDialog (const SkinManager* skin);

    ~SequencerDialog() override;

    /** The control factory and the picker window its drop-downs take (neither owned). The
        program's factory is taken at construction. */
    void setControlManager (Ded3ControlManager* manager, PickerWindow* pickerWindow) noexcept;

    /** What "Edit Modifier..." opens; without one the item is disabled. */
    void setModifierEditorOpener (ModifierEditorOpener opener) { edits->setModifierEditorOpener (std::move (opener)); }

    /** What the controls' changes do: the writes, "Set All", the grid highlight, the context
        menu and the modifier editor. */
    SequencerStepEdits& getEdits() noexcept { return *edits; }

    //==============================================================================
    /** What the block editor does when the user selects the page "Sequencer": copies the
        connected device's version and model (the messages then carry the model while the link
        is up), takes the block id, forgets the poll times, shows the dialog with the keyboard
        focus and builds the page's controls. */
    void open (int newBlockId, const EffectPage* page, const PageLayout* pageLayout);

    /** The user's close (close button, Escape): refused while a control's text entry is open;
        otherwise hides the dialog and deletes its controls. The undo history stays. */
    bool close();

    /** Builds the page's own controls, then those of its parameter rows, that the copied
        firmware admits, through the control factory for the dialog's block with the page layout;
        each is placed at its layout position moved by (contentX, contentY), gets the next focus
        order from 1, and is watched for changes and mouse gestures. The first control that is not
        a label takes the keyboard focus. The previous controls go first. Nothing is built without
        a page, a page layout or a factory. */
    void buildControls (const EffectPage* page, const PageLayout* pageLayout);

    /** Removes and deletes the controls. */
    void clearControls();

    /** The controls built, in focus order. */
    const juce::OwnedArray<QELEffectParam>& getControls() const noexcept { return controls; }

    /** The first control bound to the parameter, or null. */
    QELEffectParam* findControl (juce::uint16 paramId) const noexcept;

    /** The control that holds the keyboard focus, or null: what a performance-control command
        assigns while the dialog shows. */
    QELEffectParam* getFocusedControl() const noexcept;

    /** The block the controls address (the Control block by default). */
    int getBlockId() const noexcept { return blockId; }

    /** The firmware version the controls are built for: the device's, copied when opened. */
    const DeviceVersionInfo& getVersion() const noexcept { return version; }
    void setFirmware (int majorVersion, int minorVersion) noexcept;

    //==============================================================================
    /** The per-tick poll. While shown: the values of the settled controls every parameter-poll
        interval, the modifier states every slow-poll interval; always: replies and time-outs. */
    void poll();

    /** Dims the steps beyond the stage count (to 168/255), shows the others fully; a step whose
        opacity stays is left alone. The reply of the stage count calls it. */
    void dimStepsBeyond (int stages);

    /** The panel's rectangle and the content area inside it. */
    static juce::Rectangle<int> getPanelBounds() noexcept { return { 38, 229, 1204, 475 }; }
    static juce::Rectangle<int> getContentBounds() noexcept { return { 39, 256, 1202, 447 }; }

    QELLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    QELDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void applyScale (bool apply) override;

protected:
    void onParamValueText (const ParamInfo& info) override;
    void onParamState (int blockId, int paramId, juce::uint32 state) override;

private:
    friend class SequencerStepEdits;

    void layoutFromSkin (const SkinManager* skin);
    void restoreEditorValues();
    void pollValues();
    void pollModifierStates (juce::uint32 now);
    int getBlockChannel() const;

    Ded3ControlManager* controlManager = nullptr;
    PickerWindow* picker = nullptr;
    std::unique_ptr<SequencerStepEdits> edits;
    std::unique_ptr<QELLabelComponent> titleLabel;
    std::unique_ptr<QELDrawableButton> closeButton;
    DeviceVersionInfo version;
    int blockId = controlBlockId;
    juce::uint32 valuePollTime = 0, statePollTime = 0;
    juce::OwnedArray<QELEffectParam> controls;

    JUCE_DECLARE_NON_COPYABLE (SequencerDialog)
};
