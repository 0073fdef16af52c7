#pragma once

#include "ControlUnitStatus.h"
#include "ControlUnitWidgets.h"
#include "devicelink/Z3ComponentComm.h"
#include "params/TrackedValue.h"
#include "protocol/DeviceInfo.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ControlBarHost;
class ControlUnitDisplay;
class ControlUnitEntries;
class ControlUnitMenus;
class Ded3CommandTarget;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class LanguageTextFile;
class SkinManager;

/**
    The control bar across the top of the main window: the main menu bar, the link state and the
    connected device, the current preset (number, name, edited mark and save LED), the scene (its
    number, name and eight buttons), the tempo with its beat LED, the CPU load, the two amps and
    the buttons of the tools.

    Its widgets come from the skin section "ControlUnitSkin"; a widget the skin lacks is simply
    absent. The bar follows the device manager's operation events (disabling its controls while
    an operation runs) and the window's paused communication; its refresh, on every tick of the
    main window while the device is connected, copies the preset status and, in the product's
    bar, asks the device for what the status does not carry.
*/
class ControlUnitContent : public juce::Component,
                           public juce::FileDragAndDropTarget,
                           public juce::Button::Listener,
                           public juce::ChangeListener,
                           public QELResizableComponent,
                           public Z3ComponentComm
{
public:
    /** The bar's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 0, designWidth = 1280, designHeight = 147;

    /** The device's blocks and parameters the bar reads. */
    static constexpr int amp1Block = 58, amp2Block = 59, ampTypeParameter = 10, controlBlock = 2, tempoParameter = 32,
                         globalBlock = 1, displayOffsetParameter = 83, bankSizeParameter = 78;

    /** How long the beat LED stays lit, and the arrow glyph of the snapshot menu. */
    static constexpr int beatFlashMs = 100, snapshotArrowCharacter = 201;

    /** UI texts of the bar. */
    static constexpr int presetSavedTextId = 39;

    /** Builds the bar with the program's services (any may be absent) in the given window. */
    explicit ControlUnitContent (ControlBarHost* hostToUse);

    /** Builds the bar with the given device services. */
    ControlUnitContent (ControlBarHost* hostToUse, const Services& deviceServices);

    ~ControlUnitContent() override;

    //==============================================================================
    /** The per-tick update while the device is connected; it services the bar's device requests
        too. */
    virtual void refresh() = 0;

    /** True when the load fraction (0..1) is high enough to warn about; false here. */
    virtual bool isCpuWarning (float /*loadFraction*/) const { return false; }

    /** True when the load in percent reports an overloaded device; false here. */
    virtual bool isCpuOverload (float /*loadPercent*/) const { return false; }

    /** Takes the device information from the device manager: the model of the bar's requests,
        the connected-device text and the range of the preset number entry. */
    virtual void updateDeviceInfo();

    /** The box that explains the CPU warning or overload. */
    virtual void showCpuInfo() = 0;

    //==============================================================================
    /** Applies the link state; acts only on a change. A drop cancels the bar's requests, forgets
        the device and the status and clears every display. */
    void setConnected (bool linkUp);
    bool isConnected() const noexcept { return connected; }

    /** While the link is up, whether the device on it has been identified and initialised: until
        it has, the link state says that the device is being identified. */
    void setDeviceIdentified (bool identified);
    bool isDeviceIdentified() const noexcept { return deviceIdentified; }

    /** The connected-device text: the given text, or with useGiven off the device's name,
        model and firmware when the device information is valid (else empty). */
    void setConnectedDeviceText (bool useGiven, const juce::String& text);

    /** The window that broadcasts paused and resumed communication, and how to read its flag. */
    void setCommStateSource (juce::ChangeBroadcaster* window, std::function<bool()> readCommStateFlag);

    //==============================================================================
    /** What the bar shows: the preset, the scenes, the amps, the CPU load, the tempo LED, the
        tool buttons and the texts shown. */
    ControlUnitDisplay& getDisplay() noexcept { return *display; }
    const ControlUnitDisplay& getDisplay() const noexcept { return *display; }

    /** The five text entries (preset number and name, scene number and name, tempo). */
    ControlUnitEntries& getTextEntries() noexcept { return *entries; }
    const ControlUnitEntries& getTextEntries() const noexcept { return *entries; }

    /** The main menu bar and the bar's popup menus. */
    ControlUnitMenus& getMenus() noexcept { return *menus; }
    const ControlUnitMenus& getMenus() const noexcept { return *menus; }

    /** Enables or disables every control the user can operate, and rebuilds the menu bar's
        menus. */
    void setControlsEnabled (bool shouldBeEnabled);
    bool areControlsEnabled() const noexcept { return controlsEnabled; }

    /** Shows the bar's bubble with the text next to the component; it goes at the next click or
        after the skin's display time. */
    void showBubble (const juce::String& text, juce::Component* target);

    /** The text of the bubble shown last; empty before the first. */
    const juce::String& getBubbleText() const noexcept { return bubbleText; }

    //==============================================================================
    // The files written once the device has read the current preset
    // (ControlUnitPresetFiles.cpp). Each reports empty preset data and every failure in a
    // warning box titled "KR5-Edit" and then writes nothing.

    /** The current preset's name as a file name: trimmed and made legal (characters that no
        file name may hold removed, at most 128 characters); empty for a preset without a name. */
    juce::String getPresetFileName() const;

    /** "File Snapshot" ended: writes the preset data into a new file of the snapshots folder,
        "<name>_YYYYmmdd_HHMMSS.syx" ("unnamed" for a preset without a name, numbered on a
        clash), shows "Snapshot saved." by the snapshot button and lists the snapshot first. */
    void saveSnapshot();

    /** "File Export to Sysex" or "File Export to Templates" ended: asks for a file (in the
        last export folder, or the templates folder), adds ".syx" unless the name ends in it
        (in any case), writes the preset data there and makes its folder the last export
        folder. A cancelled choice writes nothing. */
    void exportPresetFile (bool asTemplate);

    /** "Export Preset Bundle" ended: has the window open its bundle export dialog for the
        bundle the device manager read. */
    void openBundleExport();

    /** True after a first tap, until a second one within 2000 ms sets the tempo. */
    bool isTapArmed() const noexcept { return tapArmed; }

    //==============================================================================
    const ControlUnitWidgets& getWidgets() const noexcept { return widgets; }
    const ControlUnitStatus& getStatus() const noexcept { return status; }
    juce::BubbleMessageComponent& getBubble() noexcept { return bubble; }

    /** The tempo the device reported and its beat period in ms (0 until known). */
    int getTempo() const noexcept { return tempo; }
    int getBeatPeriodMs() const noexcept { return beatPeriodMs; }

    /** Whether the bar shows the second amp (the device has one). */
    bool hasSecondAmp() const noexcept { return secondAmp; }

    //==============================================================================
    // A single file dropped on the bar while the device is connected goes to the command
    // target's file opening (ControlUnitFileDrop.cpp). While it hovers, the preset and scene
    // fields are outlined and the five entries do not take it.

    /** True while connected, for exactly one file. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** True while a file hovers over the bar. */
    bool isFileDragHovering() const noexcept { return fileDragHovering; }

    /** The area outlined while a file hovers: the preset and scene fields together. */
    juce::Rectangle<int> getDropHighlightArea() const noexcept { return dropHighlightArea; }

    /** Draws the dashed outline 2 units around the highlight area. */
    void paintDropHighlight (juce::Graphics& g);

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

protected:
    /** Empty hook at the end of updateDeviceInfo(). */
    virtual void deviceInfoUpdated() {}

    void onParamValueText (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;

    /** The tracked values of the polled items. */
    struct TrackedItems
    {
        TrackedValue amp1Name, amp2Name, tempo, displayOffset, bankSize;
    };

    ControlBarHost* host = nullptr;
    Ded3DeviceManager* devices = nullptr;
    Ded3GlobalConfiguration* settings = nullptr;
    Ded3CommandTarget* commandTarget = nullptr;
    LanguageTextFile* texts = nullptr;
    SkinManager* skin = nullptr;

    ControlUnitWidgets widgets;
    ControlUnitStatus status;
    TrackedItems tracked;

private:
    void readSkin();
    void readWidget (const juce::XmlElement& element);
    void readBubbleStyle (const juce::XmlElement& element);
    void buildSceneButtons (const QELPaintedButtonStyle& style);
    std::unique_ptr<QELLabelComponent> makeLabel (const juce::XmlElement& element, bool visible);
    std::unique_ptr<QELPaintedButton> makePaintedButton (const juce::XmlElement& element, int tooltipCommand, bool visible);
    std::unique_ptr<QELDrawableButton> makeDrawableButton (const juce::XmlElement& element, int tooltipCommand);
    std::unique_ptr<ZibFxReadout> makeEntry (const juce::XmlElement& element, int tooltipCommand, int maxLength,
                                             const juce::String& allowedCharacters);
    std::unique_ptr<juce::Drawable> makeImage (const juce::XmlElement& element, bool visible);
    juce::String commandTooltip (int commandId) const;

    void handleDeviceEvent (int code);
    bool handleWidgetChange (juce::ChangeBroadcaster* source);
    void invoke (int commandId);
    void stepScene (int step);
    void tapTempo();
    void applyNameMask (bool masked);
    void toggleAmpInfoPopup();
    void showConnectionImages();
    bool isCommPaused() const;

    bool connected = false, deviceIdentified = false, controlsEnabled = true, secondAmp = false;

    DeviceVersionInfo versionInfo;
    bool versionValid = false;

    int tempo = 0, beatPeriodMs = 0;
    juce::uint32 lastBeatTime = 0;

    bool tapArmed = false;
    juce::uint32 firstTapTime = 0;

    struct BubbleStyle
    {
        juce::Font font;
        juce::Colour textColour { 0xff000000 }, backgroundColour { 0xffffffff };
        int displayTimeMs = 2000;
    };

    BubbleStyle bubbleStyle;
    juce::BubbleMessageComponent bubble;
    juce::String bubbleText;

    juce::Colour dropHighlightColour { 0xffffff00 };
    juce::Rectangle<int> dropHighlightArea;
    bool fileDragHovering = false;

    void setEntriesEnabled (bool enabled);

    juce::ChangeBroadcaster* commStateSource = nullptr;
    std::function<bool()> readCommStateFlag;

    std::unique_ptr<ControlUnitDisplay> display;
    std::unique_ptr<ControlUnitEntries> entries;
    std::unique_ptr<ControlUnitMenus> menus;

    friend class ControlUnitDisplay;
    friend class ControlUnitEntries;
    friend class ControlUnitMenus;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitContent)
};

