#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "params/TrackedValue.h"
#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"
#include "tools/LayoutPageControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class Ded3ControlManager;
class EffectLayoutManager;
class QELControlField;
class QELDrawableButton;
class QELEffectParam;
class QELLabelComponent;
class QELPaintedButton;
class SkinManager;

/**
    The tuner page: it covers the whole main content, dims it and shows a 744 x 500 box with what
    the device's tuner hears: the note name, the frequency, the deviation in cents as a scale with
    an indicator and a flat and a sharp arrow, and the string number, with "*** OFFSETS ACTIVE ***"
    while the string offsets are on. The Settings toggle covers the display with the device's
    tuner settings as editable controls (the "Tuner" page of block type 4 in the layouts).

    showPanel() puts the device into tuner mode (function 0x12 with 0x1E) and pauses the device
    manager's status and grid polls; hidePanel() leaves tuner mode (0x08) and resumes both polls,
    on every path that hides the page: Escape, Close, a press outside the box and the main
    content's closePanels(). While shown, poll() asks each reading again as soon as its previous
    answer came (or its 3000 ms time-out passed), never twice at once; with Settings on it polls
    the settings controls on the parameter interval instead.

    Its widgets come from the skin section "TunerDialog", placed from the box's corner; a widget
    the skin lacks is simply absent and the page draws without it.
*/
class TunerContent final : public juce::Component,
                           public juce::Button::Listener,
                           public juce::ChangeListener,
                           public QELResizableComponent,
                           public Z3ComponentComm
{
public:
    /** The box in the page, its inner area below the title and the title strip. */
    static juce::Rectangle<int> getBoxBounds() { return { 268, 216, 744, 500 }; }
    static juce::Rectangle<int> getInnerBounds() { return { 269, 261, 742, 454 }; }
    static juce::Rectangle<int> getTitleBounds() { return { 268, 216, 744, 46 }; }

    /** Where the settings controls stand, over the display. */
    static juce::Rectangle<int> getSettingsFieldBounds() { return { 272, 266, 736, 446 }; }

    /** The tuner block and its readings, and the Global block's offsets switch. */
    static constexpr int tunerBlock = 35, noteParameter = 1, frequencyParameter = 2, centsParameter = 3,
                         stringParameter = 4;
    static constexpr int globalBlock = 1, offsetsParameter = 8;

    /** The layout block type whose first page holds the settings controls. */
    static constexpr int settingsBlockType = 4;

    /** The reading slots, in the order they are asked. */
    enum Slot
    {
        noteSlot,
        frequencySlot,
        centsSlot,
        stringSlot,
        offsetsSlot,
        styleSlot,
        numSlots
    };

    /** The services the page works with; any may be null. */
    struct Services
    {
        Z3ComponentComm::Services comm;
        SkinManager* skin = nullptr;
        Ded3ControlManager* controls = nullptr;
        EffectLayoutManager* layouts = nullptr;
    };

    /** The page over the whole 1280 x 932 design frame, hidden, on the program's services. */
    TunerContent();

    /** The page on the given services. */
    explicit TunerContent (const Services& servicesToUse);
    ~TunerContent() override;

    //==============================================================================
    /** Shows the page: forgets the last readings, asks the device manager for the note-name
        parameter, pauses its status and grid polls, enters tuner mode, shows the page with the
        offsets label hidden and takes the keyboard focus. The caller closes other panels first. */
    void showPanel();

    /** When visible: deletes the settings controls, turns Settings off, hides the page, leaves
        tuner mode and resumes the device manager's polls. */
    void hidePanel();

    /** hidePanel(), unless a settings control has its text entry open. */
    void requestClose();

    /** The per-tick poll: while shown, the readings (or, with Settings on, the settings
        controls); always the outstanding requests. */
    void poll();

    //==============================================================================
    /** The last readings: note 0-11 (0 = A), frequency in Hz, cents, string from 0. */
    int getNoteIndex() const noexcept { return noteIndex; }
    float getFrequency() const noexcept { return frequency; }
    float getCents() const noexcept { return cents; }
    int getStringIndex() const noexcept { return stringIndex; }
    int getOffsetsValue() const noexcept { return offsetsValue; }
    int getNoteNameStyle() const noexcept { return noteNameStyle; }

    /** Whether the device has a note-name parameter (firmware 2.01 and later) and which. */
    bool hasNoteNameParameter() const noexcept { return noteNameParamKnown; }

    /** A reading's request slot. */
    const TrackedValue& getSlot (Slot slot) const noexcept { return slots[(size_t) slot]; }

    /** The name of a note 0-11 (0 = A): with a note-name parameter in style 0-2 (mixed, flats,
        sharps, one-letter names padded to two characters), without one the unpadded flats;
        empty for a style above 2 or an index outside 0-11. */
    static juce::String getNoteName (int noteIndex, bool hasNoteNameParameter, int style);

    /** The indicator's step: the integer part of the cents clamped to -50..50. */
    static int getIndicatorStep (float cents) noexcept;

    /** Which arrows are lit for a deviation: both within -2..2 (the cents truncated toward
        zero), the flat arrow alone below, the sharp arrow alone above. */
    static bool isFlatArrowLit (float cents) noexcept;
    static bool isSharpArrowLit (float cents) noexcept;

    /** The tuner field's bounds in the page; empty without the skin's field. */
    juce::Rectangle<float> getTunerFieldBounds() const noexcept { return tunerField.bounds; }

    /** The horizontal centre of the indicator for a deviation, in the page. */
    float getIndicatorCentre (float cents) const noexcept;

    //==============================================================================
    QELLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    QELLabelComponent* getNoteLabel() const noexcept { return noteLabel.get(); }
    QELLabelComponent* getStringLabel() const noexcept { return stringLabel.get(); }
    QELLabelComponent* getFrequencyLabel() const noexcept { return frequencyLabel.get(); }
    QELLabelComponent* getCentsLabel() const noexcept { return centsLabel.get(); }
    QELLabelComponent* getOffsetsLabel() const noexcept { return offsetsLabel.get(); }
    QELDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }
    QELPaintedButton* getSettingsButton() const noexcept { return settingsButton.get(); }
    QELControlField* getSettingsField() const noexcept { return settingsField.get(); }
    const juce::OwnedArray<QELEffectParam>& getSettingsControls() const noexcept { return settingsControls.getControls(); }

    /** The clock time of the last pass over the settings controls. */
    juce::uint32 getLastSettingsPollTime() const noexcept { return lastSettingsPoll; }

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool apply) override;

