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
class ControlUnitActions;
class ControlUnitDisplay;
class ControlUnitEntries;
class ControlUnitFileDrop;
class ControlUnitMenus;
class ControlUnitPresetFiles;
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

    /** The files written once the device has read the current preset. */
    ControlUnitPresetFiles& getPresetFiles() noexcept { return *presetFiles; }

    /** What the bar's widgets do. */
    const ControlUnitActions& getActions() const noexcept { return *actions; }

    /** The bar as a file drop target. */
    const ControlUnitFileDrop& getFileDrop() const noexcept { return *fileDrop; }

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
    /** The bar as the drop target of a single file: see ControlUnitFileDrop. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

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
    void showConnectionImages();
    bool isCommPaused() const;

    bool connected = false, deviceIdentified = false, controlsEnabled = true, secondAmp = false;

    DeviceVersionInfo versionInfo;
    bool versionValid = false;

    int tempo = 0, beatPeriodMs = 0;
    juce::uint32 lastBeatTime = 0;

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

    juce::ChangeBroadcaster* commStateSource = nullptr;
    std::function<bool()> readCommStateFlag;

    std::unique_ptr<ControlUnitDisplay> display;
    std::unique_ptr<ControlUnitEntries> entries;
    std::unique_ptr<ControlUnitMenus> menus;
    std::unique_ptr<ControlUnitActions> actions;
    std::unique_ptr<ControlUnitPresetFiles> presetFiles;
    std::unique_ptr<ControlUnitFileDrop> fileDrop;

    friend class ControlUnitDisplay;
    friend class ControlUnitEntries;
    friend class ControlUnitMenus;
    friend class ControlUnitActions;
    friend class ControlUnitPresetFiles;
    friend class ControlUnitFileDrop;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitContent)
};
