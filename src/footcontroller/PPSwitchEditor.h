#pragma once

#include "controls/ClickableLabel.h"
#include "controls/DropDownCtrl.h"
#include "controls/PPFootSwitchCtrl.h"
#include "device/KwLayout.h"
#include "devicelink/Z3ComponentComm.h"
#include "footcontroller/PPOverridesPage.h"
#include "footcontroller/PPDropDownWrites.h"
#include "footcontroller/PPSwitchClipboards.h"
#include "footcontroller/PPSwitchEditorWidgets.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "footcontroller/SwitchFunctionLists.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class Ded3ControlManager;
class FootControllerHost;
class ListPicker;
class QELPaintedButton;
class SkinManager;

/**
    The per-preset switch editor, a panel from below the control bar to the bottom of the window,
    for the 24 per-preset switch definitions of the preset loaded in the KR5 ("PP# 1" to
    "PP# 24") and for which of them overrides each of the 108 switches of the nine foot-controller
    layouts.

    Two pages under two page buttons: "Overrides" (view 0), the nine layouts with, for each
    switch, its function on the foot controller and a drop-down of the definition that overrides
    it; and "Definitions" (view 1), the 24 definitions as buttons over the function editor of the
    selected one (tap and hold category, function, values 1-6, mini-display label and custom
    label), its LED-ring colour and its layout links.

    Everything lives in the device as parameters of the per-preset object (200): the editor keeps
    only what it last read, polls what its page shows while it is visible (every half second at the
    standard refresh rate, only when fewer than 20 messages wait, and only values whose object
    reported a change unless a page or switch change forces everything), and writes each change at
    once. The widgets come from the skin sections "PPSwitchEditor" and "PerPresetFootSwitch"; a
    widget missing from the skin is simply absent.

    The Overrides page (PPOverridesPage), the widgets read from the skin (PPSwitchEditorWidgets),
    the drop-downs' writes (PPDropDownWrites) and the clipboards with the switch menu
    (PPSwitchClipboards) are services the editor owns.
*/
class PPSwitchEditor final : public juce::Component,
                             public juce::ChangeListener,
                             public juce::Button::Listener,
                             public QELResizableComponent,
                             public Z3ComponentComm
{
public:
    /** The panel's place in the main window's design frame (4 pixels past its bottom). */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 789;

    static constexpr int numSwitches = 24, numLayouts = PPOverridesPage::numLayouts,
                         switchesPerLayout = PPOverridesPage::switchesPerLayout, numRows = PPOverridesPage::numRows;

    /** The per-preset object, the foot controller and the global settings. */
    static constexpr int presetSwitchObject = 200, footControllerObject = PPOverridesPage::footControllerObject, globalObject = 1;

    /** Polls wait while this many messages or more wait to go out. */
    static constexpr int queueLimit = 20;

    /** The colour values: 0 Default, 1-11 the colours, 12 Off. */
    static constexpr int numColourValues = 13, defaultColour = 0, offColour = 12;

    /** The pages. */
    enum View
    {
        overridesView = 0,
        definitionsView = 1
    };

    /** The twenty function drop-downs: the tap half's ten, then the hold half's. */
    static constexpr int categorySlot = SwitchEditorSupport::categorySlot, functionSlot = SwitchEditorSupport::functionSlot,
                         displaySlot = SwitchEditorSupport::displaySlot, customSlot = SwitchEditorSupport::customSlot,
                         firstValueSlot = SwitchEditorSupport::firstValueSlot, slotsPerHalf = SwitchEditorSupport::slotsPerHalf;

    /** The push buttons. */
    enum ActionButton
    {
        tapCopyButton,
        tapPasteButton,
        tapClearButton,
        holdCopyButton,
        holdPasteButton,
        holdClearButton,
        layoutLinksButton,
        clearAllButton,
        numActionButtons
    };

    /** The services of the running program: its skin, control factory and picker. */
    PPSwitchEditor();

    /** The same with the given services (any may be null). */
    PPSwitchEditor (const Services& deviceServices, const SkinManager* skinToUse, Ded3ControlManager* controlsToUse,
                    ListPicker* pickerToUse);

    ~PPSwitchEditor() override;

    /** The window that holds the editor (may be null). */
    void setHost (FootControllerHost* newHost) noexcept { host = newHost; }

    /** The picker in which the preset lists are chosen (may be null). */
    void setPicker (ListPicker* newPicker);

    //==============================================================================
    /** Shows the editor: takes the device's identity, refreshes the preset names when the count
        differs, follows the device manager's events, fills the category lists and, in the
        Definitions view, focuses the tap category. The next poll sends the preset-change notice. */
    void showEditor();

    /** Stops following the device manager, hides the editor and cancels its requests. */
    void hideEditor();

    /** Shows the page (overridesView or definitionsView); the next poll asks everything of it. */
    void selectView (int view);
    int getView() const noexcept { return currentView; }

    /** Makes definition n (clamped to 0-23) the current one: rebinds the function drop-downs to
        its parameters and makes the next tick poll everything. */
    void selectSwitch (int n);
    int getCurrentSwitch() const noexcept { return currentSwitch; }

    /** The tick's step: the preset-change notice and the page's poll while the editor shows and
        no tool panel covers it; the replies on every tick. */
    void poll();

    /** The function and switch clipboards, and the switch menu. */
    PPSwitchClipboards& getClipboards() noexcept { return *clipboards; }

    //==============================================================================
    PPFootSwitchCtrl* getSwitchButton (int n) const noexcept;
    Z3DropDownCtrl* getFunctionDropDown (bool tap, int slot) const noexcept;
    QELPaintedButton* getColourButton (int value) const noexcept;
    QELPaintedButton* getActionButton (int which) const noexcept;
    ClickableLabel* getPageButton (int view) const noexcept;
    PPOverridesPage& getOverridesPage() noexcept { return *overridesPage; }
    juce::Component& getDefinitionsPage() noexcept { return definitionsPage; }
    const SwitchFunctionValues& getHalfValues (bool tap) const noexcept { return tap ? tapValues : holdValues; }

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

    /** The device's replies: a value with its text, and a raw value. Public so that a preview
        can show values without a device. */
    void onParamValueText (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;

private:
    /** What the buttons of one definition show, as last read. */
    struct SwitchRecord
    {
        TrackedValue colour, tapCategory, tapFunction, holdCategory, holdFunction;
        bool definitionRequest = false;
    };

    void createLists();

    // Polling and replies.
    void bindFunctionDropDowns();
    void sendPresetNotice();
    void pollDefinitions (bool force);
    bool ask (int object, TrackedValue& value, bool force, bool text, int parameterId);
    void refreshSwitchTexts (int n);
    void refreshSwitchColour (int n);
    void applyHalfInteger (bool tap, int offset, int value);
    void showDisplayChoice (bool tap);
    int resolveColour (int n) const;
    SwitchFunctionLists* listsOf (bool tap) const noexcept;

    // Events.
    void handleDeviceEvent();
    void jumpToDefinition (int definition);
    void openLayoutLinks();

    FootControllerHost* host = nullptr;
    const SkinManager* skin = nullptr;
    Ded3ControlManager* controls = nullptr;
    ListPicker* picker = nullptr;
    bool listening = false;

    int currentSwitch = 0, currentView = definitionsView;
    bool viewChanged = false, forceRefresh = false;
    int lastPreset = -1;
    juce::uint32 lastPoll = 0;
    int modelId = 0, firmwareMajor = 0, firmwareMinor = 0;

    TrackedValue bankSize;
    std::array<SwitchRecord, numSwitches> switchRecords;
    SwitchFunctionValues tapValues, holdValues;
    std::array<TrackedValue, 11> ringDefaults;
    std::unique_ptr<PPSwitchClipboards> clipboards;

    std::unique_ptr<PPDropDownWrites> dropDownWrites;
    std::unique_ptr<PPOverridesPage> overridesPage;
    juce::Component definitionsPage;
    std::unique_ptr<PPSwitchEditorWidgets> widgets;
    std::unique_ptr<SwitchFunctionLists> tapLists, holdLists;

    JUCE_DECLARE_NON_COPYABLE (PPSwitchEditor)
};
