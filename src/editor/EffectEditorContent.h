#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "EffectEditorWidgets.h"
#include "device/PresetStatus.h"
#include "protocol/DeviceInfo.h"
#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"
#include "widgets/picker/PickerItem.h"
#include "widgets/UndoManagerClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class BlockLibraryManager;
class Ded3CommandTarget;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class EffectEditorControlMouse;
class EffectEditorDeviceEvents;
class EffectEditorDispatch;
class EffectEditorEdits;
class EffectEditorEventRouter;
class EffectEditorGraphs;
class EffectEditorHeader;
class EffectEditorHost;
class EffectEditorLibrary;
class EffectEditorMenus;
class EffectEditorPages;
class EffectEditorPoll;
class EffectEditorValues;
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

    The panel reads and lays out its widgets and pages; its collaborators do the rest. The
    panel's widgets and page controls, the device manager and the window send their change
    messages to the event router (getRouter()), which turns a user action into a command, a
    device operation or a parameter write and hands the device manager's events to its
    device-event handler (which disables the panel while an operation that changes the preset
    runs, and to which the main window hands the link state). The main window's tick calls the
    poll (getPoll()), which follows the preset, has the header follow the block's channel, link
    and bypass state and asks for values; the device's replies reach the value part.

    The class leaves the block switch to the device's subclass.
*/
class EffectEditorContent : public juce::Component,
                            public QELResizableComponent,
                            public Z3ComponentComm,
                            public UndoManagerClient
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
    /** The link state the device-event handler last applied. */
    bool isConnected() const noexcept { return connected; }

    /** Makes the block current (0: none) and, with refresh, has the device report it again. */
    virtual void showBlock (juce::uint16 blockId, bool refresh) = 0;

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

    /** The block library the panel lists and saves into: the program's unless replaced (null:
        none). */
    void setBlockLibrary (BlockLibraryManager* libraryToUse) noexcept { blockLibrary = libraryToUse; }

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

    /** Reads one "PageLayout" element of the skin; null without an element or a skin. */
    std::unique_ptr<Z3PageLayout> readPageLayout (const juce::XmlElement* element) const;

    //==============================================================================
    /** The cab picker of a pseudo-parameter and its bank list. */
    virtual void showCabPicker (juce::uint16 pseudoParamId) = 0;
    virtual void buildCabBankList (bool factory, bool user, bool legacy, bool scratchpad, int currentValue) = 0;

    /** The items and banks the cab picker was last given (the items owned by the panel). */
    const juce::Array<PickerItem*>& getPickerItems() const noexcept { return pickerItems; }
    const juce::Array<PickerBank>& getPickerBanks() const noexcept { return pickerBanks; }

    /** The picker state of an open cab picker. */
    juce::uint16 getPickerParamId() const noexcept { return pickerParamId; }
    bool isPickerPinned() const noexcept { return pickerPinned; }
    const juce::String& getPickerText() const noexcept { return pickerText; }

    /** The text of a page's button: here the page's name, empty without a page. */
    virtual juce::String getPageTitle (const EffectPage* page) const;

    //==============================================================================
    void paint (juce::Graphics& g) override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    //==============================================================================
    /** The panel's own widgets, for the window's tests and tools; each may be null. */
    const EffectEditorWidgets& getWidgets() const noexcept { return widgets; }

    /** The page's controls (owned); the page build fills the list. */
    juce::OwnedArray<QELEffectParam>& getPageControls() noexcept { return pageControls; }

    /** The watcher labels of the parameters that choose the pages (owned). */
    const juce::OwnedArray<QELEffectParam>& getWatcherControls() const noexcept { return watcherControls; }

    //==============================================================================
    /** The page buttons and the page build (owned). */
    EffectEditorPages& getPages() noexcept { return *pages; }
    const EffectEditorPages& getPages() const noexcept { return *pages; }

    /** The header's and the preset overview's state (owned). */
    EffectEditorHeader& getHeader() noexcept { return *header; }

    /** The router of the change messages sent to the panel, and its device-event handler (owned). */
    EffectEditorEventRouter& getRouter() noexcept { return *router; }

    /** The poll and its watch list (owned). */
    EffectEditorPoll& getPoll() noexcept { return *poll; }

    /** The values of the device's replies (owned). */
    EffectEditorValues& getValues() noexcept { return *valueReplies; }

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

