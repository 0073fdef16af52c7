#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "EffectEditorWidgets.h"
#include "device/PresetStatus.h"
#include "protocol/DeviceInfo.h"
#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"
#include "tools/MidiRemotePanel.h"
#include "widgets/picker/PickerItem.h"
#include "widgets/UndoManagerClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class BlockLibraryManager;
class Ded3CommandTarget;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class EffectEditorDispatch;
class EffectEditorEdits;
class EffectEditorGraphs;
class EffectEditorHost;
class EffectEditorLibrary;
class EffectEditorMenus;
class EffectEditorPages;
class EffectLayoutManager;
class GlobalBlockCtrl;
class ImageDepot;
class KR5ControlManager;
class ParamValueBubble;
class PickerWindow;
class QELEffectParam;
class QELLabelComponent;
class QELPaintedButton;
class SkinManager;
class Z3DropDownCtrl;
class Z3GraphCtrl;
class Z3PageLayout;
struct QELPaintedButtonStyle;

// The pages and the value dispatch.
class EditorControl;
class EffectPage;
class EffectVariant;
class MidiRemotePanel;
class PageLayout;
struct ParamInfo;

/**
    The block editor panel below the grid. With no block it shows the preset overview (the
    preset's number and name and its eight scenes, renamed by a double click); with a block, the
    block's header: icon, name, type drop-down, channel buttons and global-block link. The pages
    of parameter controls below the header come from the layout model.

    Its widgets come from the skin section "EffectEditorSkin"; a widget the skin lacks is simply
    absent. The page layouts of the skin's "PageLayouts" go to the layout manager.

    Every user action of its widgets reaches changeListenerCallback() and becomes a command, a
    device operation or a parameter write; the device manager's events disable the panel while an
    operation that changes the preset runs. The main window's tick calls pollDevice(), which
    follows the preset and the block's channel, link and bypass state (the header's icon takes the
    bypassed art, as the grid cell does) and polls states and meters.

    The class leaves the block switch to the device's subclass.
*/
class EffectEditorContent : public juce::Component,
                            public juce::ChangeListener,
                            public juce::Label::Listener,
                            public QELResizableComponent,
                            public Z3ComponentComm,
                            public UndoManagerClient,
                            public MidiRemotePanel::Listener
{
public:
    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 518, designWidth = 1280, designHeight = 414;

    /** Parameter id 0xFFFF: none. */
    static constexpr juce::uint16 noParam = 0xFFFF;

    /** What the preset and scene name labels accept: 31 characters of this set. */
    static constexpr int maxNameLength = 31;
    static const char* const nameCharacters;

    /** The text shown while the device reads block definitions that differ from the saved ones. */
    static const char* const readingDefinitionsText;

    /** Builds the panel inside the host window (which may be null) on the program's services. */
    explicit EffectEditorContent (EffectEditorHost* window);

    /** Builds the panel on the given device services (the device manager and the settings among
        them) and the program's other services. */
    EffectEditorContent (EffectEditorHost* window, const Services& deviceServices);
    ~EffectEditorContent() override;

    //==============================================================================
    /** The link state the panel last applied. */
    bool isConnected() const noexcept { return connected; }

    /** Applies a change of the link state. A drop forgets the preset status, the block and its
        page and disables and clears the controls; either way the header then shows no block. */
    void setConnected (bool linkUp);

    /** Takes the connected device's version once the device has been initialised: the cached
        definitions of its model and firmware (dropped when they belong to another firmware), then
        either a pending read of the definitions from the device, when they are missing, were read
        by another version of this program or the device flags them as stale, or the reads of
        preset and cabinet names at start-up that the settings ask for; last, a block library that
        knew another model or firmware takes the device's and is read again ("Library Load"). */
    void applyDeviceVersion();

    /** Makes the block current (0: none) and, with refresh, has the device report it again. */
    virtual void showBlock (juce::uint16 blockId, bool refresh) = 0;

    /** Refreshes the header for the block: name, icon, arrows, type drop-down, global-block
        link, channel caption and the overview labels. The current block stays as it is. */
    void setCurrentBlock (juce::uint16 blockId);

    /** The block shown, 0 for none. */
    juce::uint16 getCurrentBlock() const noexcept { return currentBlockId; }
    int getCurrentBlockType() const noexcept { return currentBlockType; }

    /** The channel shown by the channel buttons, -1 after a block switch. */
    int getCurrentChannel() const noexcept { return currentChannel; }

    /** The parameters that the type drop-down edits and that choose the pages; 0xFFFF: none. */
    juce::uint16 getTypeSelectorParamId() const noexcept { return typeSelectorParamId; }
    juce::uint16 getTypeVariantParamId() const noexcept { return typeVariantParamId; }

    /** The settings whose poll intervals and display offset the panel reads: the program's
        unless replaced (null: none). */
    void setConfiguration (Ded3GlobalConfiguration* settingsToUse) noexcept { settings = settingsToUse; }

    //==============================================================================
    /** Enables or disables the panel's interactive widgets: the channel buttons, the overview
        labels, the header drop-downs, the global-block control, the page buttons and every page
        control but plain labels. Disabling first drops an open preset or scene name edit. */
    void setControlsEnabled (bool shouldBeEnabled);

    /** The state setControlsEnabled() last applied (false at construction). */
    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    /** Closes the picker of every page drop-down and, with includeHeader, of the header's. With
        includeSharedPicker, a picker linked to the panel is unlinked and hidden; with keepState
        its pushpin and search text are first kept for its next opening. */
    void closeDropDownPickers (bool includeSharedPicker = true, bool includeHeader = true, bool keepState = false);

    /** Removes and deletes the page's controls and cancels the outstanding requests. */
    void clearControls();

    /** Shows the preset overview's texts from the preset status. */
    void updatePresetLabels();

    /** Shows, places and toggles the channel buttons for the current block. */
    void updateChannelButtons();

    /** Has the device report the current block again (for Controllers also the modifiers and
        block 200). */
    void requestBlockRefresh();

    /** One step of the tick while connected; returns what the request service returns. */
    int pollDevice();

    /**
        Applies a parameter import script: an XML file whose root "PARAM_IMPORT_SCRIPT" holds
        "PARAMETER" elements, each naming a block ("effect", its symbolic id name such as
        "ID_DISTORT1"), a parameter of the block's type ("param") and a value in the parameter's
        display units ("value", 0 when absent). Each known parameter of a block the device offers
        (ids 37-205) is written in document order, undoably, from its display value; elements
        naming anything else, or a value that is not a finite number, are skipped.

        False, changing nothing, when the file does not read as XML or has another root (the
        caller then takes it for another kind of file); true otherwise.
    */
    bool importParamScript (const juce::String& filePath);

    //==============================================================================
    /** Reads one "PageLayout" element of the skin; null without an element or a skin. */
    std::unique_ptr<Z3PageLayout> readPageLayout (const juce::XmlElement* element) const;

    //==============================================================================
    /** The cab picker of a pseudo-parameter and its bank list. */
    virtual void showCabPicker (juce::uint16 pseudoParamId) = 0;
    virtual void buildCabBankList (bool factory, bool user, bool legacy, bool scratchpad, int currentValue) = 0;

    /** The items and banks the cab picker was last given (the items owned by the panel). */
    const juce::Array<PickerItem*>& getPickerItems() const noexcept { return pickerItems; }
    const juce::Array<PickerBank>& getPickerBanks() const noexcept { return pickerBanks; }

    /** The text of a page's button: here the page's name, empty without a page. */
    virtual juce::String getPageTitle (const EffectPage* page) const;

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void labelTextChanged (juce::Label* label) override;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    //==============================================================================
    /** The panel's own widgets, for the window's tests and tools; each may be null. */
    const EffectEditorWidgets& getWidgets() const noexcept { return widgets; }

    /** The page's controls (owned); the page build fills the list. */
    juce::OwnedArray<QELEffectParam>& getPageControls() noexcept { return pageControls; }

    /** The picker state of an open cab picker. */
    juce::uint16 getPickerParamId() const noexcept { return pickerParamId; }
    bool isPickerPinned() const noexcept { return pickerPinned; }
    const juce::String& getPickerText() const noexcept { return pickerText; }

    //==============================================================================
    /** The page buttons and the page build (owned). */
    EffectEditorPages& getPages() noexcept { return *pages; }
    const EffectEditorPages& getPages() const noexcept { return *pages; }

    /** The edit path of the page controls (owned). */
    EffectEditorEdits& getEdits() noexcept { return *edits; }

    /** The value dispatch into the bound controls (owned). */
    EffectEditorDispatch& getDispatch() noexcept { return *dispatch; }

    /** The graphs of the page (owned). */
    EffectEditorGraphs& getGraphs() noexcept { return *graphs; }

    /** The context, header and performance menus (owned). */
    EffectEditorMenus& getMenus() noexcept { return *menus; }

    /** The block library's drop-down, saves and notices (owned). */
    EffectEditorLibrary& getLibrary() noexcept { return *libraryView; }

    /** Starts saving the block shown into the block library (mode 0 "Save", 1 "Save As..."):
        the save action is set for the block, and the device's copy of it starts; the library
        part finishes the save when the copy arrives. Block 0 and the shunts only clear the save
        action. False when no copy started. */
    bool beginSaveToLibrary (int mode);

    /** Opens the name dialog to rename the library entry selected in the drop-down; nothing
        without a selected entry or a dialog. */
    void renameLibraryItem();

    /** Asks whether to delete the library entry selected in the drop-down, with its file; on
        "Yes" its links go, the entry and its file are deleted, and the drop-down is rebuilt. */
    void deleteLibraryItem();

    /** Shows the folder of the selected library entry's file in the desktop's file browser, or
        the library folder without a selection; nothing when that does not exist. */
    void showLibraryItemFolder();

    /** The block library the panel lists and saves into: the program's unless replaced (null:
        none). */
    void setBlockLibrary (BlockLibraryManager* libraryToUse) noexcept { blockLibrary = libraryToUse; }

    /** The window's notice of a Sonofit export's result, the one result reply the panel gets. */
    void onResult (int status) override;

    /** Starts the polls and the watch list afresh after a page build. */
    void resetWatchList();

    const juce::OwnedArray<QELEffectParam>& getWatcherControls() const noexcept { return watcherControls; }

protected:
    //==============================================================================
    void loadSkin();
    void readWidget (const juce::XmlElement& element);
    void readPageLayouts (const juce::XmlElement& skinRoot);
    void createChannelButtons (const QELPaintedButtonStyle& style);
    std::unique_ptr<QELLabelComponent> makeLabel (const juce::XmlElement& element, bool visible);
    std::unique_ptr<QELLabelComponent> makeIconLabel (const juce::XmlElement& element);
    void makeNameEditable (QELLabelComponent& label);
    void showBlockIcon (juce::uint16 blockId);
    bool isBlockBypassed (juce::uint16 blockId) const;
    void updateBypassLook();
    void updateTypeDropDown();
    void updateLibraryWidgets();
    void updateGlobalBlockLink();
    void updatePerformLook();
    void resetAfterDisconnect();

    bool routeWidgetChange (juce::ChangeBroadcaster* source, bool statusValid);
    void handlePickerEvent();
    void handleGlobalBlockAction();
    void handleDeviceEvent (int code);
    bool isPollBusy() const;
    void pollParameterStates (juce::uint32 now);
    void pollMeters (juce::uint32 now);
    void followPresetStatus();
    void closeSceneNameEdits();
    void startCabNameRefresh (bool scratchpadOnly);

    /** True when the definitions, the user cabinet names and this program's version of them are
        at hand and the device does not ask for them to be read again. */
    bool hasCurrentDefinitions() const;

    /** Gives the block library the device's model and firmware and starts "Library Load" when
        it knew another one. */
    void reloadLibraryForDevice (const DeviceVersionInfo& version);

    //==============================================================================
    EffectEditorHost* host = nullptr;
    Ded3DeviceManager* deviceManager = nullptr;
    Ded3CommandTarget* commandTarget = nullptr;
    KR5ControlManager* controlManager = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
    ImageDepot* imageDepot = nullptr;
    BlockLibraryManager* blockLibrary = nullptr;
    SkinManager* skinManager = nullptr;
    Ded3GlobalConfiguration* settings = nullptr;

    DeviceVersionInfo deviceVersion;
    QELEffectParam* lastTouchedControl = nullptr;
    bool presetStatusValid = false;
    bool blockBypassShown = false; ///< the header's icon shows the bypassed art
    PresetStatus presetStatus, freshPresetStatus;

    // What the preset and scene labels were last made from (updatePresetLabels).
    PresetStatus labelledStatus;
    bool presetLabelsMade = false, labelledStatusValid = false, labelEditedThen = false;
    int labelledOffset = 0;
    juce::uint16 currentBlockId = 0;
    juce::uint16 lastPolledBlockId = 0xFFFF;
    int currentBlockType = 0;
    juce::uint16 typeSelectorParamId = noParam;
    juce::uint16 typeVariantParamId = noParam;
    int currentChannel = -1;
    int lastPolledChannel = -1;
    juce::uint32 pageControlPollTime = 0, meterPollTime = 0, statePollTime = 0;
    bool connected = false;
    juce::uint32 knobMouseUpTime = 0;

    juce::uint16 pickerParamId = noParam;
    juce::uint16 pickerBlockId = 0, pickerBankParamId = 0, pickerNumberParamId = 0;
    bool pickerPinned = false;
    juce::String pickerText;
    juce::Array<PickerItem*> pickerItems; ///< owned; emptied with PickerWindow::clearLists()
    juce::Array<PickerBank> pickerBanks;

    juce::uint32 colorLibraryMatch = 0xffffffff, colorLibraryChange = 0xff808080;
    juce::uint32 performTextColour = 0xff888888, normalTextColour = 0xff888888;

    EffectEditorWidgets widgets;
    FieldProperties fieldBlockIcon;
    juce::Rectangle<int> blockIconBounds, blockIconDrawableArea;
    std::unique_ptr<juce::Drawable> blockIconDrawable;
    FieldProperties fieldSeparator;
    juce::OwnedArray<QELEffectParam> pageControls, watcherControls;
    FieldProperties paramFieldStroke, paramFieldFill;

    void getFirmware (int& major, int& minor) const;
    int getBlockChannelOrZero (juce::uint16 blockId) const;

    bool controlsEnabled = false;
    std::unique_ptr<EffectEditorPages> pages;
    std::unique_ptr<EffectEditorEdits> edits;
    std::unique_ptr<EffectEditorDispatch> dispatch;
    std::unique_ptr<EffectEditorGraphs> graphs;
    std::unique_ptr<EffectEditorMenus> menus;
    std::unique_ptr<EffectEditorLibrary> libraryView;

    //==============================================================================
    // The values: the replies that bring them, the page's poll, the graphs, the watch list and
    // the preferences that change every page control (EffectEditorValues.cpp).
public:
    /** One pass over the bound controls: the type drop-down, the block's data (channel names),
        the watcher labels, then each page control's value, definition and secondary value as
        far as they are due; then every watched block is marked seen and its change counter is
        asked for the next pass. */
    void pollPageControls();

    /** Forgets the page poll's time and every watched block's counter, so that the next tick asks
        every control again (the MIDI/remote panel's new tab among them). */
    void remoteTabChanged();
    void tabChanged() override { remoteTabChanged(); }

    /** Applies the preference the preferences dialog announces: its knob mode (KNOB_TRACKING 2
        circular, else linear), ring brightness or mouse wheel change code. */
    void applyPreferenceChange (int changeCode);

    /** The name of a channel of the current block, read from its data; false (out empty) for
        another block or a channel without a name. */
    bool getChannelName (int blockId, int channelIndex, juce::String& out) const;

    /** Whether a page control was edited since the graphs were last asked again. */
    bool isControlEdited() const noexcept { return controlEdited; }

    /** What the poll asks of a bound control on a block of the type: 0 nothing, 26 its value
        with text, 27 its integer value. */
    static int getValueRequestKind (const QELEffectParam& control, int blockType);

    /** The note number 0-11 of a note name ("F#" is 6), -1 for any other text. */
    static int getNoteNumber (const juce::String& text);

    // The replies; public so that tools and tests can hand a value in as the device would.
    void onParamValueText (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;
    void onParamNormalizedValue (const ParamInfo& info) override;
    void onGraphValue (int blockId, int traceIndex, juce::uint32 changeNumber) override;
    void onGraphData (int blockId, int traceIndex, const float* samples, int count) override;
    void onParamState (int blockId, int paramId, juce::uint32 state) override;
    void onParamDefinition (int blockId, int paramId) override;
    void onBlockData (juce::uint16 blockId, const BlockData& data, const juce::MemoryBlock& replyBytes) override;

protected:
    /** Refills the option lists of the drop-downs whose items depend on the parameter. */
    void refreshDependentLists (juce::uint16 paramId);

    /** Called for each control a value was pushed into; here an open cab picker follows the
        bank and number it was opened for. */
    virtual void onValueDispatched (QELEffectParam* control, const ParamInfo& info);

    /** What a change of a pseudo-parameter control of an Amp, Cab or Graphic EQ page does,
        handed over by the edit path; nothing here. */
    virtual void onAmpPseudoParam (QELEffectParam* control);
    virtual void onCabPseudoParam (QELEffectParam* control);
    virtual void onGraphicEqPseudoParam (QELEffectParam* control);

    /** The linked picker's position, bank x 1024 + number, from the cached values; false when a
        channel or value is unknown. */
    bool getPickerLocation (int& location) const;

    /** Shows the value bubble over a knob (after its delay) or hides it. */
    void showValueBubble (bool show, juce::Component* component);

    /** The steps every value reply takes: corrected by the shown block's type, cached, pushed
        into the controls, then the pages, the dependent lists and the graphs follow. */
    void takeValueReply (ParamInfo info);

    /** Whether the parameter chooses the pages: the type drop-down's, the variant selector or a
        trigger of the block type's editor. */
    bool isTriggerParam (juce::uint16 paramId) const;

    juce::uint16 resolveBlock (juce::uint16 effectId) const noexcept { return effectId != 0 ? effectId : currentBlockId; }
    void requestValue (QELEffectParam& control, juce::uint16 blockId, int kind);

    bool controlEdited = false;  ///< set by every edit sent from a page control
    TrackedValue watchValue;     ///< the request of the current block's data
    juce::StringArray channelNames;

    /** The Ten-Tap Delay's tap series: the clock reading of each tap, first tap first, and how
        many taps it holds (0 to 11). */
    static constexpr int maxTaps = 11;
    std::array<juce::uint32, maxTaps> tapTimes {};
    int tapCount = 0;

private:
    friend class EffectEditorPages;
    friend class EffectEditorEdits;
    friend class EffectEditorDispatch;
    friend class EffectEditorGraphs;
    friend class EffectEditorMenus;
    friend class EffectEditorLibrary;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorContent)
};

