/*
 * Carries a parameter's reported value and text into whatever kind of control shows it, and makes
 * up a text from the control's own range for use without one. The kind is found by a series of
 * casts that do not exclude each other, so a control of several of these classes is updated once
 * for each. A null control fails all the casts and nothing happens.
 */
#include "controls/ControlValueDisplay.h"

#include "controls/CabNumReadout.h"
#include "controls/DropDownCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ReadoutCtrl.h"
#include "controls/Z3ToggleCtrl.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/QELSliderBar.h"
#include "widgets/QELSliderComponent.h"

namespace
{
/** The kind of a control whose values are whole numbers. */
constexpr int integerParamKind = 1;
} // namespace

void showParamValueInControl (QELEffectParam* control, const ParamInfo& info)
{
    const auto& text = info.text;

    if (auto* knob = dynamic_cast<QELRotaryKnob*> (control))
        knob->setDisplayedValue (info.value, text);

    if (auto* slider = dynamic_cast<QELSliderComponent*> (control))
        slider->setDisplayedValue (info.value, text);

    if (auto* bar = dynamic_cast<QELSliderBar*> (control))
    {
        auto* thumb = bar->getSlider();

        // While the user holds the thumb only the text follows the device. Moving the thumb as
        // well would pull it away from the mouse with each value that comes back.
        if (thumb != nullptr && (thumb->getThumbBeingDragged() >= 0 || thumb->isMouseButtonDown()))
            bar->setValueText (text);
        else
            bar->setDisplayValue (juce::jlimit (0.0f, 1.0f, info.value), text);

        bar->repaint();
    }

    if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
        dropDown->selectItemById (info.intValue, false);

    if (auto* meter = dynamic_cast<Z3MeterCtrl*> (control))
        meter->setMeterValue (info.value, {});

    // The toggle takes 16 bits, so only the low word of the value is passed: -1 arrives as 65535.
    if (auto* toggle = dynamic_cast<Z3ToggleCtrl*> (control))
        toggle->showDeviceValue ((juce::uint16) (info.intValue & 0xFFFF), 0, text);

    if (auto* cabNumber = dynamic_cast<CabNumReadout*> (control))
        cabNumber->setValueText (text);

    if (auto* painted = dynamic_cast<Z3PaintedButton*> (control))
        painted->setToggleState (info.value != 0.0f, juce::dontSendNotification);

    if (auto* drawable = dynamic_cast<QELDrawableButton*> (control))
        drawable->setToggleState (info.intValue != 0, juce::dontSendNotification);

    if (auto* readout = dynamic_cast<Z3ReadoutCtrl*> (control))
        readout->showDeviceValue (0, 0, text);

    // A control being dragged is left alone, so that a reported value does not fight the drag.
    if (auto* pelvox = dynamic_cast<PelvoxControl*> (control); pelvox != nullptr && ! pelvox->isDragging())
        pelvox->setParamValue (info.parameterId, info.value);
}

juce::String describeValueInRange (const QELEffectParam& control, float normalised)
{
    const auto showsRange = dynamic_cast<const QELRotaryKnob*> (&control) != nullptr
                            || dynamic_cast<const QELSliderComponent*> (&control) != nullptr
                            || dynamic_cast<const QELSliderBar*> (&control) != nullptr;
    const auto low = control.getMinimum(), high = control.getMaximum();

    // Written as a negated comparison, the range test also turns away a NaN limit, which would
    // pass a plain high <= low.
    if (! showsRange || ! (high > low) || ! std::isfinite (normalised))
        return {};

    // In a range of -60 to 12 the place 0.75 gives -60 + 72 * 0.75 = -6, shown as "-6.00" before
    // the units. Places outside 0..1 show the nearest limit.
    const auto value = low + (high - low) * juce::jlimit (0.0f, 1.0f, normalised);
    const auto number = control.getParamKind() == integerParamKind ? juce::String (juce::roundToInt (value))
                                                                   : juce::String (value, 2);
    const auto& units = control.getUnitsText();
    return units.isEmpty() ? number : number + " " + units;
}
