#pragma once

#include "Z3ReadoutCtrl.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/ZibFxReadout.h"

/** The skin record of the cab-number readout: the value readout's record ("bounds" and the
    "Widget" children "label" and "readout"). */
using CabNumReadoutProperties = Z3ReadoutCtrlProperties;

/** Reads the record as readZ3ReadoutCtrlProperties() does. */
void readCabNumReadoutProperties (const SkinManager* skin, const juce::XmlElement* element,
                                  CabNumReadoutProperties& props);

/**
    The number of a cab, shown and typed in a readout of at most 4 digits beside a caption. The
    number shown counts from 1: the value is the number less one.
*/
class CabNumReadout : public juce::Component,
                      public juce::ChangeListener,
                      public QELEffectParam_Impl,
                      public QELResizableComponent
{
public:
    /** The characters and length a cab number may be typed with. */
    static constexpr int maxDigits = 4;

    CabNumReadout();
    ~CabNumReadout() override;

    static std::unique_ptr<CabNumReadout> create (const CabNumReadoutProperties& props);

    /** Replaces the readout with one of the record, limited to 4 digits. */
    void setReadout (const ZibFxReadoutProperties& props);
    void setLabelStyle (const LabelStyle& style);

    /** Shows the device's value text, which a typed number that names no cab (0 or nothing)
        brings back. */
    void setValueText (const juce::String& text);

    ZibFxReadout* getReadout() const noexcept { return readout.get(); }
    QELLabelComponent* getLabel() const noexcept { return label.get(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void applyScale (bool apply) override;

    bool isTextEntryActive() const override;
    juce::uint16 getValue() const override;
    float getFloatValue() const override;
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;
    juce::Component* getCaptionComponent() override { return label.get(); }

    /** Shows the parameter name in the caption. */
    void refreshDisplay() override;

private:
    int numberOffset = 1;
    juce::String deviceText;
    std::unique_ptr<QELLabelComponent> label;
    std::unique_ptr<ZibFxReadout> readout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabNumReadout)
};
