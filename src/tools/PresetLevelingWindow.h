#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "skin/FieldProperties.h"
#include "tools/LayoutPageControls.h"
#include "widgets/OnDemandDocumentWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3CommandTarget;
class Ded3ControlManager;
class EffectLayoutManager;
class QELLedComponent;
class QELPaintedButton;
class SkinManager;

/**
    The preset levelling page: the level knobs of the two amps, the left and right meters and the
    level knob of Outputs 1 and 2 (the "LevelingPanel" variant of the Output 1 block type in the
    layouts), and a Save button whose LED lights while the preset has unsaved edits. Its size,
    the button, its slot and its LED come from the skin section "LevelingPanel".

    While it shows, pollParameters() asks the values on the parameter interval and the modifier
    states on the slow interval, both only while fewer than 50 messages wait to be sent, and the
    meters on the live interval whatever the queue. A control of an output that is not on the
    grid is disabled and its meters read 0. Edits are written as the block editor writes them;
    Save and Ctrl+S perform "Save Preset".
*/
class LevelingPanel final : public juce::Component,
                            public juce::ChangeListener,
                            public Z3ComponentComm
{
public:
    /** The block type whose "LevelingPanel" variant holds the page, and its variant name. */
    static constexpr int pageBlockType = 46;
    static constexpr const char* variantName = "LevelingPanel";

    /** The two outputs whose meters read 0 while they are not on the grid. */
    static constexpr int output1Block = 42, output2Block = 43;

    /** How far below their layout positions the controls stand. */
    static constexpr int controlsTop = 28;

    /** Values and states wait while this many messages or more wait to be sent. */
    static constexpr int queueLimit = 50;

    /** The services the panel works with; any may be null. */
    struct Services
    {
        Z3ComponentComm::Services comm;
        SkinManager* skin = nullptr;
        Ded3ControlManager* controls = nullptr;
        EffectLayoutManager* layouts = nullptr;
        Ded3CommandTarget* commands = nullptr;
    };

    /** The panel on the program's services. */
    LevelingPanel();

    /** The panel on the given services. */
    explicit LevelingPanel (const Services& servicesToUse);
    ~LevelingPanel() override;

    //==============================================================================
    /** Builds the controls of the first page of the variant that the connected firmware admits,
        below their layout positions; without one only the Save button shows. */
    void buildPage();

    /** Deletes the controls. */
    void clearControls();

    /** Lets the next value poll run on the next tick. */
    void resetValuePollTime() noexcept { lastValuePoll = 0; }

    /** The per-tick poll (see the class description); always services the outstanding requests. */
    void pollParameters();

    /** The control bound to the block and parameter (or the companion of the one whose second
        parameter it is); nullptr for none. */
    QELEffectParam* findControl (int blockId, int parameterId) const { return controls.find (blockId, parameterId); }

    //==============================================================================
    const juce::OwnedArray<QELEffectParam>& getControls() const noexcept { return controls.getControls(); }
    QELPaintedButton* getSaveButton() const noexcept { return saveButton.get(); }
    QELLedComponent* getSaveLed() const noexcept { return saveLed.get(); }

    /** The grid cell of Output 1 or 2 at the last poll; -1 while it is not on the grid. */
    int getOutputCell (int blockId) const noexcept;

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

protected:
    void onParamState (int blockId, int parameterId, juce::uint32 state) override;
    void onParamValueText (const ParamInfo& info) override;
    void onParamNormalizedValue (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;

private:
    void readSkin();
    void applyValueReply (const ParamInfo& info);
    void pollValues (juce::uint32 now);
    void pollStates (juce::uint32 now);
    void pollMeters (juce::uint32 now);
    void updateEnablement();
    bool isOnGrid (int blockId) const noexcept;
    void savePreset();

    SkinManager* skin = nullptr;
    Ded3ControlManager* controlFactory = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
    Ded3CommandTarget* commandTarget = nullptr;

    juce::uint32 lastValuePoll = 0, lastStatePoll = 0, lastMeterPoll = 0;
    bool statusValid = false;
    int output1Cell = -1, output2Cell = -1;

    LayoutPageControls controls { *this };
    std::unique_ptr<QELPaintedButton> saveButton;
    std::unique_ptr<QELLedComponent> saveLed;
    ShapeProperties saveSlot;

    JUCE_DECLARE_NON_COPYABLE (LevelingPanel)
};

/**
    The preset levelling tool: a top-level window of its own beside the main window, "Preset
    Leveling - KR5-Edit", with only a close button, not resizable, showing the LevelingPanel at
    its size. The main content builds it once, hidden, and keeps it; "Preset Leveling" (Ctrl+L)
    shows it and closes it again.

    It remembers its place in LEVELING_WINDOW_STATE, stored at every close and restored when it
    is built; without one, or with one on no connected display, it opens centred on the main
    window.
    Escape and Ctrl+L close it, Ctrl+1 to Ctrl+8 change to scenes 1 to 8.
*/
class PresetLevelingWindow final : public OnDemandDocumentWindow
{
public:
    /** The window on the program's settings and command target. */
    PresetLevelingWindow();

    /** The window on the given panel services and settings (which may be null). */
    PresetLevelingWindow (const LevelingPanel::Services& services, Ded3GlobalConfiguration* settings);
    ~PresetLevelingWindow() override;

    /** Shows the window for the device model: the panel's value poll comes due at once, the
        panel wants the keyboard focus and shows, builds its page, and the window shows. */
    void showWindow (int model);

    /** Stores the window state, drops the panel's focus wish, hides it, deletes its controls and
        hides the window. */
    void closeButtonPressed() override;

    /** Escape (with any modifiers) and Ctrl+L close; Ctrl+1 to Ctrl+8 change the scene. Other
        keys that reach the window itself go to its page (Ctrl+S). */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Hands the focus on to the page when the window itself takes it. */
    void focusGained (FocusChangeType cause) override;

    LevelingPanel& getPanel() noexcept { return content.panel; }

    /** The content component: the panel at its size. */
    struct PanelComponent final : public juce::Component
    {
        explicit PanelComponent (const LevelingPanel::Services& services);

        LevelingPanel panel;
    };

private:
    Ded3GlobalConfiguration* settings = nullptr;
    Ded3CommandTarget* commandTarget = nullptr;
    PanelComponent content;

    JUCE_DECLARE_NON_COPYABLE (PresetLevelingWindow)
};
