#pragma once

#include "effects/EffectInstanceRecord.h"

class QELEffectParam;

/** Shows a value the device reported in a control, by every class of control it is: a knob or
    fader its position and text, a drop-down the item of the value, a meter its level, a toggle,
    painted or image button its state, a readout or cab number its text, a Pelvox control the
    axis of the parameter. Nothing for a null control. */
void showParamValueInControl (QELEffectParam* control, const ParamInfo& info);

/** The text a knob, fader or value bar shows for a place 0..1 in its range when the device gives
    none: the value in the control's range (whole for the integer kind, else with two decimals)
    and the control's units after a blank ("-6.00 dB"). Empty for any other control and for a
    control without a range. */
juce::String describeValueInRange (const QELEffectParam& control, float normalised);