/** The KR5's block editor panel: the block switch, the device's pseudo-parameters, the cab
    picker and the reactions of the pages to the values that arrive. */
class KR5EffectEditorContent final : public EffectEditorContent
{
public:
    explicit KR5EffectEditorContent (EffectEditorHost* window = nullptr) : EffectEditorContent (window) {}
    KR5EffectEditorContent (EffectEditorHost* window, const Services& deviceServices)
        : EffectEditorContent (window, deviceServices)
    {
    }

    /** Makes the block current: on a switch it chooses the type drop-down's parameter by
        model and firmware, clears the undo history and the page, and refreshes the header; with
        refresh it asks for the block again. An amplifier is told it is shown on every call. */
    void showBlock (juce::uint16 blockId, bool refresh) override;

    /** Opens the shared picker on the cabs for a Cabinet's picker button or name label (0xFF00,
        0xFF01, 0xFF04, 0xFF05) or the IR Player's: the five banks at the cab's position, the
        pushpin and search text kept from the last closing. Without a shared picker nothing
        happens. */
    void showCabPicker (juce::uint16 pseudoParamId) override;

    /** Fills the picker's banks and items with the offered cab banks, in the order Factory 1,
        Factory 2, User 1, Legacy, Scratchpad: numbered labels, the trimmed names, the kind icons,
        and empty slots other than the current value marked. */
    void buildCabBankList (bool factory, bool user, bool legacy, bool scratchpad, int currentValue) override;

