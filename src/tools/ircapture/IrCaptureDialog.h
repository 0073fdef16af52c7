#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "params/TrackedValue.h"
#include "files/cabs/IrCaptureResult.h"
#include "protocol/DeviceInfo.h"
#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"
#include "tools/LayoutPageControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class CabNameLabel;
class Ded3ControlManager;
class EffectLayoutManager;
class IrCaptureWidgets;
class ListPicker;
class QELLabelComponent;
class QELPaintedButton;
class SkinManager;
class Z3GraphCtrl;

/**
    The three-step window of the device's own IR capture: set the capture up (IR type, method,
    processing and the IR's name), run a test sweep or a capture, then save the result into a
    user cab slot of the device or export it as a cab ".syx" with an ".ir" file beside it.

    The device measures; the window asks, polls and fetches. A capture runs through three
    states: idle, running (from the capture request until the device's status reads 0 again) and
    finished but not fetched, when the next poll drops the previous results, asks for the raw IR
    and the cab (of full resolution when the Global block's IR type reads 2) and goes back to
    idle. Every request is a 3000 ms transaction that is never cancelled; one that times out is
    dropped, and the status is asked again on a later poll.

    It is built over the whole main content (1280 x 932) from the skin section "IrCaptureDialog",
    a panel centred in it; Close, Escape or a press outside the panel closes it. Nothing in the
    program's menus opens it yet.
*/
class IrCaptureDialog final : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ChangeListener,
                              public QELResizableComponent,
                              public Z3ComponentComm
{
public:
    /** The capture states. */
    enum CaptureState
    {
        idle = 0,
        running = 1,
        finished = 2
    };

    /** The settings' block and parameters: IR type, capture method, IR processing. */
    static constexpr int globalBlock = 1, irTypeParam = 48, methodParam = 49, processingParam = 141;

    /** The IR type value of a full-resolution capture. */
    static constexpr int fullResolutionType = 2;

    /** The IR capture block, whose parameters 0 and 1 hold the target bank and slot. */
    static constexpr int captureBlock = 36, bankParam = 0, slotParam = 1;

    /** The value names of the processing parameter when the device's definition gives none. */
    static const juce::StringArray olderProcessingNames;

    /** The titles and texts the window shows. */
    static constexpr const char* boxTitle = "IR Capture";
    static constexpr const char* progressText = "IR Capture in progress...";
    static constexpr const char* exportChooserTitle = "Save";

    /** How often the window polls when the settings give no interval. */
    static constexpr juce::uint32 defaultPollIntervalMs = 100;

    /** The services besides those of the request mix-in; any may be null. The picker is the
        shared picker window that Save opens. */
    struct Tools
    {
        SkinManager* skin = nullptr;
        EffectLayoutManager* layouts = nullptr;
        Ded3ControlManager* controls = nullptr;
        ListPicker* picker = nullptr;
    };

    /** The window over the 1280 x 932 design frame, hidden, with the program's services. */
    IrCaptureDialog();

    /** The same with the given services. */
    IrCaptureDialog (const Services& deviceServices, const Tools& toolsToUse);

    ~IrCaptureDialog() override;

    //==============================================================================
    /** Takes the connected device's identity, listens to the device model, builds the window
        from the skin and the settings' controls from the layout, and shows it. */
    void show();

    /** When shown: hides the window, deletes the controls, stops listening and, when a device is connected,
        starts the cab-name refresh unless it runs. */
    void close();

    /** The step on the main timer while shown: the replies, then, once per poll interval, the
        settings' values (unless a capture runs), the status, and the fetch of a finished capture. */
    void poll();

    /** What the four buttons may do, by the device's state and the results held. */
    struct Enablement
    {
        bool test = false, capture = false, save = false, exportFiles = false;
    };

    static Enablement getEnablement (bool busy, bool hasIr, bool hasCab) noexcept;

    //==============================================================================
    /** The buttons' actions, as a click runs them. */
    void runTest();
    void runCapture();
    void chooseSaveSlot();
    void exportFiles();

    /** Saves the capture into a slot: the target becomes that slot and the save request goes out. */
    void saveToSlot (int bank, int slot);

    //==============================================================================
    int getCaptureState() const noexcept { return captureState; }
    bool isBusy() const noexcept;
    const TrackedValue& getStatus() const noexcept { return status; }
    const IrCaptureResult& getResult() const noexcept { return result; }
    CabNameLabel* getTargetLabel() const noexcept { return targetLabel.get(); }
    const LayoutPageControls& getSettingsControls() const noexcept { return settingsControls; }
    juce::TextEditor* getNameEditor() const noexcept { return nameEditor.get(); }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }

    /** A widget of the skin section by its name (buttons, labels, plots, pictures); null when the
        skin has none of that name. */
    juce::Component* findWidget (const juce::String& name) const;

    /** True for a short while after an empty name refused a test or a capture. */
    bool isNameFlashing() const noexcept { return flashCount > 0; }

    //==============================================================================
    void applyScale (bool apply) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

protected:
    void onOtherReply (SysExTransaction* transaction) override;
    void onParamValueText (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;
    void onNameReply (const juce::String& name, int value) override;

private:
    void buildFromSkin();
    void buildSettingsControls();
    void sendCode (int code);
    void sendUncancellable (const juce::MidiMessage& message);
    bool refuseEmptyName();
    void takeReply (int requestCode, SysExTransaction& transaction);
    void pollSettings();
    void fetchResults();
    void updateEnablement();
    void updatePlots();
    void updateMethodPicture();
    void applyProcessingNames();
    void showHelp (const juce::String& buttonName);
    bool isFullResolution() const noexcept { return irType == fullResolutionType; }

    Tools tools;
    DeviceVersionInfo version;
    juce::Rectangle<int> panel;

    std::unique_ptr<IrCaptureWidgets> widgets;
    std::unique_ptr<CabNameLabel> targetLabel;
    std::unique_ptr<juce::TextEditor> nameEditor;
    LayoutPageControls settingsControls { *this };

    int captureState = idle;
    TrackedValue status;
    IrCaptureResult result;
    juce::uint32 lastPoll = 0;
    int flashCount = 0;
    int pendingSaveValue = -1;
    int irType = 0, method = 0; ///< the settings as the device last answered them
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE (IrCaptureDialog)
};