protected:
    void onParamNormalizedValue (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;
    void onParamValueText (const ParamInfo& info) override;

private:
    /** The colours and widths of the scale and the points and colours of one arrow. */
    struct Markers
    {
        juce::Colour centColour { 0xFF00CCFF }, indicatorColour { juce::Colours::white };
        float centWidth = 2.0f, indicatorWidth = 5.0f;
    };

    struct Arrow
    {
        juce::Point<float> points[3];
        juce::Colour colourOn { 0xFF00CCFF }, colourOff { 0xFF003E4D };
        bool valid = false;
    };

    void buildPage();
    void buildWidgets();
    std::unique_ptr<QELLabelComponent> createLabel (const juce::XmlElement& widget);
    void readArrow (const juce::XmlElement& widget, Arrow& arrow) const;
    void resetReadings();
    void answer (Slot slot, const ParamInfo& info);
    void pollReadings (juce::uint32 now);
    void pollSettings (juce::uint32 now);
    void setSettingsShown (bool shouldShow);
    void buildSettingsControls();
    void deleteSettingsControls();
    void updateSettingsControl (const ParamInfo& info);
    void showNoteName();
    void paintScale (juce::Graphics& g) const;
    void paintArrow (juce::Graphics& g, const Arrow& arrow, bool lit) const;
    Ded3DeviceManager* getDeviceManager() const noexcept { return getServices().devices; }

    SkinManager* skin = nullptr;
    Ded3ControlManager* controlFactory = nullptr;
    EffectLayoutManager* layoutManager = nullptr;

    int noteIndex = 0;
    float frequency = 0.0f;
    int stringIndex = 0;
    float cents = 0.0f;
    int offsetsValue = 0;
    bool noteNameParamKnown = false;
    juce::uint16 noteNameBlock = 0, noteNameParameter = 0;
    int noteNameStyle = 0;
    std::array<TrackedValue, numSlots> slots;

    /** The tuner-mode bytes, enter in the low byte and leave in the high one. */
    juce::uint16 tunerModeBytes = 0;
    juce::uint32 lastSettingsPoll = 0;

    LayoutPageControls settingsControls { *this };

    std::unique_ptr<QELLabelComponent> titleLabel, noteLabel, stringLabel, frequencyLabel, centsLabel, offsetsLabel;
    std::unique_ptr<QELDrawableButton> closeButton;
    std::unique_ptr<QELPaintedButton> settingsButton;
    std::unique_ptr<QELControlField> settingsField;

    FieldProperties tunerField;
    Markers markers;
    Arrow flatArrow, sharpArrow;

    JUCE_DECLARE_NON_COPYABLE (TunerContent)
};
