#pragma once

#include "widgets/QELLabelComponent.h"
#include "widgets/ZibFxReadout.h"

/** The skin record of one readout style of "GenericControls", read by readZ3ReadoutCtrlProperties(). */
struct Z3ReadoutCtrlProperties
{
    juce::Rectangle<int> bounds;
    ZibFxReadoutProperties readout;
    LabelStyle label;
};

/** Resets the record; with both a skin and an element reads "bounds" and the "Widget" children
    "readout" and "label". */
void readZ3ReadoutCtrlProperties (const SkinManager* skin, const juce::XmlElement* element,
                                  Z3ReadoutCtrlProperties& props);

/**
    A device parameter shown as text: a value box with inline text entry and a caption with the
    parameter name. It passes on the box's click and committed text and the caption's clicks;
    wheel steps and the arrow keys step the value.
*/
class Z3ReadoutCtrl : public juce::Component,
                      public juce::ChangeListener,
                      public QELEffectParam_Impl,
                      public QELResizableComponent
{
public:
    Z3ReadoutCtrl();
    ~Z3ReadoutCtrl() override;

    static std::unique_ptr<Z3ReadoutCtrl> create (const Z3ReadoutCtrlProperties& props);

    ZibFxReadout* getReadout() const noexcept { return readout.get(); }
    QELLabelComponent* getLabel() const noexcept { return label.get(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void applyScale (bool apply) override;

    void endTextEntry() override;
    bool isTextEntryActive() const override;
    void getDisplayText (juce::String& text) const override;
    float getFloatValue() const override;
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;
    juce::Component* getCaptionComponent() override { return label.get(); }

    /** Shows the parameter name in the caption. */
    void refreshDisplay() override;

private:
    bool isEditableBox() const noexcept { return readout != nullptr && readout->isEditable(); }

    std::unique_ptr<ZibFxReadout> readout;
    std::unique_ptr<QELLabelComponent> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3ReadoutCtrl)
};