    /** "Tone" for the first page of an Amp from firmware 2.01, else the page's name. */
    juce::String getPageTitle (const EffectPage* page) const override;

    /** The cab picker link, then what the value changes on the page of the block's type: the
        controls it shows, hides, enables, dims, retitles or rebinds (KR5EffectEditorReactions.cpp). */
    void onValueDispatched (QELEffectParam* control, const ParamInfo& info) override;

protected:
    /** "Zero All" (0xFFF0) resets the Amp's eight EQ bands, neither coalesced nor undoable. */
    void onAmpPseudoParam (QELEffectParam* control) override;

    /** The picker buttons open the cab picker; the mute and solo buttons write their cab's state. */
    void onCabPseudoParam (QELEffectParam* control) override;

    /** "Zero All" (0xFFF0) resets the Graphic EQ's ten bands, neither coalesced nor undoable. */
    void onGraphicEqPseudoParam (QELEffectParam* control) override;

private:
    void resetBands (int first, int last);
    void reactToGlobal (QELEffectParam* control, const ParamInfo& info);
    void reactToModifier (QELEffectParam* control, const ParamInfo& info);
    void reactToParametricEq (const ParamInfo& info);
    void reactToAmp (QELEffectParam* control, const ParamInfo& info);
    void reactToCabinet (const ParamInfo& info);
    void reactToCabState (const ParamInfo& info, int cab);
    void reactToNamedList (QELEffectParam* control, const ParamInfo& info);
    void reactToInput (QELEffectParam* control, const ParamInfo& info);
    void reactToOutput (const ParamInfo& info);
    void reactToLooper (QELEffectParam* control, const ParamInfo& info);
    void reactToSceneMidi (QELEffectParam* control, const ParamInfo& info);
    void reactToIrPlayer (const ParamInfo& info);
    bool getCachedValue (juce::uint16 paramId, ParamInfo& out) const;
};