protected:
    //==============================================================================
    /** The replies of the device, handed to the value part. */
    void onParamValueText (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;
    void onParamNormalizedValue (const ParamInfo& info) override;
    void onGraphValue (int blockId, int traceIndex, juce::uint32 changeNumber) override;
    void onGraphData (int blockId, int traceIndex, const float* samples, int count) override;
    void onParamState (int blockId, int paramId, juce::uint32 state) override;
    void onParamDefinition (int blockId, int paramId) override;
    void onBlockData (juce::uint16 blockId, const BlockData& data, const juce::MemoryBlock& replyBytes) override;

    /** The window's notice of a Sonofit export's result, the one result reply the panel gets. */
    void onResult (int status) override;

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

    juce::uint16 resolveBlock (juce::uint16 effectId) const noexcept { return effectId != 0 ? effectId : currentBlockId; }
    void getFirmware (int& major, int& minor) const;
    int getBlockChannelOrZero (juce::uint16 blockId) const;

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
    PresetStatus presetStatus, freshPresetStatus;
    juce::uint16 currentBlockId = 0;
    int currentBlockType = 0;
    juce::uint16 typeSelectorParamId = noParam;
    juce::uint16 typeVariantParamId = noParam;
    int currentChannel = -1;
    bool connected = false;
    bool controlsEnabled = false;

    juce::uint16 pickerParamId = noParam;
    juce::uint16 pickerBlockId = 0, pickerBankParamId = 0, pickerNumberParamId = 0;
    bool pickerPinned = false;
    juce::String pickerText;
    juce::Array<PickerItem*> pickerItems; ///< owned; emptied with PickerWindow::clearLists()
    juce::Array<PickerBank> pickerBanks;

    TrackedValue watchValue; ///< the request of the current block's data

    juce::uint32 colorLibraryMatch = 0xffffffff, colorLibraryChange = 0xff808080;
    juce::uint32 performTextColour = 0xff888888, normalTextColour = 0xff888888;

    EffectEditorWidgets widgets;
    FieldProperties fieldBlockIcon;
    juce::Rectangle<int> blockIconBounds, blockIconDrawableArea;
    FieldProperties fieldSeparator;
    juce::OwnedArray<QELEffectParam> pageControls, watcherControls;
    FieldProperties paramFieldStroke, paramFieldFill;

    std::unique_ptr<EffectEditorControlMouse> controlMouse;
    std::unique_ptr<EffectEditorPoll> poll;
    std::unique_ptr<EffectEditorValues> valueReplies;
    std::unique_ptr<EffectEditorHeader> header;
    std::unique_ptr<EffectEditorEventRouter> router;
    std::unique_ptr<EffectEditorPages> pages;
    std::unique_ptr<EffectEditorEdits> edits;
    std::unique_ptr<EffectEditorDispatch> dispatch;
    std::unique_ptr<EffectEditorGraphs> graphs;
    std::unique_ptr<EffectEditorMenus> menus;
    std::unique_ptr<EffectEditorLibrary> libraryView;

private:
    void loadSkin();
    void readWidget (const juce::XmlElement& element);
    void readPageLayouts (const juce::XmlElement& skinRoot);
    std::unique_ptr<QELLabelComponent> makeLabel (const juce::XmlElement& element, bool visible);
    std::unique_ptr<QELLabelComponent> makeIconLabel (const juce::XmlElement& element);
    void makeNameEditable (QELLabelComponent& label);

    friend class EffectEditorControlMouse;
    friend class EffectEditorPages;
    friend class EffectEditorEdits;
    friend class EffectEditorDispatch;
    friend class EffectEditorGraphs;
    friend class EffectEditorMenus;
    friend class EffectEditorLibrary;
    friend class EffectEditorHeader;
    friend class EffectEditorPoll;
    friend class EffectEditorValues;
    friend class EffectEditorDeviceEvents;
    friend class EffectEditorEventRouter;
    friend class EffectEditorGlobalScale;
    friend class EffectEditorSpecialEdits;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorContent)
};