/**
    The KR5's control bar: the main menu bar, and the polling of what the preset status does not
    carry: the amp type names, the tempo, the device's display offset and foot-controller bank
    size, and the CPU load (warning from 85 %, overloaded below 0).
*/
class KR5ControlUnitContent final : public ControlUnitContent
{
public:
    /** Builds the bar with the KR5's menu bar and the program's services. */
    explicit KR5ControlUnitContent (ControlBarHost* hostToUse = nullptr);

    /** Builds the bar with the given device services. */
    KR5ControlUnitContent (ControlBarHost* hostToUse, const Services& deviceServices);

    ~KR5ControlUnitContent() override;

    /** Hands over the replies to the last poll, copies the preset status, shows it and, once per
        poll interval, asks the device for the rest. */
    void refresh() override;

    bool isCpuWarning (float loadFraction) const override { return loadFraction >= 0.85f; }
    bool isCpuOverload (float loadPercent) const override { return loadPercent < 0.0f; }

    /** The information box of the CPU warning or overload; needs the UI text store. */
    void showCpuInfo() override;

    /** Takes the CPU load reply, then the usual handling. */
    void handleReply (SysExTransaction* transaction) override;

    float getCpuLoad() const noexcept { return cpuLoad; }

private:
    void takeStatus();
    void poll (juce::uint32 now);

    TrackedValue cpuRequest;
    float cpuLoad = 0.0f;
    juce::uint32 lastPollTime = 0;
};
