#pragma once

#include "controls/FootswitchCtrl.h"
#include "device/KwLayout.h"
#include "devicelink/Z3ComponentComm.h"
#include "footcontroller/KwOverrideSection.h"
#include "footcontroller/KwRingColours.h"
#include "footcontroller/KwSwitchEditorWidgets.h"
#include "footcontroller/KwSwitchFunctions.h"
#include "footcontroller/KwSwitchPoller.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "footcontroller/SwitchFunctionValues.h"
#include "protocol/DeviceInfo.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3CommandTarget;
class Ded3ControlManager;
class FootControllerHost;
class KwFunctionClipboard;
class KwSwitchEditorMenus;
class ListPicker;
class LanguageTextFile;
class PPSwitchEditor;
class SkinManager;

/**
    The editor of the nine foot-switch layouts the KR5 keeps for itself and for the KW foot
    controllers connected to it: a panel from below the control bar to the bottom of the window.

    It shows one layout as a grid of twelve switches arranged as on a three-switch controller, a
    VA-6, the KR5 itself or a VO-12, with one bank of them (the view) active, and each switch's
    mini-display texts or its tap and hold categories and functions. The user picks layouts,
    views and switches, renames a layout, drags one switch onto another to move (Ctrl), copy
    (Shift) or swap them on the device, turns EZ mode on and off, lets connected controllers
    follow the editor's layout and view, and opens the devices, control-switch MIDI and
    configuration dialogs.

    The editor keeps no layout of its own: every value is a parameter of the foot-controller
    object (199), the per-preset object (200) or the global settings (1), polled every half
    second at the standard refresh rate while the editor shows and fewer than 20 messages wait,
    and written one parameter at a time. The widgets come from the skin sections
    "KwSwitchEditor" and "KwFootSwitch"; a widget missing from the skin is simply absent.

    The editor owns its collaborators: the poll and the values it read (KwSwitchPoller), the
    widgets read from the skin (KwSwitchEditorWidgets), the ring colours (KwRingColours), the
    FUNCTIONS group's halves (KwSwitchFunctions), the per-preset override section
    (KwOverrideSection), the layout and switch menus with their clipboards and the layout files
    (KwSwitchEditorMenus), and the function clipboards (KwFunctionClipboard).
*/
class KwSwitchEditor : public juce::Component,
                       public juce::ChangeListener,
                       public juce::Button::Listener,
                       public FootswitchCtrl::DragListener,
                       public QELResizableComponent,
                       public Z3ComponentComm,
                       private KwSwitchPoller::Listener
{
public:
    /** The panel's place in the main window's design frame (4 pixels past its bottom). */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 789;

    static constexpr int numLayouts = KwSwitchPoller::numLayouts, numSwitches = KwSwitchPoller::numSwitches,
                         masterLayout = 8, numViews = KwSwitchPoller::numViews;

    /** The foot controller, the per-preset switches and the global settings. */
    static constexpr int footControllerObject = KwSwitchPoller::footControllerObject,
                         presetSwitchObject = KwSwitchPoller::presetSwitchObject, globalObject = KwSwitchPoller::globalObject;

    /** The arrangements of the grid: a three-switch controller, the VA-6, the KR5, the VO-12. */
    enum Arrangement
    {
        threeSwitches = 0,
        va6 = 1,
        kr5 = 2,
        vo12 = 3
    };

    /** The services of the running program, its skin and its text store. */
    KwSwitchEditor();

    /** The same with the given services (the skin, texts and controls may be null; without
        controls the function lists stay empty). */
    KwSwitchEditor (const Services& deviceServices, const SkinManager* skinToUse, const LanguageTextFile* textsToUse,
                    Ded3ControlManager* controlsToUse = nullptr);

    ~KwSwitchEditor() override;

    /** The window that holds the editor and its dialogs (may be null). */
    void setHost (FootControllerHost* newHost) noexcept { host = newHost; }

    /** The main window's picker, where the preset lists of the function drop-downs are chosen. */
    void setPicker (ListPicker* newPicker);

    /** The per-preset switch editor that the FUNCTIONS group's "Edit" buttons open on a
        definition, and the command target whose per-preset editor command shows it (either may
        be null: then nothing opens). */
    void setPerPresetEditor (PPSwitchEditor* editor, Ded3CommandTarget* commands) noexcept;

    //==============================================================================
    /** Shows the editor: takes the device's identity, refreshes the preset names when their
        count differs, pauses the grid poll, learns the device's extra parameters, follows the
        device manager's events and selects the current layout again. */
    virtual void openEditor();

    /** Stops following the device manager, hides the editor, resumes the grid poll, cancels
        its requests and leaves EZ mode when it is on. */
    virtual void closeEditor();

    /** The tick's step: the poll while the editor shows and no tool panel covers it, when the
        interval has passed and the queue is short; the replies on every tick. */
    void pollParameters();

    //==============================================================================
    /** Shows layout index (clamped to 0-8); another layout, or force, forgets its values. */
    void selectLayout (int index, bool force);

    /** Makes switch index (clamped to 0-11) the one the FUNCTIONS group edits. */
    void selectSwitch (int index);

    /** Arranges the grid as an arrangement (0-3), stores it as the setting KW_DEVICE and goes
        back to view 1. */
    void setShowAs (int arrangement);

    /** Makes a view (0-3) active. */
    void setView (int view);

    /** The layout the user chose: in EZ mode written to the device, otherwise shown after the
        Master layout warning; the following controllers are told. */
    void chooseLayout (int index);

    /** The view the user chose: in EZ mode written to the device, otherwise shown. */
    void chooseView (int index);

    /** Writes the current layout and view to the followed controllers (not in EZ mode). */
    void sendFollowTargets();

    /** Writes the current switch's per-preset override: -1 none, 0-23 per-preset switch 1-24.
        Nothing without the override drop-down. */
    void setOverride (int value);

    /** The function and override clipboards of the FUNCTIONS group. */
    KwFunctionClipboard& getFunctionClipboard() noexcept { return *functionClipboard; }

    //==============================================================================
    int getCurrentLayout() const noexcept { return currentLayout; }
    int getCurrentSwitch() const noexcept { return currentSwitch; }
    int getShowAs() const noexcept { return showAs; }
    int getView() const noexcept { return currentView; }
    bool isEzModeOn() const noexcept { return poller->isEzModeOn(); }

    /** The switch control at a grid position 0-11 (0-5 lower row, 6-11 upper row). */
    FootswitchCtrl* getSwitchControl (int position) const noexcept;

    /** A widget of the skin by group ("Layout", "Switches", "Functions") and name; the layout
        buttons are "btnLayout1" to "btnLayout8". Null when the skin has none. */
    juce::Component* findWidget (const juce::String& group, const juce::String& name) const;

    /** A drop-down of the FUNCTIONS group: the tap or hold half's slot (see
        SwitchEditorSupport::FunctionSlot). Null when the skin has none. */
    Z3DropDownCtrl* getFunctionDropDown (bool tap, int slot) const noexcept;

    /** What the device last reported of the current switch's tap or hold half. */
    const SwitchFunctionValues& getHalfValues (bool tap) const noexcept { return poller->getHalfValues (tap); }

    /** What the device last reported of switch 0-11 of the current layout. */
    const KwSwitchValues& getSwitchValues (int switchIndex) const noexcept { return poller->getSwitchValues (switchIndex); }

    /** The name of a layout as last read. */
    juce::String getLayoutName (int layout) const { return poller->getLayoutName (layout); }

    //==============================================================================
    void switchDropped (FootswitchCtrl* source, FootswitchCtrl* target, juce::uint8 mode) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;

    /** A right-button press on a switch control selects that switch and shows the switch menu
        at the mouse. */
    void mouseDown (const juce::MouseEvent& event) override;
    void applyScale (bool apply) override;

    /** The device's replies: a value with its text, and a raw value. */
    void onParamValueText (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;

    /** Shows the switches in the LCD view (0) or the Functions view (1). */
    void setSwitchViewMode (int mode);

protected:
    /** The entries of the "Show As" drop-down. */
    void setShowAsEntries (const std::vector<std::pair<juce::String, int>>& entries);

private:
    friend class KwOverrideSection;
    friend class KwRingColours;
    friend class KwSwitchFunctions;

    /** Adds the FUNCTIONS group's swatches, lists and override section once its widgets are built. */
    void functionsGroupBuilt (const juce::XmlElement& section, juce::Point<int> origin);
    void setFocusOrder();

    // The choices of the Layout and Switches groups.
    void showLayoutPicker();
    void updateFollowTargets();
    void sendLayoutName();
    void toggleEzMode();

    // Arranging.
    void arrangeSwitches();
    void applyShowAsChoice (int changeKind);
    void refreshLayoutButtons();
    void showHelp (int textId);
    void handleDeviceEvent();
    bool isSwitchControl (const juce::Component* component) const noexcept;
    int positionOf (const juce::Component* component) const noexcept;
    void writeValue (int object, int parameterId, float value);

    // Showing what the poll read.
    void resetSwitchValues();
    void refreshSwitchLabels (int switchIndex);
    void refreshEzMode();
    void applyEzModeLock();
    FootswitchCtrl* controlShowing (int switchIndex) const noexcept;

    KwSwitchPoller::Position getPollPosition() const override { return { currentLayout, currentSwitch }; }
    bool isFunctionValueShown (bool tap, int valueIndex) const override;
    void layoutNameRead (int layout, const juce::String& name) override;
    void switchRead (int switchIndex) override { refreshSwitchLabels (switchIndex); }
    void ringColourRead (int switchIndex) override { colours->refresh (switchIndex); }
    void ringColoursRead() override { colours->refreshAll(); }
    void overrideRead (int switchIndex) override;
    void categoryRead (bool tap) override { functions->showCategory (tap); }
    void functionRead (bool tap) override { functions->refreshFunctionControls (tap); }
    void displayRead (bool tap) override { functions->refreshDisplayControls (tap); }
    void customLabelRead (bool tap) override { functions->showCustomLabel (tap); }
    void functionValueRead (bool tap, int valueIndex) override { functions->showFunctionValue (tap, valueIndex); }
    void ezModeRead() override { refreshEzMode(); }
    void arrangementModeRead() override;
    void followedLayoutRead (int layout) override { selectLayout (layout, false); }
    void followedViewRead (int view) override { setView (view); }

    FootControllerHost* host = nullptr;
    const SkinManager* skin = nullptr;
    const LanguageTextFile* texts = nullptr;
    Ded3ControlManager* controls = nullptr;
    ListPicker* picker = nullptr;
    bool listening = false;

    int currentLayout = 0, currentSwitch = 0, showAs = vo12, currentView = 0, switchViewMode = 0;
    DeviceVersionInfo identity;
    std::unique_ptr<KwSwitchPoller> poller;

    std::unique_ptr<KwSwitchEditorWidgets> widgets;
    std::unique_ptr<KwRingColours> colours;
    std::unique_ptr<KwSwitchFunctions> functions;
    std::unique_ptr<KwOverrideSection> overrides;
    std::unique_ptr<KwFunctionClipboard> functionClipboard;
    std::unique_ptr<KwSwitchEditorMenus> menus;

    JUCE_DECLARE_NON_COPYABLE (KwSwitchEditor)
};

/**
    The KR5's switch editor: the first time it opens it offers the KR5's own arrangement beside
    the VA-6 and VO-12, follows the KR5 and shows the KR5's nine switches.
*/
class KR5KwSwitchEditor final : public KwSwitchEditor
{
public:
    using KwSwitchEditor::KwSwitchEditor;

    void openEditor() override;

private:
    bool firstOpen = true;
};
