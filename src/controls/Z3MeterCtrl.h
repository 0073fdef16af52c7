#pragma once

#include "skin/FieldProperties.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELLine.h"
#include "widgets/QELMeter.h"
#include "widgets/ZibFxReadout.h"

/** The skin record of one meter style of "GenericControls", read by readZ3MeterCtrlProperties(). */
struct Z3MeterCtrlProperties
{
    juce::Rectangle<int> bounds;
    ZibFxReadoutProperties readout;
    ShapeProperties slotShape;
    MeterProperties meter;
    LabelStyle label;
    QelLineProperties line; ///< the "lineIndicator" child: opaque black, 1 thick until read
};

/** Resets the record; with both a skin and an element reads "bounds" and the "Widget" children
    "readout", "slotMeter", "meter", "label" and "lineIndicator". */
void readZ3MeterCtrlProperties (const SkinManager* skin, const juce::XmlElement* element, Z3MeterCtrlProperties& props);

/**
    The level display of the editor pages: a bar meter over a slot shape, a value text that the
    user cannot edit, a caption, a decorative line and an optional marker line across the meter.
    Typed meters (gain and VU) show their level on a decibel range with a "%.1f dB" text, the
    others a normalised bar.
*/
class Z3MeterCtrl : public juce::Component,
                    public juce::ChangeListener,
                    public QELEffectParam_Impl,
                    public QELResizableComponent
{
public:
    Z3MeterCtrl() = default;
    ~Z3MeterCtrl() override;

    static std::unique_ptr<Z3MeterCtrl> create (const Z3MeterCtrlProperties& props);

    /** Shows a level: on the decibel range with a "%.1f dB" text for typed meters, else as a
        normalised bar with the given text. A level that is not finite empties the bar; a typed
        meter then reads the floor of its range. */
    void setMeterValue (float level, const juce::String& text);

    /** The decibel range of a typed meter; the meter shows its floor in it. */
    void setRange (float minimumDb, float maximumDb);

    /** The alpha of the lit colours, clamped to 0..1; the unlit colours keep theirs. NaN
        changes nothing. */
    void setOpacity (float opacity);

    /** Whether the marker line is drawn, and its colour; repaints on a change. */
    void setMarker (bool shown, juce::Colour colour);

    /** The marker's level from the bottom of the meter, 0..1; 0 (and any position that is not
        finite) draws no marker. Repaints on a change. */
    void setMarkerPosition (float position);

    float getRangeMin() const noexcept { return rangeMin; }
    float getRangeMax() const noexcept { return rangeMax; }
    bool isMarkerShown() const noexcept { return markerShown; }
    float getMarkerPosition() const noexcept { return markerPosition; }
    juce::Colour getMarkerColour() const noexcept { return markerColour; }
    const MeterProperties& getMeterProperties() const noexcept { return meterProps; }
    QELMeter* getMeter() const noexcept { return meter.get(); }
    ZibFxReadout* getReadout() const noexcept { return readout.get(); }
    QELLabelComponent* getLabel() const noexcept { return label.get(); }
    QELLine* getLine() const noexcept { return line.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void focusGained (FocusChangeType cause) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void applyScale (bool apply) override;

    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;
    juce::Component* getCaptionComponent() override { return label.get(); }

    /** Shows the parameter name in the caption. */
    void refreshDisplay() override;

private:
    float rangeMin = 0.0f, rangeMax = 0.0f;
    ShapeProperties slotShape;
    MeterProperties meterProps;
    bool markerShown = false;
    juce::Colour markerColour { 0xffff0000 };
    float markerPosition = 0.0f;
    std::unique_ptr<ZibFxReadout> readout;
    std::unique_ptr<QELMeter> meter;
    std::unique_ptr<QELLabelComponent> label;
    std::unique_ptr<QELLine> line;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3MeterCtrl)
};
